/*
 * Paints rooms at several editor sizes and checks that chosen labels do not overlap the shapes
 * drawn near them. Each row of the case table names a room, a function that prepares its model,
 * the labels to look for and a function that builds the obstacle as a path. The view is sized and
 * shown first, then painted through a recorder that keeps every text run. Only then is the
 * obstacle asked for, because it is laid out from the view's bounds and shown model. Each pixel of
 * a label's ink is finally tested against that path.
 */
#include "experiment_view/ViewFixture.h"

#include "editor/EditorGeometry.h"
#include "experiment_view/DrawingKit.h"
#include "experiment_view/panels/FoucaultPanel.h"
#include "experiment_view/panels/HelmholtzPanel.h"
#include "experiment_view/panels/OpticsPanel.h"
#include "experiment_view/panels/PaulPanel.h"
#include "experiment_view/panels/PlasmaPanel.h"
#include "experiment_view/panels/SpinPanel.h"
#include "experiment_view/panels/StirlingPanel.h"
#include "support/TextRecorder.h"
#include "ui/CarriedTypeface.h"

namespace kinetara::test
{
namespace
{
    // The room panel's size in an editor window of this size.
    juce::Rectangle<int> panelAreaAt (int width, int height)
    {
        geometry::EditorView v;
        v.width = width;
        v.height = height;
        v.laboratory = geometry::Laboratory::experiments;
        // Whether the guide is open depends on the width and is part of the layout, so the panel
        // gets the size a newly opened editor of that width would give it.
        v.guideOpen = geometry::guideOpensByDefault (width);
        return geometry::editorGeometry (v).mainView;
    }

    constexpr std::pair<int, int> editorSizes[] { { 940, 708 }, { 1184, 740 }, { 1610, 1000 } };

    juce::Path circle (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (centredSquare (centre, radius));
        return p;
    }

    juce::Path rectangles (std::initializer_list<juce::Rectangle<float>> boxes)
    {
        juce::Path p;
        for (const auto& box : boxes)
            p.addRectangle (box);
        return p;
    }

    // What a label must keep clear of, from the panel's own layout.
    juce::Path helmholtzBridge (const ExperimentView& view)
    {
        const auto b = view.getLocalBounds().toFloat();
        const auto& m = view.shownModel();
        return rectangles ({ helmholtz_panel::bridgeArea (b, m.section<HelmholtzRoom>().parameters) });
    }

    // Three shapes joined in one path: the wheel with one pixel to spare, the marker on the gate,
    // and the line from the wheel's centre out to the marker. The line matters when the gate lies
    // beyond the rim.
    juce::Path stirlingWheelAndGate (const ExperimentView& view)
    {
        const auto b = view.getLocalBounds().toFloat();
        const auto& m = view.shownModel();
        const auto wheel = stirling_panel::flywheelArea (stirling_panel::sceneArea (b));
        const auto marker = stirling_panel::gateMarker (wheel, m.section<StirlingRoom>().parameters.gate);
        auto p = circle (wheel.getCentre(), wheel.getWidth() / 2.0f + 1.0f);
        p.addPath (circle (marker, 4.8f));
        juce::Path line;
        line.addLineSegment ({ wheel.getCentre(), marker }, 1.2f);
        p.addPath (line);
        return p;
    }

    // The gate has a handle at both ends, and each circle is 0.7 wider than the handle's own
    // radius.
    juce::Path foucaultGateHandles (const ExperimentView& view)
    {
        const auto b = view.getLocalBounds().toFloat();
        const auto& m = view.shownModel();
        juce::Path p;
        for (const auto end : foucault_panel::gateEnds (foucault_panel::floorArea (b), m.section<FoucaultRoom>().parameters.gate))
            p.addPath (circle (end, foucault_panel::gateHandleRadius + 0.7f));
        return p;
    }

