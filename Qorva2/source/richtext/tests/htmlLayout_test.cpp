// Layout with the kit's 6 x 10 font: placed pieces, cells, rules, images
// and markers as rectangles, the draw state's fonts and indents, colours,
// link targets, drawing, search, ids and the selected text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "MHTMLDrawState.h"
#include "MHTMLList.h"
#include "MHTMLPage.h"
#include "MHTMLTable.h"
#include "MHTMLText.h"
#include "htmlTestKit.h"
#include "mBitmap.h"

namespace htmlLayout_test_unit {

using namespace Qor::html;
using htmltest::FontScope;
using htmltest::Piece;
using Qor::HTMLLinkRec;
using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using Qor::mSuitCase;

namespace {

// Lays out a source at a given width with the kit's font. The font scope comes before the page
// because members are built in order and destroyed in reverse: the font is there before the page
// and outlasts it.
struct Laid {
    FontScope fonts;
    MHTMLPage page;
    Laid(const char* src, int width = 400)
    {
        // EXPECT and not ASSERT, since a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(page.setSource(src)) << src;
        page.layout(nullptr, width, width);
    }
    std::vector<Piece> pieces() { return htmltest::pieces(page.nodes()); }
    // The cast is unchecked, so the kind passed in must be the one that belongs to T.
    template <class T>
    std::vector<T*> all(int kind)
    {
        std::vector<T*> out;
        for (MHTMLNode* n : htmltest::allNodes(page.nodes(), kind))
            out.push_back(static_cast<T*>(n));
        return out;
    }
};

TEST(HtmlText, EntitiesAndSpaces)
{
    Laid nbsp("a &nbsp; b");
    ASSERT_EQ(nbsp.pieces().size(), 1u);
    EXPECT_EQ(nbsp.pieces()[0].text, "a b");
    // Three characters of 6 pixels: the entity and the blanks on both sides of it fold into a
    // single space.
    EXPECT_EQ(nbsp.pieces()[0].w, 18);
    // Names are matched in either case, but an entity without its semicolon stays as written, as
    // do the numbers 256 and 8.
    Laid kept("x&#256;&#8;&lt;b&GT;&amp");
    EXPECT_EQ(kept.pieces()[0].text, "x&#256;&#8;<b>&amp");
    // Leading zeros count for nothing, however many.
    Laid zeros("&#0065;&#65;&#00000000066;&#0256;");
    // The number is judged by its value and not by its digits, so 0065 gives A while 0256 is still
    // refused. A refused entity keeps its zeros in the text.
    EXPECT_EQ(zeros.pieces()[0].text, "AAB&#0256;");
}

TEST(HtmlText, Colours)
{
    const struct {
        const char* text;
        bool ok;
        std::uint32_t value;
    } cases[] = {{"#FF0000", true, 0xFFFF0000u}, {"#ff00Aa", true, 0xFFFF00AAu},
                 {"RED", true, 0xFFFF0000u},     {"grey", true, 0xFF808080u},
                 {"#12345", false, 0},           {"#1234567", false, 0},
                 {"#12345g", false, 0},          {"bogus", false, 0}};
    for (auto const& c : cases) {
        // A start value of 1 matches none of the expected colours, so the check after a failed
        // call proves that the colour was left alone.
        mColorSpec colour(1);
        EXPECT_EQ(MHTMLNode::GetColor(c.text, colour), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(colour.value, c.value) << c.text;
        else
            EXPECT_EQ(colour.value, 1u) << c.text;
    }
}

// A number alone is an entry with an empty target, and a slash or backslash followed by a number
// splits archive from entry. Anything else stays whole with entry -1, except that a bare #top
// stays in the page as entry 0.
TEST(HtmlText, LinkTargets)
{
    const struct {
        const char* href;
        const char* target;
        int entry;
    } cases[] = {{"7", "", 7},
                 {"7#name", "#name", 7},
                 {"#top", "#top", 0},
                 {"LobbyHelp.SUI/7", "LobbyHelp.SUI", 7},
                 {"Help\\3", "Help", 3},
                 {"a/b", "a/b", -1},
                 {"https://example.org/x", "https://example.org/x", -1},
                 {"page.htm", "page.htm", -1}};
    for (auto const& c : cases) {
        std::string t;
        // No case expects 99, so an entry that was not written is noticed.
        int e = 99;
        MHTMLANode::HandleHRef(c.href, t, e);
        EXPECT_EQ(t, c.target) << c.href;
        EXPECT_EQ(e, c.entry) << c.href;
    }
}

TEST(HtmlText, TwoBreaksLeaveAnEmptyLine)
{
    Laid l("a<br><br>b");
    auto p = l.pieces();
    ASSERT_EQ(p.size(), 2u);
    // The first line takes 10 pixels and the empty one 16, so b starts at 26. Its own 10 make the
    // page 36 high.
    EXPECT_EQ(p[1].y, 26);
    EXPECT_EQ(l.page.height(), 36);
}

TEST(HtmlText, WordWrapAndLastLineHeight)
{
    // A line of 60 holds ten characters. The first two words take 54 pixels and the third would
    // bring them to 84, so it moves down and the blank before it is dropped.
    Laid l("aaaa bbbb cccc", 60);
    auto p = l.pieces();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "aaaa bbbb");
    EXPECT_EQ(p[1].text, "cccc");
    EXPECT_EQ(p[1].y, 10);
    // The last line counts although no block end follows it.
    EXPECT_EQ(l.page.height(), 20);
}

TEST(HtmlTables, SpacingWithABorder)
{
    Laid l("<table border=1 cellspacing=5 cellpadding=3><tr><td>ab<td>cd</table>");
    auto p = l.pieces();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 1);
    EXPECT_EQ(p[0].y, 1);
    // The second text starts after the border of 1, the 12 pixels of ab and a gap of 2. Neither
    // the spacing of 5 nor the padding of 3 shows up in these positions.
    EXPECT_EQ(p[1].x, 1 + 12 + 2);
}

TEST(HtmlTables, ColspanAndHeight)
{
    Laid span("<table><tr><td>aaaa<td>bb<tr><td colspan=2>x</table>");
    auto cells = span.all<MHTMLTableDataNode>(MHTMLNode::kTableData);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->cell.width, 24);
    EXPECT_EQ(cells[1]->cell.width, 12);
    // A spanning cell also covers the gap between its columns: 24 and 12 for the texts and 2 for
    // the gap make 38.
    EXPECT_EQ(cells[2]->cell.width, 24 + 2 + 12);
    EXPECT_EQ(cells[1]->cell.x, cells[0]->cell.x + 24 + 2);

