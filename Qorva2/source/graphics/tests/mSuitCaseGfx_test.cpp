// Archive loaders and writers of the graphics objects: pictures of every
// stored form, alpha planes (stored once, last), aliases, the bitmap-or-plane
// cache, cursors, bitmap and TrueType fonts.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mLZSS.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "../../core/tests/suiTestKit.h"
#include "../../core/tests/suiArchiveFixture.h"
#include "ttfTestKit.h"

namespace mSuitCaseGfx_test_unit {

using namespace suikit;
using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mSize;
using Qor::mSuitCase;
using Qor::mSuitCasePacker;
using Qor::tocEntry;

// Packs one object of every kind into one archive, reads it back and compares it with its source.
// The packer lives in an inner scope so that the file is complete before it is opened, and the
// sources outlive it because the comparisons further down read them again.
TEST_F(SuitCase, RoundTripOfEveryEntryKind)
{
    // Sources.
    ref<mAlphaMap> a8(plane(3, 2, 10));
    auto* pal8 = new uint16_t[256];
    for (int i = 0; i < 256; i++)
        pal8[i] = static_cast<uint16_t>(i * 97);
    std::unique_ptr<Qor::mPal8> pic8pal(Qor::mPal8::create(pal8, false));
    delete[] pal8;
    unsigned char const idx[6] = {0, 1, 2, 250, 251, 255};
    // The pixel array goes to the bitmap, so idx repeats its values for the later comparison; the
    // palette is passed as a copy because pic8pal is needed again too.
    ref<mBitmap> pic8(mBitmap::create(mSize<short>(3, 2), mBitmap::pf8Bit, Qor::mPal8::create(*pic8pal.get(), false),
                                      new unsigned char[6]{0, 1, 2, 250, 251, 255}, a8.get()));
    ref<mAlphaMap> a16(plane(2, 2, 50));
    ref<mBitmap> pic16(bitmap16(2, 2, 0x1234, a16.get()));
    // pic32 takes this array over, yet px32 is read again when the loaded pixels are compared, so
    // pic32 must live until then.
    auto* px32 = new uint32_t[4]{0x80112233, 0xFF445566, 0x00778899, 0x12ABCDEF};
    ref<mBitmap> pic32(mBitmap::create(mSize<short>(2, 2), mBitmap::pf32Bit, nullptr, px32, nullptr));
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; i++)
        colours[i] = 0xFF000000 | (i << 16) | ((255 - i) << 8) | (i / 2);
    std::unique_ptr<Qor::mPal8> pal(Qor::mPal8::create(colours, true));
    ref<mAlphaMap> strip(plane(12, 5, 0));
    auto* offs = new uint16_t[4]{0, 3, 7, 12};
    ref<Qor::mFont> font(new Qor::mFont(strip.get(), 3, 4, offs));
    ref<mAlphaMap> ca(plane(2, 3, 200));
    ref<mBitmap> cbits(bitmap16(2, 3, 0x7C00, ca.get()));
    ref<Qor::mCursor> cursor(Qor::mCursor::create(cbits.get(), Qor::mPoint<short>(1, 2)));
    Bytes wav = wave(1, 11025, 16, {0x01, 0x02, 0xFE, 0xFF});
    std::string html = "<html>hello</html>";
    Bytes ttfile = ttftest::tinyFace(); // fonts are opened when made

