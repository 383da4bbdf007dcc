// Bitmap fonts: widths, line breaks, layout, glyph blits and text output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfxTestKit.h"
#include "ttfTestKit.h"
#include "mColor.h"
#include "mError.h"
#include "mFont.h"

namespace gfxText_test_unit {

using namespace gfxtest;
using Qor::mColorSpec;
using Qor::mFont;

namespace {

constexpr auto F8 = mBitmap::pf8Bit;
constexpr auto F16 = mBitmap::pf16Bit;
constexpr auto F32 = mBitmap::pf32Bit;

// A font of `count` glyphs (codes 32 ..), each 1 pixel wide unless given,
// `height` rows. Coverage: 'A' 128 everywhere, every other glyph 255 on all
// rows but the last, which is left empty so that an underline shows.
mFont* makeFont(std::map<char, int> const& widths, int height, int count = 95)
{
    std::vector<std::uint16_t> offs(count + 1);
    offs[0] = 0;
    for (int i = 0; i < count; i++) {
        auto it = widths.find(static_cast<char>(32 + i));
        offs[i + 1] = static_cast<std::uint16_t>(offs[i] + (it != widths.end() ? it->second : 1));
    }
    short w = static_cast<short>(offs[count]);
    mAlphaMap strip(mSize<short>(w, static_cast<short>(height)), nullptr);
    for (int i = 0; i < count; i++)
        for (int x = offs[i]; x < offs[i + 1]; x++)
            for (int y = 0; y < height; y++)
                strip.getData()[y * w + x] = (32 + i == 'A') ? 128 : (y < height - 1 ? 255 : 0);
    auto* o = new std::uint16_t[count + 1];
    std::copy(offs.begin(), offs.end(), o);
    auto* copy = new mAlphaMap(strip);
    mFont* f = new mFont(copy, static_cast<std::uint16_t>(count), 2, o);
    copy->release();
    return f;
}

struct FontHold {
    mFont* f;
    explicit FontHold(mFont* font) : f(font) {}
    ~FontHold() { f->release(); }
    mFont* operator->() const { return f; }
    operator mFont*() const { return f; }
};

int lineBreak(mFont* f, char const* text, int width, bool words, bool fast)
{
    std::string s(text);
    return fast ? f->FastGetLineBreak(s, width, words, 0) : f->getLineBreak(s, width, words, 0);
}

} // namespace

TEST(GfxFont, WidthsAndTildes)
{
    FontHold f(makeFont({{' ', 2}, {'A', 3}, {'F', 2}, {'~', 4}}, 4));
    struct Case {
        char const* text;
        int n;
        std::uint32_t flags;
        int width;
    };
    for (Case c : {Case{"A", 1, 0, 3}, Case{"~A", 2, 1, 3}, Case{"~A", 2, 0, 7}, Case{"~~", 2, 1, 4},
                   Case{"~~", 2, 3, 6}, Case{"A~", 2, 1, 7}, Case{"~~~A", 4, 1, 7},
                   Case{"\x01"
                        "A",
                        2, 0, 3},
                   Case{"A\x7F\xC8", 3, 0, 3}, Case{"AAAA", 2, 0, 6}, Case{"", 0, 2, 0}, Case{"F F", 3, 2, 8}})
        EXPECT_EQ(f->getWidth(c.text, c.n, c.flags), c.width) << c.text << " flags " << c.flags;
    EXPECT_EQ(f->getWidth("F~", 2, 1), 6);
    EXPECT_EQ(f->getHeight(), 4);
    EXPECT_EQ(f->getAscent(), 3);
    EXPECT_EQ(f->getDescent(), 1);

    // Without a '~' glyph two tildes measure nothing.
    FontHold small(makeFont({{'A', 3}}, 4, 94));
    EXPECT_EQ(small->getWidth("~~", 2, 1), 0);
    EXPECT_EQ(small->getWidth("~", 1, 0), 0);
}

TEST(GfxFont, CopiesShareTheStrip)
{
    FontHold f(makeFont({{'A', 3}}, 4));
    mFont copy(*f.f);
    EXPECT_EQ(copy.getStrip(), f->getStrip());
    EXPECT_EQ(f->getStrip()->getRefCount(), 2);
    EXPECT_NE(copy.getOffsets(), f->getOffsets());
    EXPECT_EQ(copy.getWidth("AA", 2, 0), 6);

    ttftest::Bytes face = ttftest::image(ttftest::tinyFace());
    auto* data = new unsigned char[face.size()];
    std::memcpy(data, face.data(), face.size());
    Qor::mFont2 tt(12, 1000, 1000, 0, data, face.size(), false, false, false);
    try {
        mFont clone(tt);
        FAIL() << "cloned a TrueType font";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Invalid attempt to clone an extended font!");
    }
}

TEST(GfxFont, TheTwoLineBreaksOnTheSameStrings)
{
    // Every glyph 1 pixel wide; lines of at most 5 pixels.
    FontHold f(makeFont({}, 3));
    struct Case {
        char const* text;
        bool words;
        int full, fast;
    };
    for (Case c : {Case{"abc", true, 3, 3}, Case{"ab cd\nef", true, 6, 5}, Case{"abc\r\ndef", true, 5, 3},
                   Case{"\r\nabc", true, 2, 2}, Case{"ab cd ef", true, 6, 6}, Case{"abcdefgh", true, 5, 5},
                   Case{"abcdefgh", false, 8, 8}, Case{"abcdefgh ij", false, 9, 9}, Case{"\nx", true, 1, 1},
                   Case{"", true, 0, 0}}) {
        EXPECT_EQ(lineBreak(f, c.text, 5, c.words, false), c.full) << c.text;
        EXPECT_EQ(lineBreak(f, c.text, 5, c.words, true), c.fast) << c.text;
    }
}

TEST(GfxFont, LayoutStarts)
{
    FontHold f(makeFont({}, 3));
    struct Case {
        char const* text;
        int width;
        std::vector<int> starts;
    };
    for (Case const& c : {Case{"a\r\nb", 5, {0, 3}}, Case{"abcdefgh", 3, {0, 3, 6}}, Case{"", 5, {}},
                          Case{"abc", 0, {0, 1, 2}}, Case{"ab cd ef", 5, {0, 6}}, Case{"ab\n\ncd", 5, {0, 3, 4}}}) {
        std::unique_ptr<std::vector<int>> lines(f->layoutText(c.text, c.width, 0));
        EXPECT_EQ(*lines, c.starts) << c.text;
    }
}

// The break rules as first written: every candidate measured from the
// start of the line, the last blank first, then one character fewer at a
// time. The layout must keep these rules while measuring far less.
int referenceBreak(mFont const& f, std::string const& text, int width, bool breakWords)
{
    if (text.empty())
        return 0; // (the first version ran off the end here when nothing fitted)
    std::size_t p = text.find_first_of("\r\n");
    if (p == 0)
        return text.compare(0, 2, "\r\n") == 0 ? 2 : 1;
    std::size_t len = p == std::string::npos ? text.size() : p;
    std::size_t keep = len;
    bool cut = false;
    for (;;) {
        if (f.getWidth(text.data(), static_cast<int>(keep), 0) <= width || keep == 1)
            break;
        std::size_t blank = text.find_last_of(" \t", keep - 1);
        if (blank != std::string::npos) {
            keep = blank;
            cut = true;
        } else if (breakWords) {
            keep--;
            cut = true;
        } else {
            break;
        }
        if (keep == 0)
            break;
    }
    if (!cut && keep == len)
        return static_cast<int>(p == std::string::npos ? len : len + (text.compare(p, 2, "\r\n") == 0 ? 2 : 1));
    while (keep < text.size() && (text[keep] == ' ' || text[keep] == '\t'))
        keep++;
    return static_cast<int>(keep);
}

TEST(GfxFont, LineBreaksKeepTheirRulesOnEveryMixOfWordsBlanksAndLineEnds)
{
    FontHold f(makeFont({{' ', 2}, {'\t', 3}, {'w', 4}, {'i', 1}}, 3));
    char const alphabet[] = "wwwiii  \t\r\n";
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t n = next() % 24; n > 0; --n)
            text += alphabet[next() % (sizeof alphabet - 1)];
        int const width = static_cast<int>(next() % 30) - 2;
        for (bool words : {true, false}) {
            std::string copy = text;
            EXPECT_EQ(f->getLineBreak(copy, width, words, 0), referenceBreak(*f, text, width, words))
                << "'" << text << "' width " << width << " words " << words;
        }
    }
}

