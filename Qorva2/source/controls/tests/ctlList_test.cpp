// Lists under scripted keys, mouse and the manual clock: sorted and
// positional inserts, type-ahead timing, keyboard moves, the control events
// of clicks, auto-scroll, multiple selection, and an owner that deletes the
// list from inside its event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mList.h"
#include "mSlider.h"
#include "sourceEnvironment.h"

namespace ctlList_test_unit {

using namespace ctltest;
using Qor::mKbdEvent;
using Qor::mList;
using Qor::mListCtl;
using Qor::mMouseEvent;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_lists"));

// Deletes the list from inside the event that names the code.
struct killerDlg : testDlg {
    using testDlg::testDlg;
    bool handleCtlEvent(mLayer* c, int code) override
    {
        if (victim && c == victim && code == killOn) {
            delete victim;
            victim = nullptr;
            return true;
        }
        return testDlg::handleCtlEvent(c, code);
    }
    mList* victim = nullptr;
    int killOn = 0;
};

// The scripted cases run in every look, the drawing cases in the standard one.
template <class Base>
struct listFixture : dialogFixture<Base, killerDlg, 250, 180> {
    using Base::disp;
    using dialogFixture<Base, killerDlg, 250, 180>::dlg;
    // A list at (10, 20) whose rows are the font's height.
    mListCtl* make(std::vector<char const*> const& texts, std::uint32_t attr = 0, short h = 60)
    {
        auto* l = themed(new mListCtl(7, dlg, 0, R(10, 20, 120, h), attr, mColorSpec(0xFFE0E0E0u), nullptr));
        for (char const* t : texts)
            l->insert(static_cast<std::uint32_t>(100 + l->getCount()), t, nullptr, -1);
        return l;
    }
    std::vector<std::string> texts(mList* l)
    {
        std::vector<std::string> v;
        for (auto* it : l->getItems())
            v.push_back(it->text);
        return v;
    }
    int rowY(mList* l, int row) { return 20 + l->getInsets().top + row * l->getRowHeight() + 2; }
    void click(int x, int y, bool dbl = false)
    {
        mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
        mMouseEvent down(mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, x, y, dbl,
                         disp.findLayer(p));
        disp.handleMouse(down);
        mouse(disp, mMouseEvent::meLeftUp, x, y);
    }
    void type(mKbdEvent::mVirtkey k, Qor::mEvent::keyQualState q = Qor::mEvent::kqNone)
    {
        key(disp, k, true, q);
        key(disp, k, false, q);
    }
};

using Lists = listFixture<DisplayTest>;
using ListScripts = listFixture<LookTest>;

} // namespace

TEST_F(Lists, InsertAndRemovePositions)
{
    auto* sorted = make({}, mList::laSorted);
    for (char const* t : {"a", "B", "d", "b"})
        sorted->insert(0, t, nullptr, -1);
    EXPECT_EQ(texts(sorted), (std::vector<std::string>{"a", "b", "B", "d"}));

    auto* l = make({"one", "two", "three"});
    l->selectItemAtPos(2, mList::smSelect, false, false);
    l->insert(9, "before last", nullptr, -2);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"one", "two", "before last", "three"}));
    EXPECT_EQ(l->getSelectedIndex(), 3); // the selected item keeps its identity
    l->insert(9, "far", nullptr, 99);
    EXPECT_EQ(texts(l).back(), "far");
    l->removeItem(-1);
    l->removeItem(-1);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"one", "two", "before last"}));
    EXPECT_EQ(l->getSelectedIndex(), -1); // the selected item went
    l->removeItem(7);                     // past the end: nothing
    EXPECT_EQ(l->getCount(), 3);
    EXPECT_EQ(l->itemPosition("TW", -1, true, false), 1);
    EXPECT_EQ(l->itemPosition("TW", -1, true, true), -1);
    // The row height the first insert fixed sits in the list's block under key 61.
    auto const* block = static_cast<std::int16_t const*>(l->getExtension(61));
    ASSERT_NE(block, nullptr);
    EXPECT_GT(block[1], 0);
    EXPECT_EQ(block[1], l->getRowHeight());
}

TEST_P(ListScripts, TypeAheadTiming)
{
    auto* l = make({"Apple", "Banana", "Berry", "Bramble"});
    l->grabFocus();
    struct Step {
        int wait;
        mKbdEvent::mVirtkey k;
        char const* selected;
    } const steps[] = {
        {0, mKbdEvent::vkB, "Banana"},
        {500, mKbdEvent::vkE, "Berry"},   // within 500 ms: "Be"
        {501, mKbdEvent::vkB, "Bramble"}, // a new search from after Berry
        {600, mKbdEvent::vkB, "Banana"},  // cycles round
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.selected);
        tick(static_cast<std::uint32_t>(s.wait));
        type(s.k);
        ASSERT_GE(l->getSelectedIndex(), 0);
        EXPECT_EQ(l->getItem(l->getSelectedIndex())->text, s.selected);
    }
}

