/*
 * Pins down the whole parameter set, using the processor that fullProcessor() returns and the list
 * from parameterDefinitions(). The first group checks counts, classes, host order, prefixes,
 * labels and names; one test exercises the switch parameter; the rest compare ranges, steps,
 * defaults and skews with rows of expected values. Those rows go through expectParameters, which
 * looks up the definition and then the live parameter. The processor is shared by the tests, so
 * one that changes a value must put it back.
 */
#include "parameters/TestProcessor.h"

#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace kinetara
{
namespace
{

using test::fullProcessor;

juce::RangedAudioParameter* parameter (const char* id)
{
    return fullProcessor().tree.getParameter (id);
}

// The -1 for an unknown ID lies below every real index, so in the ordered chain a missing ID fails
// against the known one before it.
int hostIndexOf (const char* id)
{
    auto* p = parameter (id);
    return p == nullptr ? -1 : p->getParameterIndex();
}

TEST (ParameterLayout, HoldsTheFullSetInItsFixedOrder)
{
    const auto& params = fullProcessor().getParameters();
    ASSERT_EQ (params.size(), 2026);

    std::map<std::string, int> kinds;
    std::set<juce::String> ids;
    int noteOverrides = 0;
    for (auto* p : params)
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (withId, nullptr);
        // A set drops duplicates, so its size equals the parameter count only when the IDs are
        // unique.
        ids.insert (withId->getParameterID());
        EXPECT_EQ (withId->getVersionHint(), 1) << withId->getParameterID();

        if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
            ++kinds["float"];
        else if (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr)
            ++kinds["choice"];
        else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (p))
        {
            ++kinds["int"];
            // Recognises a note override by its top of 127, a current value of -1 and a range
            // reaching -1 or lower; solarNote8 starts at -2, hence the inequality. A parameter
            // moved off its default would not be counted.
            if (i->getRange().getEnd() == 127 && i->get() == -1 && i->getRange().getStart() <= -1)
                ++noteOverrides;
        }
        else if (isSwitchParameter (*p))
            ++kinds["switch"];
        else
            ADD_FAILURE() << "unexpected parameter class for " << withId->getParameterID();
    }

    EXPECT_EQ (ids.size(), 2026u);
    // The four classes account for the full set: 616 + 591 + 425 + 394 = 2026.
    EXPECT_EQ (kinds["float"], 616);
    EXPECT_EQ (kinds["choice"], 591);
    EXPECT_EQ (kinds["int"], 425);
    EXPECT_EQ (kinds["switch"], 394);
    // Made up of 246 event notes, 48 trammel notes, 20 solar notes and bodyEditNote: 246 + 48 + 20
    // + 1 = 315.
    EXPECT_EQ (noteOverrides, 315);

    auto idAt = [&] (int i) { return dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID(); };
    EXPECT_EQ (idAt (0), "shape");
    EXPECT_EQ (idAt (2025), "guidePitchLock");
    EXPECT_EQ (idAt (2024), "soundPitchLock");
}

