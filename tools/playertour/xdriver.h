// A player's hands and eyes on an X display: the pointer and the keyboard
// through the X test extension (the events reach the program exactly as a
// real device's), and the screen read back from the X server.
#pragma once

#include <string>

#include "judge.h"
#include "layerTree.h"

typedef struct _XDisplay Display;

namespace playertour {

class xDriver {
public:
    xDriver() = default;
    ~xDriver();
    xDriver(xDriver const&) = delete;
    xDriver& operator=(xDriver const&) = delete;

    // Opens the display (":N"); false when it cannot or has no test extension.
    bool open(std::string const& name, std::string& why);
    // Before the display's server goes.
    void close();
    // Points are in the program's window: the largest shown top-level
    // window, wherever the server put it.
    void move(int x, int y);
    void click(int x, int y);
    // A key by its X name ("Return", "Escape", "Down", "Tab"), alone or,
    // with `ctrl`, while Control is held (Ctrl+X: key("x", true)).
    void key(std::string const& name, bool ctrl = false);
    // Typed text, ASCII letters, digits, space and a few signs.
    void type(std::string const& text);
    // The program's window; empty when the server gives none.
    picture shot();
    // Where the program's window and the whole screen stand on the server.
    rect windowOnScreen() { return window(); }
    rect screen();

private:
    void tap(unsigned long keysym, bool shift, bool ctrl = false);
    void flush();
    // The program's window on the screen (the whole screen when none shows).
    rect window();
    Display* dpy = nullptr;
};

} // namespace playertour
