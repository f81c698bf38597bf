#pragma once

#include "ui/Controls.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kinetara
{
// One control as a page lists it: what kind of control it is, the parameter it is bound to, its
// caption or button text and its own tooltip. A page is a table of rows of these; the same table
// makes the controls once and places them on every layout.
struct ControlEntry
{
    enum class Kind
    {
        none,
        fader,
        noteFader,
        chooser,
        chooserBox,    // bound like a chooser; only its box is placed, filling the cell
        button,
        toggle,        // a button that toggles its state on click
        boundToggle,   // a toggle tied to a boolean parameter
        placed,        // made elsewhere, only placed here
    };
    using Target = std::variant<std::monostate, Fader*, Chooser*, juce::Component*>;

    Kind kind = Kind::none;
    Target target;
    std::optional<LayoutParameter> parameter;
    const char* text = nullptr;        // caption, or button text
    const char* tooltip = nullptr;     // replaces the binder's tooltip of the slider, the box or the button
    double displayScale = 1.0;         // a Fader readout's number per parameter unit
    std::function<void()> onClick;     // a button's action

    ControlEntry clicked (std::function<void()> action) &&
    {
        onClick = std::move (action);
        return std::move (*this);
    }
};

ControlEntry fader (Fader& fader, LayoutParameter parameter, const char* caption, const char* tooltip = nullptr,
                    double displayScale = 1.0);
ControlEntry noteFader (Fader& fader, LayoutParameter parameter, const char* caption, const char* tooltip = nullptr);
ControlEntry chooser (Chooser& chooser, LayoutParameter parameter, const char* caption, const char* tooltip = nullptr);
ControlEntry chooserBox (Chooser& chooser, LayoutParameter parameter, const char* caption);
ControlEntry button (juce::TextButton& button, const char* text, const char* tooltip = nullptr);
ControlEntry toggle (juce::TextButton& button, const char* text, const char* tooltip = nullptr);
ControlEntry boundToggle (juce::TextButton& button, const char* text, LayoutParameter parameter, const char* tooltip = nullptr);
ControlEntry placed (Fader& fader);
ControlEntry placed (Chooser& chooser);
ControlEntry placed (juce::Component& component);

// How the composites fill their cells.
struct RowMetrics
{
    int captionHeight;    // a Chooser's caption, then its box
    int boxHeight;
    int stripHeight;      // a Fader's caption and readout strip, then its slider
    int readoutWidth;     // at most this, and at most the cell width / readoutDivisor
    int readoutDivisor;
    int sliderGap;
};

// One row of a column: cut from the top of what is left, its cells placed side by side in it.
struct ControlRow
{
    enum class Split
    {
        whole,      // the first cell takes the row
        halves,     // (width - gap) / 2 each, the second the rest after the gap
        leading,    // the first cell min(width, fixed) at the left, the second the rest after the gap
        trailing,   // the first cell min(width, fixed) at the right, the second the rest before the gap
        thirds,     // (width - 2 gap) / 3 each, the third the rest
        slots,      // each cell an even share of what is left, less the gap at its right
        tabs,       // each cell but the last (width - gap (n - 1)) / n, with the gap after it; the last the rest
    };

    int height = 0;
    std::array<ControlEntry, 4> cells {};
    Split split = Split::whole;
    int gap = 0;
    int fixed = 0;
    int gapAfter = 0;
    std::function<bool()> when;   // laid out only while it holds; empty: always
    std::optional<RowMetrics> metrics;   // in place of the column's

    ControlRow then (int gapBelow) &&
    {
        gapAfter = gapBelow;
        return std::move (*this);
    }
    ControlRow onlyWhen (std::function<bool()> condition) &&
    {
        when = std::move (condition);
        return std::move (*this);
    }
    ControlRow withMetrics (const RowMetrics& own) &&
    {
        metrics = own;
        return std::move (*this);
    }
};

ControlRow row (int height, ControlEntry cell);
ControlRow pair (int height, int gap, ControlEntry left, ControlEntry right);
ControlRow leading (int height, int width, int gap, ControlEntry fixed, ControlEntry rest);
ControlRow trailing (int height, int width, int gap, ControlEntry fixed, ControlEntry rest);
ControlRow thirds (int height, int gap, ControlEntry first, ControlEntry second, ControlEntry third);
// Up to four cells across the row: even slots (each keeps `gap` px free at its right), or tabs.
ControlRow slots (int height, int gap, std::vector<ControlEntry> cells);
ControlRow tabs (int height, int gap, std::vector<ControlEntry> cells);
// Nothing but height: a gap in the column.
ControlRow gapRow (int height);


using ButtonAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>;

// Makes and binds the controls of the rows in order, adding them to the binder's parent; toggles
// tied to parameters keep their attachments in `attachments`.
void buildControls (ControlBinder& binder, std::span<const ControlRow> rows, ButtonAttachments& attachments);
void buildControl (ControlBinder& binder, const ControlEntry& entry, ButtonAttachments& attachments);

// Cuts the rows whose condition holds from the top of `area`, showing and placing their controls.
// With a window, the rows that lie wholly outside it are placed but not shown; each control shown
// is added to `shown` when given.
void layoutRows (juce::Rectangle<int>& area, std::span<const ControlRow> rows, const RowMetrics& metrics,
                 std::optional<juce::Rectangle<int>> window = {}, std::vector<juce::Component*>* shown = nullptr);
void placeRow (const ControlRow& row, juce::Rectangle<int> cell, const RowMetrics& metrics);
void placeControl (const ControlEntry& entry, juce::Rectangle<int> cell, const RowMetrics& metrics);

// A column whose rows may run on below its box: every row keeps its full height, and a scroll bar in
// the margin at the box's right moves the rest into it. While the rows run past the box, a row cut
// by its edge is shown inside a view of the box, which draws it clipped there; the rows wholly
// inside sit in the parent as before. While the rows fit, they sit where they would without it and
// no bar shows.
class ScrollingColumn : private juce::ScrollBar::Listener
{
public:
    // `relayout` runs the parent's layout pass again after the bar moved.
    ScrollingColumn (juce::Component& parent, std::function<void()> relayout);
    ~ScrollingColumn() override;

    // Starts laying out `page` (and its sub-page) in `box`; a page other than the last one starts at its top.
    void begin (juce::Rectangle<int> box, const void* page, int subPage = 0);
    // What is left under the rows laid out so far, in the box's coordinates as scrolled.
    juce::Rectangle<int>& area() noexcept { return rest; }
    void layout (std::span<const ControlRow> rows, const RowMetrics& metrics);
    // Places one block of rows at `top` (as scrolled) or below the rows, whichever is lower.
    void layoutBlock (int top, int gapAbove, int height, std::span<const ControlRow> rows, const RowMetrics& metrics);
    // Shows the bar while the rows run past the box; lays out again where the page lost rows
    // that it was scrolled to.
    void end();

    // Mouse-wheel movement over the column.
    void scroll (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    // Gives the controls in the view back to the parent, hidden, where they were; a layout pass
    // starts with this.
    void release();
    // The box that the column's rows are drawn clipped to, while they run past it.
    std::optional<juce::Rectangle<int>> clip() const;

    juce::ScrollBar bar { true };

private:
    void scrollBarMoved (juce::ScrollBar*, double newStart) override;

    juce::Component& parent;
    std::function<void()> relayout;
    juce::Component view;
    std::vector<juce::Component*> shownControls;
    juce::Rectangle<int> shownBox, rest;
    const void* shownPage = nullptr;
    int shownSubPage = 0, offset = 0, contentTop = 0;
};
} // namespace kinetara
