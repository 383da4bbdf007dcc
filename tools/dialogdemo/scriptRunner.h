// Scripted input for the dialog demo: each line of the file becomes SDL
// events pushed into the real window's queue, which the main loop then
// handles like a user's input.
//
//   move X Y       the mouse moves to (X, Y)
//   down X Y       the left button goes down at (X, Y)
//   up X Y         ... and up
//   click X Y      down and up
//   key NAME       a key pressed and released (SDL key names: Tab, Return,
//                  Escape, Space, Up, Down, PageDown, A, 5, ...); "shift+NAME"
//                  holds Shift, "ctrl+NAME" Ctrl
//   type TEXT      each character typed (key and text input)
//   close          the window's close box is clicked
//   wait MS        the main loop runs for MS milliseconds
//   # ...          a comment; empty lines are skipped
// Once a quit request has been handled the rest of the script is skipped.
#pragma once

#include <string>

namespace demo {

// False with a message naming the line for an unknown command or a bad
// argument, or when the file cannot be read.
bool runScript(std::string const& path, std::string& error);

} // namespace demo
