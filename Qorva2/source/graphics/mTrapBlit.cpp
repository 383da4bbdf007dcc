// mTrapBlit.cpp - mapping a whole bitmap onto a trapezoid with horizontal
// top and bottom edges: each destination row takes a slice of source rows
// that grows linearly from the bottom edge to the top edge (a narrower edge
// takes more rows), stretched to the row's width. Always 16-bit pixels with
// an alpha plane; quality 0 averages, 1 takes the nearest pixel.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"

namespace Qor {

namespace {

// One source pixel as the trapezoid mapper reads it.
struct Rgba {
    int r, g, b, a;
};

// Reads the source by its format; the 16-bit channels widen with 7 in the
// low bits so that full intensity reads 255.
class TrapSource {
public:
    explicit TrapSource(mBitmap const& s)
        : fmt(s.getPixelFormat()),
          data(static_cast<unsigned char const*>(s.getData())),
          stride(s.getStride()),
          width(s.getSize().width),
          height(s.getSize().height),
          plane(nullptr),
          colours(nullptr),
          alphaBytes(s.isAlphaInUse())
    {
        if (s.getAlphaMap() && (fmt != mBitmap::pf32Bit || s.isAlphaInUse()))
            plane = s.getAlphaMap()->getData();
        if (fmt == mBitmap::pf8Bit)
            if (mPal8* pal = s.getEffectivePalette())
                colours = pal->getIx2rgb32();
    }
    bool usable() const
    {
        return data && width > 0 && height > 0 &&
               (fmt == mBitmap::pf16Bit || fmt == mBitmap::pf32Bit || (fmt == mBitmap::pf8Bit && colours));
    }
    Rgba at(int x, int y) const
    {
        unsigned char const* row = data + static_cast<std::size_t>(y) * stride;
        int pa = plane ? plane[static_cast<std::size_t>(y) * width + x] : -1;
        if (fmt == mBitmap::pf16Bit) {
            std::uint32_t w = reinterpret_cast<std::uint16_t const*>(row)[x];
            int a = pa >= 0 ? pa : ((w & 0x8000) ? 0 : 255);
            return {gfx::r5(w) * 8 + 7, gfx::g5(w) * 8 + 7, gfx::b5(w) * 8 + 7, a};
        }
        std::uint32_t c = fmt == mBitmap::pf32Bit ? reinterpret_cast<std::uint32_t const*>(row)[x] : colours[row[x]];
        // A 32-bit bitmap without alpha in use is opaque whatever its A bytes.
        int a = pa >= 0 ? pa : (fmt == mBitmap::pf32Bit && !alphaBytes ? 255 : int(c >> 24));
        return {gfx::r8(c), gfx::g8(c), gfx::b8(c), a};
    }
    std::uint16_t rawWord(int x, int y) const
    {
        return reinterpret_cast<std::uint16_t const*>(data + static_cast<std::size_t>(y) * stride)[x];
    }