    Laid tall("<table cellspacing=0><tr><td height=100>a<br>b<br>c</table>");
    auto c = tall.all<MHTMLTableDataNode>(MHTMLNode::kTableData);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->cell.height, 100);
    EXPECT_EQ(tall.pieces()[0].y, 35); // centred: (100 - 30) / 2
}

TEST(HtmlTables, DeclaredWidthsWhenTheDesiredWidthFits)
{
    // When the desired width lies between the table's minimum and its
    // maximum (a percentage of the line), the table takes it and the
    // columns their widest content. A declared width counts in the desired
    // width as its number, a percentage too (a cell's own percentage of a
    // line of 60 is 48, below its 80).
    struct Case {
        char const* src;
        int layoutWidth;
        // In the first case the limit is 80% of 400, or 320, so the desired 116 fits. In the
        // second the cell's 80 is more than the line's 60, and the table stops at 60.
        int tableWidth;
        // Widths the cells end up with, in source order. The cell declared as 100 wide gets just
        // 6, the width of its one character.
        std::vector<int> cells;
    } const cases[] = {
        {"<table width=80%><tr><td>ab<td width=100>c</table>", 400, 4 + 12 + 100, {12, 6}},
        {"<table width=100%><tr><td width=80%>x</table>", 60, 60, {48}},
    };
    for (Case const& c : cases) {
        Laid l(c.src, c.layoutWidth);
        auto tables = l.all<MHTMLTableNode>(MHTMLNode::kTable);
        ASSERT_EQ(tables.size(), 1u) << c.src;
        EXPECT_EQ(tables[0]->finalWidth, c.tableWidth) << c.src;
        std::vector<int> widths;
        for (auto* cell : l.all<MHTMLTableDataNode>(MHTMLNode::kTableData))
            widths.push_back(cell->cell.width);
        EXPECT_EQ(widths, c.cells) << c.src;
    }
}

