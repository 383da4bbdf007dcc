// mGraphics.cpp - drawing primitives: pixels, lines, rectangles, ellipses,
// polygons and bevelled frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mLnStyle.h"
#include "mPal8.h"
#include "mPalLookup.h"

namespace Qor {

using namespace gfx;

namespace {

// Used by straightLine when it is given no pattern, so its loop can index eight entries without
// testing for null.
bool const kSolidPattern[8] = {true, true, true, true, true, true, true, true};

Box boxOf(mRect<short> const& r)
{
    // The right and bottom edges lie one past the last pixel. They are int sums, so x = 30000 with
    // a width of 10000 gives 40000 instead of wrapping as a short.
    return Box{r.x, r.y, r.x + r.width, r.y + r.height};
}

} // namespace

// ---- pixels ---------------------------------------------------------------------

mColorSpec mBitmap::getPixel(mPoint<short> const& p)
{
    auto const* base = static_cast<unsigned char const*>(getData());
    // Reading is limited by the bitmap's size and not by the clip rectangle. A point outside, or a
    // bitmap without pixels, reads as 0.
    if (!base || p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return mColorSpec(0);
    unsigned char const* rowp = base + std::size_t(stride) * p.y;
    std::uint32_t c = 0;
    switch (format) {
    case pf16Bit:
        // The 255 stands as the alpha unless an alpha plane exists, whose byte then replaces it
        // below.
        c = mColorSpec::colorFromRGB555(reinterpret_cast<std::uint16_t const*>(rowp)[p.x], 255);
        break;
    case pf32Bit:
        c = reinterpret_cast<std::uint32_t const*>(rowp)[p.x];
        break;
    case pf8Bit:
        if (mPal8* pal = getEffectivePalette())
            c = pal->getIx2rgb32()[rowp[p.x]];
        break;
    default:
        return mColorSpec(0);
    }
    // The plane holds one byte per pixel with rows size.width apart, not stride apart.
    if (unsigned char const* plane = getAlphaData())
        c = (c & 0xFFFFFFu) | (std::uint32_t(plane[std::size_t(size.width) * p.y + p.x]) << 24);
    return mColorSpec(c);
}

// Stores one pixel inside the clip. A colour with alpha 1 to 254 is blended where the bitmap keeps
// alpha; in the other cases it replaces the pixel, so alpha 0 can make a pixel transparent and a
// bitmap without alpha takes the colour unweighted.
void mBitmap::setPixel(mPoint<short> const& p, mColorSpec colour)
{
    if (bytesPerPixel(format) == 0 || !getData())
        return;
    Box c = boxOf(clipBounds());
    if (p.x < c.l || p.x >= c.r || p.y < c.t || p.y >= c.b)
        return;
    int a = colour.alpha();
    mPal8* pal = format == pf8Bit ? getEffectivePalette() : nullptr;
    // This return comes before lockData, so no lock is left without its unlockData.
    if (format == pf8Bit && !pal)
        return;
    mPalLookup* lk = pal ? pal->internalGetRgb2ix() : nullptr;
    std::uint32_t const* pal32 = pal ? pal->getIx2rgb32() : nullptr;
    auto* base = static_cast<unsigned char*>(lockData());
    unsigned char* rowp = base + std::size_t(stride) * p.y;
    unsigned char* ap = format != pf32Bit && alpha ? alpha->getData() + std::size_t(size.width) * p.y + p.x : nullptr;
    bool partial = a > 0 && a < 255;
    if (format == pf16Bit) {
        auto& d = reinterpret_cast<std::uint16_t*>(rowp)[p.x];
        if (ap && partial) {
            if (*ap == 255) {
                d = wordP(d, colour.getRGB555(), a);
            } else {
                // The colour has to be mixed before the plane is updated, because wordQ needs the
                // old alpha of the pixel.
                d = wordQ(d, colour.getRGB555(), a, *ap);
                *ap = static_cast<unsigned char>(alphaQ(a, *ap));
            }
        } else {
            d = colour.getRGB555();
            if (ap)
                *ap = static_cast<unsigned char>(a);
        }
    } else if (format == pf32Bit) {
        auto& d = reinterpret_cast<std::uint32_t*>(rowp)[p.x];
        if (alphaInUse && partial) {
            int dA = static_cast<int>(d >> 24);
            d = dA == 255 ? colourP(d, colour, a, 255) : colourQ(d, colour, a, dA, alphaQ(a, dA));
        } else {
            // The colour's own alpha goes into the top byte along with it.
            d = colour;
        }
    } else {
        unsigned char& d = rowp[p.x];
        if (ap && partial) {
            std::uint32_t cur = pal32[d];
            std::uint32_t b;
            if (*ap == 255) {
                b = colourP(cur, colour, a, 255);
            } else {
                // The mix is given an alpha of 255 because it serves just to find a palette index;
                // the real alpha is kept in the plane.
                b = colourQ(cur, colour, a, *ap, 255);
                *ap = static_cast<unsigned char>(alphaQ(a, *ap));
            }
            d = lk->getIx32(b, false);
        } else {
            d = lk->getIx32(colour, false);
            if (ap)
                *ap = static_cast<unsigned char>(a);
        }
    }
    unlockData();
}

// ---- horizontal and vertical lines ---------------------------------------------------

namespace {

// Draws the pixels of straight pen lines: an opaque colour is converted
// once, any other is blended per pixel with its alpha as the weight.
struct LinePainter {
    mBitmap::pixelFormat format;
    unsigned char* base;
    std::size_t stride;
    unsigned char* plane;
    std::size_t planeStride;
    bool alphaInUse;
    int a;
    std::uint32_t colour;
    std::uint16_t word;
    std::uint32_t ready; // opaque: the pixel value to store
    // Set for 8-bit bitmaps and null for the others, as is pal16, which gives the palette as
    // 16-bit words to blend with.
    mPalLookup* lk;
    std::uint16_t const* pal16;

    // Has to run before each strip of pixels. The format test also protects lk, which is null
    // outside 8-bit bitmaps, and opaque lines store a ready index without any lookup per pixel.
    void startLine()
    {
        if (format == mBitmap::pf8Bit && a != 255)
            lk->startOfScan();
    }

    // Writes one pixel without a bounds check; straightLine has already cut the strip to the clip.
    // Covered pixels end up opaque in the alpha plane when the colour is opaque, and otherwise
    // gain alpha through alphaQ.
    void put(int x, int y)
    {
        unsigned char* rowp = base + stride * y;
        unsigned char* ap = plane ? plane + planeStride * y + x : nullptr;
        if (a == 255) {
            if (format == mBitmap::pf16Bit)
                reinterpret_cast<std::uint16_t*>(rowp)[x] = static_cast<std::uint16_t>(ready);
            else if (format == mBitmap::pf32Bit)
                reinterpret_cast<std::uint32_t*>(rowp)[x] = ready;
            else
                rowp[x] = static_cast<unsigned char>(ready);
            if (ap)
                *ap = 255;
            return;
        }
        if (format == mBitmap::pf16Bit) {
            auto& d = reinterpret_cast<std::uint16_t*>(rowp)[x];
            if (!ap || *ap == 255) {
                d = wordP(d, word, a);
            } else {
                d = wordQ(d, word, a, *ap);
                *ap = static_cast<unsigned char>(alphaQ(a, *ap));
            }
        } else if (format == mBitmap::pf32Bit) {
            auto& d = reinterpret_cast<std::uint32_t*>(rowp)[x];
            int dA = static_cast<int>(d >> 24);
            // When the alpha byte is not in use, or is already 255, it is handed on to colourP as
            // it was read and plays no part in the weighting.
            if (!alphaInUse || dA == 255)
                d = colourP(d, colour, a, dA);
            else
                d = colourQ(d, colour, a, dA, alphaQ(a, dA));
        } else {
            unsigned char& d = rowp[x];
            // The index is turned into its palette colour, blended as a 16-bit word and then
            // matched back to an index.
            std::uint16_t cur = pal16[d];
            std::uint16_t b;
            if (!ap || *ap == 255) {
                b = wordP(cur, word, a);
            } else {
                b = wordQ(cur, word, a, *ap);
                *ap = static_cast<unsigned char>(alphaQ(a, *ap));
            }
            d = lk->getIx16(b, a >= 64);
        }
    }
};

} // namespace

// Both straight lines run along one axis at one position across it;
// vertical lines swap the roles of x and y.
void mBitmap::straightLine(bool vertical, int at, int p0, int p1, mColorSpec colour, int width, bool const* pattern)
{
    // The end p1 is not drawn, so equal ends make an empty line. Going from 0 to 5 covers 0 to 4,
    // and going from 5 to 0 covers 5 to 1.
    if (p0 == p1 || bytesPerPixel(format) == 0 || !getData())
        return;
    if (!pattern)
        pattern = kSolidPattern;
    Box box = boxOf(clipBounds());
    int lo = vertical ? box.t : box.l, hi = vertical ? box.b : box.r;
    int start, end, step, phase = 0;
    if (p0 < p1) {
        if (p0 >= hi || p1 < lo)
            return;
        start = p0;
        if (p0 < lo) {
            start = lo;
            // The pattern is anchored at p0 and not at the clip. A line from -5 clipped at 0
            // begins with pattern entry 5, so its dashes do not shift as the clip moves.
            phase = (lo - p0) & 7;
        }
        end = std::min(p1, hi);
        step = 1;
    } else {
        if (p1 >= hi || p0 < lo)
            return;
        start = p0;
        if (p0 >= hi) {
            // Running backward, the first visible pixel is hi - 1. With p0 = 12 and hi = 10 it is
            // 9, three steps in, so the phase is 3.
            start = hi - 1;
            phase = (p0 - hi + 1) & 7;
        }
        // A line running past the clip's near edge still covers that edge.
        end = std::max(p1, lo - 1);
        step = -1;
    }
    // The thickness is centred on at, and an even width has its extra row or column on the lower
    // side. At 10, width 3 covers 9 to 11 and width 2 covers 9 and 10.
    int across0 = std::max(at - width / 2, vertical ? box.l : box.t);
    int across1 = std::min(at + (width + 1) / 2, vertical ? box.r : box.b);
    // Clipping can leave start equal to end, for instance when p1 is exactly lo. Leaving here also
    // means that lockData is reached just when there is something to draw.
    if (across0 >= across1 || start == end)
        return;

    LinePainter lp{};
    lp.format = format;
    lp.stride = stride;
    lp.alphaInUse = alphaInUse;
    lp.a = colour.alpha();
    lp.colour = colour;
    lp.word = colour.getRGB555();
    if (format == pf8Bit) {
        mPal8* pal = getEffectivePalette();
        if (!pal)
            return;
        lp.lk = pal->internalGetRgb2ix();
        lp.pal16 = pal->getIx2rgb16();
    }
    // An opaque colour gives the same pixel value all along the line, so the conversion, and for
    // 8-bit the palette search, is done once.
    if (lp.a == 255)
        lp.ready = format == pf16Bit   ? lp.word
                   : format == pf32Bit ? std::uint32_t(colour)
                                       : lp.lk->getIx32(colour, false);
    lp.plane = format != pf32Bit && alpha ? alpha->getData() : nullptr;
    lp.planeStride = static_cast<std::size_t>(size.width);
    lp.base = static_cast<unsigned char*>(lockData());
    for (int c = across0; c < across1; c++) {
        lp.startLine();
        // Each strip starts again at the same phase, which keeps the dashes of a thick line square
        // across its width.
        int idx = phase;
        // Testing for inequality serves both directions: step is 1 or -1, and the clipping above
        // puts end on the side that step moves towards.
        for (int p = start; p != end; p += step, idx = (idx + 1) & 7) {
            if (!pattern[idx])
                continue;
            if (vertical)
                lp.put(c, p);
            else
                lp.put(p, c);
        }
    }
    unlockData();
}

void mBitmap::hLine(int y, int x0, int x1, mColorSpec colour, int width, bool const* pattern)
{
    straightLine(false, y, x0, x1, colour, width, pattern);
}

void mBitmap::vLine(int x, int y0, int y1, mColorSpec colour, int width, bool const* pattern)
{
    straightLine(true, x, y0, y1, colour, width, pattern);
}

// ---- general lines -------------------------------------------------------------

void mBitmap::drawLine(mPoint<short> const& from, mPoint<short> const& to)
{
    // lineTo starts at the pen and leaves it at its target, so after this call the pen stands at
    // to.
    setPenPos(from);
    lineTo(to);
}

// Draws from the pen to the given point in the current line style, or as a solid black line of
// width 1 when there is none. Axis-parallel lines go to straightLine; the others are made of
// antialiased dots spaced one pixel apart along the longer axis.
void mBitmap::lineTo(mPoint<short> const& to)
{
    mColorSpec colour = lnStyle ? lnStyle->getColor() : mColorSpec(0xFF000000u);
    int width = lnStyle ? lnStyle->getWidth() : 1;
    bool const* pattern = mLnStyle::pattern(lnStyle ? lnStyle->getStyle() : 0);
    int x0 = penPos.x, y0 = penPos.y, x1 = to.x, y1 = to.y;
    // The old position is copied first, and the pen moves before anything is drawn, so the early
    // returns below leave it at the target as well.
    setPenPos(to);
    if (x1 == x0) {
        vLine(x0, y0, y1, colour, width, pattern);
        return;
    }
    if (y1 == y0) {
        hLine(y0, x0, x1, colour, width, pattern);
        return;
    }
    if (bytesPerPixel(format) == 0 || !getData())
        return;
    AApixel px{};
    px.clip = clipBounds();
    px.format = format;
    px.stride = stride;
    px.plane = format != pf32Bit && alpha ? alpha->getData() : nullptr;
    px.planeStride = static_cast<std::size_t>(size.width);
    px.colour = colour;
    px.width = width;
    px.palette = getEffectivePalette();
    // plotAAPixel uses the palette of an 8-bit bitmap without testing it, so a missing one has to
    // stop the line here.
    if (format == pf8Bit && !px.palette)
        return;
    px.data = static_cast<unsigned char*>(lockData());
    int dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) < std::abs(dy)) {
        // The walk goes downward whichever way the line was given, so the pattern starts at the
        // upper end. From (0, 0) to (2, 4) the slope is 0.5 and the dots fall at x = 0, 0.5, 1 and
        // 1.5 for y = 0 to 3; the lower end is left out.
        int sx = dy > 0 ? x0 : x1, sy = dy > 0 ? y0 : y1, ey = dy > 0 ? y1 : y0;
        double slope = double(dx) / double(dy);
        double x = sx;
        for (int y = sy, n = 0; y < ey; y++, n++, x += slope) {
            // A gap skips just the drawing; the loop header still advances n and the exact
            // position.
            if (!pattern[n & 7])
                continue;
            px.x = x;
            px.y = y;
            plotAAPixel(px);
        }
    } else {
        // Lines at exactly 45 degrees come here too. The walk goes from left to right and leaves
        // out the right end, and dx cannot be 0 because vertical lines have already returned.
        int sx = dx > 0 ? x0 : x1, sy = dx > 0 ? y0 : y1, ex = dx > 0 ? x1 : x0;
        double slope = double(dy) / double(dx);
        double y = sy;
        for (int x = sx, n = 0; x < ex; x++, n++, y += slope) {
            if (!pattern[n & 7])
                continue;
            px.x = x;
            px.y = y;
            plotAAPixel(px);
        }
    }
    unlockData();
}

