#include "processor/Processor.h"
#include "state/LabProject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace kinetara;

namespace
{
// A processor worked on through its commands, saved, and loaded into a fresh instance.
class StateCalls : public ::testing::Test
{
public:
    static void SetUpTestSuite() { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceInit.reset(); }

    static std::unique_ptr<Processor> makeProcessor()
    {
        auto p = std::make_unique<Processor>();
        p->prepareToPlay (48000.0, 512);
        block (*p);
        return p;
    }

    static void block (Processor& p, int samples = 32)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    static void send (Processor& p, int type, int code = 0)
    {
        UiCommand c;
        c.type = type;
        c.code = code;
        ASSERT_TRUE (p.postUiCommand (c));
        block (p);
    }

    static void set (Processor& p, const char* id, float value)
    {
        p.setParameterById (id, value);
        block (p);
    }

    static void stroke (Processor& p, std::initializer_list<float> xy, int kind)
    {
        const std::vector<float> points (xy);
        ASSERT_TRUE (p.postStroke (points.data(), (int) points.size() / 2, kind));
        block (p);
    }

    static juce::MemoryBlock save (Processor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }

    static std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& state)
    {
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    }

    static juce::MemoryBlock binary (const juce::XmlElement& xml)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        return state;
    }

    static void load (Processor& p, const juce::MemoryBlock& state) { p.setStateInformation (state.getData(), (int) state.getSize()); }

    static const SoundEngine& engine (const Processor& p) { return const_cast<Processor&> (p).getSoundEngine(); }
    static float value (Processor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};
} // namespace

TEST_F (StateCalls, ProjectPosesWavePosesAndNamesReachTheFirstBlockOfAFreshInstance)
{
    auto a = makeProcessor();
    stroke (*a, { -1.5f, -0.5f, -0.5f, -0.2f, 0.5f, -0.4f }, 0);
    stroke (*a, { -1.0f, 1.0f, 1.0f, 1.2f }, 0);
    for (int slot = 0; slot < 3; ++slot)
    {
        set (*a, "poseSlot", (float) slot);
        send (*a, UiCommandType::dropSphere);
        send (*a, UiCommandType::storePose);
    }
    set (*a, "lab", 1.0f);
    stroke (*a, { -1.0f, -0.6f, 1.0f, -0.6f }, 1);
    for (int slot = 0; slot < 3; ++slot)
    {
        set (*a, "poseSlot", (float) slot);
        send (*a, UiCommandType::storePose);
    }
    block (*a);
    a->setPoseName (0, "first");
    a->setPoseName (2, "third pose");

    const auto& ea = engine (*a);
    ASSERT_GE (ea.lab().world().barrierCount, 2);
    const auto saved = save (*a);

    // The end-to-end tests load this state through a real VST3 host; regenerate their fixture with
    // KINETARA_WRITE_STATE_FIXTURE=tests/e2e/fixtures/lab-project.state.
    if (const auto* fixture = std::getenv ("KINETARA_WRITE_STATE_FIXTURE"))
        juce::File::getCurrentWorkingDirectory().getChildFile (fixture).replaceWithData (saved.getData(), saved.getSize());

    auto b = makeProcessor();
    load (*b, saved);
    block (*b);

    const auto& eb = engine (*b);
    EXPECT_EQ (eb.lab().world().barrierCount, ea.lab().world().barrierCount);
    for (int i = 0; i < ea.lab().world().barrierCount; ++i)
        EXPECT_EQ (std::memcmp (&eb.lab().world().barriers[(size_t) i], &ea.lab().world().barriers[(size_t) i], sizeof (Barrier)), 0) << "barrier " << i;
    EXPECT_EQ (eb.tank().waveTank().wallMask, ea.tank().waveTank().wallMask);
    EXPECT_GT (std::count (eb.tank().waveTank().wallMask.begin(), eb.tank().waveTank().wallMask.end(), 1), 0);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_TRUE (eb.editorExchange().particlePoses[slot].used) << "pose " << slot;
        EXPECT_EQ (eb.editorExchange().particlePoses[slot].world.sphereCount, ea.editorExchange().particlePoses[slot].world.sphereCount);
        EXPECT_TRUE (eb.editorExchange().wavePoses[slot].stored) << "wave pose " << slot;
    }
    EXPECT_EQ (b->getPoseDisplayName (0), a->getPoseDisplayName (0));
    EXPECT_EQ (b->getPoseDisplayName (2), a->getPoseDisplayName (2));
    EXPECT_EQ (value (*b, "lab"), 1.0f);
    EXPECT_EQ (value (*b, "poseSlot"), value (*a, "poseSlot"));

    // What the fresh instance saves is what it was given.
    const auto again = xmlOf (save (*b));
    const auto first = xmlOf (saved);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->getChildByName ("WAVE_POSES")->isEquivalentTo (first->getChildByName ("WAVE_POSES"), false));
    EXPECT_TRUE (again->getChildByName ("LAB_PROJECT")->isEquivalentTo (first->getChildByName ("LAB_PROJECT"), false));
}

