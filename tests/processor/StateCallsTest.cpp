/*
 * Saves a processor's state, often edits it as XML, and loads it into a processor to see what
 * survives. The path is getStateInformation, then xmlOf() for the edit, binary() to pack it again,
 * and load(). Parameters, names and the scene number can be read right after a load, while the
 * engine needs one more block to reset its scene and take in the project. Tests of refused states
 * therefore also run a block before they compare the reset count. The tests share one JUCE
 * initialiser, and each builds its own processors.
 */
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
    // JUCE must be initialised before the first Processor exists and shut down after the last is
    // gone. Processors are locals of the tests, so suite scope covers both.
    static void SetUpTestSuite() { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceInit.reset(); }

    static std::unique_ptr<Processor> makeProcessor()
    {
        auto p = std::make_unique<Processor>();
        p->prepareToPlay (48000.0, 512);
        // This block lets the engine do its start-up work, so reset counts taken by a test begin
        // from a settled state.
        block (*p);
        return p;
    }

    // The blocks are short, 32 samples by default, and must stay within the 512 given to
    // prepareToPlay.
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
        // ASSERT_TRUE needs a void function and, when it fails, returns from this helper only; the
        // calling test records the failure but runs on.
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
        // The list holds x and y in turn, so six floats make three points. An odd float at the end
        // would be dropped by the division.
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
        // Gives null when the bytes are not JUCE's binary form of XML, which is why callers check
        // the result before they use it.
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    }

    static juce::MemoryBlock binary (const juce::XmlElement& xml)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        return state;
    }

    static void load (Processor& p, const juce::MemoryBlock& state) { p.setStateInformation (state.getData(), (int) state.getSize()); }

    // The cast is there to call getSoundEngine on a const processor; the result is const again, so
    // tests can look at the engine but not change it.
    static const SoundEngine& engine (const Processor& p) { return const_cast<Processor&> (p).getSoundEngine(); }
    // The ID has to exist: getRawParameterValue returns null for an unknown one, and that would be
    // dereferenced here.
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
        // The slot is a parameter, and storePose acts on the slot the engine currently sees, so
        // set() runs a block before the command goes out.
        set (*a, "poseSlot", (float) slot);
        send (*a, UiCommandType::dropSphere);
        send (*a, UiCommandType::storePose);
    }
    // From here on the same storePose command fills the wave poses, and a stroke of kind 1 draws
    // tank walls instead of barriers.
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
    // Processor a runs no further block after this save, so its live engine can stand as the
    // reference for b below.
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
    // Two empty masks would also be equal, so this makes sure the tank stroke left walls to
    // restore.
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
    // With false the order of attributes counts too, so both children must be written back in the
    // same order as well as with the same values.
    EXPECT_TRUE (again->getChildByName ("WAVE_POSES")->isEquivalentTo (first->getChildByName ("WAVE_POSES"), false));
    EXPECT_TRUE (again->getChildByName ("LAB_PROJECT")->isEquivalentTo (first->getChildByName ("LAB_PROJECT"), false));
}

TEST_F (StateCalls, LoadedSceneIsResetBeforeItsProjectAppliesInOneBlock)
{
    auto a = makeProcessor();
    // setScene picks the scene, reset asks for a fresh start in it, and the block carries it out.
    // The stroke comes afterwards so that it belongs to scene 9.
    a->setScene (9);
    a->reset();
    block (*a);
    ASSERT_EQ (engine (*a).lab().world().scene, 9);
    stroke (*a, { -1.0f, 0.0f, 1.0f, 0.3f }, 0);
    const auto saved = save (*a);

    auto b = makeProcessor();
    load (*b, saved);
    EXPECT_EQ (b->getScene(), 9);
    // One block has to do both steps, first the reset to scene 9 and then the project. The other
    // way round, the reset would start the scene over on top of the restored barriers.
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
    // A missing attribute loads the default 1 and numbers are clamped to -1..13, so 99 becomes 13.
    // Text that is no number reads as 0, which is in range, so it does not fall back to the
    // default.
    const Case cases[] = { { nullptr, 1 }, { "99", 13 }, { "-7", -1 }, { "4", 4 }, { "nonsense", 0 } };
    for (const auto& c : cases)
    {
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        // Removed first, because the saved state may already carry the attribute and the null case
        // needs it to be absent.
        copy->removeAttribute ("gravityReference");
        if (c.gravityReference != nullptr)
            copy->setAttribute ("gravityReference", c.gravityReference);
        // Loaded names go through the same cleaning as names set by hand: tab to space, line end
        // dropped, 30 characters cut to 24. Scene 40 is brought down to 15, the last one.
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
            // Leave at once: the iterator still points at the element just deleted, and stepping
            // on would read freed memory.
            break;
        }

    auto b = makeProcessor();
    // 20 differs from both the default and the 3 set in a. A load that merely skipped the missing
    // parameter would leave 20; the expected 9.81 shows it is put back to its default.
    set (*b, "gravity", 20.0f);
    load (*b, binary (*xml));
    EXPECT_FLOAT_EQ (value (*b, "gravity"), 9.81f);
    EXPECT_FLOAT_EQ (value (*b, "gain"), -20.0f);
}