TEST (ParameterLayout, BlocksStandWhereTheOrderPutsThem)
{
    // Worked out, the routing block runs from 26 to 244, quantize is at 245, the twenty pickup
    // parameters fill 251 to 270 and fuse follows at 271. A parameter inserted in front of any of
    // these shifts everything after it.
    struct Case { const char* id; int index; };
    // 26 leading singles, then the routing of kinds 0 to 72 (3 each), then the next block.
    const Case cases[] = {
        { "instrument", 25 },       { "evtWall", 26 },        { "evtWallChannel", 27 },
        { "evtSeismicFixInstrument", 26 + 73 * 3 - 1 }, { "quantize", 26 + 73 * 3 },
        { "pickupLX", 26 + 73 * 3 + 6 }, { "pickupDNote", 26 + 73 * 3 + 6 + 19 }, { "fuse", 26 + 73 * 3 + 26 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hostIndexOf (c.id), c.index) << c.id;

    // Relative order of family members and of the blocks around them.
    const char* const chain[] = {
        "mixedBodies", "wallNote1", "wallNote6", "gravitySync", "plateHz", "sideResponse1", "sideVoicing6", "space",
        "poseSlot", "windY", "windHeight", "windDirection", "windB", "windBX", "windBWidth", "windBY", "windCDirection",
        "bodyEditRadius", "sideMaterial1", "windNote3", "manualSlow", "workshopMode", "optShape", "optProbeAX",
        "optProbeBY", "rhythmBeadsA", "trammelSensorsC", "rhythmClave", "rhythmDivisionA", "rhythmBeadNote0_15",
        "rhythmDivisionB", "rhythmBeadNote2_15", "mechanicStyle", "keyArca", "keyArcd", "trammelWidth",
        "harpStringA", "harpStringD", "globalTime", "soundWavesActive", "soundWindow", "soundAOn", "soundEDuty",
        "soundMultiReflect", "guideFxDry", "guideFxDelay0", "guideFxComp3", "soundGuideKeys", "waveOscAX",
        "waveOscDuration", "workshopExtended", "solarFocus", "solarDiameter", "lorenzSigma", "circuitOhms",
        "workshopCircuit", "workshopProbe", "electricContours", "evtElectricLaunch", "evtElectricGroundInstrument",
        "workshopMichelson", "evtMichelsonBright", "workshopZeeman", "workshopHelmholtz", "evtZeemanMinus",
        "evtHelmholtzExchangeInstrument", "workshopVortexTunnel", "tideLocked", "evtTideHighA", "workshopSpin",
        "canalLoop", "evtSpinSource", "evtCanalReferenceInstrument", "workshopListen", "workshopTuneLive",
        "evtWallNote", "evtCanalReferenceNote", "bodyEditNote", "solarNote0", "solarNote19", "trammelNote0_0",
        "trammelNote2_15", "workshopCueDensity", "echoFieldPitch", "echoKeyboardMode", "soundPitchLock",
    };
    // Each neighbouring pair must strictly rise, which fixes the order of the whole chain but says
    // nothing about parameters between two entries.
    for (std::size_t i = 1; i < std::size (chain); ++i)
        EXPECT_LT (hostIndexOf (chain[i - 1]), hostIndexOf (chain[i])) << chain[i - 1] << " before " << chain[i];

    EXPECT_EQ (hostIndexOf ("workshopProbe"), hostIndexOf ("workshopCircuit") + 1);
    // A distance of 245 leaves room for 246 note overrides, counting both ends.
    EXPECT_EQ (hostIndexOf ("evtCanalReferenceNote"), hostIndexOf ("evtWallNote") + 245);
    EXPECT_EQ (hostIndexOf ("bodyEditNote"), hostIndexOf ("evtCanalReferenceNote") + 1);
}

TEST (ParameterLayout, WorkshopRoomBlocksCarryTheirPrefix)
{
    // From each room's switch to the next room's block, every ID is the switch or starts with
    // the room's prefix, apart from the routing parameters of event kinds that follow a block.
    const auto& params = fullProcessor().getParameters();
    for (int r = 1; r < workshopRoomCount; ++r)
    {
        const auto& room = workshopRooms[(std::size_t) r];
        int i = hostIndexOf (room.switchId);
        ASSERT_GE (i, 0) << room.switchId;
        // Starts after the switch and stops at the first ID without the prefix, leaving i on the
        // entry that follows the block. With no prefixed entries it stops at once.
        for (++i; i < params.size(); ++i)
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID();
            if (! id.startsWith (room.prefix))
                break;
        }
        const auto next = dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID();
        // An ID with another room's prefix here would mean that a parameter sits under the wrong
        // switch.
        EXPECT_TRUE (next.startsWith ("workshop") || next.startsWith ("evt")) << room.switchId << " ends at " << next;
    }
}

