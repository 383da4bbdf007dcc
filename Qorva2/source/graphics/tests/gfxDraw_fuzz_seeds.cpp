// Seeds for gfxDraw_fuzz: inputs laid out the way the target reads them
// (target and source bitmap, font, line style, colours, then operations),
// one seed per drawing operation, each on a different pixel format. Sizes
// of pixel rows and planes come from the bitmap and plane classes.
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "qvSeedWriter.h"

#include <cstdint>
#include <string>

using namespace Qor;

namespace {

struct Bytes {
    std::string s;
    void byte(int v) { s += char(v & 0xFF); }
    void range(int lo, int v) { byte(v - lo); }
    void coord(int v) { range(-60, v); }
    void word(uint32_t v)
    {
        for (int i = 3; i >= 0; --i)
            byte(int(v >> (8 * i)));
    }
    void fill(std::size_t n, int seed)
    {
        for (std::size_t i = 0; i < n; ++i)
            byte(seed + int(i) * 7);
    }
};

// Format 0 = 8-bit (with a palette when `withPalette`), 1 = 16-bit, 2 = 32-bit.
void bitmap(Bytes& in, int format, int w, int h, bool withPalette, bool withPlane)
{
    static mBitmap::pixelFormat const formats[] = {mBitmap::pf8Bit, mBitmap::pf16Bit, mBitmap::pf32Bit};
    in.byte(format);
    in.range(0, w);
    in.range(0, h);
    if (format == 0) {
        in.byte(withPalette ? 1 : 0);
        if (withPalette)
            for (uint32_t i = 0; i < 256; ++i)
                in.word(0xFF000000u | i * 0x010101u);
    }
    in.byte(withPlane ? 1 : 0);
    if (withPlane) {
        in.byte(1); // as wide as the bitmap
        mAlphaMap plane(mSize<short>(short(w), short(h)), nullptr);
        in.fill(plane.getDataLength(), 3);
    }
    mBitmap* probe = mBitmap::create(mSize<short>(short(w), short(h)), formats[format], nullptr, nullptr, nullptr);
    if (probe->getData())
        in.fill(std::size_t(probe->getStride()) * std::size_t(h), 11);
    probe->release();
    in.byte(withPlane ? 1 : 0); // alpha in use
    in.byte(0);                 // no clip
}

void font(Bytes& in)
{
    int const count = 10, stripW = 30, stripH = 6;
    in.range(0, count);
    in.range(0, stripW);
    in.range(0, stripH);
    mAlphaMap strip(mSize<short>(stripW, stripH), nullptr);
    in.fill(strip.getDataLength(), 90);
    for (int i = 0; i <= count; ++i)
        in.range(0, i * 3);
    in.range(0, 7);
}

// The operation's own bytes after its points, size and colour.
void operation(Bytes& in, int op, int step)
{
    in.coord(2 + step);
    in.coord(1);
    in.coord(step * 3 - 2);
    in.coord(5);
    in.coord(4 + step);
    in.coord(3);
    in.word(0xFF336699u + uint32_t(step) * 0x10203u);
    in.byte(op);
    switch (op) {
    case 3: {
        in.range(0, 4);
        in.range(0, 3);
        mAlphaMap mask(mSize<short>(4, 3), nullptr);
        in.fill(mask.getDataLength(), 40);
        break;
    }
    case 4:
    case 5:
        in.range(-2, 1 + step);
        in.range(0, step % 3);
        break;
    case 7:
    case 10:
        in.byte(step);
        break;
    case 8:
        for (int i = 0; i < 8; ++i)
            in.coord(i * 5 - 10);
        in.range(0, 3 + step);
        in.byte(step);
        break;
    case 9:
        in.range(0, step % 5);
        in.word(0xFF808080u);
        break;
    case 11:
        for (char c : std::string("Hello, wor\x01"))
            in.byte(c);
        in.byte(step);
        break;
    case 12:
        for (char c : std::string("line one and line two!"))
            in.range(8, c);
        in.range(8, 8);
        in.range(0, step % 3);
        in.byte(step);
        in.byte(step);
        in.range(-5, 12);
        in.byte(step);
        in.byte(step);
        break;
    case 15:
        in.range(0, 5 + step * 10);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    for (int op = 0; op < 16; ++op) {
        Bytes in;
        int format = op % 3;
        bitmap(in, format, 8, 6, op % 2 == 0, op % 4 == 1);
        bitmap(in, format, 5, 4, true, op % 4 == 3);
        font(in);
        in.range(0, op % 4);      // line style
        in.range(-1, op % 7 - 1); // line width
        in.word(0xFF102030u);
        in.word(0xFFFFFFFFu); // back colour
        in.word(0xFF000000u); // text colour
        for (int step = 0; step < 3; ++step)
            operation(in, op, step);
        seeds.put("op" + std::to_string(op) + "_fmt" + std::to_string(format), in.s);
    }
    return seeds.finish();
}