// Draws a square dot of side w at a fractional position by spreading it over w + 1 rows and
// columns. The first and last of these are weighted by how much of them the square covers, and the
// ones between count fully.
void mBitmap::plotAAPixel(AApixel& px)
{
    int w = px.width < 1 ? 1 : px.width;
    // Floor rather than truncation keeps the coverages within 0-255 left of
    // and above the origin.
    double fx = std::floor(px.x), fy = std::floor(px.y);
    double ex = px.x - fx, ey = px.y - fy;
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    int ca = px.colour.alpha();
    Box box = boxOf(px.clip);
    mPalLookup* lk = px.format == pf8Bit ? px.palette->internalGetRgb2ix() : nullptr;
    std::uint32_t const* pal32 = px.format == pf8Bit ? px.palette->getIx2rgb32() : nullptr;
    for (int k = 0; k <= w; k++) {
        // With w = 1 and ey = 0.25, row 0 gets 191 and row 1 gets 63. At a whole position the last
        // row gets 0 and is skipped, leaving exactly w rows.
        int rowCov = k == 0 ? static_cast<int>((1 - ey) * 255) : k == w ? static_cast<int>(ey * 255) : 255;
        if (rowCov == 0)
            continue;
        int y = iy + k;
        if (y < box.t || y >= box.b)
            continue;
        unsigned char* rowp = px.data + px.stride * y;
        for (int j = 0; j <= w; j++) {
            int colCov = j == 0 ? static_cast<int>((1 - ex) * 255) : j == w ? static_cast<int>(ex * 255) : 255;
            if (colCov == 0)
                continue;
            int x = ix + j;
            if (x < box.l || x >= box.r)
                continue;
            // Row coverage, column coverage and the colour's alpha multiply into one weight of 0
            // to 255. An opaque colour with coverages 191 and 127 gives 191 * 127 / 255 = 95.
            int o = static_cast<int>((std::int64_t(ca) * colCov * rowCov) / (255 * 255));
            if (o == 0)
                continue;
            unsigned char* ap = px.plane ? px.plane + px.planeStride * y + x : nullptr;
            if (px.format == pf16Bit) {
                auto& d = reinterpret_cast<std::uint16_t*>(rowp)[x];
                std::uint16_t word = static_cast<std::uint16_t>(px.colour.getRGB555() & 0x7FFF);
                if (o == 255) {
                    d = px.colour.getRGB555();
                    if (ap)
                        *ap = 255;
                    continue;
                }
                // Without an alpha plane the top bit of the 16-bit pixel decides: set means
                // transparent, clear means opaque.
                int dA = ap ? *ap : ((d & 0x8000) ? 0 : 255);
                if (dA == 255) {
                    d = wordW(d, word, o);
                } else {
                    d = wordQ(d, word, o, dA);
                    if (ap)
                        *ap = static_cast<unsigned char>(alphaQ(o, dA));
                }
            } else if (px.format == pf32Bit) {
                auto& d = reinterpret_cast<std::uint32_t*>(rowp)[x];
                if (o == 255) {
                    d = px.colour | 0xFF000000u;
                    continue;
                }
                int dA = alphaInUse ? static_cast<int>(d >> 24) : 255;
                d = dA == 255 ? colourW(d, px.colour, o, 255) : colourQ(d, px.colour, o, dA, alphaQ(o, dA));
            } else {
                unsigned char& d = rowp[x];
                if (o == 255) {
                    d = lk->getIx32(px.colour, false);
                    if (ap)
                        *ap = 255;
                    continue;
                }
                // Without a plane dA is 255, so the branch that writes through ap is reached just
                // when ap is not null.
                int dA = ap ? *ap : 255;
                std::uint32_t b;
                if (dA == 255) {
                    b = colourW(pal32[d], px.colour, o, 255);
                } else {
                    b = colourQ(pal32[d], px.colour, o, dA, 255);
                    *ap = static_cast<unsigned char>(alphaQ(o, dA));
                }
                d = lk->getIx32(b, false);
            }
        }
    }
}