TEST (ParameterLayout, UnitLabelsAndSwitchNames)
{
    for (auto* p : fullProcessor().getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        const auto label = p->getLabel();
        // Two parameters carry a unit and a label on any other fails, so a new unit has to be
        // added here. The gravity label needs fromUTF8 because it holds a non-ASCII character.
        if (id == "gravity")
            EXPECT_EQ (label, juce::String::fromUTF8 ("m/s\xc2\xb2"));
        else if (id == "gain")
            EXPECT_EQ (label, "dB");
        else
            EXPECT_TRUE (label.isEmpty()) << id;
    }

    for (const auto& room : workshopRooms)
    {
        auto* p = parameter (room.switchId);
        ASSERT_NE (p, nullptr) << room.switchId;
        // The Doppler switch does not follow the pattern of display name plus room, so its name is
        // spelled out.
        const juce::String expected = juce::String (room.switchId) == "workshopDoppler" ? juce::String ("Doppler and Mach room")
                                                                                       : juce::String (room.displayName) + " room";
        EXPECT_EQ (p->getName (100), expected);
        EXPECT_TRUE (isSwitchParameter (*p));
        EXPECT_EQ (p->getValue(), 0.0f);
    }

    // Display names repeat; IDs do not.
    EXPECT_NE (parameter ("optProbeAX"), parameter ("optProbeBX"));
    EXPECT_EQ (parameter ("optProbeAX")->getName (100), "Receiver X");
    EXPECT_EQ (parameter ("optProbeBX")->getName (100), "Receiver X");
}

TEST (ParameterLayout, EveryDefaultLiesInsideItsRange)
{
    for (const auto& d : parameterDefinitions())
    {
        EXPECT_LE (d.minimum, d.defaultValue) << d.id;
        EXPECT_GE (d.maximum, d.defaultValue) << d.id;
        if (d.kind == ParameterKind::choice)
        {
            // A choice stores the index of its text, so the maximum is the last index:
            // evtCancelChannel runs from 0 to 16 and has 17 texts.
            EXPECT_EQ (d.choices.size(), static_cast<int> (d.maximum) + 1) << d.id;
        }
    }
}

TEST (SwitchParameter, ReportsOnlyZeroOrOne)
{
    auto* p = parameter ("split");
    ASSERT_TRUE (isSwitchParameter (*p));
    struct Case { float written; float read; };
    // The threshold itself counts as on: 0.49 reads as 0 and 0.5 as 1. The order of the rows makes
    // the switch change in both directions.
    const Case cases[] = { { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.75f, 1.0f } };
    for (const auto& c : cases)
    {
        p->setValueNotifyingHost (c.written);
        EXPECT_EQ (p->getValue(), c.read) << c.written;
        // The tree keeps its own copy of the value, which must be snapped as well, or code reading
        // it would see 0.49 or 0.75.
        EXPECT_EQ (*fullProcessor().tree.getRawParameterValue ("split"), c.read) << c.written;
    }
    p->setValueNotifyingHost (p->getDefaultValue());
    EXPECT_EQ (p->getValue(), 0.0f);

    // A switch that belongs to no tree, with true as its default. It is read and written through
    // the base class, as a host would, and get() must then agree.
    auto single = makeSwitchParameter ("probe", "Probe", true);
    juce::AudioProcessorParameter& base = *single;
    EXPECT_EQ (base.getValue(), 1.0f);
    base.setValue (0.49f);
    EXPECT_EQ (base.getValue(), 0.0f);
    EXPECT_FALSE (single->get());
}

// Defaults, ranges, steps and skews that the parameter tables single out, one table per area.
constexpr float any = std::numeric_limits<float>::quiet_NaN();

// One row of a table, listed as minimum, maximum, step, default, skew and number of texts. The
// step comes before the default, which is easy to swap. Leaving choices at 0 skips the check on
// texts.
struct Expected
{
    const char* id;
    float minimum, maximum, step, defaultValue, skew; // `any` where a row does not check the field
    int choices = 0; // number of texts for a choice, else 0
};

// NaN equals nothing, itself included, so the skip needs isnan and not a comparison with the any
// constant.
void expectField (float actual, float expected, const char* what, const char* id)
{
    if (! std::isnan (expected))
    {
        EXPECT_FLOAT_EQ (actual, expected) << id << " " << what;
    }
}

