#include "editor/EditorFixture.h"
#include "support/OnScreenHost.h"
#include "views/Stage.h"

namespace kinetara::test
{
namespace
{
    Stage* findStage (Editor& editor)
    {
        for (auto* child : editor.getChildren())
            if (child->getName() == "Interactive simulation")
                return dynamic_cast<Stage*> (child);
        return nullptr;
    }
} // namespace

// Opens the editor on an X display, double-clicks a sphere into the chamber, grabs it, drags it and
// throws it with mouse events delivered through the window's peer, and checks in the following
// blocks' snapshots that the sphere followed the pointer and flies off with the throw.
TEST (StageOnScreen, ASphereIsGrabbedDraggedAndThrownWithTheMouse)
{
    if (rerunOnPrivateDisplay ("StageOnScreen.*"))
        return;

    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    processor.prepareToPlay (48000.0, 480);
    OnScreenHost host { processor };
    auto editor = std::make_unique<Editor> (processor);
    editor->setTopLeftPosition (0, 0);
    // Other tests may open their windows on the same display meanwhile (ctest runs in parallel, and
    // under Wine every process shares one desktop). Windows hit-tests a peer's events against the
    // window actually on top at that point, so the Stage must stay above theirs.
    editor->setAlwaysOnTop (true);
    editor->addToDesktop (0);
    editor->setVisible (true);
    host.run (300);

    auto* stage = findStage (*editor);
    ASSERT_NE (stage, nullptr);
    ASSERT_TRUE (stage->isShowing());
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto stageCentre = stage->getBounds().getCentre();
    ASSERT_TRUE (peer->contains (stageCentre, true)) << "another window covers the Stage";

    juce::int64 time = juce::Time::currentTimeMillis();
    auto mouse = [&] (Vec2 world, bool down, int advanceMs)
    {
        time += advanceMs;
        const auto inEditor = stage->worldToView (world) + stage->getPosition().toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inEditor,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    };
    auto findSphere = [&] (Vec2 near) -> const Sphere*
    {
        const auto& s = stage->shownSnapshot();
        for (int i = 0; i < s.sphereCount; ++i)
            if (lengthSquared (s.spheres[(size_t) i].position() - near) < 0.36f)
                return &s.spheres[(size_t) i];
        return nullptr;
    };

    // Weightless, so that the sphere stays where the mouse leaves it.
    auto* gravity = processor.getParameterTree().getParameter ("gravity");
    gravity->setValueNotifyingHost (gravity->convertTo0to1 (0.0f));

    // A double click on empty space adds a sphere there.
    const Vec2 start { -2.0f, -1.2f };
    for (int click = 0; click < 2; ++click)
    {
        mouse (start, false, 40);
        mouse (start, true, 10);
        mouse (start, false, 40);
    }
    host.run (250);
    const Sphere* added = findSphere (start);
    ASSERT_NE (added, nullptr) << "no sphere appeared at the double click";
    const std::int32_t id = added->id;
    writePng (editor->createComponentSnapshot (editor->getLocalBounds()), "kinetara-stage-before.png");

    // Press, drag right and down in 16 ms steps while blocks run, and let go while moving.
    Vec2 p = added->position();
    mouse (p, false, 30);
    mouse (p, true, 20);
    host.run (40);
    EXPECT_EQ (stage->heldSphereId(), id);
    for (int step = 0; step < 12; ++step)
    {
        p += Vec2 { 0.2f, 0.05f };
        mouse (p, true, 16);
        host.run (16);
    }
    host.run (60);
    const Sphere* held = nullptr;
    for (int i = 0; i < stage->shownSnapshot().sphereCount; ++i)
        if (stage->shownSnapshot().spheres[(size_t) i].id == id)
            held = &stage->shownSnapshot().spheres[(size_t) i];
    ASSERT_NE (held, nullptr);
    EXPECT_NEAR (held->x, p.x, 0.05f);
    EXPECT_NEAR (held->y, p.y, 0.05f);
    EXPECT_EQ (stage->shownSnapshot().grabbedId, id);
    writePng (editor->createComponentSnapshot (editor->getLocalBounds()), "kinetara-stage-held.png");

    p += Vec2 { 0.2f, 0.05f };
    mouse (p, true, 16);
    mouse (p, false, 8);   // released 8 ms after the last move: the full throw
    EXPECT_EQ (stage->heldSphereId(), 0);
    host.run (120);

    const auto& after = stage->shownSnapshot();
    EXPECT_EQ (after.grabbedId, 0);
    const Sphere* thrown = nullptr;
    for (int i = 0; i < after.sphereCount; ++i)
        if (after.spheres[(size_t) i].id == id)
            thrown = &after.spheres[(size_t) i];
    ASSERT_NE (thrown, nullptr);
    // The pointer moved 12.5 world units per second to the right and a quarter of that down.
    EXPECT_GT (thrown->vx, 6.0f);
    EXPECT_GT (thrown->vy, 0.0f);
    EXPECT_GT (thrown->x, p.x + 0.3f);
    writePng (editor->createComponentSnapshot (editor->getLocalBounds()), "kinetara-stage-after.png");

    // A click on the "Rules" tab opens that page: its "Hold slow" button shows, the Physics page's
    // "Geometry" box goes.
    auto findChild = [&] (const juce::String& name) -> juce::Component*
    {
        for (auto* child : editor->getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    };
    auto* rules = findChild ("Rules");
    ASSERT_NE (rules, nullptr);
    const auto tab = rules->getBounds().getCentre().toFloat();
    for (const bool down : { false, true, false })
    {
        time += 30;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, tab,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }
    host.run (100);
    ASSERT_NE (findChild ("Hold slow"), nullptr);
    EXPECT_TRUE (findChild ("Hold slow")->isVisible());
    EXPECT_FALSE (findChild ("Geometry")->isVisible());
    writePng (editor->createComponentSnapshot (editor->getLocalBounds()), "kinetara-rules-page.png");

    editor->removeFromDesktop();
    editor.reset();
}
} // namespace kinetara::test