    juce::Path paulElectrodes (const ExperimentView& view)
    {
        const auto b = view.getLocalBounds().toFloat();
        const auto c = paul_panel::trapCircle (b);
        juce::Path p;
        // Two axes with a side of -1 and of +1 each make the four electrodes.
        for (const bool xPair : { true, false })
            for (const float side : { -1.0f, 1.0f })
                p.addRectangle (paul_panel::electrodeBox (c, xPair, side));
        return p;
    }

    juce::Path opticsDetectorRing (const ExperimentView& view)
    {
        const auto& scene = view.shownModel().section<OpticsRoom>().view;
        // The detector's place is in model coordinates and must go through the view's mapping,
        // while the ink it is compared with is in pixels.
        return circle (view.modelToScreen ({ scene.detector.x, scene.detector.y }), optics_panel::detectorReach (view));
    }

    // The coherent layout's lower beam, its widest glow included.
    juce::Path spinLowerBeam (const ExperimentView& view)
    {
        // The beam is followed in 101 points from 0.0 to 1.0 and then widened into an outline 9
        // pixels across, 4.5 to each side. The open line alone has no such width for a label to
        // run into.
        const auto scene = spin_panel::sceneArea (view.getLocalBounds().toFloat());
        juce::Path p, beam;
        for (int j = 0; j <= 100; ++j)
        {
            const auto at = spin_panel::beamPoint (scene, j / 100.0, -1.0, -1.0, true);
            j == 0 ? beam.startNewSubPath (at) : beam.lineTo (at);
        }
        juce::PathStrokeType (9.0f).createStrokedPath (p, beam);
        return p;
    }

    juce::Path plasmaProbeDots (const ExperimentView& view)
    {
        const auto b = view.getLocalBounds().toFloat();
        const auto& room = view.shownModel().section<PlasmaRoom>();
        // One scale taken from the whole field serves both probes, as the height of a dot depends
        // on it.
        const float scale = plasma_panel::fieldScale (room.heap);
        juce::Path p;
        for (const float position : { room.parameters.probeA, room.parameters.probeB })
            p.addPath (circle (plasma_panel::probeDot (b, room.heap, position, scale), plasma_panel::probeDotRadius));
        return p;
    }

    struct Case
    {
        const char* what;
        int room;
        // Called without a check, like obstacle, so a row with nothing to prepare names defaults.
        void (*setUp) (LabModel&);
        std::vector<const char*> labels;
        juce::Path (*obstacle) (const ExperimentView&);
    };

    void defaults (LabModel&) {}