// Draws one block of an outline. The value takes two forms: with a top byte of 0 it is a pixel
// already in the bitmap's format and is stored as it stands, otherwise it is a colour whose top
// byte is the blending weight. A colour with alpha 0 would therefore be taken for a ready pixel.
void mBitmap::plotPixel(int x, int y, std::uint32_t value, int width, int height, bool const* pattern, int step)
{
    Box box = boxOf(clipBounds());
    // The test is on the block's centre: if that lies outside the clip nothing is drawn, even
    // where the block would reach inside.
    if (x < box.l || x >= box.r || y < box.t || y >= box.b)
        return;
    if (pattern && !pattern[step & 7])
        return;
    auto* base = static_cast<unsigned char*>(getData());
    if (!base || bytesPerPixel(format) == 0)
        return;
    // These bounds are inclusive, hence the - 1 on the clip's far edges. At x = 10, width 3 covers
    // 9 to 11 and width 4 covers 9 to 12.
    int x0 = std::max(box.l, x - (width - 1) / 2), x1 = std::min(box.r - 1, x + width / 2);
    int y0 = std::max(box.t, y - (height - 1) / 2), y1 = std::min(box.b - 1, y + height / 2);
    mPal8* pal = format == pf8Bit ? getEffectivePalette() : nullptr;
    if (format == pf8Bit && !pal)
        return;
    int a = static_cast<int>(value >> 24);
    bool ready = a == 0;
    std::uint32_t opaque = value;
    // An opaque colour is converted once here and then stored in the loop just like a ready value.
    if (!ready && a == 255)
        opaque = format == pf16Bit   ? mColorSpec(value).getRGB555()
                 : format == pf32Bit ? value
                                     : pal->getClosest(mColorSpec(value));
    // A ready 32-bit value has no alpha of its own (a top byte of 0 marks it
    // as ready). In a bitmap with alpha the dot is made opaque, as the plane
    // of the other formats is set to 255; left at A = 0 it would vanish.
    if (ready && format == pf32Bit && alphaInUse)
        opaque |= 0xFF000000u;
    for (int yy = y0; yy <= y1; yy++) {
        unsigned char* rowp = base + std::size_t(stride) * yy;
        for (int xx = x0; xx <= x1; xx++) {
            unsigned char* ap =
                format != pf32Bit && alpha ? alpha->getData() + std::size_t(size.width) * yy + xx : nullptr;
            if (ready || a == 255) {
                if (format == pf16Bit)
                    reinterpret_cast<std::uint16_t*>(rowp)[xx] = static_cast<std::uint16_t>(opaque);
                else if (format == pf32Bit)
                    reinterpret_cast<std::uint32_t*>(rowp)[xx] = opaque;
                else
                    rowp[xx] = static_cast<unsigned char>(opaque);
                if (ap)
                    *ap = 255;
                continue;
            }
            if (format == pf16Bit) {
                auto& d = reinterpret_cast<std::uint16_t*>(rowp)[xx];
                std::uint16_t word = static_cast<std::uint16_t>(mColorSpec(value).getRGB555());
                if (!ap || *ap == 255) {
                    d = wordW(d, word, a);
                } else {
                    d = wordQ(d, word, a, *ap);
                    *ap = static_cast<unsigned char>(alphaQ(a, *ap));
                }
            } else if (format == pf32Bit) {
                auto& d = reinterpret_cast<std::uint32_t*>(rowp)[xx];
                int dA = alphaInUse ? static_cast<int>(d >> 24) : 255;
                d = dA == 255 ? colourW(d, value, a, 255) : colourQ(d, value, a, dA, alphaQ(a, dA));
            } else {
                unsigned char& d = rowp[xx];
                std::uint32_t cur = pal->getIx2rgb32()[d];
                std::uint32_t b;
                if (!ap || *ap == 255) {
                    b = colourW(cur, value, a, 255);
                } else {
                    b = colourQ(cur, value, a, *ap, 255);
                    *ap = static_cast<unsigned char>(alphaQ(a, *ap));
                }
                d = pal->getClosest(mColorSpec(b));
            }
        }
    }
}

