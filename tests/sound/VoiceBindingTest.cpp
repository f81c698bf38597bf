/*
 * Binds the note and voice handles against the parameters of a test processor and checks that they
 * arrive where they should. The fixture registers the ids from registrationOrder() with a registry
 * built on the processor's tree, then takes the snapshot that both bind calls read. The test looks
 * for null handles, compares slots with the registry's own lookup, reads a few defaults, and
 * finally passes both handle sets to the note and instrument choice.
 */
#include "processor/ParameterRegistry.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/TestProcessor.h"
#include "sound/VoicePool.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{

// The voice and note handles bound from the plug-in's full parameter set.
class VoiceBindingTest : public testing::Test
{
protected:
    VoiceBindingTest()
    {
        for (const auto& id : registrationOrder())
            registry.registerAutomationParameter (id);
        registry.snapshotParameters();
    }

    test::TestProcessor host;
    // Built from host's tree and parameter count, so host has to stay declared before it.
    ParameterRegistry registry { host.tree, (size_t) host.getParameters().size() };
};

TEST_F (VoiceBindingTest, EveryHandleIsBoundAndReadsItsDefault)
{
    const auto notes = NoteParameters::bind (registry.snapshot());
    for (const auto& h : notes.wallNotes)
        ASSERT_FALSE (h.isNull());
    for (const auto& h : notes.windNotes)
        ASSERT_FALSE (h.isNull());
    ASSERT_FALSE (notes.scale.isNull());
    ASSERT_FALSE (notes.root.isNull());

    const auto voices = VoiceParameters::bind (registry.snapshot());
    // A non-null handle could still be bound to the wrong parameter, so each id is paired with the
    // field it should feed and the slots are compared. Some ids differ from their field, such as
    // workshopCueDensity for cueDensity.
    const std::pair<const char*, ParameterHandle> scalars[] {
        { "waveEventMix", voices.waveEventMix }, { "echoCueGain", voices.echoCueGain }, { "decay", voices.decay },
        { "motionTarget", voices.motionTarget }, { "workshopCueDensity", voices.cueDensity },
        { "ball", voices.ballMaterial }, { "wall", voices.wallMaterial }, { "tankWall", voices.tankWallMaterial },
        { "tank", voices.tankShape }, { "instrument", voices.instrument },
        { "innerGateTimbre", voices.gateTimbres[0] }, { "middleGateTimbre", voices.gateTimbres[1] },
        { "outerGateTimbre", voices.gateTimbres[2] },
    };
    for (const auto& [id, handle] : scalars)
    {
        ASSERT_FALSE (handle.isNull()) << id;
        EXPECT_EQ (handle.slot, registry.handleOf (id).slot) << id;
    }
    for (int kind = 0; kind < eventTypeCount; ++kind)
        ASSERT_FALSE (voices.kindInstruments[(std::size_t) kind].isNull()) << kind;

    EXPECT_EQ (voices.decay.get(), 1.0f);
    EXPECT_EQ (voices.ballMaterial.get(), 1.0f);       // Glass
    EXPECT_EQ (voices.tankWallMaterial.get(), 2.0f);   // Steel
    EXPECT_EQ (voices.tankShape.get(), 2.0f);          // Ellipse

    // At the defaults an event in the middle of the chamber plays C4 on the major pentatonic.
    SoundEvent centre;
    EXPECT_EQ (noteForEvent (centre, notes), 60);
    EXPECT_EQ (instrumentForEvent (centre, voices), Instrument::grandPiano);
}

} // namespace
} // namespace kinetara