    // Room 0's stemmed glass lit by its pulse, which only a run fills.
    void opticsRun (LabModel& m)
    {
        RoomRun run (OpticsRoom::index);
        run.advance (roomTicksPerSecond / 4);
        // Replaces the whole model, its room included, so the run must be of the same room as the
        // table's row.
        m = run.model;
    }
} // namespace

// A label drawn where the room's geometry puts a handle, a bar or a moving body is hidden by it or
// hides it: every run of each label's text keeps its ink off them, at every editor size.
TEST_F (ViewTest, LabelsStayClearOfWhatTheyLabel)
{
    // Held until the end of the test, so it covers every painting in the loops below.
    const CarriedTypefaceScope typeface;
    const Case cases[] {
        { "room 28: the bridge between the chambers", HelmholtzRoom::index, defaults, { "1.000 L" }, helmholtzBridge },
        { "room 30: the flywheel and the gate line", StirlingRoom::index, defaults, { "GATE" }, stirlingWheelAndGate },
        { "room 30: the gate at the top", StirlingRoom::index, [] (LabModel& m) { m.section<StirlingRoom>().parameters.gate = 0.0f; },
          { "GATE" }, stirlingWheelAndGate },
        { "room 30: the gate below the wheel", StirlingRoom::index, [] (LabModel& m) { m.section<StirlingRoom>().parameters.gate = 200.0f; },
          { "GATE" }, stirlingWheelAndGate },
        { "room 17: the gate handles at the default bearing", FoucaultRoom::index, defaults, { "N", "E", "S", "W" }, foucaultGateHandles },
        { "room 17: the gate handles north and south", FoucaultRoom::index, [] (LabModel& m) { m.section<FoucaultRoom>().parameters.gate = 0.0f; },
          { "N", "E", "S", "W" }, foucaultGateHandles },
        { "room 40: the electrodes beside the gate tabs", PaulRoom::index, defaults, { "X", "Y" }, paulElectrodes },
        { "room 0: the detector's rings", OpticsRoom::index, opticsRun, { "DETECTOR" }, opticsDetectorRing },
        { "room 33: the recombined layout's lower beam", SpinRoom::index,
          [] (LabModel& m)
          {
              auto& p = m.section<SpinRoom>().parameters;
              p.layout = SpinRoom::coherent;
              // The analysis is derived from the parameters and has to be worked out again once
              // the layout has changed.
              p.analysis = SpinRoom::configure (p);
          },
          { "RECOMBINE" }, spinLowerBeam },
        { "room 34: probe A at the field's trough, where its dot falls to its tab, B at the crest", PlasmaRoom::index,
          [] (LabModel& m)
          {
              auto& room = m.section<PlasmaRoom>();
              // One sine period over the cells: it peaks at a quarter of the way, where probe B
              // stands, and is lowest at three quarters, where probe A does.
              for (int k = 0; k < PlasmaRoom::cells; ++k)
                  room.heap.electricField[(size_t) k] = (float) std::sin (juce::MathConstants<double>::twoPi * k / PlasmaRoom::cells);
              room.parameters.probeA = 0.75f;
              room.parameters.probeB = 0.25f;
          },
          { "A", "B" }, plasmaProbeDots },
    };
    for (const auto& c : cases)
        for (const auto& [width, height] : editorSizes)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (width) + "x" + juce::String (height));
            const auto area = panelAreaAt (width, height);
            // Only the panel's size is taken over; its place in the editor is dropped, so the
            // view's coordinates start at 0 like the image's.
            view->setBounds (0, 0, area.getWidth(), area.getHeight());
            // A new model for each row and size, so no setting carries over from one to the next.
            LabModel model;
            model.room = c.room;
            c.setUp (model);
            show (model);
            juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            TextRecorder recorder (image);
            {
                juce::Graphics g (recorder);
                view->paintAt (g, now);
            }
            // The row's index is part of the name because several rows show the same room and
            // would overwrite each other's picture.
            writeCapture (image, "labels-room" + juce::String (c.room) + "-" + juce::String (&c - cases) + "-" + juce::String (width) + ".png");
            const auto obstacle = c.obstacle (*view);
            for (const auto* label : c.labels)
            {
                int found = 0;
                // A run has to match the label as a whole, so "A" or "N" is not found inside a
                // longer word. The label loses its spaces first: "1.000 L" is compared as
                // "1.000L".
                for (const auto& run : recorder.runs)
                {
                    // Spaces draw no glyph.
                    if (run.text != juce::String (label).removeCharacters (" "))
                        continue;
                    ++found;
                    const auto ink = run.visibleInk();
                    int covered = 0;
                    // Goes through the ink's whole box, gaps between letters included, with right
                    // and bottom exclusive. Adding 0.5 tests each pixel at its centre.
                    for (int y = ink.getY(); y < ink.getBottom(); ++y)
                        for (int x = ink.getX(); x < ink.getRight(); ++x)
                            covered += obstacle.contains ((float) x + 0.5f, (float) y + 0.5f) ? 1 : 0;
                    EXPECT_EQ (covered, 0) << label << " ink " << ink.toString();
                }
                // Without this a label that is no longer drawn, or is worded differently, would
                // pass with nothing checked.
                EXPECT_GT (found, 0) << label << " is drawn";
            }
        }
}
} // namespace kinetara::test
