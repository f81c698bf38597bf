#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "support/PixelProbe.h"
#include "ui/EditorPalette.h"
#include "support/OnScreenHost.h"
#include "views/Stage.h"

#include <functional>
#include <vector>

namespace kinetara::test
{
namespace
{
    // The window a host gives the editor: keys that the editor leaves unused reach it and stay
    // unused by the plug-in's window, which hands them on to the host's.
    struct HostWindow : juce::Component
    {
        bool keyPressed (const juce::KeyPress& key) override
        {
            keysReached.push_back (key);
            return false;
        }
        std::vector<juce::KeyPress> keysReached;
    };

    juce::TextButton* findButton (juce::Component& root, const juce::String& text)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text
                                                                        && button->isShowing())
                return button;
            if (auto* found = findButton (*child, text))
                return found;
        }
        return nullptr;
    }

    struct ClickCount : juce::Button::Listener
    {
        explicit ClickCount (juce::Button& b) : button (b) { button.addListener (this); }
        ~ClickCount() override { button.removeListener (this); }
        void buttonClicked (juce::Button*) override { ++count; }
        juce::Button& button;
        int count = 0;
    };

    // The top middle of a button's outline: the plain outline colour unless it wears the accent.
    juce::uint32 outlinePixel (juce::Component& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        return image.getPixelAt (image.getWidth() / 2, 0).getARGB();
    }
} // namespace

// The editor in a host's window on an X display, with mouse and keys delivered through the
// window's peer as the window system delivers them.
class EditorInputOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ranElsewhere = rerunOnPrivateDisplay ("EditorInputOnScreen.*");
        if (ranElsewhere)
            return;
        processor.prepareToPlay (48000.0, 480);
        editor = std::make_unique<Editor> (processor);
        editor->setSize (1184, 740);
        window.setBounds (0, 0, editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.setAlwaysOnTop (true);
        window.addToDesktop (0);
        window.setVisible (true);
        host.run (300);
        peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (editor->isShowing());
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            window.removeChildComponent (editor.get());
            window.removeFromDesktop();
            editor.reset();
        }
        processor.releaseResources();
    }

    void mouse (juce::Point<int> at, bool down, int advanceMs)
    {
        time += advanceMs;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    void click (juce::Component& c)
    {
        const auto at = editor->getLocalArea (&c, c.getLocalBounds()).getCentre();
        mouse (at, false, 40);
        mouse (at, true, 10);
        mouse (at, false, 60);
        host.run (150);
    }

    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        mouse (from, false, 40);
        mouse (from, true, 10);
        for (int i = 1; i <= 10; ++i)
            mouse (from + (to - from) * i / 10, true, 16);
        mouse (to, false, 16);
        host.run (150);
    }

    // Whether the key went on to the host's window.
    bool keyReachesHost (const juce::KeyPress& key)
    {
        const auto before = window.keysReached.size();
        peer->handleKeyPress (key.getKeyCode(), key.getTextCharacter());
        host.run (150);
        return window.keysReached.size() > before && window.keysReached.back() == key;
    }

    bool aButtonHasTheKeyboard() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return dynamic_cast<juce::Button*> (focused) != nullptr || dynamic_cast<juce::ComboBox*> (focused) != nullptr;
    }

    bool ranElsewhere = false;
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    OnScreenHost host { processor };
    HostWindow window;
    std::unique_ptr<Editor> editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A click on a tab, a button, a slider or a view leaves the keyboard with the editor: Return and
