#pragma once

// Real input to a window, as a user's mouse and keyboard give it: through the X test extension on
// Linux, so the plug-in sees ordinary X events and needs no hook; the damage extension tells when
// the window has drawn since. Builds without X (Windows) have none, and say so.

#include <memory>
#include <string>

namespace kinetara::host
{
class WindowInput
{
public:
    static bool available() noexcept;

    // An X key name: Return, Escape, Up, Tab, BackSpace, F1, a, 7, space, ...
    static bool knowsKey (const std::string& name);

    // Input to the window with this native handle; null with a reason when there is none.
    static std::unique_ptr<WindowInput> open (void* nativeWindow, std::string& error);

    virtual ~WindowInput() = default;

    virtual void moveTo (int x, int y) = 0;   // window coordinates
    virtual void leftButton (bool down) = 0;
    virtual void modifier (const std::string& name, bool down) = 0;   // "shift", "ctrl", "alt"
    virtual void key (const std::string& name, bool down) = 0;        // a name knowsKey accepts
    // A printable ASCII character, with the shift key as the keyboard needs it; false when the
    // keyboard has no key for it.
    virtual bool character (char c) = 0;
    // Sends what is queued to the server.
    virtual void flush() = 0;
    // How many times, up to this call, the server reported drawing in the window (the plug-in's
    // own window inside it included); drawing reported since the last call counts once. Every
    // input above returns once the server has handled it, so a count taken after an input holds
    // every drawing that came before it.
    virtual int framesDrawn() = 0;
};
} // namespace kinetara::host