    int i8, i16, i32, ipal, ifont, icur, isnd, ihtml, ittf, idesc;
    {
        mSuitCasePacker p(path("all.sui").c_str());
        p.setVersion(0x01020304);
        // add returns the index of the new entry, in calling order. The alpha planes of these
        // objects do not disturb the numbering; they are placed behind the indexed entries.
        i8 = p.add(pic8.get());
        i16 = p.add(pic16.get());
        i32 = p.add(pic32.get());
        ipal = p.add(pal.get());
        ifont = p.add(font.get());
        icur = p.add(cursor.get());
        isnd = p.add(wav.data(), wav.size(), tocEntry::sound);
        ihtml = p.add(html.data(), html.size(), tocEntry::html);
        ittf = p.add(ttfile.data(), ttfile.size(), tocEntry::ttFontFile);
        // Descriptor: three unused u32, size 20, face 0, scale 1000,
        // height 1000, then the three size tables; size 20 is monochrome.
        Bytes desc(44, 0);
        // The 20 bytes of fields are followed by three tables of 8 bytes, one bit per size from 1
        // to 64. Size 20 is bit 19, so byte 2, bit 3 of the third table, at 20 + 16 + 2. The two
        // bytes 0xE8 0x03 are 1000, low byte first.
        desc[12] = 20;
        desc[16] = 0xE8, desc[17] = 0x03;
        desc[18] = 0xE8, desc[19] = 0x03;
        desc[20 + 16 + 2] = 1 << 3;
        // The last argument is stored in the record's alpha index field, which for a descriptor
        // holds the index of its font file. The font file is therefore added first, so that its
        // index is known.
        idesc = p.add(desc.data(), desc.size(), tocEntry::ttDescriptor, static_cast<uint16_t>(ittf));
        p.finish();
    }
    EXPECT_EQ((std::vector<int>{i8, i16, i32, ipal, ifont, icur, isnd, ihtml, ittf, idesc}),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Bytes file = readFile(path("all.sui"));
    std::unique_ptr<mSuitCase> a(new mSuitCase(path("all.sui").c_str()));
    EXPECT_EQ(a->getVersion(), 0x01020304u);
    // Four distinct alpha planes after the ten indexed entries.
    ASSERT_EQ(a->count, 14);
    // getType reports a family, not the stored entry kind: the three picture depths are all 1, and
    // the bitmap font, the font file and the descriptor are all 7. Index 10 is the first alpha
    // plane.
    EXPECT_EQ(
        (std::vector<unsigned>{a->getType(0), a->getType(1), a->getType(2), a->getType(3), a->getType(4), a->getType(5),
                               a->getType(6), a->getType(7), a->getType(8), a->getType(9), a->getType(10)}),
        (std::vector<unsigned>{1, 1, 1, 4, 7, 8, 2, 6, 7, 7, 5}));
    // The four are the planes of the 8-bit and 16-bit pictures, the font's strip and the cursor's
    // plane; the 32-bit picture keeps alpha in its pixels and adds none.
    EXPECT_EQ(a->getCountType(tocEntry::alpha), 4);

    {
        ref<mBitmap> b(a->loadBitmap(i8, false));
        ASSERT_TRUE(b.get());
        EXPECT_EQ(b->getPixelFormat(), mBitmap::pf8Bit);
        EXPECT_EQ(std::memcmp(b->getData(), idx, 6), 0);
        ASSERT_TRUE(b->getPalette());
        EXPECT_EQ(std::memcmp(b->getPalette()->getIx2rgb16(), pic8pal->getIx2rgb16(), 512), 0);
        ASSERT_TRUE(b->getAlphaMap());
        EXPECT_EQ(std::memcmp(b->getAlphaMap()->getData(), a8->getData(), 6), 0);
    }
    {
        ref<mBitmap> b(a->loadBitmap(i16, false));
        EXPECT_EQ(b->getPixelFormat(), mBitmap::pf16Bit);
        EXPECT_EQ(b->getStride(), 4);
        EXPECT_EQ(std::memcmp(b->getData(), pic16->getData(), 8), 0);
        EXPECT_TRUE(b->isAlphaInUse());
        EXPECT_EQ(std::memcmp(b->getAlphaData(), a16->getData(), 4), 0);
    }
    {
        ref<mBitmap> b(a->loadBitmap(i32, false));
        EXPECT_EQ(b->getPixelFormat(), mBitmap::pf32Bit);
        EXPECT_TRUE(b->isAlphaInUse());
        EXPECT_EQ(std::memcmp(b->getData(), px32, 16), 0);
        // Little-endian in the file: the first pixel's bytes are B, G, R, A.
        uint32_t off = getLE32(file, 10 + 12 * i32);
        // Raw pixels can be read from the file only when the entry is stored uncompressed, method
        // 0. Its table record starts at 10 + 12 * 2 = 34 and opens with the offset. The pixels
        // begin 16 bytes past that offset: the 12-byte envelope, then four more bytes.
        if (envelopeOf(file, i32).method == 0) {
            EXPECT_EQ((Bytes(file.begin() + off + 16, file.begin() + off + 20)), (Bytes{0x33, 0x22, 0x11, 0x80}));
        }
    }
    {
        std::unique_ptr<Qor::mPal8> p(a->loadPal(ipal, false));
        EXPECT_TRUE(p->isReserved());
        for (int i = 0; i < 256; i++) {
            uint32_t expect = (i >= 10 && i <= 244) ? colours[i] : 0;
            ASSERT_EQ(static_cast<uint32_t>(p->getEntry(static_cast<unsigned char>(i))), expect) << i;
        }
    }
    {
        ref<Qor::mFont> f(a->loadFont(ifont, false));
        EXPECT_EQ(f->getGlyphCount(), 3);
        EXPECT_EQ(f->getBaseline(), 4);
        EXPECT_EQ((std::vector<uint16_t>(f->getOffsets(), f->getOffsets() + 4)), (std::vector<uint16_t>{0, 3, 7, 12}));
        ASSERT_TRUE(f->getStrip());
        EXPECT_EQ(std::memcmp(f->getStrip()->getData(), strip->getData(), 60), 0);
    }
    {
        ref<Qor::mCursor> c(a->loadCursor(icur, false));
        EXPECT_EQ(c->getHotSpot(), Qor::mPoint<short>(1, 2));
        EXPECT_EQ(std::memcmp(c->getBitmap()->getData(), cbits->getData(), 12), 0);
        EXPECT_EQ(std::memcmp(c->getBitmap()->getAlphaData(), ca->getData(), 6), 0);
    }
    {
        ref<Qor::mSoundEffect> s(a->loadSound(isnd, false));
        ASSERT_TRUE(s.get());
        EXPECT_EQ(s->getRate(), 11025);
        EXPECT_EQ(s->getBits(), 16);
        EXPECT_EQ(s->getChannels(), 1);
        // Four bytes are the two samples alone; the header of the wave data is not counted. The
        // bytes 0xFE 0xFF are the signed value -2.
        ASSERT_EQ(s->getDataLength(), 4u);
        auto const* samples = reinterpret_cast<int16_t const*>(s->getData());
        EXPECT_EQ(samples[0], 0x0201);
        EXPECT_EQ(samples[1], -2);
    }
    {
        std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(ihtml, false));
        // A blob keeps the four-byte length in front of its contents, so callers have to skip it:
        // 18 bytes of text give a length of 22.
        ASSERT_EQ(blob->getLength(), html.size() + 4);
        EXPECT_EQ(getLE32(Bytes(blob->getData(), blob->getData() + 4), 0), html.size());
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(blob->getData()) + 4, html.size()), html);
        EXPECT_EQ(blob->getCurrentPosition(), 0);
    }
    {
        EXPECT_TRUE(a->isTrueTypeFont(idesc));
        EXPECT_FALSE(a->isTrueTypeFont(ifont));
        std::unique_ptr<Qor::mFont2> plain(a->loadFont(ittf, 0, 0, 0));
        EXPECT_EQ(plain->getPointSize(), 12);
        EXPECT_EQ(plain->getScale(), 1000);
        EXPECT_EQ(plain->getFontLength(), ttfile.size());
        EXPECT_EQ(std::memcmp(plain->getFontData(), ttfile.data(), ttfile.size()), 0);
        // The descriptor's alpha index field names the font file.
        EXPECT_EQ(a->getEntry(idesc)->alphaIndex, ittf);
        mSuitCase* b = a.get();
        // Size 0 means the descriptor's own size, 20, whose bit in the third table turns on
        // monochrome; with the other two tables empty, autohinting is forced. Size 80 below is
        // beyond the 64 sizes the tables cover, so monochrome is off there.
        std::unique_ptr<Qor::mFont2> mono(b->loadFont(idesc, 0, 0, 0));
        EXPECT_EQ(mono->getPointSize(), 20);
        EXPECT_EQ(mono->getLoadFlags(), Qor::mFont2::kLoadTargetMono | Qor::mFont2::kLoadForceAutohint);
        std::unique_ptr<Qor::mFont2> big(b->loadFont(idesc, 80, 0, 0));
        EXPECT_EQ(big->getPointSize(), 80);
        EXPECT_EQ(big->getLoadFlags(), Qor::mFont2::kLoadForceAutohint);
        // The bitmap-font loader hands TrueType entries on.
        std::unique_ptr<Qor::mFont> viaBitmapLoader(b->loadFont(idesc, true));
        EXPECT_EQ(viaBitmapLoader->getThingType(), 64);
    }
}