// ---- shapes ------------------------------------------------------------------------

void mBitmap::drawRect(mRect<short> const& rect, mColorSpec const* fillColour)
{
    // The fill goes first so that the border is drawn over its edge. A null colour or one with
    // alpha 0 leaves the inside untouched.
    if (fillColour && fillColour->alpha() != 0)
        fill(*fillColour, rect);
    mColorSpec colour = lnStyle ? lnStyle->getColor() : mColorSpec(0xFF000000u);
    int width = lnStyle ? lnStyle->getWidth() : 1;
    bool const* pattern = mLnStyle::pattern(lnStyle ? lnStyle->getStyle() : 0);
    int l = rect.x, t = rect.y, r = rect.x + rect.width, b = rect.y + rect.height;
    // A thick border is built from one-pixel rings, each one step further in, and ends when the
    // rectangle is used up: a 6 by 6 rectangle takes 3 rings even if the width is 5.
    for (int i = 0; i < width && l < r && t < b; i++) {
        hLine(t, l, r, colour, 1, pattern);
        hLine(b - 1, l, r, colour, 1, pattern);
        // The sides stop above row b - 1, which the bottom line has already drawn from corner to
        // corner.
        vLine(l, t, b - 1, colour, 1, pattern);
        vLine(r - 1, t, b - 1, colour, 1, pattern);
        l++;
        t++;
        r--;
        b--;
    }
}

