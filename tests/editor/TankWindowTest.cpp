#include "editor/ProcessorViewLink.h"
#include "processor/Processor.h"
#include "state/LabProject.h"
#include "state/StateXml.h"
#include "support/OnScreenHost.h"
#include "views/Tank.h"

#include <functional>
#include <memory>
#include <utility>

namespace kinetara::test
{
namespace
{
    int cellIndex (TankPoint p)
    {
        int column = 0, row = 0;
        EXPECT_TRUE (WaveTank::cellAt (p, column, row));
        return row * WaveTank::columns + column;
    }
} // namespace

// Opens the Tank in a window on an X display, with the processor's blocks running and the view
// fed from its snapshots as the editor's tick feeds it, and plays it through the window's peer:
// clicks and a Shift-click excite the water, a "Draw" stroke becomes a wall the engine keeps (and a
// save writes), the double slit shows its closed cells, pickup L is dragged in one gesture per
// parameter, pickup C is added and removed with a right-click.
TEST (TankOnScreen, TheWaterIsExcitedWalledAndItsPickupsPlacedWithTheMouse)
{
    if (rerunOnPrivateDisplay ("TankOnScreen.*"))
        return;

    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    processor.prepareToPlay (48000.0, 480);
    ProcessorViewLink link { processor };
    auto& tree = processor.getParameterTree();
    auto setPlain = [&] (const char* id, float v)
    {
        auto* p = tree.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    auto plain = [&] (const char* id) { return tree.getRawParameterValue (id)->load(); };
    setPlain ("lab", 1.0f);

    juce::Component window;
    auto tank = makeTank (link);
    window.addAndMakeVisible (*tank);
    window.setSize (1000, 660);
    tank->setBounds (window.getLocalBounds());
    auto snapshot = std::make_unique<LabSnapshot>();
    std::int64_t version = 0;
    OnScreenHost host { processor, [&]
                {
                    if (processor.pullLabSnapshot (*snapshot, &version) && snapshot->waveTankActive != 0)
                        tank->update (*snapshot);
                    tank->repaint();
                } };

    window.setTopLeftPosition (0, 0);
    // Other tests may open windows on the same display meanwhile: the Tank stays above theirs.
    window.setAlwaysOnTop (true);
    window.addToDesktop (0);
    window.setVisible (true);
    host.run (300);
    ASSERT_TRUE (tank->isShowing());
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (peer->contains (tank->getBounds().getCentre(), true)) << "another window covers the Tank";
    ASSERT_EQ (snapshot->waveTankActive, 1);

    juce::int64 time = juce::Time::currentTimeMillis();
    auto mouse = [&] (juce::Point<float> at, juce::ModifierKeys mods, int advanceMs)
    {
        time += advanceMs;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + tank->getPosition().toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    };
    const juce::ModifierKeys none, leftButton (juce::ModifierKeys::leftButtonModifier);
    auto click = [&] (TankPoint p, bool rightButton = false)
    {
        const auto at = tank->tankToScreen (p, 0.0f);
        mouse (at, none, 300);   // apart from the last click, so that it is a single one
        mouse (at, rightButton ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) : leftButton, 10);
        mouse (at, none, 40);
    };
    auto heightAt = [&] (TankPoint p) { return snapshot->tank.heights[(size_t) cellIndex (p)]; };
    auto dropNear = [&] (TankPoint p)
    {
        for (const auto& stamp : tank->eventStamps())
            if (stamp.event.kind == 17 && std::hypot (stamp.event.x - p.x, stamp.event.y - p.y) < 0.3f)
                return true;
        return false;
    };

    // Blocks run until the engine's answer shows; a loaded machine may take longer than a frame.
    auto runUntil = [&] (auto&& shown)
    {
        for (int waited = 0; waited < 3000 && ! shown(); waited += 20)
            host.run (20);
    };

    // A click raises the water where it lands and sounds a drop there; Shift lowers it.
    const TankPoint up { -2.4f, 0.4f }, down { 2.2f, -0.6f };
    click (up);
    runUntil ([&] { return dropNear (up) && heightAt (up) > 0.0f; });
    EXPECT_TRUE (dropNear (up));
    EXPECT_GT (heightAt (up), 0.0f);
    // The peer takes only the buttons from an event; the keys come from the keyboard state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    click (down);
    juce::ModifierKeys::currentModifiers = none;
    runUntil ([&] { return dropNear (down) && heightAt (down) != 0.0f; });
    EXPECT_TRUE (dropNear (down));
    EXPECT_LT (heightAt (down), 0.0f);
    writePng (tank->createComponentSnapshot (tank->getLocalBounds()), "tank-before.png");

    // "Draw": a stroke across the water becomes a wall in the engine.
    tank->drawingWalls = true;
    const float wallY = -1.5f;
    mouse (tank->tankToScreen ({ -3.0f, wallY }, 0.0f), none, 300);
    mouse (tank->tankToScreen ({ -3.0f, wallY }, 0.0f), leftButton, 10);
    for (int step = 1; step <= 10; ++step)
    {
        mouse (tank->tankToScreen ({ -3.0f + 0.2f * (float) step, wallY }, 0.0f), leftButton, 16);
        host.run (10);
    }
    mouse (tank->tankToScreen ({ -1.0f, wallY }, 0.0f), none, 16);
    tank->drawingWalls = false;
    const int wallCell = cellIndex ({ -2.0f, wallY });
    runUntil ([&] { return snapshot->tank.wallMask[(size_t) wallCell] == 1 && tank->blockedCells()[(size_t) wallCell] == 1; });
    EXPECT_EQ (snapshot->tank.wallMask[(size_t) wallCell], 1);
    EXPECT_EQ (tank->blockedCells()[(size_t) wallCell], 1);
    EXPECT_EQ (snapshot->tank.wallMask[(size_t) cellIndex ({ -2.0f, 0.5f })], 0);
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto xml = readStateXml (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        const auto project = readLabProject (juce::ValueTree::fromXml (*xml).getChildWithName ("LAB_PROJECT"), processor.getScene());
        EXPECT_EQ (project.drawnWallMask[(size_t) wallCell], 1);
    }

    // The double slit: its barrier's closed cells come back with the snapshots.
    setPlain ("waveExperiment", 2.0f);
    const int barrierCell = cellIndex ({ 0.12f, 2.0f }), slitCell = cellIndex ({ 0.12f, 0.9f });
    runUntil ([&] { return snapshot->tank.experiment == 2 && tank->blockedCells()[(size_t) barrierCell] == 1; });
    EXPECT_EQ (snapshot->tank.experiment, 2);
    EXPECT_EQ (tank->blockedCells()[(size_t) barrierCell], 1);
    EXPECT_EQ (tank->blockedCells()[(size_t) slitCell], 0);
    writePng (tank->createComponentSnapshot (tank->getLocalBounds()), "tank-after.png");

    // Pickup L follows a drag, one gesture for each of its two parameters.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    } lx, ly;
    tree.getParameter ("pickupLX")->addListener (&lx);
    tree.getParameter ("pickupLY")->addListener (&ly);
    const auto l = tank->pickupPosition (0);
    auto p = tank->tankToScreen (l, 0.0f);
    mouse (p, none, 300);
    mouse (p, leftButton, 10);
    for (int step = 0; step < 8; ++step)
    {
        p += juce::Point<float> (-6.0f, 4.0f);
        mouse (p, leftButton, 16);
        host.run (10);
    }
    mouse (p, none, 16);
    const auto moved = tank->screenToTank (p);
    runUntil ([&] { return lx.ends == 1 && ly.ends == 1 && std::abs (tank->pickupPosition (0).x - moved.x) < 0.15f; });
    EXPECT_NEAR (plain ("pickupLX"), moved.x, 0.02f);
    EXPECT_NEAR (plain ("pickupLY"), moved.y, 0.02f);
    EXPECT_NEAR (tank->pickupPosition (0).x, moved.x, 0.15f);   // the engine placed it where it was let go
    EXPECT_EQ (lx.begins, 1);
    EXPECT_EQ (lx.ends, 1);
    EXPECT_EQ (ly.begins, 1);
    EXPECT_EQ (ly.ends, 1);
    tree.getParameter ("pickupLX")->removeListener (&lx);
    tree.getParameter ("pickupLY")->removeListener (&ly);

    // "Add pickup" brings C at its default place; a right-click on it takes it away.
    tank->addPickup ({ -2.12f, -0.92f });
    runUntil ([&] { return (tank->shownPickupMask() & 4) == 4; });
    EXPECT_EQ (tank->shownPickupMask() & 4, 4);
    click (tank->pickupPosition (2), true);
    runUntil ([&] { return (tank->shownPickupMask() & 4) == 0; });
    EXPECT_EQ ((int) plain ("pickupMask"), 3);
    EXPECT_EQ (tank->shownPickupMask() & 4, 0);

    window.removeFromDesktop();
}
} // namespace kinetara::test
