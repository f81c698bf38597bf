// A readout whose value rounds to zero at its decimals reads without a sign: rooms whose signed
// readouts sit just below zero, at rest or after a moment of their busy run, drawn through the text
// recorder.

#include "experiment_view/ViewFixture.h"

#include "support/TextRecorder.h"
#include "ui/CarriedTypeface.h"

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
} // namespace kinetara::test
