// The chat view's page: the HTML of appended text, hold and release,
// callbacks, and appends continued from the last line that draw the same
// pixels as one layout of the final page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MHTMLChatView.h"
#include "htmlTestKit.h"
#include "mBitmap.h"

namespace htmlChat_test_unit {

using namespace Qor::html;
using Qor::HTMLLinkRec;
using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using Qor::mSuitCase;

namespace {

// Each case builds a fresh view, so the source holds a single append and can be compared whole. No
// text colour and plain black both give the bare word without a tag.
TEST(HtmlChat, FontTagsAndLineEnds)
{
    const mColorSpec red(0xFFFF0000u), blue(0xFF0000FFu), black(0xFF000000u);
    const struct {
        mColorSpec const* fg;
        mColorSpec const* bg;
        const char* html;
    } cases[] = {{nullptr, nullptr, "word"},
                 {&black, nullptr, "word"},
                 {&red, nullptr, "<font color=#ff0000>word</font>"},
                 {&blue, nullptr, "<font color=#0000ff>word</font>"},
                 {&black, &blue, "<font background-color=#0000ff>word</font>"},
                 {&red, &blue, "<font color=#ff0000 background-color=#0000ff>word</font>"}};
    for (auto const& c : cases) {
        MHTMLChatView view;
        view.setText("<html><body></body></html>");
        // The result is 4 in each case, the length of the plain word, even where the font tags
        // make the page grow by more.
        EXPECT_EQ(view.insertText("word", c.fg, c.bg, false), 4);
        EXPECT_EQ(view.source(), std::string("<html><body>") + c.html + "</body></html>");
    }
    // The pair \r\n must be taken as one line end: if its two characters were replaced separately,
    // the first break would come out double.
    std::string s = "a\r\nb\rc\nd";
    MHTMLChatView::ReplaceLineEndings(s);
    EXPECT_EQ(s, "a<br>b<br>c<br>d");
    // The result is the offset of the closing tag, matched without regard to case: 6 for <html>, 6
    // for <body> and 1 for the x make 13. With no match it is the length of the string, 7 below.
    EXPECT_EQ(MHTMLChatView::FindBody("<html><body>x</BODY></html>"), 13u);
    EXPECT_EQ(MHTMLChatView::FindBody("x</body"), 7u); // too close to the end to count
}

// UpdateHTML(false) holds appends in a queue and UpdateHTML(true) writes them to the page in the
// order they came. The source must not change between the two.
TEST(HtmlChat, HoldAndRelease)
{
    MHTMLChatView view;
    std::vector<int> events;
    view.notify = [&](int e) { events.push_back(e); };
    view.setText("<html><body></body></html>");
    view.UpdateHTML(false);
    view.insertText("a", nullptr, nullptr, true);
    view.insertText("b", nullptr, nullptr, false);
    EXPECT_EQ(view.source(), "<html><body></body></html>");
    view.UpdateHTML(true);
    EXPECT_EQ(view.source(), "<html><body>ab</body></html>");
    // Two queued appends lead to one event. It is checked after the release, and the second half
    // shows that text dropped from the queue sends none.
    EXPECT_EQ(events, std::vector<int>{1});

    view.UpdateHTML(false);
    view.insertText("lost", nullptr, nullptr, true);
    view.UpdateHTML(false); // a second hold discards the queue
    view.UpdateHTML(true);
    EXPECT_EQ(view.source(), "<html><body>ab</body></html>");
    EXPECT_EQ(events.size(), 1u);
}

struct Recorder : MHTMLCallback {
    // The log is taken by reference and shared between recorders, so the order of its entries is
    // the order of the calls. It has to outlive them.
    Recorder(std::vector<std::string>& l, std::string n, bool t) : log(l), name(std::move(n)), take(t) {}
    bool OpenLink(const char* target) override
    {
        log.push_back(name + ":" + target);
        // The result says whether this callback took the link. False passes it on to the next one.
        return take;
    }
    std::vector<std::string>& log;
    std::string name;
    bool take;
};

TEST(HtmlChat, CallbacksNewestFirst)
{
    std::vector<std::string> log;
    Recorder a(log, "a", false), b(log, "b", false), c(log, "c", true);
    MHTMLChatView view;
    EXPECT_TRUE(view.AddHTMLCallback(&a));
    // Adding the same callback again is refused, so a is asked once per link and not twice.
    EXPECT_FALSE(view.AddHTMLCallback(&a));
    EXPECT_TRUE(view.AddHTMLCallback(&b));
    EXPECT_TRUE(view.AddHTMLCallback(&c));
    // c was added last and would take the link, which would keep b and a from being asked.
    // Removing it lets the call run through both.
    EXPECT_TRUE(view.RemoveHTMLCallback(&c));
    EXPECT_FALSE(view.RemoveHTMLCallback(&c));
    // Both remaining callbacks decline, so the view reports the link as not handled. The log then
    // shows b, the newer one, before a.
    EXPECT_FALSE(view.OpenLink("x", -1));
    EXPECT_EQ(log, (std::vector<std::string>{"b:x", "a:x"}));
    log.clear();
    // An entry names an archive page: never opened from chat text.
    EXPECT_FALSE(view.OpenLink("other.sui", 3));
    EXPECT_TRUE(log.empty());
}

// The caller owns the bitmap and must release it. The white fill lets the tests count pixels that
// are not white as ink.
mBitmap* canvas(short w, short h)
{
    return mBitmap::create(mSize<short>(w, h), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
}

// A view shows its whole area: below its few lines and right of its
// layout the page's background, and nothing outside the area.
TEST(HtmlChat, TheViewIsItsBackgroundBelowAndBesideItsLines)
{
    // Declared before the view, so it is destroyed after it and the kit's font stays in place for
    // the view's whole life.
    htmltest::FontScope fonts;
    const mColorSpec grey(0xFFC0C0C0u), white(0xFFFFFFFFu);
    MHTMLChatView view;
    view.EnableHTMLContinue(true);
    view.setText("<html><body></body></html>");
    // The layout is 150 wide but the area drawn below is 200 wide, which leaves a strip from x 160
    // to 209 beside the layout.
    view.CalculateHTML(150, 150);
    view.insertText("one short line\r\n", nullptr, nullptr, false);
    // The samples at y 60 lie 50 rows below the top of the area, so the page must stay shorter
    // than that for them to fall below its lines.
    ASSERT_LT(view.pageHeight(), 40);
    // The bitmap is larger than the area and grey, so a pixel painted outside the area shows up as
    // white.
    mBitmap* shown = mBitmap::create(mSize<short>(240, 200), grey, mBitmap::pf32Bit, nullptr);
    view.RenderHTML(*shown, mRect<short>(10, 10, 200, 160));
    auto at = [&](int x, int y) { return shown->getPixel(mPoint<short>(short(x), short(y))).value; };
    int inked = 0;
    for (int y = 10; y < 10 + view.pageHeight(); ++y)
        for (int x = 10; x < 160; ++x)
            inked += at(x, y) != white.value;
    EXPECT_GT(inked, 20) << "the line is drawn";
    // The area covers x 10 to 209 and y 10 to 169. These points include its last row, its last
    // column and the first row under the page.
    for (auto [x, y] : {std::pair{20, 60}, {100, 169}, {209, 15}, {180, 120}, {10, 10 + view.pageHeight()}})
        EXPECT_EQ(at(x, y), white.value) << x << "," << y;
    // The first three points lie just one pixel outside the left, bottom and right edges.
    for (auto [x, y] : {std::pair{9, 60}, {100, 170}, {210, 15}, {0, 0}, {239, 199}})
        EXPECT_EQ(at(x, y), grey.value) << x << "," << y;
    shown->release();
}

// A page far taller than the page bitmap's window: what shows at any scroll
// position is what a view made for that position shows, after appends and
// after scrolling out of the window and back.
TEST(HtmlChat, ATallPageShowsTheSameAtEveryScrollPosition)
{
    htmltest::FontScope fonts;
    MHTMLChatView view;
    view.EnableHTMLContinue(true);
    view.setText("<html><body></body></html>");
    view.CalculateHTML(240, 240);
    mBitmap* shown = canvas(240, 200);
    mBitmap* fresh = canvas(240, 200);
    view.RenderHTML(*shown, mRect<short>(0, 0, 240, 200));
    const mColorSpec red(0xFFFF0000u);
    // At 10 pixels a line, 800 lines make at least 8000 rows, well over the 6144 asked for below.
    for (int i = 0; i < 800; ++i) {
        std::string line = "line " + std::to_string(i) + " says a few words that wrap here\r\n";
        view.insertText(line.c_str(), i % 3 == 0 ? &red : nullptr, nullptr, false);
        // The view follows the end of the text. While the page is shorter than the 200 visible
        // rows, the difference is negative and the position stays 0.
        view.topLine = std::max(0, view.pageHeight() - 200);
        view.RenderHTML(*shown, mRect<short>(0, 0, 240, 200));
    }
    ASSERT_GT(view.pageHeight(), 3 * 2048);
    // A top above 0 shows that the bitmap no longer starts at the top of the page, so the scroll
    // positions below really leave its window.
    EXPECT_GT(view.pageBitmapTop(), 0);
    int const bottom = view.pageHeight() - 200;
    // The bottom comes twice, before and after positions far above it, to test the way back. The
    // shown bitmap is not cleared in between, so each draw must cover the whole area.
    for (int top : {bottom, 0, 1000, 2100, bottom - 2047, bottom, 3000}) {
        view.topLine = top;
        view.RenderHTML(*shown, mRect<short>(0, 0, 240, 200));
        // A new view for each position has no earlier window or appends to carry over, so it
        // serves as the reference.
        MHTMLChatView once;
        once.setText(view.source().c_str());
        once.CalculateHTML(240, 240);
        once.topLine = top;
        once.RenderHTML(*fresh, mRect<short>(0, 0, 240, 200));
        int differ = 0, inked = 0;
        for (short y = 0; y < 200; ++y)
            for (short x = 0; x < 240; ++x) {
                std::uint32_t a = shown->getPixel(mPoint<short>(x, y)).value;
                differ += a != fresh->getPixel(mPoint<short>(x, y)).value;
                inked += a != 0xFFFFFFFFu;
            }
        EXPECT_EQ(differ, 0) << "scrolled to " << top;
        // Two blank pictures would also agree, so some ink is required as well.
        EXPECT_GT(inked, 500) << "scrolled to " << top;
    }
    shown->release();
    fresh->release();
}

TEST(HtmlChat, AppendsMatchOneLayoutOfTheFinalPage)
{
    htmltest::FontScope fonts;
    MHTMLChatView view;
    view.EnableHTMLContinue(true);
    view.setText("<html><body></body></html>");
    view.CalculateHTML(240, 240);
    mBitmap* screen = canvas(240, 200);
    view.RenderHTML(*screen, mRect<short>(0, 0, 240, 200));
    const mColorSpec red(0xFFFF0000u), back(0xFF00FF00u);
    // Taken after the first layout and draw, so an append that falls back to a full layout raises
    // the count and fails the check after the loop.
    int full = view.fullLayouts;
    for (int i = 0; i < 20; ++i) {
        std::string line = "line " + std::to_string(i) + " says a few words that wrap here\r\n";
        view.insertText(line.c_str(), i % 3 == 0 ? &red : nullptr, i % 5 == 0 ? &back : nullptr, false);
        if (i == 7)
            view.insertText("<a href=\"https://example.org\">link</a> <b>bold</b> <i>it</i>\r\n", nullptr, nullptr,
                            false);
        // Only the last line and the new content are laid out again.
        EXPECT_LE(view.linesStartedLastLayout, 4) << i;
        view.RenderHTML(*screen, mRect<short>(0, 0, 240, 200));
    }
    EXPECT_EQ(view.fullLayouts, full);
    EXPECT_EQ(view.continuedLayouts, 21);

    MHTMLChatView once;
    once.setText(view.source().c_str());
    once.CalculateHTML(240, 240);
    // The screen can be reused, since the comparison reads the two page bitmaps and not what was
    // drawn here.
    once.RenderHTML(*screen, mRect<short>(0, 0, 240, 200));
    ASSERT_EQ(view.pageHeight(), once.pageHeight());
    mBitmap* a = view.pageBitmap();
    mBitmap* b = once.pageBitmap();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getSize().width, b->getSize().width);
    // The bitmaps may be taller than the page and need not be equally tall. Only the page's rows
    // are compared, so both must reach that far.
    ASSERT_GE(a->getSize().height, view.pageHeight());
    ASSERT_GE(b->getSize().height, view.pageHeight());
    int differ = 0;
    for (short y = 0; y < view.pageHeight(); ++y)
        for (short x = 0; x < a->getSize().width; ++x) {
            bool d = a->getPixel(mPoint<short>(x, y)).value != b->getPixel(mPoint<short>(x, y)).value;
            // Only the first five differences are printed, but the total still counts them all.
            if (d && differ < 5)
                ADD_FAILURE() << x << "," << y << " " << std::hex << a->getPixel(mPoint<short>(x, y)).value << " "
                              << b->getPixel(mPoint<short>(x, y)).value << std::dec;
            differ += d;
        }
    EXPECT_EQ(differ, 0);
    // Pixels can agree while the text or position recorded for a piece differs, so the pieces are
    // compared too.
    auto pa = htmltest::pieces(view.htmlNodes()), pb = htmltest::pieces(once.htmlNodes());
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
        EXPECT_TRUE(pa[i].text == pb[i].text && pa[i].x == pb[i].x && pa[i].y == pb[i].y)
            << i << " '" << pa[i].text << "' " << pa[i].x << "," << pa[i].y << " / '" << pb[i].text << "' " << pb[i].x
            << "," << pb[i].y;
    EXPECT_EQ(view.links().size(), 1u);
    // The screen came from canvas and is released here. The page bitmaps a and b were borrowed
    // from their views and are not.
    screen->release();
}

// Without a RenderHTML call between the layout and the append there is nothing drawn to continue
// from, so the append costs one full layout even with continuing enabled.
TEST(HtmlChat, AppendBeforeTheFirstDrawLaysOutEverything)
{
    htmltest::FontScope fonts;
    MHTMLChatView view;
    view.EnableHTMLContinue(true);
    view.setText("<html><body>first<br></body></html>");
    view.CalculateHTML(200, 200);
    int full = view.fullLayouts;
    view.insertText("second\r\n", nullptr, nullptr, false);
    EXPECT_EQ(view.fullLayouts, full + 1);
    EXPECT_EQ(view.continuedLayouts, 0);
    // Two lines of 10 pixels. The break that ends the second line adds no empty line of its own.
    EXPECT_EQ(view.pageHeight(), 20);
}

} // namespace

} // namespace htmlChat_test_unit