TEST_P(ListScripts, TypeAheadAfterAnotherKeyLooksFromTheCurrentRow)
{
    auto* l = make({"Apple", "Banana", "Berry", "Bramble"});
    l->grabFocus();
    struct Step {
        int wait;
        mKbdEvent::mVirtkey k;
        Qor::mEvent::keyQualState q;
        char const* selected;
    } const steps[] = {
        {0, mKbdEvent::vkB, Qor::mEvent::kqNone, "Banana"},
        {0, mKbdEvent::vkDown, Qor::mEvent::kqNone, "Berry"},
        {100, mKbdEvent::vkB, Qor::mEvent::kqNone, "Berry"}, // soon after: the current row matches
        {0, mKbdEvent::vkDown, Qor::mEvent::kqNone, "Bramble"},
        {600, mKbdEvent::vkB, Qor::mEvent::kqShift, "Bramble"}, // Shift continues however late
        {600, mKbdEvent::vkB, Qor::mEvent::kqNone, "Banana"},   // late: from the row after
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.selected);
        tick(static_cast<std::uint32_t>(s.wait));
        type(s.k, s.q);
        ASSERT_GE(l->getSelectedIndex(), 0);
        EXPECT_EQ(l->getItem(l->getSelectedIndex())->text, s.selected);
    }
}

