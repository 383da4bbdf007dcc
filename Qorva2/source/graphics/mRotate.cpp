// mRotate.cpp - a turned copy of a bitmap: quarter turns by copying pixels,
// the rest of the angle by three shears that blend neighbouring pixels, so
// that the edges come out anti-aliased through the alpha plane. Results are
// 16-bit with an alpha plane; an unturned result is a plain copy. Without
// the shear flag the sprite picture transform does the work.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <new>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"
#include "mTransform.h"

namespace Qor {

namespace {

// Colour word of the shears: red bits 0-7, green 8-15, blue 16-23, alpha
// 24-31.
inline std::uint32_t word(int r, int g, int b, int a)
{
    // Each channel is cut to its low 8 bits, so a value outside 0-255 would wrap instead of
    // saturating; the sums in skew stay within that range.
    return std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16) |
           (std::uint32_t(a & 255) << 24);
}
inline int ch(std::uint32_t w, int i)
{
    return int((w >> (8 * i)) & 255);
}

// Pixel access to one bitmap, which stays referenced and locked while the
// wrapper lives.
class tBitmap {
public:
    // Takes over the caller's reference without adding one; the destructor gives it back. A null
    // bitmap is not allowed, as the pointer is used at once.
    explicit tBitmap(mBitmap* b) : bitmap(b)
    {
        data = static_cast<unsigned char*>(bitmap->lockData());
        mAlphaMap* m = bitmap->getAlphaMap();
        fmt = bitmap->getPixelFormat();
        // A 32-bit bitmap without alpha in use gets no plane here. getPixel takes 32-bit alpha
        // from the pixel itself in any case.
        plane = (m && (fmt != mBitmap::pf32Bit || bitmap->isAlphaInUse())) ? m->getData() : nullptr;
        stride = bitmap->getStride();
        // Plane rows follow each other at the plane's own width in bytes, while pixel rows are
        // stride bytes apart, so the two need separate steps.
        planeWidth = m ? static_cast<std::size_t>(m->getSize().width) : 0;
        mPal8* pal = fmt == mBitmap::pf8Bit ? bitmap->getEffectivePalette() : nullptr;
        // Stays null for other formats and for an 8-bit bitmap without a palette; getPixel then
        // reads every index as black.
        colours = pal ? pal->getIx2rgb32() : nullptr;
        width = bitmap->getSize().width;
        height = bitmap->getSize().height;
    }
    ~tBitmap()
    {
        // Unlocking comes first, because the release may drop the last reference.
        bitmap->unlockData();
        bitmap->release();
    }
    tBitmap(tBitmap const&) = delete;
    tBitmap& operator=(tBitmap const&) = delete;

    // Hands the bitmap (one reference) to the caller.
    mBitmap* take()
    {
        // The extra reference balances the release in the destructor, so the bitmap outlives the
        // wrapper that is deleted afterwards.
        bitmap->addRef();
        return bitmap;
    }

    std::uint32_t getPixel(int x, int y) const
    {
        unsigned char const* row = data + static_cast<std::size_t>(y) * stride;
        int a = plane ? plane[static_cast<std::size_t>(y) * planeWidth + x] : 255;
        switch (fmt) {
        case mBitmap::pf16Bit: {
            std::uint32_t w = reinterpret_cast<std::uint16_t const*>(row)[x];
            // Widens 5 bits to 8 as v * 8 + 7: 31 becomes 255 and 0 becomes 7. The shift by 3 in
            // setPixel gives v back exactly, so an unblended 16-bit pixel survives a turn
            // unchanged.
            return word(gfx::r5(w) * 8 + 7, gfx::g5(w) * 8 + 7, gfx::b5(w) * 8 + 7, a);
        }
        case mBitmap::pf8Bit: {
            std::uint32_t c = colours ? colours[row[x]] : 0;
            return word(gfx::r8(c), gfx::g8(c), gfx::b8(c), a);
        }
        case mBitmap::pf32Bit: {
            std::uint32_t c = reinterpret_cast<std::uint32_t const*>(row)[x];
            // The A byte counts only where the bitmap has alpha in use.
            return word(gfx::r8(c), gfx::g8(c), gfx::b8(c), bitmap->isAlphaInUse() ? int(c >> 24) : 255);
        }
        default:
            return 0;
        }
    }
    // Intermediates and results are 16-bit with a plane.
    void setPixel(int x, int y, std::uint32_t c)
    {
        // Writes a 16-bit word whatever fmt says, so it may be called on bitmaps from
        // CreateNewBitmap, not on a wrapped source or a copy.
        unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        reinterpret_cast<std::uint16_t*>(row)[x] = gfx::pack5(ch(c, 0) >> 3, ch(c, 1) >> 3, ch(c, 2) >> 3);
        if (plane)
            plane[static_cast<std::size_t>(y) * planeWidth + x] = static_cast<unsigned char>(ch(c, 3));
    }