// Planes count as equal when both size and bytes match. P and T therefore share a stored plane
// though their plane objects differ, and U needs its own although the bytes are the same.
TEST_F(SuitCase, AlphaPlanesAreStoredOnceAndLast)
{
    ref<mAlphaMap> pa(plane(4, 4, 1));
    ref<mAlphaMap> same(plane(4, 4, 1)); // equal bytes, other object
    ref<mAlphaMap> other(plane(4, 4, 2));
    ref<mAlphaMap> reshaped(plane(2, 8, 1)); // equal bytes, other size
    ref<mBitmap> P(bitmap16(4, 4, 1, pa.get()));
    ref<mBitmap> Q(bitmap16(4, 4, 2));
    ref<mBitmap> T(bitmap16(4, 4, 3, same.get()));
    ref<mBitmap> U(bitmap16(2, 8, 4, reshaped.get()));
    ref<mBitmap> V(bitmap16(4, 4, 5, other.get()));
    {
        // finish is not called here; the archive is completed when the packer leaves its scope,
        // before the file is read.
        mSuitCasePacker p(path("a.sui").c_str());
        EXPECT_EQ(p.add(P.get()), 0);
        EXPECT_EQ(p.add(Q.get()), 1);
        p.add(other.get()); // explicit plane: no index of its own yet
        EXPECT_EQ(p.add(T.get()), 2);
        EXPECT_EQ(p.add(U.get()), 3);
        EXPECT_EQ(p.add(V.get()), 4);
    }
    Bytes file = readFile(path("a.sui"));
    std::unique_ptr<mSuitCase> a(open(file));
    // 5 pictures, then: the explicit plane (5), P's plane (6), U's plane (7).
    ASSERT_EQ(a->count, 8);
    auto alphaIndex = [&](int i) { return a->getEntry(i)->alphaIndex; };
    EXPECT_EQ(alphaIndex(0), 6);
    // 0 stands for no plane. Planes are stored behind the pictures that use them, so no plane in
    // use can have that index.
    EXPECT_EQ(alphaIndex(1), 0);
    EXPECT_EQ(alphaIndex(2), 6);
    EXPECT_EQ(alphaIndex(3), 7);
    // The explicitly added plane already matches V's, so V refers to that entry and no second one
    // is written.
    EXPECT_EQ(alphaIndex(4), 5);
    for (int i = 5; i < 8; i++)
        EXPECT_EQ(a->getEntry(i)->type, tocEntry::alpha);
    EXPECT_EQ(a->getEntry(7)->width, 2);
    EXPECT_EQ(a->getEntry(7)->height, 8);
    ref<mAlphaMap> back(a->loadAlpha(6, false));
    EXPECT_EQ(std::memcmp(back->getData(), pa->getData(), 16), 0);
    // Envelopes follow the table directly, in entry order, with no gaps.
    uint32_t expected = 10 + 12 * 8;
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(a->getEntry(i)->offset, expected);
        // An envelope is 12 bytes plus the payload as stored. The first one starts at 10 + 96 =
        // 106, and the sum must end exactly at the file size, so nothing trails the last entry.
        expected += 12 + envelopeOf(file, i).stored;
    }
    EXPECT_EQ(expected, file.size());
}