// Checks rows against the definitions and against the live tree. A fatal assertion ends only this
// call: a missing ID skips the rows after it, and the calling test carries on with its own checks.
void expectParameters (const std::vector<Expected>& rows)
{
    // Holds addresses of definitions, so parameterDefinitions() must return a list that stays in
    // place after this loop.
    std::map<juce::String, const ParameterDefinition*> byId;
    for (const auto& d : parameterDefinitions())
        byId[d.id] = &d;

    for (const auto& e : rows)
    {
        const auto found = byId.find (e.id);
        ASSERT_NE (found, byId.end()) << e.id;
        const auto& d = *found->second;
        expectField (d.minimum, e.minimum, "minimum", e.id);
        expectField (d.maximum, e.maximum, "maximum", e.id);
        expectField (d.step, e.step, "step", e.id);
        expectField (d.defaultValue, e.defaultValue, "default", e.id);
        expectField (d.skew, e.skew, "skew", e.id);
        if (e.choices > 0)
        {
            EXPECT_EQ (d.choices.size(), e.choices) << e.id;
        }

        // The tree agrees: its raw default is the default snapped to the step.
        auto* p = parameter (e.id);
        ASSERT_NE (p, nullptr) << e.id;
        // Half a step allows for snapping and 1e-4 for rounding. The default of trammelRatio,
        // 0.44838712 with step 0.001, snaps to 0.448; the gap of 0.00039 lies within 0.0006.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), d.defaultValue, d.step * 0.5f + 1e-4f) << e.id;
    }
}

// The routing of an event kind is a switch, a channel and an instrument side by side, plus a note
// override that comes much later in the host order.
TEST (ParameterTables, EventRouting)
{
    expectParameters ({
        { "evtCancel", 0, 1, 1, 0, 1 },
        { "evtCancelChannel", 0, 16, 1, 0, 1, 17 },
        { "evtGasMolecule", 0, 1, 1, 0, 1 },
        { "evtGasMoleculeChannel", 0, 16, 1, 1, 1, 17 },
        { "evtWall", 0, 1, 1, 1, 1 },
        { "evtWallInstrument", 0, 7, 1, 0, 1, 8 },
        { "evtWallNote", -1, 127, 1, -1, 1 },
        { "evtCanalReference", 0, 1, 1, 0, 1 },
        { "evtCanalReferenceNote", -1, 127, 1, -1, 1 },
        { "evtPickupCrestDChannel", 0, 16, 1, 0, 1, 17 },
    });
    // The text of a numbered channel equals its index, so index 16 reads as channel 16.
    EXPECT_EQ (eventChannelChoices()[1], "1");
    EXPECT_EQ (eventChannelChoices()[16], "16");
    EXPECT_EQ (eventInstrumentChoices()[0], "Global");
    EXPECT_EQ (parameter ("evtWall")->getName (100), "Wall contact");
    EXPECT_EQ (parameter ("evtWallNote")->getName (100), "Wall contact note override");

    int off = 0;
    for (const auto& row : eventTypes)
        off += row.onByDefault ? 0 : 1;
    EXPECT_EQ (off, 33);
}

// A skew below 1 gives the low end more of the control's travel. For decay the default sits at ((1
// - 0.18) / 2.57) ^ 0.6, about 0.50, close to the middle.
TEST (ParameterTables, GlobalAndAreaSelection)
{
    expectParameters ({
        { "gain", -48, 6, 0.1f, -5.5f, 1 },
        { "time", 0.15f, 1, 0.01f, 1, 1 },
        { "globalTime", 0, 10, 0.01f, 0, 1 },
        { "audio", 0, 1, 1, 1, 1 },
        { "midi", 0, 1, 1, 1, 1 },
        { "run", 0, 1, 1, 1, 1 },
        { "instrument", 0, 6, 1, 0, 1, 7 },
        { "quantize", 0, 4, 1, 0, 1, 5 },
        { "decay", 0.18f, 2.75f, 0.01f, 1, 0.6f },
        { "space", 0, 0.65f, 0.01f, 0.14f, 1 },
        { "root", 0, 11, 1, 0, 1, 12 },
    });
}

