// How the selection dialog's machine list and the options dialog's size
// list draw their rows: a plain row, or the selection bar picture with white
// text, the text left-aligned and centred in the row.
#pragma once

#include <mBitmap.h>
#include <mFont.h>

#include <string>

namespace slotsClientNS {

constexpr uint32_t kRowFill = 0xFFF0F0F0, kBarFallback = 0xFF800000;

// The text as it fits the width: whole, or cut and ending in "...".
std::string fitRowText(Qor::mFont const& font, std::string const& text, int width);
// Draws `text` from x `left` of the rectangle, centred vertically, cut
// with "..." when it is wider than the rest of the row.
void drawRowText(Qor::mBitmap& target, Qor::mRect<short> const& r, int left, char const* text, uint32_t colour,
                 Qor::mFont* font);
// The row's background: the bar at (barX, top) when selected and present,
// the fallback colour when selected without one, else the plain fill.
// Returns the text colour.
uint32_t paintRow(Qor::mBitmap& target, Qor::mRect<short> const& r, bool selected, Qor::mBitmap* bar, int barX);

} // namespace slotsClientNS
