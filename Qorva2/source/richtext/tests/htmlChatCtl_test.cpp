// The chat view control: appends as HTML with events to its owner, hold and
// release, appends after a draw continued from the last line, links to the
// callbacks only, and find over what was appended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../controls/tests/editKit.h"
#include "../../core/tests/coreTestApp.h"
#include "MHTMLChatCtl.h"
#include "mSlider.h"
#include "htmlTestKit.h"
#include "sourceEnvironment.h"

namespace htmlChatCtl_test_unit {

using namespace edittest;
using Qor::HTMLLinkRec;
using Qor::html::MHTMLCallback;
using Qor::html::MHTMLChatCtl;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "html_chatctl"));

struct linkSpy : MHTMLCallback {
    explicit linkSpy(std::vector<std::string>& l, std::string n, bool t) : log(l), name(std::move(n)), take(t) {}
    bool OpenLink(const char* target) override
    {
        log.push_back(name + " " + target);
        return take;
    }
    std::vector<std::string>& log;
    std::string name;
    bool take;
};

struct ChatCtl : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        disp.setSize(mSize<short>(400, 300));
        // The pixels of the whole display are read.
        disp.back->release();
        disp.back =
            Qor::mBitmap::create(mSize<short>(400, 300), mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
        dlg = new recDlg(R(0, 0, 400, 300));
        add(dlg);
        chat = new MHTMLChatCtl(30, dlg, 0, R(10, 10, 300, 200), "<HTML><BODY></BODY></HTML>", mColorSpec(0xFF000000u),
                                mEnhEditCtl::eaReadOnly | mEnhEditCtl::eaMultiLine, &edTheme());
        dlg->events.clear();
    }
    int changes()
    {
        int n = 0;
        for (auto const& e : dlg->events)
            n += e == "30 1";
        return n;
    }
    // The view's text area on the display.
    mRect<short> textArea()
    {
        mRect<short> area(0, 0, 0, 0);
        mPoint<short> p(0, 0);
        chat->GetClientMouse(p, area);
        return mRect<short>(static_cast<short>(-p.x), static_cast<short>(-p.y), area.width, area.height);
    }
    htmltest::FontScope fonts;
    recDlg* dlg = nullptr;
    MHTMLChatCtl* chat = nullptr;
};

TEST_F(ChatCtl, AppendsBecomeHtmlAndTellTheOwner)
{
    ASSERT_TRUE(chat->isHTMLMode());
    mColorSpec red(0xFFFF0000u);
    EXPECT_EQ(chat->insertText("hi\r\nthere", -1, 0, &red, nullptr, true), 9);
    EXPECT_EQ(std::string(chat->getText()), "<HTML><BODY><font color=#ff0000>hi<br>there</font></BODY></HTML>");
    EXPECT_EQ(changes(), 1);
    EXPECT_GT(chat->internalGetNumLines(), 0);

    chat->UpdateHTML(false);
    chat->insertText("a", -1, 0, nullptr, nullptr, true);
    chat->insertText("b", -1, 0, nullptr, nullptr, false);
    EXPECT_EQ(changes(), 1) << "held";
    chat->UpdateHTML(true);
    EXPECT_EQ(changes(), 2) << "one event for the held appends";
    EXPECT_NE(std::string(chat->getText()).find("ab</BODY>"), std::string::npos) << chat->getText();
}

TEST_F(ChatCtl, AppendsAfterADrawContinueFromTheLastLine)
{
    chat->EnableHTMLContinue(true);
    chat->insertText("first", -1, 0, nullptr, nullptr, false);
    disp.redraw();
    int full = chat->chatView().fullLayouts;
    for (int i = 0; i < 20; ++i) {
        chat->insertText(("line " + std::to_string(i) + "\n").c_str(), -1, 0, nullptr, nullptr, false);
        disp.redraw();
    }
    EXPECT_EQ(chat->chatView().fullLayouts, full);
    EXPECT_GE(chat->chatView().continuedLayouts, 20);
    EXPECT_GT(chat->internalGetNumLines(), chat->getVisibleLines());
    EXPECT_EQ(chat->getTopLine(), chat->internalGetNumLines() - chat->getVisibleLines()) << "follows the end";
    EXPECT_TRUE(chat->FindPrev("line 19", false));
    EXPECT_TRUE(chat->FindPrev("FIRST", false));
}

