// Reads a window's pixels back from the X server it is shown on.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace xshot {

// True when the X server shows the window (mapped, with its parents).
bool isViewable(SDL_Window* window);

// The window's top-left width x height pixels as R, G, B, A bytes (A 255),
// taken from the X server after every request sent so far has been
// carried out. False with a message when the window is not on an X server
// or the server gives no picture.
bool grabWindow(SDL_Window* window, int width, int height, std::vector<unsigned char>& rgba, std::string& error);

} // namespace xshot
