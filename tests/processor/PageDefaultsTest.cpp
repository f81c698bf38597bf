/*
 * Checks that resetPageDefaults puts back the parameters of the page on show and leaves the others
 * alone. A table describes each page by the switches that select it, the parameters to move and
 * the commands to expect. For each row the fixture makes a processor, moves the parameters,
 * attaches a gesture log and presses the reset; the tests then compare values, gesture counts and
 * queued commands. One more test checks that the reset restarts the Particle Lab scene.
 */
#include "parameters/ParameterIds.h"
#include "processor/Processor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace kinetara;

namespace
{
// The gestures the host sees, by parameter ID.
struct GestureLog : juce::AudioProcessorListener
{
    // Listens for exactly as long as the log lives, so the processor must outlive it.
    explicit GestureLog (Processor& p) : processor (p) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }

    // The listener gets a host index, which this turns into the ID the tables use. A parameter
    // without an ID is counted under the empty string.
    juce::String idOf (int index) const
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return parameter != nullptr ? parameter->getParameterID() : juce::String();
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[idOf (index)]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[idOf (index)]; }

    Processor& processor;
    // Looking up an ID that had no gesture inserts 0, which is what the tests compare with.
    std::map<juce::String, int> begins, ends;
};

struct PageCase
{
    const char* page;
    std::vector<std::pair<const char*, float>> switches;   // plain values that choose the page
    std::vector<juce::String> reset;                        // moved off their defaults, and back after
    std::vector<juce::String> kept;                         // moved off their defaults, and left there
    std::vector<juce::String> untouched;                    // at their defaults: no gesture
    std::vector<std::pair<int, int>> commands;              // type and code of each command posted
};

class PageDefaults : public test::ProcessorFixture
{
protected:
    // The log's destructor calls into the processor, so it goes before the fixture is taken down.
    void TearDown() override
    {
        log.reset();
        ProcessorFixture::TearDown();
    }

    void freshProcessor()
    {
        // Detach from the old processor before the assignment below replaces it.
        log.reset();
        processor = makeProcessor();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Goes to the far end of the normalised range, so the result always differs from the default:
    // 0.2 gives 1, while 0.5 and 0.8 give 0.
    static float awayFromDefault (const juce::RangedAudioParameter& p) { return p.getDefaultValue() < 0.5f ? 1.0f : 0.0f; }

    // Empties the queue from the test's side and returns what was waiting. The buffer has room for
    // the queue's full capacity, so a single drain is enough.
    std::vector<UiCommand> drainCommands()
    {
        auto& fifo = const_cast<CommandFifo&> (processor->getCommandFifo());
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        const int n = fifo.drain (*out);
        return { out->begin(), out->begin() + n };
    }

    // Chooses the page, moves the case's parameters off their defaults and presses the reset.
    void run (const PageCase& c)
    {
        for (const auto& [id, plainValue] : c.switches)
            processor->setParameterById (id, plainValue);
        for (const auto* list : { &c.reset, &c.kept })
            for (const auto& id : *list)
            {
                parameter (id).setValueNotifyingHost (awayFromDefault (parameter (id)));
                // Read back instead of storing the requested value, since a parameter may snap
                // what it is given and later checks compare exactly.
                moved[id] = parameter (id).getValue();
            }
        // Setup has to be out of the way first: commands it queued are dropped and the log
        // attaches after the moves, so what is recorded from here on comes from the reset.
        drainCommands();
        log = std::make_unique<GestureLog> (*processor);
        processor->resetPageDefaults();
    }

    std::unique_ptr<GestureLog> log;
    std::map<juce::String, float> moved;   // the normalised values they were moved to
};

// Reset and kept entries often sit on either side of a boundary. Event kind 16 is reset with the
// Particle Lab and 17 is not; kind 157 stays while 158 is reset for Radioactive Decay. The first
// row has no switches, as a new processor already shows that page.
const std::vector<PageCase> pageCases {
    { "Particle Lab", {},
      { "gain", "spawnLimit", "space", "instrument", "quantize", eventParameterId (0, ""), eventParameterId (0, "Channel"), eventParameterId (16, "Note") },
      { "waveDamp", eventParameterId (17, "Channel"), "tunnelEnergy" },
      { "splitLimit", eventParameterId (1, "Instrument") },
      { { UiCommandType::clearBarriers, 0 } } },
    { "Wave Tank", { { "lab", 1.0f } },
      { "gain", "waveDamp", "pickupCX", "pickupMask", "waveOscBLevel", eventParameterId (17, "Channel"), eventParameterId (34, "Note") },
      { "spawnLimit", eventParameterId (0, "Channel"), eventParameterId (21, "Channel") },
      { "tankWall" },
      { { UiCommandType::clearTankWalls, 0 }, { UiCommandType::clearWaves, 0 } } },
    // Both laboratories on: Sound Waves goes first, and keeps the instrument and timing.
    { "Sound Waves", { { "soundWavesActive", 1.0f }, { "workshopActive", 1.0f } },
      { "gain", "soundListen", "guideFxMix", effectControlId (1, 0), effectControlId (21, 3), "soundObstacleB" },
      { "instrument", "quantize", "tunnelEnergy", "spawnLimit" },
      {},
      // The first demonstration's layers start together.
      { { UiCommandType::resetOscillatorPhases, 0 } } },
    // The room's own parameters, never another area's that begin with the same letters.
    { "Quantum Tunneling", { { "workshopActive", 1.0f }, { "workshopTunneling", 1.0f } },
      { "gain", "instrument", "tunnelEnergy", "tunnelBeam", eventParameterId (80, "Channel"), eventParameterId (83, "") },
      { "tunnelling", "spawnLimit", eventParameterId (84, "Channel") },
      { "tunnelGap" },
      { { UiCommandType::roomCommand, 1 } } },
    { "Radioactive Decay", { { "workshopActive", 1.0f }, { "workshopDecay", 1.0f } },
      { "decayHalfLife", "decayStretch", eventParameterId (158, "Note"), eventParameterId (164, "Instrument") },
      { "decay", eventParameterId (157, "Note") },
      {},
      { { UiCommandType::roomCommand, 1 } } },
    // Two room switches on: the higher room is the one shown.
    { "Stirling Engine over Photoelectric Cell", { { "workshopActive", 1.0f }, { "workshopPhoto", 1.0f }, { "workshopStirling", 1.0f } },
      { "stirlingCold", eventParameterId (152, "Channel") },
      { "photoWavelength", eventParameterId (65, "Channel") },
      {},
      { { UiCommandType::roomCommand, 1 } } },
    { "Lorenz Attractor", { { "workshopActive", 1.0f }, { "workshopExtended", 2.0f } },
      { "lorenzRho", eventParameterId (39, "Channel"), eventParameterId (40, "Note") },
      { "solarSpeed", eventParameterId (37, "Channel") },
      {},
      { { UiCommandType::roomCommand, 1 } } },
    { "Optics", { { "workshopActive", 1.0f } },
      { "optRays", "optSensorY", eventParameterId (21, "Channel"), eventParameterId (23, "") },
      { "optShape", "optExtended", eventParameterId (24, "Channel") },
      {},
      { { UiCommandType::roomCommand, 1 } } },
};
} // namespace