    mBitmap* bitmap;
    unsigned char* data;
    unsigned char* plane;
    std::size_t stride;
    std::size_t planeWidth;
    mBitmap::pixelFormat fmt;
    std::uint32_t const* colours;
    int width, height;
};

// A new 16-bit bitmap with a zeroed alpha plane; null when refused.
tBitmap* CreateNewBitmap(double w, double h)
{
    // Written as a negated condition so that a NaN size is refused too. The upper bound is the
    // largest short; a fraction is cut off by the casts below.
    if (!(w >= 1 && h >= 1 && w <= 0x7FFF && h <= 0x7FFF))
        return nullptr;
    mSize<short> size(static_cast<short>(w), static_cast<short>(h));
    mAlphaMap* plane = new (std::nothrow) mAlphaMap(size, nullptr);
    // Both sides are at least 1 here, so a data length of 0 means the plane got no storage.
    if (!plane || plane->getDataLength() == 0) {
        if (plane)
            plane->release();
        return nullptr;
    }
    mBitmap* b = nullptr;
    try {
        b = mBitmap::create(size, mBitmap::pf16Bit, nullptr, nullptr, plane);
    } catch (...) {
        b = nullptr;
    }
    // Drops this function's own reference, whether or not the bitmap was made.
    plane->release();
    return b ? new tBitmap(b) : nullptr;
}

tBitmap* CopyBitmap(tBitmap const& source)
{
    return new tBitmap(mBitmap::create(*source.bitmap, true));
}

// Quarter turns: (x, y) of a W x H source goes to `to(x, y)`.
template <class To>
tBitmap* quarter(tBitmap const& s, bool swap, To to)
{
    // For a turn by 90 or 270 degrees the sides change places. `to` must map the source one to one
    // onto the new size, since nothing else fills the result and setPixel does not check
    // coordinates.
    tBitmap* out = swap ? CreateNewBitmap(s.height, s.width) : CreateNewBitmap(s.width, s.height);
    if (!out)
        return nullptr;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            auto [dx, dy] = to(x, y);
            out->setPixel(dx, dy, s.getPixel(x, y));
        }
    return out;
}