// Space then go on to the host, nothing in the window answers them, and no button wears a ring.
TEST_F (EditorInputOnScreen, AClickLeavesTheKeysToTheHost)
{
    if (ranElsewhere)
        return;
    EditorTestAccess access { *editor };
    auto& lab = access.particleLab();
    auto* hide = findButton (*editor, "Hide");
    ASSERT_NE (hide, nullptr) << "the guide is open at this width";
    const auto plainOutline = outlinePixel (*hide);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::KeyPress key;
    };
    const auto stageArea = editor->getLocalArea (&access.stage(), access.stage().getLocalBounds());
    const Case cases[] {
        { "the Routing tab, then Return", [&] { click (lab.routingTab); }, juce::KeyPress (juce::KeyPress::returnKey) },
        { "the Physics tab, then Space", [&] { click (lab.physicsTab); }, juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') },
        { "Vectors, then Return", [&] { click (lab.vectorsButton); }, juce::KeyPress (juce::KeyPress::returnKey) },
        { "the Gravity slider, then Space", [&] { click (lab.gravity.slider); }, juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') },
        { "the time scale, then Space", [&] { click (access.globalTime().slider); }, juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') },
        { "a drag in the Stage, then Return",
          [&] { drag (stageArea.getCentre() + juce::Point<int> (-60, 40), stageArea.getCentre() + juce::Point<int> (60, 60)); },
          juce::KeyPress (juce::KeyPress::returnKey) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        ClickCount clicks (lab.vectorsButton);
        EXPECT_FALSE (aButtonHasTheKeyboard());
        EXPECT_EQ (outlinePixel (*hide), plainOutline) << "the guide's Hide wears a focus ring";
        EXPECT_TRUE (keyReachesHost (c.key));
        EXPECT_TRUE (hide->isShowing()) << "the key hid the guide";
        EXPECT_TRUE (access.library() == nullptr || ! access.library()->isVisible()) << "the key opened the browser";
        EXPECT_EQ (clicks.count, 0) << "the key pressed Vectors";
    }
}

// Tab hands the keyboard to a control, which then wears its ring and answers Return and Space.
TEST_F (EditorInputOnScreen, TabMovesTheKeyboardToAButton)
{
    if (ranElsewhere)
        return;
    EditorTestAccess access { *editor };
    auto& vectors = access.particleLab().vectorsButton;
    click (access.stage());
    // Tab until Vectors has the keyboard.
    for (int i = 0; i < 400 && ! vectors.hasKeyboardFocus (false); ++i)
    {
        peer->handleKeyPress (juce::KeyPress::tabKey, 0);
        host.run (5);
    }
    ASSERT_TRUE (vectors.hasKeyboardFocus (false));
    host.run (100);
    EXPECT_NE (outlinePixel (vectors), 0xff32313au) << "the focused button shows no ring";

    ClickCount clicks (vectors);
    for (const auto key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') })
    {
        const int before = clicks.count;
        EXPECT_FALSE (keyReachesHost (key));
        EXPECT_EQ (clicks.count, before + 1) << "the key did not press the focused button";
    }
}

// A readout typed into keeps the keys until Return, then gives them back: the next Return is the
// host's, and no control holds the keyboard.
TEST_F (EditorInputOnScreen, AReadoutKeepsTheKeysWhileTypedInto)
{
    if (ranElsewhere)
        return;
    EditorTestAccess access { *editor };
    auto& gravity = access.particleLab().gravity;
    click (gravity.readout);
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr)
        << "a click on the readout opened no text field";
    for (const auto key : { juce::KeyPress ('3', {}, '3'), juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), juce::KeyPress (juce::KeyPress::returnKey) })
        EXPECT_FALSE (keyReachesHost (key)) << key.getTextDescription();
    EXPECT_NEAR (gravity.slider.getValue(), 3.0, 1.0e-6);
    EXPECT_FALSE (gravity.readout.isBeingEdited());
    EXPECT_FALSE (aButtonHasTheKeyboard());
    EXPECT_TRUE (keyReachesHost (juce::KeyPress (juce::KeyPress::returnKey)));
}

// Quantum Tunneling's "Barrier separation (nm)" is off while "Double barrier" is: it looks off,
// with none of the live accent, and a drag along it leaves it where it was; once "Double barrier"
// is on, the same drag moves it.
TEST_F (EditorInputOnScreen, ASwitchedOffSliderLooksOffAndTakesNoDrag)
{
    if (ranElsewhere)
        return;
    EditorTestAccess access { *editor };
    auto& pages = access.experimentPages();
    auto& gap = pages.tunneling.gap.slider;
    auto* parameter = processor.getParameterTree().getParameter ("tunnelDouble");
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (0.0f);
    processor.getParameterTree().getParameter ("workshopActive")->setValueNotifyingHost (1.0f);
    host.run (200);
    pages.roomChooser.box.setSelectedId (16 + 1, juce::sendNotificationSync);
    host.run (300);
    ASSERT_TRUE (gap.isShowing());

    const auto dragAlong = [&]
    {
        const auto area = editor->getLocalArea (&gap, gap.getLocalBounds());
        drag ({ area.getX() + 8, area.getCentreY() }, { area.getRight() - 8, area.getCentreY() });
    };
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "Double barrier on" : "Double barrier off");
        if (on)
        {
            click (pages.tunneling.doubleBarrier);
            host.run (200);
        }
        ASSERT_EQ (gap.isEnabled(), on);
        const auto look = gap.createComponentSnapshot (gap.getLocalBounds());
        writePng (look, on ? "barrier-separation-on.png" : "barrier-separation-off.png");
        EXPECT_EQ (pixelsNear (look, look.getBounds(), EditorPalette::peach, 24) > 0, on);
        const double before = gap.getValue();
        dragAlong();
        EXPECT_EQ (gap.getValue() != before, on);
    }
}
} // namespace kinetara::test
