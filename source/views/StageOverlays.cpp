/*
 * Makes the stage's texts and draws the layer that lies over the scene. prepareFrame calls
 * formulaText and hintText once and stores the results, which go into the layer key and are then
 * drawn by paintOverlays. When a frame is painted in halves, paintOverlays can run several times
 * under different clips, so it must draw the same each time and change no state.
 */
#include "views/Stage.h"

#include "parameters/ParameterTables.h"
#include "views/StagePainting.h"

#include <cmath>

namespace kinetara
{
using namespace stage;

// The harmonograph scene takes precedence over the field. Literals with signs beyond ASCII go
// through fromUTF8, as a plain char literal is not read as UTF-8 by juce::String.
juce::String Stage::formulaText() const
{
    const auto g = p2 (snapshot.fieldStrength);
    juce::String text;
    if (snapshot.scene == harmonographScene)
        text = juce::String::fromUTF8 ("x = A cos(ωₓt)     /     y = B sin(ωᵧt + φ)");
    else
        switch (snapshot.field)
        {
            case springField: text = juce::String::fromUTF8 ("a = −k·r     /     k ") + g + juce::String::fromUTF8 (" s⁻²"); break;
            case orbitalField: text = juce::String::fromUTF8 ("a ∝ −r/r³     /     μ ") + p2 (6.0f * snapshot.fieldStrength); break;
            case chargeField: text = juce::String::fromUTF8 ("F ∝ q₁q₂/r²     /     k ") + g; break;
            case magneticField: text = juce::String::fromUTF8 ("F = q(v × B)     /     B ") + g; break;
            default: text = "a = g     /     g " + g + juce::String::fromUTF8 (" m/s²"); break;
        }
    if (snapshot.shape == 4 || snapshot.shape == 5)
        text << "     /     r " << p2 (snapshot.chamberRadius) << " m";
    return text;
}

// The first match wins, so what the user is doing now comes before hints on the scene or field.
juce::String Stage::hintText() const
{
    if (drawingMode)
        return "Draw freehand  /  Shift-drag a straight segment";
    if (grabbedId != 0)
        return "Release to drop or throw";
    if (snapshot.scene == wormholeScene)
        return "Drag spheres and portals   /   Double-click to add   /   Right-click to remove";
    if (snapshot.field == orbitalField)
        return "Drag spheres and suns   /   Double-click to add   /   Right-click to remove";
    return "Drag to throw   /   Double-click to add   /   Right-click to remove";
}

void Stage::paintOverlays (juce::Graphics& g) const
{
    const auto b = getLocalBounds().toFloat();
    const auto& snap = snapshot;

    if (showVectors)
    {
        if (snap.field == gravityField && snap.fieldStrength > 0.01f)
        {
            // Angle 0 points down the screen and a quarter turn, pi / 2, points right, as sine
            // goes to x and cosine to y.
            const float d = snap.gravityDirection;
            drawVectorArrow (g, { b.getRight() - 44.0f, 65.0f },
                             { b.getRight() - 44.0f + 19.0f * std::sin (d), 65.0f + 19.0f * std::cos (d) }, EditorPalette::peach);
        }

        // H is the height still free, and rows stack upwards from the bottom. In a view 400 high
        // it starts at 345: the tide row covers 371 to 390, then the energy row 350 to 371.
        // Without the tide row, energy takes the lowest place.
        float H = juce::jmax (0.0f, b.getHeight() - 55.0f);
        const float x = b.getX() + 16.0f, w = juce::jmax (0.0f, b.getWidth() - 32.0f);
        auto row = [&] (const juce::String& text, float height, const juce::Font& font, juce::Colour colour)
        {
            // A row gets no more than what is left, so in a low view it shrinks to nothing instead
            // of getting a negative height.
            const float h = juce::jmin (H, height);
            drawLabel (g, text, intRect (x, b.getY() + H - h + 45.0f, w, h), font, colour, juce::Justification::centredRight);
            H -= h;
        };
        if (snap.field == orbitalField)
            row ("TIDE  " + p2 (snap.tidalStretch) + juce::String::fromUTF8 (" m/s²"), 19.0f, makeFont (12.0f, juce::Font::plain),
                 EditorPalette::lavender);
        row ("ENERGY  " + p2 (snap.totalEnergy) + " J", 21.0f, makeFont (12.0f, juce::Font::bold), EditorPalette::cyan);
    }

    if (showLog)
    {
        const float W = juce::jmax (0.0f, juce::jmin (b.getWidth() - 32.0f, 180.0f));
        const float Hp = juce::jmax (0.0f, juce::jmin (b.getHeight() - 44.0f, 126.0f));
        const juce::Rectangle<float> panel (b.getX() + 16.0f, b.getY() + 44.0f, W, Hp);
        g.setColour (EditorPalette::background.withAlpha (0.94f));
        g.fillRoundedRectangle (panel, 8.0f);
        g.setColour (EditorPalette::outline);
        g.drawRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f, juce::jmax (0.0f, W - 1.0f),
                                juce::jmax (0.0f, Hp - 1.0f), 8.0f, 1.0f);

        const float titleHeight = juce::jmax (0.0f, juce::jmin (Hp - 10.0f, 20.0f));
        const float rowX = b.getX() + 26.0f, rowWidth = juce::jmax (0.0f, W - 20.0f);
        drawLabel (g, "RECENT EVENTS", intRect (rowX, b.getY() + 49.0f, rowWidth, titleHeight), makeHeadingFont (10.5f),
                    EditorPalette::mutedText, juce::Justification::centredLeft);

        float remaining = juce::jmax (0.0f, Hp - 10.0f - titleHeight);
        float y = b.getY() + 49.0f + titleHeight;
        int rows = 0;
        // Goes back from the newest note, at most five rows. Counting ends at 1, because an
        // unsigned n would wrap round below 0.
        for (std::uint64_t n = snap.soundedNoteCounter; n >= 1 && rows < 5; --n, ++rows)
        {
            // Note n sits at n modulo logSize. If the sequence stored there is not n, the slot
            // holds another note and the list ends.
            const auto& entry = snap.soundedNotes[(size_t) (n % LabSnapshot::logSize)];
            if ((std::uint64_t) entry.sequence != n)
                break;
            const float h = juce::jmin (remaining, 19.0f);
            const float noteWidth = juce::jmin (rowWidth, 40.0f);
            // The number is clamped to the MIDI range before it is named; with 4 as the octave of
            // middle C, note 60 reads C4.
            drawLabel (g, juce::MidiMessage::getMidiNoteName (juce::jlimit (0, 127, entry.note), true, true, 4),
                        intRect (rowX + rowWidth - noteWidth, y, noteWidth, h), makeFont (12.0f, juce::Font::bold),
                        EditorPalette::peach, juce::Justification::centredRight);
            // The kind is checked before it is used as an index; one outside the table leaves the
            // name blank but still shows the note.
            const bool known = entry.kind >= 0 && entry.kind < eventTypeCount;
            drawLabel (g, known ? juce::String::fromUTF8 (eventTypes[(size_t) entry.kind].name) : juce::String(),
                        intRect (rowX, y, rowWidth - noteWidth, h), makeFont (12.0f, juce::Font::plain), EditorPalette::text,
                        juce::Justification::centredLeft);
            remaining -= h;
            y += h;
        }
    }