// The right column becomes the top row, a counterclockwise turn with y growing downwards. In a 3 x
// 2 source, (2, 0) goes to (0, 0) and (0, 0) goes to (0, 2).
tBitmap* Rotate90(tBitmap const& s)
{
    int w = s.width;
    return quarter(s, true, [w](int x, int y) { return std::pair{y, w - 1 - x}; });
}
tBitmap* Rotate180(tBitmap const& s)
{
    int w = s.width, h = s.height;
    return quarter(s, false, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
}
// The clockwise quarter turn: in a 3 x 2 source, (0, 0) goes to (1, 0), the top right corner of
// the 2 x 3 result.
tBitmap* Rotate270(tBitmap const& s)
{
    int h = s.height;
    return quarter(s, true, [h](int x, int y) { return std::pair{h - 1 - y, x}; });
}

// One skewed line: `n` source pixels read through `get`, written through
// `put` from position `o` on in a line of `len` positions, each blended with
// the fraction f of its neighbour; outside the picture the nearest edge
// colour with alpha 0.
template <class Get, class Put>
void skew(int n, int len, double whole, double f, Get get, Put put)
{
    // Needs n of at least 1. The edge colours keep their red, green and blue but lose their alpha,
    // so blending at the rim fades the alpha and leaves the colour as it is.
    std::uint32_t first = get(0) & 0x00FFFFFFu;
    std::uint32_t last = get(n - 1) & 0x00FFFFFFu;
    // The share of the previous pixel that spills into the current position. With f = 0.25 and a
    // first pixel of red 200, alpha 255, the carry starts as red 50, alpha 0; the pixel gives up
    // 50 and 63, and the result is red 200, alpha 192.
    int carry[4];
    for (int c = 0; c < 4; c++)
        carry[c] = static_cast<int>(ch(first, c) * f);
    // Clamped before the conversion, because turning a double outside the int range into an int is
    // undefined.
    int o = whole < -1e9 ? -1000000000 : whole > 1e9 ? 1000000000 : static_cast<int>(whole);
    for (int i = 0; i < o && i < len; i++)
        put(i, first);
    for (int i = 0; i < n; i++) {
        std::uint32_t p = get(i);
        int part[4];
        for (int c = 0; c < 4; c++)
            part[c] = static_cast<int>(ch(p, c) * f);
        // Pixels that land outside the line are not written, but their part still goes into carry,
        // so the first position inside the line is blended with its true neighbour.
        std::int64_t at = std::int64_t(o) + i;
        if (at >= 0 && at < len)
            put(static_cast<int>(at), word(ch(p, 0) - part[0] + carry[0], ch(p, 1) - part[1] + carry[1],
                                           ch(p, 2) - part[2] + carry[2], ch(p, 3) - part[3] + carry[3]));
        for (int c = 0; c < 4; c++)
            carry[c] = part[c];
    }
    // The position just past the picture takes what the last pixel spilled. Its colour comes out
    // as that of the last pixel and its alpha is the carry alone: 63 for alpha 255 at f = 0.25,
    // which with the 192 kept makes 255.
    std::int64_t at = std::int64_t(o) + n;
    if (at >= 0 && at < len) {
        int v[4];
        for (int c = 0; c < 4; c++)
            v[c] = ch(last, c) - static_cast<int>(ch(last, c) * f) + carry[c];
        put(static_cast<int>(at), word(v[0], v[1], v[2], v[3]));
    }
    // The start is raised to 0 when the whole picture lies before the line.
    for (std::int64_t i = at + 1 < 0 ? 0 : at + 1; i < len; i++)
        put(static_cast<int>(i), last);
}

void HorizSkew(tBitmap const& s, tBitmap& d, int row, double offset)
{
    // floor, not truncation, keeps the fraction from being negative: an offset of -2.25 becomes
    // whole -3 and fraction 0.75.
    double whole = std::floor(offset);
    skew(
        s.width, d.width, whole, offset - whole, [&](int i) { return s.getPixel(i, row); },
        [&](int i, std::uint32_t c) { d.setPixel(i, row, c); });
}

void VertSkew(tBitmap const& s, tBitmap& d, int col, double offset)
{
    double whole = std::floor(offset);
    skew(
        s.height, d.height, whole, offset - whole, [&](int i) { return s.getPixel(col, i); },
        [&](int i, std::uint32_t c) { d.setPixel(col, i, c); });
}

// Turns by shearing rows, then columns, then rows again, by tan(angle / 2), sin(angle) and
// tan(angle / 2). AllocAndRotate passes angles within 45 degrees of 0 or of 360, so the cosine
// stays positive and the tangent small. The source is left unchanged; null means that a bitmap was
// refused.
tBitmap* Rotate45(tBitmap const& src, double angle)
{
    if (angle == 0)
        return CopyBitmap(src);
    double theta = angle * std::numbers::pi / 180;
    double s = std::sin(theta), t = std::tan(theta / 2), c = std::cos(theta);
    int w = src.width, h = src.height;
    // Room for the largest row shift: 100 x 50 at 30 degrees has t = 0.268, so the width is 100 +
    // 13 = 113.
    tBitmap* p1 = CreateNewBitmap(w + std::floor(h * std::fabs(t)), h);
    if (!p1)
        return nullptr;
    // Row centres are used, and for a negative t the rows count from the bottom, so no offset is
    // negative. In the 30 degree example they run from 0.13 to 13.26.
    for (int y = 0; y < h; y++)
        HorizSkew(src, *p1, y, t >= 0 ? t * (y + 0.5) : t * (y - h + 0.5));
    int w1 = p1->width;
    // The height of the turned picture: 100 * 0.5 + 50 * 0.866 + 1 gives 94 in the example.
    tBitmap* p2 = CreateNewBitmap(w1, std::floor(w * std::fabs(s) + h * c + 1));
    if (!p2) {
        delete p1;
        return nullptr;
    }
    // The start is chosen so that the sheared picture begins near the top of p2. In the example
    // column 0 moves down by 49.5, each further column by 0.5 less, and column 99 by 0.
    double offset = s > 0 ? s * (w - 1) : -s * (w - w1);
    for (int x = 0; x < p2->width; x++, offset -= s)
        VertSkew(*p1, *p2, x, offset);
    delete p1;
    int h2 = p2->height;
    tBitmap* p3 = CreateNewBitmap(std::floor(h * std::fabs(s) + w * c + 1), h2);
    if (!p3) {
        delete p2;
        return nullptr;
    }
    // The last shear also takes back the slant that the first one added on the left: the example
    // starts at -13.26 and grows by 0.268 a row.
    offset = s >= 0 ? -t * (w - 1) * s : t * (1 - h2 - (w - 1) * s);
    for (int y = 0; y < h2; y++, offset += t)
        HorizSkew(*p2, *p3, y, offset);
    delete p2;
    return p3;
}

// Takes the nearest quarter turn first, so that the shears have at most 45 degrees left: 100
// becomes a quarter turn and 10, 300 becomes three quarters and -30. Angles above 315 go to
// Rotate45 as they are, since sine and tangent repeat. The caller deletes the result.
tBitmap* AllocAndRotate(tBitmap const& src, double angle)
{
    // fmod keeps the sign of the angle, so -30 stays -30 and becomes 330 below.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360;
    tBitmap* turned = nullptr;
    if (a > 45 && a <= 135) {
        turned = Rotate90(src);
        a -= 90;
    } else if (a > 135 && a <= 225) {
        turned = Rotate180(src);
        a -= 180;
    } else if (a > 225 && a <= 315) {
        turned = Rotate270(src);
        a -= 270;
    } else {
        return std::fabs(a) > 0.1 ? Rotate45(src, a) : CopyBitmap(src);
    }
    // A remainder of up to 0.1 degree is dropped: 90.05 gives the plain quarter turn.
    if (!turned || std::fabs(a) <= 0.1)
        return turned;
    tBitmap* out = Rotate45(*turned, a);
    delete turned;
    return out;
}

// The scaled size, or false when a side would be 0 or less or past 16 bits.
bool scaledSize(mSize<short> s, mPoint<double> scale, mRect<short>& out)
{
    // Adding 0.5 before the cast rounds to the nearest pixel: 10 * 0.27 + 0.5 = 3.2 becomes 3.
    double w = s.width * scale.x + 0.5, h = s.height * scale.y + 0.5;
    if (!(w >= 1 && h >= 1 && w < 0x8000 && h < 0x8000))
        return false;
    out = mRect<short>(0, 0, static_cast<short>(w), static_cast<short>(h));
    return true;
}

bool needsScaling(mPoint<double> scale)
{
    // A factor within one percent of 1 counts as unscaled.
    return scale.x < 0.99 || scale.x > 1.01 || scale.y < 0.99 || scale.y > 1.01;
}

mBitmap* rescaled(mBitmap& b, mPoint<double> scale)
{
    mRect<short> r;
    if (!scaledSize(b.getSize(), scale, r))
        return nullptr;
    try {
        return mBitmap::create(b, r, 0);
    } catch (mError const&) {
        return nullptr;
    }
}

// Mode 1 scales before turning and mode 2 after it; any other mode ignores the scale. The result
// carries one reference for the caller, and null stands for bad arguments, an unusable source or a
// refused bitmap.
mBitmap* shearRotate(mBitmap const& source, mPoint<double> scale, double angle, int mode)
{
    bool scaling = (mode == 1 || mode == 2) && needsScaling(scale);
    // Checked apart from needsScaling, whose comparisons are all false for NaN and would let it
    // pass as unscaled.
    bool finiteScale = std::isfinite(scale.x) && std::isfinite(scale.y);
    if (!std::isfinite(angle) || ((mode == 1 || mode == 2) && !finiteScale))
        return nullptr;
    mBitmap* start = const_cast<mBitmap*>(&source);
    if (scaling && mode == 1) {
        start = rescaled(*start, scale);
        if (!start)
            return nullptr;
    } else {
        // Adds a reference so that both branches leave one to give away, either on the scaled copy
        // or on the source.
        start->addRef();
    }
    // skew reads the first and last pixel of each line, so an empty picture has to stop here.
    if (!start->getData() || start->getSize().width <= 0 || start->getSize().height <= 0 ||
        mBitmap::bytesPerPixel(start->getPixelFormat()) == 0) {
        start->release();
        return nullptr;
    }
    tBitmap* out;
    {
        tBitmap in(start); // takes the reference
        try {
            out = AllocAndRotate(in, angle);
        } catch (std::bad_alloc const&) {
            out = nullptr;
        }
    }
    if (!out)
        return nullptr;
    // take adds the caller's reference before the wrapper gives up its own.
    mBitmap* result = out->take();
    delete out;
    if (scaling && mode == 2) {
        mBitmap* after = rescaled(*result, scale);
        result->release();
        return after;
    }
    return result;
}

} // namespace

mBitmap* mBitmap::create(mBitmap const& source, mPoint<double> scale, double angle, std::uint32_t type)
{
    // The top bit selects the shears; the low 16 bits are then the mode.
    if (type & 0x80000000u)
        return shearRotate(source, scale, angle, static_cast<int>(type & 0xFFFF));
    mTransform t(const_cast<mBitmap*>(&source), mRect<short>(0, 0, source.getSize().width, source.getSize().height),
                 scale, angle, type == 1 ? mTransform::ttScaleRotate : mTransform::ttRotateScale);
    mBitmap* result = t.getResult();
    // The transform is local and ends with this function, so the caller gets a reference of its
    // own.
    if (result)
        result->addRef();
    return result;
}

} // namespace Qor
