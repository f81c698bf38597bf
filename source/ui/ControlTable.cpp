/*
 * Turns tables of rows into bound controls and lays them out, also in a column that scrolls. The
 * factory functions fill ControlEntry and ControlRow values; buildControls walks the rows to bind
 * their controls through a ControlBinder, and layoutRows walks rows to set bounds and visibility
 * by way of placeRow and placeControl. ScrollingColumn calls layoutRows with its box as the
 * window, between begin() and end(), which share the scroll offset, the remaining area and the
 * list of shown controls. The tables hold plain pointers, so the controls must outlive them.
 */
#include "ui/ControlTable.h"

#include "ui/EditorPalette.h"
#include "ui/Theme.h"

#include <algorithm>
#include <limits>

namespace kinetara
{
namespace
{
    using Kind = ControlEntry::Kind;

    // Common base of the entry factories. The entry keeps the two text pointers as they are, so
    // the texts must live as long as the table, as string literals do.
    ControlEntry make (Kind kind, ControlEntry::Target target, std::optional<LayoutParameter> parameter, const char* text,
                       const char* tooltip = nullptr)
    {
        ControlEntry entry;
        entry.kind = kind;
        entry.target = target;
        entry.parameter = parameter;
        entry.text = text;
        entry.tooltip = tooltip;
        return entry;
    }

    // Gets back the TextButton that the button factories stored as a plain Component. std::get
    // throws if the target is a Fader or a Chooser, and a Component of another type trips the
    // assertion in debug builds.
    juce::TextButton& buttonOf (const ControlEntry& entry)
    {
        auto* button = dynamic_cast<juce::TextButton*> (std::get<juce::Component*> (entry.target));
        jassert (button != nullptr);
        return *button;
    }

    // Placing a control also makes it visible, so whoever wants it placed but hidden has to hide
    // it afterwards, as layoutRows does.
    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }
} // namespace

// displayScale turns the parameter's value into the number typed in the readout: with a scale of
// 1000, a value of 0.25 is edited as 250.
ControlEntry fader (Fader& f, LayoutParameter parameter, const char* caption, const char* tooltip, double displayScale)
{
    auto entry = make (Kind::fader, &f, parameter, caption, tooltip);
    entry.displayScale = displayScale;
    return entry;
}

ControlEntry noteFader (Fader& f, LayoutParameter parameter, const char* caption, const char* tooltip)
{
    return make (Kind::noteFader, &f, parameter, caption, tooltip);
}

ControlEntry chooser (Chooser& c, LayoutParameter parameter, const char* caption, const char* tooltip)
{
    return make (Kind::chooser, &c, parameter, caption, tooltip);
}
// The caption is never placed, but binding still uses it for the box's name and tooltip.
ControlEntry chooserBox (Chooser& c, LayoutParameter parameter, const char* caption)
{
    return make (Kind::chooserBox, &c, parameter, caption);
}

// No parameter is stored, so binding attaches nothing to the button; clicked() can add an action
// to the entry.
ControlEntry button (juce::TextButton& b, const char* text, const char* tooltip)
{
    return make (Kind::button, static_cast<juce::Component*> (&b), {}, text, tooltip);
}

ControlEntry toggle (juce::TextButton& b, const char* text, const char* tooltip)
{
    return make (Kind::toggle, static_cast<juce::Component*> (&b), {}, text, tooltip);
}

ControlEntry boundToggle (juce::TextButton& b, const char* text, LayoutParameter parameter, const char* tooltip)
{
    return make (Kind::boundToggle, static_cast<juce::Component*> (&b), parameter, text, tooltip);
}

// Kind::placed makes buildControl pass over the entry, while its target still tells placeControl
// how to lay it out.
ControlEntry placed (Fader& f) { return make (Kind::placed, &f, {}, nullptr); }
ControlEntry placed (Chooser& c) { return make (Kind::placed, &c, {}, nullptr); }
ControlEntry placed (juce::Component& c) { return make (Kind::placed, &c, {}, nullptr); }

// Fills only the first cell. The others keep Kind::none and an empty target, which building and
// placing both pass over.
ControlRow row (int height, ControlEntry cell)
{
    ControlRow r;
    r.height = height;
    r.cells[0] = std::move (cell);
    return r;
}

// Also the starting point of leading, trailing and thirds, which replace the split set here.
ControlRow pair (int height, int gap, ControlEntry left, ControlEntry right)
{
    auto r = row (height, std::move (left));
    r.cells[1] = std::move (right);
    r.split = ControlRow::Split::halves;
    r.gap = gap;
    return r;
}

