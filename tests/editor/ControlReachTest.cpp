/*
 * Opens each screen of the editor in turn at three window sizes and gathers layout faults as lines
 * of text. The fixture builds a list of named openers once; the test runs the whole list at each
 * size: open, sync, lay out, then step the right column through its scroll positions. At each
 * position the visible controls are checked, and those in the column join a set kept per screen
 * and size, which is compared between sizes after the walk. One editor serves the whole walk, so
 * state carries over and each opener has to set what its screen depends on.
 */
#include "editor/EditorFixture.h"
#include "editor/EditorScreens.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"
#include "ui/Theme.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

// Every control of every page, scene and room at the window's three sizes: after the layout pass
// no shown control lies under another, none is shorter than a row, each lies in the window and in
// the column's scrolled box, and what one size shows every size reaches.
namespace kinetara::test
{
namespace
{
    // The text and guide title checks run only where the width equals 1184, so a change to the
    // middle entry has to be made in those two conditions as well.
    constexpr std::pair<int, int> sizes[] { { 940, 708 }, { 1184, 740 }, { 1610, 1000 } };

    // The leaf controls a user reads or presses; views, the guide, the browser and the tooltip
    // window are containers or overlays and are left out.
    bool isControl (juce::Component& c)
    {
        return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
               || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<juce::Label*> (&c) != nullptr;
    }

    std::string describe (juce::Component& c)
    {
        juce::String text;
        if (auto* b = dynamic_cast<juce::Button*> (&c))
            text = "button \"" + b->getButtonText() + "\"";
        else if (auto* l = dynamic_cast<juce::Label*> (&c))
            text = "label \"" + l->getText() + "\"";
        else if (auto* s = dynamic_cast<juce::Slider*> (&c))
            text = "slider \"" + s->getName() + "\"";
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            text = "box \"" + box->getName() + "\"";
        return (text + " " + c.getBounds().toString()).toStdString();
    }

    // What a label or a button draws of its text: cut with an ellipsis where its box, at the
    // Theme's font, cannot hold it even squeezed.
    bool textIsCut (juce::Component& c)
    {
        // A fader's readout is passed over here and falls through to the final return, so its text
        // never counts as cut.
        if (auto* l = dynamic_cast<juce::Label*> (&c); l != nullptr && dynamic_cast<Fader::Readout*> (l) == nullptr)
        {
            const auto font = l->getLookAndFeel().getLabelFont (*l);
            const auto area = l->getBorderSize().subtractedFrom (l->getLocalBounds());
            // Whole lines that fit, at least one: an area 40 px high with a 15 px font holds two.
            const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
            // JUCE reads a minimum scale of zero as a request for its default, so the default is
            // put in before multiplying.
            const float scale = l->getMinimumHorizontalScale() > 0.0f ? l->getMinimumHorizontalScale()
                                                                      : juce::Font::getDefaultMinimumHorizontalScaleFactor();
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, l->getText().trim(), 0.0f, 0.0f);
            const float width = glyphs.getBoundingBox (0, -1, true).getWidth();
            // Text 200 px wide at scale 0.7 needs 140 px: it is cut in one line of 140 px, since
            // equality counts, but fits two such lines. Empty text is never cut, even in a box of
            // no width.
            return l->getText().isNotEmpty() && width * scale >= (float) (area.getWidth() * lines);
        }
        if (auto* b = dynamic_cast<juce::TextButton*> (&c))
            return Theme::buttonTextIsCut (*b);
        return false;
    }

    using Screen = EditorScreen;
} // namespace

class ControlReach : public EditorTest
{
protected:
    // The openers run later, once per size, and hold this fixture and pointers to its tabs, so the
    // list must not outlive the test.
    std::vector<Screen> screens()
    {
        std::vector<Screen> out;
        const auto labPages = particleLabPages (access.particleLab());
        for (int scene = 0; scene < 16; ++scene)
            for (const auto& [page, open] : labPages)
                out.push_back ({ "Particle Lab scene " + std::to_string (scene) + " " + page, [this, scene, open]
                                 {
                                     // The laboratory is chosen and the scene loaded and synced
                                     // before the page opens, so the page is opened on the scene
                                     // it is named after.
                                     access.labButton (0).onClick();
                                     processor.loadScene (scene);
                                     editor->syncWithProcessor();
                                     open();
                                 } });

        auto& tank = access.waveTankPages();
        for (auto* tab : { &tank.tankTab, &tank.surfaceTab, &tank.oscTab, &tank.pickupsTab, &tank.soundTab, &tank.routingTab })
            out.push_back ({ "Wave Tank " + tab->getButtonText().toStdString(), [this, tab]
                             {
                                 access.labButton (1).onClick();
                                 access.waveTankPages().tankTab.onClick();
                                 // A toggling tab is switched on with a synchronous notification,
                                 // which JUCE sends only when the state changes; the other tabs
                                 // have their click handler called directly.
                                 if (tab->getClickingTogglesState())
                                     tab->setToggleState (true, juce::sendNotificationSync);
                                 else
                                     tab->onClick();
                             } });

        const char* soundPages[] { "oscilloscope", "waveguide", "waveguide effects", "waveguide effect chosen" };
        for (int page = 0; page < 4; ++page)
            out.push_back ({ std::string ("Sound Waves ") + soundPages[page], [this, page]
                             {
                                 access.labButton (2).onClick();
                                 // The page number sets three switches: page 2, for example, gives
                                 // soundGuide 1, guideFxType 0 and the effects shown. Each is
                                 // written on every page, off values included, because the page
                                 // before may have left it on. The sync comes last so that it sees
                                 // all three.
                                 setPlain ("soundGuide", page >= 1 ? 1.0f : 0.0f);
                                 setPlain ("guideFxType", page == 3 ? 1.0f : 0.0f);
                                 access.soundWavesPage().guideEffectsShown = page >= 2;
                                 editor->syncWithProcessor();
                             } });

        appendRoomScreens (access, out);
        return out;
    }