// Display names do not always keep the letter of the ID: windCDirection shows as Wind C, while
// sunAX shows as Sun 1 X.
TEST (ParameterTables, ParticleLabWorld)
{
    expectParameters ({
        { "gravity", 0, 300, 0.01f, 9.81f, 0.31f },
        { "strength", 0, 24, 0.01f, 9.81f, 0.64f },
        { "splitSpeed", 0.4f, 12, 0.01f, 1.65f, 0.51f },
        { "ball", 0, 3, 1, 1, 1, 4 },
        { "shape", 0, 8, 1, 0, 1, 9 },
        { "windDirection", -180, 180, 0.001f, -79.796f, 1 },
        { "windBX", -3.8f, 3.8f, 0.01f, -2.35f, 1 },
        { "windCDirection", -180, 180, 0.001f, -145, 1 },
        { "windCHeight", 0.18f, 3, 0.01f, 1.35f, 1 },
        { "windWidth", 0.18f, 2, 0.01f, 0.78f, 1 },
        { "sunAWeight", -1.5f, 1.5f, 0.01f, 1, 1 },
        { "binary", -1.5f, 1.5f, 0.01f, 0, 1 },
        { "sunDY", -3.5f, 3.5f, 0.001f, 1.1f, 1 },
        { "outerGateRegister", -24, 36, 1, 36, 1 },
        { "outerGateTimbre", 0, 7, 1, 0, 1, 8 },
    });
    // Skewed default: (9.81 / 300) ^ 0.31.
    EXPECT_NEAR (parameter ("gravity")->getDefaultValue(), 0.346f, 0.001f);
    EXPECT_EQ (parameter ("windCDirection")->getName (100), "Wind C direction (degrees)");
    EXPECT_EQ (parameter ("sunAX")->getName (100), "Sun 1 X");
}

// Several defaults sit at the very end of a range: bodyEditCharge at its top of 5, mass and
// restitution at bottoms below zero. Note 0 means automatic for walls and winds, as their names
// say, whereas bodyEditNote starts at -1.
TEST (ParameterTables, ParticleLabSpheresWallsAndMotion)
{
    expectParameters ({
        { "bodyEditRadius", 0, 0.9f, 0.01f, 0, 1 },
        { "bodyEditCharge", -4, 5, 0.1f, 5, 1 },
        { "bodyEditMass", -0.05f, 12, 0.05f, -0.05f, 1 },
        { "bodyEditRestitution", -0.02f, 1, 0.01f, -0.02f, 1 },
        { "bodyEditNote", -1, 127, 1, -1, 1 },
        { "wallNote6", 0, 127, 1, 0, 1 },
        { "sideResponse3", 0, 5, 1, 0, 1, 6 },
        { "sideVoicing1", 0, 3, 1, 0, 1, 4 },
        { "sideMaterial6", 0, 4, 1, 0, 1, 5 },
        { "windNote2", 0, 127, 1, 0, 1 },
        { "motionCCStart", 1, 115, 1, 20, 1 },
        { "sparkDrum", 0, 127, 1, 38, 1 },
    });
    EXPECT_EQ (parameter ("wallNote1")->getName (100), "Wall 1 MIDI note (0 auto)");
    EXPECT_EQ (parameter ("windNote1")->getName (100), "Wind A MIDI note (0 = auto)");
    EXPECT_EQ (parameter ("sideMaterial2")->getName (100), "Side 2 material");
}

// pickupMask holds one bit for each of four pickups. Its minimum of 3 is binary 0011, pickups L
// and R, and its maximum of 15 is 1111, all four.
TEST (ParameterTables, WaveTank)
{
    expectParameters ({
        { "tank", 0, 4, 1, 2, 1, 5 },
        { "tankWall", 0, 3, 1, 2, 1, 4 },
        { "pickupMask", 3, 15, 1, 3, 1 },
        { "pickupLX", -5, 5, 0.001f, -1.25f, 1 },
        { "pickupDY", -3.3333333f, 3.3333333f, 0.001f, 0.94f, 1 },
        { "pickupCGain", 0, 1, 0.01f, 0.7f, 1 },
        { "pickupCPan", -1, 1, 0.01f, -0.35f, 1 },
        { "pickupLNote", 24, 108, 1, 64, 1 },
        { "pickupRNote", 24, 108, 1, 76, 1 },
        { "pickupCNote", 24, 108, 1, 68, 1 },
        { "pickupDNote", 24, 108, 1, 72, 1 },
        { "waveCrest", 0.006f, 0.3f, 0.001f, 0.043f, 1 },
        { "waveOscBX", -5, 5, 0.005f, 1.45f, 1 },
        { "waveContours", 0, 1, 1, 1, 1 },
    });
    EXPECT_EQ (parameter ("pickupRPan")->getName (100), "Pickup R pan");
    // The lowest mask keeps pickups L and R.
    EXPECT_EQ (parameter ("pickupMask")->convertFrom0to1 (0.0f), 3.0f);
}