// With width 80 and gap 6, a row 200 px wide gives the first cell 80 and the second 114.
ControlRow leading (int height, int width, int gap, ControlEntry fixed, ControlEntry rest)
{
    auto r = pair (height, gap, std::move (fixed), std::move (rest));
    r.split = ControlRow::Split::leading;
    r.fixed = width;
    return r;
}

// The fixed cell comes first in the array although it stands at the right on screen.
ControlRow trailing (int height, int width, int gap, ControlEntry fixed, ControlEntry rest)
{
    auto r = leading (height, width, gap, std::move (fixed), std::move (rest));
    r.split = ControlRow::Split::trailing;
    return r;
}

ControlRow thirds (int height, int gap, ControlEntry first, ControlEntry second, ControlEntry third)
{
    auto r = pair (height, gap, std::move (first), std::move (second));
    r.cells[2] = std::move (third);
    r.split = ControlRow::Split::thirds;
    return r;
}

namespace
{
    // Fills the array from the front without holes, which placeRow relies on when it counts the
    // cells. More cells than the array holds trip the assertion in debug builds; the second bound
    // of the loop drops them otherwise.
    ControlRow across (int height, int gap, std::vector<ControlEntry> cells, ControlRow::Split split)
    {
        ControlRow r;
        r.height = height;
        r.gap = gap;
        r.split = split;
        jassert (cells.size() <= r.cells.size());
        for (size_t i = 0; i < cells.size() && i < r.cells.size(); ++i)
            r.cells[i] = std::move (cells[i]);
        return r;
    }
} // namespace

ControlRow slots (int height, int gap, std::vector<ControlEntry> cells)
{
    return across (height, gap, std::move (cells), ControlRow::Split::slots);
}

ControlRow tabs (int height, int gap, std::vector<ControlEntry> cells)
{
    return across (height, gap, std::move (cells), ControlRow::Split::tabs);
}

// Its cells have no target, so laying it out only takes its height from the area.
ControlRow gapRow (int height)
{
    ControlRow r;
    r.height = height;
    return r;
}

// Captions and tooltips are UTF-8: some carry units such as µm or a minus sign.
void buildControl (ControlBinder& binder, const ControlEntry& entry, ButtonAttachments& attachments)
{
    // The kinds that bind a parameter dereference it unchecked, so their entries must carry one;
    // the factories for them require it as an argument.
    switch (entry.kind)
    {
        case Kind::fader:
        case Kind::noteFader:
        {
            auto& f = *std::get<Fader*> (entry.target);
            // Captions may carry units such as µm.
            if (entry.kind == Kind::fader)
                binder.bindFader (f, *entry.parameter, juce::String::fromUTF8 (entry.text));
            else
                binder.bindNoteFader (f, *entry.parameter, entry.text);
            // Must follow the binding, which writes a default tooltip that this one replaces.
            if (entry.tooltip != nullptr)
                f.slider.setTooltip (juce::String::fromUTF8 (entry.tooltip));
            // Read when the readout's editor opens, so it can be set after the binding.
            f.readout.displayScale = entry.displayScale;
            break;
        }
        case Kind::chooser:
        case Kind::chooserBox:
            binder.bindChooser (*std::get<Chooser*> (entry.target), *entry.parameter, entry.text);
            if (entry.tooltip != nullptr)
                std::get<Chooser*> (entry.target)->box.setTooltip (juce::String::fromUTF8 (entry.tooltip));
            break;
        case Kind::button:
        case Kind::toggle:
        case Kind::boundToggle:
        {
            auto& b = buttonOf (entry);
            ControlBinder::addButton (binder.parent, b, juce::String::fromUTF8 (entry.text));
            // A toggle and a boundToggle flip their state on a click; for a boundToggle the
            // attachment then carries the new state to the parameter.
            if (entry.kind != Kind::button)
                b.setClickingTogglesState (true);
            // As with the faders, this replaces the default tooltip, here the one from addButton.
            if (entry.tooltip != nullptr)
                b.setTooltip (juce::String::fromUTF8 (entry.tooltip));
            if (entry.onClick)
                b.onClick = entry.onClick;
            // attachButton returns null for an unknown parameter, and then nothing is kept. A kept
            // attachment refers to the button, so it has to be destroyed before the button is.
            if (entry.kind == Kind::boundToggle)
                if (auto attachment = binder.attachButton (b, *entry.parameter))
                    attachments.push_back (std::move (attachment));
            break;
        }
        case Kind::none:
        case Kind::placed:
            break;
    }
}

