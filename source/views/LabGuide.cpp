/*
 * Shows a title and three guide texts in a scrolling document beside the simulation. A change of
 * guide in setGuide or of size in resized leads to rebuildDocument, which lays the text out for
 * the viewport's current width and sizes the document to match; painting then only draws the kept
 * layout.
 */
#include "views/LabGuide.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

#include <cmath>

namespace kinetara
{
namespace
{
    juce::Font headingFont()
    {
        return makeHeadingFont (10.5f);
    }

    void appendGuideSection (juce::AttributedString& text, const char* heading, const char* body)
    {
        text.append (juce::String (heading) + "\n", headingFont(), EditorPalette::peach);
        text.append (juce::String::fromUTF8 (body) + "\n\n", makeFont (14.0f, juce::Font::plain), EditorPalette::text.withAlpha (0.89f));
    }
} // namespace

LabGuide::LabGuide (std::function<void()> onHide)
{
    setTitle ("Experiment guide");
    hideButton.setTooltip ("Collapse the experiment guide to give the simulation more space.");
    hideButton.onClick = std::move (onHide);
    addAndMakeVisible (hideButton);
    // The false keeps ownership here: document is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&document, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (7);
    addAndMakeVisible (viewport);
    // The panel changes only with its guide, its size or a scroll, never with the frame.
    setBufferedToImage (true);
}

void LabGuide::setGuide (const juce::String& newTitle, const GuideText* newGuide)
{
    // The guide is compared by address, which is enough for rows of constant tables. Returning
    // here also keeps the reader's scroll position when the same guide is handed over again.
    if (newGuide == guide && newTitle == title)
        return;
    guide = newGuide;
    title = newTitle;
    document.setTitle (title);
    if (guide != nullptr)
        document.setDescription (juce::String::fromUTF8 (guide->physics) + "\n" + juce::String::fromUTF8 (guide->hear) + "\n"
                                 + juce::String::fromUTF8 (guide->use));
    rebuildDocument();
    viewport.setViewPosition (0, 0);
}

void LabGuide::rebuildDocument()
{
    // Before the panel has a size there is no width to wrap to; resized calls this again once
    // there is one, so a guide set early is not lost.
    if (guide == nullptr || viewport.getWidth() < 32)
        return;
    juce::AttributedString text;
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (2.0f);
    // A title too long for the panel's width is set smaller, so that it reads whole on one line.
    const float width = (float) (viewport.getWidth() - 16);
    juce::Font titleFont (22.0f, juce::Font::bold);
    // The height shrinks in proportion and is rounded down to a tenth, but not below 15. A title
    // 240 wide in a width of 200 gives 22 * 200 / 240 = 18.33, so 18.3.
    if (const float titleWidth = titleFont.getStringWidthFloat (title); titleWidth > width)
        titleFont.setHeight (juce::jmax (15.0f, std::floor (22.0f * width / titleWidth * 10.0f) / 10.0f));
    text.append (title + "\n\n", titleFont, EditorPalette::text);
    appendGuideSection (text, "THE PHYSICS", guide->physics);
    appendGuideSection (text, "WHAT YOU HEAR", guide->hear);
    appendGuideSection (text, "HOW TO USE IT", guide->use);
    document.layout.createLayout (text, width);
    // The 11 pixels taken off leave room for the 7 pixel scroll bar, so no horizontal scrolling is
    // needed. The text is wrapped 5 pixels narrower still.
    document.setSize (viewport.getWidth() - 11, (int) std::ceil (document.layout.getHeight()) + 5);
    document.repaint();
}

void LabGuide::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (EditorPalette::panel);
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (EditorPalette::outline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 12.0f, 1.0f);
    g.setColour (EditorPalette::cyan);
    g.setFont (headingFont());
    g.drawText ("EXPERIMENT GUIDE", 14, 12, getWidth() - 74, 25, juce::Justification::centredLeft, true);
    g.setColour (EditorPalette::outline);
    g.drawHorizontalLine (43, 14.0f, (float) (getWidth() - 14));
}

void LabGuide::resized()
{
    hideButton.setBounds (getWidth() - 57, 12, 43, 25);
    viewport.setBounds (12, 51, juce::jmax (getWidth() - 24, 0), juce::jmax (getHeight() - 63, 0));
    // Must follow setBounds, as the layout is wrapped to the viewport's new width.
    rebuildDocument();
}

void LabGuide::Document::paint (juce::Graphics& g)
{
    layout.draw (g, getLocalBounds().toFloat());
}
} // namespace kinetara
