// Text controls showing pages: HTML mode of a read-only multi-line control
// (scroll steps, the link cursor, the click rule, Copy, the horizontal bar),
// pages opened from archives with search and anchors, the history, links
// and the names pages may give, find across nodes and the page search
// running one page per idle step.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../controls/tests/editKit.h"
#include "../../core/tests/coreTestApp.h"
#include "ttfTestKit.h"
#include "MHTMLPage.h"
#include "htmlTestKit.h"
#include "mBuiltinDlgs.h"
#include "mCursor.h"
#include "mFont.h"
#include "mSlider.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace htmlView_test_unit {

using namespace edittest;
using Qor::HTMLLinkRec;
using Qor::mTextCtl;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "html_view"));

// Draws at once when a control asks for an update, as the platform does.
struct drawingDisplay : recDisplay {
    drawingDisplay() : recDisplay(640, 480) {}
    void update() override { redraw(); }
};

// The body tags matter: the page search and GetPageText pass over a page without a body, as entry
// 3 of help.sui shows.
std::string page(std::string const& body)
{
    return "<html><body>" + body + "</body></html>";
}

// The tail comes after the last numbered line, so an anchor put there can be reached only by
// scrolling.
std::string tallPage(int lines, std::string const& tail)
{
    std::string b;
    for (int i = 0; i < lines; ++i)
        b += "line " + std::to_string(i) + "<br>";
    return page(b + tail);
}

// help.sui: the pages the tests open (entry 5 is no page at all).
void writeHelp(char const* name)
{
    // A page's index here is its entry number in the archive, and the tests and the links use
    // these numbers directly. Insert new pages at the end, or the expected entries shift.
    std::vector<std::string> pages = {
        page("Start <a href=\"1\">one</a> <a href=\"2#deep\">deep</a> <a href=\"other.sui/1\">other</a> "
             "<a href=\"../other.sui/1\">up</a> <a href=\"javascript:alert(1)\">js</a>"),
        page("Page one has a b<b>ol</b>d word"),
        tallPage(60, "<a name=\"deep\">Deep</a> end"),
        "<html>no body bold needle</html>",
        page("needle on four"),
        "",
        page("six"),
        page("find the word zebra here"),
    };
    Qor::mSuitCasePacker p(name);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string const& s = pages[i];
        // The empty string at index 5 only keeps the place; the entry is packed as raw data, so
        // that asking for it as a page must fail.
        if (i == 5)
            p.add("data", 4, Qor::tocEntry::rawData);
        else
            p.add(s.data(), s.size(), Qor::tocEntry::html);
    }
    p.finish();
}

