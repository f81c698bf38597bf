/*
 * Works out the editor's frame as plain rectangles from one description of the view, without
 * needing a component. The main function cuts a single shrinking area in a fixed order (header,
 * guide, right column, take bar, main view), then hands the column and the take strip to the code
 * of the laboratory on screen, or rearranges the strip for a replay. No state is kept between
 * calls, and each cut takes from what the one before left, so moving a step moves everything after
 * it. The table at the end pairs button names with lookups that compute the same frame again and
 * give a box, or none when the view doesn't show that button.
 */
#include "editor/EditorGeometry.h"

#include <tuple>

namespace kinetara
{
namespace
{
    // Applied on both sides, so an editor of 1184 x 740 leaves an area of 1148 x 710 to be cut up,
    // with its top left at (18, 15).
    constexpr int outerInsetX = 18, outerInsetY = 15;
    // The threshold is used twice: for whether the guide starts open and for whether an open guide
    // takes room or floats. One constant keeps the two answers in step.
    constexpr int guideWidth = 222, guideWidthThreshold = 1120;
}

// The margins of 16 and 40 come off the user area before the limits apply. An area of 1920 x 1080
// gives 1360 x 740, both at their upper limit. The minimums win over a smaller screen, so the
// window can then be larger than the area. jlimit needs each minimum to be no more than its upper
// limit.
juce::Point<int> initialEditorSize (std::optional<juce::Rectangle<int>> userArea) noexcept
{
    if (! userArea.has_value())
        return { 1184, 740 };
    return { juce::jlimit (minimumEditorWidth, 1360, userArea->getWidth() - 16),
             juce::jlimit (minimumEditorHeight, 740, userArea->getHeight() - 40) };
}

namespace geometry
{
// True from 1120 up and false at 1119. A guide that opens this way is therefore wide enough to
// stand beside the main view and does not start out covering the controls.
bool guideOpensByDefault (int editorWidth) noexcept
{
    return editorWidth >= guideWidthThreshold;
}

namespace
{
    // The header, the global time row, its hint and the guide; leaves the area below them.
    void layOutHeader (const EditorView& view, Box& area, EditorGeometry& g)
    {
        // The rows come off the top in the order 40, 6, 38, 17 and 7, which is 108 px. With the
        // outer inset the rest of the frame starts at y = 123, so a change to one row's height
        // shifts everything below it.
        auto header = area.removeFromTop (40);
        const int y = header.getY() + 4;
        const int h = juce::jmax (0, header.getHeight() - 8);
        // The header is divided horizontally at its full height; this then swaps in the shared y
        // and height. With the header at y = 15, each slot starts at y = 19 and is 32 high.
        const auto slot = [y, h] (Box b) { return Box (b.getX(), y, b.getWidth(), h); };

        // Here the chooser gives way first: it keeps 236 px from an editor width of 1010 up, has
        // 226 at 1000 and stays at 166 from 940 down. The laboratory buttons keep their fixed
        // widths meanwhile.
        auto chooserBlock = header.removeFromRight (juce::jlimit (166, 236, view.width - 774));
        header.removeFromRight (12);
        // Four buttons of 97 with three gaps of 8 make 412. The loop below asks for a gap after
        // the last button too, but nothing is left by then and removeFromLeft takes no more than
        // there is.
        auto labBlock = header.removeFromRight (412);

        header.removeFromRight (10);
        // Cut from the right, so "About" stands next to the laboratory buttons and "Browse" left
        // of it. At a width of 1184 the row reads Browse 362 to 431, About 437 to 496,
        // laboratories 506 to 918, chooser 930 to 1166.
        g.about = slot (header.removeFromRight (59));
        header.removeFromRight (6);
        g.browse = slot (header.removeFromRight (69));

        for (auto& button : g.labButtons)
        {
            button = slot (labBlock.removeFromLeft (97));
            labBlock.removeFromLeft (8);
        }

        // Scenes and rooms share one block, and a replay shows neither chooser. The block is cut
        // off in every laboratory, so the buttons left of it don't jump when the laboratory
        // changes.
        if (! view.replaying && view.laboratory == Laboratory::particleLab)
            g.sceneChooser = slot (chooserBlock);
        if (! view.replaying && view.laboratory == Laboratory::experiments)
            g.roomChooser = slot (chooserBlock);

        area.removeFromTop (6);
        auto inside = area.removeFromTop (38).reduced (2, 0);
        // Caption and readout have fixed widths and the slider takes the rest: 1144 - 120 - 68 =
        // 956 px in an editor 1184 wide. The readout is also shrunk inside its 68 x 38 cell to 58
        // x 24.
        g.timeCaption = inside.removeFromLeft (120);
        g.timeReadout = inside.removeFromRight (68).reduced (5, 7);
        g.timeSlider = inside;

        g.timeHint = area.removeFromTop (17).reduced (2, 0);
        area.removeFromTop (7);

        // Has to come before the frame is split, since the guide's width decides where the main
        // view begins.
        if (view.guideOpen)
        {
            // The LabGuide panel takes these bounds; below the threshold it floats
            // over the controls without taking their room.
            if (view.width < guideWidthThreshold)
            {
                g.guidePanel = { area.getX(), area.getY(), guideWidth, area.getHeight() };
            }
            else
            {
                // The docked panel and its gap take 222 + 12 = 234 px off the area, so the main
                // view and the take bar both start further right.
                g.guidePanel = area.removeFromLeft (guideWidth);
                area.removeFromLeft (12);
            }
            // Leaves the "Guide" button without a box while the guide is open. That way "Guide"
            // and the panel's own "Hide" are not both on offer.
            return;
        }

        // The button is 29 high, but the cuts after it take 54 + 9 = 63 px over the area's full
        // height. With the guide closed the main view therefore starts at x = 81, and nothing else
        // is placed under the button.
        g.guideButton = Box (area.getX(), area.getY(), juce::jmin (54, area.getWidth()), 29);
        area.removeFromLeft (54);
        area.removeFromLeft (9);
    }

    // The right column goes first and so keeps the full height; the take bar lies under the main
    // view alone. For 1184 x 740 with the guide closed: column 263 x 602 at x = 903, take bar 810
    // x 78 at y = 647, main view 810 x 515.
    void splitFrame (Box area, EditorGeometry& g)
    {
        g.rightColumn = area.removeFromRight (263);
        area.removeFromRight (12);
        g.takeBar = area.removeFromBottom (78);
        area.removeFromBottom (9);
        g.mainView = area;
    }

    // Divides the take bar into two lines: the row of 25 px at its foot and the strip above it,
    // which the laboratories fill. The strip's height is what remains: 78 - 16 - 25 - 9 = 28.
    void layOutTakeRow (EditorGeometry& g)
    {
        auto inner = g.takeBar.reduced (10, 8);
        auto row = inner.removeFromBottom (25);

        g.resetDefaults = row.removeFromRight (117);
        g.record = row.removeFromLeft (69);
        row.removeFromLeft (5);
        g.replay = row.removeFromLeft (69);
        // Set from the right edge of "Replay" and not cut from the row, so its 135 px stay fixed
        // whatever the width. Together with the three buttons and the gaps it needs a row of 400
        // px.
        g.takeStatus = { g.replay.getRight() + 5, row.getY(), 135, row.getHeight() };

        inner.removeFromBottom (9);
        g.takeStrip = inner;
    }