// Table order is the order in which the controls join the parent, so later ones are stacked above
// earlier ones. A row's `when` isn't asked here: controls of rows that are left out of a layout
// are built too.
void buildControls (ControlBinder& binder, std::span<const ControlRow> rows, ButtonAttachments& attachments)
{
    for (const auto& r : rows)
        for (const auto& cell : r.cells)
            buildControl (binder, cell, attachments);
}

// Goes by the type of the target; the kind matters only to tell a chooserBox from a chooser. A
// placed Fader is therefore split up just like a bound one.
void placeControl (const ControlEntry& entry, juce::Rectangle<int> cell, const RowMetrics& metrics)
{
    if (auto* const* f = std::get_if<Fader*> (&entry.target))
    {
        // The strip never takes more than the cell has. A cell 40 px high with a strip of 16 and a
        // gap of 2 leaves 22 for the slider; one of 12 px is all strip and leaves the slider no
        // height.
        auto top = cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.stripHeight));
        // A cell 120 px wide with readoutDivisor 3 and readoutWidth 60 gives a readout of 40 and a
        // caption of 80. The divisor must not be zero.
        show ((*f)->readout, top.removeFromRight (juce::jmin (cell.getWidth() / metrics.readoutDivisor, metrics.readoutWidth)));
        show ((*f)->caption, top);
        // Called after show() so that the caption already has its new bounds.
        Theme::fitCaption ((*f)->caption);
        cell.removeFromTop (metrics.sliderGap);
        show ((*f)->slider, cell);
    }
    else if (auto* const* c = std::get_if<Chooser*> (&entry.target))
    {
        if (entry.kind == Kind::chooserBox)
        {
            show ((*c)->box, cell);
            return;
        }
        // The caption takes its share first; the box gets what is left, up to boxHeight, and any
        // height below it stays empty.
        show ((*c)->caption, cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.captionHeight)));
        Theme::fitCaption ((*c)->caption);
        show ((*c)->box, cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.boxHeight)));
    }
    else if (auto* const* component = std::get_if<juce::Component*> (&entry.target))
    {
        show (**component, cell);
    }
}

namespace
{
    // The components that a cell's control is drawn with.
    template <typename Each>
    void forEachPart (const ControlEntry& entry, Each&& each)
    {
        // Has to name the same components that placeControl shows for the entry, since layoutRows
        // hides or records them through this list.
        if (auto* const* f = std::get_if<Fader*> (&entry.target))
        {
            each ((*f)->readout);
            each ((*f)->caption);
            each ((*f)->slider);
        }
        else if (auto* const* c = std::get_if<Chooser*> (&entry.target))
        {
            // placeControl leaves a chooserBox's caption alone, so it isn't a part here either.
            if (entry.kind != Kind::chooserBox)
                each ((*c)->caption);
            each ((*c)->box);
        }
        else if (auto* const* component = std::get_if<juce::Component*> (&entry.target))
        {
            each (**component);
        }
    }
} // namespace

void layoutRows (juce::Rectangle<int>& area, std::span<const ControlRow> rows, const RowMetrics& columnMetrics,
                 std::optional<juce::Rectangle<int>> window, std::vector<juce::Component*>* shown)
{
    for (const auto& r : rows)
    {
        // A row left out takes neither its height nor its gapAfter, so the rows below move up. Its
        // controls are not touched: they keep the bounds and visibility they had.
        if (r.when && ! r.when())
            continue;
        const auto& metrics = r.metrics.has_value() ? *r.metrics : columnMetrics;
        auto cell = area.removeFromTop (r.height);
        // Rectangles must really overlap to intersect, so a row that only touches the window's
        // edge counts as outside.
        const bool inWindow = ! window.has_value() || window->intersects (cell);
        // Placing comes first because it makes the controls visible; the loop after it hides those
        // of a row outside the window again.
        placeRow (r, cell, metrics);
        for (const auto& entry : r.cells)
            forEachPart (entry, [&] (juce::Component& c)
                         {
                             if (! inWindow)
                                 c.setVisible (false);
                             else if (shown != nullptr)
                                 shown->push_back (&c);
                         });
        area.removeFromTop (r.gapAfter);
    }
}