// ---- reader: pictures and alpha -------------------------------------------------------

namespace {
Bytes pic16Body(std::vector<uint16_t> const& px)
{
    Bytes b;
    for (uint16_t v : px)
        le16(b, v);
    return b;
}
} // namespace

// An alpha index may name a picture, which then acts as a plane by its grey levels. White becomes
// 255, but black becomes 7, not 0, so a mask made this way does not reach full transparency.
TEST_F(SuitCase, SixteenBitPictureAsAlphaGivesGreyLevels)
{
    entry pic{tocEntry::image16Bit, 1, 2, 1, payload(pic16Body({0x1234, 0x4321}))};
    entry mask{tocEntry::image16Bit, 0, 2, 1, payload(pic16Body({0x7FFF, 0x0000}))};
    std::unique_ptr<mSuitCase> a(open(build({pic, mask})));
    ref<mBitmap> b(a->loadBitmap(0, false));
    ASSERT_TRUE(b->getAlphaData());
    EXPECT_EQ(b->getAlphaData()[0], 255);
    EXPECT_EQ(b->getAlphaData()[1], 7);
}

// 24-bit pixels are stored blue, green, red and are widened to 32 bits with alpha 255: 01 02 03
// becomes 0xFF030201. 32-bit pixels keep the alpha they were stored with.
TEST_F(SuitCase, TwentyFourAndThirtyTwoBitPictures)
{
    Bytes body24 = {0x01, 0x02, 0x03, 0x10, 0x20, 0x30};
    Bytes body32;
    le32(body32, 0x40AABBCC);
    le32(body32, 0x00010203);
    entry p24{tocEntry::image24Bit, 0, 2, 1, payload(body24)};
    entry p32{tocEntry::image32Bit, 0, 2, 1, payload(body32)};
    entry p24a{tocEntry::image24Bit, 3, 2, 1, payload(body24)};
    entry mask{tocEntry::alpha, 0, 2, 1, payload({0x11, 0x22})};
    std::unique_ptr<mSuitCase> a(open(build({p24, p32, p24a, mask})));
    ref<mBitmap> b24(a->loadBitmap(0, false));
    auto const* px = static_cast<uint32_t const*>(b24->getData());
    EXPECT_EQ(px[0], 0xFF030201u);
    EXPECT_EQ(px[1], 0xFF302010u);
    EXPECT_TRUE(b24->isAlphaInUse());
    ref<mBitmap> b32(a->loadBitmap(1, false));
    px = static_cast<uint32_t const*>(b32->getData());
    EXPECT_EQ(px[0], 0x40AABBCCu);
    EXPECT_EQ(px[1], 0x00010203u);
    EXPECT_TRUE(b32->isAlphaInUse());
    // A 32-bit result takes its alpha plane into its pixels.
    ref<mBitmap> withAlpha(a->loadBitmap(2, false));
    px = static_cast<uint32_t const*>(withAlpha->getData());
    // The plane's 0x11 replaces the 0xFF in the top byte. The plane is not attached as well, so
    // the alpha must be read from the pixels.
    EXPECT_EQ(px[0], 0x11030201u);
    EXPECT_EQ(px[1], 0x22302010u);
    EXPECT_EQ(withAlpha->getAlphaMap(), nullptr);
}

