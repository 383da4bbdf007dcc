// The picture a kind draws on, and its texts in DejaVu through the
// framework's TrueType fonts.
#include <algorithm>

#include "artgen.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mFont.h"

namespace artgen {

// Works on the four 8-bit channels apart, alpha included: 0 of den gives a, den of den gives b.
// With 200 and 100 at 1/2 the channel is 200 - 50 = 150. Keep num within 0..den, or a channel
// leaves 0..255 and spills into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int num, int den)
{
    if (den <= 0)
        return a;
    std::uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        int ca = static_cast<int>((a >> s) & 0xFF), cb = static_cast<int>((b >> s) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * num / den) << s;
    }
    return out;
}

// Pixels start at 0, fully transparent, which blend takes as nothing drawn yet.
canvas::canvas(int width, int height, std::string fontDir)
    : w(width), h(height), fonts(std::move(fontDir)), px(static_cast<std::size_t>(width) * height, 0u)
{
}

std::uint32_t canvas::get(int x, int y) const
{
    // Outside the picture reads as transparent, so blend there ends in set, which ignores the
    // pixel.
    return x < 0 || y < 0 || x >= w || y >= h ? 0u : px[static_cast<std::size_t>(y) * w + x];
}

void canvas::set(int x, int y, std::uint32_t argb)
{
    if (x >= 0 && y >= 0 && x < w && y < h)
        px[static_cast<std::size_t>(y) * w + x] = argb;
}

void canvas::blend(int x, int y, std::uint32_t argb)
{
    std::uint32_t a = argb >> 24;
    // An opaque colour, or one over an empty pixel, replaces what is there and keeps its own
    // alpha; mixing with an empty pixel would darken it towards black.
    if (a == 255 || (get(x, y) >> 24) == 0) {
        set(x, y, argb);
        return;
    }
    std::uint32_t under = get(x, y);
    // Only the colour channels of the mix are kept. White at alpha 128 over opaque black gives 255
    // * 128 / 255 = 128 in each.
    std::uint32_t rgb = mix(under | 0xFF000000u, argb | 0xFF000000u, static_cast<int>(a), 255) & 0xFFFFFFu;
    // The larger alpha stays, so a faint stroke cannot make an opaque pixel see-through.
    std::uint32_t alpha = std::max(under >> 24, a);
    set(x, y, alpha << 24 | rgb);
}

void canvas::fill(int x, int y, int width, int height, std::uint32_t argb)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            set(i, j, argb);
}

void canvas::gradient(int x, int y, int width, int height, std::uint32_t top, std::uint32_t bottom)
{
    // Dividing by height - 1 lets the last row reach bottom exactly; a single row divides by 1 and
    // is top.
    for (int j = 0; j < height; ++j)
        fill(x, y + j, width, 1, mix(top, bottom, j, height > 1 ? height - 1 : 1));
}

void canvas::outline(int x, int y, int width, int height, std::uint32_t argb)
{
    fill(x, y, width, 1, argb);
    fill(x, y + height - 1, width, 1, argb);
    fill(x, y, 1, height, argb);
    fill(x + width - 1, y, 1, height, argb);
}

void canvas::bevel(int x, int y, int width, int height, std::uint32_t light, std::uint32_t dark, int depth)
{
    // Each ring lies one pixel further in. Dark is drawn last and so owns the top right and bottom
    // left corners.
    for (int d = 0; d < depth; ++d) {
        fill(x + d, y + d, width - 2 * d, 1, light);
        fill(x + d, y + d, 1, height - 2 * d, light);
        fill(x + d, y + height - 1 - d, width - 2 * d, 1, dark);
        fill(x + width - 1 - d, y + d, 1, height - 2 * d, dark);
    }
}

void canvas::roundCorners(int radius, bool top, bool bottom)
{
    for (int j = 0; j < radius; ++j)
        for (int i = 0; i < radius; ++i) {
            // Distance is taken from the corner circle's centre: radius 2 clears three pixels per
            // corner and keeps (1,1). Call it after painting, as a later fill would cover the cut.
            int dx = radius - i, dy = radius - j;
            if (dx * dx + dy * dy <= radius * radius)
                continue;
            if (top) {
                set(i, j, 0);
                set(w - 1 - i, j, 0);
            }
            if (bottom) {
                set(i, h - 1 - j, 0);
                set(w - 1 - i, h - 1 - j, 0);
            }
        }
}

void canvas::disc(int cx, int cy, int radius, std::uint32_t argb)
{
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
            if (i * i + j * j <= radius * radius)
                set(cx + i, cy + j, argb);
}

void canvas::triangle(int cx, int cy, int half, bool up, std::uint32_t argb)
{
    // Row 0 is the one-pixel tip and row half the base: half 4 spans cy - 2 to cy + 2, widths 1 to
    // 9.
    for (int row = 0; row <= half; ++row) {
        int y = up ? cy - half / 2 + row : cy + half / 2 - row;
        fill(cx - row, y, 2 * row + 1, 1, argb);
    }
}

void canvas::text(std::string const& t, int x, int y, int width, int height, int pixels, bool bold, std::uint32_t argb)
{
    // Only queued here; make draws it, so texts lie above all shapes whatever the order of calls.
    texts.push_back(pendingText{t, x, y, width, height, pixels, bold, argb});
}

Qor::mBitmap* canvas::make() const
{
    // The bitmap gets its own copy of the pixels, so the canvas stays unchanged and make can run
    // again.
    auto* copy = new std::uint32_t[px.size()];
    std::copy(px.begin(), px.end(), copy);
    Qor::mBitmap* b = Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(w), static_cast<short>(h)),
                                           Qor::mBitmap::pf32Bit, nullptr, copy, nullptr);
    for (pendingText const& t : texts) {
        std::string face = fonts + (t.bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        Qor::mFont2* f = Qor::mFont2::create(static_cast<short>(t.pixels), 1000, 1000, face.c_str(), 0);
        if (!f) {
            // The half-finished bitmap is released before the throw, since no caller will receive
            // it.
            b->release();
            throw artError("cannot open the font " + face);
        }
        b->pushFont(f);
        b->setBackColor(Qor::mColorSpec(0u));
        b->setTextColor(Qor::mColorSpec(t.colour));
        Qor::mRect<short> measured(static_cast<short>(t.x), static_cast<short>(t.y), static_cast<short>(t.w),
                                   static_cast<short>(t.h));
        b->textOut(t.text.c_str(), measured, Qor::mBitmap::tjCentre, true, 0);
        // The first textOut fills in the height, the second draws. A 14 pixel text in a 24 pixel
        // box moves down 5; a text taller than its box starts at the top.
        int dy = std::max(0, (t.h - measured.height) / 2);
        Qor::mRect<short> area(static_cast<short>(t.x), static_cast<short>(t.y + dy), static_cast<short>(t.w),
                               static_cast<short>(t.h - dy));
        b->textOut(t.text.c_str(), area, Qor::mBitmap::tjCentre, false, 0);
        b->popFont();
        f->release();
    }
    return b;
}

} // namespace artgen