    // Fills in the boxes of all this laboratory's pages at once, whichever page is showing. Boxes
    // of different pages therefore overlap, and a caller has to check the page before using one,
    // as the lookups further down do.
    ParticleLabGeometry particleLabGeometry (const EditorView& view, Box strip, Box rightColumn)
    {
        ParticleLabGeometry p;

        // Take strip.
        const int w = strip.getWidth();
        auto take = strip;
        // Leaves room at the left before "Vectors". The wide arrangement needs 339 px from the
        // left and 251 from the right, 590 in all, which is why it starts at 600; the narrow one
        // gets by with 291 + 234 = 525.
        take.removeFromLeft (juce::jmin (w, w < 600 ? 184 : 232));
        p.vectors = take.removeFromLeft (62);
        take.removeFromLeft (5);
        p.log = take.removeFromLeft (40);
        p.drop = take.removeFromRight (w < 600 ? 98 : 110);
        take.removeFromRight (7);
        p.reset = take.removeFromRight (w < 600 ? 54 : 59);
        take.removeFromRight (7);
        p.pause = take.removeFromRight (68);

        // Tabs, then the section heading (placed with the frame) and the column under it.
        auto inner = rightColumn.reduced (13);
        auto tabs = inner.removeFromTop (32);
        // The 15 is three gaps of 5. A column of 263 has 237 px inside its margins, so each tab
        // gets 222 / 4 = 55 and 2 px stay unused at the right.
        const int tabWidth = (inner.getWidth() - 15) / 4;
        for (auto& tab : p.tabs)
        {
            tab = tabs.removeFromLeft (tabWidth);
            tabs.removeFromLeft (5);
        }
        // These 9 and 29 px repeat the steps with which editorGeometry places the section heading.
        // If the two differ, the heading runs into the column or leaves a hole above it.
        inner.removeFromTop (9);
        inner.removeFromTop (29);
        // The full height down to the margin, so the buttons at the column's foot lie inside this
        // box and not below it.
        p.column = inner;

        auto content = inner;
        // Two cells with 6 px between them, the odd pixel going to the second: 237 gives 115 and
        // 116. The row is passed by value, so the caller's rectangle is left as it was.
        const auto sectionRow = [] (Box row)
        {
            const auto first = row.removeFromLeft ((row.getWidth() - 6) / 2);
            row.removeFromLeft (6);
            return std::pair { first, row };
        };
        // The two rows of section buttons and their gaps use 24 + 4 + 24 + 7 = 59 px. What is left
        // of the content is the common starting point of the four sections below, each of which
        // walks down its own copy.
        std::tie (p.sections[0], p.sections[1]) = sectionRow (content.removeFromTop (24));
        content.removeFromTop (4);
        std::tie (p.sections[2], p.sections[3]) = sectionRow (content.removeFromTop (24));
        content.removeFromTop (7);
        {
            auto section = content;
            section.removeFromTop (53);
            std::tie (p.drawBarrier, p.clearBarriers) = sectionRow (section.removeFromTop (28));
            // A gravity field adds rows of 33 + 33 + 52 = 118 px, so "Quadratic drag" starts 117
            // px below the section's top without it and 235 with it. These sums have to match the
            // heights of the controls that fill the gaps.
            section.removeFromTop (36 + (view.gravityField ? 33 + 33 + 52 : 0));
            std::tie (p.quadraticDrag, p.buoyancy) = sectionRow (section.removeFromTop (28));
            section.removeFromTop (5);
            std::tie (p.autoSlow, p.holdSlow) = sectionRow (section.removeFromTop (28));
        }
        {
            auto physics = inner;
            // Counted from the column's top, since the Physics page has no section buttons. The
            // offset is 245 px without a gravity field and 365 with one, because the single row of
            // 43 is replaced by rows adding up to 163.
            physics.removeFromTop (54 + 54 + (view.gravityField ? 18 + 29 + 4 + 43 + 43 + 26 : 43) + 43 + 43 + 8);
            p.splitOnCollision = physics.removeFromTop (29);
        }
        {
            auto section = content;
            std::tie (p.fission, p.fusion) = sectionRow (section.removeFromTop (28));
            section.removeFromTop (5);
            p.mixedMaterials = section.removeFromTop (28);
        }
        {
            auto section = content;
            section.removeFromTop (27 + 4);
            p.showWindZones = section.removeFromTop (23);
        }
        {
            auto section = content;
            // Fills two boxes per pass, so the array needs an even length. The six pairs make
            // three rows of 30, with A / A and A / B in the first.
            for (size_t i = 0; i < p.layerPairs.size(); i += 2)
            {
                std::tie (p.layerPairs[i], p.layerPairs[i + 1]) = sectionRow (section.removeFromTop (30));
                section.removeFromTop (5);
            }
        }
        {
            // 80 px above the bottom, or below the Environment rows that reach it: "Rename" right of
            // the slot's box, then "Save", "Recall", "Rewind". A block that runs past the column's
            // foot shows once the column scrolls to it; here it has no place.
            const int top = juce::jmax (inner.getBottom() - 80 - 59, view.rulesSection == 0 ? p.holdSlow.getBottom() + 8 : 0);
            // The 72 is the foot: two rows of 32 and a gap of 8. The usual place, 80 px up, clears
            // it, so it takes the Environment rows to push the block out. At 1184 x 740 the block
            // starts at y = 573 and ends at 632, within the limit of 640. With a gravity field and
            // a window 40 px lower it would start at 569 and end at 628, past a limit of 600, and
            // all its buttons get empty boxes.
            auto block = top + 59 <= inner.getBottom() - 72 ? Box (inner.getX(), top, inner.getWidth(), 59) : Box();
            auto slotRow = block.removeFromTop (27);
            p.rename = slotRow.removeFromRight (juce::jmin (69, slotRow.getWidth()));
            block.removeFromTop (5);
            auto buttons = block.removeFromTop (27);
            // An empty block has no width, which would make this -3 without the lower limit, and
            // the rectangle cuts do not correct a negative amount. At 237 px, "Save" and "Recall"
            // get 75 each and "Rewind" the remaining 77.
            const int third = juce::jmax (0, (buttons.getWidth() - 10) / 3);
            p.save = buttons.removeFromLeft (third);
            buttons.removeFromLeft (5);
            p.recall = buttons.removeFromLeft (third);
            buttons.removeFromLeft (5);
            p.rewind = buttons;
        }
        {
            auto motion = inner;
            // "Apply sphere note" starts 109 px down the column and "Send motion MIDI CC" 199 px
            // down; the gaps are rows that are placed elsewhere.
            motion.removeFromTop (27 + 8 + 37 + 37);
            p.applySphereNote = motion.removeFromTop (28);
            motion.removeFromTop (10 + 52);
            p.sendMotionCC = motion.removeFromTop (28);
        }
        // Set from the column's edges and not cut from it, because it shares the heading's band.
        // The heading covers 54 to 83 px below the column's top and this button 56 to 79, at its
        // right end.
        p.motion = { rightColumn.getRight() - 129, rightColumn.getY() + 56, 114, 23 };
        p.spherePhysics = inner.withHeight (juce::jmin (27, inner.getHeight()));

        // Column foot: "New experiment" at the bottom, "Audio" | "MIDI" 8 px above it; both may
        // cover the last rows of a short column.
        auto foot = rightColumn.reduced (13);
        // Starts again from the whole column and works upwards, so these three hold their place at
        // the bottom whatever the page above them does.
        p.newExperiment = foot.removeFromBottom (32);
        foot.removeFromBottom (8);
        auto switches = foot.removeFromBottom (32);
        p.audio = switches.removeFromLeft (juce::jmax (0, (switches.getWidth() - 8) / 2));
        switches.removeFromLeft (8);
        p.midi = switches;
        return p;
    }

