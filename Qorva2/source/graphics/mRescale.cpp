// mRescale.cpp - a bitmap rescaled to a rectangle's size. Qualities 0 and 1
// are the trapezoid mapping; 2 and above a separable two-pass filter (one
// contributor list per output column, then per output row, mirrored at the
// image edges) with one of eight kernels.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"

namespace Qor {

namespace {

// A pixel buffer as the rescaler sees it. format: bytes per pixel, 1
// indexed, 2 x-R5-G5-B5, 4 A, R, G, B.
struct Image {
    // Also selects the pixel access: getPixel() reads all three formats, while putPixel() treats
    // anything but 2 as 32-bit.
    int format;
    int width, height;
    unsigned char* pixels;
    std::size_t stride;
    std::uint32_t const* colours; // format 1
    unsigned char* plane;         // or null
    std::size_t planeStride;
    bool alphaBytes; // format 4: the A bytes are meaningful
};

// One pixel as R, G, B, A (0-255). Formats 1 and 2 without a plane leave A
// alone: it is not used then.
void getPixel(Image const& im, int x, int y, int rgba[4])
{
    unsigned char const* row = im.pixels + static_cast<std::size_t>(y) * im.stride;
    switch (im.format) {
    case 1: {
        // Without a colour table each index reads as black.
        std::uint32_t c = im.colours ? im.colours[row[x]] : 0;
        rgba[0] = gfx::r8(c);
        rgba[1] = gfx::g8(c);
        rgba[2] = gfx::b8(c);
        break;
    }
    case 2: {
        std::uint32_t w = reinterpret_cast<std::uint16_t const*>(row)[x];
        // Five bits are widened by eight, so full intensity reads as 248, not 255.
        rgba[0] = gfx::r5(w) * 8;
        rgba[1] = gfx::g5(w) * 8;
        rgba[2] = gfx::b5(w) * 8;
        break;
    }
    default: {
        std::uint32_t c = reinterpret_cast<std::uint32_t const*>(row)[x];
        rgba[0] = gfx::r8(c);
        rgba[1] = gfx::g8(c);
        rgba[2] = gfx::b8(c);
        // Alpha comes from the pixel itself, and the return skips the plane.
        rgba[3] = int(c >> 24);
        return;
    }
    }
    if (im.plane)
        rgba[3] = im.plane[static_cast<std::size_t>(y) * im.planeStride + x];
}

void putPixel(Image const& im, int x, int y, int const rgba[4])
{
    // Writes outside the image are dropped.
    if (x < 0 || y < 0 || x >= im.width || y >= im.height)
        return;
    unsigned char* row = im.pixels + static_cast<std::size_t>(y) * im.stride;
    if (im.format == 2) {
        reinterpret_cast<std::uint16_t*>(row)[x] = gfx::pack5(rgba[0] >> 3, rgba[1] >> 3, rgba[2] >> 3);
        if (im.plane)
            im.plane[static_cast<std::size_t>(y) * im.planeStride + x] = static_cast<unsigned char>(rgba[3]);
    } else {
        reinterpret_cast<std::uint32_t*>(row)[x] = gfx::pack8(rgba[3], rgba[0], rgba[1], rgba[2]);
    }
}

double box_filter(double x)
{
    // Open at one end, so a point exactly halfway between two pixels counts for only one of them.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}
double triangle_filter(double x)
{
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}
double bell_filter(double x)
{
    x = std::fabs(x);
    // Both pieces give 0.5 at x = 0.5, so the curve has no step; the outer one falls to 0 at 1.5.
    if (x < 0.5)
        return 0.75 - x * x;
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}
double B_spline_filter(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2) {
        double t = 2 - x;
        return t * t * t / 6;
    }
    return 0;
}
double sinc(double x)
{
    // Avoids 0 / 0; the limit at zero is 1.
    if (x == 0)
        return 1;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}
double Lanczos3_filter(double x)
{
    // The weights go negative in places, so a sum can leave 0 to 255 and needs clampChannel().
    return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0;
}
double Mitchell_filter(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return (7 * x * x * x - 12 * x * x + 16.0 / 3.0) / 6;
    if (x < 2)
        return (-7.0 / 3.0 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3.0) / 6;
    return 0;
}
double filter(double x)
{
    x = std::fabs(x);
    // A smooth fall from 1 at the centre through 0.5 at 0.5 to 0 at 1.
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

struct Kernel {
    double (*f)(double);
    // Distance from the centre beyond which f is zero; contributors() looks no further, so it must
    // match the function.
    double support;
};

Kernel kernelFor(std::uint32_t quality)
{
    static Kernel const table[] = {
        {box_filter, 0.5},      {triangle_filter, 1.0}, {bell_filter, 1.5},
        {B_spline_filter, 2.0}, {Lanczos3_filter, 3.0}, {Mitchell_filter, 2.0},
    };
    // Quality 2 picks the box and 7 Mitchell; everything else falls to the smooth curve with
    // support 1.
    return quality >= 2 && quality <= 7 ? table[quality - 2] : Kernel{filter, 1.0};
}

struct Contributor {
    int index;
    double weight;
};
using Contributors = std::vector<std::vector<Contributor>>;

// Who contributes to each of `out` positions from `in` source positions.
Contributors contributors(int out, int in, double scale, Kernel k)
{
    Contributors list(static_cast<std::size_t>(out));
    // When shrinking, the kernel is stretched so that every source pixel has a say. At scale 0.5 a
    // support of 1 reaches 2 pixels: output 3 is centred on source 6 and looks at 4 to 8.
    double reach = scale < 1 ? k.support / scale : k.support;
    for (int i = 0; i < out; i++) {
        double centre = i / scale;
        double lo = std::ceil(centre - reach), hi = std::floor(centre + reach);
        auto& l = list[static_cast<std::size_t>(i)];
        l.reserve(static_cast<std::size_t>(hi - lo + 1));
        for (double j = lo; j <= hi; j++) {
            // Multiplying by the scale offsets the wider reach. In the same example the triangle
            // gives 0, 0.25, 0.5, 0.25 and 0, which sum to 1; the weights are not normalised
            // afterwards.
            double w = scale < 1 ? k.f((centre - j) * scale) * scale : k.f(centre - j);
            int n = static_cast<int>(j);
            // The two edges mirror differently. With 10 source pixels, -2 becomes 2, so pixel 0 is
            // not repeated, while 10 becomes 9 and 11 becomes 8, so the last pixel is.
            if (n < 0)
                n = -n;
            if (n >= in)
                n = 2 * in - n - 1;
            // A support wider than the source mirrors past the far edge.
            n = n < 0 ? 0 : n >= in ? in - 1 : n;
            // An index may occur twice near an edge; its weights then simply add up.
            l.push_back({n, w});
        }
    }
    return list;
}

int clampChannel(double v)
{
    // The fraction is cut off, not rounded: 254.9 gives 254.
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

// Filters the rows into a 32-bit image of the new width and the old height, then filters that
// image's columns into dst. Both images must have non-zero sizes, because the scales are divisors
// later.
void zoom(Image const& dst, Image const& src, Kernel k)
{
    // Alpha is filtered only if the destination can store it; otherwise 255 is written in its
    // place.
    int channels = (dst.plane || dst.format > 3) ? 4 : 3;
    double xs = double(dst.width) / src.width;
    double ys = double(dst.height) / src.height;
    std::vector<std::uint32_t> tmpPixels(static_cast<std::size_t>(dst.width) * src.height);
    // Only a view of tmpPixels, which must stay alive and unresized through both passes.
    Image tmp{4,
              dst.width,
              src.height,
              reinterpret_cast<unsigned char*>(tmpPixels.data()),
              static_cast<std::size_t>(dst.width) * 4,
              nullptr,
              nullptr,
              0,
              true};

    Contributors cols = contributors(dst.width, src.width, xs, k);
    // Shared by both passes, so it is sized for the longer of a source row and a source column, at
    // four values per pixel.
    std::vector<int> line(static_cast<std::size_t>(src.width > src.height ? src.width : src.height) * 4);
    for (int y = 0; y < src.height; y++) {
        for (int x = 0; x < src.width; x++)
            getPixel(src, x, y, &line[static_cast<std::size_t>(x) * 4]);
        for (int i = 0; i < dst.width; i++) {
            double sum[4] = {0, 0, 0, 0};
            for (Contributor const& c : cols[static_cast<std::size_t>(i)])
                for (int ch = 0; ch < channels; ch++)
                    sum[ch] += c.weight * line[static_cast<std::size_t>(c.index) * 4 + ch];
            int v[4] = {clampChannel(sum[0]), clampChannel(sum[1]), clampChannel(sum[2]),
                        channels == 4 ? clampChannel(sum[3]) : 255};
            putPixel(tmp, i, y, v);
        }
    }
    // The temporary image still has the source's height, so ys fits it unchanged.
    Contributors rows = contributors(dst.height, tmp.height, ys, k);
    for (int x = 0; x < dst.width; x++) {
        for (int y = 0; y < tmp.height; y++)
            getPixel(tmp, x, y, &line[static_cast<std::size_t>(y) * 4]);
        for (int j = 0; j < dst.height; j++) {
            double sum[4] = {0, 0, 0, 0};
            for (Contributor const& c : rows[static_cast<std::size_t>(j)])
                for (int ch = 0; ch < channels; ch++)
                    sum[ch] += c.weight * line[static_cast<std::size_t>(c.index) * 4 + ch];
            int v[4] = {clampChannel(sum[0]), clampChannel(sum[1]), clampChannel(sum[2]),
                        channels == 4 ? clampChannel(sum[3]) : 255};
            putPixel(dst, x, j, v);
        }
    }
}

} // namespace

mBitmap* mBitmap::create(mBitmap const& source, mRect<short> const& rect, std::uint32_t quality)
{
    // The rectangle becomes a trapezoid with upright sides. Only this path uses its position; the
    // filter path takes just width and height.
    if (quality <= 1) {
        mTrap trap;
        trap.top = rect.y;
        trap.bottom = rect.y + rect.height;
        trap.topLeft = trap.bottomLeft = rect.x;
        trap.topRight = trap.bottomRight = rect.x + rect.width;
        return create(source, trap, quality);
    }
    mSize<short> const& ss = source.getSize();
    pixelFormat sf = source.getPixelFormat();
    mPal8* pal = sf == pf8Bit ? source.getEffectivePalette() : nullptr;
    bool usable =
        source.getData() && ss.width > 0 && ss.height > 0 && (sf == pf16Bit || sf == pf32Bit || (sf == pf8Bit && pal));
    // An empty rectangle or unusable source yields a single black 16-bit pixel rather than null.
    if (rect.width <= 0 || rect.height <= 0 || !usable) {
        auto* word = new std::uint16_t[1]{0x8000};
        return create(mSize<short>(1, 1), pf16Bit, nullptr, word, nullptr);
    }
    // Alpha carries over only with an alpha plane; the A bytes of a 32-bit
    // source without one are not read as alpha.
    bool alphaIn = source.getAlphaMap() != nullptr;
    mSize<short> size(rect.width, rect.height);
    mAlphaMap* plane = alphaIn ? new mAlphaMap(size, nullptr) : nullptr;
    mBitmap* out;
    // The reference from creating the plane is dropped whether or not this succeeds; afterwards
    // the new bitmap keeps the plane alive.
    try {
        out = create(size, pf16Bit, nullptr, nullptr, plane);
    } catch (...) {
        if (plane)
            plane->release();
        throw;
    }
    if (plane)
        plane->release();

    // The format cast relies on the pixelFormat values being the byte counts that Image expects.
    // Constness is cast away only to fit the struct, as zoom() just reads from src.
    Image src{int(sf),
              ss.width,
              ss.height,
              static_cast<unsigned char*>(const_cast<void*>(source.getData())),
              source.getStride(),
              pal ? pal->getIx2rgb32() : nullptr,
              nullptr,
              0,
              source.isAlphaInUse()};
    // A 32-bit source supplies alpha from its own pixels, so the plane is attached only for the
    // smaller formats. Its rows are taken as packed, one byte per pixel.
    if (sf != pf32Bit && source.getAlphaMap()) {
        src.plane = source.getAlphaMap()->getData();
        src.planeStride = static_cast<std::size_t>(ss.width);
    }
    // The result is 16-bit whatever the source format.
    Image dst{2,
              size.width,
              size.height,
              static_cast<unsigned char*>(out->lockData()),
              out->getStride(),
              nullptr,
              out->getAlphaMap() ? out->getAlphaMap()->getData() : nullptr,
              static_cast<std::size_t>(size.width),
              false};
    // On failure the bitmap is unlocked and released before the exception goes on; on success the
    // caller receives the reference.
    try {
        zoom(dst, src, kernelFor(quality));
    } catch (...) {
        out->unlockData();
        out->release();
        throw;
    }
    out->unlockData();
    return out;
}

} // namespace Qor
