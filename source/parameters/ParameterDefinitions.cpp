/*
 * Expands a compact list of steps into the full, ordered vector of parameter definitions, and
 * answers lookups by ID and the choices for event routing. On the first call to
 * parameterDefinitions, buildDefinitions feeds layoutSteps one by one to a Builder, which appends
 * definitions from parameterRows, eventTypes or the family ID tables. A parameter's position
 * therefore follows from step order, row order and the loops inside a family. The finished vector
 * stays in a function-local static and is handed out by const reference. findParameterRow keeps a
 * second static, an index from ID to row, which the Builder also uses to resolve the IDs in the
 * steps.
 */
#include "parameters/ParameterDefinitions.h"

#include "parameters/ParameterIds.h"

#include <stdexcept>
#include <unordered_map>

namespace kinetara
{
namespace
{

// Groups whose members addFamily generates in loops instead of reading them from parameterRows.
// The order of these names has no effect on the layout; the place of each family's step in
// layoutSteps decides that.
enum class Family : std::uint8_t
{
    pickups,
    wallNotes,
    sideResponses,
    sideVoicings,
    sideMaterials,
    windZones,
    windNotes,
    receivers,
    beadMasks,
    sensorMasks,
    rhythmRings,
    keyArcs,
    harpStrings,
    soundLayers,
    effectControls,
    solarNotes,
    trammelNotes
};

enum class StepKind : std::uint8_t
{
    single,      // one row of parameterRows, by ID
    run,         // `count` consecutive rows of parameterRows from the row of `id`
    room,        // a workshop room's rows from its switch row (`count` rows)
    eventRoutes, // switch, channel and instrument of kinds first to last
    eventNotes,  // note overrides of all kinds
    family
};

// One instruction for Builder::addStep. Which fields count depends on kind, and the helpers below
// fill in just those, leaving the rest at their defaults.
struct LayoutStep
{
    StepKind kind;
    const char* id = nullptr;
    // The room number for a room step or the first event kind for a routes step; the other kinds
    // of step do not read it.
    int first = 0;
    int count = 0;
    Family family = Family::pickups;
};

constexpr LayoutStep one (const char* id) { return { StepKind::single, id }; }
constexpr LayoutStep run (const char* id, int count) { return { StepKind::run, id, 0, count }; }
constexpr LayoutStep room (int number, int count) { return { StepKind::room, nullptr, number, count }; }
// Takes an inclusive range but stores a count: routes (73, 76) becomes first 73, count 4.
constexpr LayoutStep routes (int first, int last) { return { StepKind::eventRoutes, nullptr, first, last - first + 1 }; }
constexpr LayoutStep notes() { return { StepKind::eventNotes }; }
constexpr LayoutStep family (Family f) { return { StepKind::family, nullptr, 0, 0, f }; }

// The order of the processor's parameter list. Do not reorder: hosts store automation by
// position in some formats, and the tests pin the order.
const LayoutStep layoutSteps[] = {
    one ("shape"), one ("ball"), one ("wall"), one ("field"), one ("root"), one ("scale"), one ("strength"),
    one ("gravity"), one ("bounce"), one ("decay"), one ("gain"), one ("split"), one ("run"), one ("audio"),
    one ("midi"), one ("angle"), one ("drag"), one ("time"), one ("lab"), one ("tank"), one ("tankWall"),
    one ("waveSource"), one ("waveSpeed"), one ("waveDamp"), one ("pickupMix"), one ("instrument"),

    routes (0, 72),

    one ("quantize"), one ("chord"), one ("motionCC"), one ("motionBody"), one ("waveExperiment"), one ("pickupMask"),
    family (Family::pickups),
    one ("fuse"), one ("splitSpeed"), one ("cradleMass"), one ("curveRatio"), one ("portalGain"), one ("barrierType"),
    one ("wallResponse"), one ("tension"), one ("gravitySpin"), one ("wind"), one ("quadratic"), one ("buoyancy"),
    one ("life"), one ("ghosts"), one ("growth"), one ("binary"), one ("coupling"), one ("mixedBodies"),
    family (Family::wallNotes),
    one ("gravitySync"), one ("autoSlow"), one ("plateHz"),
    family (Family::sideResponses), family (Family::sideVoicings),
    one ("space"), one ("slitWidth"), one ("dispersion"), one ("portalAX"), one ("portalAY"), one ("portalBX"),
    one ("portalBY"), one ("sourceSpeed"), one ("vortex"), one ("polygonRings"), one ("ringGap"), one ("sunAX"),
    one ("sunAY"), one ("sunBX"), one ("sunBY"), one ("motionTarget"), one ("bodyEditMaterial"), one ("bodyEditRole"),
    one ("windX"), one ("windWidth"), one ("poseSlot"),

    family (Family::windZones),

    one ("bodyEditRadius"), one ("bodyEditCharge"), one ("bodyEditLayer"), one ("layerAA"), one ("layerAB"),
    one ("layerBB"), one ("layerAC"), one ("layerBC"), one ("layerCC"), one ("tunnelling"), one ("motionChannel"),
    one ("motionCCStart"), one ("innerGateRegister"), one ("middleGateRegister"), one ("outerGateRegister"),
    one ("sunAWeight"), one ("sunCX"), one ("sunCY"), one ("sunCWeight"), one ("sunDX"), one ("sunDY"),
    one ("sunDWeight"), one ("innerGateTimbre"), one ("middleGateTimbre"), one ("outerGateTimbre"),
    one ("bodyEditMass"), one ("bodyEditRestitution"), one ("constrainExplicit"), one ("dropHeight"),
    one ("windPadMix"), one ("laserAngle"), one ("portalAngle"), one ("massGrowth"), one ("sparkDrum"),
    one ("glassArpeggio"),
    family (Family::sideMaterials), family (Family::windNotes),
    one ("manualSlow"), one ("workshopActive"), one ("workshopMode"),

    one ("optShape"), one ("spawnLimit"), one ("splitLimit"), one ("dropLimit"), one ("waveEventMix"),
    one ("waveSurfaceMix"), one ("wavePitch"), one ("waveSensitivity"), one ("waveCrest"), one ("optProbeMask"),
    family (Family::receivers),
    one ("rhythmBeadLimit"), one ("rhythmBaseMask"),
    family (Family::beadMasks), family (Family::sensorMasks),
    one ("trammelTracks"), one ("trammelTrackRadius"), one ("trammelArmMode"), one ("trammelArmLength"),
    one ("trammelArmDamping"), one ("pendulumCount"), one ("harpLinks"), one ("harpSecondLength"),
    one ("harpThirdLength"), one ("displayWind"), one ("optFocus"), one ("optLoop"), one ("optRays"),
    one ("optExtended"), one ("optParallel"), one ("optBeads"), one ("optDense"), one ("optAperture"),
    one ("optAngle"), one ("optIndex"), one ("optLoss"), one ("optCorner"), one ("optEgg"), one ("optSourceX"),
    one ("optSourceY"), one ("optSensorX"), one ("optSensorY"), one ("rhythmStyle"), one ("rhythmExtended"),
    one ("rhythmBpm"), one ("rhythmDrift"), one ("rhythmSync"), one ("rhythmBars"), one ("rhythmClave"),

    family (Family::rhythmRings),

    one ("mechanicStyle"), one ("coupledMode"), one ("pendulumCoupling"), one ("pendulumDamping"),
    one ("pendulumLength"), one ("pendulumSpread"),
    family (Family::keyArcs),
    one ("trammelWidth"), one ("trammelRatio"), one ("trammelRate"), one ("trammelSensor"), one ("waveView"),
    one ("wavePairPhase"), one ("wavePairSpread"), one ("waveGrains"), one ("plateSustain"),
    family (Family::harpStrings),
    one ("waveTilt"), one ("waveRelief"), one ("waveContrast"), one ("waveContours"), one ("globalTime"),

    one ("soundWavesActive"), one ("soundListen"), one ("soundSum"), one ("soundGuide"), one ("soundPlayKeys"),
    one ("soundEchoOnly"), one ("soundReflect"), one ("soundObstacleA"), one ("soundObstacleB"),
    one ("soundSourceX"), one ("soundMicrophoneX"), one ("soundObstacleMaterialA"), one ("soundObstacleMaterialB"),
    one ("soundWindow"),
    family (Family::soundLayers),
    one ("soundMultiReflect"), one ("guideFxType"), one ("guideFxWindow"), one ("guideFxTimebase"),
    one ("guideFxAdditional"), one ("guideFxMix"), one ("guideFxDry"),
    family (Family::effectControls),
    one ("soundGuideKeys"),

    one ("waveOscAX"), one ("waveOscAY"), one ("waveOscALevel"), one ("waveOscBX"), one ("waveOscBY"),
    one ("waveOscBLevel"), one ("waveOscHz"), one ("waveOscPhase"), one ("waveOscDuration"),

    // The Experiments area. Room 5's own parameters precede its switch.
    one ("workshopExtended"),
    run ("solarFocus", 7), run ("lorenzSigma", 8), run ("circuitOhms", 5),
    room (6, 5), room (7, 9), room (8, 6), room (9, 8), room (10, 9), room (11, 6), room (12, 9), room (13, 16),
    room (14, 18), routes (73, 76),
    room (15, 14), routes (77, 79),
    room (16, 10), routes (80, 83),
    room (17, 10), routes (84, 88),
    room (18, 11), routes (89, 93),
    room (19, 15), routes (94, 99),
    room (20, 11), routes (100, 104),
    room (21, 14), routes (105, 110),
    room (22, 10), routes (111, 114),
    room (23, 14), routes (115, 119),
    room (24, 10), routes (120, 124),
    room (25, 14), routes (125, 131),
    room (26, 12), routes (132, 136),
    room (27, 12), room (28, 12), routes (137, 146),
    room (29, 15), routes (147, 151),
    room (30, 12), routes (152, 157),
    room (31, 14), routes (158, 164),
    room (32, 13), routes (165, 170),
    room (33, 17), room (34, 13), room (35, 14), room (36, 17), room (37, 16), room (38, 12), room (39, 15),
    room (40, 14), room (41, 15), room (42, 21), room (43, 18), routes (171, 245),

    one ("workshopListen"), one ("workshopListenGain"), one ("workshopTuneLive"),
    notes(), one ("bodyEditNote"), family (Family::solarNotes), family (Family::trammelNotes),
    one ("workshopCueDensity"), one ("echoFieldPitch"), one ("echoKeyboardMode"),
    one ("soundPitchLock"), one ("guidePitchLock"),
};

// The Wave Tank kinds start with MIDI output off.
constexpr int silentChannelKinds[] = { 17, 18, 19, 20, 29, 30, 33, 34 };

// The position in the list is the stored value, so reordering would change what a saved choice
// means. eventInstrumentChoices puts "Global" in front, which makes "Grand Piano" choice 1 and
// "Air pad" choice 7.
const char* const instrumentTexts[] = { "Grand Piano", "Resonators", "Tuning fork", "Gong",
                                        "Plucked string", "Water drop", "Air pad" };
const char* const sideResponseTexts[] = { "Global", "Material", "Trampoline", "Mud", "Ice", "Resonator" };
const char* const sideVoicingTexts[] = { "Note", "Major triad", "Minor triad", "Drum (MIDI)" };
const char* const sideMaterialTexts[] = { "Global wall", "Wood", "Glass", "Steel", "Rubber" };
const char* const waveformTexts[] = { "Sine", "Triangle", "Square", "Saw up", "Saw down", "Pulse" };

// One member of a wind zone, with the range shared by the three zones and a default for each.
struct WindSlot
{
    // Offset within the zone's six entries of windZoneIds. It differs from the row's position
    // here: half width is slot 3 but is added before centre Y, slot 2.
    int slot;
    const char* ending;
    float minimum, maximum, step;
    // Indexed by zone, A to C.
    float defaults[3];
};

// In the order the family adds a zone's members.
const WindSlot windSlots[] = {
    { 0, "strength (m/s\u00b2)", -30.0f, 30.0f, 0.01f, { 0.0f, 0.0f, 0.0f } },
    { 1, "centre X", -3.8f, 3.8f, 0.01f, { 0.0f, -2.35f, 2.35f } },
    { 3, "half width", 0.18f, 2.0f, 0.01f, { 0.78f, 0.78f, 0.78f } },
    { 2, "centre Y", -2.6f, 2.6f, 0.01f, { 0.0f, -0.45f, 0.45f } },
    { 4, "half height", 0.18f, 3.0f, 0.01f, { 2.5f, 1.35f, 1.35f } },
    { 5, "direction (degrees)", -180.0f, 180.0f, 0.001f, { -79.796f, -35.0f, -145.0f } },
};

struct PickupDefaults
{
    float gain, pan;
    int note;
};

// Parallel to pickupIds and to the positions filled in by defaultPickupPositions, so the rows must
// keep the same order as those.
const PickupDefaults pickupDefaults[] = { { 1.0f, -1.0f, 64 }, { 1.0f, 1.0f, 76 }, { 0.7f, -0.35f, 68 }, { 0.7f, 0.35f, 72 } };

struct RingDefaults
{
    int division, note, hits;
};

// One row for each ring, read by ring index; raising rhythmRingCount above 3 needs more rows here.
const RingDefaults ringDefaults[] = { { 4, 60, 3 }, { 5, 67, 4 }, { 1, 76, 5 } };
const float keyArcDefaults[] = { 0.0f, -0.09f, 0.05f, 0.0f };

// The tables' texts are UTF-8.
juce::StringArray texts (const char* const* table, int count)
{
    // The tables carry no end mark, so count must not exceed the number of entries; callers pass
    // it as a literal, which has to change along with the table.
    juce::StringArray out;
    for (int i = 0; i < count; ++i)
        out.add (juce::String::fromUTF8 (table[i]));
    return out;
}

// Collects definitions strictly by appending, so the order of the calls is the order of the
// layout. The add functions for single parameters each push one definition, while addStep,
// addEventRoutes and addFamily break larger units down into those calls.
class Builder
{
public:
    std::vector<ParameterDefinition> definitions;