    // The wave scope's strip at the foot of the Tank's area.
    void splitWaveScope (const EditorView& view, EditorGeometry& g)
    {
        if (view.laboratory != Laboratory::waveTank || ! view.measure)
            return;
        // A third of the main view within its limits: of 515 px a third is 171, so the scope gets
        // 176 and the main view keeps 515 - 176 - 8 = 331. The frame must be split before this,
        // and since it runs ahead of the replay branch, a replay in the Wave Tank has the scope
        // too.
        g.waveScope = g.mainView.removeFromBottom (juce::jlimit (176, 212, g.mainView.getHeight() / 3));
        g.mainView.removeFromBottom (8);
    }

    // Needs the take bar as well as the strip, because the tools at the left are placed from the
    // bar's own edge and the strip is already inset by 10 px.
    WaveTankGeometry waveTankGeometry (const EditorView& view, Box strip, Box takeBar, Box rightColumn)
    {
        WaveTankGeometry t;

        // Take strip: the wall tools and "Measure" at fixed places, the rest from the right.
        const int x = takeBar.getX(), y = takeBar.getY() + 8;
        // A plate has no walls to draw, so both tools go without a box. "Measure" keeps its place
        // all the same and does not slide to the left.
        if (! view.plate)
        {
            t.draw = Box (x + 12, y, 55, 28);
            t.clearBarriers = Box (x + 74, y, 104, 28);
        }
        t.measure = Box (x + 185, y, 79, 28);
        // Ends 10 px inside the bar's right edge, and the second limit keeps the right side from
        // passing the left one. In a bar of 810 px, "Pause" covers 730 to 800 from the bar's left,
        // "Excite pair" 625 to 724 and "Clear waves" 525 to 619.
        auto tools = strip.withLeft (juce::jmax (strip.getX(), x + 195)).withRight (juce::jmax (x + 195, takeBar.getRight() - 10));
        t.pause = tools.removeFromRight (70);
        tools.removeFromRight (6);
        t.excitePair = tools.removeFromRight (99);
        tools.removeFromRight (6);
        t.clearWaves = tools.removeFromRight (94);

        // Six tabs of fixed widths, centred; the section heading (placed with the frame) under them.
        auto inner = rightColumn.reduced (13);
        const auto tabRow = inner.removeFromTop (32);
        // The tabs span 194 + 43 = 237 px, exactly the inside of a column of 263, so the centring
        // adds nothing at that width.
        const int x0 = inner.getX() + (inner.getWidth() - 237) / 2;
        // Each offset is the previous offset plus its width plus a gap of 3, for example 33 + 40 +
        // 3 = 76. A changed width therefore moves every offset after it, and the total of 237 in
        // the line above. There are six entries, one for each tab.
        constexpr int offsets[] { 0, 33, 76, 110, 156, 194 }, widths[] { 30, 40, 31, 43, 35, 43 };
        for (size_t i = 0; i < t.tabs.size(); ++i)
            t.tabs[i] = Box (x0 + offsets[i], tabRow.getY(), widths[i], tabRow.getHeight());
        // The same 9 and 29 px that editorGeometry uses for the section heading; the two must stay
        // equal.
        inner.removeFromTop (9);
        inner.removeFromTop (29);
        t.column = inner;
        {
            // The pose block, 53 px above the bottom: "Hold slow", then the slot's row, then "Save" | "Recall".
            const auto bottom = rightColumn.reduced (13);
            // The block's 90 px are rows of 29, 27 and 29 with a gap of 5, and the last row is
            // simply what remains. It starts 143 px above the bottom margin, which leaves 21 px
            // between it and the "Audio" and "MIDI" row.
            auto block = Box (bottom.getX(), bottom.getBottom() - 53 - 90, bottom.getWidth(), 90);
            auto holdRow = block.removeFromTop (29);
            // Lower than its 29 px row, which leaves 4 px before the slot's row below.
            t.holdSlow = holdRow.removeFromRight (juce::jmin (74, holdRow.getWidth())).withHeight (25);
            auto slotRow = block.removeFromTop (27);
            t.rename = slotRow.removeFromRight (juce::jmin (69, slotRow.getWidth()));
            slotRow.removeFromRight (5);
            t.poseSlot = slotRow;
            block.removeFromTop (5);
            t.save = block.removeFromLeft (juce::jmax (0, (bottom.getWidth() - 5) / 2));
            block.removeFromLeft (5);
            t.recall = block;
        }
        // Has a box on the Tank page alone, and not with a plate. It sits 162 px down the column,
        // and its right edge moves in by 6 px while spheres are dropping.
        if (view.tankPage && ! view.plate)
        {
            // Under two rows of Chooser pairs and the pair polarity row.
            auto rows = inner;
            rows.removeFromTop (57 + 57 + 48);
            const auto box = rows.removeFromTop (27);
            t.dropSphere = view.dropping ? box.withTrimmedRight (6) : box;
        }

        auto foot = rightColumn.reduced (13);
        // One row here, where the Particle Lab's column has two. At 237 px "Audio" gets 114 and
        // "MIDI" 115.
        foot = foot.removeFromBottom (32);
        t.audio = foot.removeFromLeft (juce::jmax (0, (foot.getWidth() - 8) / 2));
        foot.removeFromLeft (8);
        t.midi = foot;
        return t;
    }

    // Two cells side by side: the first half of (width - 6), the second the rest after 6.
    std::pair<Box, Box> buttonPair (Box row)
    {
        // In the Sound Waves column, 235 px wide inside its margins, this gives 114 and 115.
        const auto first = row.removeFromLeft ((row.getWidth() - 6) / 2);
        row.removeFromLeft (6);
        return { first, row };
    }