    // The shown controls at this scroll position.
    std::vector<juce::Component*> shownControls()
    {
        std::vector<juce::Component*> out;
        // Only direct children of the editor are taken, so their bounds share one coordinate
        // system and can be compared with each other and with the window.
        for (auto* c : editor->getChildren())
            if (c->isVisible() && isControl (*c) && c != access.library())
                out.push_back (c);
        return out;
    }

    // Checks the shown controls; returns the faults found.
    std::vector<std::string> faults (const std::vector<juce::Component*>& shown, const juce::ScrollBar* bar, bool checkText)
    {
        std::vector<std::string> out;
        const auto window = editor->getLocalBounds();
        for (size_t i = 0; i < shown.size(); ++i)
        {
            auto& c = *shown[i];
            const auto box = c.getBounds();
            if (! window.contains (box))
                out.push_back ("outside the window: " + describe (c));
            // The width is held to the same minimum as the height, so a tall but narrow control is
            // reported here too.
            if (box.getHeight() < Theme::rowHeight || box.getWidth() < Theme::rowHeight)
                out.push_back ("shorter than a row: " + describe (c));
            // Only controls between the column's left edge and the bar are judged, and only those
            // partly inside its height. With a bar from 100 to 400, a control from 390 to 410 is a
            // fault, while one from 400 to 420 lies wholly below and passes. Without a bar the
            // test is skipped.
            if (bar != nullptr && box.getX() >= access.rightColumn().getX() && box.getRight() <= bar->getX()
                && box.getBottom() > bar->getY() && box.getY() < bar->getBottom()
                && (box.getY() < bar->getY() || box.getBottom() > bar->getBottom()))
                out.push_back ("outside the scrolled column: " + describe (c));
            // Starting after i reports each pair once and keeps a control from being compared with
            // itself. Controls that merely share an edge do not intersect.
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (box.intersects (shown[j]->getBounds()))
                    out.push_back ("overlap: " + describe (c) + " and " + describe (*shown[j]));
            if (checkText && textIsCut (c))
                out.push_back ("text cut: " + describe (c));
        }
        return out;
    }

};

TEST_F (ControlReach, EveryControlIsShownWholeAndReachableAtEverySize)
{
    const auto walk = screens();
    // Per screen, the controls reached at each size (scrolling the column through).
    std::map<std::string, std::map<int, std::set<juce::Component*>>> reached;
    std::vector<std::string> found;
    for (size_t s = 0; s < std::size (sizes); ++s)
    {
        const auto [width, height] = sizes[s];
        editor->setSize (width, height);
        for (const auto& screen : walk)
        {
            screen.open();
            editor->syncWithProcessor();
            // setSize lays out only when the size changes, and it ran before this screen was
            // opened, so the layout is asked for again here.
            editor->resized();
            const auto where = screen.name + " at " + std::to_string (width) + " x " + std::to_string (height) + ": ";
            // The header differs by size (the guide's button); the column's controls must not.
            auto& seen = reached[screen.name][(int) s];
            const auto inColumn = [this] (juce::Component* c) { return c->getX() >= access.rightColumn().getX(); };
            // The set grows over all scroll positions, so a control hidden at one of them still
            // counts as reached if another shows it.
            scrollThroughColumn ([&] (int)
                                 {
                                     const auto shown = shownControls();
                                     std::copy_if (shown.begin(), shown.end(), std::inserter (seen, seen.end()), inColumn);
                                     auto& bar = access.columnScrollBar();
                                     for (const auto& f : faults (shown, bar.isVisible() ? &bar : nullptr, width == 1184))
                                         found.push_back (where + f);
                                 });
            // The guide's title reads whole on its first line.
            const auto& guide = access.labGuide().documentLayout();
            if (width == 1184 && access.labGuide().isVisible() && guide.getNumLines() > 0
                && guide.getLine (0).getLineBoundsX().getEnd() > (float) (access.labGuide().scroller().getWidth() - 16))
                found.push_back (where + "guide title cut: " + access.labGuide().shownTitle().toStdString());
        }
    }

    // Sizes are compared in both directions. A control seen at 1184 and 1610 but not at 940 gives
    // two lines, one for each size that shows it. The pointers are used again here, so the
    // controls must outlive every page change of the walk.
    for (const auto& [name, bySize] : reached)
        for (const auto& [s, seen] : bySize)
            for (const auto& [t, other] : bySize)
                for (auto* c : other)
                    if (seen.count (c) == 0)
                        found.push_back (name + ": " + describe (*c) + " shown at " + std::to_string (sizes[t].first)
                                         + " but never at " + std::to_string (sizes[s].first));

    std::string report;
    for (const auto& f : found)
        report += f + "\n";
    EXPECT_TRUE (found.empty()) << found.size() << " faults:\n" << report;
}
} // namespace kinetara::test
