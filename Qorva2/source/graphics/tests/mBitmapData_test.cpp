// Data side of bitmaps, alpha planes, palettes, colours, fonts and cursors,
// and JPEG decoding from memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/suiTestKit.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mJPEG.h"
#include "ttfTestKit.h"
#include "mPal8.h"
#include "mStream.h"

namespace mBitmapData_test_unit {

using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mSize;

// A bitmap created without pixels gets a zeroed buffer of stride times height bytes and starts
// with one reference, held by the caller. Where no buffer is made, create still returns a bitmap,
// with stride 0 and null data, so callers must check getData before touching pixels.
TEST(BitmapData, CreateSizesStrideAndBuffer)
{
    struct Case {
        mBitmap::pixelFormat format;
        short w, h;
        int stride;
        bool buffer;
    };
    // Strides are width times bytes per pixel without padding: 5 pixels of 16 bits give 10. The
    // widest 32-bit row is 16383 pixels, since 16383 * 4 = 65532 still fits 16 bits. A zero width
    // and the format value 3 are not errors; they just give no buffer.
    std::vector<Case> cases = {
        {mBitmap::pf8Bit, 5, 3, 5, true},          {mBitmap::pf16Bit, 5, 3, 10, true},
        {mBitmap::pf32Bit, 5, 3, 20, true},        {mBitmap::pf16Bit, 0, 7, 0, false},
        {mBitmap::pf32Bit, 16383, 1, 65532, true}, {static_cast<mBitmap::pixelFormat>(3), 4, 4, 0, false},
    };
    for (auto const& c : cases) {
        mBitmap* b = mBitmap::create(mSize<short>(c.w, c.h), c.format, nullptr, nullptr, nullptr);
        EXPECT_EQ(b->getStride(), c.stride);
        EXPECT_EQ(b->getData() != nullptr, c.buffer);
        EXPECT_EQ(b->getRefCount(), 1);
        EXPECT_EQ(b->getThingType(), 3);
        if (c.buffer) {
            auto const* p = static_cast<unsigned char const*>(b->getData());
            for (int i = 0; i < c.stride * c.h; i++)
                ASSERT_EQ(p[i], 0);
        }
        b->release();
    }
}

// The cases break different rules: 16384 * 4 = 65536 is one past a 16-bit stride, two sizes have a
// negative side, and 4096 x 4097 has a legal stride of 16384 but needs 67,125,248 bytes in total.
// A stride check alone would let the last one through.
TEST(BitmapData, SizesThatDoNotFitAreRefused)
{
    // A row stride above 16 bits or a negative side would make every later
    // pixel address wrong; a buffer over the bound would take gigabytes.
    for (auto s : {mSize<short>(16384, 1), mSize<short>(-1, 4), mSize<short>(4, -2), mSize<short>(16383, 16383),
                   mSize<short>(4096, 4097)}) {
        // The pixel array and the palette are handed over to create and this test does not free
        // them, although the call is expected to throw.
        auto* px = new uint32_t[4];
        try {
            mBitmap::create(s, mBitmap::pf32Bit, Qor::mPal8::create(std::vector<uint32_t>(256).data(), false), px,
                            nullptr);
            ADD_FAILURE() << "accepted " << s.width << "x" << s.height;
        } catch (Qor::mError const& e) {
            EXPECT_STREQ(e.getMessage(), "Invalid bitmap size");
        }
    }
}

// A bitmap holds one reference on its attached plane, so the counts show when a plane is taken and
// when it is let go. The creator's own reference has to be released separately at the end.
TEST(BitmapData, AlphaPlaneAttachment)
{
    auto* plane = new mAlphaMap(mSize<short>(2, 2), nullptr);
    mBitmap* b16 = mBitmap::create(mSize<short>(2, 2), mBitmap::pf16Bit, nullptr, nullptr, plane);
    EXPECT_EQ(plane->getRefCount(), 2);
    EXPECT_TRUE(b16->isAlphaInUse());
    EXPECT_EQ(b16->getAlphaData(), plane->getData());
    // Format 4 ignores the plane argument.
    mBitmap* b32 = mBitmap::create(mSize<short>(2, 2), mBitmap::pf32Bit, nullptr, nullptr, plane);
    EXPECT_EQ(plane->getRefCount(), 2);
    EXPECT_EQ(b32->getAlphaMap(), nullptr);
    EXPECT_FALSE(b32->isAlphaInUse());

    // A plane of another size leaves the bitmap as it was.
    auto* other = new mAlphaMap(mSize<short>(3, 2), nullptr);
    // The bitmap is 2 x 2 and this plane 3 x 2. The refusal is silent, so a caller who needs to
    // know must compare getAlphaMap afterwards.
    mBitmap::setAlphaMap(b16, other);
    EXPECT_EQ(b16->getAlphaMap(), plane);
    EXPECT_EQ(other->getRefCount(), 1);
    mBitmap::setAlphaMap(b16, nullptr);
    EXPECT_EQ(plane->getRefCount(), 1);
    EXPECT_FALSE(b16->isAlphaInUse());
    EXPECT_EQ(b16->getAlphaData(), nullptr);
    // A 32-bit bitmap does accept a plane this way, although create passed over the same argument.
    mBitmap::setAlphaMap(b32, plane);
    EXPECT_TRUE(b32->isAlphaInUse());
    EXPECT_EQ(plane->getRefCount(), 2);
    b32->release();
    EXPECT_EQ(plane->getRefCount(), 1);
    b16->release();
    plane->release();
    other->release();
}

// An alpha map owns its bytes. Changing the source array after construction, or the first map
// after copying it, must not show in the other object.
TEST(BitmapData, AlphaMapCopiesItsBytes)
{
    unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    mAlphaMap a(mSize<short>(3, 2), bytes);
    bytes[0] = 99;
    EXPECT_EQ(a.getData()[0], 1);
    EXPECT_EQ(a.getThingType(), 1);
    mAlphaMap copy(a);
    a.getData()[1] = 77;
    EXPECT_EQ(copy.getData()[1], 2);
    mAlphaMap zero(mSize<short>(2, 2), nullptr);
    EXPECT_EQ(zero.getData()[3], 0);
    // A negative side makes an empty plane with length 0 and a null buffer, without an exception;
    // a bitmap with such a side is refused instead.
    mAlphaMap empty(mSize<short>(-5, 4), bytes);
    EXPECT_EQ(empty.getDataLength(), 0u);
    EXPECT_EQ(empty.getData(), nullptr);
}

// The 16-bit form has five bits each for red, green and blue, and its top bit means transparent,
// whatever alpha argument is passed. 0x0210 is green 16 and blue 16, and level 16 widens to 16 * 8
// + 16 / 4 = 132, or 0x84; level 31 widens to 255.
TEST(BitmapData, Colours)
{
    EXPECT_EQ(Qor::mColorSpec(0x00FF0000).getRGB555(), 0x8000 | 0x7C00);
    EXPECT_EQ(Qor::mColorSpec(0xFF0000FF).getRGB555(), 0x001F);
    EXPECT_EQ(static_cast<uint32_t>(Qor::mColorSpec::colorFromRGB555(0x7FFF, 255)), 0xFFFFFFFFu);
    EXPECT_EQ(Qor::mColorSpec::colorFromRGB555(0xFC00, 255).alpha(), 0);
    EXPECT_EQ(static_cast<uint32_t>(Qor::mColorSpec::colorFromRGB555(0x0210, 9)), 0x09008484u);
    EXPECT_EQ(Qor::mColorSpec(0xFFFFFFFF).grayScale(), 255);
    EXPECT_EQ(Qor::mColorSpec(0xFF000000).grayScale(), 0);
}

TEST(BitmapData, PaletteFromStream)
{
    // 256 records of four bytes in the order red, green, blue, unused. Red rises and green falls
    // with the index, so a shifted or swapped read changes the colour: record 10 is 0A F5 07.
    std::vector<unsigned char> file(1024);
    for (int i = 0; i < 256; i++) {
        file[4 * i] = static_cast<unsigned char>(i);
        file[4 * i + 1] = static_cast<unsigned char>(255 - i);
        file[4 * i + 2] = 7;
        file[4 * i + 3] = 0xEE; // ignored
    }
    {
        Qor::mIMemFile in(file.data(), file.size(), false);
        std::unique_ptr<Qor::mPal8> p(Qor::mPal8::create(&in, true));
        EXPECT_TRUE(p->isReserved());
        // In a reserved palette the low and high ends stay 0 whatever the stream holds. Entries 5
        // and 250 lie there, while 10 and 244 keep their colours.
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(5)), 0u);
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(10)), 0xFF0AF507u);
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(244)), 0xFFF40B07u);
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(250)), 0u);
        // Reserved entries do not change.
        p->setEntry(5, Qor::mColorSpec(0xFF123456));
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(5)), 0u);
        // setEntry returns the colour it replaces, here red 20, green 255 - 20 = 235 and blue 7,
        // hence 0xFF14EB07.
        EXPECT_EQ(static_cast<uint32_t>(p->setEntry(20, Qor::mColorSpec(0xFF123456))), 0xFF14EB07u);
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(20)), 0xFF123456u);
        // Ten records, 40 bytes, are passed over and 236 consumed, so the stream stands at byte
        // 984 and not at the end, 1024.
        EXPECT_EQ(in.getCurrentPosition(), 40 + 4 * 236);
    }
    {
        Qor::mIMemFile in(file.data(), file.size(), false);
        std::unique_ptr<Qor::mPal8> p(Qor::mPal8::create(&in, false));
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(0)), 0xFF00FF07u);
        EXPECT_EQ(static_cast<uint32_t>(p->getEntry(255)), 0xFFFF0007u);
        // 16-bit table: each colour as a pixel word.
        EXPECT_EQ(p->getIx2rgb16()[255], (31 << 10) | 0 | (7 >> 3));
    }
    {
        Qor::mIMemFile in(file.data(), 500, false);
        try {
            delete Qor::mPal8::create(&in, false);
            ADD_FAILURE() << "a short palette was accepted";
        } catch (Qor::mError const& e) {
            EXPECT_STREQ(e.getMessage(), "Invalid palette data");
        }
    }
}