void placeRow (const ControlRow& r, juce::Rectangle<int> cell, const RowMetrics& metrics)
{
    using Split = ControlRow::Split;
    {
        [[maybe_unused]] const auto& [first, second, third, fourth] = r.cells;
        // Used by slots and tabs alone, which take the first n cells, so the used cells must stand
        // at the front of the array.
        const int n = (int) std::count_if (r.cells.begin(), r.cells.end(), [] (const ControlEntry& c) { return c.kind != Kind::none; });
        switch (r.split)
        {
            case Split::whole:
                placeControl (first, cell, metrics);
                break;
            case Split::halves:
                // The odd pixel goes to the second cell: a width of 101 with a gap of 4 gives 48
                // and 49.
                placeControl (first, cell.removeFromLeft ((cell.getWidth() - r.gap) / 2), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (second, cell, metrics);
                break;
            case Split::leading:
                placeControl (first, cell.removeFromLeft (juce::jmin (cell.getWidth(), r.fixed)), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (second, cell, metrics);
                break;
            case Split::trailing:
                // Cutting from the right first leaves the second cell everything before the gap.
                placeControl (first, cell.removeFromRight (juce::jmin (cell.getWidth(), r.fixed)), metrics);
                cell.removeFromRight (r.gap);
                placeControl (second, cell, metrics);
                break;
            case Split::thirds:
            {
                // Rounded down, with the remainder going to the third cell: a width of 101 and a
                // gap of 5 give 30, 30 and 31.
                const int w = (cell.getWidth() - 2 * r.gap) / 3;
                placeControl (first, cell.removeFromLeft (w), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (second, cell.removeFromLeft (w), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (third, cell, metrics);
                break;
            }
            case Split::slots:
                for (int k = 0; k < n; ++k)
                {
                    // Dividing what is left by the slots still to come spreads the rounding: 100
                    // px in three slots become 33, 33 and 34. The gap then comes off each slot,
                    // the last one included.
                    auto slot = cell.removeFromLeft (cell.getWidth() / (n - k));
                    placeControl (r.cells[(size_t) k], slot.removeFromLeft (juce::jmax (slot.getWidth() - r.gap, 0)), metrics);
                }
                break;
            case Split::tabs:
            {
                // Three tabs in 100 px with a gap of 4 give w = 92 / 3 = 30, and the last one
                // takes the remaining 32. The inner jmax avoids a division by zero when no cell is
                // used.
                const int w = juce::jmax (0, (cell.getWidth() - r.gap * (n - 1)) / juce::jmax (n, 1));
                for (int k = 0; k < n - 1; ++k)
                {
                    placeControl (r.cells[(size_t) k], cell.removeFromLeft (w), metrics);
                    cell.removeFromLeft (r.gap);
                }
                if (n > 0)
                    placeControl (r.cells[(size_t) n - 1], cell, metrics);
                break;
            }
        }
    }
}

// The bar and the view join the parent hidden; end() shows them when the rows overflow. The parent
// must outlive the column, whose destructor hands controls back to it.
ScrollingColumn::ScrollingColumn (juce::Component& parentComponent, std::function<void()> relayoutPass)
    : parent (parentComponent), relayout (std::move (relayoutPass))
{
    // Keeps the bar from changing its own visibility with its range.
    bar.setAutoHide (false);
    bar.setSingleStepSize (20.0);
    bar.setColour (juce::ScrollBar::thumbColourId, EditorPalette::mutedText.withAlpha (0.55f));
    bar.setColour (juce::ScrollBar::trackColourId, EditorPalette::outline.withAlpha (0.5f));
    bar.addListener (this);
    parent.addChildComponent (bar);
    // Clicks between the rows reach the parent beneath, as they do where the column fits.
    view.setInterceptsMouseClicks (false, true);
    parent.addChildComponent (view);
}

ScrollingColumn::~ScrollingColumn()
{
    // Must run while the view still exists, or the controls inside it would be left without a
    // parent.
    release();
    bar.removeListener (this);
}

// Undoes the move that end() made, and does nothing to the controls when the view is empty.
void ScrollingColumn::release()
{
    // A control's position in the view is relative to the view's corner; adding the origin turns
    // it back into parent coordinates.
    const auto origin = view.getPosition();
    while (view.getNumChildComponents() > 0)
    {
        // Adding it to the parent takes it out of the view, so child 0 is the next control each
        // time and the loop ends.
        auto* c = view.getChildComponent (0);
        c->setVisible (false);
        parent.addChildComponent (c);
        c->setTopLeftPosition (c->getPosition() + origin);
    }
    view.setVisible (false);
}

// Visibility of the view is the sign of an overflow: end() turns it on and release() turns it off.
std::optional<juce::Rectangle<int>> ScrollingColumn::clip() const
{
    if (view.isVisible())
        return view.getBounds();
    return std::nullopt;
}

// Starts a pass; layout() and layoutBlock() follow in the order of the rows, then end(). The
// controls go back to the parent first, so that the rows are placed in parent coordinates.
void ScrollingColumn::begin (juce::Rectangle<int> box, const void* page, int subPage)
{
    release();
    // The page is only compared by address, never read through.
    if (page != shownPage || subPage != shownSubPage)
        offset = 0;
    shownPage = page;
    shownSubPage = subPage;
    shownBox = box;
    shownControls.clear();
    // Where the first row starts, above the box when scrolled: a box at 50 with an offset of 120
    // gives -70. end() measures the content from here.
    contentTop = box.getY() - offset;
    // Rows keep their heights below the box; the window decides which of them show.
    rest = juce::Rectangle<int> (box.getX(), contentTop, box.getWidth(), std::numeric_limits<int>::max() / 2);
}

// Cuts the rows from `rest`, so consecutive calls stack below each other.
void ScrollingColumn::layout (std::span<const ControlRow> rows, const RowMetrics& metrics)
{
    layoutRows (rest, rows, metrics, shownBox, &shownControls);
}

// Takes `top` unscrolled and subtracts the offset itself. With top 300, offset 40 and rows ending
// at 250, a gapAbove of 20 puts the block at 270 rather than 260.
void ScrollingColumn::layoutBlock (int top, int gapAbove, int height, std::span<const ControlRow> rows, const RowMetrics& metrics)
{
    const int blockTop = juce::jmax (top - offset, rest.getY() + gapAbove);
    auto block = juce::Rectangle<int> (rest.getX(), blockTop, rest.getWidth(), height);
    layoutRows (block, rows, metrics, shownBox, &shownControls);
    // Moves on by the given height, whatever the block's rows used of it.
    rest.setTop (blockTop + height);
}

// Finishes the pass: corrects the offset, sets up the bar and moves the controls that the box's
// edge cuts into the view.
void ScrollingColumn::end()
{
    const int contentHeight = rest.getY() - contentTop;
    const int overflow = contentHeight - shownBox.getHeight();
    // With content of 420 in a box of 300, the offset may be at most 120. If it was 150, it is cut
    // to 120 and the whole pass runs again, since the rows were placed with the old offset. The
    // inner pass has then done the rest, hence the return. It finds the offset in range, so the
    // nesting stops there as long as the content keeps its height.
    if (const int clamped = juce::jlimit (0, juce::jmax (overflow, 0), offset); clamped != offset)
    {
        offset = clamped;
        relayout();
        return;
    }
    if (overflow <= 0)
        return;
    bar.setRangeLimits (0.0, (double) contentHeight, juce::dontSendNotification);
    // No notification, or setting the bar from the layout could call scrollBarMoved and start
    // another layout.
    bar.setCurrentRange ((double) offset, (double) shownBox.getHeight(), juce::dontSendNotification);
    bar.setBounds (shownBox.getRight() + 3, shownBox.getY(), 7, shownBox.getHeight());
    bar.setVisible (true);

    // A row cut by the box's edge goes into its view, which clips it there.
    view.setBounds (shownBox);
    view.toFront (false);
    for (auto* c : shownControls)
    {
        // Controls with another parent are skipped, as their bounds are in other coordinates, and
        // so are hidden ones and those wholly inside the box.
        if (c->getParentComponent() != &parent || ! c->isVisible() || shownBox.contains (c->getBounds()))
            continue;
        // Read before the move and made relative to the view: with a box at y 100, a control at y
        // 90 lands at -10, and its top 10 px are clipped.
        const auto bounds = c->getBounds() - shownBox.getPosition();
        view.addAndMakeVisible (c);
        c->setBounds (bounds);
    }
    view.setVisible (true);
}

// The bar turns the wheel into a new range and reports it to scrollBarMoved; a hidden bar ignores
// the wheel.
void ScrollingColumn::scroll (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (bar.isVisible())
        bar.mouseWheelMove (event, wheel);
}

void ScrollingColumn::scrollBarMoved (juce::ScrollBar*, double newStart)
{
    // Rows sit on whole pixels, so a move that rounds to the present offset needs no new layout.
    const int start = juce::roundToInt (newStart);
    if (start == offset)
        return;
    offset = start;
    relayout();
}
} // namespace kinetara
