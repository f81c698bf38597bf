// processBlock of 512 samples at 48 kHz in the Experiments laboratory, one benchmark "room/N" per
// built room, each room at its busiest and the live tone listened to. "realTimeFraction" is the
// share of one core that rendering in real time takes (0.05 = 5 %).
#include "core/UiCommand.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "rooms/RoomTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// A parameter a workout holds at a value of its own.
struct Setting
{
    const char* id = nullptr;
    float value = 0.0f;
};

void setPlain (Processor& processor, const char* id, float value);

// Room 9: the count jumps between 8 and 64 every half second (the new molecules are placed on the
// audio thread) while the piston swings between its ends.
void gasDrive (Processor& processor, long block)
{
    const long halfSecond = std::lround (0.5 * rate / blockSize);
    if (block % halfSecond == 0)
    {
        const bool many = (block / halfSecond) % 2 == 0;
        setPlain (processor, "gasCount", many ? 64.0f : 8.0f);
        if (many)
            setPlain (processor, "gasWidth", (block / halfSecond) % 4 == 0 ? 1.35f : 5.6f);
    }
}

// Room 0: the beam turns a little every block, so that every display tick's permit retraces the
// glass.
void opticsDrive (Processor& processor, long block)
{
    setPlain (processor, "optAngle", (float) (block % 7) * 0.25f);
}

// Room 42: every sequence busy. Every 1.5 s, before their trains end, all sequences return to
// equilibrium and the main program runs again; a few blocks later, once the stopped receivers have
// died away and freed their slots, eight notes take them again.
const long echoPeriod = std::lround (1.5 * rate / blockSize);

void echoDrive (Processor& processor, long block)
{
    if (block % echoPeriod != 0)
        return;
    UiCommand run;
    run.type = UiCommandType::roomCommand;
    run.code = EchoRoom::resetCode;
    processor.postUiCommand (run);
    run.code = EchoRoom::programCode;
    processor.postUiCommand (run);
}

