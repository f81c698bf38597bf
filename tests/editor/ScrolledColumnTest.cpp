#include "editor/EditorFixture.h"
#include "editor/EditorScreens.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "support/OnScreenHost.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Column = EditorScreen;

    // How many pixels of `scrolled` differ from `unscrolled` moved up by `by`, beyond the levels
    // that antialiasing rounds differently where a curve lands on another row; the first of them.
    struct Difference
    {
        int count = 0;
        juce::Point<int> first;
    };
    Difference compare (const juce::Image& unscrolled, const juce::Image& scrolled, int by)
    {
        Difference d;
        for (int y = 0; y + by < unscrolled.getHeight(); ++y)
            for (int x = 0; x < scrolled.getWidth(); ++x)
            {
                const auto a = scrolled.getPixelAt (x, y), b = unscrolled.getPixelAt (x, y + by);
                const int far = std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                            std::abs ((int) a.getBlue() - (int) b.getBlue()) });
                if (far > 24 && d.count++ == 0)
                    d.first = { x, y };
            }
        return d;
    }
    // A slider's thumb may land a row differently: a few pixels, where a row left out or a
    // heading drawn twice is hundreds.
    constexpr int roundingPixels = 12;
} // namespace

class ScrolledColumn : public EditorTest
{
protected:
    std::vector<Column> columns()
    {
        std::vector<Column> out;
        const auto labPages = particleLabPages (access.particleLab());
        for (const auto& [page, open] : labPages)
            out.push_back ({ std::string ("Particle Lab ") + page, [this, open]
                             {
                                 access.labButton (0).onClick();
                                 open();
                             } });

        appendRoomScreens (access, out);
        return out;
    }
};

// A scrolled column is the unscrolled one moved up: at each offset the box shows, pixel for pixel,
// what it showed before moved up by the distance scrolled, the rows cut by its edges included and
// every heading among the rows once. The steps are uneven, so that rows stand cut at both edges.
TEST_F (ScrolledColumn, DrawsTheUnscrolledColumnMovedUp)
{
    int scrolling = 0;
    std::string faults;
    for (const auto& [w, h] : { std::pair { 940, 708 }, std::pair { 1184, 740 } })
    {
        editor->setSize (w, h);
        for (const auto& column : columns())
        {
            column.open();
            // Once the tick has shown the room's values, a layout pass changes nothing.
            editor->syncWithProcessor();
            editor->syncWithProcessor();
            auto& bar = access.columnScrollBar();
            if (! bar.isVisible())
                continue;
            ++scrolling;
            const auto box = *access.columnClip();
            const auto where = column.name + " at " + std::to_string (w) + " x " + std::to_string (h);
            const int last = juce::roundToInt (bar.getMaximumRangeLimit() - bar.getCurrentRangeSize());
            const int step = juce::jmax (7, box.getHeight() / 3 - 5);
            auto before = editor->createComponentSnapshot (box);
            int offset = 0;
            bool captured = false;
            while (offset < last)
            {
                const int next = juce::jmin (offset + step, last);
                bar.setCurrentRangeStart ((double) next, juce::sendNotificationSync);
                ASSERT_EQ (access.columnClip(), box) << where;
                const auto after = editor->createComponentSnapshot (box);
                if (const auto d = compare (before, after, next - offset); d.count > roundingPixels)
                {
                    faults += where + ": from " + std::to_string (offset) + " to " + std::to_string (next) + ", "
                              + std::to_string (d.count) + " pixels, the first at " + d.first.toString().toStdString() + "\n";
                    if (! captured)
                    {
                        writePng (before, juce::String ("column-") + juce::String (w) + "-" + juce::String (column.name).replaceCharacters (" /", "__")
                                              + "-at-" + juce::String (offset) + ".png");
                        writePng (after, juce::String ("column-") + juce::String (w) + "-" + juce::String (column.name).replaceCharacters (" /", "__")
                                             + "-at-" + juce::String (next) + ".png");
                        captured = true;
                    }
                }
                before = after;
                offset = next;
            }
            bar.scrollToTop (juce::sendNotificationSync);
        }
    }
    EXPECT_GT (scrolling, 10) << "too few columns scroll to test";
    EXPECT_TRUE (faults.empty()) << faults;
}
} // namespace kinetara::test
