#include "ui/ControlTable.h"

namespace kinetara
{
namespace
{
    using Kind = ControlSpec::Kind;

    ControlSpec make (Kind kind, ControlSpec::Target target, const char* id, const char* text, const char* tooltip = nullptr)
    {
        ControlSpec spec;
        spec.kind = kind;
        spec.target = target;
        spec.parameterId = id;
        spec.text = text;
        spec.tooltip = tooltip;
        return spec;
    }

    juce::TextButton& buttonOf (const ControlSpec& spec)
    {
        auto* button = dynamic_cast<juce::TextButton*> (std::get<juce::Component*> (spec.target));
        jassert (button != nullptr);
        return *button;
    }

    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }
} // namespace

ControlSpec fader (Fader& f, const char* id, const char* caption, const char* tooltip, double displayScale)
{
    auto spec = make (Kind::fader, &f, id, caption, tooltip);
    spec.displayScale = displayScale;
    return spec;
}

ControlSpec noteFader (Fader& f, const char* id, const char* caption, const char* tooltip)
{
    return make (Kind::noteFader, &f, id, caption, tooltip);
}

ControlSpec chooser (Chooser& c, const char* id, const char* caption) { return make (Kind::chooser, &c, id, caption); }
ControlSpec chooserBox (Chooser& c, const char* id, const char* caption) { return make (Kind::chooserBox, &c, id, caption); }

ControlSpec button (juce::TextButton& b, const char* text, const char* tooltip)
{
    return make (Kind::button, static_cast<juce::Component*> (&b), nullptr, text, tooltip);
}

ControlSpec toggle (juce::TextButton& b, const char* text, const char* tooltip)
{
    return make (Kind::toggle, static_cast<juce::Component*> (&b), nullptr, text, tooltip);
}

ControlSpec boundToggle (juce::TextButton& b, const char* text, const char* id, const char* tooltip)
{
    return make (Kind::boundToggle, static_cast<juce::Component*> (&b), id, text, tooltip);
}

ControlSpec placed (Fader& f) { return make (Kind::placed, &f, nullptr, nullptr); }
ControlSpec placed (Chooser& c) { return make (Kind::placed, &c, nullptr, nullptr); }
ControlSpec placed (juce::Component& c) { return make (Kind::placed, &c, nullptr, nullptr); }

ControlRow row (int height, ControlSpec cell)
{
    ControlRow r;
    r.height = height;
    r.cells[0] = std::move (cell);
    return r;
}

ControlRow pair (int height, int gap, ControlSpec left, ControlSpec right)
{
    auto r = row (height, std::move (left));
    r.cells[1] = std::move (right);
    r.split = ControlRow::Split::halves;
    r.gap = gap;
    return r;
}

ControlRow leading (int height, int width, int gap, ControlSpec fixed, ControlSpec rest)
{
    auto r = pair (height, gap, std::move (fixed), std::move (rest));
    r.split = ControlRow::Split::leading;
    r.fixed = width;
    return r;
}

ControlRow trailing (int height, int width, int gap, ControlSpec fixed, ControlSpec rest)
{
    auto r = leading (height, width, gap, std::move (fixed), std::move (rest));
    r.split = ControlRow::Split::trailing;
    return r;
}

ControlRow thirds (int height, int gap, ControlSpec first, ControlSpec second, ControlSpec third)
{
    auto r = pair (height, gap, std::move (first), std::move (second));
    r.cells[2] = std::move (third);
    r.split = ControlRow::Split::thirds;
    return r;
}

ControlRow gapRow (int height)
{
    ControlRow r;
    r.height = height;
    return r;
}

void buildControl (ControlBinder& binder, const ControlSpec& spec, ButtonAttachments& attachments)
{
    switch (spec.kind)
    {
        case Kind::fader:
        case Kind::noteFader:
        {
            auto& f = *std::get<Fader*> (spec.target);
            if (spec.kind == Kind::fader)
                binder.bindFader (f, spec.parameterId, spec.text);
            else
                binder.bindNoteFader (f, spec.parameterId, spec.text);
            if (spec.tooltip != nullptr)
                f.slider.setTooltip (spec.tooltip);
            f.readout.displayScale = spec.displayScale;
            break;
        }
        case Kind::chooser:
        case Kind::chooserBox:
            binder.bindChooser (*std::get<Chooser*> (spec.target), spec.parameterId, spec.text);
            break;
        case Kind::button:
        case Kind::toggle:
        case Kind::boundToggle:
        {
            auto& b = buttonOf (spec);
            ControlBinder::addButton (binder.parent, b, spec.text);
            if (spec.kind != Kind::button)
                b.setClickingTogglesState (true);
            if (spec.tooltip != nullptr)
                b.setTooltip (spec.tooltip);
            if (spec.kind == Kind::boundToggle && binder.findParameter (spec.parameterId) != nullptr)
                attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                    binder.parameters, spec.parameterId, b));
            break;
        }
        case Kind::none:
        case Kind::placed:
            break;
    }
}

void buildControls (ControlBinder& binder, std::span<const ControlRow> rows, ButtonAttachments& attachments)
{
    for (const auto& r : rows)
        for (const auto& cell : r.cells)
            buildControl (binder, cell, attachments);
}

void placeControl (const ControlSpec& spec, juce::Rectangle<int> cell, const RowMetrics& metrics)
{
    if (auto* const* f = std::get_if<Fader*> (&spec.target))
    {
        auto top = cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.stripHeight));
        show ((*f)->readout, top.removeFromRight (juce::jmin (cell.getWidth() / metrics.readoutDivisor, metrics.readoutWidth)));
        show ((*f)->caption, top);
        cell.removeFromTop (metrics.sliderGap);
        show ((*f)->slider, cell);
    }
    else if (auto* const* c = std::get_if<Chooser*> (&spec.target))
    {
        if (spec.kind == Kind::chooserBox)
        {
            show ((*c)->box, cell);
            return;
        }
        show ((*c)->caption, cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.captionHeight)));
        show ((*c)->box, cell.removeFromTop (juce::jmin (cell.getHeight(), metrics.boxHeight)));
    }
    else if (auto* const* component = std::get_if<juce::Component*> (&spec.target))
    {
        show (**component, cell);
    }
}

void layoutRows (juce::Rectangle<int>& area, std::span<const ControlRow> rows, const RowMetrics& metrics)
{
    using Split = ControlRow::Split;
    for (const auto& r : rows)
    {
        if (r.when && ! r.when())
            continue;
        auto cell = area.removeFromTop (r.height);
        const auto& [first, second, third] = r.cells;
        switch (r.split)
        {
            case Split::whole:
                placeControl (first, cell, metrics);
                break;
            case Split::halves:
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
                placeControl (first, cell.removeFromRight (juce::jmin (cell.getWidth(), r.fixed)), metrics);
                cell.removeFromRight (r.gap);
                placeControl (second, cell, metrics);
                break;
            case Split::thirds:
            {
                const int w = (cell.getWidth() - 2 * r.gap) / 3;
                placeControl (first, cell.removeFromLeft (w), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (second, cell.removeFromLeft (w), metrics);
                cell.removeFromLeft (r.gap);
                placeControl (third, cell, metrics);
                break;
            }
        }
        area.removeFromTop (r.gapAfter);
    }
}
} // namespace kinetara