void echoNotes (juce::MidiBuffer& midi, long block)
{
    if (block % echoPeriod == 3)
        for (int note = 60; note < 68; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
}

// Room 1: 24 steps on every ring and all sixteen extra beads on each, at the fastest free tempo.
void crowdRhythmRings (Processor& processor, long block)
{
    if (block != 0)
        return;
    for (const char* id : { "rhythmDivisionA", "rhythmDivisionB", "rhythmDivisionC" })
        setPlain (processor, id, 24.0f);
    for (const char* id : { "rhythmBeadsA", "rhythmBeadsB", "rhythmBeadsC" })
        setPlain (processor, id, 65535.0f);
}

// What keeps a room busiest: its default action (room command `code`, -1 none, or a command of
// `type` with its points) every `seconds`, with its settings, and what it changes before a block.
struct Workout
{
    int room;
    int code;
    double seconds;
    std::array<Setting, 4> settings {};
    std::int32_t type = UiCommandType::roomCommand;
    float x = 0.0f, y = 0.0f, x2 = 0.0f, y2 = 0.0f;
    void (*drive) (Processor&, long block) = nullptr;
    void (*play) (juce::MidiBuffer&, long block) = nullptr;   // notes into the block
};

constexpr Workout workouts[] {
    // 96 rays through the stemmed glass without loss, rebuilt at every permit.
    { OpticsRoom::index, -1, 0.0, { { { "optShape", 3.0f }, { "optDense", 96.0f }, { "optLoss", 0.0f } } },
      UiCommandType::roomCommand, 0.0f, 0.0f, 0.0f, 0.0f, &opticsDrive },
    { RhythmRoom::index, -1, 0.0, { { { "rhythmBpm", 320.0f }, { "rhythmBeadLimit", 16.0f } } }, UiCommandType::roomCommand, 0.0f, 0.0f, 0.0f, 0.0f, crowdRhythmRings },
    { MechanicsRoom::index, -1, 0.0, { { { "mechanicStyle", 2.0f }, { "harpLinks", 3.0f } } } },   // the three-link harp over its strings
    // Every moon at both ends of both gates, at the fastest orbits; no command of its own.
    { SolarRoom::index, -1, 0.0, { { { "solarMoonMode", 2.0f }, { "solarDiameter", 1.0f }, { "solarSpeed", 3.0f } } } },
    { LorenzRoom::index, -1, 0.0, { { { "lorenzSpeed", 2.0f } } } },   // both trajectories at the fastest integration
    { CircuitRoom::index, 0, 0.25 },   // a release every quarter second
    { RelativityRoom::index, 0, 6.0, { { { "relativityRate", 3.5f }, { "relativityLoop", 1.0f } } } },   // looping at its fastest
    { PhotoRoom::index, 0, 0.01, { { { "photoLamp", 1.0f }, { "photoFlux", 14.0f } } } },   // the lamp at its brightest, every slot busy
    { IsingRoom::index, -1, 0.0, { { { "isingInitial", 0.0f }, { "isingRate", 35.0f }, { "isingCycle", 1.0f }, { "isingFrequency", 0.75f } } } },
    // At speed 2, thrown into a tight orbit round the Moon, where the steps are smallest; the
    // section lies clear of the orbit, which would otherwise sound 150 notes a second.
    { ProbeRoom::index, 0, 0.5, { { { "probeSpeed", 2.0f }, { "probeSection", 0.65f } } }, UiCommandType::probeLaunch, 0.9938f, 0.0f, 0.0f, 1.4f },
    // The motor at its fastest, and a photodiode reading every quarter second.
    { PolarRoom::index, 0, 0.25, { { { "polarScan", 1.0f }, { "polarScanHz", 2.5f } } } },
    { MagnetRoom::index, 0, 0.5 },     // a pair every half second keeps all twelve tracks in use
    { GasRoom::index, -1, 0.0, { { { "gasSeedTemp", 5.0f }, { "gasBathTemp", 5.0f }, { "gasBath", 1.0f }, { "gasRate", 3.3f } } },
      UiCommandType::roomCommand, 0.0f, 0.0f, 0.0f, 0.0f, &gasDrive },
    { SeismicRoom::index, 0, 4.0 },   // a new quake before the last one's coda ends: always mid-quake
    { ElectricRoom::index, 0, 0.5, { { { "electricGrounded", 1.0f }, { "electricMeterX", -2.5f }, { "electricMeterY", -2.0f } } } },   // grounded, a tracer always flying
    // Mirror B sweeping wide and fast, many fringes a second, with a reading every quarter second.
    { MichelsonRoom::index, 0, 0.25, { { { "michelsonSweep", 1.0f }, { "michelsonAmplitude", 1.2f }, { "michelsonRate", 1.4f } } } },
    // The beam at 12 a second through two barriers, and a note's particle every 30 ms: every slot flies.
    { TunnelingRoom::index, 0, 0.03, { { { "tunnelBeam", 1.0f }, { "tunnelFlux", 12.0f }, { "tunnelDouble", 1.0f } } } },
    // The shortest cable swung and precessing at the fastest lapse over 24 pegs, stood up again by
    // a release every 2 s.
    { FoucaultRoom::index, 0, 2.0, { { { "foucaultLength", 1.0f }, { "foucaultSwingSpeed", 6.0f }, { "foucaultLapseRate", 6.0f }, { "foucaultPegs", 24.0f } } } },
    // The stiffest spring driven at full swing through the strongest, smallest coil.
    { FaradayRoom::index, 0, 8.0, { { { "faradayFrequency", 2.0f }, { "faradayDrive", 1.0f }, { "faradayRelease", 200.0f }, { "faradayTurns", 750.0f } } } },
    // 420 tracers hopping at the fastest rate, refilled by a burst every block beside the membrane
    // and the absorbing top wall, so that every branch of the walk is taken.
    { DiffusionRoom::index, 20, 0.01, { { { "diffusionAbsorb", 1.0f }, { "diffusionBurst", 96.0f }, { "diffusionDA", 0.84f } } },
      UiCommandType::roomCommand, -0.05f, 1.9f },
    // Cycling at its fastest and deepest, through onset and straightening five times a second.
    { BucklingRoom::index, -1, 0.0, { { { "bucklingCycle", 1.0f }, { "bucklingRate", 2.5f }, { "bucklingDepth", 0.6f } } } },
    { CrystalRoom::index, 0, 0.05 },   // a pulse every 0.05 s keeps all twelve in flight
    { OilRoom::index, 0, 0.5 },   // a free droplet every half second, thermal steps on
    // The stream at its fastest through the filter, and a photon on demand twenty times a second.
    { BlackbodyRoom::index, 0, 0.05, { { { "blackbodyStream", 1.0f }, { "blackbodyRate", 16.0f }, { "blackbodyFilter", 1.0f } } } },
    { ReactionRoom::index, 26, 0.5, { { { "reactionRate", 300.0f } } } },   // an iteration every step, islands counted, a seed twice a second
    { RotorRoom::index, 0, 2.0, { { { "rotorSpin", 4.0f } } } },   // the fastest spin, flipping, the gate open
    { GravlensRoom::index, 0, 0.05, { { { "gravlensEcho", 0.65f } } } },   // flashes faster than the images arrive: all 18 pending
    // 384 Cs-137 nuclei at the shortest half-life, unstretched (every daughter gone at once), kept
    // full by a load every 0.1 s, at the largest time scale.
    { DecayRoom::index, 50, 0.1, { { { "decayChain", 2.0f }, { "decaySample", 384.0f }, { "decayHalfLife", 3.0f }, { "globalTime", 10.0f } } } },
    // 36 astronomical hours a second at the largest time scale, the basin ringing near resonance.
    { TidesRoom::index, -1, 0.0, { { { "tideClock", 36.0f }, { "tideResponse", 1.0f }, { "tideBasinPeriod", 6.2f }, { "globalTime", 10.0f } } } },
    // The continuous source at 18 atoms a second at the largest time scale, kept near 64 in flight by
    // a burst of 16 every 25 ms.
    { SpinRoom::index, 53, 0.025, { { { "spinLabAuto", 1.0f }, { "spinLabRate", 18.0f }, { "spinLabBurst", 16.0f }, { "globalTime", 10.0f } } } },
    // Repeating at the fastest scan over the six D2 peaks, the slit read four times a second.
    { ZeemanRoom::index, 40, 0.25, { { { "zeemanAutomatic", 1.0f }, { "zeemanSweep", 2.0f }, { "zeemanSource", 3.0f } } } },
    { HelmholtzRoom::index, 41, 0.25 },   // chamber A struck four times a second keeps both modes ringing, heard
    { VortexTunnelRoom::index, -1, 0.0, { { { "flowRate", 950.0f } } } },   // the shedding wake at the step cap
    { StirlingRoom::index, 0, 0.25, { { { "stirlingSpeed", 3.0f } } } },   // 3 turns a second, spun four times a second
    // 720 steps a second, the cap, and a kick every half second.
    { PlasmaRoom::index, 55, 0.5, { { { "plasmaClock", 42.0f }, { "globalTime", 2.0f } } } },
    // Ten times faster, a race every half second of output.
    { CycloidRoom::index, 56, 0.5, { { { "globalTime", 10.0f } } } },
    // Supersonic passes launched faster than they end, so that all eight sound, in odd harmonics.
    { DopplerRoom::index, 57, 0.1, { { { "dopplerSpeed", 700.0f }, { "dopplerShape", 2.0f }, { "dopplerCapture", 0.0f } } } },
    // Ten times faster at the fastest clock, released every second so the record refits on every turn.
    { TorsionRoom::index, 61, 1.0, { { { "globalTime", 10.0f }, { "torsionClock", 600.0f } } } },
    // Bonds pulling at the cap of 720 steps a second, inside the limit so that grains stream and
    // bonds snap, and a disturbance every half second.
    { RocheRoom::index, 0, 0.5, { { { "rocheCohesion", 0.6f }, { "rocheClock", 4.2f }, { "rocheDistance", 1.3f }, { "globalTime", 2.0f } } } },
    // The clock at its cap of 1,800 steps a second, the bias sweeping, an impulse ten times a second.
    { JunctionRoom::index, 0, 0.1, { { { "junctionClock", 55.0f }, { "junctionBeta", 0.1f }, { "junctionSweep", 1.0f } } } },
    // At the own clock's cap of 6,400 RF steps a second, the three ions relaunched twice a second.
    { PaulRoom::index, 96, 0.5, { { { "paulRate", 24.0f }, { "globalTime", 2.0f } } } },
    // At the own clock's cap of 1,950 steps a second, seeded again every half second so that the
    // neck is always still thinning.
    { JetRoom::index, 128, 0.5, { { { "jetClock", 13.0f }, { "globalTime", 2.0f } } } },
    // The main sequence and eight note sequences at the cap of 1.1 spin seconds a second, each
    // running an echo train of eight and heard through its receiver.
    { EchoRoom::index, -1, 0.0, { { { "echoClock", 1.2f }, { "echoProtocol", 2.0f }, { "echoCount", 8.0f }, { "echoSpread", 24.0f } } },
      UiCommandType::roomCommand, 0.0f, 0.0f, 0.0f, 0.0f, &echoDrive, &echoNotes },
    // Three solitons at the fastest clock, the encounter repeating: every tick scans all eight
    // tau terms for crests.
    { CanalRoom::index, -1, 0.0, { { { "canalCount", 3.0f }, { "canalClock", 165.0f }, { "canalLoop", 1.0f } } } },
};

Workout workoutOf (int room)
{
    for (const auto& w : workouts)
        if (w.room == room)
            return w;
    return { room, -1, 0.0, {} };
}

void setPlain (Processor& processor, const char* id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameterTree().getParameter (id));
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The Experiments laboratory on, the room chosen as the Room chooser chooses it, listening on.
void enterRoom (Processor& processor, int room)
{
    setPlain (processor, registeredParameterIds[param::workshopActive], 1.0f);
    const auto choice = roomChoiceWrites (room);
    for (int i = 0; i < choice.count; ++i)
        setPlain (processor, registeredParameterIds[choice.writes[(std::size_t) i].parameter], choice.writes[(std::size_t) i].value);
    setPlain (processor, registeredParameterIds[param::workshopListen], 1.0f);
}

// The room the parameters choose, read back as the engine reads them.
int chosenRoom (Processor& processor)
{
    auto& tree = processor.getParameterTree();
    RoomSelectorValues selectors {};
    for (int i = 0; i < roomSelectorCount; ++i)
        selectors[(std::size_t) i] = tree.getRawParameterValue (roomSelectorId (i))->load();
    return activeRoom (selectors, tree.getRawParameterValue (registeredParameterIds[param::workshopMode])->load());
}

void roomBlock (benchmark::State& state, int room)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (rate, blockSize);
    enterRoom (*processor, room);
    if (chosenRoom (*processor) != room)
    {
        state.SkipWithError ("the parameters did not choose the room");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (32768);

    const auto workout = workoutOf (room);
    for (const auto& setting : workout.settings)
        if (setting.id != nullptr)
            setPlain (*processor, setting.id, setting.value);
    const int period = workout.code >= 0 ? std::max (1, (int) std::lround (workout.seconds * rate / blockSize)) : 0;
    UiCommand command;
    command.type = workout.type;
    command.code = workout.code;
    command.x = workout.x;
    command.y = workout.y;
    command.x2 = workout.x2;
    command.y2 = workout.y2;

    // Five seconds in, so that what builds up has built up.
    long blocks = 0;
    auto render = [&]
    {
        if (period > 0 && blocks % period == 0)
            processor->postUiCommand (command);
        if (workout.drive != nullptr)
            workout.drive (*processor, blocks);
        ++blocks;
        midi.clear();
        if (workout.play != nullptr)
            workout.play (midi, blocks - 1);
        processor->processBlock (buffer, midi);
    };
    for (int i = 0; i < (int) (5.0 * rate / blockSize); ++i)
        render();

    // The worst block beside the mean: a rebuild or a burst lands in one block.
    double worst = 0.0;
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        render();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        worst = std::max (worst, juce::Time::getMillisecondCounterHiRes() - start);
    }
    state.counters["worstBlockUs"] = worst * 1000.0;

    state.counters["room"] = room;
    state.counters["realTimeFraction"] = benchmark::Counter ((double) blockSize / rate,
                                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One step of the tunnel's lattice alone, shedding at the defaults: what the room's share of a core
// is made of.
void vortexStep (benchmark::State& state)
{
    auto ws = std::make_unique<VortexTunnelRoom::Workspace>();
    auto lattice = std::make_unique<VortexTunnelRoom::Heap>();
    VortexTunnelRoom::State detectors;
    const VortexTunnelRoom::Parameters p;
    VortexTunnelRoom::restart (*ws, *lattice, detectors, p);
    for (int i = 0; i < 2000; ++i)
        VortexTunnelRoom::stepLattice (*ws, *lattice, detectors, p);
    for (auto _ : state)
        if (! VortexTunnelRoom::stepLattice (*ws, *lattice, detectors, p))
            VortexTunnelRoom::restart (*ws, *lattice, detectors, p);
}
BENCHMARK (vortexStep)->Name ("room/29/lattice-step")->Unit (benchmark::kMicrosecond);

const bool registered = []
{
    forEachRoom<BuiltRooms> ([] (auto row)
    {
        using Room = typename decltype (row)::type;
        benchmark::RegisterBenchmark (("room/" + std::to_string (Room::index)).c_str(), roomBlock, Room::index)
            ->Unit (benchmark::kMicrosecond)
            ->UseRealTime();
    });
    return true;
}();
} // namespace