    // Reserving up front spares the vector from moving its strings about as it grows. It sets
    // capacity alone; the final size still comes from the steps.
    Builder() { definitions.reserve (layoutParameterCount); }

    static int rowOf (const char* id)
    {
        // A misspelt ID in layoutSteps ends here as an exception instead of a null dereference. It
        // surfaces at run time, on the first call to parameterDefinitions.
        const auto* row = findParameterRow (id);
        if (row == nullptr)
            throw std::logic_error (std::string ("Unknown parameter in the layout table: ") + id);
        // The subtraction is valid because findParameterRow returns a pointer into parameterRows
        // itself, so the difference is the row's index.
        return static_cast<int> (row - parameterRows);
    }

    void addRow (const ParameterRow& row)
    {
        ParameterDefinition d;
        d.id = row.id;
        // Names and units can hold non-ASCII characters, which JUCE's plain const char*
        // constructor does not decode as UTF-8.
        d.name = juce::String::fromUTF8 (row.name);
        d.kind = row.kind;
        d.minimum = row.minimum;
        d.maximum = row.maximum;
        d.step = row.step;
        d.defaultValue = row.defaultValue;
        d.skew = row.skew;
        // Rows without a choice table keep an empty list; choiceCount is read just for the others.
        if (row.choices != nullptr)
            d.choices = texts (row.choices, row.choiceCount);
        d.unit = juce::String::fromUTF8 (row.unit);
        definitions.push_back (std::move (d));
    }