// For soundWindow, (23.5 / 999.5) ^ 0.185 is about 0.50, so the default of 24 sits mid-travel in a
// range that reaches 1000.
TEST (ParameterTables, SoundWavesAndEffects)
{
    expectParameters ({
        { "soundWindow", 0.5f, 1000, 0.1f, 24, 0.185f },
        { "guideFxWindow", 0, 4, 1, 1, 1, 5 },
        { "guideFxTimebase", 0, 7, 1, 0, 1, 8 },
        { "guideFxType", 0, 8, 1, 0, 1, 9 },
        { "guideFxAdditional", 0, 13, 1, 0, 1, 14 },
        { "soundGuideKeys", 0, 1, 1, 1, 1, 2 },
        { "soundAOn", 0, 1, 1, 1, 1 },
        { "soundEOn", 0, 1, 1, 0, 1 },
        { "soundCHz", 1, 6000, 0.1f, 220, 0.32f },
        { "guideFxDelay0", 1, 1000, 1, 255, 1 },
        { "guideFxRate0", 100, 24000, 10, 1700, 1 },
        { "guideFxComp3", 10, 750, 1, 110, 1 },
    });
    EXPECT_EQ (parameter ("guideFxDelay0")->getName (100), "FX Delay Time");
    const auto* timebase = dynamic_cast<juce::AudioParameterChoice*> (parameter ("guideFxTimebase"));
    EXPECT_EQ (timebase->choices[7], "1000 ms");
    const auto* additional = dynamic_cast<juce::AudioParameterChoice*> (parameter ("guideFxAdditional"));
    // The additional effects continue after entry 8, the last index of guideFxType: choice 1 is
    // entry 9 and choice 13 is entry 21. Choice 0 is left out of the comparison.
    for (int k = 1; k <= 13; ++k)
        EXPECT_EQ (additional->choices[k], effectTypes[(std::size_t) (8 + k)].name);
    EXPECT_EQ (std::string (effectTypes[0].shortName), "");
}

// Indexes in IDs count from 0 and display names from 1, so trammelNote0_0 is shown as track 1,
// detector 1.
TEST (ParameterTables, RoomsZeroToTwo)
{
    expectParameters ({
        { "rhythmClave", 0, 65535, 1, 5193, 1 },
        { "rhythmDivisionC", 1, 24, 1, 1, 1 },
        { "rhythmHitsC", 0, 24, 1, 5, 1 },
        { "rhythmNoteB", 24, 115, 1, 67, 1 },
        { "rhythmBeadNote1_7", 0, 127, 1, 0, 1 },
        { "optSourceX", -4.8f, 4.8f, 0.001f, -3.162f, 1 },
        { "trammelRatio", 0.16f, 0.69f, 0.001f, 0.44838712f, 1 },
        { "keyArcb", -1.45f, 1.45f, 0.001f, -0.09f, 1 },
        { "harpStringA", -1.45f, 1.45f, 0.001f, -0.69f, 1 },
        { "harpStringD", -1.45f, 1.45f, 0.001f, 0.69f, 1 },
        { "trammelNote2_15", -1, 127, 1, -1, 1 },
    });
    EXPECT_EQ (parameter ("trammelNote0_0")->getName (100), "Tracer track 1 detector 1 note");
    EXPECT_EQ (parameter ("rhythmBeadNote0_0")->getName (100), "Ring 1 bead 1 note (0 = ring note)");
    EXPECT_EQ (parameter ("rhythmBeadsB")->getName (100), "Extra bead positions");
    // rhythmClave is a mask of sixteen positions, hence its maximum of 65535. Its default, 1 + 8 +
    // 64 + 1024 + 4096, sets positions 0, 3, 6, 10 and 12.
    EXPECT_EQ (5193, (1 << 0) | (1 << 3) | (1 << 6) | (1 << 10) | (1 << 12));
}