// The fixture builds display, dialog and text control anew for each test, while the two archives
// are written once for the suite. The font scope is declared before the display, so the font
// source is still set while the display is destroyed.
struct View : ::testing::Test {
    static void SetUpTestSuite()
    {
        writeHelp("help.sui");
        Qor::mSuitCasePacker p("other.sui");
        std::string s0 = page("other zero"), s1 = page("other one");
        p.add(s0.data(), s0.size(), Qor::tocEntry::html);
        p.add(s1.data(), s1.size(), Qor::tocEntry::html);
        p.finish();
    }
    void SetUp() override
    {
        // Layers ask the application for its display, so the recording one has to be in place
        // before the dialog and the control are made, and the old one comes back only after they
        // are deleted.
        saved = Qor::mApp::display;
        Qor::mApp::display = &disp;
        dlg = new recDlg(R(0, 0, 400, 300));
        dlg->setParent(&disp);
        dlg->setVisible(true);
        view = new mTextCtl(11, dlg, 0, R(10, 20, 240, 120), "", mColorSpec(0xFF000000u), 0, &edTheme());
    }
    void TearDown() override
    {
        // Takes the first child again on every turn because deleting a layer removes it from the
        // display's list. This also clears notices and Find dialogs that a test left open.
        while (mLayer* c = disp.getFirstChild())
            delete c;
        Qor::mApp::display = saved;
        mDisplay::dialogs.setActive(nullptr);
    }
    void open(std::string target, int entry, bool navigate = true) { view->OpenHTMLPage(target, entry, navigate); }
    // The display point over a document point of the view.
    mPoint<short> at(int x, int y)
    {
        // GetClientMouse turns the display's origin into view coordinates, in place. Subtracting
        // that and the scroll offset reverses the mapping: if the origin comes back as (-12, -22)
        // and the top line is 10, document point (5, 30) lies at display point (17, 42). The
        // result holds only until the view scrolls.
        mPoint<short> zero(0, 0);
        mRect<short> area;
        view->GetClientMouse(zero, area);
        return mPoint<short>(static_cast<short>(x - zero.x - view->getLeftColumn()),
                             static_cast<short>(y - zero.y - view->getTopLine()));
    }
    void mouse(int type, mPoint<short> p)
    {
        Qor::mMouseEvent e(static_cast<Qor::mMouseEvent::mouseEvType>(type), Qor::mEvent::mbLeft, Qor::mEvent::kqNone,
                           p.x, p.y, false, view);
        // Goes straight to the view, so no other layer lying over the point can take the event.
        view->handleMouse(e);
    }
    HTMLLinkRec const* link(std::string const& target)
    {
        // Compares the whole target and returns the first match. The target excludes the entry
        // number, so a link with href 1 is found under the empty string. Slots in the list may be
        // null.
        for (HTMLLinkRec const* l : *view->getLinks())
            if (l && l->target == target)
                return l;
        return nullptr;
    }
    std::vector<std::string> history()
    {
        // Goes back to the earliest page first, so the result is the whole history in order
        // wherever the current page stands in it. Each item reads target:entry, as in
        // "help.sui:7"; a page opened in the same archive has an empty target, as in ":1".
        Qor::MHTMLPages const* p = view->getCurrentPage();
        while (p && p->earlier)
            p = p->earlier;
        std::vector<std::string> out;
        for (; p; p = p->later)
            out.push_back(p->target + ":" + std::to_string(p->entry));
        return out;
    }
    int notices()
    {
        int n = 0;
        // The search's closing notices are children of the display, so they pile up there until
        // TearDown and a test can count them.
        for (mLayer* l = disp.getFirstChild(); l; l = l->getNext())
            n += dynamic_cast<Qor::MFindDoneDlg*>(l) ? 1 : 0;
        return n;
    }
    std::string selected()
    {
        std::string const* t = view->getSelectedHTMLText();
        return t ? *t : "";
    }
    htmltest::FontScope fonts;
    drawingDisplay disp;
    mDisplay* saved = nullptr;
    recDlg* dlg = nullptr;
    mTextCtl* view = nullptr;
};

TEST_F(View, HtmlTextBecomesAPageThatScrollsInTenPixelSteps)
{
    view->setText(tallPage(40, "").c_str());
    ASSERT_TRUE(view->isHTMLMode());
    EXPECT_GT(view->internalGetNumLines(), view->getVisibleLines());
    view->ScrollDown();
    // Two steps down and one up end at 10 again, so both directions move by the same amount.
    EXPECT_EQ(view->getTopLine(), 10);
    view->ScrollDown();
    view->ScrollUp();
    EXPECT_EQ(view->getTopLine(), 10);
    // The bar may be missing or merely hidden; either counts as not shown.
    EXPECT_FALSE(view->getHScrollBar() && view->getHScrollBar()->isVisible()) << "the page fits across";

    // The same kind of source goes into an editable control, which has to keep it as plain text
    // for the user to change.
    auto* edit = new Qor::mEnhEditCtl(12, dlg, 0, R(10, 150, 240, 60), "", mColorSpec(0xFF000000u),
                                      mEnhEditCtl::eaMultiLine, &edTheme());
    edit->setText(page("x").c_str());
    EXPECT_FALSE(edit->isHTMLMode()) << "an editable field shows the source";
}

