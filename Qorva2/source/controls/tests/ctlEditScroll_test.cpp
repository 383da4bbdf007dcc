// The rich edit's own scroll bars and its right-click menu: bar ranges
// follow the lines, bar moves scroll the text, a control without bars tells
// its owner instead, and the menu offers what can be done now.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "mPopup.h"
#include "mSlider.h"
#include "sourceEnvironment.h"

namespace ctlEditScroll_test_unit {

using namespace edittest;
using K = Qor::mKbdEvent;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_editscroll"));

// Every line, the last included, ends in a newline. The tests count n lines for it, so the final
// newline does not open another one.
std::string lines(int n)
{
    std::string t;
    for (int i = 0; i < n; ++i)
        t += "line" + std::to_string(i) + "\n";
    return t;
}

struct EditScroll : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
        dlg->setVisible(true);
    }
    // 60 px high: 60 - 12 = 48 px of text, four lines of 10.
    mEnhEditCtl* multi(char const* t, std::uint32_t attr = 0)
    {
        // Multi-line is set for each control made here; attr only adds to it.
        return new mEnhEditCtl(10, dlg, 0, R(4, 10, 90, 60), t, mColorSpec(0xFF000000u),
                               mEnhEditCtl::eaMultiLine | attr, &edTheme());
    }
    recDlg* dlg = nullptr;
};

TEST_F(EditScroll, TheVerticalBarFollowsTheLines)
{
    auto* e = multi(lines(10).c_str());
    Qor::mScrollBar* v = e->getVScrollBar();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isEnabled());
    EXPECT_EQ(e->getVisibleLines(), 4);
    // The bar's value is the top line, so its largest value is the one that shows the last four of
    // ten lines: 6.
    EXPECT_EQ(v->getMax(), 10 - 4);
    EXPECT_EQ(v->getPageStep(), 4);
    EXPECT_EQ(e->getInsets().right, 4 + 16) << "the bar's width comes off the text area";
    ASSERT_NE(e->getHScrollBar(), nullptr);
    EXPECT_FALSE(e->getHScrollBar()->isVisible()) << "plain text never shows a horizontal bar";

    v->setValue(3);
    // The test passes the bar's event 6 to the edit by hand, because the edit takes over the new
    // value when it handles that event.
    e->handleCtlEvent(v, 6);
    EXPECT_EQ(e->getTopLine(), 3);
    // Page down at the end and a caret near the end stop at the last page.
    press(disp, K::vkPageDown);
    e->grabFocus();
    // The top line is 3 and a page is 4 lines, so an unchecked step would land on 7, one past the
    // last valid top line.
    press(disp, K::vkPageDown);
    press(disp, K::vkPageDown);
    EXPECT_EQ(e->getTopLine(), 10 - 4);
    // The last offset is that of the closing newline. Making it visible must not scroll beyond the
    // last full page either.
    e->keepOffsetVisible(static_cast<int>(std::string(e->getText()).size()) - 1);
    EXPECT_EQ(e->getTopLine(), 10 - 4);
    EXPECT_EQ(v->getValue(), 10 - 4);

    // The top line was 6 and has to come back to 0, or the one remaining line would lie above the
    // view.
    e->setText("short");
    EXPECT_EQ(e->getTopLine(), 0);
    EXPECT_FALSE(v->isEnabled()) << "content that fits disables the bar";
    EXPECT_EQ(v->getMax(), 0);
}

TEST_F(EditScroll, WithoutBarsTheOwnerIsToldOfEveryLineChange)
{
    auto* e = multi("", mEnhEditCtl::eaNoScrollBars);
    EXPECT_EQ(e->getVScrollBar(), nullptr);
    // The results expected here and at the end of the test, false and then true, are the setting
    // from before each call.
    EXPECT_FALSE(e->EnableScrollCallback(true));
    dlg->events.clear();
    e->setText(lines(8).c_str());
    // The list is searched and not compared whole, since other events may be logged beside the
    // line change.
    EXPECT_NE(std::find(dlg->events.begin(), dlg->events.end(), "10 6"), dlg->events.end());
    dlg->events.clear();
    // Position -1 appends at the end of the text.
    e->insertText("more\n", -1, 0, nullptr, nullptr, false);
    EXPECT_NE(std::find(dlg->events.begin(), dlg->events.end(), "10 6"), dlg->events.end());
    EXPECT_TRUE(e->EnableScrollCallback(false));
}

TEST_F(EditScroll, TheContextMenuOffersWhatCanBeDone)
{
    // There has to be text to paste, as the editable rows expect Paste to be on.
    coretest::clock()->SetClipboard("paste me");
    struct Case {
        char const* name;
        std::uint32_t attr;
        int selStart, selLen;
        bool copy, cut, paste, find;
    };
    // Copy needs a selection, Cut needs a selection in an editable control, Paste needs only an
    // editable one, and Find is on in all rows.
    Case const cases[] = {
        {"empty selection", 0, 2, 0, false, false, true, true},
        {"a selection", 0, 1, 3, true, true, true, true},
        {"read-only", mEnhEditCtl::eaReadOnly, 1, 3, true, false, false, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = multi("hello world", c.attr);
        e->grabFocus();
        e->setSelect(c.selStart, c.selLen);
        // The point lies inside the control. The click must leave the selection alone, otherwise
        // Copy would be off in the second row.
        mouse(disp, 2, 30, 30);
        Qor::mPopup* menu = e->getContextMenu();
        ASSERT_NE(menu, nullptr);
        // The menu's id is the control's own id with the top bit set, which keeps it apart from
        // the id of the control.
        EXPECT_EQ(menu->getId(), 10u + 0x80000000u);
        EXPECT_EQ(menu->getCount(), 4);
        EXPECT_EQ(menu->isItemEnabled(1), c.copy);
        EXPECT_EQ(menu->isItemEnabled(2), c.cut);
        EXPECT_EQ(menu->isItemEnabled(3), c.paste);
        EXPECT_EQ(menu->isItemEnabled(4), c.find);
        EXPECT_TRUE(e->DrawSelection()) << "the selection stays drawn while the menu is open";
        delete e;
    }

    // Choosing Cut removes the selection and keeps the caret where it was.
    auto* e = multi("hello world");
    e->grabFocus();
    // Six characters cover "hello" and the space after it, which is why the clipboard text below
    // ends in a space.
    e->setSelect(0, 6);
    mouse(disp, 2, 30, 30);
    Qor::mPopup* menu = e->getContextMenu();
    menu->selectItem(2);
    // Selecting the item marks the choice; the edit acts on it when the menu's event reaches it,
    // here delivered by hand.
    e->handleCtlEvent(menu, 2);
    EXPECT_STREQ(e->getText(), "world");
    std::string clip;
    coretest::clock()->GetClipboard(clip);
    EXPECT_EQ(clip, "hello ");
    EXPECT_EQ(selection(e), "0+0<");
}

} // namespace

} // namespace ctlEditScroll_test_unit