TEST_F(ChatCtl, LinksGoToTheCallbacksNewestFirstAndNeverToArchives)
{
    std::vector<std::string> log;
    linkSpy older(log, "older", true), newer(log, "newer", false);
    EXPECT_TRUE(chat->AddHTMLCallback(&older));
    EXPECT_TRUE(chat->AddHTMLCallback(&newer));
    EXPECT_FALSE(chat->AddHTMLCallback(&older));
    chat->insertText("<a href=\"player:ann\">ann</a> <a href=\"3\">page</a> <a href=\"help.sui/2\">other</a>", -1, 0,
                     nullptr, nullptr, false);
    ASSERT_NE(chat->getLinks(), nullptr);
    std::string before = chat->getText();
    for (HTMLLinkRec const* l : *chat->getLinks())
        if (l)
            chat->FollowLink(*l);
    EXPECT_EQ(log, (std::vector<std::string>{"newer player:ann", "older player:ann"}));
    EXPECT_EQ(chat->getText(), before) << "no archive page was opened";
    EXPECT_EQ(chat->getPageArchive(), nullptr);
    EXPECT_TRUE(chat->RemoveHTMLCallback(&newer));
    EXPECT_FALSE(chat->RemoveHTMLCallback(&newer));
}

// Where text of the view's page stands: the ink pixels (not the page's
// white) inside the view's text area, by row.
struct inkRows {
    std::vector<int> rows;          // rows with ink
    int left = 1 << 20, right = -1; // the ink's columns
    std::vector<std::uint32_t> colours;
};

inkRows inkIn(layertest::recDisplay const& disp, mRect<short> area, std::uint32_t ground)
{
    inkRows ink;
    for (int y = area.y; y < area.y + area.height; ++y) {
        bool any = false;
        for (int x = 0; x < disp.back->getSize().width; ++x) {
            std::uint32_t const p = disp.pixel(x, y);
            if (x < area.x || x >= area.x + area.width || p == ground)
                continue;
            any = true;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            if (std::find(ink.colours.begin(), ink.colours.end(), p) == ink.colours.end())
                ink.colours.push_back(p);
        }
        if (any)
            ink.rows.push_back(y);
    }
    return ink;
}

// A word of 100 letters with no blank, alone or after a name, is broken
// where the view's line ends: every letter is drawn inside the view, on as
// many lines as it takes, and the page is no wider than the view.
TEST_F(ChatCtl, AWordLongerThanTheViewWrapsInsideIt)
{
    std::string const word(100, 'w');
    for (std::string const& line : {word, "ann: " + word, "<b>ann:</b> " + word + " and on"}) {
        chat->setText("<HTML><BODY></BODY></HTML>");
        chat->insertText(line.c_str(), -1, 0, nullptr, nullptr, false);
        disp.redraw();
        mRect<short> const area = textArea();
        EXPECT_LE(chat->chatView().pageWidth(), area.width) << line;
        // Each letter is a block of ink on its own (the kit's glyphs), in
        // its line's middle row: all of them are in the view.
        inkRows const ink = inkIn(disp, area, 0xFFFFFFFFu);
        int blocks = 0, lines = 0;
        for (std::size_t k = 0; k < ink.rows.size(); ++k) {
            if (k > 0 && ink.rows[k] == ink.rows[k - 1] + 1)
                continue;
            ++lines;
            int const y = ink.rows[k] + 3;
            for (int x = area.x; x < area.x + area.width; ++x)
                blocks += disp.pixel(x, y) != 0xFFFFFFFFu && (x == area.x || disp.pixel(x - 1, y) == 0xFFFFFFFFu);
        }
        std::size_t letters = 0;
        bool inTag = false;
        for (char ch : line) {
            inTag = ch == '<' || (inTag && ch != '>');
            letters += !inTag && ch != '>' && ch != ' ';
        }
        EXPECT_EQ(blocks, int(letters)) << line;
        // 100 letters of 6 pixels in under 300: three lines at least.
        EXPECT_GE(lines, 3) << line;
    }
}