TEST_F(SuitCase, EightBitPictureAndAlphaPlaneAsPicture)
{
    // The stored form is 256 palette words followed by one index per pixel, 512 + 3 bytes here.
    Bytes body;
    for (int i = 0; i < 256; i++)
        le16(body, static_cast<uint16_t>(i == 2 ? 0x7FFF : 0));
    body.insert(body.end(), {2, 0, 2});
    entry pic{tocEntry::image8Bit, 0, 3, 1, payload(body)};
    entry plane{tocEntry::alpha, 0, 3, 1, payload({0, 128, 255})};
    std::unique_ptr<mSuitCase> a(open(build({pic, plane})));
    ref<mBitmap> b(a->loadBitmap(0, false));
    EXPECT_EQ(b->getPixelFormat(), mBitmap::pf8Bit);
    EXPECT_EQ(b->getPalette()->getIx2rgb16()[2], 0x7FFF);
    // Asked for as alpha, each pixel's palette colour is turned to grey: index 2 is white and
    // gives 255, index 0 is black and gives 7.
    ref<mAlphaMap> greyOfPicture(a->loadAlpha(0, false));
    EXPECT_EQ((Bytes(greyOfPicture->getData(), greyOfPicture->getData() + 3)), (Bytes{255, 7, 255}));
    ref<mBitmap> planeAsPicture(a->loadBitmap(1, false));
    EXPECT_EQ(planeAsPicture->getPixelFormat(), mBitmap::pf8Bit);
    EXPECT_EQ(static_cast<uint32_t>(planeAsPicture->getPalette()->getEntry(128)), 0xFF808080u);
}