TEST(BitmapData, PaletteTables)
{
    uint16_t words[256];
    for (int i = 0; i < 256; i++)
        words[i] = static_cast<uint16_t>(i == 3 ? 0x8000 : i * 100);
    std::unique_ptr<Qor::mPal8> p(Qor::mPal8::create(words, false));
    EXPECT_EQ(p->getIx2rgb16()[7], 700);
    EXPECT_EQ(p->getEntry(3).alpha(), 0); // the transparent bit
    EXPECT_EQ(p->getIx2rgb32()[255], static_cast<uint32_t>(Qor::mColorSpec::colorFromRGB555(25500, 255)));
    std::unique_ptr<Qor::mPal8> copy(Qor::mPal8::create(*p, false));
    EXPECT_EQ(std::memcmp(copy->getIx2rgb32(), p->getIx2rgb32(), 1024), 0);
}

TEST(BitmapData, FontsAndCursors)
{
    auto* strip = new mAlphaMap(mSize<short>(10, 4), nullptr);
    // Two glyphs need three offsets: each glyph runs from its own offset to the next, and the last
    // one, 10, is the strip's width. The font takes a reference on the strip and gives it back
    // when released.
    auto* font = new Qor::mFont(strip, 2, 3, new uint16_t[3]{0, 4, 10});
    EXPECT_EQ(strip->getRefCount(), 2);
    EXPECT_EQ(font->getThingType(), 7);
    EXPECT_EQ(font->getOffsets()[2], 10);
    font->release();
    EXPECT_EQ(strip->getRefCount(), 1);
    strip->release();

    mBitmap* b = mBitmap::create(mSize<short>(2, 2), mBitmap::pf16Bit, nullptr, nullptr, nullptr);
    Qor::mCursor* c = Qor::mCursor::create(b, Qor::mPoint<short>(1, 0));
    EXPECT_EQ(b->getRefCount(), 2);
    EXPECT_EQ(c->getThingType(), 4);
    EXPECT_EQ(c->getHotSpot(), Qor::mPoint<short>(1, 0));
    c->release();
    EXPECT_EQ(b->getRefCount(), 1);
    b->release();
}