TEST_F(View, OnlyAPageWiderThanTheViewGetsTheHorizontalBar)
{
    // The image is far wider than the 240 pixel control and cannot be wrapped, so the page has to
    // be wider than the view.
    view->setText(page("<img width=900 height=10>").c_str());
    ASSERT_TRUE(view->isHTMLMode());
    Qor::mScrollBar* h = view->getHScrollBar();
    ASSERT_TRUE(h && h->isVisible()) << view->internalGetWidth() << " " << view->getWrapWidth();
    mRect<short> b = h->getBounds();
    // With the bar's height taken from both sides, this asks that its top be at most three pixels
    // above the line where the bottom inset begins. The next check keeps its lower edge inside the
    // control.
    EXPECT_GE(b.y + b.height, view->getSize().height - view->getInsets().bottom - 1 + b.height - 2)
        << "the bar sits in the bottom inset";
    EXPECT_LE(b.y + b.height, view->getSize().height);
    EXPECT_GE(view->internalGetWidth(), 900);
}

TEST_F(View, TablesThatFitKeepTheViewsWidth)
{
    // A view 478 pixels wide inside its frame; the measuring pass of a
    // table lays cells out at the full width, which must not widen the page.
    auto* wide = new mTextCtl(13, dlg, 0, R(0, 0, 500, 200), "", mColorSpec(0xFF000000u), 0, &edTheme());
    struct Case {
        char const* name;
        std::string text;
        bool wider;
    } const cases[] = {
        {"plain text", page("a few words"), false},
        {"two one-letter cells", page("<table><tr><td>a<td>b</table>"), false},
        {"a table of links",
         page("<p>A link's href names what it opens:</p><table border=1 cellpadding=4>"
              "<tr><td><b>href</b></td><td><b>opens</b></td></tr>"
              "<tr><td>7#name</td><td>entry 7, scrolled to the anchor name</td></tr>"
              "<tr><td>archive/7</td><td>entry 7 of another archive, named plainly</td></tr></table>"
              "<p><a href=\"0\">Back to the start</a></p>"),
         false},
        {"a joined row in a table of 80%",
         page("<table border=1 cellspacing=2 cellpadding=3 width=80%>"
              "<tr><td colspan=2 align=center><b>Two columns joined</b></td></tr>"
              "<tr><td>left cell</td><td>right cell</td></tr></table><hr width=50% align=right>"),
         false},
        {"a cell wider than the view", page("<table><tr><td><img width=900 height=10></table>"), true},
    };
    // One control shows all the cases in turn, so a width kept from an earlier page would show up
    // in the next. The page that is really wider comes last.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        wide->setText(c.text.c_str());
        ASSERT_TRUE(wide->isHTMLMode());
        Qor::mScrollBar* h = wide->getHScrollBar();
        bool bar = h && h->isVisible();
        EXPECT_EQ(bar, c.wider);
        if (c.wider)
            EXPECT_GE(wide->internalGetWidth(), 900);
        else
            EXPECT_EQ(wide->internalGetWidth(), 478);
    }
}

TEST_F(View, ALinkShowsTheHandAndAShortClickOpensIt)
{
    writeHelp("help.sui");
    open("help.sui", 0);
    ASSERT_TRUE(view->isHTMLMode());
    // The first link's href is a bare entry number, so its target is empty.
    HTMLLinkRec const* one = link("");
    ASSERT_NE(one, nullptr);
    mPoint<short> over = at(one->area.x + 1, one->area.y + 1);
    mouse(7, over);
    EXPECT_EQ(view->getCursor(), Qor::mCursor::stdCursor(Qor::mCursor::scHand));
    // Thirty pixels below the link there is nothing to click, so the cursor must change back.
    mouse(7, at(one->area.x + 1, one->area.y + one->area.height + 30));
    EXPECT_EQ(view->getCursor(), Qor::mCursor::stdCursor(Qor::mCursor::scArrow));

    // Four pixels of travel make it a selection, not a click.
    mouse(1, mPoint<short>(static_cast<short>(over.x - 4), over.y));
    mouse(7, over);
    mouse(4, over);
    EXPECT_EQ(view->getCurrentEntry(), 0);
    // Three pixels are still a click. The point over lies one pixel inside the link, so this one
    // starts two pixels left of it: the link is taken from the later points, not from where the
    // button went down.
    mouse(1, mPoint<short>(static_cast<short>(over.x - 3), over.y));
    mouse(7, over);
    mouse(4, over);
    EXPECT_EQ(view->getCurrentEntry(), 1);
    // Following a link adds to the history, and the new page keeps the empty target that the link
    // gave.
    EXPECT_EQ(history(), (std::vector<std::string>{"help.sui:0", ":1"}));
}

