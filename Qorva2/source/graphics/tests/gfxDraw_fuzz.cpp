// Drives the kernels, drawing primitives and text with arbitrary sizes,
// points, clips, planes and palettes: nothing may read or write outside a
// bitmap, a plane, a mask or a font strip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzInput.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mError.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "mPal8.h"

using namespace Qor;

namespace {

// Coordinates run from -60 to 80 around bitmaps of at most 40 x 40, so they fall before, inside
// and beyond them. Sizes are read the same way and can be negative.
struct Input : gfxfuzz::byteReader {
    short coord() { return static_cast<short>(range(-60, 80)); }
};

// Reads format, size, palette, plane, pixels, alpha flag and clip in that order. The seed writer
// lays out its bytes to match, so a changed read here needs the same change there. The caller gets
// a reference and must release it.
mBitmap* makeBitmap(Input& in)
{
    // The fourth entry is the raw value 3, made by a cast, so that create also meets a format
    // outside the three named ones.
    static mBitmap::pixelFormat const formats[] = {mBitmap::pf8Bit, mBitmap::pf16Bit, mBitmap::pf32Bit,
                                                   static_cast<mBitmap::pixelFormat>(3)};
    mBitmap::pixelFormat f = formats[in.byte() % 4];
    short w = static_cast<short>(in.range(0, 40)), h = static_cast<short>(in.range(0, 40));
    mPal8* pal = nullptr;
    // The palette byte is read for 8-bit bitmaps only. One value in four leaves the bitmap without
    // a palette; otherwise 256 words follow, which takes 1024 bytes of input.
    if (f == mBitmap::pf8Bit && in.byte() % 4) {
        std::vector<std::uint32_t> c(256);
        for (auto& v : c)
            v = in.word();
        pal = mPal8::create(c.data(), false);
    }
    mAlphaMap* plane = nullptr;
    if (in.byte() & 1) {
        // Sometimes a plane of another size.
        short pw = (in.byte() & 1) ? w : static_cast<short>(in.range(0, 40));
        // Only the width can differ from the bitmap's; the height is always h.
        plane = new mAlphaMap(mSize<short>(pw, h), nullptr);
        for (std::size_t i = 0; i < plane->getDataLength(); i++)
            plane->getData()[i] = in.byte();
    }
    mBitmap* b = mBitmap::create(mSize<short>(w, h), f, pal, nullptr, plane);
    // Drops the local reference once the bitmap has been given the plane.
    if (plane)
        plane->release();
    // A bitmap may have no pixel data, in which case no bytes are read for it. Filling stride
    // times height covers any padding at the row ends too.
    if (auto* px = static_cast<unsigned char*>(b->getData()))
        for (std::size_t i = 0; i < std::size_t(b->getStride()) * h; i++)
            px[i] = in.byte();
    b->setAlphaInUse(in.byte() & 1);
    if (in.byte() & 1)
        b->setClip(mRect<short>(in.coord(), in.coord(), in.coord(), in.coord()));
    return b;
}

// Builds a font of 0 to 100 characters on a strip that can be 0 wide or 0 high. The caller
// releases the result.
mFont* makeFont(Input& in)
{
    int count = in.range(0, 100);
    short sw = static_cast<short>(in.range(0, 60)), sh = static_cast<short>(in.range(0, 12));
    auto* strip = new mAlphaMap(mSize<short>(sw, sh), nullptr);
    for (std::size_t i = 0; i < strip->getDataLength(); i++)
        strip->getData()[i] = in.byte();
    // Offsets as an archive might hold them: anything at all.
    auto* offs = new std::uint16_t[count + 1];
    for (int i = 0; i <= count; i++)
        offs[i] = static_cast<std::uint16_t>(in.range(0, 70));
    mFont* f = new mFont(strip, static_cast<std::uint16_t>(count), static_cast<std::uint16_t>(in.range(0, 12)), offs);
    strip->release();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Input in{{data, size}};
    // Target and source are built independently, so the copies below meet mixed formats, sizes,
    // planes and palettes.
    mBitmap* dst = makeBitmap(in);
    mBitmap* src = makeBitmap(in);
    mFont* font = makeFont(in);
    dst->setFont(font);
    font->release();
    // Widths from -1 to 6 include zero and a negative one.
    mLnStyle* style = mLnStyle::create(static_cast<mLnStyle::style>(in.range(0, 3)), in.range(-1, 6),
                                       mColorSpec(in.word()), mLnStyle::copyMode);
    dst->setLnStyle(style);
    style->release();
    dst->setBackColor(mColorSpec(in.word()));
    dst->setTextColor(mColorSpec(in.word()));

    // The cap of 24 operations keeps a long input from making a single run slow.
    for (int ops = 0; ops < 24 && in.n; ops++) {
        // Points, size and colour are read before the operation is chosen, even if it uses only
        // some of them. The seeds write this fixed head in front of the operation byte.
        mPoint<short> a(in.coord(), in.coord()), b(in.coord(), in.coord());
        mSize<short> s(in.coord(), in.coord());
        mColorSpec c(in.word());
        try {
            // Sixteen values: 0 to 14 have their own case and 15 falls to the default.
            switch (in.byte() % 16) {
            case 0:
                dst->copyFrom(*src, a, b, s);
                break;
            case 1:
                dst->copyPixels(*src, a, b, s);
                break;
            case 2:
                dst->fill(c, mRect<short>(a, s));
                break;
            case 3: {
                // The mask is at most 20 x 20, while the size to fill can reach 80 or be negative,
                // so the fill often asks for more than the mask holds.
                mAlphaMap mask(mSize<short>(static_cast<short>(in.range(0, 20)), static_cast<short>(in.range(0, 20))),
                               nullptr);
                for (std::size_t i = 0; i < mask.getDataLength(); i++)
                    mask.getData()[i] = in.byte();
                dst->fill(c, mask, a, b, s);
                break;
            }
            case 4:
                dst->hLine(a.x, a.y, b.x, c, in.range(-2, 9), mLnStyle::pattern(in.range(0, 2)));
                break;
            case 5:
                dst->vLine(a.x, a.y, b.x, c, in.range(-2, 9), mLnStyle::pattern(in.range(0, 2)));
                break;
            case 6:
                dst->drawLine(a, b);
                break;
            case 7:
                dst->ellipse(mRect<short>(a, s), (in.byte() & 1) ? &c : nullptr);
                break;
            case 8: {
                // All six points are read whatever count is drawn, so the bytes used don't depend
                // on the count, which runs from 0 to 6.
                mPoint<short> pts[6] = {a,
                                        b,
                                        {in.coord(), in.coord()},
                                        {in.coord(), in.coord()},
                                        {in.coord(), in.coord()},
                                        {in.coord(), in.coord()}};
                dst->drawPoly(in.range(0, 6), pts, (in.byte() & 1) ? &c : nullptr);
                break;
            }
            case 9:
                dst->frame3D(mRect<short>(a, s), c, static_cast<mBitmap::frameType>(in.range(0, 4)),
                             mColorSpec(in.word()));
                break;
            case 10:
                dst->drawRect(mRect<short>(a, s), (in.byte() & 1) ? &c : nullptr);
                break;
            case 11: {
                // Takes any byte value, control codes and the upper half included. The last byte
                // is forced to zero to end the string; an earlier zero just shortens it.
                char text[12];
                for (char& ch : text)
                    ch = static_cast<char>(in.byte());
                text[11] = 0;
                // This form of textOut takes no position, so the pen is placed first.
                dst->setPenPos(a);
                dst->textOut(text, in.byte() & 3);
                break;
            }
            case 12: {
                char text[24];
                // The range 8 to 127 holds tab and newline, which gives the text in a rectangle
                // line breaks to deal with.
                for (char& ch : text)
                    ch = static_cast<char>(in.range(8, 127));
                text[23] = 0;
                mRect<short> r(a, s);
                dst->textOut(text, r, static_cast<mBitmap::TJustify>(in.range(0, 2)), in.byte() & 1, in.byte() & 3);
                std::string str(text);
                // The local reference was released after setFont, so the font is fetched again
                // from the bitmap that holds it.
                font = dst->getFont();
                font->FastGetLineBreak(str, in.range(-5, 40), in.byte() & 1, in.byte() & 3);
                break;
            }
            case 13:
                dst->tileCopy(*src, mRect<short>(a, s), b);
                break;
            case 14:
                dst->setPixel(a, c);
                // setPixel gets any point, but getPixel is called only for points inside the
                // bitmap, which is the caller's part to ensure.
                if (a.x >= 0 && a.y >= 0 && a.x < dst->getSize().width && a.y < dst->getSize().height)
                    dst->getPixel(a);
                break;
            default:
                // Gives factors from 0.0 to 3.0 in steps of a tenth: 15 becomes 1.5, so alpha is
                // both lowered and raised.
                dst->adjustAlpha(in.range(0, 30) / 10.0);
                break;
            }
        } catch (mError const&) {
            // the mismatched copyPixels
        }
    }
    src->release();
    dst->release();
    return 0;
}