TEST(HtmlTables, RowspanPlaceholderKeepsColumns)
{
    Laid l("<table cellspacing=0><tr><td rowspan=2>aa<td>bbbb<tr><td>cccc</table>");
    auto cells = l.all<MHTMLTableDataNode>(MHTMLNode::kTableData);
    // The count covers just the cells written in the source, so the place kept in row two for the
    // spanning cell is not listed as a cell.
    ASSERT_EQ(cells.size(), 3u);
    // The second row's cell stands in the second column.
    EXPECT_EQ(cells[2]->cell.x, cells[1]->cell.x);
}

// Letters run on after Z without a zero digit: 28 is 26 + 2 and gives AB, 52 is 26 + 26 and gives
// AZ, 53 is 2 * 26 + 1 and gives BA.
TEST(HtmlLists, Markers)
{
    const struct {
        int type, number;
        const char* text;
    } cases[] = {{MHTMLListNode::mLowerRoman, 4, "iv."},  {MHTMLListNode::mUpperRoman, 1994, "MCMXCIV."},
                 {MHTMLListNode::mUpperAlpha, 28, "AB."}, {MHTMLListNode::mUpperAlpha, 52, "AZ."},
                 {MHTMLListNode::mLowerAlpha, 53, "ba."}, {MHTMLListNode::mDecimal, 3, "3."},
                 {MHTMLListNode::mSquare, 3, "*"},        {MHTMLListNode::mNone, 3, ""}};
    for (auto const& c : cases)
        EXPECT_EQ(MHTMLListNode::MarkerText(c.type, c.number), c.text) << c.type << " " << c.number;
    // Case decides the type here, so the text must not be folded to lower case before it is
    // compared.
    EXPECT_EQ(MHTMLListNode::TypeFromText("A"), MHTMLListNode::mUpperAlpha);
    EXPECT_EQ(MHTMLListNode::TypeFromText("a"), MHTMLListNode::mLowerAlpha);
    EXPECT_EQ(MHTMLListNode::TypeFromText("I"), MHTMLListNode::mUpperRoman);
    EXPECT_EQ(MHTMLListNode::TypeFromText("i"), MHTMLListNode::mLowerRoman);

    // A negative start counts as 1. The square item shows no number but still uses up the 2, so
    // the item after it is 3.
    Laid l("<ol start=-5><li>a<li type=square>b<li>c</ol>");
    auto items = l.all<MHTMLListItemNode>(MHTMLNode::kListItem);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->marker->Text(), "1.");
    EXPECT_EQ(items[1]->marker->Text(), "*");
    EXPECT_EQ(items[2]->marker->Text(), "3.");
}

TEST(HtmlLists, NestedIndents)
{
    Laid l("<ul><li>a<ul><li>b</ul></ul>");
    auto p = l.pieces();
    ASSERT_EQ(p.size(), 2u);
    // Each list level indents by 40, and the marker stands 20 to the left of its item's text.
    EXPECT_EQ(p[0].x, 40);
    EXPECT_EQ(p[1].x, 80);
    auto items = l.all<MHTMLListItemNode>(MHTMLNode::kListItem);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->marker->Pieces().at(0).x, 20);
    EXPECT_EQ(items[1]->marker->Pieces().at(0).x, 60);

    Laid dl("<dl><dt>t<dd>d</dl>");
    auto q = dl.pieces();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x, 0);
    EXPECT_EQ(q[1].x, 20);
}

TEST(HtmlRules, WidthAndAlignment)
{
    Laid l("<hr width=50% align=right><hr size=1>");
    auto rules = l.all<MHTMLHrNode>(MHTMLNode::kHr);
    ASSERT_EQ(rules.size(), 2u);
    // Half of 400 is 200, and right alignment puts the remaining 200 on the left.
    EXPECT_EQ(rules[0]->left, 200);
    EXPECT_EQ(rules[0]->ruleWidth, 200);
    // A size of 1 comes out 2 pixels thick.
    EXPECT_EQ(rules[1]->thickness, 2);
}

TEST(HtmlImages, BottomAlignedBesideText)
{
    Laid l("<img width=30 height=40>ab");
    auto imgs = l.all<MHTMLImgNode>(MHTMLNode::kImg);
    ASSERT_EQ(imgs.size(), 1u);
    EXPECT_EQ(imgs[0]->x, 0);
    EXPECT_EQ(imgs[0]->y, 0);
    auto p = l.pieces();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x, 30);
    EXPECT_EQ(p[0].y + htmltest::kAscent, 40); // baseline on the image bottom
    EXPECT_EQ(l.page.height(), 42);            // the text's descent below it
    Laid unsized("<img src=nothing>");
    // With neither a declared size nor a picture to measure, the image still takes up 20 pixels.
    EXPECT_EQ(unsized.all<MHTMLImgNode>(MHTMLNode::kImg)[0]->computedWidth, 20);
}