TEST_F(View, LinksNameOnlyPlainArchivesAndOnlyFromArchivePages)
{
    open("help.sui", 0);
    struct Case {
        char const* target;
        int entry; // entry shown afterwards
        char const* archive;
    };
    // "../other.sui" and the script address go nowhere; "other.sui" opens.
    for (Case c :
         {Case{"..", 0, "help.sui"}, Case{"javascript:alert(1)", 0, "help.sui"}, Case{"other.sui", 1, "other.sui"}}) {
        // Starts over for each case, because a link that worked has left another archive open.
        open("help.sui", 0);
        HTMLLinkRec const* l = nullptr;
        for (HTMLLinkRec const* each : *view->getLinks())
            if (each && each->target.rfind(c.target, 0) == 0)
                l = each;
        ASSERT_NE(l, nullptr) << c.target;
        view->FollowLink(*l);
        EXPECT_EQ(view->getCurrentEntry(), c.entry) << c.target;
        // The entry alone would not do, since help.sui has an entry 1 too; the path shows which
        // archive the page came from.
        EXPECT_NE(view->getPageArchive()->getFilePath().find(c.archive), std::string::npos) << c.target;
    }
    // The same links in text that came from no archive page do nothing.
    std::string source = page("<a href=\"other.sui/1\">other</a>");
    // Setting text directly replaces the archive page, so the view no longer has an archive from
    // which a link could be resolved.
    view->setText(source.c_str());
    ASSERT_FALSE(view->isArchivePage());
    HTMLLinkRec const* other = link("other.sui");
    ASSERT_NE(other, nullptr);
    view->FollowLink(*other);
    EXPECT_EQ(view->getText(), source);
}

TEST_F(View, SearchPartSelectsAndAnchorsScroll)
{
    // The part after the question mark is searched for on the opened page, ignoring case, and is
    // not kept in the history, which lists just "help.sui:7".
    open("help.sui?ZEBRA", 7);
    EXPECT_EQ(view->getCurrentEntry(), 7);
    EXPECT_EQ(selected(), "zebra");
    ASSERT_EQ(history(), std::vector<std::string>{"help.sui:7"});

    // Nothing stands before the # sign, so the page comes from the archive already open.
    open("#deep", 2);
    EXPECT_EQ(view->getCurrentEntry(), 2);
    EXPECT_GT(view->getTopLine(), 0) << "scrolled to the anchor";
    // The last possible top line is the page's height less the visible height; an anchor below
    // that cannot be brought to the top.
    EXPECT_EQ(view->getTopLine(), view->internalGetNumLines() - view->getVisibleLines())
        << "the anchor is near the end: the view stops at the end";
    // Opening without navigation shows the same page from its top even though the target still
    // names the anchor.
    open("#deep", 2, false);
    EXPECT_EQ(view->getTopLine(), 0) << "history moves do not look for anchors";
}