TEST_F (StateCalls, ForeignOrDamagedStatesChangeNothing)
{
    auto p = makeProcessor();
    // Not the default, so a load that put parameters back to their defaults would show up as well
    // as one that took values from the state.
    set (*p, "gravity", 4.0f);
    const auto resetsBefore = engine (*p).resetsApplied();

    // Well-formed XML in the right binary wrapping, so the root's name is what must get it
    // refused. The other two inputs fail earlier, as text without the wrapping and as no data at
    // all.
    juce::XmlElement foreign ("SomeOtherPlugin");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "gravity");
    load (*p, binary (foreign));
    const char garbage[] = "not a state at all";
    p->setStateInformation (garbage, (int) sizeof (garbage));
    p->setStateInformation (nullptr, 0);
    // A reset wrongly asked for by one of the loads would only be counted once a block has applied
    // it.
    block (*p);

    EXPECT_FLOAT_EQ (value (*p, "gravity"), 4.0f);
    EXPECT_EQ (engine (*p).resetsApplied(), resetsBefore);
}

// What a PARAM's value text loads as, and what the next save writes back, for a float, an int, a
// choice and a switch: a value that is not a finite number loads the default, one outside the
// range its nearest end.
TEST_F (StateCalls, ParameterValuesLoadAsValuesTheParameterCanHold)
{
    struct Parameter { const char* id; float low, high, fallback, valid; };
    // For the switch, fallback and high are both 1, and low and valid both 0; the other three
    // parameters have four different values and tell the outcomes apart.
    const Parameter parameters[] = {
        { "gravity", 0.0f, 300.0f, 9.81f, 3.5f },          // float
        { "innerGateRegister", -24.0f, 36.0f, 12.0f, 7.0f }, // int
        { "ball", 0.0f, 3.0f, 1.0f, 2.0f },                 // choice
        { "audio", 0.0f, 1.0f, 1.0f, 0.0f },                // switch
    };
    enum Expect { fallback, low, high, valid };
    // 1e30 is huge but finite, so it is clamped: gravity 300, innerGateRegister 36, ball 3.
    // Infinity is not finite and loads the default instead, as does the unfinished 1e. A null text
    // means the parameter's own valid value.
    const struct { const char* text; Expect expect; } rows[] = {
        { "nan", fallback }, { "NaN", fallback }, { "-nan", fallback }, { "inf", fallback }, { "-inf", fallback }, { "Infinity", fallback },
        { "1e30", high }, { "-1e30", low }, { "", fallback }, { "abc", fallback }, { "1e", fallback }, { nullptr, valid },
    };

    auto a = makeProcessor();
    const auto xml = xmlOf (save (*a));
    ASSERT_NE (xml, nullptr);

    for (const auto& row : rows)
    {
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        // The same text goes into four parameters of one copy, so each row needs a single load and
        // save.
        for (auto* param : copy->getChildWithTagNameIterator ("PARAM"))
            for (const auto& p : parameters)
                if (param->getStringAttribute ("id") == p.id)
                    param->setAttribute ("value", row.text != nullptr ? juce::String (row.text) : juce::String (p.valid));

        auto b = makeProcessor();
        load (*b, binary (*copy));
        block (*b);
        const auto saved = xmlOf (save (*b));
        ASSERT_NE (saved, nullptr);

        for (const auto& p : parameters)
        {
            const float expected = row.expect == fallback ? p.fallback : row.expect == low ? p.low : row.expect == high ? p.high : p.valid;
            const auto label = juce::String (p.id) + " = \"" + (row.text != nullptr ? row.text : "valid") + "\"";
            EXPECT_FLOAT_EQ (value (*b, p.id), expected) << label;

            int written = 0;
            for (const auto* param : saved->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == p.id)
                {
                    ++written;
                    EXPECT_FLOAT_EQ (param->getStringAttribute ("value").getFloatValue(), expected) << label << " saved as " << param->getStringAttribute ("value");
                }
            // Without this count, a parameter missing from the saved state would pass unnoticed,
            // as the comparison inside the loop would never run.
            EXPECT_EQ (written, 1) << label;
        }
    }
}