    // Uses 17 + 27 = 44 px, the height its callers pass in. A lower cell shortens the box and not
    // the caption, as the caption is cut first.
    ChooserBoxes chooserIn (Box cell)
    {
        ChooserBoxes c;
        c.caption = cell.removeFromTop (17);
        c.box = cell.removeFromTop (27);
        return c;
    }

    // Caption at the left, readout (at most 94 wide) at the right, both `strip` high; the slider
    // under them after `gap`.
    FaderBoxes faderIn (Box cell, int strip, int gap)
    {
        FaderBoxes f;
        auto top = cell.removeFromTop (strip);
        // The readout is cut before the caption, so in a narrow cell the caption gives way. The
        // slider takes whatever height is left: a cell of 40 with a strip of 17 and a gap of 2
        // leaves 21.
        f.readout = top.removeFromRight (juce::jmin (94, top.getWidth()));
        f.caption = top;
        cell.removeFromTop (gap);
        f.slider = cell;
        return f;
    }

    // Shared by the oscilloscope and waveguide pages. The area comes in by reference, so the
    // caller goes on directly below the last fader. Caption and box are 1 px higher each than
    // those of chooserIn.
    void layOutLayerBlock (Box& area, SoundWavesGeometry& s)
    {
        s.waveform.caption = area.removeFromTop (18);
        s.waveform.box = area.removeFromTop (28);
        area.removeFromTop (8);
        for (auto& f : s.layerFaders)
            f = faderIn (area.removeFromTop (40), 17, 2);
    }

    // Fills in one page and returns, unlike the Particle Lab's version. Boxes belonging to another
    // page keep their initial value, so a reader has to look at the page stored in the result
    // first.
    SoundWavesGeometry soundWavesGeometry (const EditorView& view, Box strip, Box column, EditorGeometry& g)
    {
        using Page = SoundWavesGeometry::Page;
        SoundWavesGeometry s;
        // The flag for the effects counts only while the sound guide is open; without the guide
        // the page is the oscilloscope whatever that flag says.
        s.page = ! view.soundGuide ? Page::oscilloscope : view.guideEffectsShown ? Page::effects : Page::waveguide;

        s.pause = strip.removeFromRight (80);
        strip.removeFromRight (8);
        s.listen = strip.removeFromRight (95);
        strip.removeFromRight (8);
        s.audio = strip.removeFromRight (76);
        // At the strip's left end, where the cuts from the right leave room. Of a strip of 790 px
        // 523 remain, so it gets its full 143.
        s.lockPitch = { strip.getX(), strip.getY(), juce::jmin (143, strip.getWidth()), strip.getHeight() };

        auto area = Box (column.getX() + 14, column.getY() + 13, juce::jmax (0, column.getWidth() - 28),
                         juce::jmax (0, column.getHeight() - 26));
        std::tie (s.oscilloscopeTab, s.waveguideTab) = buttonPair (area.removeFromTop (29));
        area.removeFromTop (8);
        // This laboratory has a heading of its own size, 17 px instead of 29, and places it here.
        // For that reason editorGeometry returns before its common heading step.
        g.sectionHeading = area.removeFromTop (17);

        if (s.page == Page::oscilloscope)
        {
            s.demonstration = area.removeFromTop (27);
            area.removeFromTop (5);
            auto chords = area.removeFromTop (27);
            s.chordRoot = chords.removeFromLeft (57);
            chords.removeFromLeft (6);
            s.chordType = chords;
            area.removeFromTop (7);
            auto layers = area.removeFromTop (26);
            // The 5 and the 16, four gaps of 4, are written for five buttons, so a change in their
            // number has to change this line. A width of 235 gives 219 / 5 = 43 px each.
            const int w = juce::jmax (0, (layers.getWidth() - 16) / 5);
            for (auto& b : s.layerButtons)
            {
                b = layers.removeFromLeft (w);
                layers.removeFromLeft (4);
            }
            area.removeFromTop (7);
            layOutLayerBlock (area, s);

            // From here the page is filled from the bottom up, which leaves spare height between
            // the layer faders and the time window.
            std::tie (s.playKeys, s.overlay) = buttonPair (area.removeFromBottom (28));
            area.removeFromBottom (5);
            s.timeWindow = faderIn (area.removeFromBottom (38), 17, 2);
            return s;
        }

        // This row is common to the waveguide and effects pages, which both continue below it.
        std::tie (s.source, s.effects) = buttonPair (area.removeFromTop (27));
        area.removeFromTop (6);

        if (s.page == Page::waveguide)
        {
            layOutLayerBlock (area, s);
            s.customReflection = faderIn (area.removeFromTop (38), 17, 2);
            // Captions and boxes are split with the same rule at the same width, so each box lies
            // exactly under its caption.
            std::tie (s.panelA.caption, s.panelB.caption) = buttonPair (area.removeFromTop (17));
            std::tie (s.panelA.box, s.panelB.box) = buttonPair (area.removeFromTop (27));
            area.removeFromTop (8);
            s.sendPulse = area.removeFromTop (29);
            area.removeFromTop (6);
            std::tie (s.reflectionsOnly, s.repeatBounces) = buttonPair (area.removeFromTop (29));
            return s;
        }

        s.effect = chooserIn (area.removeFromTop (44));
        area.removeFromTop (4);
        s.waveform = chooserIn (area.removeFromTop (44));
        area.removeFromTop (4);
        std::tie (s.keyboard.caption, s.scopeWindow.caption) = buttonPair (area.removeFromTop (17));
        std::tie (s.keyboard.box, s.scopeWindow.box) = buttonPair (area.removeFromTop (27));
        area.removeFromTop (4);
        // On this page the two buttons share the bottom row, while the waveguide page stacks them
        // among its other rows. Cutting them off before the faders means that a short column
        // squeezes the lowest faders and doesn't push them over the buttons.
        std::tie (s.sendPulse, s.reflectionsOnly) = buttonPair (area.removeFromBottom (29));
        // With no effect chosen, the faders and the dry monitor stay unset, which is how callers
        // learn that they aren't shown. Each fader takes 36 px and a gap of 2, with a slider 20
        // high.
        if (view.guideEffectChosen)
        {
            s.effectFaders.emplace();
            for (auto& f : *s.effectFaders)
            {
                f = faderIn (area.removeFromTop (36), 16, 0);
                area.removeFromTop (2);
            }
            area.removeFromTop (6);
            s.dryMonitor = area.removeFromTop (26);
        }
        return s;
    }