    void addFloat (juce::String id, juce::String name, float minimum, float maximum, float step, float value, float skew = 1.0f)
    {
        // The skew of 1 that applies when the caller gives none matches the default in
        // ParameterDefinition, meaning an even spread over the range.
        ParameterDefinition d;
        d.id = std::move (id);
        d.name = std::move (name);
        d.kind = ParameterKind::floating;
        d.minimum = minimum;
        d.maximum = maximum;
        d.step = step;
        d.defaultValue = value;
        d.skew = skew;
        definitions.push_back (std::move (d));
    }

    void addInt (juce::String id, juce::String name, int minimum, int maximum, int value)
    {
        ParameterDefinition d;
        d.id = std::move (id);
        d.name = std::move (name);
        d.kind = ParameterKind::integer;
        // Definitions store their numbers as float. Whole numbers up to 16777216 are exact there,
        // so the largest limit used here, 65535, loses nothing.
        d.minimum = static_cast<float> (minimum);
        d.maximum = static_cast<float> (maximum);
        d.step = 1.0f;
        d.defaultValue = static_cast<float> (value);
        definitions.push_back (std::move (d));
    }

    void addChoice (juce::String id, juce::String name, juce::StringArray choices, int value)
    {
        ParameterDefinition d;
        d.id = std::move (id);
        d.name = std::move (name);
        d.kind = ParameterKind::choice;
        // Must be worked out before choices is moved from below, since the size would no longer be
        // reliable afterwards. The 17 channel texts give a maximum of 16; the minimum stays at its
        // default of 0.
        d.maximum = static_cast<float> (choices.size() - 1);
        d.step = 1.0f;
        d.defaultValue = static_cast<float> (value);
        d.choices = std::move (choices);
        definitions.push_back (std::move (d));
    }