TEST_F(View, HistoryDropsTheForwardPagesAndRestoresTheScroll)
{
    open("help.sui", 1);
    open("", 2);
    view->ScrollDown();
    view->ScrollDown();
    open("", 6);
    view->GoBack();
    EXPECT_EQ(view->getCurrentEntry(), 2);
    // Two steps of ten pixels were made before leaving the page, and going back restores them.
    EXPECT_EQ(view->getTopLine(), 20);
    view->GoBack();
    EXPECT_TRUE(view->CanGoForward());
    // The view is back on entry 1 with 2 and 6 ahead of it. Opening 7 drops both, which leaves 1
    // and 7 and nothing to go forward to.
    open("", 7);
    EXPECT_EQ(history(), (std::vector<std::string>{"help.sui:1", ":7"}));
    EXPECT_FALSE(view->CanGoForward());
    EXPECT_TRUE(view->CanGoBack());

    // A saved position beyond a page's end comes back clamped.
    open("", 2);
    int last = view->internalGetNumLines() - view->getVisibleLines();
    // Scrolls until the view can go no further, so the page is left at its very last position.
    while (view->getTopLine() < last)
        view->ScrollDown();
    open("", 6);
    view->GoBack();
    EXPECT_EQ(view->getTopLine(), last);
}

TEST_F(View, PageFindMatchesAcrossNodesBothWays)
{
    open("help.sui", 1);
    // The word is split over three text nodes, "b", "ol" and "d", so a search that looked at one
    // node at a time would miss it.
    EXPECT_TRUE(view->FindNext("BOLD", false));
    EXPECT_EQ(selected(), "bold");
    // The search goes on from the selected word and does not wrap round to it; reaching the end
    // puts up the one notice.
    EXPECT_FALSE(view->FindNext("bold", false)) << "one occurrence";
    ASSERT_EQ(notices(), 1);
    view->setText(page("ab x ab").c_str());
    EXPECT_TRUE(view->FindPrev("ab", false)) << "from the empty selection: from the end";
    int x1, y1, x2, y2;
    view->getSelect(x1, y1, x2, y2);
    // Glyphs are 6 pixels wide, so the second "ab" starts five glyphs, or 30 pixels, to the right
    // of the first. A start beyond 20 tells the two apart.
    EXPECT_GT(x1, 20) << "the second occurrence";
}

TEST_F(View, CopyPutsTheDraggedSelection)
{
    view->setText(page("alpha beta").c_str());
    // A known value shows whether a copy without a selection touches the clipboard; HandleCopy
    // returns true in that case as well.
    Qor::mApp::app->SetClipboard("kept");
    EXPECT_TRUE(view->HandleCopy(false));
    std::string clip;
    EXPECT_TRUE(Qor::mApp::app->GetClipboard(clip));
    EXPECT_EQ(clip, "kept") << "nothing selected: the clipboard stays";
    mouse(1, at(1, 2));
    mouse(7, at(20, 2));
    // Ten glyphs of 6 pixels make 60, so ending at 200 is well past the text and takes in its last
    // letter.
    mouse(7, at(200, 4));
    mouse(4, at(200, 4));
    EXPECT_TRUE(view->HandleCopy(false));
    EXPECT_TRUE(Qor::mApp::app->GetClipboard(clip));
    EXPECT_EQ(clip, "alpha beta");
}

TEST_F(View, ThePageSearchSkipsPagesWithoutBodyOnePagePerIdleStep)
{
    open("help.sui", 1);
    // False here means not found on the shown page; the search of the other pages has only been
    // queued and runs from the application's event loop.
    EXPECT_FALSE(view->FindNext("needle", true));
    ASSERT_TRUE(view->isPageSearchPending());
    EXPECT_FALSE(view->FindNext("needle", true)) << "a second search waits";
    Qor::mApp::app->handleEvent();
    EXPECT_EQ(view->getCurrentEntry(), 1) << "entry 2 looked at";
    Qor::mApp::app->handleEvent();
    // Entry 3 does contain the word, but without a body it is skipped within the same step, so the
    // second step already reaches entry 4.
    EXPECT_EQ(view->getCurrentEntry(), 4) << "entry 3 has no body";
    EXPECT_FALSE(view->isPageSearchPending());
    EXPECT_EQ(selected(), "needle");

    EXPECT_FALSE(view->FindPrev("page one", true));
    // The loops are bounded so that a search that never finishes fails the check after them
    // instead of hanging the test.
    for (int i = 0; i < 4 && view->isPageSearchPending(); ++i)
        Qor::mApp::app->handleEvent();
    EXPECT_EQ(view->getCurrentEntry(), 1);
    EXPECT_EQ(selected(), "Page one");

    EXPECT_FALSE(view->FindNext("absent", true));
    for (int i = 0; i < 10 && view->isPageSearchPending(); ++i)
        Qor::mApp::app->handleEvent();
    EXPECT_FALSE(view->isPageSearchPending());
    // Neither of the two successful searches put up a notice, so the single one comes from the
    // search that ran out of pages.
    EXPECT_EQ(notices(), 1) << "the end of the pages is told once";
}