// A colour JPEG loads as 32 bits, a grey one as 8. A size stated in the record has to match the
// picture's own. A picture that cannot be used makes loadBitmap return null but loadAlpha throw,
// so callers must handle both.
TEST_F(SuitCase, JpegPictures)
{
    Bytes colour(kColourJpeg, kColourJpeg + sizeof kColourJpeg);
    Bytes grey(kGreyJpeg, kGreyJpeg + sizeof kGreyJpeg);
    entry c{tocEntry::jpeg, 0, 16, 16, payload(colour)};
    entry g{tocEntry::jpeg, 0, 16, 8, payload(grey)};
    entry bad{tocEntry::jpeg, 0, 16, 16, payload(Bytes(100, 0x55))};
    // A record whose size is not the picture's: refused before decoding.
    entry wrongSize{tocEntry::jpeg, 0, 8, 8, payload(colour)};
    std::unique_ptr<mSuitCase> a(open(build({c, g, bad, wrongSize})));
    ref<mBitmap> cb(a->loadBitmap(0, false));
    ASSERT_TRUE(cb.get());
    EXPECT_EQ(cb->getPixelFormat(), mBitmap::pf32Bit);
    auto const* px = static_cast<uint32_t const*>(cb->getData());
    // Left half red, top half green: the top-left pixel is yellow, the
    // bottom-right black (samples of 7 or less allowed for by the codec).
    EXPECT_EQ(px[0] >> 24, 0xFFu);
    EXPECT_GT((px[0] >> 16) & 0xFF, 0xF0u);
    EXPECT_GT((px[0] >> 8) & 0xFF, 0xF0u);
    EXPECT_LT(px[16 * 16 - 1] & 0xFFFFFF, 0x101010u);
    ref<mBitmap> gb(a->loadBitmap(1, false));
    EXPECT_EQ(gb->getPixelFormat(), mBitmap::pf8Bit);
    EXPECT_EQ(gb->getSize().width, 16);
    EXPECT_EQ(gb->getSize().height, 8);
    auto const* gp = static_cast<unsigned char const*>(gb->getData());
    EXPECT_GT(gp[0], 0xF0);
    EXPECT_EQ(gp[15], 0); // dark samples become 0
    ref<mAlphaMap> ga(a->loadAlpha(0, false));
    EXPECT_EQ(ga->getSize().width, 16);
    EXPECT_GT(ga->getData()[0], 200); // yellow is light
    EXPECT_EQ(a->loadBitmap(2, false), nullptr);
    EXPECT_EQ(errorOf([&] { a->loadAlpha(2, false); }), "Invalid Alpha entry!");
    EXPECT_EQ(a->loadBitmap(3, false), nullptr);
    EXPECT_EQ(errorOf([&] { a->loadAlpha(3, false); }), "Invalid Alpha entry!");
}