TEST(HtmlDrawState, FontsAndIndents)
{
    FontScope fonts;
    MHTMLDrawState ds(300);
    // Building the state already asks for a font: size 2 at 12 points, in the plain face 0.
    EXPECT_EQ(fonts.fonts.lastPoints, 12);
    EXPECT_EQ(fonts.fonts.lastNumber, 0);
    ds.SetFontBold(true);
    ds.SetMonoFont(true);
    EXPECT_EQ(fonts.fonts.lastNumber, 5);
    // Sizes are clamped to 0 through 6, so -3 gives the smallest font, at 8 points, and 9 the
    // largest, at 40.
    ds.SetFont(-3);
    EXPECT_EQ(ds.size, 0);
    EXPECT_EQ(fonts.fonts.lastPoints, 8);
    ds.SetFont(9);
    EXPECT_EQ(ds.size, 6);
    EXPECT_EQ(fonts.fonts.lastPoints, 40);

    // A state picks its font while it is being built, so the switch must be set before the next
    // one is made.
    fonts.fonts.useTrueType = false;
    MHTMLDrawState bitmapFonts(300);
    EXPECT_FALSE(fonts.fonts.lastTrueType);
    EXPECT_EQ(fonts.fonts.lastNumber, 8);

    std::uint32_t outer = ds.AddIndent(20, 0, 100, true);
    std::uint32_t inner = ds.AddIndent(20, 0, 100, true);
    EXPECT_EQ(ds.GetIndent(true, 50), 40);
    EXPECT_TRUE(ds.RemoveIndent(outer));
    // Still 40 after the outer indent is gone: the inner one was placed on top of it, from 20 to
    // 40, and keeps that place. Indents can therefore be removed in either order by their ids.
    EXPECT_EQ(ds.GetIndent(true, 50), 40);
    EXPECT_TRUE(ds.RemoveIndent(inner));
    std::uint32_t right = ds.AddIndent(10, 0, 100, false);
    EXPECT_NE(right & MHTMLDrawState::rightIndentBit, 0u);
    EXPECT_EQ(ds.GetIndent(false, 5), 10);
    // The bit in the id tells which side the indent is on. Without it the id is looked up among
    // the left ones and nothing is removed.
    EXPECT_FALSE(ds.RemoveIndent(right & ~MHTMLDrawState::rightIndentBit));
    EXPECT_TRUE(ds.RemoveIndent(right));

    ds.AddIndent(5, 0, 10, true);
    ds.AddIndent(5, 0, 10, true);
    ds.AddIndent(5, 0, 10, true);
    MHTMLDrawState copy(10);
    // Assignment carries the indents over too: three of 5 add up to 15 at row 0. Row 10 gives 0
    // because the end of an indent's range is not part of it.
    copy = ds;
    EXPECT_EQ(copy.GetIndent(true, 0), 15);
    EXPECT_EQ(copy.GetIndent(true, 10), 0);
}

TEST(HtmlDrawState, ArchiveFontSizes)
{
    FontScope fonts;
    MHTMLDrawState ds(100);
    const int sizes[7] = {9, 11, 13, 15, 17, 19, 99};
    // The state's own address serves as a suitcase pointer that is not null. It does not point to
    // a suitcase, so the font source used here must not read through it.
    ds.SetFontSuitcase(reinterpret_cast<mSuitCase*>(&ds), 40, 41, 42, 43, sizes, 7);
    ds.SetFont(6);
    // The last entry, 99, has no effect, while size 1 below takes its 11 from the list.
    EXPECT_EQ(fonts.fonts.lastPoints, 14); // the seventh size stays
    ds.SetFont(1);
    EXPECT_EQ(fonts.fonts.lastPoints, 11);
    ds.SetFontBold(true);
    // Bold selects the second of the four font numbers.
    EXPECT_EQ(fonts.fonts.lastNumber, 41);
}