TEST_P(ListScripts, SelectingScrollsOneRowAtATime)
{
    auto* l = make({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    Qor::mInset<short> in = l->getInsets();
    l->setSize(mSize<short>(120, static_cast<short>(3 * l->getRowHeight() + in.top + in.bottom)));
    l->setFirstVis(0);
    ASSERT_EQ(l->fullyVisibleRows(), 3);
    // The fully shown last row is passed like any other, except the list's
    // final row.
    struct Step {
        int select, first;
    } const steps[] = {{1, 0}, {2, 1}, {3, 2}, {0, 0}, {9, 7}, {8, 7}, {6, 6}};
    for (Step const& s : steps) {
        l->selectItemAtPos(s.select, mList::smSelect, false, true);
        EXPECT_EQ(l->getFirstVis(), s.first) << "row " << s.select;
    }
}

TEST_P(ListScripts, KeysMoveTheSelection)
{
    struct Case {
        char const* name;
        mKbdEvent::mVirtkey k;
        int from;
        int expected;
        int disabled;
    } const cases[] = {
        {"down from none selects the first", mKbdEvent::vkDown, -1, 0, -1},
        {"down moves one", mKbdEvent::vkDown, 1, 2, -1},
        {"down moves one onto a disabled row", mKbdEvent::vkDown, 1, 2, 2},
        {"up moves one onto a disabled row", mKbdEvent::vkUp, 3, 2, 2},
        {"up at the top stays", mKbdEvent::vkUp, 0, 0, -1},
        {"page down from none", mKbdEvent::vkPageDown, -1, -2, -1}, // last - first - 1
        {"page up stops at the top", mKbdEvent::vkPageUp, 2, 0, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* l = make({"a", "b", "c", "d", "e", "f", "g", "h"});
        l->grabFocus();
        if (c.disabled >= 0)
            l->enableItem(l->idAtPosition(c.disabled), false);
        if (c.from >= 0)
            l->selectItemAtPos(c.from, mList::smSelect, false, false);
        type(c.k);
        int want = c.expected == -2 ? l->getLastVis() - l->getFirstVis() - 1 : c.expected;
        EXPECT_EQ(l->getSelectedIndex(), want);
        delete l;
    }
}

TEST_P(ListScripts, ClicksReportToTheOwner)
{
    ctlSpy spy;
    auto* l = make({"a", "b", "c"});
    click(40, rowY(l, 1));
    EXPECT_EQ(spy.events, (std::vector<std::string>{"7 1", "7 1", "7 2"}));
    spy.events.clear();
    click(40, rowY(l, 1), true); // double click on the selected row
    EXPECT_EQ(spy.events, (std::vector<std::string>{"7 4"}));
    spy.events.clear();
    // Space after its key-down finishes; a key-up alone does nothing.
    key(disp, mKbdEvent::vkSpace, false);
    EXPECT_TRUE(spy.events.empty());
    type(mKbdEvent::vkSpace);
    EXPECT_EQ(spy.events, (std::vector<std::string>{"7 2"}));
    // A right click names the clicked row.
    spy.events.clear();
    mouse(disp, mMouseEvent::meRightUp, 40, rowY(l, 2));
    EXPECT_EQ(spy.events, (std::vector<std::string>{"7 5"}));
    EXPECT_EQ(l->getClicked(), 102u);
}

TEST_P(ListScripts, OwnerDeletingTheListFromItsEvent)
{
    // The list notices through its liveness token; nothing of it is read
    // after the handler returns (ASan watches).
    for (int code : {2, 4}) {
        SCOPED_TRACE(code);
        auto* l = make({"a", "b", "c"});
        dlg->victim = l;
        dlg->killOn = code;
        l->grabFocus();
        l->selectItemAtPos(0, mList::smSelect, false, false);
        type(code == 2 ? mKbdEvent::vkSpace : mKbdEvent::vkReturn);
        EXPECT_EQ(dlg->victim, nullptr);
    }
    auto* l = make({"a", "b", "c"});
    dlg->victim = l;
    dlg->killOn = 2;
    click(40, rowY(l, 1));
    EXPECT_EQ(dlg->victim, nullptr);
    EXPECT_EQ(disp.getCapture(), nullptr);
}

TEST_P(ListScripts, DragBelowScrollsEvery200ms)
{
    auto* l = make({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 0, 50);
    disp.redraw(); // the layout that the update runs adds the scroll bar
    ASSERT_NE(l->getScrollBar(), nullptr);
    int y = rowY(l, 0);
    mPoint<short> p(40, static_cast<short>(y));
    mMouseEvent down(mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, 40, y, false,
                     disp.findLayer(p));
    disp.handleMouse(down);
    mouse(disp, mMouseEvent::meMove, 40, 20 + 50 + 10);
    std::vector<int> firsts;
    for (int i = 0; i < 12; i++) {
        tick(200);
        firsts.push_back(l->getFirstVis());
    }
    int end = l->getCount() - l->fullyVisibleRows();
    EXPECT_EQ(firsts[0], 1);
    EXPECT_EQ(firsts[1], 2);
    EXPECT_EQ(firsts.back(), end);
    EXPECT_EQ(l->getLastVis(), l->getCount() - 1);
    EXPECT_FALSE(l->isLastPartial());
    mouse(disp, mMouseEvent::meLeftUp, 40, 20 + 50 + 10);
}

TEST_P(ListScripts, MultiSelectionDragPaints)
{
    ctlSpy spy;
    auto* l = make({"a", "b", "c", "d"}, mList::laMulti, 90);
    for (int i = 0; i < 4; i++)
        l->selectItemAtPos(i, mList::smSelect, false, false);
    // Starting on a selected row deselects it and every row the drag passes.
    mPoint<short> p(40, static_cast<short>(rowY(l, 0)));
    mMouseEvent down(mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, p.x, p.y, false,
                     disp.findLayer(p));
    disp.handleMouse(down);
    mouse(disp, mMouseEvent::meMove, 40, rowY(l, 1));
    mouse(disp, mMouseEvent::meMove, 40, rowY(l, 2));
    mouse(disp, mMouseEvent::meLeftUp, 40, rowY(l, 2));
    std::vector<bool> sel;
    for (auto* it : l->getItems())
        sel.push_back(it->isSelected());
    EXPECT_EQ(sel, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(spy.events.back(), "7 2");
}

TEST_F(Lists, EmptyFocusedListShowsOneFocusedRow)
{
    auto* l = make({});
    l->grabFocus();
    disp.addDirtyRect(R(0, 0, 300, 200), true);
    disp.redraw();
    // The dotted outline of the empty row starts at the inner top-left.
    int x = 10 + l->getInsets().left, y = 20 + l->getInsets().top;
    std::uint32_t ink = mColorSpec(0xFFE0E0E0u).percent(-80);
    EXPECT_EQ(disp.pixel(x, y) & 0xF8F8F8u, ink & 0xF8F8F8u);
    EXPECT_NE(disp.pixel(x + 2, y) & 0xF8F8F8u, ink & 0xF8F8F8u); // dotted: 2 on, 2 off
}

TEST_F(Lists, SelectionMoveRepaintsOnlyItsRows)
{
    auto* l = make({"a", "b", "c", "d", "e"}, 0, 90);
    disp.addDirtyRect(R(0, 0, 300, 200), true);
    disp.redraw();
    int x = 10 + l->getInsets().left + 1;
    std::uint32_t before = disp.pixel(x, rowY(l, 2));
    l->selectItemAtPos(2, mList::smSelect, false, false);
    disp.redraw();
    EXPECT_NE(disp.pixel(x, rowY(l, 2)), before); // drawn selected
    ASSERT_FALSE(disp.presents.empty());
    mRect<short> shown;
    for (auto const& r : disp.presents)
        shown |= r;
    EXPECT_LE(shown.height, l->getRowHeight() * 2);
    // And back: the row is drawn as before.
    l->selectItemAtPos(0, mList::smSelect, false, false);
    disp.redraw();
    EXPECT_EQ(disp.pixel(x, rowY(l, 2)), before);
}

QV_EVERY_LOOK(ListScripts);

} // namespace ctlList_test_unit