    void addSwitch (juce::String id, juce::String name, bool on)
    {
        ParameterDefinition d;
        d.id = std::move (id);
        d.name = std::move (name);
        d.kind = ParameterKind::toggle;
        // The minimum of 0 and maximum of 1 come from the defaults in ParameterDefinition.
        d.step = 1.0f;
        d.defaultValue = on ? 1.0f : 0.0f;
        definitions.push_back (std::move (d));
    }

    void addStep (const LayoutStep& step)
    {
        switch (step.kind)
        {
            case StepKind::single:
                // Looked up by ID, so moving a single row within parameterRows does not disturb
                // the layout, as long as it does not land inside a block that a run or room step
                // copies.
                addRow (parameterRows[rowOf (step.id)]);
                break;
            case StepKind::run:
            case StepKind::room:
            {
                // A run names its first row directly, while a room finds it through its switch ID
                // in workshopRooms, which is indexed from firstWorkshopRoom. After that both are
                // handled alike.
                const auto* first = step.kind == StepKind::run ? step.id
                                                               : workshopRooms[static_cast<std::size_t> (step.first - firstWorkshopRoom)].switchId;
                const int start = rowOf (first);
                // Ending exactly at parameterRowCount is allowed, as the loop stops one row
                // earlier. The check comes before the loop so that no row past the table is read.
                if (start + step.count > parameterRowCount)
                    throw std::logic_error ("Layout run past the end of the parameter table");
                // Copies neighbouring rows as they stand in the table. A row inserted into a
                // room's block therefore needs a higher count in its step, or the block's last row
                // drops out of the layout.
                for (int i = start; i < start + step.count; ++i)
                    addRow (parameterRows[i]);
                break;
            }
            case StepKind::eventRoutes:
                // The end is exclusive: first 73 and count 4 visit kinds 73 to 76 and add twelve
                // definitions, three for each kind.
                for (int kind = step.first; kind < step.first + step.count; ++kind)
                    addEventRoutes (kind);
                break;
            case StepKind::eventNotes:
                // Notes form one block over the whole of eventTypes, unlike the routes, which are
                // spread out beside the rooms they belong to. The default of -1 lies just below
                // the MIDI note range of 0 to 127.
                for (int kind = 0; kind < eventTypeCount; ++kind)
                    addInt (eventParameterId (kind, "Note"), juce::String::fromUTF8 (eventTypes[(std::size_t) kind].name) + " note override", -1, 127, -1);
                break;
            case StepKind::family:
                addFamily (step.family);
                break;
        }
    }

private:
    void addEventRoutes (int kind)
    {
        // The channel and instrument IDs are built from the switch's ID, so changing row.id in
        // eventTypes renames three parameters at once. A wave tank kind such as 17 gets channel
        // index 0, "Off", while kind 21 gets 1; the instrument starts at "Global" for both.
        const auto& row = eventTypes[static_cast<std::size_t> (kind)];
        const auto name = juce::String::fromUTF8 (row.name);
        addSwitch (row.id, name, row.onByDefault);
        addChoice (juce::String (row.id) + "Channel", name + " MIDI channel", eventChannelChoices(), defaultEventChannel (kind));
        addChoice (juce::String (row.id) + "Instrument", name + " instrument", eventInstrumentChoices(), 0);
    }