// A source that counts what it makes: the standard keeping of fonts over
// the kit's fixed font.
struct CountingSource final : MHTMLFontSource {
    CountingSource() : fixed(htmltest::makeFixedFont()) {}
    // Drops just the reference made in the constructor. Those handed out by loadFont are for their
    // receivers to release.
    ~CountingSource() override { fixed->release(); }
    bool trueType() override { return true; }
    Qor::mFont* loadFont(bool, int number, int points) override
    {
        ++loads[{number, points}];
        // Each load hands out one more reference to the same font, so the reference count tells
        // how many loaded fonts are still held.
        fixed->addRef();
        return fixed;
    }
    std::map<std::pair<int, int>, int> loads;
    Qor::mFont* fixed;
};

TEST(HtmlDrawState, EachTrueTypeFontIsLoadedOnceAcrossStyleResets)
{
    CountingSource source;
    Qor::html::setHTMLFontSource(&source);
    {
        MHTMLDrawState ds(300);
        // Each pass changes the font several times, so a source that kept nothing would load far
        // more than three fonts over 50 passes.
        for (int line = 0; line < 50; ++line) { // a chat line's size, bold and reset
            ds.SetFont(3);
            ds.SetFontBold(true);
            ds.SetFontBold(false);
            ds.SetFont(2);
        }
        // A second state asking for a font that is already loaded must get it from the source
        // without another load.
        MHTMLDrawState other(100);
        other.SetFont(3);
    }
    // Both states are gone by now, as their block has ended, and the source is detached before it
    // goes out of scope.
    Qor::html::setHTMLFontSource(nullptr);
    // Size 2 is 12 points and size 3 is 15, plain (0) and bold (1).
    const std::map<std::pair<int, int>, int> once = {{{0, 12}, 1}, {{0, 15}, 1}, {{1, 15}, 1}};
    EXPECT_EQ(source.loads, once);
    // One reference from the constructor and one for each of the three loaded fonts make 4.
    EXPECT_EQ(source.fixed->getRefCount(), 4) << "the source keeps one reference a font, the states none";
}

TEST(HtmlEmpty, NoNodesHeightZero)
{
    Laid l("");
    // An empty page has no last line to count, so its height is 0 and not one line of 10.
    EXPECT_EQ(l.page.height(), 0);
}

// The caller must release the bitmap.
mBitmap* whiteBitmap(short w, short h)
{
    return mBitmap::create(mSize<short>(w, h), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
}

TEST(HtmlDraw, TextColoursLinksAndStrike)
{
    Laid l("<font color=red>a</font><a href=3>b</a><s>c</s>");
    mBitmap* bm = whiteBitmap(40, 12);
    l.page.draw(nullptr, *bm, mRect<short>(0, 0, 40, 12), nullptr, MHTMLSelection(), nullptr);
    EXPECT_EQ(bm->getPixel(mPoint<short>(1, 2)).value, 0xFFFF0000u);
    // Column 5 is the blank last column of the first letter. The checks in columns 11 and 17 use
    // such columns too, so colour there comes from a line across the text and not from a glyph.
    EXPECT_EQ(bm->getPixel(mPoint<short>(5, 2)).value, 0xFFFFFFFFu);
    EXPECT_EQ(bm->getPixel(mPoint<short>(7, 2)).value, 0xFF0000FFu);
    EXPECT_EQ(bm->getPixel(mPoint<short>(11, 9)).value, 0xFF0000FFu); // underlined
    EXPECT_EQ(bm->getPixel(mPoint<short>(17, 9)).value, 0xFFFFFFFFu);
    EXPECT_EQ(bm->getPixel(mPoint<short>(17, 8)).value, 0xFFFFFFFFu);
    EXPECT_EQ(bm->getPixel(mPoint<short>(17, 5)).value, 0xFF000000u); // struck through
    ASSERT_EQ(l.page.links().size(), 1u);
    EXPECT_EQ(l.page.links()[0]->entry, 3);
    EXPECT_EQ(l.page.links()[0]->area.x, 6);
    // The link covers the one letter from x 6 to 11, so 8 hits it and 13 already lies in the next
    // letter.
    EXPECT_EQ(htmlLinkAt(l.page.links(), 8, 3), l.page.links()[0]);
    EXPECT_EQ(htmlLinkAt(l.page.links(), 13, 3), nullptr);
    bm->release();
}

TEST(HtmlFind, AcrossNodesAndBackwards)
{
    Laid l("xx wo<b>rd</b> yy word");
    // The rectangle is both the place to search from and the result. Zeros start a forward search
    // at the top of the page.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, "WORD", false));
    // The match starts at the fourth character, 3 * 6 = 18, and ends four characters later at 42,
    // although it crosses into the bold node. The rows 1 to 9 lie one pixel inside the line.
    EXPECT_EQ(x1, 18);
    EXPECT_EQ(x2, 42);
    EXPECT_EQ(y1, 1);
    EXPECT_EQ(y2, 9);
    // On from the found one: the second occurrence.
    ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, "word", false));
    EXPECT_EQ(x1, 66);
    // The largest int in each coordinate starts a backward search from the end of the page.
    x1 = y1 = x2 = y2 = 0x7FFFFFFF;
    ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, "word", true));
    EXPECT_EQ(x1, 66);
    // The second match is given as the starting place, so the backward search must pass over it
    // and reach the one at 18.
    x1 = 66;
    y1 = 1;
    x2 = 90;
    y2 = 9;
    ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, "word", true));
    EXPECT_EQ(x1, 18);
    x1 = y1 = x2 = y2 = 0;
    EXPECT_FALSE(htmlFind(l.page.nodes(), x1, y1, x2, y2, "absent", false));
}

