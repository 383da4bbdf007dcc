// TrueType text: DejaVu Sans metrics, the '~' underline, the framework's
// three special codes, width scaling, shared faces, kerning carried across
// calls, blending into every format, text output through the fine pen, and
// the standard fonts that cannot be had.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../mFont2Glyph.h"
#include "gfxTestKit.h"
#include "mColor.h"
#include "mError.h"
#include "ttfTestKit.h"

namespace gfxTrueType_test_unit {

using namespace gfxtest;
using Qor::mFont2;
using ttftest::Bytes;
using ttftest::FontHold;

namespace {

// Tests that need the real DejaVu Sans face run on this fixture. The face is loaded once for the
// suite and kept as an image in memory; where the font is not installed the image stays empty and
// each test of the fixture is skipped, not failed.
class TrueType : public ::testing::Test {
protected:
    // An absent font file comes back as an empty byte vector and leaves sans() empty. That
    // emptiness is the one signal SetUp acts on, so nothing may be wrapped into an image before it
    // is checked.
    static void SetUpTestSuite()
    {
        Bytes file = ttftest::readFile(ttftest::kDejaVuSans);
        if (!file.empty())
            sans() = ttftest::image(file);
    }
    void SetUp() override
    {
        if (sans().empty())
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    }
    static Bytes& sans()
    {
        // A function-local static gives one buffer to the static set-up and to the test objects,
        // which are created afresh for each test.
        static Bytes b;
        return b;
    }
    // The scale counts in thousandths of the normal width, so 1000 leaves the face as it is and
    // 500 halves it. The caller owns the font and puts it into a FontHold.
    static mFont2* sansFont(short size, std::uint16_t scale = 1000, bool mono = false)
    {
        return ttftest::font(sans(), size, scale, 1000, mono);
    }
};

// Columns of a row darker than mid-grey in a white 32-bit bitmap.
int darkIn(mBitmap* b, int y, int x0, int x1)
{
    // Only the low byte, blue, is compared. That is enough because the pages are white and the
    // text black; x1 is exclusive.
    int n = 0;
    for (int x = x0; x < x1; x++)
        n += (px(b, x, y) & 0xFF) < 128;
    return n;
}

// The page starts as opaque white, so every dark pixel found later was put there by the text call.
// The caller owns the bitmap and hands it to a Hold.
mBitmap* whitePage(short w, short h, mBitmap::pixelFormat f = mBitmap::pf32Bit)
{
    return mBitmap::create(mSize<short>(w, h), Qor::mColorSpec(0xFFFFFFFFu), f, nullptr);
}

} // namespace

TEST_F(TrueType, SansAtTwentyPixels)
{
    // The figures belong together: ascent 19 and descent 4 add up to the height 23. The flag value
    // 2 used at the end asks for the halo, which adds 2 pixels to the width of the text.
    FontHold f(sansFont(20));
    EXPECT_EQ(f->getThingType(), 64);
    EXPECT_EQ(f->getHeight(), 23);
    EXPECT_EQ(f->getBaseline(), 18);
    EXPECT_EQ(f->getAscent(), 19);
    EXPECT_EQ(f->getDescent(), 4);
    f->setHeightPct(500);
    EXPECT_EQ(f->getHeight(), 12); // (23 x 500 + 500) / 1000
    EXPECT_GT(f->getWidth("A", 1, 0), 8);
    EXPECT_EQ(f->getWidth("A", 1, 2), f->getWidth("A", 1, 0) + 2);
}

TEST_F(TrueType, TildeUnderlinesOnlyTheNextCharacter)
{
    // Flag 1 turns '~' into a code that takes no width itself. Of two in a row the first is the
    // code and the second is the character it underlines, so "A~~B" is as wide as "A~B" read
    // literally with flag 0.
    FontHold f(sansFont(20));
    EXPECT_EQ(f->getWidth("A~BC", 4, 1), f->getWidth("ABC", 3, 0));
    EXPECT_EQ(f->getWidth("A~~B", 4, 1), f->getWidth("A~B", 3, 0));
    EXPECT_EQ(f->getWidth("AB~", 3, 1), f->getWidth("AB~", 3, 0)); // a trailing '~' is drawn

    Hold page(whitePage(120, 30));
    page->setTextColor(Qor::mColorSpec(0xFF000000u));
    int advance = f->render(page, mPoint<short>(0, 0), "A~BC", 4, 1);
    EXPECT_EQ(advance, f->getWidth("ABC", 3, 0));
    // These two widths bracket the B: its pen starts at a and the next pen position is ab.
    // Measuring "AB" as one text keeps any kerning between the letters in the second figure.
    int a = f->getWidth("A", 1, 0), ab = f->getWidth("AB", 2, 0);
    // DejaVu Sans 20 px: underline row 19 (just under the baseline), one
    // pixel thick, from B's pen position to the next.
    EXPECT_GE(darkIn(page, 19, a, ab), ab - a - 1);
    // The pen moves in fractions of a pixel while the widths are whole, so one column on either
    // side of the bracket is left out of the checks.
    EXPECT_EQ(darkIn(page, 19, 0, a - 1), 0);
    EXPECT_EQ(darkIn(page, 19, ab + 1, 120), 0);
    EXPECT_EQ(darkIn(page, 20, 0, 120), 0);

    // A character the face lacks passes the request on to the next glyph.
    FontHold tiny(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    // The tiny face has no 'z'. The underline asked for by '~' must therefore outlive the skipped
    // character and land under the 'A'.
    Hold skip(whitePage(60, 30));
    skip->setTextColor(Qor::mColorSpec(0xFF000000u));
    tiny->render(skip, mPoint<short>(0, 0), "~zA", 3, 1);
    int underlined = 0;
    // The 'A' of this face ends at row 14, so dark pixels from row 16 down can only be the
    // underline. The letter advances 12 pixels, hence at least 10 of them.
    for (int y = 16; y < 30; y++)
        underlined += darkIn(skip, y, 0, 60);
    EXPECT_GE(underlined, 10);

    // Without flag 1 the '~' is an ordinary glyph. Row 19 staying white also shows that the
    // letters themselves put no ink there, which the underline checks above depend on.
    Hold plain(whitePage(120, 30));
    plain->setTextColor(Qor::mColorSpec(0xFF000000u));
    f->render(plain, mPoint<short>(0, 0), "A~BC", 4, 0);
    EXPECT_EQ(darkIn(plain, 19, 0, 120), 0);
}

TEST_F(TrueType, CtrlCodeDrawsTheWord)
{
    FontHold f(sansFont(20));
    EXPECT_EQ(f->getWidth("\x82", 1, 0), f->getWidth("Ctrl", 4, 0));
    // Both pages have the same size and format and the texts start at the same point, so comparing
    // stride x 30 bytes compares every row.
    Hold a(whitePage(80, 30)), b(whitePage(80, 30));
    a->setTextColor(Qor::mColorSpec(0xFF000000u));
    b->setTextColor(Qor::mColorSpec(0xFF000000u));
    EXPECT_EQ(f->render(a, mPoint<short>(2, 3), "\x82", 1, 0), f->render(b, mPoint<short>(2, 3), "Ctrl", 4, 0));
    EXPECT_EQ(std::memcmp(a->getData(), b->getData(), std::size_t(a->getStride()) * 30), 0);
}

TEST_F(TrueType, HalfScaleHalvesWidthsOnly)
{
    // A scale other than 1000 changes the advances but not the line height, and such a font loads
    // its glyphs with the autohinter forced.
    FontHold full(sansFont(20)), half(sansFont(20, 500));
    EXPECT_EQ(half->getHeight(), full->getHeight());
    EXPECT_EQ(half->getLoadFlags(), mFont2::kLoadForceAutohint);
    // Eight letters make the difference large compared with rounding; the tolerance of 4 leaves
    // half a pixel for each letter.
    int w = full->getWidth("MMMMMMMM", 8, 0), h = half->getWidth("MMMMMMMM", 8, 0);
    EXPECT_NEAR(h, w / 2, 4);
}

TEST_F(TrueType, EqualImagesShareOneFace)
{
    // Two sizes of one image must report the same data address, which shows that the face is
    // shared and not loaded per font. The length is 4 less than the image because the image
    // carries a 4-byte prefix before the face itself.
    FontHold a(sansFont(20)), b(sansFont(12));
    EXPECT_NE(a->getFontData(), nullptr);
    EXPECT_EQ(a->getFontData(), b->getFontData());
    EXPECT_EQ(a->getFontLength(), sans().size() - 4);
    FontHold other(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    EXPECT_NE(other->getFontData(), a->getFontData());
}

TEST_F(TrueType, KerningCarriesAcrossCallsButNotPastSetFont)
{
    FontHold f(sansFont(20));
    int a = f->getWidth("A", 1, 0), v = f->getWidth("V", 1, 0);
    int av = f->getWidth("AV", 2, 0);
    // The rest of the test tells a kept neighbour from a forgotten one by the kerning alone, so it
    // stops here for a face that does not pull A and V together.
    ASSERT_LT(av, a + v) << "the face kerns A and V";

    Hold page(whitePage(100, 30));
    mPoint<std::int32_t> at(0, 0);
    std::int32_t whole = f->renderHP(page, at, "AV", 2, 0);
    // The page remembers the last glyph drawn as the left neighbour of the next one. Setting it to
    // 0 starts a new text; otherwise the V just drawn could kern with the A that follows.
    page->setLastGlyph(0);
    std::int32_t first = f->renderHP(page, at, "A", 1, 0);
    std::int32_t second = f->renderHP(page, mPoint<std::int32_t>(first, 0), "V", 1, 0);
    // Positions and advances are in 1/65536 pixel, so the two parts must add up exactly, with no
    // rounding allowance.
    EXPECT_EQ(first + second, whole);

    // Each way of changing the font must drop the remembered glyph, even when the same font is set
    // again. The V then misses its negative kerning and the sum exceeds the whole. The order
    // matters: the third round pops what the second one pushed.
    for (int way = 0; way < 3; way++) {
        SCOPED_TRACE(way);
        page->setLastGlyph(0);
        std::int32_t one = f->renderHP(page, at, "A", 1, 0);
        if (way == 0)
            page->setFont(f.f);
        else if (way == 1)
            page->pushFont(f.f);
        else
            page->popFont();
        std::int32_t two = f->renderHP(page, mPoint<std::int32_t>(one, 0), "V", 1, 0);
        EXPECT_GT(one + two, whole);
    }
}

// A font keeps what it measured: a text measured by a font that has
// measured everything before it is as wide as for a font measuring it
// first, kerning pairs, the symbols' stand-ins, the "Ctrl" code and
// characters the face lacks included.
TEST_F(TrueType, WidthsAreTheSameFromAFontThatMeasuredBefore)
{
    // The last text is split into two literals because a hex escape takes in every hex digit that
    // follows: "\x82A" would be read as one character code.
    char const* const texts[] = {"AV",
                                 "VA",
                                 "AVAV",
                                 "A\x81V",
                                 "A\x80V",
                                 "A\x01V",
                                 "To WAVY",
                                 "AV~V",
                                 ("V\x82"
                                  "A")};
    // This font lives through all texts and flags and gathers what it has measured, while a fresh
    // one is made for each combination. The fresh font is then asked twice, so its own kept values
    // are compared with its first measurement too.
    FontHold seasoned(sansFont(20));
    for (char const* t : texts) {
        int const n = static_cast<int>(std::strlen(t));
        for (std::uint32_t flags : {0u, 1u, 2u}) {
            FontHold fresh(sansFont(20));
            int const first = fresh->getWidth(t, n, flags);
            EXPECT_EQ(seasoned->getWidth(t, n, flags), first) << t << " flags " << flags;
            EXPECT_EQ(fresh->getWidth(t, n, flags), first) << t << " flags " << flags << ", again";
        }
    }
}

TEST_F(TrueType, FaceWithoutTheSymbolAdvancesOneEm)
{
    // One em at this size is 20 pixels and the 'A' advances 12. A missing symbol takes the full
    // em, so symbol and letter give 32, and render must return the same sum as getWidth. A missing
    // ordinary character such as 'z' counts 0, so "AzA" is 2 x 12 = 24.
    FontHold tiny(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    EXPECT_EQ(tiny->getHeight(), 20);
    EXPECT_EQ(tiny->getBaseline(), 15);
    EXPECT_EQ(tiny->getWidth("\x81", 1, 0), 20);
    EXPECT_EQ(tiny->getWidth("\x80"
                             "A",
                             2, 0),
              20 + 12);
    Hold page(whitePage(60, 30));
    EXPECT_EQ(tiny->render(page, mPoint<short>(0, 0),
                           "\x81"
                           "A",
                           2, 0),
              32);
    // Characters the face lacks add nothing.
    EXPECT_EQ(tiny->getWidth("AzA", 3, 0), 24);
}

TEST_F(TrueType, GlyphsBlendIntoEveryFormat)
{
    // The tiny face's 'A' at 20 px: a solid box of columns 2-9 and rows 1-14
    // of the line; inside it every format shows the text colour.
    FontHold tiny(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    // fill is the raw pixel value before drawing and inside the one expected under the glyph. A
    // plane of -1 asks for no alpha; for 16 bits another value is the level the plane starts with.
    // An insidePlane of -1 leaves the plane unchecked.
    struct Case {
        char const* name;
        mBitmap::pixelFormat f;
        std::uint32_t fill;
        int plane;
        std::uint32_t inside;
        int insidePlane;
    };
    // The text is blue throughout. In 16 bits that is 255 >> 3 = 31 in the low five bits, 0x001F;
    // in 8 bits it is index 1, the palette entry holding this blue.
    Case cases[] = {
        {"32-bit", mBitmap::pf32Bit, 0xFFFFFFFFu, -1, 0xFF0000FFu, -1},
        {"32-bit with alpha, clear", mBitmap::pf32Bit, 0x00000000u, 1, 0xFF0000FFu, -1},
        {"16-bit", mBitmap::pf16Bit, 0x7FFF, -1, 0x001F, -1},
        {"16-bit with a clear plane", mBitmap::pf16Bit, 0x7FFF, 0, 0x001F, 255},
        {"8-bit", mBitmap::pf8Bit, 0, -1, 1, -1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Hold b(filled(c.f, 30, 24, c.fill, c.plane,
                      c.f == mBitmap::pf8Bit ? palette({0xFFFFFFFFu, 0xFF0000FFu}) : nullptr));
        b->setTextColor(Qor::mColorSpec(0xFF0000FFu));
        // Drawn at (4, 3), the box covers columns 6-13 of the bitmap. Column 4 + 5 lies inside it;
        // column 4 + 11 lies beyond it but still within the advance of 12, where the background
        // must survive.
        EXPECT_EQ(tiny->render(b, mPoint<short>(4, 3), "A", 1, 0), 12);
        EXPECT_EQ(px(b, 4 + 5, 3 + 8), c.inside);
        EXPECT_EQ(px(b, 4 + 11, 3 + 8), c.fill); // right of the box
        // The plane started at 0, fully clear. Solid text has to raise it to 255, or the drawn
        // colour would stay invisible.
        if (c.insidePlane >= 0) {
            EXPECT_EQ(plane(b, 4 + 5, 3 + 8), c.insidePlane);
        }
    }
}

TEST_F(TrueType, ClipKeepsGlyphsInsideButThePenAdvances)
{
    FontHold tiny(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    Hold b(whitePage(40, 24));
    // The clip covers columns 30-39 and the two letters end at 24, so nothing is drawn. The
    // advance is returned all the same, since callers place the following text by it.
    b->setClip(mRect<short>(30, 0, 10, 24));
    b->setTextColor(Qor::mColorSpec(0xFF000000u));
    EXPECT_EQ(tiny->render(b, mPoint<short>(0, 0), "AA", 2, 0), 24);
    EXPECT_EQ(darkIn(b, 10, 0, 40), 0);
    // Glyphs hanging over every edge of the bitmap.
    EXPECT_EQ(tiny->render(b, mPoint<short>(-5, -10), "AAAA", 4, 0), 48);
    // An empty rectangle means no clip, not a clip that lets nothing through. The box then spans
    // columns 37-44 on a page 40 wide, so three of its columns remain visible.
    b->setClip(mRect<short>());
    tiny->render(b, mPoint<short>(35, 15), "A", 1, 0);
    EXPECT_GT(darkIn(b, 20, 35, 40), 0);
}

TEST_F(TrueType, TextOutCarriesTheFinePen)
{
    FontHold f(sansFont(13));
    Hold page(whitePage(200, 20));
    page->setFont(f.f);
    // The pen starts at whole pixels, 5 x 65536 in fine units. textOut keeps the exact end in the
    // fine pen and returns it rounded to the nearest pixel, which is what adding 32768 before the
    // shift does.
    page->setPenPos(mPoint<short>(5, 2));
    Qor::mPoint<short> end = page->textOut("Wide words", 0);
    page->setLastGlyph(0);
    std::int32_t fine = f->renderHP(page, mPoint<std::int32_t>(5 * 65536, 2 * 65536), "Wide words", 10, 0);
    EXPECT_EQ(page->getFinePenX(), 5 * 65536 + fine);
    EXPECT_EQ(end.x, (5 * 65536 + fine + 32768) >> 16);

    // The halo draws through the TrueType renderer as well: width + 2.
    page->setBackColor(Qor::mColorSpec(0xFFFF0000u));
    // With the pen at 0 the returned x is the width itself. The last glyph is cleared before both
    // drawings, so neither starts with kerning against earlier text.
    page->setPenPos(mPoint<short>(0, 0));
    page->setLastGlyph(0);
    int w = f->render(page, mPoint<short>(0, 0), "Hi", 2, 0);
    page->setLastGlyph(0);
    EXPECT_EQ(page->textOut("Hi", 2).x, w + 2);
}

TEST(TrueTypeFaces, ImagesThatAreNoFontAreRefused)
{
    struct Case {
        char const* name;
        Bytes bytes;
        short size;
    };
    Bytes tiny = ttftest::image(ttftest::tinyFace());
    // "prefix only" leaves no face data after the 4 bytes, and the last three cases pair a good
    // face with a size that cannot be used. All of them end in the same error.
    Case cases[] = {
        {"garbage", Bytes(64, 0x5A), 12},
        {"prefix only", Bytes(4, 0), 12},
        {"cut face", Bytes(tiny.begin(), tiny.begin() + 60), 12},
        {"size 0", tiny, 0},
        {"negative size", tiny, -5},
        {"huge size", tiny, 30000},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FontHold f(ttftest::font(c.bytes, c.size));
            ADD_FAILURE() << "made a font";
        } catch (Qor::mError const& e) {
            EXPECT_STREQ(e.getMessage(), "FreeType glyph cache initialization error");
        }
    }
    // A refused image must not spoil the engine: the tiny face, already used with bad sizes, still
    // makes a working font.
    FontHold good(ttftest::font(tiny, 20));
    EXPECT_EQ(good->getWidth("A", 1, 0), 12);
}

TEST(TrueTypeFaces, StandardFontsThatCannotBeHadAreNull)
{
    // The numbers -1 and 10 lie outside the range 0 to 9, while 0, 1 and 9 are valid numbers whose
    // fonts cannot be found here. Either way the answer is null and not an exception.
    for (int n : {-1, 10, 0, 1, 9})
        EXPECT_EQ(mFont2::create(n, 12, 1000, 1000), nullptr) << n;
    EXPECT_EQ(mFont2::create(12, 1000, 1000, "no-such-font.ttf", 0), nullptr);
    if (ttftest::readFile(ttftest::kDejaVuSans).empty())
        return;
    // This font reads the face from the file, so it has no image in memory to report and
    // getFontData is null.
    FontHold file(mFont2::create(20, 1000, 1000, ttftest::kDejaVuSans, 0));
    ASSERT_NE(file.f, nullptr);
    EXPECT_EQ(file->getLoadFlags(), 0u);
    EXPECT_EQ(file->getHeight(), 23);
    EXPECT_EQ(file->getFontData(), nullptr);
}

TEST(TrueTypeFaces, UnderlinePlacement)
{
    struct Case {
        int ppem, upem, thickness, ascender, position, baseline;
        int row, width;
    };
    // First case: (1901 + 85) x 20 / 2048 = 19.4 puts the line's centre at row 19, and 90 x 20 /
    // 2048 = 0.9 rounds to one row. At 40 pixels the centre is 38.8, so 39, and a thickness of 2
    // starts one row higher.
    Case cases[] = {
        {20, 2048, 90, 1901, -85, 18, 19, 1}, // DejaVu Sans
        {40, 2048, 90, 1901, -85, 37, 38, 2}, // 2 rows from 39 - 1
        {10, 1000, 20, 800, -100, 7, 9, 1},   // thickness rounds to 0: one row
        {20, 0, 90, 1901, -175, 18, 19, 1},   // no units per em: under the baseline
    };
    for (auto const& c : cases) {
        Qor::ttglyph::Underline u =
            Qor::ttglyph::underlineOf(c.ppem, c.upem, c.thickness, c.ascender, c.position, c.baseline);
        EXPECT_EQ(u.row, c.row) << c.ppem << "/" << c.upem;
        EXPECT_EQ(u.width, c.width) << c.ppem << "/" << c.upem;
    }
}

// Embedded bitmaps of a face come packed 1, 2, 4 or 8 bits per pixel; each
// level is coverage level x 255 / top level, read only within its row.
TEST(TrueTypeFaces, EmbeddedBitmapsBlendByTheirLevels)
{
    int const width = 8, rows = 4, bearingX = 2, bearingY = 12;
    for (int depth : {1, 2, 4, 8}) {
        int top = (1 << depth) - 1;
        // A third of the top level gives coverage 85 at depths 2, 4 and 8 (1 of 3, 5 of 15, 85 of
        // 255). One bit has no middle levels, so its third row alternates between full and empty
        // instead.
        int third = depth == 1 ? 0 : top / 3;
        int levels[rows][width];
        for (int x = 0; x < width; x++) {
            levels[0][x] = x < 4 ? top : 0;
            levels[1][x] = x < 4 ? 0 : top;
            levels[2][x] = depth == 1 ? (x % 2 ? 0 : top) : x < 4 ? third : 2 * third;
            levels[3][x] = top;
        }
        // Each row is padded to whole bytes. Within a byte the leftmost pixel takes the highest
        // bits: at depth 2, pixel 1 is shifted by 8 - 2 - 2 = 4.
        int rowBytes = (width * depth + 7) / 8;
        Bytes data(std::size_t(rowBytes) * rows, 0);
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < width; x++)
                data[std::size_t(y * rowBytes + x * depth / 8)] |=
                    static_cast<unsigned char>(levels[y][x] << (8 - depth - x * depth % 8));
        Bytes face = ttftest::tinyFace(1000, ttftest::greyStrike(20, depth, width, rows, bearingX, bearingY, data));
        FontHold f(ttftest::font(ttftest::image(face), 20));
        Hold page(whitePage(30, 30));
        page->setTextColor(Qor::mColorSpec(0xFF000000u));
        f->render(page, mPoint<short>(0, 0), "A", 1, 0);
        // bearingY counts upwards from the baseline to the top row of the bitmap.
        int y0 = f->getBaseline() - bearingY;
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < width; x++) {
                // Level 1 of 3 gives w = 85; -255 x 85 >> 8 is -85 because the shift rounds down,
                // so the pixel becomes 170. The same rounding takes full coverage to exactly 0 and
                // not to 1.
                int w = levels[y][x] * 255 / top;
                int want = 255 + ((0 - 255) * w >> 8); // over opaque white, alpha 255
                EXPECT_EQ(int(px(page, bearingX + x, y0 + y) & 0xFF), want)
                    << "depth " << depth << " pixel " << x << "," << y;
            }
        EXPECT_EQ(px(page, bearingX + width, y0) & 0xFF, 0xFFu) << "depth " << depth;
    }
}

TEST(TrueTypeFaces, EngineResetIsRepeatableAndFontsComeBack)
{
    // The second call finds nothing left to shut down and must be harmless. The font made next
    // starts the engine again by itself.
    mFont2::internalTerminate();
    mFont2::internalTerminate();
    FontHold f(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    EXPECT_EQ(f->getWidth("A", 1, 0), 12);
    // The font object is still held here and is released only at the end of the test, after its
    // engine has gone.
    mFont2::internalTerminate();
    // A font that outlived the engine draws and measures nothing.
    EXPECT_EQ(f->getWidth("A", 1, 0), 0);
    Hold page(whitePage(30, 30));
    EXPECT_EQ(f->render(page, mPoint<short>(0, 0), "A", 1, 0), 0);
}

} // namespace gfxTrueType_test_unit
