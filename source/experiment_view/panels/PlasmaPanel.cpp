#include "experiment_view/panels/PlasmaPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <optional>

namespace kinetara
{
namespace plasma_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = PlasmaRoom;

        const juce::Colour streamA { 0xff7cf5d8 }, streamB { 0xffc990ff }, fieldColour { 0xfff2b778 }, plasmaBlue { 0xff65b0df };
        const juce::Colour plotFill { 0xff081422 }, readoutFill { 0xff101a2b }, tabFace { 0xff152231 };

        const RoomSection<Room>& section (const ExperimentView& view) noexcept { return view.shownModel().section<Room>(); }

        juce::Rectangle<float> innerOf (juce::Rectangle<float> r) noexcept
        {
            return { r.getX() + 12.0f, r.getY() + 12.0f, juce::jmax (r.getWidth() - 24.0f, 0.0f), juce::jmax (r.getHeight() - 24.0f, 0.0f) };
        }

        float whole (float v) noexcept { return std::round (v); }

        juce::Rectangle<float> wholePixels (juce::Rectangle<float> r) noexcept
        {
            return r.getSmallestIntegerContainer().toFloat();
        }

        // The probe position along the field plot's curve, 0..1 of the cell.
        std::optional<float> fieldFraction (juce::Rectangle<float> field, float mx) noexcept
        {
            const float span = juce::jmax (0.0f, field.getWidth() - 24.0f);
            if (! (span > 0.0f))
                return {};
            return (mx - (field.getX() + 12.0f)) / span;
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = section (view).parameters;
            const auto& r = section (view).heap;
            const float d0 = e.position.getDistanceFrom (probeTabClearOfDot (b, r, 0, p.probeA));
            const float d1 = e.position.getDistanceFrom (probeTabClearOfDot (b, r, 1, p.probeB));
            const bool takeB = d1 < d0;
            if ((takeB ? d1 : d0) <= 13.0f)
            {
                view.beginParameterDrag (probeDrag, takeB ? param::plasmaProbeB : param::plasmaProbeA);
                return;
            }
            const auto phase = phaseSpaceArea (b);
            const auto inner = innerOf (phase);
            if (inner.getWidth() > 0.0f && inner.contains (e.position))
                view.postRoomCommand (55, { (e.position.x - inner.getX()) / inner.getWidth(), 0.0f });
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (const auto at = fieldFraction (fieldPlotArea (view.getLocalBounds().toFloat()), e.position.x))
                view.writeHeld (0, juce::jlimit (0.0f, 1.0f, *at));
        }

        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            record (view.panelMemory<Memory>(), incoming.section<Room>().heap, view.shownModel().room != Room::index);
        }

        const char* tooltip (const LabModel&)
        {
            return "Click phase space to drive a sinusoidal velocity impulse. Drag either probe tab to move it across the periodic cell.";
        }

        constexpr const char* parameterIds[] { "plasmaProbeA", "plasmaProbeB" };

        // The readout box beside phase space and its rows, top down; the fourth row's caption
        // depends on the regime (the variant).
        constexpr int readoutCount = 6;
        std::array<const char*, readoutCount> readoutCaptions (int regime) noexcept
        {
            return { "FUNDAMENTAL  |E1|", "CELL LENGTH", "PLASMA TIME", regime == 0 ? "COLD GROWTH EST." : "DEBYE SCALE   k x LD", "ELECTRIC ENERGY",
                     "TOTAL ENERGY DRIFT" };
        }

        juce::Rectangle<float> readoutBox (juce::Rectangle<float> b, juce::Rectangle<float> phase) noexcept
        {
            return { phase.getRight() + 19.0f, phase.getY(), b.getRight() - phase.getRight() - 43.0f, phase.getHeight() };
        }

        struct ReadoutRow
        {
            juce::Rectangle<float> caption, value;
        };

        std::array<ReadoutRow, readoutCount> readoutRows (juce::Rectangle<float> b, juce::Rectangle<float> phase)
        {
            auto column = readoutBox (b, phase).reduced (12.0f);
            const float rowHeight = juce::jmin (43.0f, column.getHeight() / 6.0f);
            std::array<ReadoutRow, readoutCount> rows;
            for (auto& row : rows)
            {
                row.value = column.removeFromTop (juce::jmin (rowHeight, column.getHeight()));
                row.caption = row.value.removeFromTop (juce::jmin (row.value.getHeight(), 13.0f));
            }
            return rows;
        }

        // What does not move between frames: the title, the boxes, the phase-space grid, the
        // headings, the decade lines, the readouts' ground and captions and the footer.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int regime)
        {
            const float x = b.getX(), y = b.getY(), W = b.getWidth(), H = b.getHeight();
            const float hb = juce::jlimit (0.0f, 45.0f, H - 30.0f), th = juce::jmin (hb, 22.0f), iw = juce::jmax (W - 48.0f, 0.0f);
            drawFittedText (g, "PLASMA STREAMS", { x + 24.0f, y + 15.0f, iw, th }, streamA, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Electrostatic particle-in-cell model  /  Mobile electrons and uniform ions", { x + 24.0f, y + 15.0f + th, iw, hb - th },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            const auto phase = phaseSpaceArea (b), field = fieldPlotArea (b);
            const juce::Rectangle<float> amplitude { field.getRight() + 18.0f, field.getY(), field.getWidth(), field.getHeight() };
            for (const auto& box : { phase, field, amplitude })
            {
                g.setColour (plotFill);
                fillRoundedRectangleTightly (g, box, 9.0f);
                g.setColour (plasmaBlue.withAlpha (0.24f));
                g.drawRoundedRectangle (box, 9.0f, 1.0f);
            }

            const auto inner = innerOf (phase);
            const float ix = inner.getX(), iy = inner.getY(), iW = inner.getWidth(), ih = inner.getHeight();
            for (int i = 0; i <= 8; ++i)
            {
                g.setColour (plasmaBlue.withAlpha (i % 2 == 0 ? 0.15f : 0.068f));
                const float gx = whole (ix + (float) i * iW / 8.0f);
                drawLineTightly (g, gx, iy, gx, iy + ih, 1.0f);
            }
            for (int i = -4; i <= 4; ++i)
            {
                g.setColour (plasmaBlue.withAlpha (i == 0 ? 0.31f : 0.085f));
                const float gy = whole (iy + ih / 2.0f - (float) i * ih / 8.0f);
                drawLineTightly (g, ix, gy, ix + iW, gy, 1.0f);
            }
            const juce::Rectangle<float> axis { phase.getX() + 12.0f, phase.getBottom() + 3.0f, juce::jmax (phase.getWidth() - 24.0f, 0.0f), 18.0f };
            drawFittedText (g, "0", axis, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "POSITION   x / L", axis, Colours::caption, 9.0f, true, juce::Justification::centred);
            drawFittedText (g, "1", axis, Colours::caption, 9.0f, false, juce::Justification::centredRight);

            const float fy = field.getY(), fw = field.getWidth(), fh = field.getHeight();
            const juce::Rectangle<float> fieldHeading { field.getX() + 3.0f, fy - 17.0f, juce::jmax (fw - 6.0f, 0.0f), 15.0f };
            drawFittedText (g, "ELECTRIC FIELD", fieldHeading, fieldColour, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "ELECTRON DENSITY", fieldHeading, plasmaBlue, 9.0f, true, juce::Justification::centredRight);
            const juce::Rectangle<float> amplitudeHeading { amplitude.getX() + 3.0f, fy - 17.0f, juce::jmax (fw - 6.0f, 0.0f), 15.0f };
            drawFittedText (g, "FUNDAMENTAL AMPLITUDE", amplitudeHeading, streamA, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "LOG SCALE", amplitudeHeading, Colours::caption, 9.0f, true, juce::Justification::centredRight);

            const float al = amplitude.getX() + 11.0f, aw = juce::jmax (fw - 22.0f, 0.0f), ah = juce::jmax (fh - 20.0f, 0.0f), ab = fy + 10.0f + ah;
            g.setColour (Colours::caption.withAlpha (0.13f));
            for (const double v : { 0.001, 0.01, 0.1, 1.0 })
            {
                const float ly = whole (ab - ah * levelFraction (v));
                drawLineTightly (g, al, ly, al + aw, ly, 1.0f);
            }

            g.setColour (readoutFill.withAlpha (0.86f));
            fillRoundedRectangleTightly (g, readoutBox (b, phase), 9.0f);
            const auto captions = readoutCaptions (regime);
            const auto rows = readoutRows (b, phase);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, captions[(size_t) i], rows[(size_t) i].caption, Colours::caption, 9.0f, true, juce::Justification::centredLeft);

            const juce::Rectangle<float> footer { x + 24.0f, y + H - 22.0f, iw, 16.0f };
            drawFittedText (g, "Click phase space to drive  /  Drag either electric probe", footer, Colours::caption, 10.0f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "4,096 samples  /  Periodic x", footer, Colours::caption, 9.0f, false, juce::Justification::centredRight);
        }

        void drawParticles (juce::Graphics& g, const Room& r, juce::Rectangle<float> inner, float V, int first, int last, juce::Colour colour,
                            juce::RectangleList<float>& dots)
        {
            const float ix = inner.getX(), iw = inner.getWidth(), mid = inner.getCentreY(), half = inner.getHeight() / 2.0f;
            dots.clear();
            dots.ensureStorageAllocated (Room::cells * (last - first));
            for (int c = 0; c < Room::cells; ++c)
                for (int i = first; i < last; ++i)
                {
                    const auto& particle = r.particles[(size_t) (Room::perCell * c + i)];
                    if (! (std::abs (particle.velocity) <= V))
                        continue;
                    dots.addWithoutMerging ({ ix + particle.position * iw - 0.7f, mid - particle.velocity / V * half - 0.7f, 1.4f, 1.4f });
                }
            g.setColour (colour.withAlpha (0.53f));
            g.fillRectList (dots);
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> phase, const RoomSection<Room>& room)
        {
            const auto& r = room.heap;
            const auto& p = room.parameters;
            const juce::String values[] {
                fixedNumber (r.fundamentalAmplitude, 4),
                fixedNumber (r.cellLength, 3),
                fixedNumber (0.08 * (double) r.stepCount, 2),
                p.regime == 0 ? fixedNumber (Room::twoStreamGrowthRate (p.waveNumber, p.drift), 4)
                              : fixedNumber ((double) p.thermalSpeed * (double) p.waveNumber, 4),
                fixedNumber (r.electricEnergy, 5),
                energyDriftText (r),
            };
            const juce::Colour colours[] { fieldColour, Colours::ink, Colours::ink, p.regime == 0 ? streamA : plasmaBlue, fieldColour, Colours::caption };
            const auto rows = readoutRows (b, phase);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, values[i], rows[(size_t) i].value, colours[i], 14.0f, true, juce::Justification::centredLeft);
        }

        void paintField (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> field, const RoomSection<Room>& room)
        {
            const auto& r = room.heap;
            const float ft = field.getY() + 5.0f, fb = juce::jmax (field.getHeight() - 10.0f, 0.0f), fm = ft + fb / 2.0f;
            const float cl = field.getX() + 12.0f, cw = juce::jmax (field.getWidth() - 24.0f, 0.0f);
            float Emax = 0.0f, Dmax = 0.0f;
            for (int i = 0; i < Room::cells; ++i)
            {
                Emax = juce::jmax (Emax, std::abs (r.electricField[(size_t) i]));
                Dmax = juce::jmax (Dmax, std::abs (r.electronDensity[(size_t) i] - 1.0f));
            }
            const float Em = juce::jmax (0.08f, 1.15f * Emax), Dm = juce::jmax (0.1f, 1.15f * Dmax);

            g.setColour (Colours::caption.withAlpha (0.22f));
            drawLineTightly (g, cl, whole (fm), cl + cw, whole (fm), 1.0f);
            juce::Path fieldPath, densityPath;
            for (int k = 0; k <= Room::cells; ++k)
            {
                const float px = cl + (float) k / (float) Room::cells * cw;
                const float E = r.electricField[(size_t) (k % Room::cells)], n = r.electronDensity[(size_t) (k % Room::cells)];
                const juce::Point<float> fp { px, fm - E / Em * fb / 2.0f }, dp { px, fm - (n - 1.0f) / Dm * fb / 2.0f };
                if (k == 0)
                {
                    fieldPath.startNewSubPath (fp);
                    densityPath.startNewSubPath (dp);
                }
                else
                {
                    fieldPath.lineTo (fp);
                    densityPath.lineTo (dp);
                }
            }
            g.setColour (plasmaBlue.withAlpha (0.65f));
            strokePathTightly (g, densityPath, juce::PathStrokeType (1.1f));
            drawGlowStroke (g, fieldPath, fieldColour);

            const auto& p = room.parameters;
            for (const int probe : { 0, 1 })
            {
                const float position = probe == 0 ? p.probeA : p.probeB;
                const auto colour = probe == 0 ? streamA : streamB;
                const auto tab = probeTabClearOfDot (b, r, probe, position);
                const float qx = whole (tab.x);
                g.setColour (colour.withAlpha (0.56f));
                drawLineTightly (g, qx, ft, qx, tab.y, 1.0f);
                drawGlowDot (g, probeDot (b, r, position, Em), colour, probeDotRadius);
                const auto face = centredSquare (tab, probeTabHalf);
                g.setColour (tabFace);
                fillRoundedRectangleTightly (g, face, 4.0f);
                g.setColour (colour.withAlpha (0.84f));
                g.drawRoundedRectangle (face, 4.0f, 1.0f);
                drawFittedText (g, probe == 0 ? "A" : "B", face, colour, 9.0f, true, juce::Justification::centred);
            }
        }

        void paintAmplitude (juce::Graphics& g, juce::Rectangle<float> field, const RoomSection<Room>& room, const Memory* memory)
        {
            const float ax = field.getRight() + 18.0f, fy = field.getY(), fw = field.getWidth(), fh = field.getHeight();
            const float al = ax + 11.0f, aw = juce::jmax (fw - 22.0f, 0.0f), ah = juce::jmax (fh - 20.0f, 0.0f), ab = fy + 10.0f + ah;

            const float gy = ab - ah * levelFraction (room.parameters.threshold);
            g.setColour (fieldColour.withAlpha (0.53f));
            drawLineTightly (g, al, gy, al + aw, gy, 1.0f);
            drawFittedText (g, "GATE", { al + aw - 34.0f, gy - 13.0f, 34.0f, 12.0f }, fieldColour, 8.0f, true, juce::Justification::centredRight);

            if (memory == nullptr || memory->history.empty())
                return;
            const auto& history = memory->history;
            const double tEnd = std::max (28.0, history.newest().time);
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (wholePixels ({ ax + 2.0f, fy + 2.0f, juce::jmax (fw - 4.0f, 0.0f), juce::jmax (fh - 4.0f, 0.0f) }).toNearestInt());
            strokePolyline (g, history.count, [&] (int k) -> std::optional<juce::Point<float>>
            {
                const auto& s = history.fromOldest (k);
                if (s.time < tEnd - 28.0)
                    return std::nullopt;
                return juce::Point<float> { al + aw * (float) (1.0 - (tEnd - s.time) / 28.0), ab - ah * levelFraction (s.amplitude) };
            }, GlowStroke { streamA });
        }

        void paintFlashes (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> inner, const PlasmaRoom::Parameters& p, double nowMs)
        {
            for (const auto& e : view.recentEvents().entries)
            {
                if (e.serial == 0)
                    continue;
                const double age = (nowMs - e.receivedMs) / 1000.0;
                if (age < 0.0 || age > 0.43)
                    continue;
                float fraction;
                juce::Colour colour;
                if (e.kind == kindNumber (EventKind::plasmaProbeA))
                    fraction = p.probeA, colour = streamA;
                else if (e.kind == kindNumber (EventKind::plasmaProbeB))
                    fraction = p.probeB, colour = streamB;
                else if (e.kind == kindNumber (EventKind::plasmaKick))
                    fraction = juce::jlimit (0.0f, 1.0f, e.x / 7.6f + 0.5f), colour = fieldColour;
                else
                    continue;
                const float fx = whole (inner.getX() + fraction * inner.getWidth());
                g.setColour (colour.withAlpha (0.75f * (float) (1.0 - age / 0.43)));
                drawLineTightly (g, fx, inner.getY(), fx, inner.getBottom(), 1.0f);
            }
        }
    } // namespace

    void record (Memory& memory, const PlasmaRoom& r, bool cameFromAnotherRoom) noexcept
    {
        if (cameFromAnotherRoom || r.restartCount != memory.restarts || r.stepCount < memory.steps)
        {
            memory.history.clear();
            memory.restarts = r.restartCount;
        }
        if (memory.history.empty() || r.stepCount != memory.steps)
        {
            memory.history.append ({ 0.08 * (double) r.stepCount, r.fundamentalAmplitude });
            memory.steps = r.stepCount;
        }
    }

    juce::Rectangle<float> phaseSpaceArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float c = juce::jlimit (124.0f, 180.0f, 0.22f * iw);
        return { b.getX() + 24.0f, b.getY() + 65.0f, iw - juce::jmin (iw, c + 19.0f),
                 0.61f * juce::jmax (juce::jmax (b.getHeight() - 65.0f, 0.0f) - 33.0f, 0.0f) };
    }

    juce::Rectangle<float> fieldPlotArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float top = phaseSpaceArea (b).getBottom() + 34.0f;
        return { b.getX() + 24.0f, top, juce::jmax (0.5f * iw - 9.0f, 0.0f), juce::jmax (b.getBottom() - top - 39.0f, 0.0f) };
    }

    float fieldScale (const PlasmaRoom& record) noexcept
    {
        float Emax = 0.0f;
        for (const float E : record.electricField)
            Emax = juce::jmax (Emax, std::abs (E));
        return juce::jmax (0.08f, 1.15f * Emax);
    }

    juce::Point<float> probeDot (juce::Rectangle<float> b, const PlasmaRoom& record, float position, float scale) noexcept
    {
        const auto field = fieldPlotArea (b);
        const float ft = field.getY() + 5.0f, fb = juce::jmax (field.getHeight() - 10.0f, 0.0f);
        const double E = Room::measure (record.electricField, position);
        return { probeTab (b, 0, position).x, ft + fb / 2.0f - (float) E / scale * fb / 2.0f };
    }

    juce::Point<float> probeTabClearOfDot (juce::Rectangle<float> b, const PlasmaRoom& record, int probe, float position) noexcept
    {
        // The face goes just above the dot where its own place would cover it, or below when the
        // plot's top leaves no room above.
        auto tab = probeTab (b, probe, position);
        const float dot = probeDot (b, record, position, fieldScale (record)).y;
        const float apart = probeTabHalf + probeDotRadius + 2.0f;
        if (std::abs (tab.y - dot) < apart)
            tab.y = dot - apart >= fieldPlotArea (b).getY() + probeTabHalf ? dot - apart : dot + apart;
        return tab;
    }

    juce::Point<float> probeTab (juce::Rectangle<float> b, int probe, float position) noexcept
    {
        const auto field = fieldPlotArea (b);
        return { field.getX() + 12.0f + position * juce::jmax (field.getWidth() - 24.0f, 0.0f),
                 field.getY() + 5.0f + juce::jmax (field.getHeight() - 10.0f, 0.0f) - (probe == 0 ? 2.0f : 18.0f) };
    }

    float levelFraction (double amplitude) noexcept
    {
        return (float) juce::jlimit (0.0, 1.0, (std::log10 (std::max (amplitude, 0.001)) + 3.0) / 3.4);
    }

    juce::String energyDriftText (const PlasmaRoom& r)
    {
        const double drift = r.referenceEnergy > 0.0f
                                 ? ((double) r.electricEnergy + (double) r.kineticEnergy) / (double) r.referenceEnergy - 1.0
                                 : 0.0;
        return fixedNumber (drift * 100.0, 3) + " %";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& r = room.heap;
        const auto b = view.getLocalBounds().toFloat();
        const auto phase = phaseSpaceArea (b), field = fieldPlotArea (b), inner = innerOf (phase);
        view.drawFrame (g, { juce::Colour (0xff202d47), juce::Colour (0xff0d1220), phase.getCentre(), b.getBottomRight(),
                             plasmaBlue.withAlpha (0.25f), 0.5f, &paintFixed, p.regime == 0 ? 0 : 1 });

        for (const int probe : { 0, 1 })
        {
            const float qx = inner.getX() + (probe == 0 ? p.probeA : p.probeB) * inner.getWidth();
            const auto colour = probe == 0 ? streamA : streamB;
            g.setColour (colour.withAlpha (0.1f));
            g.fillRect (qx - 3.0f, inner.getY(), 6.0f, inner.getHeight());
            g.setColour (colour.withAlpha (0.62f));
            drawLineTightly (g, whole (qx), inner.getY(), whole (qx), inner.getBottom(), 1.0f);
        }

        const float V = p.velocityRange;
        if (r.restartCount != 0 && V > 0.0f)
        {
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (wholePixels (inner).toNearestInt());
            juce::RectangleList<float> ownDots;
            const auto* memory = view.findPanelMemory<Memory>();
            auto& dots = memory != nullptr ? memory->dots : ownDots;
            if (p.regime == 0)
            {
                drawParticles (g, r, inner, V, 0, 16, streamA, dots);
                drawParticles (g, r, inner, V, 16, 32, streamB, dots);
            }
            else
            {
                const auto brightened = juce::Colour ((juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getRed())),
                                                      (juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getGreen())),
                                                      (juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getBlue())), plasmaBlue.getAlpha());
                drawParticles (g, r, inner, V, 0, 32, brightened, dots);
            }
        }

        const juce::Rectangle<float> top { inner.getX() + 4.0f, inner.getY(), juce::jmax (inner.getWidth() - 8.0f, 0.0f), 14.0f };
        drawFittedText (g, "+" + fixedNumber (V, 1), top, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
        drawFittedText (g, "-" + fixedNumber (V, 1), top.withY (inner.getBottom() - 14.0f), Colours::caption, 9.0f, false,
                        juce::Justification::centredLeft);

        paintReadouts (g, b, phase, room);
        paintField (g, b, field, room);
        paintAmplitude (g, field, room, view.findPanelMemory<Memory>());
        paintFlashes (g, view, inner, p, nowMs);
    }
} // namespace plasma_panel

const PanelRow plasmaPanel {
    .room = PlasmaRoom::index,
    .paint = &plasma_panel::paint,
    .press = &plasma_panel::press,
    .firstDragId = plasma_panel::probeDrag,
    .lastDragId = plasma_panel::probeDrag,
    .drag = &plasma_panel::drag,
    .recordBeforeCopy = &plasma_panel::recordBeforeCopy,
    .tooltip = &plasma_panel::tooltip,
    .parameterIds = plasma_panel::parameterIds,
};
} // namespace kinetara