TEST(HtmlFind, MatchesThatStartInsideAPartialOne)
{
    // A character that breaks a partial match may begin the real one.
    const struct {
        const char* page;
        const char* text;
        int x1, x2;
    } cases[] = {
        {"xaaab", "aab", 12, 30},
        {"abababc", "ababc", 12, 42},
        {"a<b>aa</b>b", "aab", 6, 24},
        {"wo word", "word", 18, 42},
    };
    // Each page holds its text once, so both directions must find the same place. In xaaab the
    // third a breaks the match begun at the first one, yet belongs to the match at 2 * 6 = 12.
    for (auto const& c : cases) {
        Laid l(c.page);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, c.text, false)) << c.page;
        EXPECT_EQ(x1, c.x1) << c.page;
        EXPECT_EQ(x2, c.x2) << c.page;
        x1 = y1 = x2 = y2 = 0x7FFFFFFF;
        ASSERT_TRUE(htmlFind(l.page.nodes(), x1, y1, x2, y2, c.text, true)) << c.page;
        EXPECT_EQ(x1, c.x1) << c.page;
    }
}

TEST(HtmlFind, IdsAndSelectedText)
{
    Laid l("a<br><a name=here></a>b<br><p id=p2>c d</p>");
    EXPECT_EQ(htmlFindID(l.page.nodes(), "here"), 10);
    EXPECT_GT(htmlFindID(l.page.nodes(), "p2"), 10);
    // An id that is not found gives 0, the same number as the top of the page.
    EXPECT_EQ(htmlFindID(l.page.nodes(), "nope"), 0);

    Laid s("hello world<br>second line");
    mBitmap* bm = whiteBitmap(100, 30);
    MHTMLSelection sel;
    sel.x1 = 0;
    sel.y1 = 2;
    // The end point lies in the second line, rows 10 to 19. Its x of 20 falls in the fourth
    // character, which covers 18 to 23, so the text ends with seco.
    sel.x2 = 20;
    sel.y2 = 12;
    sel.collect = true;
    std::string text;
    s.page.draw(nullptr, *bm, mRect<short>(0, 0, 100, 30), nullptr, sel, &text);
    EXPECT_EQ(text, "hello world\nseco"); // the character under the end point counts
    // The selection is painted over the page.
    EXPECT_NE(bm->getPixel(mPoint<short>(5, 0)).value, 0xFFFFFFFFu);
    bm->release();
}

TEST(HtmlPageText, BodyOnly)
{
    std::string t;
    const char page[] = "<html><head><title>x</title></head><BODY bgcolor=red>\n Hello   <b>big</b>\tworld</body>tail";
    // The size leaves out the null that ends the array. The title and the text after the closing
    // tag are skipped, and each run of blanks, tabs and line ends becomes one space or, at the
    // start, none.
    ASSERT_TRUE(htmlPageText(page, sizeof page - 1, t));
    EXPECT_EQ(t, "Hello big world");
    std::string none;
    // A page without a body tag is refused, even though it contains text.
    EXPECT_FALSE(htmlPageText("<p>no body</p>", 14, none));
}

} // namespace

} // namespace htmlLayout_test_unit
