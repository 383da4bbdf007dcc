// The combo box under scripted input: completion from the list, opening and
// closing the drop-down, list-only keys, disabling and the alignment bits;
// the events its parent receives.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "mComboCtl.h"
#include "sourceEnvironment.h"

namespace ctlCombo_test_unit {

using namespace edittest;
using K = Qor::mKbdEvent;
using E = std::vector<std::string>;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_combo"));

// Each case gets a fresh visible 100 x 80 dialog, and make() puts a focused combo with id 50 on
// it. The cases then send keys through the display or call the combo and its list directly, and
// compare the parent's record of events. A record reads "id code", so "50 5" is code 5 from the
// combo.
struct Combo : LookTest {
    void SetUp() override
    {
        LookTest::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
        dlg->setVisible(true);
    }
    // Items are numbered from 1 in the order given, so getSelected() == 2 means the second text in
    // the braces.
    Qor::mComboCtl* make(std::uint32_t attr, std::vector<char const*> const& items)
    {
        auto* c = new Qor::mComboCtl(50, dlg, 0, R(4, 10, 80, 20), attr, mColorSpec(0xFF000000u), lookOr(&edTheme()));
        std::uint32_t itemId = 1;
        for (char const* t : items)
            c->insert(itemId++, t, nullptr, -1);
        // Focus comes before the clearing: whatever building and focusing the combo reports is
        // dropped, and a case compares just the events it causes itself.
        c->grabFocus();
        dlg->events.clear();
        return c;
    }
    recDlg* dlg = nullptr;
};

TEST_P(Combo, TypingCompletesFromTheList)
{
    auto* c = make(0, {"Orange", "apple", "Appendix"});
    type(disp, "a");
    EXPECT_STREQ(c->getText(), "apple");
    // The first key left "apple" in the edit with its tail selected, so this key replaces "pple"
    // and the text "ap" is completed anew: 2 typed characters, then 3 selected ones. Item 2 is
    // taken although "Appendix" is in the list as well.
    type(disp, "p");
    EXPECT_STREQ(c->getText(), "apple");
    EXPECT_EQ(selection(c->getEdit()), "2+3<") << "the completed tail is selected";
    EXPECT_EQ(c->getSelected(), 2u);
    EXPECT_EQ(dlg->events, (E{"50 1", "50 2", "50 1", "50 2"}));

    // The second combo has the same id and parent; make() moves the focus to it and empties the
    // record. Two keys still give two pairs of codes 1 and 2, so the events do not depend on
    // completion.
    auto* plain = make(Qor::mComboCtl::caNoCompletion, {"Orange", "apple"});
    type(disp, "ap");
    EXPECT_STREQ(plain->getText(), "ap");
    EXPECT_EQ(dlg->events, (E{"50 1", "50 2", "50 1", "50 2"}));
}

TEST_P(Combo, OpeningShowsTheSelectedItemAsTheSecondRow)
{
    disp.setSize(mSize<short>(300, 200)); // room below for five rows in every look
    auto* c = make(0, {"one", "two", "three", "four", "five", "six", "seven"});
    // Moving the combo to the top edge leaves the most room below it for the list.
    c->setPosition(mPoint<short>(4, 0));
    c->selectItem(5);
    EXPECT_STREQ(c->getText(), "five");
    c->showList(true);
    EXPECT_TRUE(c->isListOpen());
    // Item 5 is at position 4 counted from 0, so the list starts at position 3 and one row stays
    // visible above the selected one.
    EXPECT_EQ(c->getList()->getFirstVis(), 3);
    // The record was last emptied in make(), so this also shows that selectItem() called from code
    // sends nothing; codes 3 and 4 both come from opening.
    EXPECT_EQ(dlg->events, (E{"50 3", "50 4"}));
    // Below the edit part, left edges aligned.
    EXPECT_EQ(c->getList()->getPosition().x, 4 + c->getEdit()->getPosition().x);
    // Only x adds the combo's own offset (4); its y is 0 here and drops out of the sum.
    EXPECT_EQ(c->getList()->getPosition().y, c->getEdit()->getPosition().y + c->getEdit()->getSize().height);
    c->showList(false);

    c->selectItem(1);
    dlg->events.clear();
    c->showList(true);
    // The first item has no row above it, so the start stays at 0 instead of going to -1.
    EXPECT_EQ(c->getList()->getFirstVis(), 0);
}

TEST_P(Combo, EscapeClosesAndRestoresTheSelectionOfTheText)
{
    auto* c = make(0, {"red", "green", "blue"});
    c->setText("green");
    EXPECT_EQ(c->getSelected(), 2u);
    c->showList(true);
    c->getList()->grabFocus();
    // Selecting in the list alone leaves the edit's text at "green", and that text is what Escape
    // goes back to: item 2, not 3.
    c->getList()->selectItem(3);
    dlg->events.clear();
    press(disp, K::vkEscape);
    EXPECT_FALSE(c->isListOpen());
    EXPECT_EQ(c->getSelected(), 2u);
    EXPECT_STREQ(c->getText(), "green");
    // Code 5 without a code 2 after it: the list closed and nothing was committed.
    EXPECT_EQ(dlg->events, (E{"50 5"}));
}

TEST_P(Combo, ChoosingAnItemCommitsIt)
{
    auto* c = make(0, {"red", "green", "blue"});
    c->showList(true);
    c->getList()->selectItem(3);
    dlg->events.clear();
    // Code 2 is handed to the list directly, in place of a mouse or key choice. The combo closes
    // first (5) and reports the new value after that (2), so a parent handling 2 finds the list
    // already closed.
    c->getList()->handleCtlEvent(c->getList(), 2);
    EXPECT_FALSE(c->isListOpen());
    EXPECT_STREQ(c->getText(), "blue");
    EXPECT_EQ(dlg->events, (E{"50 5", "50 2"}));
    EXPECT_TRUE(c->getAttrib() & mCtl::caFocused);
}

TEST_P(Combo, AListOnlyComboMovesItsSelectionByKeys)
{
    auto* c = make(Qor::mComboCtl::caListOnly, {"red", "green", "blue"});
    EXPECT_TRUE(c->getEdit()->getTrueAttrib() & mEnhEditCtl::eaReadOnly);
    c->selectItem(1);
    dlg->events.clear();
    // The list stays closed here; the key goes to the focused combo, which moves from item 1 to 2
    // and sends the same pair of codes as typing does.
    press(disp, K::vkDown);
    EXPECT_EQ(c->getSelected(), 2u);
    EXPECT_STREQ(c->getText(), "green");
    EXPECT_EQ(dlg->events, (E{"50 1", "50 2"}));
    c->selectItem(3);
    dlg->events.clear();
    press(disp, K::vkDown);
    EXPECT_EQ(c->getSelected(), 3u);
    EXPECT_TRUE(dlg->events.empty()) << "a key that leaves the selection sends nothing";
}

TEST_P(Combo, DisablingClosesTheListAndAlignmentBitsExcludeEachOther)
{
    auto* c = make(Qor::mComboCtl::caRight, {"a"});
    EXPECT_TRUE(c->getEdit()->getTrueAttrib() & mEnhEditCtl::eaRight);
    c->showList(true);
    dlg->events.clear();
    c->setEnabled(false);
    EXPECT_FALSE(c->isListOpen());
    EXPECT_EQ(dlg->events, (E{"50 5"}));
    EXPECT_FALSE(c->getEdit()->isEnabled());

    // The alignment is still caRight from the constructor. Setting caCentre has to clear it and
    // pass the change on to the edit's own bits, or both alignments would be set at once.
    c->setAttrib(Qor::mComboCtl::caCentre);
    EXPECT_FALSE(c->getAttrib() & Qor::mComboCtl::caRight);
    EXPECT_TRUE(c->getAttrib() & Qor::mComboCtl::caCentre);
    EXPECT_FALSE(c->getEdit()->getTrueAttrib() & mEnhEditCtl::eaRight);
    EXPECT_TRUE(c->getEdit()->getTrueAttrib() & mEnhEditCtl::eaCentre);
}

TEST_P(Combo, AHandlerThatDeletesTheComboOnCommitIsSafe)
{
    // Records the event before deleting, so the 5 that triggers the deletion is still found in the
    // record. The combo is built by hand below because make() always uses the fixture's dialog.
    struct deleting : recDlg {
        using recDlg::recDlg;
        bool handleCtlEvent(mLayer* c, int code) override
        {
            recDlg::handleCtlEvent(c, code);
            if (code == 5)
                delete c;
            return true;
        }
    };
    auto* d = new deleting(R(0, 0, 100, 80));
    auto* c = new Qor::mComboCtl(50, d, 0, R(4, 10, 80, 20), 0, mColorSpec(0xFF000000u), lookOr(&edTheme()));
    c->insert(1, "x", nullptr, -1);
    c->showList(true);
    Qor::mList* list = c->getList();
    list->selectItem(1);
    list->handleCtlEvent(list, 2);
    // An ordinary choice sends 5 and then 2. Here the combo is gone after 5, so the 2 must not
    // follow, although the list's handleCtlEvent() is still running when the deletion happens.
    EXPECT_EQ(d->events, (E{"50 3", "50 4", "50 5"}));
    EXPECT_EQ(d->getCtl(50), nullptr);
}

QV_EVERY_LOOK(Combo);

} // namespace

} // namespace ctlCombo_test_unit
