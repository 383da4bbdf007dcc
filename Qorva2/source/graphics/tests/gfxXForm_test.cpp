// Colour transforms ("tXfT"): reading the record, refusing others, and the
// recolouring of each pixel format, the application palette included.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "gfxTestKit.h"
#include "mApp.h"
#include "mBmXForm.h"
#include "mStream.h"
#include "sourceEnvironment.h"

namespace gfxXForm_test_unit {

using namespace gfxtest;
using Qor::mBmXForm;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_xform"));

using Bytes = std::vector<unsigned char>;

// A record: 4 skipped bytes, tag, version (LE), tint, curve[i] = i.
Bytes record(char const* tag = "tXfT", std::uint32_t version = 1, Bytes tint = {87, 87, 87})
{
    // The whole record is 4 + 4 + 4 + 3 + 175 = 190 bytes. The cuts made by the refusal cases are
    // counted from this layout.
    Bytes b = {0xAA, 0xBB, 0xCC, 0xDD};
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<unsigned char>(tag[i]));
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<unsigned char>(version >> (8 * i)));
    for (unsigned char t : tint)
        b.push_back(t);
    // With curve[i] = i the curve changes nothing, so a test sees the effect of the tint alone.
    for (int i = 0; i < 175; i++)
        b.push_back(static_cast<unsigned char>(i));
    return b;
}

// The stream ends with this call, while the transform lives on in the returned pointer. A refused
// record gives an empty pointer.
std::unique_ptr<mBmXForm> read(Bytes const& b)
{
    Qor::mIMemFile in(b.data(), b.size(), false);
    return std::unique_ptr<mBmXForm>(mBmXForm::create(in));
}

// Each channel becomes level x tint / 87, so 87 is neutral, 174 doubles and 0 removes the channel.
std::unique_ptr<mBmXForm> tinted(unsigned char r, unsigned char g, unsigned char b)
{
    return read(record("tXfT", 1, {r, g, b}));
}

} // namespace

TEST(GfxXForm, RecordsAreReadOrRefused)
{
    auto good = read(record());
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->version, 1u);
    EXPECT_EQ(good->tintRed, 87);
    EXPECT_EQ(good->curve[174], 174);

    struct Case {
        char const* name;
        Bytes bytes;
    };
    Bytes cut = record();
    // The cuts fall inside a field: 14 bytes leave two of the three tint bytes, and 10 leave two
    // of the four version bytes. The value 0x01000000 is stored as 00 00 00 01, which a reader
    // with the wrong byte order would take for version 1.
    Case cases[] = {
        {"version 2", record("tXfT", 2)},
        {"version 0x100 (big-endian 1)", record("tXfT", 0x01000000)},
        {"other tag", record("tXfU")},
        {"curve one byte short", Bytes(cut.begin(), cut.end() - 1)},
        {"tint cut", Bytes(cut.begin(), cut.begin() + 14)},
        {"version cut", Bytes(cut.begin(), cut.begin() + 10)},
        {"nothing to skip", Bytes(cut.begin(), cut.begin() + 3)},
        {"empty", Bytes()},
    };
    for (auto const& c : cases)
        EXPECT_EQ(read(c.bytes), nullptr) << c.name;
}

TEST(GfxXForm, GreysKeepTheirLevelUnderAnIdentityCurve)
{
    auto x = tinted(87, 87, 87);
    // The result must be the very bitmap passed in, as the pixels are recoloured in place. The
    // alpha byte stays 0xFF.
    Hold b(filled(mBitmap::pf32Bit, 3, 1, 0xFF808080u));
    // Grey 128: band 87, level 87 x 256 / 175 = 127.
    EXPECT_EQ(mBitmap::doXForm(b, x.get()), b.b);
    EXPECT_EQ(px(b, 0, 0), 0xFF7F7F7Fu);
}