TEST_F(View, ClosingTheFindDialogStopsThePageSearch)
{
    open("help.sui", 1);
    ASSERT_TRUE(view->HandleFind());
    Qor::MFindDlg* find = view->getFindDialog();
    ASSERT_NE(find, nullptr);
    find->getCtl(14)->setText("needle");
    // Entry 1 lacks the word, so a search started from the dialog goes on to the other pages
    // without any further setting.
    find->handleCtlEvent(find, 1);
    EXPECT_TRUE(view->isPageSearchPending());
    find->handleCtlEvent(find, 2);
    EXPECT_FALSE(view->isPageSearchPending());
    // Two steps would have been enough to reach entry 4, as the page search test shows, so staying
    // on entry 1 proves that the search was dropped.
    Qor::mApp::app->handleEvent();
    Qor::mApp::app->handleEvent();
    EXPECT_EQ(view->getCurrentEntry(), 1);
}

// The Find dialog does not cover the word it found: put right over it, it
// moves off (below the word, or above where the display has no room).
TEST_F(View, TheFindDialogMovesOffTheWordItFound)
{
    open("help.sui", 7); // "find the word zebra here"
    ASSERT_TRUE(view->HandleFind());
    Qor::MFindDlg* find = view->getFindDialog();
    ASSERT_NE(find, nullptr);
    mPoint<short> const word = at(0, 0);
    // The first position starts ten pixels above the page's first line, so the dialog lies over
    // it; the second rests on the lower edge of the 480 pixel display.
    for (int y : {word.y - 10, 480 - find->getBounds().height}) {
        SCOPED_TRACE(y);
        open("help.sui", 7, false); // the search starts at the top again
        find->setPosition(mPoint<short>(word.x, short(y)));
        find->getCtl(14)->setText("zebra");
        find->handleCtlEvent(find, 1);
        ASSERT_EQ(selected(), "zebra");
        int x1, y1, x2, y2;
        view->getSelect(x1, y1, x2, y2);
        // Converted only after the search, because at() uses the current scroll position and a
        // search may change it.
        mPoint<short> const top = at(x1, y1), bottom = at(x2, y2);
        mRect<short> const box = find->getBounds();
        // Only the vertical ranges count: the dialog has to lie wholly below or wholly above the
        // word, and standing beside it would not pass.
        bool const clear = box.y > bottom.y || box.y + box.height < top.y;
        EXPECT_TRUE(clear) << "dialog " << box.y << "-" << box.y + box.height << ", word " << top.y << "-" << bottom.y;
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.height, 480);
    }
    find->handleCtlEvent(find, 2);
}

TEST_F(View, PageTextIsTheBodyWithoutTags)
{
    open("help.sui", 1);
    std::string t;
    EXPECT_TRUE(view->GetPageText(t, 1));
    // The three nodes of the split word join without blanks, and the page is read by its entry
    // number.
    EXPECT_EQ(t, "Page one has a bold word");
    t.clear();
    EXPECT_FALSE(view->GetPageText(t, 3)) << "no body";
    EXPECT_FALSE(view->GetPageText(t, 5)) << "no page";
    // The archive has eight entries, so this number is past its end.
    EXPECT_FALSE(view->GetPageText(t, 99));
}

} // namespace