    mBitmap::pixelFormat fmt;
    unsigned char const* data;
    std::size_t stride;
    int width, height;
    unsigned char const* plane;
    std::uint32_t const* colours;
    bool alphaBytes;
};

struct Dest {
    std::uint16_t* pixels;
    std::size_t stride; // in pixels
    unsigned char* plane;
    int width, height;
    void put(int x, int y, std::uint16_t word, int a) const
    {
        pixels[static_cast<std::size_t>(y) * stride + x] = word;
        plane[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(a);
    }
};

// The row stepping shared by both qualities, in double precision.
struct Stepping {
    double h0, dh, dw, dl;
    double u, h, w, left;
    // State after n rows (counted from the bottom row upward).
    void jump(double n, double bottomLeft, double wb)
    {
        u = n * h0 - dh * n * (n - 1) / 2;
        h = h0 - n * dh;
        w = wb + n * dw;
        left = bottomLeft + n * dl;
    }
    void next()
    {
        u += h;
        h -= dh;
        w += dw;
        left += dl;
    }
};

inline int toInt(double v)
{
    if (!(v > -2e9 && v < 2e9))
        return v > 0 ? 2000000000 : -2000000000;
    return static_cast<int>(v);
}

void fastRow(Dest const& d, TrapSource const& s, int row, Stepping const& st)
{
    int cl = toInt(std::ceil(st.left));
    int cr = toInt(std::floor(st.left + st.w));
    double per = static_cast<double>(s.width) / (static_cast<double>(cr) - cl);
    int up = toInt(std::ceil(st.u));
    int first = cl < 0 ? 0 : cl;
    int end = cr < d.width ? cr : d.width;
    for (int col = first; col < end; col++) {
        int sx = toInt(0.1 + (col - cl) * per);
        if (sx < 0 || sx >= s.width || up < 0 || up >= s.height) {
            d.put(col, row, 0, 0);
            continue;
        }
        int sy = s.height - 1 - up;
        Rgba c = s.at(sx, sy);
        std::uint16_t word = s.fmt == mBitmap::pf16Bit ? s.rawWord(sx, sy) : gfx::pack5(c.r >> 3, c.g >> 3, c.b >> 3);
        d.put(col, row, word, c.a);
    }
}

// Averages entries [from, to) of a line of weighted RGBA values: a partly
// covered first entry, then whole or partial entries while more than a
// hundredth remains. alphaScale (when not 0) fades the alpha contributions.
template <class Fetch>
void average(double from, double to, int count, double alphaScale, double out[4], Fetch fetch)
{
    double sum[4] = {0, 0, 0, 0};
    double weight = 0;
    auto add = [&](int index, double wt) {
        if (index > count - 1)
            index = count - 1;
        if (index < 0)
            index = 0;
        double v[4];
        fetch(index, v);
        sum[0] += v[0] * wt;
        sum[1] += v[1] * wt;
        sum[2] += v[2] * wt;
        sum[3] += v[3] * wt * (alphaScale != 0 ? alphaScale : 1);
        weight += wt;
    };
    double next;
    double f = std::ceil(from - 0.001) - from;
    if (f > 0.01) {
        int index = toInt(from);
        add(index, f);
        next = (index < count - 1 ? index : count - 1) + 1;
    } else {
        next = std::floor(from + 0.2);
    }
    for (double d; (d = to - next) > 0.01; next = std::floor(next + 1.2))
        add(toInt(next), d < 1 ? d : 1);
    for (int c = 0; c < 4; c++) {
        double v = weight != 0 ? sum[c] / weight : sum[c];
        out[c] = v > 255 ? 255 : v;
    }
}

// Vertical: every source column averaged over the source rows this
// destination row covers (counted from the bottom).
void gatherRows(TrapSource const& s, Stepping const& st, std::vector<double>& line)
{
    double e = st.u + st.h + 0.00001;
    if (e > s.height)
        e = s.height;
    for (int x = 0; x < s.width; x++) {
        auto fetch = [&](int r, double v[4]) {
            Rgba c = s.at(x, s.height - 1 - r);
            v[0] = c.r;
            v[1] = c.g;
            v[2] = c.b;
            v[3] = c.a;
        };
        average(st.u, e, s.height, 0, &line[static_cast<std::size_t>(x) * 4], fetch);
    }
}

void filteredRow(Dest const& d, TrapSource const& s, int row, Stepping const& st, std::vector<double>& line)
{
    gatherRows(s, st, line);
    // Horizontal: the buffer resampled into the row's width.
    double a = s.width / st.w;
    double right = st.left + st.w;
    int first = toInt(std::floor(st.left));
    double frac = st.left - std::floor(st.left);
    double k = 0, span = a;
    if (frac > 0.001) {
        k = 1 - frac;
        span = a * k;
        if (span < 0 || span > a)
            span = a;
    }
    int end = toInt(std::ceil(right - 0.001));
    if (end > d.width)
        end = d.width;
    double pos = 0;
    int col = first;
    if (col < 0) {
        // Columns left of the bitmap: step over them at once.
        pos = span + 0.00001 + (-1.0 - col) * (a + 0.00001);
        col = 0;
        k = 0;
        span = a;
    }
    auto fetch = [&](int i, double v[4]) {
        double const* p = &line[static_cast<std::size_t>(i) * 4];
        v[0] = p[0];
        v[1] = p[1];
        v[2] = p[2];
        v[3] = p[3];
    };
    for (; col < end; col++) {
        double stop = pos + span + 0.00001;
        if (toInt(stop) >= s.width) {
            k = right - col;
            stop = pos + k * a + 0.00001;
            if (stop > s.width + 0.00001)
                stop = s.width + 0.00001;
        }
        double v[4];
        average(pos, stop, s.width, k, v, fetch);
        // A weighted mean of equal values must give that value back: the
        // truncation forgives the last bits of rounding noise.
        auto channel = [](double c) { return toInt(c + 1e-7) >> 3; };
        d.put(col, row, gfx::pack5(channel(v[0]), channel(v[1]), channel(v[2])), toInt(std::floor(v[3] + 0.5)));
        pos = stop;
        k = 0;
        span = a;
    }
}

// Maps the source onto the trapezoid in the destination (16-bit with an
// alpha plane). Rows and columns outside the destination are skipped.
void trapBlit(mBitmap& dst, mBitmap const& src, mTrap const& t, bool fast)
{
    TrapSource s(src);
    double wt = double(t.topRight) - t.topLeft;
    double wb = double(t.bottomRight) - t.bottomLeft;
    double ht = double(t.bottom) - t.top;
    if (!s.usable() || !(wt > 0) || wb < 0 || !(ht > 0))
        return;
    Dest d;
    d.pixels = static_cast<std::uint16_t*>(dst.lockData());
    d.stride = dst.getStride() / 2;
    d.plane = dst.getAlphaMap()->getData();
    d.width = dst.getSize().width;
    d.height = dst.getSize().height;
    Stepping st;
    st.h0 = 2 * wt * s.height / (ht * (wb + wt));
    st.dh = ht > 1 ? st.h0 * (1 - wb / wt) / (ht - 1) : 0;
    st.dw = (wt - wb) / ht;
    st.dl = (double(t.topLeft) - t.bottomLeft) / ht;
    // Rows below the destination only advance the stepping: jump them.
    std::int64_t row = std::int64_t(t.bottom) - 1;
    std::int64_t skip = row >= d.height ? row - (d.height - 1) : 0;
    st.jump(double(skip), t.bottomLeft, wb);
    row -= skip;
    std::int64_t top = t.top > 0 ? t.top : 0;
    std::vector<double> line(fast ? 0 : static_cast<std::size_t>(s.width) * 4 + 8);
    for (; row >= top; row--, st.next()) {
        if (fast)
            fastRow(d, s, static_cast<int>(row), st);
        else
            filteredRow(d, s, static_cast<int>(row), st, line);
    }
    dst.unlockData();
}

mBitmap* transparentDot()
{
    auto* word = new std::uint16_t[1]{0x8000};
    return mBitmap::create(mSize<short>(1, 1), mBitmap::pf16Bit, nullptr, word, nullptr);
}

} // namespace

mBitmap* mBitmap::create(mBitmap const& source, mTrap const& trap, std::uint32_t quality)
{
    std::int64_t wt = std::int64_t(trap.topRight) - trap.topLeft;
    std::int64_t wb = std::int64_t(trap.bottomRight) - trap.bottomLeft;
    std::int64_t ht = std::int64_t(trap.bottom) - trap.top;
    if (trap.topLeft == trap.bottomLeft && trap.topRight == trap.bottomRight && quality >= 2) {
        if (wt > 0x7FFF || ht > 0x7FFF || wt < -0x8000 || ht < 0)
            QORVA_THROW("Invalid bitmap size", 0, false);
        return create(source, mRect<short>(0, 0, static_cast<short>(wt), static_cast<short>(ht)), quality);
    }
    std::int64_t l = trap.topLeft < trap.bottomLeft ? trap.topLeft : trap.bottomLeft;
    std::int64_t r = trap.topRight > trap.bottomRight ? trap.topRight : trap.bottomRight;
    std::int64_t width = r - l;
    if (ht < 0 || width > 0x7FFF || ht > 0x7FFF)
        QORVA_THROW("Invalid bitmap size", 0, false);
    TrapSource probe(source);
    // Nothing to map: no area, no top edge to step by, an inverted edge or
    // a source without pixels.
    if (width == 0 || ht == 0 || wt <= 0 || wb < 0 || !probe.usable())
        return transparentDot();
    mSize<short> size(static_cast<short>(width), static_cast<short>(ht));
    auto* plane = new mAlphaMap(size, nullptr);
    mBitmap* out;
    try {
        out = create(size, pf16Bit, nullptr, nullptr, plane);
    } catch (...) {
        plane->release();
        throw;
    }
    plane->release();
    mTrap moved;
    moved.top = 0;
    moved.bottom = static_cast<std::int32_t>(ht);
    moved.topLeft = static_cast<std::int32_t>(trap.topLeft - l);
    moved.topRight = static_cast<std::int32_t>(trap.topRight - l);
    moved.bottomLeft = static_cast<std::int32_t>(trap.bottomLeft - l);
    moved.bottomRight = static_cast<std::int32_t>(trap.bottomRight - l);
    trapBlit(*out, source, moved, quality == 1);
    return out;
}

void mBitmap::copyTrap(mBitmap const& source, mTrap const& trap, std::uint32_t flags)
{
    if (format != pf16Bit || !alpha || !getData())
        return;
    trapBlit(*this, source, trap, flags == 1);
}

} // namespace Qor