TEST (ParameterTables, RoomSelectionAndShared)
{
    expectParameters ({
        { "workshopExtended", 0, 2, 1, 0, 1, 3 },
        { "workshopListenGain", 0, 1, 0.01f, 0.72f, 1 },
        { "workshopCueDensity", 0, 1, 1, 1, 1, 2 },
        { "workshopCanal", 0, 1, 1, 0, 1 },
    });
}

// Many of these rows cover choices and switches that do not start at 0. lorenzBeta defaults to 8/3
// and seismicRatio to 7/12, neither a multiple of its step, so the live value is snapped:
// 2.6666667 becomes 2.667. solarNote8 has two values below the note range, -2 and -1, and starts
// at the second.
TEST (ParameterTables, RoomsThreeToFifteen)
{
    expectParameters ({
        { "solarFocus", 0, 7, 1, 4, 1, 8 },
        { "solarMoonMode", 0, 2, 1, 1, 1, 3 },
        { "polarMiddle", 0, 3, 1, 1, 1, 4 },
        { "magnetSpecies", 0, 4, 1, 4, 1, 5 },
        { "gasMixture", 0, 2, 1, 2, 1, 3 },
        { "isingInitial", 0, 3, 1, 3, 1, 4 },
        { "photoSpectrum", 0, 1, 1, 1, 1, 2 },
        { "lorenzSecond", 0, 1, 1, 1, 1 },
        { "seismicEstimate", 0, 1, 1, 1, 1 },
        { "electricContours", 0, 1, 1, 1, 1 },
        { "michelsonRings", 0, 1, 1, 1, 1 },
        { "electricBY", -2.35f, 2.2f, 0.01f, -0.65f, 1 },
        { "electricMeterY", -2.48f, 2.42f, 0.01f, 1.52f, 1 },
        { "lorenzBeta", 1, 4, 0.001f, 2.6666667f, 1 },
        { "seismicRatio", 0.37f, 0.83f, 0.0001f, 0.5833333f, 1 },
        { "solarNote8", -2, 127, 1, -1, 1 },
    });
    EXPECT_EQ (parameter ("solarNote8")->getName (100), "Moon orbital note");
    EXPECT_EQ (parameter ("solarNote19")->getName (100), "Triton orbital note");
}

// Rows full of any test the skew alone. An open maximum on a choice leaves the number of texts
// free, while the text at the default is checked below. The ranges of the two oil gates, -0.94 to
// -0.1 and 0.1 to 0.94, mirror each other and cannot overlap.
TEST (ParameterTables, RoomsSixteenToTwentySix)
{
    expectParameters ({
        { "reactionInitial", 0, any, 1, 2, 1 },
        { "rotorAxis", 0, any, 1, 1, 1 },
        { "foucaultLapse", 0, 1, 1, 1, 1 },
        { "diffusionMembrane", 0, 1, 1, 1, 1 },
        { "bucklingGuide", 0, 1, 1, 1, 1 },
        { "oilBrownian", 0, 1, 1, 1, 1 },
        { "blackbodyFilterLow", any, any, any, any, 0.43f },
        { "blackbodyProbe", any, any, any, any, 0.43f },
        { "gravlensMass", any, any, any, any, 0.43f },
        { "gravlensSize", any, any, any, any, 0.58f },
        { "gravlensField", any, any, any, any, 0.47f },
        { "crystalIrradiance", any, any, any, any, 0.52f },
        { "crystalThreshold", any, any, any, any, 0.54f },
        { "bucklingElastic", any, any, any, any, 0.57f },
        { "oilLowGate", -0.94f, -0.1f, any, -0.64f, 1 },
        { "oilHighGate", 0.1f, 0.94f, any, 0.64f, 1 },
        { "oilPressure", any, any, 0.005f, 101.325f, 1 },
        { "reactionFeed", 0, 0.09f, 0.0001f, 0.0545f, 1 },
        { "oilCharge", -12, 12, 1, 3, 1 },
        { "foucaultPegs", 0, 24, 1, 16, 1 },
        { "faradayTurns", 1, 750, 1, 420, 1 },
        { "diffusionBurst", 4, 96, 1, 36, 1 },
    });
    // Reads the text of the current value, so it relies on no earlier test having moved the
    // parameter.
    EXPECT_EQ (parameter ("reactionInitial")->getCurrentValueAsText(), "Five seeds");
    EXPECT_EQ (parameter ("rotorAxis")->getCurrentValueAsText(), "Intermediate I2");
}

