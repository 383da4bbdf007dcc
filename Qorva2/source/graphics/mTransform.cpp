// mTransform.cpp - rendering the picture of a scaled or rotated sprite:
// nearest-neighbour sampling through an inverse three-shear rotation, exact
// pixel copies for quarter turns, into a buffer sized for the worst angle so
// that animating a sprite does not allocate.
#include "mTransform.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"

namespace Qor {

namespace {

// The angle constant the sprite picture has always been turned with.
constexpr double kPi = 3.1415926;
constexpr double kNear = 1e-8;
// Coordinates beyond this cannot give a bitmap the factory accepts.
constexpr double kFar = 1e7;

// The tolerance is absolute, so it suits the values compared here, which are scales near 1 and
// angles up to 360 degrees.
bool near(double v, double to)
{
    return std::fabs(v - to) < kNear;
}

// Rounds half away from zero; false when the value is out of reach.
bool roundTo(double v, std::int64_t& out)
{
    // Written as a negated in-range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(v > -kFar && v < kFar))
        return false;
    out = static_cast<std::int64_t>(std::round(v));
    return true;
}

// Truncates toward zero; false when the value cannot be a pixel index.
inline bool truncTo(double v, int& out)
{
    // The limit sits well below the int range, so the cast is defined and blitRotated can still
    // add a centre coordinate without overflow. NaN fails the test too.
    if (!(v > -1e9 && v < 1e9))
        return false;
    out = static_cast<int>(v);
    return true;
}

// Everything a blitter needs, gathered once.
struct Blit {
    // Strides are in bytes and rows start at stride multiples. The planes hold one byte per pixel,
    // so their width serves as their stride. The box is half open: l and t are inside, r and b are
    // not.
    unsigned char const* src;
    std::size_t srcStride;
    unsigned char const* srcPlane; // null without one
    std::size_t srcPlaneWidth;
    unsigned char* dst;
    std::size_t dstStride;
    unsigned char* dstPlane; // null without one
    std::size_t dstPlaneWidth;
    int l, t, r, b;       // where source pixels count as inside
    int width, height;    // result size
    std::uint32_t fillIn; // or-ed into inside 32-bit pixels
};

template <class T>
T outsidePixel()
{
    // 16-bit: the transparent word; other formats: 0 (alpha 0).
    return sizeof(T) == 2 ? T(0x8000) : T(0);
}

// Writes one result pixel and its plane byte. Both blitters go through here, so this box test is
// what keeps their computed coordinates from reading beyond the source.
template <class T>
inline void put(Blit const& k, int row, int col, int sx, int sy)
{
    T* d = reinterpret_cast<T*>(k.dst + static_cast<std::size_t>(row) * k.dstStride) + col;
    unsigned char* plane = k.dstPlane ? k.dstPlane + static_cast<std::size_t>(row) * k.dstPlaneWidth + col : nullptr;
    if (sx < k.l || sx >= k.r || sy < k.t || sy >= k.b) {
        *d = outsidePixel<T>();
        if (plane)
            *plane = 0;
        return;
    }
    T v = reinterpret_cast<T const*>(k.src + static_cast<std::size_t>(sy) * k.srcStride)[sx];
    // Only 32-bit pixels take the fill; it is either 0 or a full alpha byte, so the colour bits
    // never change.
    if (sizeof(T) == 4)
        v = static_cast<T>(v | k.fillIn);
    *d = v;
    // A result plane may exist where the source has none, as with 8-bit pictures; inside pixels
    // then count as fully opaque.
    if (plane)
        *plane = k.srcPlane ? k.srcPlane[static_cast<std::size_t>(sy) * k.srcPlaneWidth + sx] : 255;
}

// One blitter per pixel width and sampling rule; the alpha cases are the
// plane pointers of the Blit.
template <class T, bool ScaleFirst>
void blitRotated(Blit const& k, mRect<short> const& ext, double a, double b, double scx, double scy, int cx, int cy)
{
    for (int row = 0; row < k.height; row++) {
        // u and v are result coordinates relative to the turning centre, because ext starts at the
        // plan's minimum corner rather than at 0.
        double v = ext.y + row;
        for (int col = 0; col < k.width; col++) {
            double u = ext.x + col;
            int sx = -1, sy = -1;
            bool ok;
            if (ScaleFirst) {
                // Undoes the shears of planRotation in reverse order with opposite signs: A
                // recovers its x1, Y its y, and A + a * Y its x. The scale was applied before the
                // turn, so it is divided out last.
                double A = u + a * v;
                double Y = A * b + v;
                ok = truncTo((A + a * Y) / scx, sx) && truncTo(Y / scy, sy);
            } else {
                // Here the scale was applied after the turn, so it has to be divided out before
                // the shears are undone.
                double A = u / scx + a * (v / scy);
                double Y = A * b + v / scy;
                ok = truncTo(A + a * Y, sx) && truncTo(Y, sy);
            }
            if (!ok) {
                // A column just left of the box makes put write the transparent pixel; leaving the
                // result pixel unwritten would show old contents of a reused buffer.
                sx = k.l - 1; // outside
                sy = k.t;
            } else {
                // The centre is added after truncation, so offsets are cut toward the centre from
                // both sides: -0.5 and 0.5 both land on the centre pixel.
                sx += cx;
                sy += cy;
            }
            put<T>(k, row, col, sx, sy);
        }
    }
}

// Walks the result and computes which source pixel lands there, without any rounding. For a 3 by 2
// source at x0 = y0 = 0 and quarter 1, the result is 2 by 3 and its top left pixel reads source
// (0, 1), the bottom left one: a clockwise turn.
template <class T>
void blitQuarter(Blit const& k, int quarter, int x0, int y0, int w, int h)
{
    for (int i = 0; i < k.height; i++)
        for (int j = 0; j < k.width; j++) {
            int sx, sy;
            if (quarter == 1) {
                sx = x0 + i;
                sy = y0 + h - 1 - j;
            } else if (quarter == 2) {
                sx = x0 + w - 1 - j;
                sy = y0 + h - 1 - i;
            } else {
                sx = x0 + w - 1 - i;
                sy = y0 + j;
            }
            put<T>(k, i, j, sx, sy);
        }
}

} // namespace

// Geometry worked out before any member changes. Extent and size stay 64-bit so that recalc can
// test them against the short and stride limits before narrowing. Capacity counts pixels, not
// bytes.
struct mTransform::Plan {
    int quarter = 0; // 1, 2, 3 for 90, 180, 270; 0 general
    int kind = ttScaleRotate;
    double a = 0, b = 0;
    int centreX = 0, centreY = 0;
    std::int64_t capacity = 0;
    std::int64_t ex = 0, ey = 0, width = 0, height = 0;
};

mTransform::mTransform(mBitmap* src, mRect<short> const& rect, mPoint<double> sc, double ang, transformType t)
    : scale(sc),
      angle(ang),
      resultSize(),
      originOffset(),
      result(nullptr),
      sourceRect(rect),
      source(src),
      type(t),
      shearA(0),
      shearB(0),
      extent(),
      centreX(0),
      centreY(0),
      capacity(0),
      bufferLength(0),
      bufferData(nullptr),
      bufferSource(nullptr)
{
    // The transform holds its own reference to the source, given back in the destructor or when
    // setSource replaces it.
    if (source)
        source->addRef();
    recalc();
}

mTransform::~mTransform()
{
    if (source)
        source->release();
    if (result)
        result->release();
}

void mTransform::setScaleRotation(mPoint<double> sc, double ang, transformType t)
{
    scale = sc;
    angle = ang;
    // A type of 0 means keep the present one.
    if (t != 0)
        type = t;
    recalc();
}

void mTransform::setSource(mBitmap* src, mRect<short> const& rect)
{
    // The new source gains its reference before the old one loses its own, so passing the bitmap
    // already held cannot destroy it in between.
    if (src)
        src->addRef();
    if (source)
        source->release();
    source = src;
    sourceRect = rect;
    recalc();
}

void mTransform::dropResult()
{
    if (result)
        result->release();
    result = nullptr;
    bufferLength = 0;
    bufferData = nullptr;
    bufferSource = nullptr;
    resultSize = mSize<short>();
    extent = mRect<short>();
    // The same formula recalc uses, with a result size of 0 by 0.
    originOffset = mPoint<short>(static_cast<short>(sourceRect.width / 2), static_cast<short>(sourceRect.height / 2));
}

// Fills the plan for a general angle: shear factors, centre and the box the picture will occupy,
// measured from that centre. Returns false when a coordinate is out of reach.
bool mTransform::planRotation(Plan& p) const
{
    int w = sourceRect.width, h = sourceRect.height;
    int x0 = sourceRect.x, y0 = sourceRect.y;
    double sx = scale.x, sy = scale.y;
    double theta = kPi * angle / 180;
    p.a = std::tan(theta / 2);
    p.b = -std::sin(theta);
    // In window mode the rectangle is the view itself and does not turn: its corner is taken
    // relative to the centre of the whole bitmap and scaled. With x0 = 0, a 100 wide bitmap and
    // scale 2, ex is -100.
    if (p.kind == ttWindow) {
        mSize<short> const& bs = source->getSize();
        p.centreX = bs.width / 2;
        p.centreY = bs.height / 2;
        p.capacity = std::int64_t(w) * h;
        return roundTo((x0 - p.centreX) * sx, p.ex) && roundTo((y0 - p.centreY) * sy, p.ey) &&
               roundTo((w - 1) * sx, p.width) && roundTo((h - 1) * sy, p.height);
    }
    p.centreX = w / 2 + x0;
    p.centreY = h / 2 + y0;
    // The box of a turned w by h picture is largest at 45 degrees, with area (w + h) squared over
    // 2; the extra 4 leaves room for rounding. For 60 by 40, side is 104 and capacity 5408,
    // against an exact 5000. Scale is not included, so prepareResult also compares the actual
    // need.
    std::int64_t side = std::int64_t(w) + h + 4;
    p.capacity = (side * side + 1) / 2;
    double xs[2], ys[2];
    if (p.kind == ttScaleRotate) {
        // Corners are the first and last pixel, hence the -1: a width of 5 at scale 2 runs from -5
        // to 4.
        xs[0] = -w * sx / 2;
        xs[1] = xs[0] + w * sx - 1;
        ys[0] = -h * sy / 2;
        ys[1] = ys[0] + h * sy - 1;
    } else {
        // Integer division, so an odd width of 5 runs from -2 to 2.
        xs[0] = w / -2;
        xs[1] = xs[0] + w - 1;
        ys[0] = h / -2;
        ys[1] = ys[0] + h - 1;
    }
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (double x : xs)
        for (double y : ys) {
            // Three shears make the rotation. At 90 degrees a is about 1 and b about -1, so (1, 0)
            // gives x1 = 1, yp = 1, xp = 0: the right side moves to the bottom. blitRotated must
            // stay the exact inverse of these lines.
            double x1 = x - p.a * y;
            double yp = y - p.b * x1;
            double xp = x1 - p.a * yp;
            if (p.kind == ttRotateScale) {
                xp *= sx;
                yp *= sy;
            }
            std::int64_t rx, ry;
            if (!roundTo(xp, rx) || !roundTo(yp, ry))
                return false;
            minX = rx < minX ? rx : minX;
            maxX = rx > maxX ? rx : maxX;
            minY = ry < minY ? ry : minY;
            maxY = ry > maxY ? ry : maxY;
        }
    p.ex = minX;
    p.ey = minY;
    // Both extremes are pixels of the picture, so the count is one more than their difference.
    p.width = maxX - minX + 1;
    p.height = maxY - minY + 1;
    return true;
}

bool mTransform::planQuarterTurn(Plan& p, int quarter) const
{
    int w = sourceRect.width, h = sourceRect.height;
    p.quarter = quarter;
    p.centreX = w / 2 + sourceRect.x;
    p.centreY = h / 2 + sourceRect.y;
    p.capacity = std::int64_t(w) * h;
    // Quarter turns to 90 and 270 swap the sides; the pixel count is the same for all three.
    p.width = quarter == 2 ? w : h;
    p.height = quarter == 2 ? h : w;
    p.ex = -p.width / 2;
    p.ey = -p.height / 2;
    return true;
}

// Makes or reuses the result bitmap for the plan; false when the bitmap
// factory refuses the size.
bool mTransform::prepareResult(Plan const& p)
{
    mBitmap::pixelFormat fmt = source->getPixelFormat();
    int bpp = mBitmap::bytesPerPixel(fmt);
    std::int64_t need = p.width * p.height;
    // An 8-bit pixel is a palette index and cannot mark itself transparent, so it always needs a
    // plane. A 16-bit pixel has its transparent word and gets a plane only if the source has one;
    // 32-bit pixels carry their own alpha.
    bool wantPlane = fmt == mBitmap::pf8Bit || (fmt == mBitmap::pf16Bit && source->getAlphaMap());
    // The data pointer is compared too, so a result whose pixels are no longer the buffer made
    // here is not written as if it had that length.
    bool reuse = result && bufferSource == source && result->getData() == bufferData && bufferLength >= p.capacity &&
                 bufferLength >= need && result->getPixelFormat() == fmt &&
                 (result->getAlphaMap() != nullptr) == wantPlane;
    if (!reuse) {
        std::int64_t cap = p.capacity > need ? p.capacity : need;
        std::int64_t bw, bh;
        // Only the pixel count matters for this shape, since size and stride are overwritten
        // below. A capacity of 5408 becomes 6 by 1024, or 6144 pixels.
        if (cap <= 1024) {
            bw = (cap + 1) / 2;
            bh = 2;
        } else {
            bw = (cap + 1023) / 1024;
            bh = 1024;
        }
        // A worst-angle buffer too wide for one bitmap row: hold this
        // result only.
        if (bw > 0x7FFF || bw * bpp > 0xFFFF) {
            bw = p.width;
            bh = p.height;
        }
        // Must come before the buffer fields are set below, because it clears them; it also gives
        // up the old result before the new buffer is requested.
        dropResult();
        mSize<short> bs(static_cast<short>(bw), static_cast<short>(bh));
        mAlphaMap* plane = wantPlane ? new mAlphaMap(bs, nullptr) : nullptr;
        mPal8* pal = nullptr;
        if (fmt == mBitmap::pf8Bit)
            if (mPal8* shown = source->getEffectivePalette())
                pal = mPal8::create(*shown, false);
        auto* buffer = new (std::nothrow) unsigned char[static_cast<std::size_t>(bw * bh * bpp)]();
        if (!buffer) {
            delete pal;
            if (plane)
                plane->release();
            return false;
        }
        try {
            result = mBitmap::create(bs, fmt, pal, buffer, plane);
        } catch (...) {
            if (plane)
                plane->release();
            throw;
        }
        if (plane)
            plane->release();
        capacity = cap;
        bufferLength = bw * bh;
        bufferData = result->getData();
        bufferSource = source;
    }
    // The bitmap is narrowed to the planned picture, with rows packed at the start of the larger
    // buffer. This fits because bufferLength is at least the need, and the plane must follow
    // because put steps by its width.
    result->size = mSize<short>(static_cast<short>(p.width), static_cast<short>(p.height));
    result->stride = static_cast<std::uint16_t>(p.width * bpp);
    if (mAlphaMap* plane = result->getAlphaMap())
        plane->size = result->size;
    // The corners outside the turned picture are alpha 0 in the pixels
    // themselves; the result must be read with its alpha even when the
    // source's A bytes are not meaningful (those are made opaque).
    if (fmt == mBitmap::pf32Bit)
        result->alphaInUse = true;
    return true;
}

void mTransform::recalc()
{
    if (!source || sourceRect.isEmpty())
        return;
    bool finite = std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(angle);
    int bpp = mBitmap::bytesPerPixel(source->getPixelFormat());
    // A zero scale would be divided by in blitRotated, and a non-finite value would spoil every
    // coordinate.
    if (!finite || scale.x == 0 || scale.y == 0 || bpp == 0 || !source->getData()) {
        dropResult();
        return;
    }
    Plan p;
    p.kind = (type == ttRotateScale || type == ttWindow) ? type : ttScaleRotate;
    double turned = angle;
    // Brings negative angles into the range the quarter test knows: -90 becomes 270.
    if (turned < 0) {
        turned = std::fmod(turned, 360.0);
        if (turned < 0)
            turned += 360;
    }
    int quarter = 0;
    // Exact copies apply only at unit scale, and not to a window, whose box does not turn with the
    // picture.
    if (p.kind != ttWindow && near(scale.x, 1) && near(scale.y, 1))
        quarter = near(turned, 90) ? 1 : near(turned, 180) ? 2 : near(turned, 270) ? 3 : 0;
    bool ok = quarter ? planQuarterTurn(p, quarter) : planRotation(p);
    // Everything narrowed later is checked here: size, corner and far edge must fit a short and
    // the row length 16 bits, so a 32-bit result is at most 16383 pixels wide.
    ok = ok && p.width >= 1 && p.height >= 1 && p.width <= 0x7FFF && p.height <= 0x7FFF && p.width * bpp <= 0xFFFF &&
         p.ex >= -0x8000 && p.ey >= -0x8000 && p.ex + p.width <= 0x7FFF && p.ey + p.height <= 0x7FFF;
    try {
        ok = ok && prepareResult(p);
    } catch (mError const&) {
        ok = false;
    } catch (std::bad_alloc const&) {
        ok = false;
    }
    if (!ok) {
        dropResult();
        return;
    }
    shearA = p.a;
    shearB = p.b;
    centreX = p.centreX;
    centreY = p.centreY;
    // Must be set before rendering, as renderRotated passes extent to the blitter as its starting
    // coordinates.
    extent = mRect<short>(static_cast<short>(p.ex), static_cast<short>(p.ey), static_cast<short>(p.width),
                          static_cast<short>(p.height));
    resultSize = extent.size();
    // Negative when the turned picture is larger than the rectangle: 60 against 71 gives -5.
    originOffset = mPoint<short>(static_cast<short>((sourceRect.width - p.width) / 2),
                                 static_cast<short>((sourceRect.height - p.height) / 2));
    if (quarter)
        renderQuarterTurn(p, quarter);
    else
        renderRotated(p);
}

namespace {

Blit makeBlit(mBitmap& src, mRect<short> const& inside, mBitmap& dst)
{
    Blit k{};
    k.src = static_cast<unsigned char const*>(src.getData());
    k.srcStride = src.getStride();
    // A plane on a 32-bit source is passed over; its alpha is taken from the pixels.
    if (mAlphaMap* plane = src.getAlphaMap(); plane && src.getPixelFormat() != mBitmap::pf32Bit) {
        k.srcPlane = plane->getData();
        k.srcPlaneWidth = static_cast<std::size_t>(plane->getSize().width);
    }
    k.dst = static_cast<unsigned char*>(dst.lockData());
    k.dstStride = dst.getStride();
    if (mAlphaMap* plane = dst.getAlphaMap()) {
        k.dstPlane = plane->getData();
        k.dstPlaneWidth = static_cast<std::size_t>(plane->getSize().width);
    }
    // Sampling never leaves the source bitmap, whatever the rectangle says.
    mRect<short> box = inside;
    box &= mRect<short>(0, 0, src.getSize().width, src.getSize().height);
    k.l = box.x;
    k.t = box.y;
    k.r = box.x + box.width;
    k.b = box.y + box.height;
    // Makes the box test in put fail for every column, so the whole result comes out transparent.
    if (box.isEmpty())
        k.r = k.l;
    k.width = dst.getSize().width;
    k.height = dst.getSize().height;
    k.fillIn = (src.getPixelFormat() == mBitmap::pf32Bit && !src.isAlphaInUse()) ? 0xFF000000u : 0;
    return k;
}

} // namespace

void mTransform::renderRotated(Plan const& p)
{
    // For a window the rectangle has already fixed the extent, so sampling may reach the whole
    // bitmap.
    mRect<short> inside =
        p.kind == ttWindow ? mRect<short>(0, 0, source->getSize().width, source->getSize().height) : sourceRect;
    Blit k = makeBlit(*source, inside, *result);
    bool first = p.kind == ttScaleRotate;
    double sx = scale.x, sy = scale.y;
    switch (source->getPixelFormat()) {
    case mBitmap::pf8Bit:
        first ? blitRotated<std::uint8_t, true>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY)
              : blitRotated<std::uint8_t, false>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY);
        break;
    case mBitmap::pf16Bit:
        first ? blitRotated<std::uint16_t, true>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY)
              : blitRotated<std::uint16_t, false>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY);
        break;
    default:
        first ? blitRotated<std::uint32_t, true>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY)
              : blitRotated<std::uint32_t, false>(k, extent, p.a, p.b, sx, sy, p.centreX, p.centreY);
        break;
    }
    result->unlockData();
}

// The blitter gets the unclipped rectangle while the Blit holds the clipped box, so a rectangle
// overhanging the bitmap keeps its layout and the overhang turns transparent.
void mTransform::renderQuarterTurn(Plan const&, int quarter)
{
    Blit k = makeBlit(*source, sourceRect, *result);
    int x0 = sourceRect.x, y0 = sourceRect.y, w = sourceRect.width, h = sourceRect.height;
    switch (source->getPixelFormat()) {
    case mBitmap::pf8Bit:
        blitQuarter<std::uint8_t>(k, quarter, x0, y0, w, h);
        break;
    case mBitmap::pf16Bit:
        blitQuarter<std::uint16_t>(k, quarter, x0, y0, w, h);
        break;
    default:
        blitQuarter<std::uint32_t>(k, quarter, x0, y0, w, h);
        break;
    }
    result->unlockData();
}

} // namespace Qor