// The archive is laid out as 0 picture, 1 mask, 2 alias of 0, 3 alias of that alias, 4 palette, 5
// alias of 4, 6 alias of a missing entry. Of the aliases only 2 can be loaded, because a target
// that is itself an alias is not followed further.
TEST_F(SuitCase, AliasesResolveOneLevel)
{
    entry pic{tocEntry::image16Bit, 0, 2, 1, payload(pic16Body({0x7FFF, 0x0000}))};
    entry mask{tocEntry::alpha, 0, 2, 1, payload({9, 8})};
    entry alias{tocEntry::alias, 1, 2, 1};
    alias.aliasOf = 0;
    entry aliasOfAlias{tocEntry::alias, 0, 2, 1};
    aliasOfAlias.aliasOf = 2;
    entry pal{tocEntry::palette, 0, 0, 0, payload(Bytes(1024, 0))};
    entry aliasOfPalette{tocEntry::alias, 0, 2, 1};
    aliasOfPalette.aliasOf = 4;
    entry aliasOutOfRange{tocEntry::alias, 0, 2, 1};
    aliasOutOfRange.aliasOf = 999;
    std::unique_ptr<mSuitCase> a(open(build({pic, mask, alias, aliasOfAlias, pal, aliasOfPalette, aliasOutOfRange})));
    ref<mBitmap> b(a->loadBitmap(2, false));
    ASSERT_TRUE(b.get());
    EXPECT_EQ(static_cast<uint16_t const*>(b->getData())[0], 0x7FFF);
    ASSERT_TRUE(b->getAlphaData());
    EXPECT_EQ(b->getAlphaData()[1], 8); // the alias's own alpha index
    ref<mAlphaMap> greyThroughAlias(a->loadAlpha(2, false));
    EXPECT_EQ(greyThroughAlias->getData()[0], 255);
    // The reported value is the index the caller asked for, not the alias target: 3, 5 and 6. It
    // starts at -1 so that a value left unfilled cannot pass.
    for (int i : {3, 5, 6}) {
        int32_t value = -1;
        EXPECT_EQ(errorOf([&] { a->loadBitmap(i, false); }, &value), "Suitcase Item not Bitmap or Alpha");
        EXPECT_EQ(value, i);
        EXPECT_EQ(errorOf([&] { a->loadAlpha(i, false); }), "Suitcase Item not alpha or bitmap");
    }
}

// A cache slot holds one object, either a bitmap or a plane, and one reference on it. Loading the
// entry as the other kind with caching on evicts what is there, while objects already handed out
// stay alive through their callers' references.
TEST_F(SuitCase, CachingAndEvictionBetweenBitmapAndAlpha)
{
    entry p1{tocEntry::image16Bit, 2, 2, 1, payload(pic16Body({1, 2}))};
    entry p2{tocEntry::image16Bit, 2, 2, 1, payload(pic16Body({3, 4}))};
    entry mask{tocEntry::alpha, 0, 2, 1, payload({5, 6})};
    std::unique_ptr<mSuitCase> a(open(build({p1, p2, mask})));

    // Two pictures share one alpha entry: it is decoded once.
    ref<mBitmap> b1(a->loadBitmap(0, false));
    // Neither call asks for caching, yet the shared plane is cached: the alpha setting decides
    // that, and it is on until changed below.
    ref<mBitmap> b2(a->loadBitmap(1, false));
    ASSERT_EQ(b1->getAlphaMap(), b2->getAlphaMap());
    // The cache and the two bitmaps hold it.
    EXPECT_EQ(b1->getAlphaMap()->getRefCount(), 3);
    ref<mAlphaMap> held(a->loadAlpha(2, false));
    EXPECT_EQ(held.get(), b1->getAlphaMap());
    EXPECT_EQ(held->getRefCount(), 4);

    // loadBitmap with caching on the alpha entry evicts the cached plane...
    ref<mBitmap> asPicture(a->loadBitmap(2, true));
    // Only the cache's reference goes: b1, b2 and held remain, so 4 becomes 3.
    EXPECT_EQ(held->getRefCount(), 3);
    EXPECT_EQ(asPicture->getRefCount(), 2);
    ref<mBitmap> again(a->loadBitmap(2, true));
    EXPECT_EQ(again.get(), asPicture.get());
    // ...and loadAlpha evicts the cached bitmap and caches a new plane.
    ref<mAlphaMap> fresh(a->loadAlpha(2, true));
    EXPECT_NE(fresh.get(), held.get());
    EXPECT_EQ(asPicture->getRefCount(), 2); // the two callers
    EXPECT_EQ(fresh->getRefCount(), 2);     // caller and cache
    a->flush(2);
    EXPECT_EQ(fresh->getRefCount(), 1);
    a->flush(2); // an empty slot: nothing happens
    a->flush(-1);
    a->flush(99);

    // With alpha caching off nothing is cached unless asked for.
    a->setAlphaCaching(mSuitCase::alphaCacheOff);
    ref<mAlphaMap> x(a->loadAlpha(2, false));
    ref<mAlphaMap> y(a->loadAlpha(2, false));
    EXPECT_NE(x.get(), y.get());
    EXPECT_EQ(x->getRefCount(), 1);
}

