// Tab sets: insertion order and selection, removal of the selected tab,
// disabling with the selection moving on, scrolling when the tabs overflow,
// and the press-drag-release of a tab.
#include <gtest/gtest.h>

#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mTabset.h"
#include "sourceEnvironment.h"

namespace ctlTabset_test_unit {

using namespace ctltest;
using Qor::mTabItem;
using Qor::mTabset;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_tabs"));

struct Tabs : LookTest {
    void SetUp() override
    {
        LookTest::SetUp();
        disp.setSize(mSize<short>(300, 200));
        dlg = new testDlg(1, R(0, 0, 280, 150));
        dlg->setVisible(true);
    }
    void TearDown() override
    {
        delete dlg;
        LookTest::TearDown();
    }
    mTabset* make(int n, short width = 250)
    {
        auto* t = themed(new mTabset(9, dlg, 0, R(10, 20, width, 20), 0, mColorSpec(0xFFC0C0C0u), nullptr));
        for (int i = 0; i < n; i++)
            t->insertTab(-1, static_cast<std::uint32_t>(500 + i), ("Tab " + std::to_string(i)).c_str(), nullptr);
        return t;
    }
    testDlg* dlg = nullptr;
};

} // namespace

TEST_P(Tabs, InsertSelectsTheFirst)
{
    ctlSpy spy;
    mTabset* t = make(3);
    EXPECT_EQ(t->getSelectedIndex(), 0);
    std::vector<int> prio;
    for (mTabItem* tab : t->getTabs())
        prio.push_back(tab->getPriority());
    EXPECT_EQ(prio, (std::vector<int>{100, 1, 2})); // the selected tab on top
    EXPECT_EQ(t->getTabs()[2]->getId(), 0x80000003u);
    EXPECT_EQ(t->getTabId(1), 501u);
    t->insertTab(0, 499, "Front", nullptr); // the selected index stays 0: the new tab shows selected
    EXPECT_EQ(t->getTabText(0), std::string("Front"));
    EXPECT_TRUE(t->getTabs()[0]->isSelected());
    EXPECT_TRUE(spy.events.empty());
}

TEST_P(Tabs, RemovingTheSelectedLastTabSelectsTheFirst)
{
    ctlSpy spy;
    mTabset* t = make(3);
    t->setSelected(2, false);
    t->removeTab(2);
    EXPECT_EQ(t->getSelectedIndex(), 0);
    EXPECT_TRUE(t->getTabs()[0]->isSelected());
    EXPECT_EQ(spy.events, (std::vector<std::string>{"9 1"}));
}

TEST_P(Tabs, DisablingTheSelectedTabMovesOn)
{
    mTabset* t = make(4);
    t->enableItem(1, false);
    t->enableItem(0, false); // the next enabled after 0 is 2 (1 is disabled)
    EXPECT_EQ(t->getSelectedIndex(), 2);
    t->enableItem(3, false);
    t->enableItem(2, false); // no other enabled tab: the selection stays
    EXPECT_EQ(t->getSelectedIndex(), 2);
}

TEST_P(Tabs, OverflowScrollsAndSelectionScrollsIntoView)
{
    mTabset* t = make(8, 120);
    EXPECT_TRUE(t->isScrolling());
    ASSERT_NE(t->getRightArrow(), nullptr);
    EXPECT_TRUE(t->getRightArrow()->isVisible());
    EXPECT_FALSE(t->getLeftArrow()->isVisible());
    t->setSelected(7, true);
    EXPECT_GE(t->getLastVisible(), 7);
    EXPECT_GT(t->getFirstVisible(), 0);
    EXPECT_TRUE(t->getLeftArrow()->isVisible());
    EXPECT_TRUE(t->getTabs()[7]->isVisible());
    EXPECT_FALSE(t->getTabs()[0]->isVisible());
    t->setSelected(0, true);
    EXPECT_EQ(t->getFirstVisible(), 0);
}

// A set whose tabs are never laid out (no theme, or the layout held) still
// takes a selection beyond its first tab, by call and by disabling.
TEST_P(Tabs, SelectionWithoutALayoutEnds)
{
    for (std::uint32_t attr : {0u, static_cast<std::uint32_t>(mCtl::caLayoutSuspended)}) {
        SCOPED_TRACE(attr);
        auto* t = new mTabset(9, dlg, 0, R(10, 20, 250, 20), attr, static_cast<Qor::mTheme*>(nullptr));
        for (int i = 0; i < 4; i++)
            t->insertTab(-1, static_cast<std::uint32_t>(i), "x", nullptr);
        t->setSelected(2, false);
        EXPECT_EQ(t->getSelectedIndex(), 2);
        EXPECT_LE(t->getFirstVisible(), 2);
        t->setEnabled(false); // the selection moves on to the last tab and stays
        EXPECT_EQ(t->getSelectedIndex(), 3);
        delete t;
    }
}

TEST_P(Tabs, PressDragOffAndReleaseKeepsTheSelection)
{
    ctlSpy spy;
    mTabset* t = make(3);
    mTabItem* second = t->getTabs()[1];
    mRect<short> b = second->getBounds();
    int x = 10 + b.x + b.width / 2, y = 20 + b.y + 5;
    mouse(disp, Qor::mMouseEvent::meLeftDown, x, y);
    EXPECT_TRUE(second->isSelected());
    mouse(disp, Qor::mMouseEvent::meMove, x, 120);
    EXPECT_FALSE(second->isSelected());
    mouse(disp, Qor::mMouseEvent::meLeftUp, x, 120);
    EXPECT_EQ(t->getSelectedIndex(), 0);
    EXPECT_TRUE(spy.events.empty());
    // A full click selects and notifies.
    mouse(disp, Qor::mMouseEvent::meLeftDown, x, y);
    mouse(disp, Qor::mMouseEvent::meLeftUp, x, y);
    EXPECT_EQ(t->getSelectedIndex(), 1);
    EXPECT_EQ(spy.events, (std::vector<std::string>{"9 1"}));
    EXPECT_FALSE(t->getTabs()[0]->isSelected());
}

QV_EVERY_LOOK(Tabs);

} // namespace ctlTabset_test_unit