    ExperimentsGeometry experimentsGeometry (Box strip, Box rightColumn, EditorGeometry& g)
    {
        ExperimentsGeometry x;
        // Buttons are cut from both ends and the live sound reading gets the middle: of a strip of
        // 790 px, 587 remain after the right side, 484 after "Live sound", and 476 once the last 8
        // are trimmed.
        x.pause = strip.removeFromRight (82);
        strip.removeFromRight (8);
        x.resetMotion = strip.removeFromRight (113);
        x.liveSound = strip.removeFromLeft (94);
        strip.removeFromLeft (9);
        x.liveSoundReading = strip.withTrimmedRight (8);

        auto inner = rightColumn.reduced (13);
        auto tabs = inner.removeFromTop (29);
        x.controlsTab = tabs.removeFromLeft (juce::jmin ((tabs.getWidth() - 5) / 2, tabs.getWidth()));
        tabs.removeFromLeft (5);
        x.routingTab = tabs;
        // Follows the tabs without a gap and is 31 px high, so this laboratory places its own
        // heading as Sound Waves does.
        g.sectionHeading = inner.removeFromTop (31);

        // Taken off before the content is set, so the room panels end above "Audio" and "MIDI"; in
        // the Particle Lab the column runs on beneath them. A column of 602 px leaves 484 for the
        // content.
        auto foot = inner.removeFromBottom (32);
        x.audio = foot.removeFromLeft (juce::jmin ((foot.getWidth() - 8) / 2, foot.getWidth()));
        foot.removeFromLeft (8);
        x.midi = foot;
        x.content = inner;
        return x;
    }
} // namespace

// At most one of the four laboratory results is filled in, and none during a replay. Callers use
// that to tell what is on screen, so a new branch must keep to it.
EditorGeometry editorGeometry (const EditorView& view)
{
    EditorGeometry g;
    // Begins at (0, 0), so the boxes that follow are in the editor's own coordinates.
    auto area = Box (0, 0, view.width, view.height).reduced (outerInsetX, outerInsetY);
    layOutHeader (view, area, g);
    splitFrame (area, g);
    layOutTakeRow (g);
    splitWaveScope (view, g);

    const bool particleLab = view.laboratory == Laboratory::particleLab;
    // Returns before a laboratory is laid out, so "Pause", the tabs and the other laboratory
    // buttons have no box while a take replays. The frame itself, with the right column and the
    // main view, is already set.
    if (view.replaying)
    {
        // The recorded area's view (and the wave scope with Measure on) take mainView when they join.
        g.stageShown = particleLab;
        g.tankShown = view.laboratory == Laboratory::waveTank;
        g.experimentViewShown = view.laboratory == Laboratory::experiments;
        g.soundGuideShown = view.laboratory == Laboratory::soundWaves && view.soundGuide;
        g.soundScopeShown = view.laboratory == Laboratory::soundWaves && ! view.soundGuide;
        // The take row had given both buttons a place; it is withdrawn because neither can be used
        // during a replay.
        g.record.reset();
        g.resetDefaults.reset();
        const auto strip = g.takeStrip;
        // Moves "Replay", which reads "Stop play" now, up into the strip that no laboratory is
        // using. It is 96 px wide at most, and the status text begins at 108, 12 px after it, and
        // runs to the strip's end.
        g.replay = { strip.getX(), strip.getY() + 1, juce::jmin (96, strip.getWidth()), juce::jmax (0, strip.getHeight() - 1) };
        g.takeStatus = { strip.getX() + 108, strip.getY(), juce::jmax (0, strip.getWidth() - 108), strip.getHeight() };
        return g;
    }

    const auto column = g.rightColumn;
    if (view.laboratory == Laboratory::soundWaves)
    {
        g.soundGuideShown = view.soundGuide;
        g.soundScopeShown = ! view.soundGuide;
        g.soundWaves = soundWavesGeometry (view, g.takeStrip, column, g);
        return g;
    }

    if (view.laboratory == Laboratory::experiments)
    {
        g.experimentViewShown = true;
        g.experiments = experimentsGeometry (g.takeStrip, column, g);
        return g;
    }

    auto inner = column.reduced (13);
    // Tabs of 32, a gap of 9 and a heading of 29, the same steps as in the two column functions
    // called below. Change them in all three places together.
    inner.removeFromTop (32);
    inner.removeFromTop (9);
    g.sectionHeading = inner.removeFromTop (29);

    if (particleLab)
    {
        g.stageShown = true;
        g.particleLab = particleLabGeometry (view, g.takeStrip, column);
    }
    else
    {
        g.tankShown = true;
        g.waveTank = waveTankGeometry (view, g.takeStrip, g.takeBar, column);
    }
    return g;
}

namespace
{
    // The member is a template argument, so each use is a plain function without captures and its
    // address can stand in the constant table. A call works out the whole frame and gives no box
    // in another laboratory or during a replay.
    template <Box ParticleLabGeometry::*member>
    std::optional<Box> particleLabBox (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value())
            return std::nullopt;
        return (*g.particleLab).*member;
    }

    // Takes members of different types because some of these boxes are optional. One that was left
    // unset, such as "Draw" with a plate, passes through as no box.
    template <auto WaveTankGeometry::*member>
    std::optional<Box> waveTankBox (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.waveTank.has_value())
            return std::nullopt;
        return (*g.waveTank).*member;
    }