// Text is never drawn so that it cannot be read on the page: white on the
// white page, the red of system lines and a pale yellow all come out at
// 4.5:1 or more against it; black and blue are drawn as they are.
TEST_F(ChatCtl, TextReadsAtFourAndAHalfToOneOnThePage)
{
    struct Case {
        char const* colour;
        std::uint32_t asIs; // the colour when it reads already, else 0
    } const cases[] = {
        {"#FFFFFF", 0}, {"#FF0000", 0}, {"#FFFF80", 0}, {"#000000", 0xFF000000u}, {"#0000FF", 0xFF0000FFu}};
    for (Case const& c : cases) {
        chat->setText("<HTML><BODY></BODY></HTML>");
        chat->insertText((std::string("<font color=\"") + c.colour + "\">readable</font>").c_str(), -1, 0, nullptr,
                         nullptr, false);
        disp.redraw();
        inkRows const ink = inkIn(disp, textArea(), 0xFFFFFFFFu);
        ASSERT_EQ(ink.colours.size(), 1u) << c.colour;
        mColorSpec const drawn(ink.colours[0]);
        EXPECT_GE(drawn.contrastWith(mColorSpec(0xFFFFFFFFu)), 4.5) << c.colour << std::hex << " " << drawn.value;
        if (c.asIs) {
            EXPECT_EQ(drawn.value, c.asIs) << c.colour;
        }
    }
    EXPECT_NEAR(mColorSpec(0xFFFF0000u).contrastWith(mColorSpec(0xFFFFFFFFu)), 4.0, 0.01);
    EXPECT_NEAR(mColorSpec(0xFF000000u).contrastWith(mColorSpec(0xFFFFFFFFu)), 21.0, 0.01);
}

