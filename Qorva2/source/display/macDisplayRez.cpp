// The display window's arithmetic (see macDisplayRez.h).
#include "macDisplayRez.h"

#include <algorithm>

namespace Qor {

// Walked in this order, by flag, not by size.
rezRecord const rezVals[kRezCount] = {
    {1, 640, 480},    {2, 800, 600},   {4, 1024, 768},   {8, 1152, 864},    {16, 1280, 1024},
    {32, 1600, 1200}, {64, 1280, 800}, {128, 1440, 900}, {256, 1680, 1050}, {512, 1920, 1200},
};

// The flag is compared whole, so a value combining several flags finds no record.
int rezIndex(std::int32_t flag)
{
    for (int i = 0; i < kRezCount; ++i)
        if (rezVals[i].flag == flag)
            return i;
    return -1;
}

namespace {
// Only the sizes count, not where the area lies; a size equal to the area still fits.
bool fits(rezRecord const& r, mRect<short> const& avail)
{
    return r.width <= avail.width && r.height <= avail.height;
}
} // namespace

int chooseWindowRez(std::int32_t flag, std::uint16_t caps, mRect<short> const& avail)
{
    int i = rezIndex(flag);
    if (i < 0)
        return -1;
    // The lowest allowed index, which is where the walk below ends; it need not be the smallest
    // size.
    int first = -1;
    for (int k = 0; k < kRezCount && first < 0; ++k)
        if (caps & rezVals[k].flag)
            first = k;
    if (first < 0)
        return -1;
    // With all ten flags allowed and an area of 1280 x 780, flag 64 starts at index 6; 6, 5, 4 and
    // 3 are too tall or too wide, and index 2 (1024 x 768) is returned.
    while (!(caps & rezVals[i].flag) || !fits(rezVals[i], avail)) {
        // Keeps the index from running below 0, and raises a request that lies before the first
        // allowed record to that record.
        if (i <= first)
            return first;
        --i;
    }
    return i;
}

std::uint32_t rezFitSet(mRect<short> const& avail)
{
    // Record 0 goes in untested, so the set is never empty.
    std::uint32_t set = static_cast<std::uint32_t>(rezVals[0].flag);
    for (int i = 1; i < kRezCount; ++i)
        if (fits(rezVals[i], avail))
            set |= static_cast<std::uint32_t>(rezVals[i].flag);
    return set;
}

std::uint32_t rezScreenSet(mSize<short> const& screen)
{
    std::uint32_t set = 0;
    for (rezRecord const& r : rezVals)
        if (r.width == screen.width && r.height == screen.height)
            set |= static_cast<std::uint32_t>(r.flag);
    return set;
}

mSize<short> backBufferSize(mSize<short> const& display, std::uint16_t caps)
{
    if (!(caps & 0x2000))
        return display;
    // The width grows by 64 and is rounded up to a multiple of 4: 640 gives 704, 1366 gives 1432.
    // The height is not rounded.
    return mSize<short>(static_cast<short>((display.width + 67) & ~3), static_cast<short>(display.height + 48));
}

int bufferFormatForDepth(int bitsPerPixel)
{
    if (bitsPerPixel <= 8)
        return 1;
    if (bitsPerPixel <= 16)
        return 2;
    return 4;
}

mPoint<short> placeWindow(mPoint<short> position, mSize<short>& size, mRect<short> const& avail,
                          mPoint<short> const& contentOffset, short menuBar)
{
    int x = position.x, y = position.y;
    int w = size.width, h = size.height;
    // Only x marks a first placement; y is then ignored and computed too.
    if (x == -1) {
        x = avail.x + avail.width / 2 - (contentOffset.x + w) / 2;
        y = avail.y + avail.height / 2 - (contentOffset.y + h) / 2;
    }
    int right = avail.x + avail.width, bottom = avail.y + avail.height;
    if (x > right || x + w < avail.x)
        x = avail.x;
    // The size is cut before the right and bottom edges are checked, so that moving the window
    // back cannot push it past the opposite edge.
    if (w > avail.width) {
        x = avail.x;
        w = avail.width;
    }
    if (y - menuBar < avail.y || y > bottom)
        y = avail.y + menuBar;
    if (h + menuBar > avail.height)
        h = avail.height - menuBar;
    // A window that grew in place past the area's right or bottom edge moves
    // back in whole: none of it may lie off the screen.
    if (x + w > right)
        x = std::max(int(avail.x), right - w);
    // With an area 800 high at 0 and a menu bar of 20, y 500 and height 480 end at 980, so y
    // becomes 320.
    if (y + h > bottom)
        y = std::max(avail.y + menuBar, bottom - h);
    // Nor off the left edge, partly.
    if (x < avail.x)
        x = avail.x;
    size = mSize<short>(static_cast<short>(w), static_cast<short>(h));
    return mPoint<short>(static_cast<short>(x), static_cast<short>(y));
}

bool isDoubleClick(std::uint32_t prevTime, mPoint<short> prev, std::uint32_t time, mPoint<short> at,
                   std::uint32_t doubleClickTime)
{
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (time - prevTime >= doubleClickTime)
        return false;
    int dx = at.x - prev.x, dy = at.y - prev.y;
    return dx > -4 && dx < 4 && dy > -4 && dy < 4;
}

std::string latin1ToUtf8(std::string const& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // c >> 6 is 2 or 3 here, so two bytes always suffice: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(char const* text, char unheld)
{
    std::string out;
    auto const* p = reinterpret_cast<unsigned char const*>(text ? text : "");
    while (*p) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) { // a stray continuation or invalid lead byte
            ++p;
            continue;
        }
        // Drops the length bits of the lead byte, leaving 5, 4 or 3 bits of the code.
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        // The terminating zero is no continuation byte, so a sequence cut short ends the loop
        // before reading past the text.
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i)
            code = (code << 6) | (p[i] & 0x3F);
        p += i;
        // An incomplete sequence yields nothing, not even `unheld`; the byte that broke it is read
        // next as a new character.
        if (i == extra + 1 && code < 0x100)
            out += static_cast<char>(code);
        else if (i == extra + 1 && unheld)
            out += unheld;
    }
    return out;
}

} // namespace Qor