// The standard source keeps the TrueType fonts it makes; one the font
// engine was reset under does nothing, so it is made again.
TEST(HtmlFonts, AKeptTrueTypeFontIsMadeAgainAfterTheEngineIsReset)
{
    Qor::html::MHTMLFontSource source;
    Qor::mFont* first = source.font(true, 0, 12);
    ASSERT_NE(first, nullptr);
    Qor::mFont* again = source.font(true, 0, 12);
    EXPECT_EQ(again, first) << "kept, not loaded again";
    // One reference is the source's own and the other two belong to the calls above; each caller
    // has to release what it was given.
    EXPECT_EQ(first->getRefCount(), 3);
    again->release();
    first->release();
    Qor::mFont2::internalTerminate();
    Qor::mFont* after = source.font(true, 0, 12);
    // The address is not compared with the old one, since a new font may be made in the same
    // place; live() below is what tells them apart.
    ASSERT_NE(after, nullptr);
    auto* tt = dynamic_cast<Qor::mFont2*>(after);
    ASSERT_NE(tt, nullptr);
    EXPECT_TRUE(tt->live());
    EXPECT_GT(after->getWidth("Wide", 4, 0), 0);
    after->release();
}

// A page whose fonts come from an archive: fifty lines of size, bold and
// reset make each TrueType entry once per size; an archive read from a
// stream has no name to keep its fonts by and makes them each time.
TEST(HtmlFonts, ArchiveTrueTypeFontsAreKeptAcrossStyleResets)
{
    std::filesystem::path const dir = std::filesystem::temp_directory_path() / "qvhtmlfonts";
    std::filesystem::create_directories(dir);
    std::string const file = (dir / "fonts.sui").string();
    {
        // Both entries hold the same face, so only the entry number can keep plain and bold apart
        // in the source.
        ttftest::Bytes const face = ttftest::tinyFace();
        Qor::mSuitCasePacker p(file.c_str());
        p.add(face.data(), face.size(), Qor::tocEntry::ttFontFile); // plain
        p.add(face.data(), face.size(), Qor::tocEntry::ttFontFile); // bold
        p.finish();
    }
    Qor::html::MHTMLFontSource source;
    Qor::html::setHTMLFontSource(&source);
    std::set<Qor::mFont*> made; // each held, so that no address is used twice
    {
        // The archive and the draw state live only in this block. Their references must be gone
        // before the counts are checked, and the file no longer in use when the directory is
        // removed.
        Qor::mSuitCase archive(file.c_str());
        Qor::html::MHTMLDrawState ds(300);
        ds.SetFontSuitcase(&archive, 0, 1, 0, 1, nullptr, 0);
        auto seen = [&] {
            Qor::mFont* f = ds.GetFont();
            ASSERT_NE(f, nullptr);
            // Adds a reference only the first time a font is seen, so the test holds each exactly
            // once however often it comes back.
            if (made.insert(f).second)
                f->addRef();
        };
        // Fifty lines ask for a font three times each, 150 requests in all, and these may produce
        // no more than three different fonts.
        for (int line = 0; line < 50; ++line) {
            ds.SetFont(3);
            seen();
            ds.SetFontBold(true);
            seen();
            ds.ResetText();
            seen();
        }
        EXPECT_EQ(made.size(), 3u) << "14 points plain and bold, 12 points plain";

        ttftest::Bytes const bytes = ttftest::readFile(file.c_str());
        // The stream reads from the bytes declared just before it, which therefore outlive it.
        Qor::mSuitCase streamed(new Qor::mIMemFile(bytes.data(), bytes.size(), false));
        Qor::mFont* a = source.archiveFont(streamed, 0, 12);
        Qor::mFont* b = source.archiveFont(streamed, 0, 12);
        ASSERT_TRUE(a && b);
        // Both are still held here, so different addresses mean two separate fonts.
        EXPECT_NE(a, b);
        a->release();
        b->release();
    }
    // The source is a local variable, so the global pointer to it has to be cleared before the
    // test returns.
    Qor::html::setHTMLFontSource(nullptr);
    for (Qor::mFont* f : made) {
        EXPECT_EQ(f->getRefCount(), 2) << "the source's and the test's";
        f->release();
    }
    std::filesystem::remove_all(dir);
}

} // namespace htmlView_test_unit