// noHint gives 2 and shuts out 0x20. Otherwise 0x20 is set when the face's own hints are not
// wanted, or when the scale is not 1000, as in the third case with 900. Mono adds 0x20000
// independently of both.
TEST(BitmapData, TrueTypeLoadFlags)
{
    struct Case {
        bool noHint, ownHint, mono;
        uint16_t scale;
        uint32_t flags;
    };
    std::vector<Case> cases = {
        {false, true, false, 1000, 0}, {false, false, false, 1000, 0x20},      {false, true, false, 900, 0x20},
        {true, true, false, 900, 2},   {true, false, true, 1000, 2 | 0x20000}, {false, true, true, 1000, 0x20000},
    };
    ttftest::Bytes file = ttftest::tinyFace();
    ttftest::Bytes face = ttftest::image(file);
    for (auto const& c : cases) {
        // Each font gets a fresh heap copy, since the buffer is handed to it. The length and data
        // reported afterwards are those of the plain file, not of the image passed in.
        auto* buffer = new unsigned char[face.size()];
        std::memcpy(buffer, face.data(), face.size());
        Qor::mFont2 f(12, c.scale, 1000, 0, buffer, face.size(), c.noHint, c.ownHint, c.mono);
        EXPECT_EQ(f.getLoadFlags(), c.flags);
        EXPECT_EQ(f.getThingType(), 64);
        EXPECT_EQ(f.getFontLength(), file.size());
        EXPECT_EQ(std::memcmp(f.getFontData(), file.data(), file.size()), 0);
    }
}

