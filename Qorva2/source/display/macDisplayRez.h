// The display window's arithmetic, apart from any window system: the table
// of resolutions, the window size a request gets on a given screen, where
// the window goes, the back buffer's size and format, and the double-click
// rule.
#pragma once

#include <cstdint>
#include <string>

#include "mGeometry.h"

namespace Qor {

struct rezRecord {
    std::int32_t flag; // the resolution flag, also its capability bit
    short width, height;
};
constexpr int kRezCount = 10;
extern rezRecord const rezVals[kRezCount];

// Index of the record of a resolution flag, -1 when there is none.
int rezIndex(std::int32_t flag);

// The record a window-mode request gets: from the requested record back
// towards the first record the capabilities allow, until one is allowed and
// fits the available area; the first allowed record whatever its size.
// -1 for a flag outside the table or capabilities that allow nothing.
int chooseWindowRez(std::int32_t flag, std::uint16_t caps, mRect<short> const& avail);

// The resolutions whose size fits the available area (the first always)
// and those equal to the whole screen.
std::uint32_t rezFitSet(mRect<short> const& avail);
std::uint32_t rezScreenSet(mSize<short> const& screen);

// The back buffer for a display size: enlarged with the big-buffer bit.
mSize<short> backBufferSize(mSize<short> const& display, std::uint16_t caps);
// Bitmap format for a screen depth: 1, 2 or 4 bytes per pixel.
int bufferFormatForDepth(int bitsPerPixel);

// Where the window's content goes: centred on the area the first time
// (position.x == -1), then moved as far as needed for all of it to lie on
// the area; may shrink `size` to the area.
mPoint<short> placeWindow(mPoint<short> position, mSize<short>& size, mRect<short> const& avail,
                          mPoint<short> const& contentOffset, short menuBar);

// Two presses make a double click when the second comes sooner than the
// double-click time and within 3 pixels both ways.
bool isDoubleClick(std::uint32_t prevTime, mPoint<short> prev, std::uint32_t time, mPoint<short> at,
                   std::uint32_t doubleClickTime);

// Program text is one byte per character (ISO 8859-1); the window system's
// is UTF-8. A character without a byte becomes `unheld`, or is dropped when
// that is 0 (typed text keeps it as mKbdEvent::kUnheldChar, so that the
// field it was typed into can say it cannot hold it).
std::string latin1ToUtf8(std::string const& text);
std::string utf8ToLatin1(char const* text, char unheld = 0);

} // namespace Qor