TEST_F (StateCalls, LoadedSceneIsResetBeforeItsProjectAppliesInOneBlock)
{
    auto a = makeProcessor();
    a->setScene (9);
    a->reset();
    block (*a);
    ASSERT_EQ (engine (*a).lab().world().scene, 9);
    stroke (*a, { -1.0f, 0.0f, 1.0f, 0.3f }, 0);
    const auto saved = save (*a);

    auto b = makeProcessor();
    load (*b, saved);
    EXPECT_EQ (b->getScene(), 9);
    block (*b);
    EXPECT_EQ (engine (*b).lab().world().scene, 9);
    EXPECT_EQ (engine (*b).lab().world().barrierCount, engine (*a).lab().world().barrierCount);
}

TEST_F (StateCalls, PropertiesAreClampedAndCleaned)
{
    auto a = makeProcessor();
    auto xml = xmlOf (save (*a));
    ASSERT_NE (xml, nullptr);

    struct Case { const char* gravityReference; int expected; };
    const Case cases[] = { { nullptr, 1 }, { "99", 13 }, { "-7", -1 }, { "4", 4 }, { "nonsense", 0 } };
    for (const auto& c : cases)
    {
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        copy->removeAttribute ("gravityReference");
        if (c.gravityReference != nullptr)
            copy->setAttribute ("gravityReference", c.gravityReference);
        copy->setAttribute ("poseName0", "two\twords\n");
        copy->setAttribute ("poseName1", "abcdefghijklmnopqrstuvwxyz1234");
        copy->setAttribute ("scene", "40");

        auto b = makeProcessor();
        load (*b, binary (*copy));
        EXPECT_EQ (b->getGravityReference(), c.expected) << (c.gravityReference ? c.gravityReference : "absent");
        EXPECT_EQ (b->getPoseDisplayName (0), "A  two words");
        EXPECT_EQ (b->getPoseDisplayName (1), "B  abcdefghijklmnopqrstuvwx");
        EXPECT_EQ (b->getScene(), 15);
    }
}

TEST_F (StateCalls, MissingParametersLoadAtTheirDefaults)
{
    auto a = makeProcessor();
    set (*a, "gravity", 3.0f);
    set (*a, "gain", -20.0f);
    auto xml = xmlOf (save (*a));
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "gravity")
        {
            xml->removeChildElement (param, true);
            break;
        }

    auto b = makeProcessor();
    set (*b, "gravity", 20.0f);
    load (*b, binary (*xml));
    EXPECT_FLOAT_EQ (value (*b, "gravity"), 9.81f);
    EXPECT_FLOAT_EQ (value (*b, "gain"), -20.0f);
}

TEST_F (StateCalls, ForeignOrDamagedStatesChangeNothing)
{
    auto p = makeProcessor();
    set (*p, "gravity", 4.0f);
    const auto resetsBefore = engine (*p).resetsApplied();

    juce::XmlElement foreign ("SomeOtherPlugin");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "gravity");
    load (*p, binary (foreign));
    const char garbage[] = "not a state at all";
    p->setStateInformation (garbage, (int) sizeof (garbage));
    p->setStateInformation (nullptr, 0);
    block (*p);

    EXPECT_FLOAT_EQ (value (*p, "gravity"), 4.0f);
    EXPECT_EQ (engine (*p).resetsApplied(), resetsBefore);
}

// A loaded project waits for its scene; when the user moves on first, later work must still save.
TEST_F (StateCalls, ProjectOfALeftSceneDoesNotStopLaterSaving)
{
    auto a = makeProcessor();
    a->setScene (3);
    a->reset();
    block (*a);
    stroke (*a, { -1.0f, 0.0f, 1.0f, 0.3f }, 0);
    const auto saved = save (*a);

    auto b = makeProcessor();
    load (*b, saved);
    b->setScene (5); // before any block could apply the scene-3 project
    block (*b);
    ASSERT_EQ (engine (*b).lab().world().scene, 5);
    stroke (*b, { -1.2f, 0.5f, 0.4f, 0.9f }, 0);
    stroke (*b, { 0.2f, -0.5f, 0.9f, -0.9f }, 0);

    const auto xml = xmlOf (save (*b));
    ASSERT_NE (xml, nullptr);
    const auto* project = xml->getChildByName ("LAB_PROJECT");
    ASSERT_NE (project, nullptr);
    const auto tree = juce::ValueTree::fromXml (*project);
    const auto reread = std::make_unique<LabProject> (readLabProject (tree, 5));
    EXPECT_EQ (reread->barrierCount, engine (*b).lab().world().barrierCount);
    EXPECT_EQ (reread->barrierCount, 2);
}