// ---- JPEG -------------------------------------------------------------------------

namespace {
struct scan {
    int rows = 0;
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> first;
};

void collect(void* row, void* context, int width, int height, int components)
{
    auto* s = static_cast<scan*>(context);
    if (s->rows == 0)
        s->first.assign(static_cast<unsigned char*>(row), static_cast<unsigned char*>(row) + width * components);
    s->rows++;
    s->width = width;
    s->height = height;
    s->components = components;
}

void throwing(void*, void*, int, int, int)
{
    throw Qor::QorvaError("stop", 0, __FILE__, __LINE__, false);
}

// Turns a decode into its error text. The decoder's own failures arrive as char const*, not as
// Qor::mError; other exceptions pass through. The vector is taken by value because the decoder
// wants a writable pointer.
std::string jpegError(std::vector<unsigned char> bytes)
{
    scan s;
    try {
        decompressMemoryJPEG(bytes.data(), static_cast<long>(bytes.size()), collect, &s);
    } catch (char const* text) {
        return text;
    }
    return "(no error)";
}
} // namespace

TEST(Jpeg, DecodesEveryRowWithItsComponents)
{
    using namespace suikit;
    scan colour;
    EXPECT_EQ(decompressMemoryJPEG(const_cast<unsigned char*>(kColourJpeg), sizeof kColourJpeg, collect, &colour), 1);
    EXPECT_EQ(colour.rows, 16);
    EXPECT_EQ(colour.width, 16);
    EXPECT_EQ(colour.components, 3);
    EXPECT_GT(colour.first[0], 0xF0); // red
    scan grey;
    decompressMemoryJPEG(const_cast<unsigned char*>(kGreyJpeg), sizeof kGreyJpeg, collect, &grey);
    EXPECT_EQ(grey.rows, 8);
    EXPECT_EQ(grey.components, 1);
    int w = 0, h = 0;
    EXPECT_TRUE(jpegPictureSize(kGreyJpeg, sizeof kGreyJpeg, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
}

TEST(Jpeg, DamagedPictures)
{
    using namespace suikit;
    std::vector<unsigned char> whole(kColourJpeg, kColourJpeg + sizeof kColourJpeg);
    EXPECT_EQ(jpegError({}), "Empty input file");
    // Cut short: still every row, finished with what was decoded.
    size_t scanStart = 0;
    // 0xFF 0xDA opens the compressed picture data. Keeping everything before it plus half of what
    // follows leaves the headers whole, so the decoder knows the size and can still deliver 16
    // rows.
    for (size_t i = 0; i + 1 < whole.size(); i++)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA)
            scanStart = i;
    ASSERT_GT(scanStart, 0u);
    std::vector<unsigned char> cut(whole.begin(),
                                   whole.begin() + static_cast<long>(scanStart + (whole.size() - scanStart) / 2));
    scan s;
    EXPECT_EQ(decompressMemoryJPEG(cut.data(), static_cast<long>(cut.size()), collect, &s), 1);
    EXPECT_EQ(s.rows, 16);
    EXPECT_NE(jpegError(std::vector<unsigned char>(200, 0x42)), "(no error)");
    // A header that claims 40000 x 40000 pixels is refused before decoding.
    std::vector<unsigned char> huge = whole;
    // After the frame marker 0xFF 0xC0 come two length bytes and one precision byte, which puts
    // the height at offset 5 and the width at 7, high byte first: 0x9C40 is 40000.
    for (size_t i = 0; i + 8 < huge.size(); i++) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0x9C, huge[i + 6] = 0x40; // height
            huge[i + 7] = 0x9C, huge[i + 8] = 0x40; // width
            break;
        }
    }
    EXPECT_NE(jpegError(huge).find("dimension"), std::string::npos);
    int w, h;
    EXPECT_FALSE(jpegPictureSize(huge.data(), static_cast<long>(huge.size()), w, h));
    EXPECT_FALSE(jpegPictureSize(nullptr, 0, w, h));
    // An exception of the callback reaches the caller.
    try {
        decompressMemoryJPEG(whole.data(), static_cast<long>(whole.size()), throwing, nullptr);
        ADD_FAILURE();
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "stop");
    }
}

} // namespace mBitmapData_test_unit
