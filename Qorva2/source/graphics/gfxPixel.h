// gfxPixel.h - channel arithmetic shared by the pixel kernels, the drawing
// primitives and the glyph blits. Internal to the graphics sources.
//
// Terms: a = coverage of the source (0-255), dA = destination alpha,
// s = source channel, d = destination channel, on one scale (5-bit channels
// when both sides are 8- or 16-bit, else 8-bit channels).
#pragma once

#include <cstdint>

namespace Qor::gfx {

// Over an opaque destination: d + floor(a (s - d) / 256).
inline int blendP(int d, int s, int a)
{
    return d + ((a * (s - d)) >> 8);
}
// Over a translucent destination.
inline int blendQ(int d, int s, int a, int dA)
{
    return (d * dA + s * a - ((a * d * dA) >> 8)) >> 8;
}
// New destination alpha after Q.
inline int alphaQ(int a, int dA)
{
    int v = a + dA - ((a * dA) >> 8);
    return v > 255 ? 255 : v;
}
// New plane value of the 16-bit to 16-bit copy.
inline int alphaQ16(int a, int dA)
{
    return a + dA - ((a * dA + 255) >> 8);
}
// Opaque-weight blend of fills and glyphs: (d (255 - a) + s a) / 256.
inline int blendW(int d, int s, int a)
{
    return (d * (255 - a) + s * a) >> 8;
}

inline int r5(std::uint32_t w)
{
    return (w >> 10) & 31;
}
inline int g5(std::uint32_t w)
{
    return (w >> 5) & 31;
}
inline int b5(std::uint32_t w)
{
    return w & 31;
}
inline std::uint16_t pack5(int r, int g, int b)
{
    return static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
}

inline int r8(std::uint32_t c)
{
    return (c >> 16) & 255;
}
inline int g8(std::uint32_t c)
{
    return (c >> 8) & 255;
}
inline int b8(std::uint32_t c)
{
    return c & 255;
}
inline std::uint32_t pack8(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// 16-bit words, 5-bit channels; results opaque (bit 15 clear).
inline std::uint16_t wordP(std::uint32_t d, std::uint32_t s, int a)
{
    return pack5(blendP(r5(d), r5(s), a), blendP(g5(d), g5(s), a), blendP(b5(d), b5(s), a));
}
inline std::uint16_t wordQ(std::uint32_t d, std::uint32_t s, int a, int dA)
{
    return pack5(blendQ(r5(d), r5(s), a, dA), blendQ(g5(d), g5(s), a, dA), blendQ(b5(d), b5(s), a, dA));
}
inline std::uint16_t wordW(std::uint32_t d, std::uint32_t s, int a)
{
    return pack5(blendW(r5(d), r5(s), a), blendW(g5(d), g5(s), a), blendW(b5(d), b5(s), a));
}

// 8-bit channels; the alpha byte is given.
inline std::uint32_t colourP(std::uint32_t d, std::uint32_t s, int a, int newA)
{
    return pack8(newA, blendP(r8(d), r8(s), a), blendP(g8(d), g8(s), a), blendP(b8(d), b8(s), a));
}
inline std::uint32_t colourQ(std::uint32_t d, std::uint32_t s, int a, int dA, int newA)
{
    return pack8(newA, blendQ(r8(d), r8(s), a, dA), blendQ(g8(d), g8(s), a, dA), blendQ(b8(d), b8(s), a, dA));
}
inline std::uint32_t colourW(std::uint32_t d, std::uint32_t s, int a, int newA)
{
    return pack8(newA, blendW(r8(d), r8(s), a), blendW(g8(d), g8(s), a), blendW(b8(d), b8(s), a));
}

// The colour of a 16-bit word, each 5-bit channel widened (v << 3) | (v >> 2);
// alpha byte given.
inline std::uint32_t widen555(std::uint32_t w, int alpha)
{
    auto wd = [](int v) { return (v << 3) | (v >> 2); };
    return pack8(alpha, wd(r5(w)), wd(g5(w)), wd(b5(w)));
}
// 8-bit channels to an opaque word.
inline std::uint16_t narrow(std::uint32_t c)
{
    return pack5(r8(c) >> 3, g8(c) >> 3, b8(c) >> 3);
}

// A rectangle by its edges, in int.
struct Box {
    int l, t, r, b;
    bool empty() const { return l >= r || t >= b; }
};

} // namespace Qor::gfx