// A font that counts the characters it is asked to measure.
class countingFont : public mFont {
public:
    explicit countingFont(mFont const& f) : mFont(f) {}
    int getWidth(char const* text, int n, std::uint32_t flags) const override
    {
        measured += static_cast<std::uint64_t>(std::max(n, 0));
        return mFont::getWidth(text, n, flags);
    }
    mutable std::uint64_t measured = 0;
};

// A server's 65,000-character text laid out into a dialog: the lines are
// the same as the rules give, and the characters measured grow with the
// text, not with its square (the first layout measured the whole rest of
// the text for every line, billions of characters here).
TEST(GfxFont, LongTextsAreLaidOutWithWorkInProportionToTheirLength)
{
    FontHold base(makeFont({{' ', 2}}, 3));
    countingFont f(*base.f);
    struct Case {
        std::string text;
        std::size_t lines;
    } const cases[] = {
        {std::string(65000, 'x'), 65000 / 200}, // one word, cut every 200 pixels
        {[] {
             std::string s;
             while (s.size() < 65000)
                 s += "abcd ";
             return s;
         }(),
         394}, // 33 words a line
        {std::string(65000, ' '), 1},
        {[] {
             std::string s;
             while (s.size() < 65000)
                 s += "ab\n";
             return s;
         }(),
         65000 / 3 + 1},
    };
    for (Case const& c : cases) {
        f.measured = 0;
        std::unique_ptr<std::vector<int>> lines(f.layoutText(c.text.c_str(), 200, 0));
        EXPECT_EQ(lines->size(), c.lines);
        EXPECT_LT(f.measured, 40u * c.text.size()) << lines->size() << " lines";
        // Every line start is where the rules put it.
        std::size_t at = 0;
        for (std::size_t i = 0; i < lines->size() && i < 400; ++i) {
            ASSERT_EQ(static_cast<std::size_t>((*lines)[i]), at) << i;
            at += static_cast<std::size_t>(std::max(1, referenceBreak(*base.f, c.text.substr(at, 400), 200, true)));
        }
    }
}