TEST (ParameterTables, RoomsTwentySevenToThirtyFive)
{
    expectParameters ({
        { "zeemanSublevels", 0, 1, 1, 1, 1 },
        { "helmholtzMonitor", 0, 1, 1, 1, 1 },
        { "spinLabOpenDown", 0, 1, 1, 1, 1 },
        { "zeemanResolution", any, any, any, any, 0.52f },
        { "helmholtzQuality", any, any, any, any, 0.6f },
        { "stirlingCharge", any, any, any, any, 0.64f },
        { "decayHalfLife", any, any, any, any, 0.55f },
        { "tideSpin", any, any, 0.0001f, 23.9345f, 0.56f },
        { "cycloidGravity", any, any, any, any, 0.31f },
        { "cycloidClock", any, any, any, any, 0.61f },
        { "flowDiameter", any, any, 0.25f, any, 1 },
        { "stirlingGate", any, 359.9f, any, any, 1 },
        { "tideGaugeB", any, 359.9f, any, any, 1 },
        { "decaySeed", 1, 9999, 1, 27, 1 },
        { "decaySample", 0, 384, 1, 128, 1 },
        { "decayAddition", 1, 96, 1, 24, 1 },
        { "spinLabBurst", 1, 16, 1, 4, 1 },
    });
    // Every choice of these rooms starts at its first text.
    for (const auto& d : parameterDefinitions())
        for (const char* prefix : { "zeeman", "helmholtz", "flow", "stirling", "decay", "tide", "spinLab", "plasma", "cycloid" })
            if (d.kind == ParameterKind::choice && d.id.startsWith (prefix))
            {
                // A prefix can also match a parameter outside these rooms, such as the global
                // decay, which the test for a choice filters out.
                EXPECT_EQ (d.defaultValue, 0.0f) << d.id;
            }
}

TEST (ParameterTables, RoomsThirtySixToFortyThree)
{
    expectParameters ({
        { "jetMode", 0, 6, 1, 2, 1, 7 },
        { "echoProtocol", 0, any, 1, 1, 1 },
        { "dopplerMonitor", 0, 1, 1, 1, 1 },
        { "echoFieldPitch", 0, 1, 1, 1, 1 },
        { "canalReference", 0, 1, 1, 1, 1 },
        { "dopplerSpeed", any, any, any, any, 0.48f },
        { "junctionBeta", any, any, any, any, 0.32f },
        { "jetViscosity", any, any, any, any, 0.28f },
        { "paulDrive", any, any, any, any, 0.7f },
        { "echoSpread", any, any, any, any, 0.68f },
        { "canalGravity", any, any, any, any, 0.67f },
        { "echoCount", 2, 8, 1, 4, 1 },
        { "canalCount", 1, 3, 1, 2, 1 },
        { "echoCueGain", -24, 12, any, -5, 1 },
    });
    const auto* jetMode = dynamic_cast<juce::AudioParameterChoice*> (parameter ("jetMode"));
    // The index is not the wave count: 0 stands for 1 wave and 6 for 12.
    EXPECT_EQ (jetMode->choices[0], "1 wave");
    EXPECT_EQ (jetMode->choices[6], "12 waves");
    EXPECT_EQ (parameter ("echoProtocol")->getCurrentValueAsText(), "Single echo");
}

} // namespace
} // namespace kinetara