    // Title and formula share this rectangle, one aligned left and the other right.
    const auto header = intRect (b.getX() + 16.0f, b.getY(), b.getWidth() - 32.0f, juce::jmin (b.getHeight(), 36.0f));
    drawLabel (g, "SIMULATION", header, makeHeadingFont (11.5f), EditorPalette::mutedText, juce::Justification::centredLeft);
    drawLabel (g, frameFormula, header, makeFont (12.0f, juce::Font::plain), EditorPalette::mutedText,
                juce::Justification::centredRight);

    if (snap.sphereCount == 1 && snap.spheres[0].parked)
    {
        // The label starts 16 points to the right of the sphere's edge, so the radius has to be
        // scaled from world units to points first.
        const auto v = worldToView (snap.spheres[0].position());
        drawLabel (g, "LIFT OR DROP",
                    { (int) (v.x + worldScale() * snap.spheres[0].radius + 16.0f), (int) (v.y - 9.0f), 126, 18 },
                    makeHeadingFont (10.5f), EditorPalette::peach.withAlpha (0.83f), juce::Justification::centredLeft);
    }

    // Limited to the view's height, so the strip does not begin above the top edge when the view
    // is very low.
    const float hintHeight = juce::jmin (b.getHeight(), 36.0f);
    drawLabel (g, frameHint, intRect (b.getX() + 16.0f, b.getBottom() - hintHeight, b.getWidth() - 32.0f, hintHeight),
                makeFont (12.5f, juce::Font::plain), grabbedId != 0 ? EditorPalette::peach : EditorPalette::mutedText,
                juce::Justification::centredLeft);
}
} // namespace kinetara
