/*
 * Sets up what the Tank tests share: a laid-out view joined to a live processor, a snapshot to
 * edit, mouse events and a way to paint. A test changes the snapshot, hands it to the view with
 * show(), and then presses, paints or reads parameters back.
 */
#pragma once

// The Tank on its own, with the processor behind its link, and the snapshots and mouse events
// that its tests hand it. At 1072 x 761 the tank area is 1000 px wide: 100 px per tank unit.

#include "editor/ProcessorViewLink.h"
#include "editor/StageFixture.h"
#include "support/GestureCount.h"
#include "views/Tank.h"

#include <memory>

namespace kinetara::test
{
class TankTest : public ::testing::Test
{
protected:
    // Must stay first: members are built in this order and destroyed in reverse, so JUCE outlives
    // the processor, the link and the view.
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    ProcessorViewLink link { processor };
    std::unique_ptr<Tank> tank = makeTank (link);
    std::unique_ptr<LabSnapshot> snap = std::make_unique<LabSnapshot>();

    TankTest()
    {
        tank->setBounds (0, 0, 1072, 761);
        snap->clearCounter = 1;
        snap->waveTankActive = 1;
        snap->tank.outline = 2;
    }

    void show (double now = 1.0e6) { tank->updateAt (*snap, now); }

    juce::MouseEvent at (juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
    {
        // The mouse-down position is p as well, so a drag event made here carries no distance from
        // its press; the Tank has to remember the press itself.
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 tank.get(), tank.get(), juce::Time (0), p, juce::Time (0), clicks, false };
    }
    juce::MouseEvent at (TankPoint t, juce::ModifierKeys mods, int clicks = 1)
    {
        return at (tank->tankToScreen (t, 0.0f), mods, clicks);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys leftShift()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }

    float plain (const char* id)
    {
        // The ID must exist, as the pointer is used unchecked.
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void setPlain (const char* id, float value)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    juce::Image paintImage (double now = 1.0e6)
    {
        juce::Image image (juce::Image::ARGB, tank->getWidth(), tank->getHeight(), true);
        juce::Graphics g (image);
        tank->paintAt (g, now);
        return image;
    }
};
} // namespace kinetara::test