TEST_F (PageDefaults, EachPageResetsItsOwnParametersAsGesturesAndPostsItsCommands)
{
    for (const auto& c : pageCases)
    {
        SCOPED_TRACE (c.page);
        // A new processor for each row keeps the switches of one page from selecting the next.
        freshProcessor();
        run (c);

        for (const auto& id : c.reset)
        {
            EXPECT_EQ (parameter (id).getValue(), parameter (id).getDefaultValue()) << id;
            EXPECT_EQ (log->begins[id], 1) << id;
            EXPECT_EQ (log->ends[id], 1) << id;
        }
        for (const auto& id : c.kept)
        {
            EXPECT_EQ (parameter (id).getValue(), moved[id]) << id;
            EXPECT_EQ (log->begins[id], 0) << id;
        }
        for (const auto& id : c.untouched)
            EXPECT_EQ (log->begins[id], 0) << id;

        std::vector<std::pair<int, int>> posted;
        for (const auto& command : drainCommands())
            posted.emplace_back (command.type, command.code);
        // Compares order as well as content, so Wave Tank must clear its walls before its waves.
        EXPECT_EQ (posted, c.commands);
    }
}

TEST_F (PageDefaults, TheParticleLabSceneRestartsEvenWithNothingToReset)
{
    block();
    const auto& world = engine().lab().world();
    const int sceneStart = world.sphereCount;
    ASSERT_GT (sceneStart, 0);
    // The world reference follows live state, so the count falls as each removal takes effect, and
    // the first sphere's ID is read again on each pass.
    while (world.sphereCount > 0)
        send (UiCommandType::removeSphere, 0, 0, world.spheres[0].id);

    // No parameter has been moved, so the spheres come back through the reset itself and not
    // through a parameter change.
    processor->resetPageDefaults();
    block (1);
    EXPECT_EQ (world.sphereCount, sceneStart);
}

TEST_F (PageDefaults, NothingHappensWhileATakeReplays)
{
    for (const auto& c : pageCases)
    {
        SCOPED_TRACE (c.page);
        freshProcessor();
        // Set before run, so the moves happen during replay too and the values they left must
        // survive the reset.
        processor->getTakeStatus().state = TakeStatus::playing;
        run (c);
        for (const auto& id : c.reset)
        {
            EXPECT_EQ (parameter (id).getValue(), moved[id]) << id;
            EXPECT_EQ (log->begins[id], 0) << id;
        }
        EXPECT_TRUE (drainCommands().empty());
    }
}
