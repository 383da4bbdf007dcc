// SDL events pushed into the real window's queue.
#include "sdlInput.h"

#include <SDL.h>

#include "mApp.h"
#include "mDisplay.h"
#include "platformAccess.h"

namespace qvplay {

namespace {

// Turns simulated pointer, key and close-box actions into SDL events for the application's own
// window, then runs its event handler so that they are dealt with before the call returns. Mouse
// input goes through pushMouse and keys through pushKey; both end in settle, as closeWindow does.
// settle drives mApp::app and then updates mApp::display, so both must exist before anything here
// is called. The input functions do not pass on settle's result, so a caller that must know of a
// quit calls settle itself.
Uint32 windowId()
{
    SDL_Window* window = Qor::sdlWindowOf(Qor::mApp::display);
    return window ? SDL_GetWindowID(window) : 0;
}

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // motion and button are members of one union in SDL_Event, so just the one that belongs to the
    // type may be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowId();
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        e.button.timestamp = SDL_GetTicks();
    }
    SDL_PushEvent(&e);
    settle(0);
}

void pushKey(SDL_Scancode sc, Uint16 mod, char const* text)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // The text goes in before the key is released, as SDL orders real typing; pressKey passes null
    // and sends none.
    if (text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.windowID = windowId();
        SDL_strlcpy(t.text.text, text, sizeof t.text.text);
        SDL_PushEvent(&t);
    }
    settle(0);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    settle(0);
}

} // namespace

bool settle(std::uint32_t ms)
{
    // The loop body runs once even for 0 ms, and the unsigned difference stays right when the tick
    // count wraps.
    Uint32 start = SDL_GetTicks();
    do {
        if (!Qor::mApp::app->handleEvent())
            return false;
    } while (SDL_GetTicks() - start < ms);
    Qor::mApp::display->update();
    return true;
}

void mouseMove(int x, int y)
{
    pushMouse(SDL_MOUSEMOTION, x, y);
}
void mouseDown(int x, int y)
{
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
}
void mouseUp(int x, int y)
{
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
}

void click(int x, int y)
{
    mouseDown(x, y);
    mouseUp(x, y);
}

bool pressKey(std::string name, std::string& error)
{
    Uint16 mod = 0;
    // One prefix is taken off: "shift+Tab" becomes Tab with KMOD_LSHIFT, while "shift+ctrl+X"
    // leaves "ctrl+X" to be looked up as a name.
    if (name.rfind("shift+", 0) == 0) {
        mod = KMOD_LSHIFT;
        name = name.substr(6);
    } else if (name.rfind("ctrl+", 0) == 0) {
        mod = KMOD_LCTRL;
        name = name.substr(5);
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) {
        error = "unknown key \"" + name + "\"";
        return false;
    }
    pushKey(sc, mod, nullptr);
    return true;
}

void typeText(std::string const& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        auto const lead = static_cast<unsigned char>(c);
        if (lead >= 0xC0 && lead <= 0xF7) {
            // A UTF-8 sequence is one character, typed as the text of a key
            // with no key of its own (as a composed character arrives).
            std::string one(1, c);
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                one += text[++i];
            pushKey(SDL_SCANCODE_UNKNOWN, 0, one.c_str());
            continue;
        }
        char one[2] = {c, 0};
        // SDL names letter keys by their small letters, so 'A' is looked up as 'a' and sent with
        // Shift, while the text stays "A".
        SDL_Scancode sc = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        Uint16 mod = (c >= 'A' && c <= 'Z') ? KMOD_LSHIFT : 0;
        pushKey(sc, mod, one);
    }
}

void closeWindow()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    settle(0);
}

} // namespace qvplay