// A TrueType text wider than the 16.16 fine pen can hold (about 32,767
// pixels): the pen stops at its last place, it never wraps round.
TEST(GfxText, TrueTypePenStopsAtItsLastPlaceOnAVeryWideText)
{
    ttftest::Bytes face = ttftest::image(ttftest::tinyFace());
    auto* data = new unsigned char[face.size()];
    std::memcpy(data, face.data(), face.size());
    auto* tt = new Qor::mFont2(12, 1000, 1000, 0, data, face.size(), false, false, false);
    FontHold f(tt);
    std::string const wide(10000, 'A');
    ASSERT_GT(static_cast<long long>(f->getWidth(wide.c_str(), 10000, 0)) * 2, 32767LL);
    Hold b(filled(F32, 8, 8, 0xFF000000u));
    b->setFont(f);
    b->setPenPos(mPoint<short>(0, 0));
    b->textOut(wide.c_str(), 0);
    b->textOut(wide.c_str(), 0);
    b->textOut(wide.c_str(), 0);
    EXPECT_EQ(b->getPenPos().x, 32767);
    EXPECT_GE(b->getFinePenX(), 0);
}

TEST(GfxText, GlyphsUnderlinesAndClipping)
{
    FontHold f(makeFont({{' ', 2}, {'A', 3}, {'F', 2}, {'~', 4}}, 4));
    struct Case {
        char const* text;
        std::uint32_t flags;
        mRect<short> clip;
        int advance;
        std::vector<std::string> expect;
    };
    mRect<short> none;
    for (Case const& c : {
             Case{"~F", 1, none, 2, {"......", ".##...", ".##...", ".##...", ".##...", "......"}},
             Case{"~F", 1, mRect<short>(0, 0, 6, 4), 2, {"......", ".##...", ".##...", ".##...", "......", "......"}},
             Case{"~F", 0, none, 5, {"......", ".#####", ".#####", ".#####", "......", "......"}},
             Case{"F\x01"
                  "F",
                  0,
                  none,
                  4,
                  {"......", ".####.", ".####.", ".####.", "......", "......"}},
             Case{"FFFF", 0, mRect<short>(0, 0, 4, 6), 3, {"......", ".###..", ".###..", ".###..", "......", "......"}},
             // A '~' at the end is measured as one '~' glyph but drawn as nothing.
             Case{"F~", 1, none, 2, {"......", ".##...", ".##...", ".##...", "......", "......"}},
             // The second of two tildes is drawn as the glyph, underlined.
             Case{"~~", 1, none, 4, {"......", ".####.", ".####.", ".####.", ".####.", "......"}},
         }) {
        Hold b(filled(F16, 6, 6, 0));
        b->setFont(f);
        b->setTextColor(mColorSpec(0xFFFFFFFFu));
        b->setClip(c.clip);
        b->setPenPos(mPoint<short>(1, 1));
        mPoint<short> pen = b->textOut(c.text, c.flags);
        EXPECT_EQ(pen.x, 1 + c.advance) << c.text;
        EXPECT_EQ(b->getFinePenX(), (1 + c.advance) * 65536) << c.text;
        std::vector<std::string> got;
        for (int y = 0; y < 6; y++) {
            std::string r;
            for (int x = 0; x < 6; x++)
                r += px(b, x, y) == 0x7FFF ? '#' : px(b, x, y) == 0 ? '.' : '?';
            got.push_back(r);
        }
        EXPECT_EQ(got, c.expect) << c.text;
        EXPECT_EQ(b->getLockCount(), 0);
    }
}

