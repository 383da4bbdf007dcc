// mBmpBlit.cpp - the copy, tile and fill kernels.
//
// Every kernel is one pass over the clipped rectangle with row pointers
// advanced by their own strides. The choices that depend on the formats
// and on which sides have alpha are made once per call (template
// parameters), so the inner loops only test the per-pixel coverage.
#include <algorithm>
#include <cstring>

#include "gfxBlendRows.h"
#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"
#include "mPalLookup.h"

namespace Qor {

using namespace gfx;

namespace {

// The rows of one copy: source and destination pixels and planes.
struct Rows {
    // Size of the clipped rectangle in pixels. The pointers below address its top-left pixel, not
    // the bitmap's, so kernels count from 0 and do no clipping of their own.
    int w, h;
    unsigned char const* s;
    // Strides are in bytes for pixels and planes alike; a plane's stride is its bitmap's width.
    std::size_t ss;
    unsigned char const* sa; // source plane (8/16-bit source with a plane), else null
    std::size_t sas;
    unsigned char* d;
    std::size_t ds;
    unsigned char* da; // destination plane (8/16-bit destination), else null
    std::size_t das;
};

// The row offset is added in bytes before the cast, since a stride counts bytes and not pixels of
// type T.
template <class T>
inline T* row(unsigned char* base, std::size_t stride, int y)
{
    return reinterpret_cast<T*>(base + stride * static_cast<std::size_t>(y));
}
template <class T>
inline T const* row(unsigned char const* base, std::size_t stride, int y)
{
    return reinterpret_cast<T const*>(base + stride * static_cast<std::size_t>(y));
}
// A null plane stays null for each row, so the kernels can test the row pointer to learn whether
// there is a plane.
inline unsigned char* prow(unsigned char* p, std::size_t stride, int y)
{
    return p ? p + stride * static_cast<std::size_t>(y) : nullptr;
}
inline unsigned char const* prow(unsigned char const* p, std::size_t stride, int y)
{
    return p ? p + stride * static_cast<std::size_t>(y) : nullptr;
}

// ---- 16-bit destination ------------------------------------------------------

// On x86-64 the loader picks an AVX2 build of the hot rows where the
// processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QV_ROW_CLONES
#endif

// Opaque copy of one row: transparent source words are skipped.
QV_ROW_CLONES
void copyRow16(std::uint16_t* __restrict dp, std::uint16_t const* __restrict sp, int w)
{
    for (int x = 0; x < w; x++) {
        std::uint16_t s = sp[x];
        // Writes back the old word for a skipped pixel instead of branching, which lets the
        // compiler vectorise the loop. The __restrict qualifiers promise that the two rows do not
        // overlap.
        dp[x] = (s & 0x8000) ? dp[x] : s;
    }
}

QV_ROW_CLONES
void fillRow16(std::uint16_t* __restrict dp, std::uint16_t word, int w)
{
    for (int x = 0; x < w; x++)
        dp[x] = word;
}

// Source without a plane: bit 15 alone decides. Where the destination has a plane, a copied pixel
// becomes fully covered there and a skipped one keeps both word and coverage.
void k16_16_plain(Rows const& r)
{
    for (int y = 0; y < r.h; y++) {
        auto const* __restrict sp = row<std::uint16_t>(r.s, r.ss, y);
        auto* __restrict dp = row<std::uint16_t>(r.d, r.ds, y);
        if (unsigned char* __restrict da = prow(r.da, r.das, y)) {
            for (int x = 0; x < r.w; x++) {
                std::uint16_t s = sp[x];
                bool skip = s & 0x8000;
                dp[x] = skip ? dp[x] : s;
                da[x] = skip ? da[x] : 255;
            }
        } else {
            copyRow16(dp, sp, r.w);
        }
    }
}

// Lays one pixel over a destination with a plane. Q16 picks the rounding of the new coverage: for
// 100 over 100, alphaQ gives 161 and alphaQ16 gives 160. For 254 over 254, alphaQ reaches 256 and
// needs its limit, while alphaQ16 gives 255.
template <bool Q16>
inline void over16Plane(std::uint16_t& d, unsigned char& dA, std::uint16_t s, int a)
{
    if (a == 0)
        return;
    int da = dA;
    // Full coverage, or nothing underneath, replaces the pixel without blending, and the
    // destination takes over the source's coverage.
    if (a == 255 || da == 0) {
        d = s;
        dA = static_cast<unsigned char>(a);
    } else if (da == 255) {
        // An opaque destination stays opaque, so its plane byte is left alone. A channel of 10
        // under 30 at coverage 128 becomes 10 + (2560 >> 8) = 20.
        d = wordP(d, s, a);
    } else {
        // Uses the coverage saved in da. A channel of 16 at coverage 128 under 31 at 128 gives
        // (2048 + 3968 - 1024) >> 8 = 19.
        d = wordQ(d, s, a, da);
        dA = static_cast<unsigned char>(Q16 ? alphaQ16(a, da) : alphaQ(a, da));
    }
}

// Source with a plane over a destination without one: skip, copy or P,
// in the widest build the processor runs.
void k16_16_alpha(Rows const& r)
{
    // The row function is chosen once per call. It serves destinations without a plane; those with
    // one go pixel by pixel through over16Plane, because the plane must be updated too.
    blend16RowFn const blendRow = blend16Row();
    for (int y = 0; y < r.h; y++) {
        auto const* sp = row<std::uint16_t>(r.s, r.ss, y);
        auto* dp = row<std::uint16_t>(r.d, r.ds, y);
        unsigned char const* ap = prow(r.sa, r.sas, y);
        if (unsigned char* da = prow(r.da, r.das, y)) {
            for (int x = 0; x < r.w; x++)
                over16Plane<true>(dp[x], da[x], sp[x], ap[x]);
        } else {
            blendRow(dp, sp, ap, r.w);
        }
    }
}

void k16_8(Rows const& r, std::uint16_t const* pal16)
{
    for (int y = 0; y < r.h; y++) {
        unsigned char const* sp = prow(r.s, r.ss, y);
        auto* dp = row<std::uint16_t>(r.d, r.ds, y);
        unsigned char const* ap = prow(r.sa, r.sas, y);
        unsigned char* da = prow(r.da, r.das, y);
        for (int x = 0; x < r.w; x++) {
            std::uint16_t s = pal16[sp[x]];
            // Without a source plane, a palette entry with bit 15 set is transparent. With a
            // plane, coverage alone decides and that bit is not tested.
            if (!ap) {
                if (s & 0x8000)
                    continue;
                dp[x] = s;
                if (da)
                    da[x] = 255;
                continue;
            }
            int a = ap[x];
            if (da) {
                // Coverage is rounded with alphaQ here, unlike the 16-bit to 16-bit copy.
                over16Plane<false>(dp[x], da[x], s, a);
            } else if (a == 255) {
                dp[x] = s;
            } else if (a != 0) {
                dp[x] = wordP(dp[x], s, a);
            }
        }
    }
}

void k16_32(Rows const& r, bool srcAlpha)
{
    for (int y = 0; y < r.h; y++) {
        auto const* sp = row<std::uint32_t>(r.s, r.ss, y);
        auto* dp = row<std::uint16_t>(r.d, r.ds, y);
        unsigned char* da = prow(r.da, r.das, y);
        // The source's top byte has no meaning in this case, so each pixel is written and dithered
        // down to 16 bits.
        if (!srcAlpha) {
            for (int x = 0; x < r.w; x++) {
                dp[x] = mDitherTo16::dither(sp[x]);
                if (da)
                    da[x] = 255;
            }
            continue;
        }
        for (int x = 0; x < r.w; x++) {
            std::uint32_t v = sp[x];
            int a = static_cast<int>(v >> 24);
            if (a == 0)
                continue;
            if (da) {
                int dA = da[x];
                if (a == 255 || dA == 0) {
                    // Pixels stored whole are dithered; the blended ones below are cut down by
                    // narrow instead.
                    dp[x] = mDitherTo16::dither(v);
                    da[x] = static_cast<unsigned char>(a);
                } else if (dA == 255) {
                    // Blending is done on 8-bit channels and then narrowed. A 5-bit 16 widens to
                    // 132; under 255 at coverage 128 it becomes 132 + 61 = 193, stored as 24. The
                    // alpha argument of 255 has no effect, since narrow drops it.
                    dp[x] = narrow(colourP(widen555(dp[x], 255), v, a, 255));
                } else {
                    dp[x] = narrow(colourQ(widen555(dp[x], 255), v, a, dA, 255));
                    da[x] = static_cast<unsigned char>(alphaQ(a, dA));
                }
            } else if (a == 255) {
                dp[x] = mDitherTo16::dither(v);
            } else {
                dp[x] = narrow(colourP(widen555(dp[x], 255), v, a, 255));
            }
        }
    }
}

// ---- 32-bit destination ------------------------------------------------------

inline void over32(std::uint32_t& d, std::uint32_t s, int a, bool dstAlpha)
{
    // s carries the colour in its low 24 bits; a is the coverage.
    if (a == 0)
        return;
    if (dstAlpha) {
        int dA = static_cast<int>(d >> 24);
        // With nothing visible underneath, the old colour must not leak into the result, so the
        // source replaces it and keeps its own coverage.
        if (a == 255 || dA == 0)
            d = (s & 0xFFFFFFu) | (std::uint32_t(a) << 24);
        else if (dA == 255)
            d = colourP(d, s, a, 255);
        else
            d = colourQ(d, s, a, dA, alphaQ(a, dA));
    } else {
        // A destination without alpha gets a top byte of 0, whether the pixel is copied or
        // blended.
        d = a == 255 ? (s & 0xFFFFFFu) : colourP(d, s, a, 0);
    }
}

void k32_32(Rows const& r, bool srcAlpha, bool dstAlpha)
{
    for (int y = 0; y < r.h; y++) {
        auto const* __restrict sp = row<std::uint32_t>(r.s, r.ss, y);
        auto* __restrict dp = row<std::uint32_t>(r.d, r.ds, y);
        // A source with alpha off may hold anything in its top byte, so 255 is forced in; a
        // destination that uses alpha then shows the pixels as solid.
        if (!srcAlpha) {
            for (int x = 0; x < r.w; x++)
                dp[x] = sp[x] | 0xFF000000u;
        } else if (dstAlpha) {
            // The alpha test is taken outside the loops, so over32 gets a constant flag it can be
            // specialised on.
            for (int x = 0; x < r.w; x++)
                over32(dp[x], sp[x], static_cast<int>(sp[x] >> 24), true);
        } else {
            for (int x = 0; x < r.w; x++)
                over32(dp[x], sp[x], static_cast<int>(sp[x] >> 24), false);
        }
    }
}

void k32_16(Rows const& r, bool dstAlpha)
{
    for (int y = 0; y < r.h; y++) {
        auto const* sp = row<std::uint16_t>(r.s, r.ss, y);
        auto* dp = row<std::uint32_t>(r.d, r.ds, y);
        unsigned char const* ap = prow(r.sa, r.sas, y);
        for (int x = 0; x < r.w; x++) {
            std::uint16_t s = sp[x];
            // Without a plane the transparent words are skipped and the others arrive with a top
            // byte of 255.
            if (!ap) {
                if (!(s & 0x8000))
                    dp[x] = widen555(s, 255);
                continue;
            }
            int a = ap[x];
            // A solid pixel is stored directly because its top byte then follows bit 15, 0 when
            // set and 255 when clear; over32 would write 0 in both cases.
            if (a == 255 && !dstAlpha)
                dp[x] = widen555(s, (s & 0x8000) ? 0 : 255);
            else
                over32(dp[x], widen555(s, 0), a, dstAlpha);
        }
    }
}

void k32_8(Rows const& r, std::uint32_t const* pal32, bool dstAlpha)
{
    for (int y = 0; y < r.h; y++) {
        unsigned char const* sp = prow(r.s, r.ss, y);
        auto* dp = row<std::uint32_t>(r.d, r.ds, y);
        unsigned char const* ap = prow(r.sa, r.sas, y);
        for (int x = 0; x < r.w; x++) {
            std::uint32_t c = pal32[sp[x]];
            // Without a plane each index is copied as a solid colour, with no test for transparent
            // entries.
            if (!ap) {
                dp[x] = c | 0xFF000000u;
                continue;
            }
            int a = ap[x];
            if (a == 0)
                continue;
            if (dstAlpha)
                dp[x] = (c & 0xFFFFFFu) | (std::uint32_t(a) << 24);
            else if (a == 255)
                dp[x] = c;
            else
                dp[x] = colourP(dp[x], c, a, 0);
        }
    }
}

// ---- 8-bit destination ---------------------------------------------------------

// Source readers: the colour of a source pixel as a 16-bit word (8 <- 8,
// 8 <- 16) or a 32-bit colour (8 <- 32), and its coverage.
enum SrcKind { src8, src16, src32 };

// Copies into an indexed bitmap. Colours are blended as colours, with the destination index first
// looked up in its palette, and the result is turned back into an index through lk. The source
// palette is read for 8-bit sources alone, dstPal32 for 32-bit ones alone.
template <SrcKind K>
void k8(Rows const& r, bool srcAlpha, bool exact, std::uint16_t const* srcPal16, mPalLookup& lk,
        std::uint16_t const* dstPal16, std::uint32_t const* dstPal32)
{
    for (int y = 0; y < r.h; y++) {
        unsigned char const* sp = prow(r.s, r.ss, y);
        unsigned char* dp = prow(r.d, r.ds, y);
        unsigned char const* ap = prow(r.sa, r.sas, y);
        unsigned char* da = prow(r.da, r.das, y);
        // The lookup is restarted for each row, and again after a gap of skipped pixels, so that
        // it does not treat pixels on either side of a break as neighbours.
        lk.startOfScan();
        bool skipped = false;
        for (int x = 0; x < r.w; x++) {
            std::uint32_t s;
            int a;
            bool transparent = false;
            if constexpr (K == src32) {
                s = reinterpret_cast<std::uint32_t const*>(sp)[x];
                a = srcAlpha ? static_cast<int>(s >> 24) : 255;
            } else {
                s = K == src8 ? srcPal16[sp[x]] : reinterpret_cast<std::uint16_t const*>(sp)[x];
                transparent = (s & 0x8000) != 0;
                a = ap ? ap[x] : 255;
            }
            // A word with bit 15 set is skipped for any 16-bit source, but for an 8-bit source
            // only when that has a plane; without one, such entries are copied.
            bool skip = a == 0 || (transparent && (ap || K == src16));
            if (skip) {
                skipped = true;
                continue;
            }
            if (skipped) {
                lk.startOfScan();
                skipped = false;
            }
            auto look = [&](std::uint32_t c, bool dither) {
                if constexpr (K == src32)
                    return lk.getIx32(c, dither);
                else
                    return lk.getIx16(static_cast<std::uint16_t>(c), dither);
            };
            bool hasCov = K == src32 ? srcAlpha : ap != nullptr;
            // A source without coverage replaces the pixel and marks it solid in the destination's
            // plane, if there is one.
            if (!hasCov) {
                dp[x] = look(s, !exact);
                if (da)
                    da[x] = 255;
                continue;
            }
            // A destination without a plane counts as opaque, which leads to the simpler blend
            // below.
            int dA = da ? da[x] : 255;
            if (a == 255 || dA == 0) {
                dp[x] = look(s, !exact);
                if (da)
                    da[x] = static_cast<unsigned char>(a);
                continue;
            }
            // Blends at coverage below 64 are dithered even when exact colour was asked for.
            bool dither = !exact || a < 64;
            std::uint32_t blend;
            if constexpr (K == src32) {
                // The destination's current index is turned into a colour here, before the same
                // byte is overwritten with the new index.
                std::uint32_t d = dstPal32[dp[x]];
                blend = dA == 255 ? colourP(d, s, a, 255) : colourQ(d, s, a, dA, 255);
            } else {
                std::uint32_t d = dstPal16[dp[x]];
                blend = dA == 255 ? wordP(d, s, a) : wordQ(d, s, a, dA);
            }
            if (da && dA != 255)
                da[x] = static_cast<unsigned char>(alphaQ(a, dA));
            dp[x] = look(blend, dither);
        }
    }
}

// ---- clipping ---------------------------------------------------------------------

// Trims a box to the bitmap and to its clip rectangle, when it has one.
void keepInside(Box& box, mBitmap const& b)
{
    box.l = std::max(box.l, 0);
    box.t = std::max(box.t, 0);
    box.r = std::min(box.r, int(b.getSize().width));
    box.b = std::min(box.b, int(b.getSize().height));
    mRect<short> const& c = b.getClip();
    // An empty clip means that there is none. The sums are formed in int, so a clip near the end
    // of the 16-bit range does not wrap. A box entirely outside comes out with crossed edges,
    // which Box::empty reports.
    if (!c.isEmpty()) {
        box.l = std::max(box.l, int(c.x));
        box.t = std::max(box.t, int(c.y));
        box.r = std::min(box.r, int(c.x) + c.width);
        box.b = std::min(box.b, int(c.y) + c.height);
    }
}

// A start before 0 moves to 0, taking the other side's start on by as much
// and shortening the run.
void pullIn(int& start, int& other, int& len)
{
    // A start of -5 with the other at 10 and a length of 20 becomes 0, 15 and 15. The length may
    // go negative; the box is then empty.
    if (start < 0) {
        other -= start;
        len += start;
        start = 0;
    }
}

// Clips a copy of (sp, size) to dp. Returns false when nothing is left;
// otherwise the destination box and the source origin of its top-left.
bool clipCopy(mBitmap const& dst, mBitmap const& src, mPoint<short> const& sourcePoint, mPoint<short> const& destPoint,
              mSize<short> const& size, Box& box, int& sx, int& sy)
{
    int spx = sourcePoint.x, spy = sourcePoint.y, dpx = destPoint.x, dpy = destPoint.y;
    int w = size.width, h = size.height;
    // The source goes first. The later calls for the destination can only move the source start
    // forward, so it does not drop below 0 again.
    pullIn(spx, dpx, w);
    pullIn(spy, dpy, h);
    pullIn(dpx, spx, w);
    pullIn(dpy, spy, h);
    box = Box{dpx, dpy, dpx + w, dpy + h};
    keepInside(box, dst);
    if (box.empty())
        return false;
    // No source pixel outside the source.
    box.r = std::min(box.r, box.l + (src.getSize().width + dpx - spx - box.l));
    // The box.t terms cancel, leaving the destination row at which the source runs out: with a
    // source 50 high, spy = 10 and dpy = 100, the box may reach row 140.
    box.b = std::min(box.b, box.t + (src.getSize().height + dpy - spy - box.t));
    if (box.empty())
        return false;
    // Carries what the clipping cut from the left and top over to the source. If spx is 10, dpx is
    // 100 and the box now starts at 105, reading starts at column 15.
    sx = box.l + spx - dpx;
    sy = box.t + spy - dpy;
    return sx >= 0 && sy >= 0;
}

} // namespace

// ---- copyFrom ---------------------------------------------------------------------

void mBitmap::copyFrom(mBitmap const& source, mPoint<short> const& sourcePoint, mPoint<short> const& destPoint,
                       mSize<short> const& sz)
{
    int df = bytesPerPixel(format), sf = bytesPerPixel(source.format);
    // A format without a pixel size on either side draws nothing.
    if (df == 0 || sf == 0)
        return;
    Box box;
    int sx, sy;
    if (!clipCopy(*this, source, sourcePoint, destPoint, sz, box, sx, sy))
        return;
    // Both buffers are checked before locking, so the early returns have nothing to undo.
    auto const* sbase = static_cast<unsigned char const*>(source.getData());
    if (!sbase || !getData())
        return;

    // The palettes may be the application's. An 8-bit side with no palette at all has no colours
    // to work with, and the copy is dropped.
    mPal8* srcPal = source.format == pf8Bit ? source.getEffectivePalette() : nullptr;
    mPal8* dstPal = format == pf8Bit ? getEffectivePalette() : nullptr;
    if ((source.format == pf8Bit && !srcPal) || (format == pf8Bit && !dstPal))
        return;

    Rows r{};
    r.w = box.r - box.l;
    r.h = box.b - box.t;
    r.ss = source.stride;
    r.s = sbase + r.ss * static_cast<std::size_t>(sy) + static_cast<std::size_t>(sx) * sf;
    bool srcAlpha = source.format == pf32Bit ? source.alphaInUse : source.alpha != nullptr;
    // A plane attached to a 32-bit source is not used, as its coverage comes from the top byte.
    // The plane pointer is advanced to the same first pixel as the pixel pointer.
    if (source.format != pf32Bit && source.alpha) {
        r.sas = static_cast<std::size_t>(source.size.width);
        r.sa = source.alpha->getData() + r.sas * static_cast<std::size_t>(sy) + sx;
    }
    bool dstAlpha = format == pf32Bit ? alphaInUse : alpha != nullptr;

    // Palette tables are fetched before the destination is locked.
    std::uint16_t const* srcPal16 = srcPal ? srcPal->getIx2rgb16() : nullptr;
    std::uint32_t const* srcPal32 = srcPal ? srcPal->getIx2rgb32() : nullptr;
    mPalLookup* lk = dstPal ? dstPal->internalGetRgb2ix() : nullptr;
    std::uint16_t const* dstPal16 = dstPal ? dstPal->getIx2rgb16() : nullptr;
    std::uint32_t const* dstPal32 = dstPal ? dstPal->getIx2rgb32() : nullptr;

    auto* dbase = static_cast<unsigned char*>(lockData());
    r.ds = stride;
    r.d = dbase + r.ds * static_cast<std::size_t>(box.t) + static_cast<std::size_t>(box.l) * df;
    // Leaving r.da null is how the kernels learn that there is no destination plane; a 32-bit
    // destination passes dstAlpha instead.
    if (format != pf32Bit && alpha) {
        r.das = static_cast<std::size_t>(size.width);
        r.da = alpha->getData() + r.das * static_cast<std::size_t>(box.t) + box.l;
    }

    switch (format) {
    case pf16Bit:
        // A source with a plane is driven by its coverage, one without by bit 15 of its words.
        if (source.format == pf16Bit)
            srcAlpha ? k16_16_alpha(r) : k16_16_plain(r);
        else if (source.format == pf8Bit)
            k16_8(r, srcPal16);
        else
            k16_32(r, srcAlpha);
        break;
    case pf32Bit:
        if (source.format == pf32Bit)
            k32_32(r, srcAlpha, dstAlpha);
        else if (source.format == pf16Bit)
            k32_16(r, dstAlpha);
        else
            k32_8(r, srcPal32, dstAlpha);
        break;
    case pf8Bit:
        // Whether colours are dithered follows the source's exactColor, not that of the bitmap
        // drawn into.
        if (source.format == pf8Bit)
            k8<src8>(r, srcAlpha, source.exactColor, srcPal16, *lk, dstPal16, dstPal32);
        else if (source.format == pf16Bit)
            k8<src16>(r, srcAlpha, source.exactColor, nullptr, *lk, dstPal16, dstPal32);
        else
            k8<src32>(r, srcAlpha, source.exactColor, nullptr, *lk, dstPal16, dstPal32);
        break;
    }
    unlockData();
}

// ---- copyPixels ---------------------------------------------------------------------

void mBitmap::copyPixels(mBitmap const& source, mPoint<short> const& sourcePoint, mPoint<short> const& destPoint,
                         mSize<short> const& sz)
{
    // Raw bytes are moved, which makes sense just between equal formats. Coverage, transparency
    // marks and palettes are not looked at, and the planes stay as they are.
    if (source.format != format)
        QORVA_THROW("Bitmap copy error -- mismatched bitmaps!", source.format, true);
    int bpp = bytesPerPixel(format);
    if (bpp == 0)
        return;
    Box box;
    int sx, sy;
    if (!clipCopy(*this, source, sourcePoint, destPoint, sz, box, sx, sy))
        return;
    // Locking changes the bitmap's counters, so the const has to be cast away to lock the source
    // as well.
    auto& src = const_cast<mBitmap&>(source);
    auto const* sbase = static_cast<unsigned char const*>(src.lockData());
    auto* dbase = static_cast<unsigned char*>(lockData());
    // With a missing buffer the copy is skipped but both unlocks below still run, which keeps the
    // lock counts paired.
    if (sbase && dbase) {
        std::size_t n = static_cast<std::size_t>(box.r - box.l) * bpp;
        // memmove is used because the two spans of a row may overlap when the source is this same
        // bitmap.
        for (int y = 0; y < box.b - box.t; y++)
            std::memmove(dbase + std::size_t(stride) * (box.t + y) + std::size_t(box.l) * bpp,
                         sbase + std::size_t(source.stride) * (sy + y) + std::size_t(sx) * bpp, n);
    }
    unlockData();
    src.unlockData();
}

// ---- tileCopy -----------------------------------------------------------------------

void mBitmap::tileCopy(mBitmap const& tile, mRect<short> const& rect, mPoint<short> const& offset)
{
    mRect<short> r = rect;
    if (!clip.isEmpty())
        r &= clip;
    int tw = tile.size.width, th = tile.size.height;
    if (r.isEmpty() || tw <= 0 || th <= 0)
        return;
    // copyFrom clips to this rectangle, so the loops may run past its right and bottom edges with
    // whole tiles. It is already cut to the previous clip, which pushClip would otherwise discard.
    pushClip(r);
    // What the clip cut off at the left and top is added to the offset, so the pattern stays
    // anchored to rect and does not shift with the clip.
    int ox = offset.x + (r.x - rect.x);
    int oy = offset.y + (r.y - rect.y);
    // Offsets are brought into the tile; a negative one wraps from the
    // other side.
    ox %= tw;
    // The remainder keeps the sign of the offset: with a tile 16 wide, -3 stays -3 and becomes 13
    // here.
    if (ox < 0)
        ox += tw;
    oy %= th;
    if (oy < 0)
        oy += th;
    int right = r.x + r.width, bottom = r.y + r.height;
    // The first step covers what is left of the tile after the offset, later ones a full tile.
    // Across 40 pixels with a tile 16 wide and an offset of 5, copies start at x = 0, 11 and 27.
    for (int y = r.y, ty = oy; y < bottom; y += th - ty, ty = 0) {
        for (int x = r.x, tx = ox; x < right; x += tw - tx, tx = 0) {
            copyFrom(tile, mPoint<short>(static_cast<short>(tx), static_cast<short>(ty)),
                     mPoint<short>(static_cast<short>(x), static_cast<short>(y)),
                     mSize<short>(static_cast<short>(tw - tx), static_cast<short>(th - ty)));
        }
    }
    popClip();
}

// ---- fills --------------------------------------------------------------------------

namespace {

// Edges are added up in int before trimming, so a rectangle that reaches past the 16-bit range is
// cut and does not wrap.
Box fillBox(mBitmap const& b, int x, int y, int w, int h)
{
    Box box{x, y, x + w, y + h};
    keepInside(box, b);
    return box;
}

// What a fill draws into an 8-bit bitmap with (all null for the other formats).
struct fillPalette {
    mPal8* pal = nullptr;
    mPalLookup* lk = nullptr;
    std::uint16_t const* pal16 = nullptr;
};

// False for an 8-bit bitmap without a palette: nothing can be drawn into it.
bool paletteFor(mBitmap const& b, bool eightBit, fillPalette& out)
{
    if (!eightBit)
        return true;
    // May be the application's palette. The lookup and the table stay null for the other formats,
    // whose branches do not touch them.
    out.pal = b.getEffectivePalette();
    if (!out.pal)
        return false;
    out.lk = out.pal->internalGetRgb2ix();
    out.pal16 = out.pal->getIx2rgb16();
    return true;
}

} // namespace

void mBitmap::fill(mColorSpec colour, mRect<short> const& rect)
{
    int bpp = bytesPerPixel(format);
    if (bpp == 0)
        return;
    Box box = fillBox(*this, rect.x, rect.y, rect.width, rect.height);
    if (box.empty() || !getData())
        return;
    int g = colour.alpha();
    // Blending is for alpha 1 to 254. Both 0 and 255 store the colour directly, so a fill with
    // alpha 0 erases: it writes the colour and sets coverage to 0.
    bool partial = g >= 1 && g <= 254;
    std::uint32_t c = colour;
    fillPalette fp;
    if (!paletteFor(*this, format == pf8Bit, fp))
        return;
    auto [pal, lk, pal16] = fp;
    int w = box.r - box.l;
    auto* base = static_cast<unsigned char*>(lockData());
    // Null for a 32-bit bitmap even if a plane is attached, since its coverage is in the pixels.
    unsigned char* plane = format != pf32Bit && alpha ? alpha->getData() : nullptr;
    std::size_t ps = static_cast<std::size_t>(size.width);
    for (int y = box.t; y < box.b; y++) {
        unsigned char* rowp = base + std::size_t(stride) * y + std::size_t(box.l) * bpp;
        unsigned char* ap = plane ? plane + ps * y + box.l : nullptr;
        if (format == pf16Bit) {
            auto* __restrict dp = reinterpret_cast<std::uint16_t*>(rowp);
            std::uint16_t word = colour.getRGB555();
            if (!partial) {
                fillRow16(dp, word, w);
                if (ap)
                    std::memset(ap, g, w);
            } else if (ap) {
                for (int x = 0; x < w; x++) {
                    int dA = ap[x];
                    if (dA == 255) {
                        // Over opaque pixels of a bitmap with a plane the weights are 255 - g and
                        // g, which add up to 255 and not 256. White over white at 128 gives 7905
                        // >> 8 = 30, where wordP would keep 31.
                        dp[x] = wordW(dp[x], word, g);
                    } else {
                        // The old coverage is taken from dA, so the colour is blended with the
                        // value from before the update below.
                        dp[x] = wordQ(dp[x], word, g, dA);
                        ap[x] = static_cast<unsigned char>(alphaQ(g, dA));
                    }
                }
            } else {
                for (int x = 0; x < w; x++)
                    dp[x] = wordP(dp[x], word, g);
            }
        } else if (format == pf32Bit) {
            auto* __restrict dp = reinterpret_cast<std::uint32_t*>(rowp);
            if (!partial) {
                // The colour goes in with its alpha byte as given, also where alpha is not in use.
                std::fill(dp, dp + w, c);
            } else if (alphaInUse) {
                for (int x = 0; x < w; x++) {
                    int dA = static_cast<int>(dp[x] >> 24);
                    // The branch follows each pixel's own alpha; the new alpha is worked out from
                    // the old one and stored together with the colour.
                    dp[x] = dA == 255 ? colourW(dp[x], c, g, 255) : colourQ(dp[x], c, g, dA, alphaQ(g, dA));
                }
            } else {
                for (int x = 0; x < w; x++)
                    dp[x] = colourP(dp[x], c, g, 0);
            }
        } else {
            unsigned char* dp = rowp;
            if (!partial) {
                // One index serves the whole row, so a solid fill shows no dither pattern.
                std::memset(dp, pal->getClosest(colour), w);
                if (ap)
                    std::memset(ap, g, w);
            } else {
                lk->startOfScan();
                std::uint16_t word = colour.getRGB555();
                for (int x = 0; x < w; x++) {
                    std::uint16_t d = pal16[dp[x]];
                    std::uint16_t b;
                    if (ap && ap[x] != 255) {
                        // The blend must read the coverage before the next line changes it.
                        b = wordQ(d, word, g, ap[x]);
                        ap[x] = static_cast<unsigned char>(alphaQ(g, ap[x]));
                    } else {
                        // Same choice as for 16-bit bitmaps: the 255-based weights with a plane,
                        // the 256-based ones without.
                        b = ap ? wordW(d, word, g) : wordP(d, word, g);
                    }
                    // Faint fills, with alpha below 64, are dithered; stronger ones take the
                    // lookup's plain answer.
                    dp[x] = lk->getIx16(b, g < 64);
                }
            }
        }
    }
    unlockData();
}

void mBitmap::fill(mColorSpec colour, mAlphaMap& mask, mPoint<short> const& maskPoint, mPoint<short> const& point,
                   mSize<short> const& sz)
{
    int bpp = bytesPerPixel(format);
    if (bpp == 0)
        return;
    Box box = fillBox(*this, point.x, point.y, sz.width, sz.height);
    // The mask is read only where it has bytes.
    int mw = mask.getSize().width, mh = mask.getSize().height;
    // The bitmap column above mask column 0 is point.x - maskPoint.x. With point 100, mask start
    // 10 and a mask 50 wide, the box is held within columns 90 to 140.
    box.l = std::max(box.l, point.x - maskPoint.x);
    box.t = std::max(box.t, point.y - maskPoint.y);
    box.r = std::min(box.r, point.x - maskPoint.x + mw);
    box.b = std::min(box.b, point.y - maskPoint.y + mh);
    if (box.empty() || !getData() || !mask.getData())
        return;
    int g = colour.alpha();
    std::uint32_t c = colour;
    std::uint16_t word = colour.getRGB555();
    fillPalette fp;
    if (!paletteFor(*this, format == pf8Bit, fp))
        return;
    auto [pal, lk, pal16] = fp;
    auto* base = static_cast<unsigned char*>(lockData());
    unsigned char* plane = format != pf32Bit && alpha ? alpha->getData() : nullptr;
    std::size_t ps = static_cast<std::size_t>(size.width);
    for (int y = box.t; y < box.b; y++) {
        unsigned char* rowp = base + std::size_t(stride) * y + std::size_t(box.l) * bpp;
        unsigned char* ap = plane ? plane + ps * y + box.l : nullptr;
        // Mask rows are mw bytes long without padding. The trimming above guarantees that row and
        // column fall inside the mask.
        unsigned char const* mp =
            mask.getData() + std::size_t(mw) * (maskPoint.y + y - point.y) + (maskPoint.x + box.l - point.x);
        int w = box.r - box.l;
        if (format == pf8Bit)
            lk->startOfScan();
        for (int x = 0; x < w; x++) {
            // Mask and colour alpha are multiplied into one coverage: 128 and 128 give 64, and 255
            // with 255 gives 254. Full coverage is not reached, so there is no branch for a plain
            // copy. A product below 256 gives 0 and leaves the pixel alone.
            int m = (mp[x] * g) >> 8;
            if (m == 0)
                continue;
            if (format == pf16Bit) {
                auto* dp = reinterpret_cast<std::uint16_t*>(rowp);
                // No plane, an opaque pixel and a translucent one take the same three blends as in
                // the rectangle fill, with m in place of the colour's alpha. Just the last changes
                // the plane.
                if (!ap) {
                    dp[x] = wordP(dp[x], word, m);
                } else if (ap[x] == 255) {
                    dp[x] = wordW(dp[x], word, m);
                } else {
                    dp[x] = wordQ(dp[x], word, m, ap[x]);
                    ap[x] = static_cast<unsigned char>(alphaQ(m, ap[x]));
                }
            } else if (format == pf32Bit) {
                auto* dp = reinterpret_cast<std::uint32_t*>(rowp);
                if (!alphaInUse) {
                    dp[x] = colourP(dp[x], c, m, 0);
                } else {
                    // Read before the pixel is overwritten, as both the colour blend and the new
                    // alpha depend on it.
                    int dA = static_cast<int>(dp[x] >> 24);
                    dp[x] = dA == 255 ? colourW(dp[x], c, m, 255) : colourQ(dp[x], c, m, dA, alphaQ(m, dA));
                }
            } else {
                std::uint16_t d = pal16[rowp[x]];
                std::uint16_t b;
                if (!ap) {
                    b = wordP(d, word, m);
                } else if (ap[x] == 255) {
                    b = wordW(d, word, m);
                } else {
                    b = wordQ(d, word, m, ap[x]);
                    ap[x] = static_cast<unsigned char>(alphaQ(m, ap[x]));
                }
                // The same threshold as in the rectangle fill, applied to each pixel: the faint
                // edge of a mask is dithered while its denser part is not.
                rowp[x] = lk->getIx16(b, m <= 63);
            }
        }
    }
    unlockData();
}

} // namespace Qor
