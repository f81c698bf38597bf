// A readout whose value rounds to zero at its decimals reads without a sign: rooms whose signed
// readouts sit just below zero, at rest or after a moment of their busy run, drawn through the text
// recorder.

#include "experiment_view/ViewFixture.h"

#include "support/TextRecorder.h"
#include "ui/CarriedTypeface.h"

#include <algorithm>
#include <regex>

namespace kinetara::test
{
namespace
{
    // "-0", "-0.0", "-0.000" as a whole number: not part of a larger one such as "-0.05" or "10-0".
    bool showsNegativeZero (const juce::String& text)
    {
        static const std::regex negativeZero ("(^|[^0-9.])-0(\\.0+)?(?![0-9]|\\.[0-9])");
        return std::regex_search (text.toStdString(), negativeZero);
    }
} // namespace

TEST (ReadoutSign, NoReadoutShowsNegativeZero)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const CarriedTypefaceScope carried;
    Processor processor;
    RecordingLink link { processor };

    EXPECT_TRUE (showsNegativeZero ("0.26/-0.00"));
    EXPECT_TRUE (showsNegativeZero ("RF-0.00V"));
    EXPECT_TRUE (showsNegativeZero ("-0"));
    for (const char* text : { "0.00", "+0.00", "-0.05", "-0.001", "10-0", "-10.0", "0.5/-0.50" })
        EXPECT_FALSE (showsNegativeZero (text)) << text;

    const struct
    {
        int room;
        int frames;   // snapshots of its busy run before the paint; 0: the room at rest
    } cases[] {
        { StirlingRoom::index, 0 },                      // an axis tick at rest
        { ElectricRoom::index, snapshotsPerSecond / 2 },   // the probe's field component
        { IsingRoom::index, snapshotsPerSecond },          // the magnetization of a near-balanced lattice
        { PaulRoom::index, snapshotsPerSecond },           // the RF voltage passing through zero
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("room " + juce::String (c.room) + " after " + juce::String (c.frames) + " snapshots");
        auto view = makeExperimentView (link);
        view->setBounds (0, 0, panelWidth, panelHeight);
        RoomRun run (c.room);
        double now = 1.0e6;
        for (int frame = 0; frame < c.frames; ++frame)
        {
            run.advance (roomTicksPerSecond / snapshotsPerSecond);
            now += 1000.0 / snapshotsPerSecond;
            view->updateAt (*snapshotOf (run.model), now);
        }
        view->updateAt (*snapshotOf (run.model), now);

        juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            view->paintAt (g, now);
        }
        EXPECT_FALSE (recorder.runs.empty());
        for (const auto& run : recorder.runs)
            EXPECT_FALSE (showsNegativeZero (run.text)) << run.text;
    }
}

// The echo room's effective T2 reads in whole milliseconds; JUCE's text of a double at no
// decimals keeps six significant digits instead.
TEST (ReadoutSign, TheEffectiveDephasingTimeReadsInWholeMilliseconds)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const CarriedTypefaceScope carried;
    Processor processor;
    RecordingLink link { processor };
    auto view = makeExperimentView (link);
    view->setBounds (0, 0, panelWidth, panelHeight);
    RoomRun run (EchoRoom::index);
    run.model.section<EchoRoom>().parameters.isochromats.effectiveT2 = 0.0318309886;
    view->updateAt (*snapshotOf (run.model), 1.0e6);

    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
    TextRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        view->paintAt (g, 1.0e6);
    }
    const auto shown = std::find_if (recorder.runs.begin(), recorder.runs.end(), [] (const auto& r) { return r.text.startsWith ("3") && r.text.endsWith ("ms"); });
    ASSERT_NE (shown, recorder.runs.end());
    EXPECT_EQ (shown->text, "32ms");   // the recorder leaves out spaces
}
} // namespace kinetara::test
