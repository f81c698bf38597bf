// No JUCE here: the X headers' macros (None, Bool, Status) would clash with it.
#include "WindowInput.h"

#if defined(__linux__)
 #include <X11/XKBlib.h>
 #include <X11/Xlib.h>
 #include <X11/extensions/XTest.h>
 #include <X11/extensions/Xdamage.h>
 #include <X11/keysym.h>
#endif

namespace kinetara::host
{
#if defined(__linux__)
namespace
{
    // Holds its own X connection, on which it injects input through XTEST and hears of drawing
    // through DAMAGE. The connection and the damage object belong to it and are released in the
    // destructor; the window is merely named, never destroyed here.
    class XTestInput final : public WindowInput
    {
    public:
        // The server assigns each extension a base for its event numbers, so the notify type is
        // that base plus XDamageNotify. The damage object is created from display and window, so
        // those two members must stay declared before it.
        XTestInput (Display* d, Window w, int firstDamageEvent)
            : display (d), window (w), damageNotify (firstDamageEvent + XDamageNotify),
              damage (XDamageCreate (display, window, XDamageReportNonEmpty))
        {
            // A round trip here means the server is already watching the window when the
            // constructor returns.
            flush();
        }

        ~XTestInput() override
        {
            // The damage object is freed over the connection, so it has to go before the
            // connection closes.
            XDamageDestroy (display, damage);
            XCloseDisplay (display);
        }

        void moveTo (int x, int y) override
        {
            // From window coordinates to the screen's, where the pointer goes.
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
            // Screen -1 stands for the screen the pointer is on.
            XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
            flush();
        }

        void leftButton (bool down) override
        {
            XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
            flush();
        }

        void modifier (const std::string& name, bool down) override
        {
            // Whatever is neither "shift" nor "ctrl" becomes Alt, so callers must have checked the
            // name.
            const KeySym symbol = name == "shift" ? XK_Shift_L : name == "ctrl" ? XK_Control_L : XK_Alt_L;
            sendKey (symbol, down);
        }

        void key (const std::string& name, bool down) override
        {
            const KeySym symbol = XStringToKeysym (name.c_str());
            // The code is 0 when the keyboard has no key for the symbol; shifted is then false and
            // sendKey sends nothing.
            const KeyCode code = XKeysymToKeycode (display, symbol);
            // A symbol on the shifted level of its key ("F", "plus") needs the shift key too.
            const bool shifted = code != 0 && XkbKeycodeToKeysym (display, code, 0, 0) != symbol
                                 && XkbKeycodeToKeysym (display, code, 0, 1) == symbol;
            // Shift encloses the key: "F" goes down as Shift, f and comes up as f, Shift.
            if (down && shifted)
                sendKey (XK_Shift_L, true);
            sendKey (symbol, down);
            if (! down && shifted)
                sendKey (XK_Shift_L, false);
        }

        bool character (char c) override
        {
            // Printable ASCII characters are their own key symbols.
            const auto symbol = (KeySym) (unsigned char) c;
            const KeyCode code = XKeysymToKeycode (display, symbol);
            if (code == 0)
                return false;
            // The key is known to carry the symbol, so a different unshifted symbol means Shift:
            // 'a' matches level 0 and needs none, 'A' finds 'a' there and does.
            const bool shifted = XkbKeycodeToKeysym (display, code, 0, 0) != symbol;
            if (shifted)
                sendKey (XK_Shift_L, true);
            XTestFakeKeyEvent (display, code, True, CurrentTime);
            XTestFakeKeyEvent (display, code, False, CurrentTime);
            if (shifted)
                sendKey (XK_Shift_L, false);
            flush();
            return true;
        }

        // XSync waits until the server has handled the requests; False keeps the events that
        // arrived queued, so damage reports stay there for framesDrawn().
        void flush() override { XSync (display, False); }

        int framesDrawn() override
        {
            // One report until the damage is taken away again: whatever drew since then is one frame.
            bool drawn = false;
            XEvent event;
            // XCheckTypedEvent returns at once when no such event is queued, so counting never
            // waits for a drawing.
            while (XCheckTypedEvent (display, damageNotify, &event))
                drawn = true;
            if (drawn)
            {
                // Subtracting with no regions clears all the damage, which arms the next report.
                // Without it the count would stop at the first frame.
                XDamageSubtract (display, damage, 0, 0);
                XFlush (display);
                ++frames;
            }
            return frames;
        }

    private:
        void sendKey (KeySym symbol, bool down)
        {
            if (const KeyCode code = XKeysymToKeycode (display, symbol); code != 0)
                XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
            flush();
        }

        Display* display;
        Window window;
        const int damageNotify;
        const Damage damage;
        int frames = 0;
    };
} // namespace

bool WindowInput::available() noexcept
{
    return true;
}

bool WindowInput::knowsKey (const std::string& name)
{
    // Looks the name up in Xlib's table, which needs no display, so steps can be checked before
    // one is opened. It does not tell whether the keyboard has such a key.
    return ! name.empty() && XStringToKeysym (name.c_str()) != NoSymbol;
}

std::unique_ptr<WindowInput> WindowInput::open (void* nativeWindow, std::string& error)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display for input";
        return nullptr;
    }
    int event = 0, firstError = 0, major = 0, minor = 0;
    // Until XTestInput exists nothing else owns the connection, so each failing path closes it
    // itself.
    if (! XTestQueryExtension (display, &event, &firstError, &major, &minor))
    {
        XCloseDisplay (display);
        error = "the X display has no XTEST extension for input";
        return nullptr;
    }
    int damageEvent = 0, damageError = 0;
    if (! XDamageQueryExtension (display, &damageEvent, &damageError))
    {
        XCloseDisplay (display);
        error = "the X display has no DAMAGE extension to tell when the window has drawn";
        return nullptr;
    }
    // From here the object owns the connection and closes it.
    return std::make_unique<XTestInput> (display, (Window) reinterpret_cast<unsigned long> (nativeWindow), damageEvent);
}
#else
bool WindowInput::available() noexcept
{
    return false;
}

bool WindowInput::knowsKey (const std::string&)
{
    return false;
}

std::unique_ptr<WindowInput> WindowInput::open (void*, std::string& error)
{
    error = "this build sends no input to windows: scripted input steps need Linux and the X test extension";
    return nullptr;
}
#endif
} // namespace kinetara::host
