// The standard theme's edit branch: content insets, the HTML decision and
// the hand-over to an HTML engine, and what lands in the back buffer (colour
// runs, passwords, the selection, the caret, the disabled wash).
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "sourceEnvironment.h"

namespace ctlEditTheme_test_unit {

using namespace edittest;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_edittheme"));

// Tests here read pixels back from the display, so the dialog has to be visible and each check
// follows a redraw.
struct EditTheme : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
        dlg->setVisible(true);
    }
    mEnhEditCtl* edit(char const* t, std::uint32_t attr = 0, mRect<short> r = R(4, 20, 90, 22))
    {
        return new mEnhEditCtl(10, dlg, 0, r, t, mColorSpec(0xFF000000u), attr, &edTheme());
    }
    // Colour at the middle of character `col` of the edit at (4, 20).
    static void tick(std::uint32_t ms)
    {
        // Time comes from the test clock. Moving it forward does nothing until the application
        // handles an event and finds the timer due.
        coretest::clock()->advance(ms);
        Qor::mApp::app->handleEvent();
    }
    // Column 0 starts at x 10, the control's 4 plus the left inset of 6, and 3 more reaches the
    // middle of the cell. Row 30 is 20 + 6 + 4, inside the text line. The mask drops the alpha
    // byte.
    std::uint32_t charPixel(int col) { return disp.pixel(10 + kGlyphW * col + 3, 30) & 0xFFFFFF; }
    recDlg* dlg = nullptr;
};

bool isInset(mCtl* c, int l, int t, int r, int b)
{
    auto const& in = c->getInsets();
    return in.left == l && in.top == t && in.right == r && in.bottom == b;
}

TEST_F(EditTheme, ContentInsetsOfTheFieldAndTheDisplayText)
{
    // The plain field has 6, 6, 4, 6; without a frame every side is 2 less.
    EXPECT_TRUE(isInset(edit("x"), 6, 6, 4, 6));
    EXPECT_TRUE(isInset(edit("x", mCtl::caNoFrame), 4, 4, 2, 4));
    auto* t = new Qor::mTextCtl(11, dlg, 0, R(4, 10, 90, 50), "abc", mColorSpec(0xFF000000u),
                                mEnhEditCtl::eaNoScrollBars, &edTheme());
    EXPECT_TRUE(isInset(t, 3, 3, 3, 3));
    auto* barred = new Qor::mTextCtl(12, dlg, 0, R(4, 10, 90, 50), "abc", mColorSpec(0xFF000000u), 0, &edTheme());
    EXPECT_TRUE(isInset(barred, 3, 3, 3 + 16, 3)) << "the vertical bar sits inside the frame";
}