// A reader who scrolled up stays on the lines he reads when new ones come;
// a band at the view's foot says so, and a click on it goes to the newest.
TEST_F(ChatCtl, AReaderScrolledUpStaysWhereHeIsAndIsToldOfNewLines)
{
    chat->EnableHTMLContinue(true);
    for (int i = 0; i < 40; ++i)
        chat->insertText(("line " + std::to_string(i) + "\n").c_str(), -1, 0, nullptr, nullptr, false);
    disp.redraw();
    EXPECT_FALSE(chat->showsNewLinesSign());
    for (int k = 0; k < 5; ++k)
        chat->ScrollUp();
    disp.redraw();
    int const readerTop = chat->getTopLine();
    mRect<short> const area = textArea();
    int const foot = area.y + area.height;
    ASSERT_LT(readerTop, chat->internalGetNumLines() - chat->getVisibleLines());
    auto rowsAt = [&](int y0, int y1) {
        std::vector<std::uint32_t> px;
        for (int y = y0; y < y1; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                px.push_back(disp.pixel(x, y));
        return px;
    };
    std::vector<std::uint32_t> const read = rowsAt(area.y, foot - MHTMLChatCtl::kSignHeight);
    auto signPixels = [&] {
        int n = 0;
        for (int y = foot - MHTMLChatCtl::kSignHeight; y < foot; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                n += disp.pixel(x, y) == MHTMLChatCtl::kSignColour;
        return n;
    };
    EXPECT_EQ(signPixels(), 0);

    chat->insertText("a new line\n", -1, 0, nullptr, nullptr, false);
    disp.redraw();
    EXPECT_EQ(chat->getTopLine(), readerTop);
    EXPECT_TRUE(chat->showsNewLinesSign());
    EXPECT_EQ(rowsAt(area.y, foot - MHTMLChatCtl::kSignHeight), read) << "the lines he reads stay where they were";
    EXPECT_GT(signPixels(), 200) << "the band at the view's foot";

    // A click on the band: the newest line, and the band goes.
    mMouseEvent click(mMouseEvent::meLeftDown, mEvent::mbLeft, mEvent::kqNone, area.x + 50, foot - 5, false, chat);
    EXPECT_TRUE(chat->handleMouse(click));
    disp.redraw();
    EXPECT_EQ(chat->getTopLine(), chat->internalGetNumLines() - chat->getVisibleLines());
    EXPECT_FALSE(chat->showsNewLinesSign());
    EXPECT_EQ(signPixels(), 0);
    chat->insertText("and another\n", -1, 0, nullptr, nullptr, false);
    disp.redraw();
    EXPECT_EQ(chat->getTopLine(), chat->internalGetNumLines() - chat->getVisibleLines()) << "follows again";
}

// The scroll bar's thumb stands out from its track (3:1 at least between
// their middles), in a black view as in a light one.
TEST_F(ChatCtl, TheScrollThumbStandsOutFromItsTrack)
{
    // Made multi-line at once, and made one line and then given the
    // attributes (as the lobby's chat queue does).
    for (std::uint32_t colour : {0xFF000000u, 0xFFC0C0C0u, 0xFF000001u}) {
        std::uint32_t const lines = mEnhEditCtl::eaReadOnly | mEnhEditCtl::eaMultiLine;
        bool const later = colour == 0xFF000001u;
        auto* view = new MHTMLChatCtl(32, dlg, 1, R(10, 10, 300, 200), "<HTML><BODY></BODY></HTML>",
                                      mColorSpec(0xFF000000u), later ? 0 : lines, mColorSpec(colour), nullptr);
        if (later)
            view->setAttrib(lines);
        for (int i = 0; i < 60; ++i)
            view->insertText(("line " + std::to_string(i) + "\n").c_str(), -1, 0, nullptr, nullptr, false);
        disp.redraw();
        Qor::mScrollBar* bar = view->getVScrollBar();
        ASSERT_NE(bar, nullptr);
        mPoint<short> at(0, 0);
        bar->displayToLayer(at);
        // The thumb and the track are kept where the bar's own place is.
        at = mPoint<short>(static_cast<short>(-at.x - bar->getBounds().x),
                           static_cast<short>(-at.y - bar->getBounds().y));
        mRect<short> const thumb = bar->thumb, track = bar->track;
        ASSERT_LT(thumb.height, track.height / 2) << "sixty lines: a short thumb";
        int const x = at.x + thumb.x + thumb.width / 2;
        mColorSpec const onThumb(disp.pixel(x, at.y + thumb.y + thumb.height / 2));
        // The track above the thumb (the view shows its end).
        mColorSpec const onTrack(disp.pixel(x, at.y + track.y + (thumb.y - track.y) / 2));
        EXPECT_GE(onThumb.contrastWith(onTrack), 3.0)
            << std::hex << colour << " thumb " << onThumb.value << " track " << onTrack.value;
        delete view;
    }
}

TEST_F(ChatCtl, PlainTextTurnsIntoAPageWithItsColours)
{
    auto* plain = new MHTMLChatCtl(31, dlg, 0, R(10, 220, 300, 60), "", mColorSpec(0xFF000000u),
                                   mEnhEditCtl::eaMultiLine, &edTheme());
    mColorSpec blue(0xFF0000FFu);
    plain->insertText("x", -1, 0, nullptr, nullptr, false);
    plain->insertText("y", -1, 0, &blue, nullptr, false);
    EXPECT_FALSE(plain->isHTMLMode());
    EXPECT_TRUE(plain->AppendImage("smile"));
    EXPECT_TRUE(plain->isHTMLMode());
    EXPECT_EQ(std::string(plain->getText()),
              "<html><body>x<font color=#0000ff>y</font><img valign=\"bottom\" src=\"smile\"></body></html>");
}

} // namespace

} // namespace htmlChatCtl_test_unit
