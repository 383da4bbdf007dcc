// Input pushed into the real window: SDL events placed in the window's
// queue, which the main loop then handles like a user's. Shared by the
// play-file runner and the dialog demo's scripts.
#pragma once

#include <cstdint>
#include <string>

namespace qvplay {

// Lets the main loop handle what is queued, then runs it for `ms` more;
// false once a quit request has ended it.
bool settle(std::uint32_t ms);

// The pointer at (x, y) in window coordinates.
void mouseMove(int x, int y);
void mouseDown(int x, int y);
void mouseUp(int x, int y);
// Down and up at (x, y), without a move before.
void click(int x, int y);

// A key pressed and released, by SDL key name (Tab, Return, Escape, Up, A,
// 5, ...); "shift+NAME" holds Shift, "ctrl+NAME" Ctrl. False with a message
// for a name SDL does not know.
bool pressKey(std::string name, std::string& error);

// Each character typed: its key and its text input.
void typeText(std::string const& text);

// The window's close box clicked.
void closeWindow();

} // namespace qvplay