void mBitmap::ellipse(mRect<short> const& rect, mColorSpec const* fillColour)
{
    if (bytesPerPixel(format) == 0)
        return;
    bool filled = fillColour && fillColour->alpha() != 0;
    mColorSpec fc = filled ? *fillColour : mColorSpec(0);
    int cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    // A rectangle 20 wide at x = 0 gets its centre at 10 and a radius of 9. Halving drops the odd
    // pixel, so 20 by 21 still counts as a circle. Below 2 pixels the radius is negative and the
    // loops further down do not run.
    int a = rect.width / 2 - 1, b = rect.height / 2 - 1;
    mColorSpec colour = lnStyle ? lnStyle->getColor() : mColorSpec(0xFF000000u);
    int width = lnStyle ? lnStyle->getWidth() : 1;
    bool const* pattern = mLnStyle::pattern(lnStyle ? lnStyle->getStyle() : 0);

    if (a == b) {
        // The outline colour as a ready pixel value of this format.
        std::uint32_t value;
        if (format == pf16Bit) {
            value = colour.getRGB555();
        } else if (format == pf32Bit) {
            // Clearing the top byte marks the value as ready for plotPixel; with its alpha left
            // in, it would be treated as a colour.
            value = colour & 0xFFFFFFu;
        } else {
            mPal8* pal = getEffectivePalette();
            if (!pal)
                return;
            value = pal->getClosest(colour);
        }
        int r = a;
        // The integer d decides whether y drops as x grows, without any square root. For r = 3 it
        // runs -3, 3, 5 and yields the points (0, 3), (1, 3) and (2, 2), after which x passes y.
        int d = 3 - 2 * r, x = 0, y = r, step = 0;
        while (y >= x) {
            if (filled) {
                // The spans mirror the current point above and below the centre. hLine leaves out
                // its end column, and at x = 0 the first two spans are empty.
                hLine(cy - y, cx - x, cx + x, fc, 1, nullptr);
                hLine(cy + y, cx - x, cx + x, fc, 1, nullptr);
                hLine(cy - x, cx - y, cx + y, fc, 1, nullptr);
                hLine(cy + x, cx - y, cx + y, fc, 1, nullptr);
            }
            // One eighth of the circle is computed and mirrored into the other seven. All eight
            // dots share one step, so the pattern runs alike in each eighth.
            int const pts[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
            for (auto const& p : pts)
                plotPixel(cx + p[0], cy + p[1], value, width, width, pattern, step);
            step++;
            if (d < 0) {
                d += 4 * x + 6;
            } else {
                d += 4 * (x - y) + 10;
                y--;
            }
            x++;
        }
        return;
    }
    auto pt = [](int x, int y) { return mPoint<short>(static_cast<short>(x), static_cast<short>(y)); };
    // The walk follows the longer axis, so that neighbouring outline points lie one pixel apart
    // along it. A flat ellipse goes column by column, a tall one row by row.
    if (b < a) {
        int prevBottom = cy, prevTop = cy;
        // The outline starts at the left tip, where both halves meet at cy, and closes at cx + a,
        // where k is 1 and t is 0. With a = 0 the loop is empty, so the division by a is not
        // reached.
        for (int X = cx - a + 1; X <= cx + a; X++) {
            double k = double(X - cx) / a;
            // The max keeps a rounding error from passing a negative number to sqrt. For a = 8 and
            // b = 4, four columns from the centre give 4 * 0.866, which floors to 3.
            int t = static_cast<int>(std::floor(b * std::sqrt(std::max(0.0, 1 - k * k))));
            if (filled)
                vLine(X, cy + t, cy - t, fc, 1, nullptr);
            // Joining each point to the one before closes the vertical gaps near the tips, where t
            // changes by more than one pixel per column.
            drawLine(pt(X - 1, prevBottom), pt(X, cy + t));
            drawLine(pt(X - 1, prevTop), pt(X, cy - t));
            prevBottom = cy + t;
            prevTop = cy - t;
        }
    } else {
        int prevRight = cx, prevLeft = cx;
        for (int Y = cy - b + 1; Y <= cy + b; Y++) {
            double k = double(Y - cy) / b;
            // Here the half-width is rounded to the nearest pixel, while the flat case rounds
            // down.
            int t = static_cast<int>(std::floor(a * std::sqrt(std::max(0.0, 1 - k * k)) + 0.5));
            if (filled)
                hLine(Y, cx + t, cx - t, fc, 1, nullptr);
            drawLine(pt(prevRight, Y - 1), pt(cx + t, Y));
            drawLine(pt(prevLeft, Y - 1), pt(cx - t, Y));
            prevRight = cx + t;
            prevLeft = cx - t;
        }
    }
}

// Fills the polygon row by row between pairs of edge crossings, then draws the outline over it in
// the current line style and closes it back to the first point.
void mBitmap::drawPoly(int count, mPoint<short> const* points, mColorSpec const* fillColour)
{
    if (count < 1 || !points)
        return;
    if (fillColour && fillColour->alpha() != 0) {
        int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (int i = 1; i < count; i++) {
            minX = std::min(minX, int(points[i].x));
            maxX = std::max(maxX, int(points[i].x));
            minY = std::min(minY, int(points[i].y));
            maxY = std::max(maxY, int(points[i].y));
        }
        std::vector<short> xs;
        xs.reserve(static_cast<std::size_t>(count));
        // Row maxY is left out because no edge counts as crossing it under the test below.
        for (int y = minY; y < maxY; y++) {
            xs.clear();
            bool skipNext = false;
            for (int i = 0; i < count; i++) {
                if (skipNext) {
                    skipNext = false;
                    continue;
                }
                int j = i + 1 < count ? i + 1 : 0;
                std::int64_t xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
                // An edge counts from its upper end up to, but not including, its lower end: from
                // y = 2 to y = 5 it crosses rows 2, 3 and 4. Horizontal edges are dropped here,
                // which also keeps yi - yj from being 0 in the division.
                if ((y < yi) == (y < yj))
                    continue;
                // The product of two coordinate spans needs more than 16
                // bits (and than 32 for the widest); the crossing itself
                // lies between the edge's ends.
                std::int64_t x = xi - (xi - xj) * (yi - y) / (yi - yj);
                if (x < minX || x > maxX)
                    continue;
                xs.push_back(static_cast<short>(x));
                if (x == xj && y == yj)
                    skipNext = true;
            }
            // Exchange sort, stable for equal x.
            for (std::size_t p = 0; p + 1 < xs.size(); p++)
                for (std::size_t q = 0; q + 1 < xs.size() - p; q++)
                    if (xs[q] > xs[q + 1])
                        std::swap(xs[q], xs[q + 1]);
            // After sorting, crossings pair up as entry and exit, so the gaps between pairs stay
            // unfilled. A crossing left without a partner draws nothing.
            for (std::size_t p = 0; p + 1 < xs.size(); p += 2)
                hLine(y, xs[p], xs[p + 1], *fillColour, 1, nullptr);
        }
    }
    // lineTo moves the pen, so the whole and the fine position are both saved here and put back
    // after the outline.
    mPoint<short> savedPen = penPos;
    std::int32_t fx = finePenX, fy = finePenY;
    setPenPos(points[0]);
    for (int i = 1; i < count; i++)
        lineTo(points[i]);
    // With a single point this line has no length, and vLine draws nothing for it.
    lineTo(points[0]);
    penPos = savedPen;
    finePenX = fx;
    finePenY = fy;
}

// ---- bevelled frames -----------------------------------------------------------------

mInset<short> mBitmap::frame3DInset(frameType type)
{
    // These widths have to match the number of rings frame3D draws, as each ring moves all four
    // edges in by one pixel.
    short n = (type == sunken || type == raised) ? 3 : (type == etched || type == ridged) ? 2 : 0;
    return mInset<short>(n, n, n, n);
}

void mBitmap::frame3D(mRect<short> const& rect, mColorSpec base, frameType type, mColorSpec fillColour)
{
    // Each row belongs to one frame type and lists its rings from the outside in. The first number
    // of a pair is the shade of the top and left edges, the second that of the bottom and right;
    // -1 ends a shorter list.
    static int const rings[4][3][2] = {
        {{3, 2}, {4, 1}, {5, 0}},
        {{0, 5}, {1, 4}, {2, 3}},
        {{4, 1}, {1, 4}, {-1, -1}},
        {{1, 4}, {4, 1}, {-1, -1}},
    };
    // Entries 0 to 2 take positive percentages of the base colour and 3 to 5 negative ones; the
    // numbers in rings index this array.
    mColorSpec shades[6] = {base.percent(25),  base.percent(50),  base.percent(75),
                            base.percent(-25), base.percent(-50), base.percent(-75)};
    mLnStyle* style = mLnStyle::create(mLnStyle::solid, 1, base, mLnStyle::copyMode);
    // This push is matched by popLnStyle below, so the style changes made by use in between do not
    // outlast the frame.
    pushLnStyle(style);
    style->release();
    auto use = [this, &shades](int shade) {
        mLnStyle* s = mLnStyle::create(mLnStyle::solid, 1, shades[shade], mLnStyle::copyMode);
        setLnStyle(s);
        s->release();
    };
    auto pt = [](int x, int y) { return mPoint<short>(static_cast<short>(x), static_cast<short>(y)); };
    int l = rect.x, t = rect.y, r = rect.x + rect.width, b = rect.y + rect.height;
    // Other types draw no ring, so the fill below then covers the whole rectangle.
    if (type >= 0 && type <= 3) {
        for (auto const& ring : rings[type]) {
            if (ring[0] < 0)
                break;
            use(ring[0]);
            // Lines leave out their far end, so on a 10 by 10 rectangle at 0 this covers x = 0 to
            // 9 of row 0.
            drawLine(pt(l, t), pt(r, t));
            drawLine(pt(l, t), pt(l, b));
            // The order of these steps decides the corners. Shrinking b makes it the last row, and
            // moving l first leaves the lower left corner to the left edge's shade. In the 10 by
            // 10 case the bottom line covers x = 1 to 9 of row 9.
            b--;
            l++;
            use(ring[1]);
            drawLine(pt(l, b), pt(r, b));
            // Now r is the last column and t lies below the top line, so the right edge runs over
            // rows 1 to 8. The next ring then starts from 1, 1, 9, 9.
            r--;
            t++;
            drawLine(pt(r, t), pt(r, b));
        }
    }
    popLnStyle();
    // By now the four edges have moved in past the rings, so the fill takes just the area inside
    // the frame.
    if (fillColour.alpha() != 0)
        fill(fillColour, mRect<short>(static_cast<short>(l), static_cast<short>(t), static_cast<short>(r - l),
                                      static_cast<short>(b - t)));
}

} // namespace Qor
