/*
 * Paints every panel through a JUCE software renderer that counts calls carrying a NaN or infinite
 * coordinate, and expects a count of zero. Each checking override tests its float geometry first
 * and then passes the call on to the base class, so a bad coordinate does not stop the painting
 * and one paint counts them all. The renderer is made anew for each panel and size, so a count
 * belongs to the one paint named by the trace.
 */
#include "experiment_view/ViewFixture.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    bool finite (float v) { return std::isfinite (v); }
    bool finite (juce::Rectangle<float> r) { return finite (r.getX()) && finite (r.getY()) && finite (r.getWidth()) && finite (r.getHeight()); }
    // All six entries are tested, since a scale can be NaN while the offsets are still finite.
    bool finite (const juce::AffineTransform& t)
    {
        return finite (t.mat00) && finite (t.mat01) && finite (t.mat02) && finite (t.mat10) && finite (t.mat11) && finite (t.mat12);
    }

    // Renders as usual and counts every call that brings a coordinate that is not finite.
    class FiniteCheckingContext final : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        int nonFinite = 0;

        void fillRect (const juce::Rectangle<float>& r) override
        {
            count (finite (r));
            LowLevelGraphicsSoftwareRenderer::fillRect (r);
        }
        // Integers cannot be NaN or infinite, so nothing is counted. Without this override the
        // float version above would hide the base's integer overload by name.
        void fillRect (const juce::Rectangle<int>& r, bool replace) override { LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
        void fillRectList (const juce::RectangleList<float>& list) override
        {
            for (const auto& r : list)
                count (finite (r));
            LowLevelGraphicsSoftwareRenderer::fillRectList (list);
        }
        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            // A finite path can still be sent through a bad transform, so both are checked.
            count (finite (path.getBounds()) && finite (t));
            LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }
        void drawLine (const juce::Line<float>& line) override
        {
            count (finite (line.getStartX()) && finite (line.getStartY()) && finite (line.getEndX()) && finite (line.getEndY()));
            LowLevelGraphicsSoftwareRenderer::drawLine (line);
        }
        void drawGlyph (int glyph, const juce::AffineTransform& t) override
        {
            count (finite (t));
            LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
        }
        void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
        {
            count (finite (t));
            LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
        }
        void setFill (const juce::FillType& fill) override
        {
            // fill.gradient is null for a plain colour, so its points may be read only behind this
            // test.
            if (fill.isGradient())
                count (finite (fill.gradient->point1.x) && finite (fill.gradient->point1.y) && finite (fill.gradient->point2.x)
                       && finite (fill.gradient->point2.y));
            LowLevelGraphicsSoftwareRenderer::setFill (fill);
        }

    private:
        void count (bool ok) { nonFinite += ok ? 0 : 1; }
    };
} // namespace

// A constructed default model holds zeroed derived records (no modes, no pattern, no cycle): every
// panel paints it without a coordinate that is not finite, at full size and collapsed.
TEST_F (ViewTest, EveryPanelPaintsADefaultModelWithFiniteCoordinates)
{
    for (const auto& size : { juce::Point<int> { panelWidth, panelHeight }, juce::Point<int> { 40, 30 } })
        for (const auto* row : panelRows())
        {
            SCOPED_TRACE (testing::Message() << "room " << row->room << " at " << size.x << " x " << size.y);
            view->setBounds (0, 0, size.x, size.y);
            LabModel model;
            model.room = row->room;
            show (model);
            juce::Image image (juce::Image::ARGB, size.x, size.y, true);
            // The graphics object only borrows this context, which in turn draws into the image,
            // so both must be declared before g and outlive it.
            FiniteCheckingContext context (image);
            juce::Graphics g (context);
            view->paintAt (g, now);
            EXPECT_EQ (context.nonFinite, 0);
        }
}
} // namespace kinetara::test