TEST_F(SuitCase, CursorCacheAndFlushAll)
{
    // A cursor's stored form is the hot spot, two words, and then the pixels. The spot (3, 4) lies
    // outside this 2 x 1 picture and is still taken as it stands.
    Bytes body;
    le16(body, 3);
    le16(body, 4);
    Bytes px = pic16Body({0x8000, 0x7FFF});
    body.insert(body.end(), px.begin(), px.end());
    entry cur{tocEntry::cursor, 0, 2, 1, payload(body)};
    std::unique_ptr<mSuitCase> a(open(build({cur})));
    ref<Qor::mCursor> c1(a->loadCursor(0, true));
    ref<Qor::mCursor> c2(a->loadCursor(0, true));
    EXPECT_EQ(c1.get(), c2.get());
    EXPECT_EQ(c1->getRefCount(), 3);
    a->flushAll();
    EXPECT_EQ(c1->getRefCount(), 2);
    ref<Qor::mCursor> c3(a->loadCursor(0, true));
    EXPECT_NE(c3.get(), c1.get());
    EXPECT_EQ(c3->getHotSpot(), Qor::mPoint<short>(3, 4));
    EXPECT_EQ(static_cast<uint16_t const*>(c3->getBitmap()->getData())[0], 0x8000);
}

// While setAlphaMap passes over a plane of the wrong size, the loader throws. The error's value is
// the index of the plane, 1, not of the picture that was asked for.
TEST_F(SuitCase, AlphaPlaneOfAnotherSizeIsRefused)
{
    entry pic{tocEntry::image16Bit, 1, 2, 2, payload(pic16Body({1, 2, 3, 4}))};
    entry small{tocEntry::alpha, 0, 1, 1, payload({7})};
    std::unique_ptr<mSuitCase> a(open(build({pic, small})));
    int32_t value = 0;
    EXPECT_EQ(errorOf([&] { a->loadBitmap(0, false); }, &value), "Invalid Alpha entry!");
    EXPECT_EQ(value, 1);
}

// The body holds two glyphs, baseline 1 and offsets 0, 2, 9. The strip is only 4 columns wide, so
// offset 9 would point beyond it. Alpha index 0 means no strip, and a font without one is refused
// with the same message.
TEST_F(SuitCase, FontOffsetsMustStayInsideTheStrip)
{
    Bytes body;
    le16(body, 2);
    le16(body, 1);
    for (uint16_t o : {0, 2, 9})
        le16(body, o);
    entry font{tocEntry::font, 1, 0, 0, payload(body)};
    entry strip{tocEntry::alpha, 0, 4, 2, payload(Bytes(8, 1))};
    entry noStrip{tocEntry::font, 0, 0, 0, payload(body)};
    std::unique_ptr<mSuitCase> a(open(build({font, strip, noStrip})));
    EXPECT_EQ(errorOf([&] { a->loadFont(0, false); }), "Bad Font data");
    EXPECT_EQ(errorOf([&] { a->loadFont(2, false); }), "Bad Font data");
}

// Entry 0 points at raw data and entry 2 at index 500 of an archive with three entries. Both give
// the same error, so a caller cannot tell a wrong kind from a bad index.
TEST_F(SuitCase, TrueTypeDescriptorMustNameAFontFile)
{
    Bytes desc(44, 0);
    entry d{tocEntry::ttDescriptor, 1, 0, 0, payload(desc)};
    entry notFont{tocEntry::rawData, 0, 0, 0, payload({1})};
    entry dOut{tocEntry::ttDescriptor, 500, 0, 0, payload(desc)};
    std::unique_ptr<mSuitCase> a(open(build({d, notFont, dOut})));
    EXPECT_EQ(errorOf([&] { a->loadFont(0, 0, 0, 0); }), "Suitcase Item not font");
    EXPECT_EQ(errorOf([&] { a->loadFont(2, 0, 0, 0); }), "Suitcase Item not font");
}

} // namespace mSuitCaseGfx_test_unit
