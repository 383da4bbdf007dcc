// The dialog demo's script: lines of input turned into SDL events.
#include "scriptRunner.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "macDisplay.h"
#include "mApp.h"
#include "mDisplay.h"

namespace demo {

namespace {

Uint32 windowId()
{
    auto* md = dynamic_cast<Qor::macDisplay*>(Qor::mApp::display);
    return md && md->window ? SDL_GetWindowID(md->window) : 0;
}

// Lets the main loop handle what is queued, and runs it for `ms` more,
// unless a quit request ends it.
void settle(Uint32 ms)
{
    Uint32 start = SDL_GetTicks();
    do {
        if (!Qor::mApp::app->handleEvent())
            return;
    } while (SDL_GetTicks() - start < ms);
    Qor::mApp::display->update();
}

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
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

bool keyLine(std::string name, std::string& error)
{
    Uint16 mod = 0;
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
    for (char c : text) {
        char one[2] = {c, 0};
        SDL_Scancode sc = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(
            c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        Uint16 mod = (c >= 'A' && c <= 'Z') ? KMOD_LSHIFT : 0;
        pushKey(sc, mod, one);
    }
}

bool line(std::string const& text, std::string& error)
{
    std::istringstream in(text);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#')
        return true;
    int x = 0, y = 0;
    if (cmd == "move" || cmd == "down" || cmd == "up" || cmd == "click") {
        if (!(in >> x >> y)) {
            error = "\"" + cmd + "\" needs X Y";
            return false;
        }
        if (cmd == "move")
            pushMouse(SDL_MOUSEMOTION, x, y);
        if (cmd == "down" || cmd == "click")
            pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        if (cmd == "up" || cmd == "click")
            pushMouse(SDL_MOUSEBUTTONUP, x, y);
        return true;
    }
    if (cmd == "key") {
        std::string name;
        if (!(in >> name)) {
            error = "\"key\" needs a key name";
            return false;
        }
        return keyLine(name, error);
    }
    if (cmd == "type") {
        std::string rest;
        in.get();   // the one blank after the command; the rest is typed as it stands
        std::getline(in, rest);
        typeText(rest);
        return true;
    }
    if (cmd == "close") {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        settle(0);
        return true;
    }
    if (cmd == "wait") {
        int ms = 0;
        if (!(in >> ms) || ms < 0 || ms > 60000) {
            error = "\"wait\" needs 0 to 60000 ms";
            return false;
        }
        settle(static_cast<Uint32>(ms));
        return true;
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

} // namespace

bool runScript(std::string const& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text;
    int number = 0;
    while (!Qor::mApp::app->isQuitRequested() && std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (!line(text, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    if (!Qor::mApp::app->isQuitRequested())
        settle(50);
    return true;
}

} // namespace demo