TEST_F(EditTheme, WhatCountsAsHtml)
{
    struct Case {
        char const* text;
        bool display;
        bool html;
    };
    // The html tag must come first, in any mix of case, with only "<!" parts before it, and only
    // in a display text: the second row fails because the control is an edit field. The last two
    // rows end in the middle of a tag, so the scan has to stop at the end of the string.
    Case const cases[] = {
        {"<!DOCTYPE x><HTML><body>a</body></HTML>", true, true},
        {"<!DOCTYPE x><HTML>", false, false},
        {"<!-- note --><!x><hTmL>", true, true},
        {"<body><html>", true, false},
        {"plain text", true, false},
        {"<htm", true, false},
        {"<!", true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // The control starts out empty, so the row's text reaches the decision only through the
        // call below.
        mEnhEditCtl* e =
            c.display ? new Qor::mTextCtl(11, dlg, 0, R(4, 10, 90, 50), "", mColorSpec(0xFF000000u), 0, &edTheme())
                      : edit("");
        std::string t = c.text;
        EXPECT_EQ(edTheme().isHTML(e, t), c.html);
        delete e;
    }
}

// An engine whose one node lays out as a 40 x 50 block with one link.
struct fakeState : Qor::MHTMLDrawState {
    void StartNewLine(mEnhEditCtl*, Qor::MHTMLNode*, int) override {}
    void ResetAll(int w) override { maxWidth = w; }
    int GetLineHeight() override { return 10; }
    void SetSelection(int, int, int, int, mColorSpec const&) override {}
    void GetSelectedText(std::string& t) override { t = "picked"; }
};
struct fakeNode : Qor::MHTMLNode {
    void CalculateDisplay(mEnhEditCtl*, mRect<short>&, Qor::MHTMLDrawState& s, Qor::MHTMLNode*) override
    {
        // The layout reports its size through the state: a last line top of 40 plus a line height
        // of 10 gives 50, and the width reached is 40.
        s.lineTop = 40;
        s.widthReached = 40;
    }
    void Display(mEnhEditCtl*, mBitmap& b, mRect<short>& r, Qor::MHTMLDrawState&) override
    {
        // A small green block at the rectangle's corner shows both that the node was drawn and
        // where.
        b.fill(mColorSpec(0xFF00FF00u), mRect<short>(r.x, r.y, 4, 4));
    }
    void Clear() override {}
    void GetLinks(std::vector<Qor::HTMLLinkRec*>* l) override { l->push_back(nullptr); }
};
struct fakeEngine : Qor::mHTMLEngine {
    // The node is added even when the parse then fails, so a control has to cope with a list that
    // was partly filled before the false came back.
    bool Parse(char const* text, Qor::MHTMLNodeList* nodes, bool) override
    {
        nodes->push_back(new fakeNode);
        return std::string(text).find("broken") == std::string::npos;
    }
    // The width goes into the state for layout only; a drawing state is made without one. Both are
    // new objects that the engine keeps no pointer to.
    Qor::MHTMLDrawState* newLayoutState(int w) override
    {
        auto* s = new fakeState;
        s->maxWidth = w;
        return s;
    }
    Qor::MHTMLDrawState* newDrawState(mBitmap*) override { return new fakeState; }
    bool Find(mEnhEditCtl*, int&, int&, int&, int&, std::string const&, bool) override { return false; }
    int FindID(mEnhEditCtl*, char const*) override { return 0; }
    bool PageText(char const*, std::size_t, std::string&) override { return false; }
};

TEST_F(EditTheme, HtmlTextGoesToTheEngineAndFallsBackToPlainLines)
{
    // The library's own engine is installed at load; this test brings its own.
    Qor::mHTMLEngine* installed = Qor::mHTMLEngine::current;
    // The engine is a global shared with other tests, which is why its old value is kept and put
    // back at the end.
    Qor::mHTMLEngine::current = nullptr;
    auto* text = new Qor::mTextCtl(11, dlg, 0, R(4, 10, 90, 50), "<html>x", mColorSpec(0xFF000000u),
                                   mEnhEditCtl::eaNoScrollBars, &edTheme());
    EXPECT_FALSE(text->isHTMLMode()) << "without an engine HTML is plain text";
    EXPECT_EQ(text->internalGetNumLines(), 1);

    fakeEngine engine;
    Qor::mHTMLEngine::current = &engine;
    text->setText("<html>page");
    EXPECT_TRUE(text->isHTMLMode());
    // In HTML mode the line count is a height in pixels, not a number of text lines.
    EXPECT_EQ(text->internalGetNumLines(), 50) << "height: line top 40 plus a line of 10";
    EXPECT_EQ(text->internalGetWidth(), 40);
    // An HTML page is shown without a caret.
    EXPECT_EQ(text->getCaret(), nullptr);
    disp.redraw();
    // The control is at (4, 10) and its insets are 3, so this is one pixel into the 4 x 4 block.
    EXPECT_EQ(disp.pixel(4 + 3 + 1, 10 + 3 + 1) & 0xFFFFFF, 0x00FF00u) << "the node drew into the text area";

    // A failed parse has to leave HTML mode again and lay the same text out as one plain line.
    text->setText("<html>broken");
    EXPECT_FALSE(text->isHTMLMode());
    EXPECT_EQ(text->internalGetNumLines(), 1);
    // Going back in and out checks that neither the failed parse nor the earlier page blocks a
    // later change of mode.
    text->setText("<html>again");
    ASSERT_TRUE(text->isHTMLMode());
    text->setText("no page");
    EXPECT_FALSE(text->isHTMLMode());
    // The fake engine is a local object, so the global must not keep its address once the test
    // ends.
    Qor::mHTMLEngine::current = installed;
}

TEST_F(EditTheme, ColourRunsPasswordsAndTheSelectionInTheBackBuffer)
{
    auto* e = edit("");
    mColorSpec red(0xFFFF0000u), green(0xFF00FF00u), blue(0xFF0000FFu);
    // Each pair is appended: columns 0-1 are red, 2-3 green, 4-5 blue, and 6-7 have no run.
    e->insertText("aa", -1, 0, &red, nullptr, false);
    e->insertText("bb", -1, 0, &green, nullptr, false);
    e->insertText("cc", -1, 0, &blue, nullptr, false);
    e->insertText("dd", -1, 0, nullptr, nullptr, false);
    disp.redraw();
    // Only eight characters were inserted, so column 10 shows the bare background.
    std::uint32_t bg = charPixel(10);
    EXPECT_GT(charPixel(0) >> 16 & 0xFF, 0xF0u);
    EXPECT_EQ(charPixel(1) & 0xFFFF, 0u);
    EXPECT_GT(charPixel(2) >> 8 & 0xFF, 0xF0u);
    EXPECT_GT(charPixel(5) & 0xFF, 0xF0u);
    EXPECT_EQ(charPixel(6), 0u) << "no run: the edit's text colour";
    EXPECT_NE(bg, 0u);

    // Selected characters: the text colour behind, its inverse in front.
    e->grabFocus();
    // This selects "dd", the pair without a run. Its text colour is black, so the glyph pixel must
    // turn to the inverse, white.
    e->setSelect(6, 2);
    disp.redraw();
    EXPECT_EQ(charPixel(6), 0xFFFFFFu);
    EXPECT_EQ(charPixel(0) >> 16 & 0xFF, 0xFFu) << "unselected runs keep their colours";

    auto* pw = edit("abc", mEnhEditCtl::eaPassword, R(4, 50, 90, 22));
    // A grey background makes the black pixels of the stars stand out, so counting black is
    // counting stars.
    pw->setColor(mColorSpec(0xFFC0C0C0u));
    disp.redraw();
    int stars = 0;
    // Six columns are looked at for three characters, so surplus stars would be counted too.
    for (int col = 0; col < 6; ++col)
        stars += (disp.pixel(10 + kGlyphW * col + 3, 60) & 0xFFFFFF) == 0;
    EXPECT_EQ(stars, 3) << "as many '*' as characters";
}

// A one-line field lower than its font (a chat entry of 22 pixels in a
// tall font) shows its line whole in the middle of its box, not cut at the
// text area's bottom.
TEST_F(EditTheme, ALowOneLineFieldShowsItsLineWhole)
{
    // A height of 18 less the insets of 6 above and 6 below leaves a text area of 6 pixels, y 26
    // to 31. The first row expected below, 25, already lies above that area.
    edit("AB", 0, R(4, 20, 90, 18));
    disp.redraw();
    int rows = 0, first = -1;
    // x 13 is the middle of the first character, and the scan reaches past the text area on both
    // sides.
    for (int y = 24; y < 36; ++y)
        if ((disp.pixel(13, y) & 0xFFFFFF) == 0) {
            ++rows;
            if (first < 0)
                first = y;
        }
    EXPECT_EQ(rows, kGlyphH) << "every row of the glyph";
    EXPECT_EQ(first, 25) << "in the middle of the box inside the frame";
}

TEST_F(EditTheme, TheCaretOfAnEmptyFocusedField)
{
    struct Case {
        std::uint32_t attr;
        // Left aligned, the place is 6, so the caret starts at 5. Centred, it is 6 + 80 / 2 = 46,
        // so the caret starts at 45.
        short x;
    };
    // Text area x 10-89 on the display; the caret's left edge one pixel left
    // of the place, in the control's coordinates (the control is at x 4).
    for (Case c : {Case{0, 5}, Case{mEnhEditCtl::eaCentre, 45}, Case{mEnhEditCtl::eaRight, 83}}) {
        SCOPED_TRACE(c.attr);
        auto* e = edit("", c.attr);
        // The caret is expected only once the field has the focus and has been drawn.
        e->grabFocus();
        disp.redraw();
        ASSERT_NE(e->getCaret(), nullptr);
        EXPECT_EQ(e->getCaret()->getBounds(), R(c.x, 6, 2, kGlyphH));
        delete e;
    }
}

TEST_F(EditTheme, CaretBlinksOnTheSystemTimerAndHidesOverASelection)
{
    auto* e = edit("abc");
    e->grabFocus();
    e->setSelect(1, 0);
    disp.redraw();
    Qor::MCarat* caret = e->getCaret();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->getBounds(), R(5 + kGlyphW, 6, 2, kGlyphH));
    // The phase at the start is not assumed; the test only asks that half a second flips it.
    bool first = caret->isVisible();
    tick(500);
    EXPECT_NE(caret->isVisible(), first);
    e->setSelect(0, 2);
    // Two ticks cover both phases of the blink. After a single one the caret could be hidden just
    // because it was in its off phase.
    tick(500);
    EXPECT_FALSE(caret->isVisible());
    tick(500);
    EXPECT_FALSE(caret->isVisible());
}

TEST_F(EditTheme, ADisabledFieldIsWashedOver)
{
    auto* e = edit("aa");
    e->setEnabled(false);
    disp.redraw();
    // Without the wash this pixel of the letter would be plain black, 0, as for the enabled field
    // above.
    std::uint32_t p = charPixel(0);
    EXPECT_NE(p, 0u) << "the wash lies over the text";
    EXPECT_GT(p & 0xFF, 0x40u);
}

} // namespace

} // namespace ctlEditTheme_test_unit
