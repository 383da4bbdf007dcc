// mFont2Glyph.cpp - the glyph blits of the TrueType font for 8-, 16- and
// 32-bit bitmaps, with and without alpha, and the underline's placement.
#include "mFont2Glyph.h"

#include <cstdint>

#include "gfxPixel.h"
#include "mBitmap.h"
#include "mPal8.h"
#include "mPalLookup.h"

namespace Qor::ttglyph {

namespace {

// Returns the glyph's coverage at one pixel as 0 to 255, whatever the depth. It checks no bounds
// and divides by the depth, so blend has to limit col and row and turn away other depths first.
inline int coverage(Glyph const& g, int col, int row)
{
    // A negative pitch means buffer points at the last row. With 3 rows and a pitch of -4, row 0
    // starts at byte 8 and row 2 at byte 0.
    std::ptrdiff_t first = g.pitch < 0 ? static_cast<std::ptrdiff_t>(g.rows - 1) * -g.pitch : 0;
    unsigned char const* line = g.buffer + first + static_cast<std::ptrdiff_t>(row) * g.pitch;
    if (g.depth == 8)
        return line[col];
    // Packed levels: scaled so that the top level is full coverage.
    int perByte = 8 / g.depth, top = (1 << g.depth) - 1;
    // At depth 2, column 5 lies in byte 1 at shift 8 - 2 * 2 = 4, and level 2 of 3 becomes 2 * 255
    // / 3 = 170.
    int shift = 8 - g.depth * (col % perByte + 1);
    return ((line[col / perByte] >> shift) & top) * 255 / top;
}

inline int newAlpha(int w, int a)
{
    // Values of 128 and 128 give 256 - 64 = 192. Dividing by 256 can overshoot: 254 and 254 give
    // 508 - 252 = 256, which the clamp brings back into a byte.
    int v = w + a - a * w / 256;
    return v > 255 ? 255 : v;
}

// One channel blended by coverage w over destination alpha a (-1: none).
inline int mix(int x, int k, int w, int a)
{
    if (a < 0 || a == 255)
        return x + (((k - x) * w) >> 8);
    // The colour already there counts in proportion to its own alpha: x = 200, a = 128, k = 100, w
    // = 128 gives (25600 + 12800 - 12800) >> 8 = 100.
    return (x * a + w * k - ((x * a * w) >> 8)) >> 8;
}

struct Target {
    mBitmap::pixelFormat fmt;
    unsigned char* data;
    std::size_t stride;
    unsigned char* plane; // formats 1 and 2
    int planeWidth;
    bool alphaBytes; // format 4 with alpha in use
    std::uint32_t colour;
    std::uint16_t word; // the colour's 15-bit form
    std::uint32_t const* colours;
    unsigned char const* lookup;
};

inline unsigned char indexOf(Target const& t, int r, int g, int b)
{
    // The key is the top four bits of each channel, so (255, 128, 16) reads entry 0xF81. Channels
    // have to be within 0 to 255 to stay inside 12 bits.
    return t.lookup ? t.lookup[((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)] : 0;
}

// Writes one pixel and its alpha for a coverage of 1 to 255. The position is not checked here;
// blend has clipped it.
void put(Target const& t, int x, int y, int w)
{
    unsigned char* row = t.data + static_cast<std::size_t>(y) * t.stride;
    unsigned char* pa = t.plane ? t.plane + static_cast<std::size_t>(y) * t.planeWidth + x : nullptr;
    int k[3] = {gfx::r8(t.colour), gfx::g8(t.colour), gfx::b8(t.colour)};
    if (t.fmt == mBitmap::pf32Bit) {
        auto& px = reinterpret_cast<std::uint32_t*>(row)[x];
        int a = t.alphaBytes ? int(px >> 24) : -1;
        // Over a fully transparent pixel there is no colour to mix with, so the text colour goes
        // in whole and the coverage becomes the alpha.
        if (w == 255 || a == 0) {
            px = t.alphaBytes ? (t.colour & 0x00FFFFFFu) | std::uint32_t(w) << 24 : t.colour;
            return;
        }
        px = gfx::pack8(a < 0      ? 255
                        : a == 255 ? 255
                                   : newAlpha(w, a),
                        mix(gfx::r8(px), k[0], w, a), mix(gfx::g8(px), k[1], w, a), mix(gfx::b8(px), k[2], w, a));
        return;
    }
    if (t.fmt == mBitmap::pf16Bit) {
        auto& px = reinterpret_cast<std::uint16_t*>(row)[x];
        int a = pa ? *pa : -1;
        if (w == 255 || a == 0) {
            px = t.word;
            if (pa)
                *pa = static_cast<unsigned char>(w);
            return;
        }
        px = gfx::pack5(mix(gfx::r5(px), gfx::r5(t.word), w, a), mix(gfx::g5(px), gfx::g5(t.word), w, a),
                        mix(gfx::b5(px), gfx::b5(t.word), w, a));
        if (pa && a != 255)
            *pa = static_cast<unsigned char>(newAlpha(w, a));
        return;
    }
    unsigned char& px = row[x];
    if (w == 255) {
        px = indexOf(t, k[0], k[1], k[2]);
        if (pa)
            *pa = 255;
        return;
    }
    std::uint32_t d = t.colours ? t.colours[px] : 0;
    int a = pa ? *pa : -1;
    int c[3];
    for (int i = 0; i < 3; i++) {
        int x8 = (d >> (16 - 8 * i)) & 255;
        c[i] = a < 0      ? x8 + (((k[i] - x8) * w) >> 8)
               : a == 255 ? (x8 * (255 - w) + w * k[i]) >> 8
                          : (x8 * a + w * k[i] - ((x8 * a * w) >> 8)) >> 8;
    }
    px = indexOf(t, c[0], c[1], c[2]);
    if (pa && a != 255)
        *pa = static_cast<unsigned char>(newAlpha(w, a));
}

} // namespace

void blend(mBitmap& target, unsigned char* data, int gx, int gy, Glyph const& g)
{
    if (!data || !g.buffer || g.width <= 0 || g.rows <= 0 ||
        (g.depth != 1 && g.depth != 2 && g.depth != 4 && g.depth != 8))
        return;
    mSize<short> const& size = target.getSize();
    int cl = 0, ct = 0, cr = size.width, cb = size.height;
    mRect<short> const& clip = target.getClip();
    if (!clip.isEmpty()) {
        cl = clip.x > 0 ? clip.x : 0;
        ct = clip.y > 0 ? clip.y : 0;
        cr = clip.x + clip.width < cr ? clip.x + clip.width : cr;
        cb = clip.y + clip.height < cb ? clip.y + clip.height : cb;
    }
    // The clip is turned into glyph columns and rows. A glyph 10 wide at x = -3 with a clip of 0
    // to 5 keeps columns 3 to 7, which land on x = 0 to 4.
    int c0 = cl - gx > 0 ? cl - gx : 0, c1 = cr - gx < g.width ? cr - gx : g.width;
    int r0 = ct - gy > 0 ? ct - gy : 0, r1 = cb - gy < g.rows ? cb - gy : g.rows;
    if (c0 >= c1 || r0 >= r1)
        return;
    Target t{};
    t.fmt = target.getPixelFormat();
    t.data = data;
    t.stride = target.getStride();
    if (t.fmt != mBitmap::pf32Bit && target.getAlphaData()) {
        t.plane = target.getAlphaData();
        t.planeWidth = size.width;
    }
    t.alphaBytes = t.fmt == mBitmap::pf32Bit && target.isAlphaInUse();
    t.colour = target.getTextColor();
    t.word = target.getTextColor().getRGB555();
    // Without a palette both tables stay null, and indexOf then yields index 0.
    if (t.fmt == mBitmap::pf8Bit)
        if (mPal8* pal = target.getEffectivePalette()) {
            t.colours = pal->getIx2rgb32();
            t.lookup = pal->internalGetRgb2ix()->getTable();
        }
    for (int r = r0; r < r1; r++)
        for (int c = c0; c < c1; c++)
            if (int w = coverage(g, c, r))
                put(t, gx + c, gy + r, w);
}

Underline underlineOf(int ppem, int upem, int thickness, int ascender, int position, int baseline)
{
    if (upem <= 0)
        return {baseline + 1, 1};
    // Adding half of upem rounds to the nearest pixel. With ppem 32, upem 2048, thickness 150,
    // ascender 1900 and position -200, t is 2 and y is 33, so the line centred there starts at row
    // 32.
    int t = (ppem * thickness + upem / 2) / upem;
    int y = (ppem * (ascender - position) + upem / 2) / upem;
    if (t <= 0)
        return {y, 1};
    return {y - t / 2, t};
}

} // namespace Qor::ttglyph