// The first PARAM of an ID is the one read; later ones are dropped and never written back, while
// children the processor does not know stay.
TEST_F (StateCalls, DuplicateParametersAreReadOnceAndNotWrittenBack)
{
    auto a = makeProcessor();
    set (*a, "gain", -20.0f);
    auto xml = xmlOf (save (*a));
    ASSERT_NE (xml, nullptr);
    // The duplicates are appended after the genuine PARAM, so reading the first gives -20 while a
    // reader that let the last one win would end at -5.
    for (int i = 0; i < 20000; ++i)
    {
        auto* duplicate = xml->createNewChildElement ("PARAM");
        duplicate->setAttribute ("id", "gain");
        duplicate->setAttribute ("value", -5.0);
    }
    auto* unknown = xml->createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "notAParameter");
    unknown->setAttribute ("value", "7");

    auto b = makeProcessor();
    load (*b, binary (*xml));
    block (*b);
    EXPECT_FLOAT_EQ (value (*b, "gain"), -20.0f);

    const auto saved = xmlOf (save (*b));
    ASSERT_NE (saved, nullptr);
    int gains = 0, unknowns = 0;
    for (const auto* param : saved->getChildWithTagNameIterator ("PARAM"))
    {
        gains += param->getStringAttribute ("id") == "gain" ? 1 : 0;
        unknowns += param->getStringAttribute ("id") == "notAParameter" ? 1 : 0;
    }
    EXPECT_EQ (gains, 1);
    // The unknown child has to come through load and save, whereas the 20000 extra gains must be
    // gone.
    EXPECT_EQ (unknowns, 1);
}

// A state nested a few thousand levels deep is refused whole, as any damaged state is.
TEST_F (StateCalls, DeeplyNestedStatesChangeNothing)
{
    auto p = makeProcessor();
    set (*p, "gravity", 4.0f);
    const auto resetsBefore = engine (*p).resetsApplied();

    auto xml = xmlOf (save (*p));
    ASSERT_NE (xml, nullptr);
    // The state asks for gravity 20 while the processor holds 4, so even a partly applied load
    // would show.
    xml->getChildByAttribute ("id", "gravity")->setAttribute ("value", 20.0);
    const auto text = xml->toString().toStdString();
    // The nest goes in just before the root's closing tag, so the complete, valid state stands
    // ahead of it and a refusal has to cover what was already read.
    const auto close = text.rfind ("</Kinetara>");
    ASSERT_NE (close, std::string::npos);

    for (const int levels : { 5000, 50000 })
    {
        // Written by hand: JUCE's own writer would recurse as deep as its parser.
        std::string deep = text.substr (0, close);
        // Counting starts at 1 because the root is a level itself: 4999 nested elements make 5000
        // levels.
        for (int i = 1; i < levels; ++i)
            deep += "<L>";
        for (int i = 1; i < levels; ++i)
            deep += "</L>";
        deep += text.substr (close);

        juce::MemoryBlock state;
        juce::MemoryOutputStream out (state, false);
        // The marker must be the one JUCE looks for, otherwise the state would be turned away for
        // its header and the depth never tested. The length that follows includes the closing zero
        // byte.
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.size() + 1);
        out.write (deep.data(), deep.size());
        out.writeByte (0);
        // The stream may reserve more memory than it has written; flushing trims the block to the
        // real size before load() passes that size on.
        out.flush();

        load (*p, state);
        block (*p);
        EXPECT_FLOAT_EQ (value (*p, "gravity"), 4.0f) << levels << " levels";
    }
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
    // The load has left a scene-3 project waiting for its scene. Moving to scene 5 means that
    // moment never comes, and the waiting project must not be saved in place of the current work.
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
    // One stroke was drawn in a and two in b, so a count of 2 shows that the saved project is b's
    // own and not the one left waiting.
    EXPECT_EQ (reread->barrierCount, 2);
}
