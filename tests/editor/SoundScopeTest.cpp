/*
 * Feeds settings to a SoundScope through update, then reads back its note text, pitch, toggles,
 * sampled waves and time cursor, or measures pixels of a painted frame. The fixture gives each
 * test its own scope, link and processor, so a toggle can be checked against the parameter it
 * moves and the other way round. Order matters for the mouse: a press leaves the cursor unset
 * until a first paint has placed the plot.
 */
#include "editor/SoundViewsFixture.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

namespace kinetara::test
{
namespace
{
// The columns from the first to the last that hold a pixel of the readout's peach.
int peachSpan (const juce::Image& image, juce::Rectangle<int> area)
{
    // Both stay -1 until a column matches, which is how an area without peach comes to return 0.
    // The span counts both ends: columns 3 to 7 give 7 - 3 + 1 = 5.
    int first = -1, last = -1;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 90 && c.getRed() - c.getBlue() > 50)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}
} // namespace
TEST_F (SoundViewsTest, TheOscilloscopeReadsTheSoundingPitch)
{
    struct Case
    {
        const char* name;
        float hz, timeScale;
        bool sumOn, layerAOn;
        int key;   // held alone, -1 none
        bool pitchLock;
        const char* note;
        const char* frequency;   // empty: no readout
    };
    // The readout is the source pitch times the time scale: 440 Hz at 0.5 reads 220.0, an octave
    // down at A3. Cents are twelfths of an octave split in hundredths, so 440 * 2^(0.3 / 12) =
    // 447.69 Hz is A4 +30c. A held key 69 puts its own 440 Hz in place of layer A's 220 Hz; pitch
    // lock then leaves the time scale out. Layer A must be on even for a held key to read.
    const Case cases[] {
        { "thirty cents sharp", 440.0f * std::exp2 (0.3f / 12.0f), 1.0f, true, true, -1, false, "A4 +30c", "447.7" },
        { "exact", 440.0f, 1.0f, true, true, -1, false, "A4", "440.0" },
        { "seven cents flat", 440.0f * std::exp2 (-0.07f / 12.0f), 1.0f, true, true, -1, false, "A4 -7c", "438.2" },
        { "half speed", 440.0f, 0.5f, true, true, -1, false, "A3", "220.0" },
        { "sum off", 440.0f, 1.0f, false, true, -1, false, "", "" },
        { "nothing sounds", 440.0f, 1.0f, true, false, -1, false, "", "" },
        { "one key at half speed", 220.0f, 0.5f, true, true, 69, false, "A3", "220.0" },
        { "one key, pitch locked", 220.0f, 0.5f, true, true, 69, true, "A4", "440.0" },
        { "one key, layer A off", 220.0f, 1.0f, true, false, 69, false, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SoundWaveSettings s;
        s.layers[0].on = c.layerAOn ? 1 : 0;
        s.layers[0].frequency = c.hz;
        s.timeScale = c.timeScale;
        s.sumOn = c.sumOn ? 1 : 0;
        s.pitchLock = c.pitchLock ? 1 : 0;
        s.chordKeys[0] = c.key;
        s.heldKey = c.key;
        scope->update (s, 24.0f);
        EXPECT_EQ (scope->pitchText(), juce::String (c.note));
        // A pitch of 0 means that nothing sounds and turns into empty text, to match the table's
        // empty frequency.
        EXPECT_EQ (scope->soundingHz() > 0.0 ? juce::String (scope->soundingHz(), 1) : juce::String(), juce::String (c.frequency));
    }
}

TEST_F (SoundViewsTest, OscilloscopeTogglesMoveTheirParametersAndFollowAutomation)
{
    // Listed in the order of the toggle indices: the layers first, the sum last.
    const char* ids[] { "soundAOn", "soundBOn", "soundCOn", "soundDOn", "soundEOn", "soundSum" };
    for (int i = 0; i < SoundScope::toggleCount; ++i)
    {
        SCOPED_TRACE (ids[i]);
        auto& toggle = scope->toggle (i);
        const bool before = plain (ids[i]) >= 0.5f;
        EXPECT_EQ (toggle.getToggleState(), before);
        // The notification is synchronous, so the parameter has already moved when the next line
        // reads it.
        toggle.setToggleState (! before, juce::sendNotificationSync);   // what a click does
        EXPECT_EQ (plain (ids[i]) >= 0.5f, ! before);
        EXPECT_EQ (toggle.getButtonText(), juce::String (before ? "Off" : "On"));
        setPlain (ids[i], before ? 1.0f : 0.0f);   // automation
        EXPECT_EQ (toggle.getToggleState(), before);
        EXPECT_EQ (toggle.getButtonText(), juce::String (before ? "On" : "Off"));
    }
}

TEST_F (SoundViewsTest, OscilloscopeShowsTheSettingsTogglesAndKeys)
{
    auto s = busySoundSettings();
    s.layers[2].on = 0;
    s.playKeys = 0;
    scope->update (s, 10.0f);
    EXPECT_FALSE (scope->keysMode());
    EXPECT_FALSE (scope->toggle (2).getToggleState());
    EXPECT_TRUE (scope->toggle (1).getToggleState());
    for (int i = 0; i < SoundScope::toggleCount; ++i)
        EXPECT_TRUE (scope->toggle (i).isVisible());
    EXPECT_EQ (scope->window(), 10.0f);

    // Held keys sound through layer A, one per row: the layer toggles go.
    s.playKeys = 1;
    scope->update (s, 10.0f);
    EXPECT_TRUE (scope->keysMode());
    for (int i = 0; i < soundLayerCount; ++i)
        EXPECT_FALSE (scope->toggle (i).isVisible());
    EXPECT_TRUE (scope->toggle (SoundScope::toggleCount - 1).isVisible());

    // The rows of held keys take layer A's wave at each key's pitch and velocity.
    s.layers[0].shape = 0;
    s.layers[0].phase = 90.0f;
    s.layers[0].level = 1.0f;
    s.chordKeys = { 69, -1, -1, -1, -1 };
    s.chordVelocities = { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
    scope->update (s, 10.0f);
    // 1/440 s is one whole period of key 69, so the wave is back at its 90 degree start, the peak:
    // level 1 times velocity 0.5 gives 0.5. Row 1 holds no key (-1) and stays at 0. Index 5, after
    // the five rows, is the sum, here equal to the only sounding row.
    const auto v = scope->sampleLayersAt (1.0 / 440.0);
    EXPECT_NEAR (v[0], 0.5f, 1e-4f);
    EXPECT_EQ (v[1], 0.0f);
    EXPECT_NEAR (v[5], v[0], 1e-6f);
    s.sumOn = 0;
    scope->update (s, 10.0f);
    EXPECT_EQ (scope->sampleLayersAt (1.0 / 440.0)[5], 0.0f);
}

TEST_F (SoundViewsTest, OscilloscopeCursorClampsToThePlotAndADoubleClickClearsIt)
{
    EXPECT_EQ (scope->timeCursor(), -1.0f);
    scope->mouseDown (mouseAt (*scope, { 100.0f, 300.0f }, leftButton()));
    EXPECT_EQ (scope->timeCursor(), -1.0f);   // nothing painted yet: no plot to measure against
    paintOf (*scope);
    struct Case { float x, cursor; };
    // The cursor is a fraction of the plot's width. With the middle at 19 + 573 = 592, the plot
    // runs from x 19 to 1165, so 2 falls to its left and clamps to 0, and 1180 to its right and
    // clamps to 1.
    for (const auto c : { Case { 2.0f, 0.0f }, Case { 1180.0f, 1.0f }, Case { 19.0f + 573.0f, 0.5f } })
    {
        scope->mouseDrag (mouseAt (*scope, { c.x, 300.0f }, leftButton()));
        EXPECT_FLOAT_EQ (scope->timeCursor(), c.cursor);
    }
    scope->update (busySoundSettings(), 30.0f);   // survives new settings
    EXPECT_FLOAT_EQ (scope->timeCursor(), 0.5f);
    scope->mouseDoubleClick (mouseAt (*scope, { 300.0f, 300.0f }, leftButton(), 2));
    EXPECT_EQ (scope->timeCursor(), -1.0f);
}
// The note's box follows the note: each reading is as wide on the scope as the same text drawn
// whole, and its frequency stays to its left.
TEST_F (SoundViewsTest, ThePitchReadoutShowsTheWholeNote)
{
    const auto noteFont = makeFont (21.0f, juce::Font::bold);
    // 72.55 is 45 cents below note 73 and 104.49 is 49 cents above 104, which gives long texts;
    // 69.0 has no cents and gives the shortest. It comes last because the check after the loop
    // reads the note it leaves behind.
    for (const double exact : { 69.3, 72.55, 104.49, 69.0 })
    {
        SoundWaveSettings s;
        s.layers[0].on = 1;
        s.layers[0].frequency = (float) (440.0 * std::exp2 ((exact - 69.0) / 12.0));
        scope->update (s, 24.0f);
        const auto note = scope->pitchText();
        SCOPED_TRACE (note);
        // Without a note both spans would be 0 and the comparison below would pass on nothing.
        ASSERT_TRUE (note.isNotEmpty());

        juce::Image whole (juce::Image::ARGB, 400, 34, true);
        {
            juce::Graphics g (whole);
            // A dark ground like the panel's, so that the soft edges of the letters blend alike
            // and the same columns pass the peach test.
            g.fillAll (juce::Colour (0xff1d202b));
            g.setFont (noteFont);
            g.setColour (EditorPalette::peach);
            g.drawText (note, juce::Rectangle<float> (0.0f, 0.0f, 400.0f, 34.0f), juce::Justification::centredRight, false);
        }
        // The title line's right half, below the heading.
        const auto image = paintOf (*scope);
        const juce::Rectangle<int> titleRight { soundViewWidth / 2, 32, soundViewWidth / 2 - 19, 34 };
        EXPECT_EQ (peachSpan (image, titleRight), peachSpan (whole, whole.getBounds()));
        keepCapture (image, "pitch-readout-" + juce::String (exact, 2) + ".png");
    }
    EXPECT_EQ (scope->pitchText(), juce::String ("A4"));
}
} // namespace kinetara::test