TEST(GfxText, BlendsPerFormat)
{
    FontHold f(makeFont({{'A', 3}, {'F', 2}}, 4));
    // 32-bit: coverage 128 blends (d (255 - h) + s h) / 256 with A = 255.
    Hold b(filled(F32, 4, 5, 0x00000000u));
    b->setFont(f);
    b->setTextColor(mColorSpec(0x80FFFFFFu));
    b->setPenPos(mPoint<short>(0, 0));
    b->textOut("AF", 0);
    EXPECT_EQ(px(b, 0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(px(b, 3, 0), 0x80FFFFFFu); // full coverage takes the text colour with its alpha
    EXPECT_EQ(px(b, 3, 3), 0x00000000u);

    // 16-bit with a plane below 255: Q and the plane grows.
    Hold c(filled(F16, 3, 4, 0x6585, 200));
    c->setFont(f);
    c->setTextColor(mColorSpec(0xFF1080F0u));
    c->textOut("A", 0);
    // h = 128, o = 200 on 5-bit channels (25,12,5) -> (2,16,30)
    EXPECT_EQ(px(c, 0, 0), 0x2990u); // (10, 12, 16)
    EXPECT_EQ(plane(c, 0, 0), 128 + 200 - (200 * 128 >> 8));

    // 8-bit: full coverage writes the text colour's index, partial coverage
    // blends against the palette colour and maps without dithering.
    mPal8* pal = palette({0xFF000000u, 0xFFFFFFFFu, 0xFF1080F0u, 0xFFC86428u, 0xFF806E76u, 0xFF656170u});
    Hold d(filled(F8, 6, 5, 3, -1, pal));
    d->setFont(f);
    d->setTextColor(mColorSpec(0xFF1080F0u));
    d->textOut("AF", 0);
    EXPECT_EQ(px(d, 0, 0), 5u); // W -> (107, 113, 139)
    EXPECT_EQ(px(d, 3, 0), 2u);
    EXPECT_EQ(px(d, 3, 3), 3u);
}

TEST(GfxText, UnderlineEndsOnAnyCharacterOnlyInPlainEightBit)
{
    FontHold f(makeFont({{'F', 2}}, 4));
    mPal8* pal = palette({0xFF000000u, 0xFFFFFFFFu});
    Hold d(filled(F8, 4, 4, 0, -1, pal));
    d->setFont(f);
    d->setTextColor(mColorSpec(0xFFFFFFFFu));
    d->textOut(
        "~\x01"
        "F",
        1);
    EXPECT_EQ(px(d, 0, 3), 0u);

    Hold e(filled(F16, 4, 4, 0));
    e->setFont(f);
    e->setTextColor(mColorSpec(0xFFFFFFFFu));
    e->textOut(
        "~\x01"
        "F",
        1);
    EXPECT_EQ(px(e, 0, 3), 0x7FFFu);
}

TEST(GfxText, BackColourBoxAndHalo)
{
    FontHold f(makeFont({{'F', 2}}, 4));
    std::uint32_t red = 0xFFFF0000u, white = 0xFFFFFFFFu;
    Hold b(filled(F32, 6, 6, 0xFF000000u));
    b->setFont(f);
    b->setTextColor(mColorSpec(white));
    b->setBackColor(mColorSpec(red));
    b->setPenPos(mPoint<short>(1, 1));
    b->textOut("F", 0);
    EXPECT_EQ(px(b, 1, 4), red); // the box is the glyph's full height
    EXPECT_EQ(px(b, 2, 1), white);
    EXPECT_EQ(px(b, 3, 1), 0xFF000000u);
    EXPECT_EQ(b->getPenPos().x, 3);

    // Halo: eight passes in the back colour around one in the text colour,
    // the body one pixel right of and below the pen; the pen moves w + 2.
    Hold h(filled(F32, 6, 6, 0xFF000000u));
    h->setFont(f);
    h->setTextColor(mColorSpec(white));
    h->setBackColor(mColorSpec(red));
    h->setPenPos(mPoint<short>(0, 0));
    h->textOut("F", 2);
    std::vector<std::string> expect = {"rrrr..", "r##r..", "r##r..", "r##r..", "rrrr..", "......"};
    std::vector<std::string> got;
    for (int y = 0; y < 6; y++) {
        std::string r;
        for (int x = 0; x < 6; x++)
            r += px(h, x, y) == white ? '#' : px(h, x, y) == red ? 'r' : px(h, x, y) == 0xFF000000u ? '.' : '?';
        got.push_back(r);
    }
    EXPECT_EQ(got, expect);
    EXPECT_EQ(h->getPenPos().x, 4);
    EXPECT_EQ(h->getFinePenX(), 4 * 65536);
    EXPECT_EQ(uint32_t(h->getBackColor()), red);
    EXPECT_EQ(uint32_t(h->getTextColor()), white);
}

TEST(GfxText, RectangleLayoutMeasureAndDraw)
{
    FontHold f(makeFont({{' ', 5}, {'A', 10}}, 4));
    Hold b(filled(F32, 120, 10, 0xFF000000u));
    b->setFont(f);
    struct Case {
        mBitmap::TJustify j;
        std::uint32_t flags;
        mRect<short> expect;
    };
    for (Case c :
         {Case{mBitmap::tjCentre, 0, mRect<short>(30, 0, 60, 8)}, Case{mBitmap::tjLeft, 0, mRect<short>(10, 0, 60, 8)},
          Case{mBitmap::tjRight, 0, mRect<short>(50, 0, 60, 8)},
          Case{mBitmap::tjCentre, 2, mRect<short>(29, 0, 62, 10)}}) {
        mRect<short> r(10, 0, 100, 0);
        b->textOut("AAAA AAAAAA", r, c.j, true, c.flags);
        EXPECT_EQ(r, c.expect) << c.j << " " << c.flags;
    }
    EXPECT_EQ(px(b, 40, 0), 0xFF000000u); // measuring draws nothing

    b->setPenPos(mPoint<short>(7, 7));
    b->setTextColor(mColorSpec(0xFFFFFFFFu));
    mRect<short> r(10, 0, 100, 0);
    b->textOut("AAAA AAAAAA", r, mBitmap::tjCentre, false, 0);
    EXPECT_EQ(px(b, 39, 0), 0xFF000000u); // line 1: 40 wide from x 40
    EXPECT_NE(px(b, 40, 0), 0xFF000000u);
    EXPECT_NE(px(b, 79, 0), 0xFF000000u);
    EXPECT_EQ(px(b, 80, 0), 0xFF000000u);
    EXPECT_EQ(px(b, 29, 4), 0xFF000000u); // line 2: 60 wide from x 30, one font height lower
    EXPECT_NE(px(b, 30, 4), 0xFF000000u);
    EXPECT_EQ(b->getPenPos(), mPoint<short>(7, 7));
    EXPECT_EQ(r, mRect<short>(10, 0, 100, 0));
}

TEST(GfxText, NoFontDrawsNothing)
{
    Hold b(filled(F16, 4, 4, 0));
    b->setPenPos(mPoint<short>(1, 1));
    EXPECT_EQ(b->textOut("abc", 0), mPoint<short>(1, 1));
    EXPECT_EQ(px(b, 1, 1), 0u);
}

TEST(GfxFont, TrueTypeEngineResetIsRepeatable)
{
    // Nothing has started the engine: resetting it (twice) is harmless and
    // TrueType fonts can still be made afterwards.
    Qor::mFont2::internalTerminate();
    Qor::mFont2::internalTerminate();
    ttftest::Bytes face = ttftest::image(ttftest::tinyFace());
    auto* data = new unsigned char[face.size()];
    std::memcpy(data, face.data(), face.size());
    Qor::mFont2 tt(12, 1000, 1000, 0, data, face.size(), false, false, false);
    EXPECT_EQ(tt.getThingType(), 64);
    Qor::mFont2::internalTerminate();
}

} // namespace gfxText_test_unit