    // Appends a whole family. The size is not part of the step: it comes from the loops and the
    // table sizes, so a change to a count such as familyStepCount shifts the parameters that
    // follow.
    void addFamily (Family f)
    {
        switch (f)
        {
            case Family::pickups:
            {
                // Default positions come from a function, while level, pan and note come from
                // pickupDefaults. There is room for four pickups, so pickupIds must not grow past
                // that without enlarging both.
                std::array<std::array<float, 2>, 4> positions {};
                defaultPickupPositions (positions);
                for (std::size_t p = 0; p < pickupIds.size(); ++p)
                {
                    const auto& ids = pickupIds[p];
                    // Entries 0 to 4 of a pickup's row are parameter IDs; entry 5 is the label
                    // shown in its names.
                    const juce::String stem = juce::String ("Pickup ") + ids[5];
                    addFloat (ids[0], stem + " X", -5.0f, 5.0f, 0.001f, positions[p][0]);
                    addFloat (ids[1], stem + " Y", -3.3333333f, 3.3333333f, 0.001f, positions[p][1]);
                    addFloat (ids[2], stem + " level", 0.0f, 1.0f, 0.01f, pickupDefaults[p].gain);
                    addFloat (ids[3], stem + " pan", -1.0f, 1.0f, 0.01f, pickupDefaults[p].pan);
                    addInt (ids[4], stem + " crest note", 24, 108, pickupDefaults[p].note);
                }
                break;
            }
            case Family::wallNotes:
                // The four wall families share this pattern: an ID is the stem from
                // wallFamilyStems followed by a number from 1 to 6, not from 0. The default 0
                // stands for the automatic note here and for the first text in the three choice
                // families.
                for (int n = 1; n <= 6; ++n)
                    addInt (wallFamilyStems[0] + juce::String (n), "Wall " + juce::String (n) + " MIDI note (0 auto)", 0, 127, 0);
                break;
            case Family::sideResponses:
                for (int n = 1; n <= 6; ++n)
                    addChoice (wallFamilyStems[1] + juce::String (n), "Wall " + juce::String (n) + " behaviour", texts (sideResponseTexts, 6), 0);
                break;
            case Family::sideVoicings:
                for (int n = 1; n <= 6; ++n)
                    addChoice (wallFamilyStems[2] + juce::String (n), "Wall " + juce::String (n) + " voicing", texts (sideVoicingTexts, 4), 0);
                break;
            case Family::sideMaterials:
                for (int n = 1; n <= 6; ++n)
                    addChoice (wallFamilyStems[3] + juce::String (n), "Side " + juce::String (n) + " material", texts (sideMaterialTexts, 5), 0);
                break;
            case Family::windZones:
                for (int zone = 0; zone < 3; ++zone)
                {
                    // Adding the zone index to 'A' gives an integer, so the cast is needed to get
                    // a letter rather than a number.
                    const juce::String prefix = juce::String ("Wind ") + juce::String::charToString ((juce::juce_wchar) ('A' + zone)) + " ";
                    for (const auto& s : windSlots)
                    {
                        // Zone A's strength, centre X and half width are the wind column's own parameters.
                        if (zone == 0 && (s.slot == 0 || s.slot == 1 || s.slot == 3))
                            continue;
                        // Zone A adds three parameters and zones B and C six each, 15 in all. For
                        // zone B's centre Y the index is 6 * 1 + 2 = 8 and the default is -0.45.
                        // The three skipped ones have steps of their own in layoutSteps and would
                        // otherwise appear twice.
                        addFloat (windZoneIds[(std::size_t) (6 * zone + s.slot)], prefix + juce::String::fromUTF8 (s.ending),
                                  s.minimum, s.maximum, s.step, s.defaults[zone]);
                    }
                }
                break;
            case Family::windNotes:
                for (int n = 0; n < 3; ++n)
                    addInt (windNoteIds[(std::size_t) n], "Wind " + juce::String::charToString ((juce::juce_wchar) ('A' + n)) + " MIDI note (0 = auto)", 0, 127, 0);
                break;
            case Family::receivers:
                for (const auto& ids : opticalReceiverIds)
                {
                    // Receivers share the same two names, so the ID is what tells them apart.
                    addFloat (ids[0], "Receiver X", -4.8f, 4.8f, 0.001f, 0.0f);
                    addFloat (ids[1], "Receiver Y", -2.85f, 2.85f, 0.001f, 0.0f);
                }
                break;
            case Family::beadMasks:
                // 65535 has the lowest 16 bits set, so a mask holds up to 16 positions, and 0
                // means no extra ones.
                for (const auto* id : rhythmBeadMaskIds)
                    addInt (id, "Extra bead positions", 0, 65535, 0);
                break;
            case Family::sensorMasks:
                for (const auto* id : trammelSensorMaskIds)
                    addInt (id, "Tracer detector positions", 0, 65535, 0);
                break;
            case Family::rhythmRings:
                for (int ring = 0; ring < rhythmRingCount; ++ring)
                {
                    // The first four IDs are pulses, note, phase and hits, in that order. A ring's
                    // bead notes follow straight after them, before the next ring begins. The
                    // second ring, for example, starts with 5 pulses, note 67 and 4 hits.
                    const auto& ids = rhythmRingIds[(std::size_t) ring];
                    const auto& d = ringDefaults[ring];
                    const juce::String stem = "Ring " + juce::String (ring + 1);
                    addInt (ids[0], stem + " pulses", 1, 24, d.division);
                    addInt (ids[1], stem + " MIDI note", 24, 115, d.note);
                    addFloat (ids[2], stem + " phase", 0.0f, 1.0f, 0.001f, 0.0f);
                    addInt (ids[3], stem + " Euclidean hits", 0, 24, d.hits);
                    for (int b = 0; b < familyStepCount; ++b)
                        addInt (rhythmBeadNoteId (ring, b), stem + " bead " + juce::String (b + 1) + " note (0 = ring note)", 0, 127, 0);
                }
                break;
            case Family::keyArcs:
                for (int k = 0; k < 4; ++k)
                    addFloat (keyArcIds[(std::size_t) k], "Key " + juce::String (k + 1) + " angle", -1.45f, 1.45f, 0.001f, keyArcDefaults[k]);
                break;
            case Family::harpStrings:
                // Spreads the strings evenly around zero: (k - 1.5) * 0.46 gives -0.69, -0.23,
                // 0.23 and 0.69, well inside the limits of 1.45 either way.
                for (int k = 0; k < 4; ++k)
                    addFloat (harpStringIds[(std::size_t) k], "Harp string " + juce::String (k + 1), -1.45f, 1.45f, 0.001f,
                              (static_cast<float> (k) - 1.5f) * 0.46f);
                break;
            case Family::soundLayers:
                for (std::size_t layer = 0; layer < soundLayerIds.size(); ++layer)
                {
                    const auto& ids = soundLayerIds[layer];
                    // The defaults are one row of floats in the same order as the IDs, which is
                    // why the switch is tested against 0.5 and the waveform index is cast to int.
                    const auto& d = soundLayerDefaults[layer];
                    const juce::String stem = juce::String ("Sound ") + juce::String::charToString ((juce::juce_wchar) ('A' + layer));
                    addSwitch (ids[0], stem + " enabled", d[0] >= 0.5f);
                    addChoice (ids[1], stem + " waveform", texts (waveformTexts, 6), static_cast<int> (d[1]));
                    // Read as a JUCE skew factor, 0.32 gives the low end more of the control's
                    // travel: halfway along lies at about 689 rather than 3000.
                    addFloat (ids[2], stem + " frequency", 1.0f, 6000.0f, 0.1f, d[2], 0.32f);
                    addFloat (ids[3], stem + " amplitude", 0.0f, 1.0f, 0.01f, d[3]);
                    addFloat (ids[4], stem + " phase in degrees", 0.0f, 360.0f, 1.0f, d[4]);
                    addFloat (ids[5], stem + " pulse width", 0.05f, 0.95f, 0.01f, d[5]);
                }
                break;
            case Family::effectControls:
                // Starts at 1 because row 0 of the effect types gets no parameters here.
                for (int row = 1; row < effectTypeCount; ++row)
                {
                    const auto* type = effectTypeRow (effectTypes, row);
                    for (int n = 0; n < effectControlCount; ++n)
                    {
                        const auto& c = type->controls[(std::size_t) n];
                        addFloat (effectControlId (row, n), "FX " + juce::String::fromUTF8 (type->name) + " " + juce::String::fromUTF8 (c.name),
                                  c.minimum, c.maximum, c.step, c.defaultValue);
                    }
                }
                break;
            case Family::solarNotes:
                // The range goes down to -2, one lower than the other note overrides, so two
                // values lie below the MIDI notes. The default is the upper of them, -1.
                for (int body = 0; body < solarBodyCount; ++body)
                    addInt (solarNoteId (body), juce::String (solarBodyNames[(std::size_t) body]) + " orbital note", -2, 127, -1);
                break;
            case Family::trammelNotes:
                // Grouped by track: the notes for track 1's detectors come first, then those of
                // track 2. The ID helper counts from 0 and the displayed names from 1.
                for (int track = 0; track < trammelTrackCount; ++track)
                    for (int d = 0; d < familyStepCount; ++d)
                        addInt (trammelNoteId (track, d),
                                "Tracer track " + juce::String (track + 1) + " detector " + juce::String (d + 1) + " note", -1, 127, -1);
                break;
        }
    }
};

std::vector<ParameterDefinition> buildDefinitions()
{
    Builder builder;
    for (const auto& step : layoutSteps)
        builder.addStep (step);
    // A member of a local object is not moved automatically on return; without std::move the whole
    // vector, strings included, would be copied.
    return std::move (builder.definitions);
}

} // namespace

const std::vector<ParameterDefinition>& parameterDefinitions()
{
    // C++ runs this initialiser once, even if several threads arrive together, and the reference
    // stays valid until the program shuts down. If building throws, the static stays uninitialised
    // and the next call tries again.
    static const std::vector<ParameterDefinition> definitions = buildDefinitions();
    return definitions;
}

const ParameterRow* findParameterRow (const juce::String& id) noexcept
{
    // Built on the first lookup, so later ones need no scan of the table. As the function is
    // noexcept, an exception while filling the map would end the program.
    static const std::unordered_map<juce::String, int> index = [] {
        std::unordered_map<juce::String, int> rows;
        // emplace leaves an existing key alone, so if an ID occurred twice the first row would
        // win.
        for (int i = 0; i < parameterRowCount; ++i)
            rows.emplace (parameterRows[i].id, i);
        return rows;
    }();
    const auto found = index.find (id);
    return found == index.end() ? nullptr : &parameterRows[found->second];
}

int defaultEventChannel (int kind) noexcept
{
    // The same eight kinds are listed in waveTankRows in EventAreas.cpp, so a new wave tank kind
    // has to be added in both places.
    for (int k : silentChannelKinds)
        if (k == kind)
            return 0;
    return 1;
}

juce::StringArray eventChannelChoices()
{
    // With "Off" at index 0 the index equals the MIDI channel number, which is why
    // defaultEventChannel can return 1 for channel 1.
    juce::StringArray channels { "Off" };
    for (int channel = 1; channel <= 16; ++channel)
        channels.add (juce::String (channel));
    return channels;
}

juce::StringArray eventInstrumentChoices()
{
    // "Global" must stay first, since addEventRoutes uses index 0 as the default instrument.
    juce::StringArray instruments { "Global" };
    instruments.addArray (texts (instrumentTexts, 7));
    return instruments;
}

} // namespace kinetara