    template <size_t index>
    std::optional<Box> waveTankTab (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.waveTank.has_value())
            return std::nullopt;
        return g.waveTank->tabs[index];
    }

    template <Box ExperimentsGeometry::*member>
    std::optional<Box> experimentsBox (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.experiments.has_value())
            return std::nullopt;
        return (*g.experiments).*member;
    }

    // A control that both laboratories show, each in its own place.
    template <Box ParticleLabGeometry::*inLab, Box ExperimentsGeometry::*inRooms>
    std::optional<Box> shared (const EditorView& view)
    {
        // The order of the two doesn't matter, since one frame holds the result of one laboratory
        // at most.
        if (const auto box = particleLabBox<inLab> (view))
            return box;
        return experimentsBox<inRooms> (view);
    }

    using SoundPage = SoundWavesGeometry::Page;

    // A box of the Sound Waves frame, on the pages it is shown on.
    template <Box SoundWavesGeometry::*member, SoundPage... pages>
    std::optional<Box> soundWavesBox (const EditorView& view)
    {
        // The fold is true when the current page equals none of the listed ones. With waveguide
        // and effects listed, the oscilloscope page fails both comparisons and gets no box.
        const auto g = editorGeometry (view);
        if (! g.soundWaves.has_value() || ((g.soundWaves->page != pages) && ...))
            return std::nullopt;
        return (*g.soundWaves).*member;
    }

    template <Box SoundWavesGeometry::*member>
    std::optional<Box> anySoundWavesPage (const EditorView& view)
    {
        // Names all three pages, because soundWavesBox gives no box for a page that isn't listed.
        // A new page has to be added here as well.
        return soundWavesBox<member, SoundPage::oscilloscope, SoundPage::waveguide, SoundPage::effects> (view);
    }

    template <size_t index>
    std::optional<Box> layerButton (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.soundWaves.has_value() || g.soundWaves->page != SoundPage::oscilloscope)
            return std::nullopt;
        return g.soundWaves->layerButtons[index];
    }

    template <size_t index>
    std::optional<Box> tab (const EditorView& view)
    {
        // No check of the page, unlike the lookups below: the tabs stay visible on each page of
        // the laboratory.
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value())
            return std::nullopt;
        return g.particleLab->tabs[index];
    }

    // A fixed button of one Particle Lab page.
    template <size_t index>
    std::optional<Box> rulesSection (const EditorView& view)
    {
        // The boxes exist on the other pages too, so the page has to be compared here. The section
        // doesn't matter, as the four buttons stay while any of them is chosen.
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value() || view.labPage != EditorView::LabPage::rules)
            return std::nullopt;
        return g.particleLab->sections[index];
    }

    // The Environment section's barrier tools, in place of the Wave Tank's.
    template <Box ParticleLabGeometry::*member>
    std::optional<Box> environmentBox (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value() || view.labPage != EditorView::LabPage::rules || view.rulesSection != 0)
            return std::nullopt;
        return (*g.particleLab).*member;
    }

    // A box of one Rules section (0 Environment, 1 Particles, 2 Wind, 3 Collisions), or of several.
    template <int... sections>
    std::optional<Box> sectionBox (const EditorView& view, Box ParticleLabGeometry::*member)
    {
        // Takes the member as an ordinary argument, so a table entry has to wrap the call in a
        // lambda. The fold rejects the view when its section matches none of those listed: <0, 1>
        // lets Environment and Particles through.
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value() || view.labPage != EditorView::LabPage::rules || ((view.rulesSection != sections) && ...))
            return std::nullopt;
        return (*g.particleLab).*member;
    }

    template <size_t index>
    std::optional<Box> layerPair (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        if (! g.particleLab.has_value() || view.labPage != EditorView::LabPage::rules || view.rulesSection != 3)
            return std::nullopt;
        return g.particleLab->layerPairs[index];
    }

    // The pose block's buttons: on the Rules page's Environment and Particles sections, or on the
    // Wave Tank's Routing page.
    template <Box ParticleLabGeometry::*inLab, Box WaveTankGeometry::*inTank>
    std::optional<Box> poseButton (const EditorView& view)
    {
        // An empty box means that the pose block found no room in the column. It is turned into no
        // box here, so that nobody aims at a rectangle of size zero.
        if (const auto box = sectionBox<0, 1> (view, inLab))
            return box->isEmpty() ? std::nullopt : box;
        const auto g = editorGeometry (view);
        if (! g.waveTank.has_value() || ! view.tankRouting)
            return std::nullopt;
        return (*g.waveTank).*inTank;
    }

    // The guide's own "Hide", where the guide panel places it at its top right.
    std::optional<Box> hideButton (const EditorView& view)
    {
        const auto panel = editorGeometry (view).guidePanel;
        if (panel.isEmpty())
            return std::nullopt;
        // Leaves 14 px to the panel's right edge. It works from the panel's box, so it holds for a
        // docked guide and a floating one; with the panel at 18 to 240, the button covers 183 to
        // 226.
        return Box { panel.getRight() - 57, panel.getY() + 12, 43, 25 };
    }

    template <Box ParticleLabGeometry::*member, bool motion, bool sphere = false>
    std::optional<Box> routingButton (const EditorView& view)
    {
        const auto g = editorGeometry (view);
        // One box can carry two names: "Motion / sphere" while the motion view is hidden and
        // "Event routing" while it shows. That switch is visible in both motion views, so it skips
        // the comparison with the sphere physics flag that the other buttons need.
        if (! g.particleLab.has_value() || view.labPage != EditorView::LabPage::routing || view.motionShown != motion
            || (member != &ParticleLabGeometry::motion && view.spherePhysics != sphere))
            return std::nullopt;
        return (*g.particleLab).*member;
    }

    template <size_t index>
    std::optional<Box> labButton (const EditorView& view)
    {
        return editorGeometry (view).labButtons[index];
    }

    // The box is worked out before the call even when it isn't shown; the flag just decides
    // whether it is passed on.
    std::optional<Box> when (bool shown, std::optional<Box> box) { return shown ? box : std::nullopt; }

    std::optional<Box> either (std::optional<Box> first, std::optional<Box> second) { return first.has_value() ? first : second; }

    std::optional<Box> pauseBox (const EditorView& v)
    {
        // Tries the four laboratories in turn. "Pause" and "Run" both use this box, and the
        // running flag decides which of the two names has it.
        const auto box = either (shared<&ParticleLabGeometry::pause, &ExperimentsGeometry::pause> (v), waveTankBox<&WaveTankGeometry::pause> (v));
        return box.has_value() ? box : anySoundWavesPage<&SoundWavesGeometry::pause> (v);
    }

    // A button of the experiment browser's card, centred over the editor, at its card-relative box.
    template <int page, int x, int y, int w, int h>
    std::optional<Box> libraryBox (const EditorView& v)
    {
        // A negative page in the view means that no card is open. A negative page in the template
        // stands for a button found on every card.
        if (v.libraryPage < 0 || (page >= 0 && v.libraryPage != page))
            return std::nullopt;
        const int cardW = v.libraryPage == 0 ? 856 : 548, cardH = v.libraryPage == 0 ? 588 : 330;
        // A negative x selects this value. "Close" is 76 wide and so ends 26 px before the card's
        // right edge on both sizes: 754 + 76 = 830 of 856, and 446 + 76 = 522 of 548.
        const int closeX = v.libraryPage == 0 ? 754 : 446;
        // At 1184 x 740 the large card starts at (164, 76), which puts its "Close" at (918, 102).
        return Box { (v.width - cardW) / 2 + (x < 0 ? closeX : x), (v.height - cardH) / 2 + y, w, h };
    }

    // A name that several laboratories use has a single row whose lookup tries each of them,
    // because the search by name stops at the first match. Names that swap on one button, such as
    // "Record" and "Stop rec", have a row each and are told apart by a flag of the view.
    constexpr NamedControl table[] {
        // Header.
        { "Particle Lab", labButton<0> },
        { "Wave Tank", labButton<1> },
        { "Sound Waves", labButton<2> },
        { "Experiments", labButton<3> },
        { "Browse", [] (const EditorView& v) -> std::optional<Box> { return editorGeometry (v).browse; } },
        { "About", [] (const EditorView& v) -> std::optional<Box> { return editorGeometry (v).about; } },
        { "Guide", [] (const EditorView& v) { return editorGeometry (v).guideButton; } },
        { "Hide", hideButton },

        // The experiment browser and the about card.
        { "Close", libraryBox<-1, -1, 26, 76, 34> },
        { "Clear all", libraryBox<0, 743, 78, 87, 34> },
        { "Favourites", libraryBox<0, 625, 78, 109, 34> },
        { "Favourite", libraryBox<0, 446, 528, 144, 34> },
        { "Open", libraryBox<0, 680, 528, 150, 34> },

        // Take bar.
        { "Record", [] (const EditorView& v) { return when (! v.recording, editorGeometry (v).record); } },
        { "Stop rec", [] (const EditorView& v) { return when (v.recording, editorGeometry (v).record); } },
        { "Replay", [] (const EditorView& v) { return when (! v.replaying, editorGeometry (v).replay); } },
        { "Stop play", [] (const EditorView& v) { return when (v.replaying, editorGeometry (v).replay); } },
        { "Reset defaults", [] (const EditorView& v) { return editorGeometry (v).resetDefaults; } },

        // The Particle Lab's column tabs, take strip and column foot.
        { "Physics", tab<0> },
        { "Rules", tab<1> },
        { "Sound", [] (const EditorView& v) { return tab<2> (v) ? tab<2> (v) : waveTankTab<4> (v); } },
        { "Routing", [] (const EditorView& v)
          {
              // The three laboratories with a routing tab; Sound Waves has none and ends up with
              // no box.
              if (const auto box = tab<3> (v))
                  return box;
              if (const auto box = waveTankTab<5> (v))
                  return box;
              return experimentsBox<&ExperimentsGeometry::routingTab> (v);
          } },
        { "Vectors", particleLabBox<&ParticleLabGeometry::vectors> },
        { "Log", particleLabBox<&ParticleLabGeometry::log> },
        { "Pause", [] (const EditorView& v) { return when (v.running, pauseBox (v)); } },
        { "Run", [] (const EditorView& v) { return when (! v.running, pauseBox (v)); } },
        { "Drop sphere", [] (const EditorView& v)
          { return either (particleLabBox<&ParticleLabGeometry::drop> (v), waveTankBox<&WaveTankGeometry::dropSphere> (v)); } },
        { "New experiment", particleLabBox<&ParticleLabGeometry::newExperiment> },
        { "Environment", rulesSection<0> },
        { "Particles", rulesSection<1> },
        { "Wind", rulesSection<2> },
        { "Collisions", rulesSection<3> },
        { "Fission", [] (const EditorView& v) { return sectionBox<1> (v, &ParticleLabGeometry::fission); } },
        { "Fusion", [] (const EditorView& v) { return sectionBox<1> (v, &ParticleLabGeometry::fusion); } },
        { "Mixed materials", [] (const EditorView& v) { return sectionBox<1> (v, &ParticleLabGeometry::mixedMaterials); } },
        { "Show wind zones", [] (const EditorView& v) { return sectionBox<2> (v, &ParticleLabGeometry::showWindZones); } },
        { "A / A", layerPair<0> },
        { "A / B", layerPair<1> },
        { "B / B", layerPair<2> },
        { "A / C", layerPair<3> },
        { "B / C", layerPair<4> },
        { "C / C", layerPair<5> },
        { "Rename", poseButton<&ParticleLabGeometry::rename, &WaveTankGeometry::rename> },
        { "Save", poseButton<&ParticleLabGeometry::save, &WaveTankGeometry::save> },
        { "Recall", poseButton<&ParticleLabGeometry::recall, &WaveTankGeometry::recall> },
        { "Rewind", [] (const EditorView& v)
          {
              // Stands apart from the other pose buttons because the Wave Tank has no "Rewind" to
              // fall back on. The check for an empty box is the same as theirs.
              const auto box = sectionBox<0, 1> (v, &ParticleLabGeometry::rewind);
              return box.has_value() && box->isEmpty() ? std::nullopt : box;
          } },
        { "Quadratic drag", [] (const EditorView& v) { return sectionBox<0> (v, &ParticleLabGeometry::quadraticDrag); } },
        { "Buoyancy", [] (const EditorView& v) { return sectionBox<0> (v, &ParticleLabGeometry::buoyancy); } },
        { "Auto slow", [] (const EditorView& v) { return sectionBox<0> (v, &ParticleLabGeometry::autoSlow); } },
        { "Hold slow", [] (const EditorView& v) -> std::optional<Box>
          {
              // Found in the Environment section or on the Wave Tank's Routing page. Unlike the
              // pose buttons it needs no check for an empty box, as its row is not part of the
              // block that can be left out.
              if (const auto box = sectionBox<0> (v, &ParticleLabGeometry::holdSlow))
                  return box;
              const auto g = editorGeometry (v);
              return g.waveTank.has_value() && v.tankRouting ? std::optional<Box> (g.waveTank->holdSlow) : std::nullopt;
          } },
        { "Split on collision", [] (const EditorView& v) -> std::optional<Box>
          {
              const auto g = editorGeometry (v);
              // The box is worked out on each page of the laboratory, so without this check the
              // button would be reported under the controls of another page.
              if (! g.particleLab.has_value() || v.labPage != EditorView::LabPage::physics)
                  return std::nullopt;
              return g.particleLab->splitOnCollision;
          } },
        { "Motion / sphere", routingButton<&ParticleLabGeometry::motion, false> },
        { "Event routing", routingButton<&ParticleLabGeometry::motion, true> },
        { "Sphere physics", routingButton<&ParticleLabGeometry::spherePhysics, true, false> },
        { "Motion routing", routingButton<&ParticleLabGeometry::spherePhysics, true, true> },
        { "Apply sphere note", routingButton<&ParticleLabGeometry::applySphereNote, true, false> },
        { "Send motion MIDI CC", routingButton<&ParticleLabGeometry::sendMotionCC, true, false> },
        { "Audio", [] (const EditorView& v)
          {
              // Sound Waves has an "Audio" button but no "MIDI" one, so the row after this stops
              // at three laboratories.
              const auto box = either (shared<&ParticleLabGeometry::audio, &ExperimentsGeometry::audio> (v), waveTankBox<&WaveTankGeometry::audio> (v));
              return box.has_value() ? box : anySoundWavesPage<&SoundWavesGeometry::audio> (v);
          } },
        { "MIDI", [] (const EditorView& v) { return either (shared<&ParticleLabGeometry::midi, &ExperimentsGeometry::midi> (v), waveTankBox<&WaveTankGeometry::midi> (v)); } },

        // The Wave Tank's take-strip tools and column tabs.
        { "Draw", [] (const EditorView& v) { return either (waveTankBox<&WaveTankGeometry::draw> (v), environmentBox<&ParticleLabGeometry::drawBarrier> (v)); } },
        { "Clear", environmentBox<&ParticleLabGeometry::clearBarriers> },
        { "Clear barriers", waveTankBox<&WaveTankGeometry::clearBarriers> },
        { "Measure", waveTankBox<&WaveTankGeometry::measure> },
        { "Clear waves", waveTankBox<&WaveTankGeometry::clearWaves> },
        { "Excite pair", waveTankBox<&WaveTankGeometry::excitePair> },
        { "Tank", waveTankTab<0> },
        { "Surface", waveTankTab<1> },
        { "Osc.", waveTankTab<2> },
        { "Pickups", waveTankTab<3> },

        // The Experiments laboratory's column tabs and take strip.
        { "Controls", experimentsBox<&ExperimentsGeometry::controlsTab> },
        { "Reset motion", experimentsBox<&ExperimentsGeometry::resetMotion> },

        // Sound Waves: the take strip, the column's tabs and the buttons of its pages.
        { "Listen", anySoundWavesPage<&SoundWavesGeometry::listen> },
        { "Lock MIDI pitch", anySoundWavesPage<&SoundWavesGeometry::lockPitch> },
        { "Oscilloscope", anySoundWavesPage<&SoundWavesGeometry::oscilloscopeTab> },
        { "Waveguide", anySoundWavesPage<&SoundWavesGeometry::waveguideTab> },
        { "A", layerButton<0> },
        { "B", layerButton<1> },
        { "C", layerButton<2> },
        { "D", layerButton<3> },
        { "E", layerButton<4> },
        { "Play keys", [] (const EditorView& v) { return when (v.playKeys, soundWavesBox<&SoundWavesGeometry::playKeys, SoundPage::oscilloscope> (v)); } },
        { "Transpose mix", [] (const EditorView& v) { return when (! v.playKeys, soundWavesBox<&SoundWavesGeometry::playKeys, SoundPage::oscilloscope> (v)); } },
        { "Overlay", soundWavesBox<&SoundWavesGeometry::overlay, SoundPage::oscilloscope> },
        { "Source", soundWavesBox<&SoundWavesGeometry::source, SoundPage::waveguide, SoundPage::effects> },
        { "Effects", soundWavesBox<&SoundWavesGeometry::effects, SoundPage::waveguide, SoundPage::effects> },
        { "Send pulse", soundWavesBox<&SoundWavesGeometry::sendPulse, SoundPage::waveguide, SoundPage::effects> },
        { "Reflections only", soundWavesBox<&SoundWavesGeometry::reflectionsOnly, SoundPage::waveguide, SoundPage::effects> },
        { "Repeat bounces", soundWavesBox<&SoundWavesGeometry::repeatBounces, SoundPage::waveguide> },
        { "Dry monitor", [] (const EditorView& v) -> std::optional<Box>
          {
              const auto g = editorGeometry (v);
              // Needs no check of the page: the value is set on the effects page alone, and there
              // only with an effect chosen.
              return g.soundWaves.has_value() ? g.soundWaves->dryMonitor : std::nullopt;
          } },

        // Placed by the rows of the room, the scene or the selection shown: found on the screen.
        { "Live sound" },
        { "Tune live sound" },
        { "Follow chord" },
        { "Constrain notes" },
        { "Crest event routing" },
        { "Add pickup" },
        { "Point down" },
        { "Apply to sphere" },
        { "Hexagonal gates" },
        { "Arpeggiate treble sphere" },
        // The rooms' own tabs and buttons, in room order.
        { "Parallel rays" }, { "Billiard beads" }, { "Orbit" }, { "Notes" }, { "Both ends of each gate" },
        { "Trajectory B" }, { "Discharge capacitor" }, { "Set critical resistance" }, { "Motor scan" },
        { "Read photodiode" }, { "Inject from centre" }, { "Thermal wall" }, { "Cycle field" }, { "Set critical T" },
        { "Start flight" }, { "Repeat flight" }, { "Fire photon" }, { "Lamp" }, { "Set stopping voltage" },
        { "Trigger quake" }, { "Show reconstruction" }, { "Release tracer" }, { "Ground plane" }, { "Contours" },
        { "Measure diode" }, { "Sweep mirror B" }, { "Radial fringes" }, { "Other port" }, { "Inject particle" },
        { "Beam" }, { "Double barrier" }, { "Log spectrum" }, { "Tune gap to resonance" }, { "N. pole" }, { "Paris" },
        { "Equator" }, { "S. pole" }, { "Release bob" }, { "Time lapse" }, { "Release magnet" }, { "Open circuit" },
        { "Motor drive" }, { "Inject A" }, { "Inject B" }, { "Membrane" }, { "Absorb walls" }, { "Density overlay" },
        { "2856 K" }, { "Sun" }, { "12000 K" }, { "Sample photon" }, { "Read probe" }, { "Compare" }, { "Band-pass" },
        { "Photon stream" }, { "Coral" }, { "Spots" }, { "Labyrinth" }, { "Seed centre" }, { "Clear surface" },
        { "Wrap edges" }, { "Release rotor" }, { "Optical gate" }, { "Body axes" }, { "Flash star" },
        { "Align star" }, { "Sky guides" }, { "Match phase" }, { "Weak-limit curve" }, { "Time fall" },
        { "Time field" }, { "Capture electron" }, { "Remove electron" }, { "Manual field" }, { "Slip correction" },
        { "Thermal motion" }, { "Show charge" }, { "Choose upper" }, { "Choose lower" }, { "Load pulse" },
        { "Cycle load" }, { "Guides" }, { "Scan once" }, { "Read slit" }, { "Repeat scan" }, { "Sublevels" },
        { "Pulse A" }, { "Pulse B" }, { "Play lower" }, { "Play upper" }, { "Bridge open" }, { "Pressure audio" },
        { "Gust up" }, { "Gust down" }, { "Velocity vectors" }, { "Turn crank" }, { "Repeat cycle" }, { "Sample" },
        { "Detector" }, { "Load parents" }, { "Clear product" }, { "Stretch fast daughters" }, { "Align Moon" },
        { "Lock spin" }, { "Axes" }, { "Send atoms" }, { "Clear counts" }, { "Upper path open" },
        { "Lower path open" }, { "Read path" }, { "Auto source" }, { "Send impulse" }, { "Track" }, { "Cues" },
        { "Release beads" }, { "Flight" }, { "Start pass" }, { "Hear wave pressure" }, { "Apparatus" }, { "Optics" },
        { "Calibrate fibre" }, { "Pluck beam" }, { "Attractors +" }, { "Attractors -" }, { "Reveal reference G" },
        { "Loose" }, { "Bonded" }, { "Show bonds" }, { "Show trails" }, { "Disturb aggregate" }, { "Drive" },
        { "Circuit" }, { "Sweep DC bias" }, { "Positive pulse" }, { "Negative pulse" },
        { "Show current-voltage plot" }, { "Field" }, { "Ions" }, { "Show RF samples" }, { "Launch ion" },
        { "Launch all" }, { "Fluid" }, { "Seed" }, { "Probes" }, { "Seed wave" }, { "Uniform jet" }, { "Pulses" },
        { "Signal" }, { "Run sequence" }, { "Equilibrium" }, { "Tip" }, { "Refocus" }, { "Hear I/Q receiver" },
        { "Keep detuning audible" }, { "Lift weak echoes" }, { "Hear B0 as pitch" }, { "Water" }, { "Waves" },
        { "Gauges" }, { "Show free profiles" }, { "Repeat encounter" }, { "Launch" }, { "Return to start" },
    };
} // namespace

// The table is constant and lives as long as the program, so the span and the entries in it can be
// kept.
std::span<const NamedControl> namedControls()
{
    return table;
}

// Compares whole names and minds upper and lower case, so "Clear" doesn't find "Clear barriers". A
// null result means that the name is unknown; a known control that isn't on screen still has its
// entry, and its lookup gives no box. The entry belongs to the table and is not to be freed.
const NamedControl* findNamedControl (const juce::String& name)
{
    for (const auto& control : table)
        if (name == control.name)
            return &control;
    return nullptr;
}
} // namespace geometry
} // namespace kinetara