TEST(GfxXForm, EachFormatRecolours)
{
    // A red tint doubles the level into red and leaves green and blue.
    auto x = tinted(174, 0, 87);
    // 16-bit: channels x 8; the transparent word and a plane-0 pixel stay.
    Hold w(filled(mBitmap::pf16Bit, 3, 1, 0x4210, 255)); // 16, 16, 16 -> 128
    // The set top bit marks this word as transparent, so it must come back unchanged whatever its
    // colour bits hold.
    static_cast<std::uint16_t*>(w->getData())[1] = 0x8123;
    setPlane(w, 2, 0, 0);
    mBitmap::doXForm(w, x.get());
    // level 127: red min(255, 127 x 174 / 87) = 254, blue 127.
    EXPECT_EQ(px(w, 0, 0), std::uint32_t(254 >> 3) << 10 | (127 >> 3));
    EXPECT_EQ(px(w, 1, 0), 0x8123u);
    EXPECT_EQ(px(w, 2, 0), 0x4210u);

    // 32-bit with alpha: A kept, A = 0 stays; without alpha every pixel.
    Hold c(filled(mBitmap::pf32Bit, 2, 1, 0x40808080u, 1));
    // The same word is used again for the bitmap without alpha. Here its zero top byte means
    // invisible and protects the pixel; there it means nothing, so the pixel is recoloured.
    static_cast<std::uint32_t*>(c->getData())[1] = 0x00808080u;
    mBitmap::doXForm(c, x.get());
    EXPECT_EQ(px(c, 0, 0), 0x40FE007Fu);
    EXPECT_EQ(px(c, 1, 0), 0x00808080u);
    Hold o(filled(mBitmap::pf32Bit, 1, 1, 0x00808080u));
    mBitmap::doXForm(o, x.get());
    EXPECT_EQ(px(o, 0, 0), 0x00FE007Fu);
}

TEST(GfxXForm, BlackTintBlackensVisiblePixels)
{
    // A zero tint turns even white black but leaves alpha alone, so the pixel stays visible.
    auto x = tinted(0, 0, 0);
    Hold b(filled(mBitmap::pf32Bit, 1, 1, 0xFFFFFFFFu, 1));
    mBitmap::doXForm(b, x.get());
    EXPECT_EQ(px(b, 0, 0), 0xFF000000u);
}

TEST(GfxXForm, IndexedBitmapsRecolourTheirPalette)
{
    auto x = tinted(87, 87, 87);
    // The pixels of an indexed bitmap keep their numbers; the colour changes through the palette.
    // Entry 0 has the same grey but alpha 0, so it is passed over.
    Hold own(filled(mBitmap::pf8Bit, 1, 1, 1, -1, palette({0x00808080u, 0xFF808080u})));
    mBitmap::doXForm(own, x.get());
    EXPECT_EQ(std::uint32_t(own->getPalette()->getEntry(1)), 0xFF7F7F7Fu);
    EXPECT_EQ(std::uint32_t(own->getPalette()->getEntry(0)), 0x00808080u); // alpha 0 stays
    EXPECT_EQ(px(own, 0, 0), 1u);

    // Without a palette of its own the application palette changes.
    mPal8* app = palette({0xFF808080u});
    // The call returns the palette that was in use, which has to be kept for putting back.
    mPal8* old = Qor::mApp::app->setAppPalette(app);
    Hold shared(filled(mBitmap::pf8Bit, 1, 1, 0));
    mBitmap::doXForm(shared, x.get());
    EXPECT_EQ(std::uint32_t(app->getEntry(0)), 0xFF7F7F7Fu);
    // The old palette goes back before the test one is deleted, or the application would be left
    // pointing at freed memory.
    Qor::mApp::app->setAppPalette(old);
    delete app;
}

TEST(GfxXForm, MissingArgumentsGiveNull)
{
    auto x = tinted(87, 87, 87);
    Hold b(filled(mBitmap::pf32Bit, 1, 1, 0xFF808080u));
    EXPECT_EQ(mBitmap::doXForm(nullptr, x.get()), nullptr);
    EXPECT_EQ(mBitmap::doXForm(b, nullptr), nullptr);
    // The tag is spoiled after a successful read, so doXForm has to check it itself. On refusal
    // the bitmap must be untouched.
    x->tag[3] = 'U';
    EXPECT_EQ(mBitmap::doXForm(b, x.get()), nullptr);
    EXPECT_EQ(px(b, 0, 0), 0xFF808080u);
}

} // namespace gfxXForm_test_unit
