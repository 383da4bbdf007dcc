// Buttons and groups driven by scripted mouse and key input through the
// display: pressed and selected states, radio exclusivity, the key-down-seen
// rule, group focus with the arrow keys and the control events sent.
#include <gtest/gtest.h>

#include <set>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mButton.h"
#include "sourceEnvironment.h"

namespace ctlButton_test_unit {

using namespace ctltest;
using Qor::m2StateButton;
using Qor::mButCtl;
using Qor::mGroupCtl;
using Qor::mKbdEvent;
using Qor::mPushButton;
using Qor::mRadioButton;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_buttons"));

using Buttons = DisplayTest;
using ButtonScripts = LookTest;
using Groups = LookTest;

constexpr mColorSpec grey(0xFF808080u);

// The id of the dialog's focused child, or 0 for none. For a focused group this is the group's id,
// not that of the radio button inside it.
std::uint32_t focusOf(mDialog* d)
{
    return d->getFocusChild() ? d->getFocusChild()->getId() : 0;
}

// Kinds other than two-state and radio come out as push buttons. The parent takes the new button,
// so deleting the dialog is enough to clean up.
mButCtl* makeButton(mCtl::ctlType k, std::uint32_t id, mCompLayer* parent, mRect<short> r)
{
    switch (k) {
    case mCtl::ct2State:
        return themed(new m2StateButton(id, parent, 0, r, "b", 0, grey, nullptr));
    case mCtl::ctRadio:
        return themed(new mRadioButton(id, parent, 0, r, "b", 0, grey, nullptr));
    default:
        return themed(new mPushButton(id, parent, 0, r, "b", 0, grey, nullptr));
    }
}

// One mouse event in display coordinates. In the scripts type 1 presses, 7 moves with the button
// held and 4 releases.
struct Step {
    int type, x, y;
};

// Buttons 11 at (10, 20, 20, 10) and 12 at (40, 20, 20, 10) in a dialog at the origin.
struct Pair {
    Pair(mCtl::ctlType k, std::set<std::uint32_t> const& pre)
    {
        dlg = new testDlg(1, R(0, 0, 90, 70));
        a = makeButton(k, 11, dlg, R(10, 20, 20, 10));
        b = makeButton(k, 12, dlg, R(40, 20, 20, 10));
        // Selections are made before the dialog is shown and before a test creates its spy, so
        // they are a starting state and not part of the recorded events.
        for (mButCtl* x : {a, b})
            if (pre.count(x->getId()))
                x->setSelected(true);
        dlg->setVisible(true);
        // The dialog is drawn once before any input. The cast relies on the fixture having
        // installed a recDisplay as the application's display.
        static_cast<recDisplay*>(Qor::mApp::display)->redraw();
    }
    // Reads the state that is showing, so a push button counts as selected while it is held down,
    // although it keeps no selection after release.
    std::set<std::uint32_t> selected() const
    {
        std::set<std::uint32_t> s;
        for (mButCtl* x : {a, b})
            if (x->isSelected())
                s.insert(x->getId());
        return s;
    }
    testDlg* dlg;
    mButCtl* a;
    mButCtl* b;
};
} // namespace

TEST_P(ButtonScripts, MouseScriptsPerKind)
{
    struct Case {
        char const* name;
        mCtl::ctlType kind;
        std::set<std::uint32_t> pre;
        // The point (15, 25) is inside button 11 and (45, 25) inside button 12. The point (80, 60)
        // is in the dialog but outside both buttons, so a move there is a drag out.
        std::vector<Step> steps;
        // What shows after the last step, which may be in the middle of a press. With radio 12
        // selected, pressing 11 shows {11} at once, and dragging out to (80, 60) shows {12} again.
        std::set<std::uint32_t> selected;
        // Each entry is a control id and an event code. A push button's click is "11 2", while a
        // changed two-state or radio button sends "11 1". These come on release inside the button,
        // so the scripts that stop earlier expect none.
        std::vector<std::string> events;
    } const cases[] = {
        {"push: click", mCtl::ctPushButton, {}, {{1, 15, 25}, {4, 15, 25}}, {}, {"11 2"}},
        {"push: pressed while held", mCtl::ctPushButton, {}, {{1, 15, 25}}, {11}, {}},
        {"push: drag out shows released", mCtl::ctPushButton, {}, {{1, 15, 25}, {7, 80, 60}}, {}, {}},
        {"push: release outside sends nothing",
         mCtl::ctPushButton,
         {},
         {{1, 15, 25}, {7, 80, 60}, {4, 80, 60}},
         {},
         {}},
        {"push: back in before release clicks",
         mCtl::ctPushButton,
         {},
         {{1, 15, 25}, {7, 80, 60}, {7, 16, 26}, {4, 16, 26}},
         {},
         {"11 2"}},
        {"two-state: click ticks", mCtl::ct2State, {}, {{1, 15, 25}, {4, 15, 25}}, {11}, {"11 1"}},
        {"two-state: click unticks", mCtl::ct2State, {11}, {{1, 15, 25}, {4, 15, 25}}, {}, {"11 1"}},
        {"two-state: drag out shows the old state", mCtl::ct2State, {}, {{1, 15, 25}, {7, 80, 60}}, {}, {}},
        {"two-state: release outside keeps it",
         mCtl::ct2State,
         {12},
         {{1, 45, 25}, {7, 80, 60}, {4, 80, 60}},
         {12},
         {}},
        {"two-state: independent of each other", mCtl::ct2State, {12}, {{1, 15, 25}, {4, 15, 25}}, {11, 12}, {"11 1"}},
        {"radio: click takes the selection", mCtl::ctRadio, {12}, {{1, 15, 25}, {4, 15, 25}}, {11}, {"11 1"}},
        {"radio: pressed already shows selected", mCtl::ctRadio, {12}, {{1, 15, 25}}, {11}, {}},
        {"radio: drag out gives the selection back", mCtl::ctRadio, {12}, {{1, 15, 25}, {7, 80, 60}}, {12}, {}},
        {"radio: release outside restores", mCtl::ctRadio, {12}, {{1, 15, 25}, {7, 80, 60}, {4, 80, 60}}, {12}, {}},
        {"radio: release outside with none before", mCtl::ctRadio, {}, {{1, 15, 25}, {7, 80, 60}, {4, 80, 60}}, {}, {}},
        {"radio: the selected one sends nothing", mCtl::ctRadio, {12}, {{1, 45, 25}, {4, 45, 25}}, {12}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p(c.kind, c.pre);
        // Created after the pair, so that only events caused by the script are recorded.
        ctlSpy spy;
        for (Step const& s : c.steps)
            mouse(disp, s.type, s.x, s.y);
        EXPECT_EQ(p.selected(), c.selected);
        EXPECT_EQ(spy.events, c.events);
        // Some scripts end without a release, so the dialog may be deleted here while one of its
        // buttons is still held.
        delete p.dlg;
    }
}

TEST_P(ButtonScripts, DisabledButtonsIgnoreThePress)
{
    for (mCtl::ctlType k : {mCtl::ctPushButton, mCtl::ct2State, mCtl::ctRadio}) {
        SCOPED_TRACE(k);
        Pair p(k, {});
        // Button 11 is the one under the mouse. Neither the press nor the release may leave a mark
        // on it or send an event.
        p.a->setEnabled(false);
        ctlSpy spy;
        mouse(disp, 1, 15, 25);
        mouse(disp, 4, 15, 25);
        EXPECT_TRUE(p.selected().empty());
        EXPECT_TRUE(spy.events.empty());
        delete p.dlg;
    }
}

TEST_P(ButtonScripts, SpaceActsOnlyAfterItsKeyDown)
{
    struct Key {
        mKbdEvent::mVirtkey k;
        bool down;
    };
    constexpr Key spaceDown{mKbdEvent::vkSpace, true}, spaceUp{mKbdEvent::vkSpace, false};
    constexpr Key tab{mKbdEvent::vkTab, true};
    constexpr Key withdraw{mKbdEvent::vkNone, false}; // the display takes the keyboard away
    struct Case {
        char const* name;
        mCtl::ctlType kind;
        std::set<std::uint32_t> pre;
        // In {tab, spaceDown, tab, spaceUp} the focus goes from 11 to 12, which sees the key-down,
        // and then back to 11, which sees only the key-up. Nothing is clicked, and 12 does not
        // stay pressed.
        std::vector<Key> keys;
        std::set<std::uint32_t> selected;
        // The kinds differ when the keyboard is withdrawn during a held space. A push button is
        // released silently and a two-state button returns to its old state, but a radio button
        // keeps the pending selection and sends "11 1".
        std::vector<std::string> events;
    } const cases[] = {
        {"push: space clicks", mCtl::ctPushButton, {}, {spaceDown, spaceUp}, {}, {"11 2"}},
        {"push: held space shows pressed", mCtl::ctPushButton, {}, {spaceDown}, {11}, {}},
        {"push: key-up alone does nothing", mCtl::ctPushButton, {}, {spaceUp}, {}, {}},
        {"push: key-down went to another button", mCtl::ctPushButton, {}, {tab, spaceDown, tab, spaceUp}, {}, {}},
        {"two-state: space ticks", mCtl::ct2State, {}, {spaceDown, spaceUp}, {11}, {"11 1"}},
        {"two-state: a repeated key-down toggles once",
         mCtl::ct2State,
         {},
         {spaceDown, spaceDown, spaceUp},
         {11},
         {"11 1"}},
        {"two-state: key-up alone does nothing", mCtl::ct2State, {}, {spaceUp}, {}, {}},
        {"two-state: keyboard withdrawn restores", mCtl::ct2State, {}, {spaceDown, withdraw}, {}, {}},
        {"radio: space selects", mCtl::ctRadio, {12}, {spaceDown, spaceUp}, {11}, {"11 1"}},
        {"radio: key-up alone does nothing", mCtl::ctRadio, {}, {spaceUp}, {}, {}},
        {"radio: keyboard withdrawn reports the pending selection",
         mCtl::ctRadio,
         {},
         {spaceDown, withdraw},
         {11},
         {"11 1"}},
        {"push: keyboard withdrawn releases", mCtl::ctPushButton, {}, {spaceDown, withdraw, spaceUp}, {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p(c.kind, c.pre);
        // Keys go to the focused control, so every script starts at button 11.
        p.dlg->setFocus(p.a);
        ctlSpy spy;
        for (Key const& k : c.keys) {
            // The vkNone entry is not sent as a key. It makes the display release the keyboard, as
            // if the focus were taken away during a press.
            if (k.k == mKbdEvent::vkNone)
                disp.releaseKbd();
            else
                key(disp, k.k, k.down);
        }
        EXPECT_EQ(p.selected(), c.selected);
        EXPECT_EQ(spy.events, c.events);
        delete p.dlg;
    }
}

TEST_F(Buttons, AButtonWhoseHandlerDeletesItsDialogIsNotTouchedAgain)
{
    struct closer : testDlg {
        using testDlg::testDlg;
        // Deletes the dialog, and with it the button that is still sending the event. After that
        // only a constant is returned, since no member may be used any more.
        bool handleCtlEvent(mLayer* c, int code) override
        {
            if (c->getId() == 11 && code == 2) {
                delete this;
                return true;
            }
            return testDlg::handleCtlEvent(c, code);
        }
    };
    auto* d = new closer(1, R(0, 0, 90, 70));
    new mPushButton(11, d, 0, R(10, 20, 20, 10), "OK", 0, grey, nullptr);
    d->setVisible(true);
    mouse(disp, 1, 15, 25);
    // The release makes the click, so the dialog is already gone when this call returns and d must
    // not be used again.
    mouse(disp, 4, 15, 25);
    // Neither the active dialog nor the mouse capture may still point at a deleted object.
    EXPECT_EQ(mDialog::activeDlg, nullptr);
    EXPECT_EQ(disp.getCapture(), nullptr);
}

TEST_F(Buttons, ImagesFollowTheStateOnlyWithACompletePair)
{
    auto img = [](std::uint32_t c) {
        return mBitmap::create(mSize<short>(2, 2), mColorSpec(c), mBitmap::pf32Bit, nullptr);
    };
    mBitmap* n = img(0xFF000001u);
    mBitmap* pr = img(0xFF000002u);
    mBitmap* d = img(0xFF000003u);
    auto* b = new mPushButton(11, &disp, 0, R(0, 0, 10, 10), "b", 0, grey, nullptr);
    // The images are for normal, pressed, disabled, and disabled while pressed. The last is left
    // out, so the enabled pair is complete and the disabled pair is not.
    b->setImages(n, pr, d, nullptr);
    EXPECT_EQ(b->getImage(), n);
    b->setSelected(true);
    EXPECT_EQ(b->getImage(), pr);
    b->setEnabled(false); // no disabled-and-pressed image: keeps what it shows
    EXPECT_EQ(b->getImage(), pr);
    // The button is now disabled and not pressed, for which an image was given. Its pair is
    // incomplete, though, so the picture stays at the one shown before.
    b->setSelected(false);
    EXPECT_EQ(b->getImage(), pr);
    delete b;
    // A result of 0 means that the test held the last reference, so the deleted button has kept
    // none of its own.
    for (mBitmap* x : {n, pr, d})
        EXPECT_EQ(x->release(), 0);
}

// --- groups --------------------------------------------------------------------------------------------

namespace {
// A dialog with a button 11, then a group 30 of radio buttons 31, 32, 33.
struct radioGroup {
    // The argument is 0 for no selection or an id from 31 to 33, which is turned into an index by
    // taking off 31.
    explicit radioGroup(std::uint32_t selected)
    {
        dlg = new testDlg(1, R(0, 0, 90, 70));
        themed(new mPushButton(11, dlg, 0, R(2, 20, 5, 5), "b", 0, grey, nullptr));
        group = themed(new mGroupCtl(30, dlg, 1, R(10, 20, 60, 40), "g", 0, grey, nullptr));
        // Positions are relative to the group at (10, 20). Radio 31 at (5, 5) is therefore at (15,
        // 25) on the display, and the others follow 10 rows apart.
        for (std::uint32_t i = 0; i < 3; ++i)
            radios[i] = themed(new mRadioButton(31 + i, group, static_cast<short>(i), R(5, 5 + 10 * int(i), 20, 8), "r",
                                                0, grey, nullptr));
        if (selected)
            radios[selected - 31]->setSelected(true);
        dlg->setVisible(true);
        static_cast<recDisplay*>(Qor::mApp::display)->redraw();
    }
    // The focus inside the group, or 0 for none. It is separate from the dialog's focus, which
    // focusOf() reads.
    std::uint32_t focus() const { return group->getFocusChild() ? group->getFocusChild()->getId() : 0; }
    testDlg* dlg;
    mGroupCtl* group;
    mRadioButton* radios[3];
};
} // namespace

TEST_P(Groups, ArrowsMoveFocusAndSelectionInsideTheGroup)
{
    struct Case {
        char const* name;
        std::uint32_t selected;
        std::uint32_t disabled;
        std::vector<mKbdEvent::mVirtkey> arrows;
        // Focus and selection move together, wrapping at both ends: down from 33 gives 31, up from
        // 31 gives 33. With nothing focused in the group, down goes to the first button.
        std::uint32_t focus;
        std::vector<std::string> events;
    } const cases[] = {
        {"down on the last wraps to the first", 33, 0, {mKbdEvent::vkDown}, 31, {"31 1"}},
        {"up on the first wraps to the last", 31, 0, {mKbdEvent::vkUp}, 33, {"33 1"}},
        {"right and left", 31, 0, {mKbdEvent::vkRight, mKbdEvent::vkLeft}, 31, {"32 1", "31 1"}},
        {"a disabled child still takes the focus", 31, 32, {mKbdEvent::vkDown}, 32, {"32 1"}},
        {"no selection: the group enters with no focus", 0, 0, {mKbdEvent::vkDown}, 31, {"31 1"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        radioGroup g(c.selected);
        if (c.disabled)
            g.radios[c.disabled - 31]->setEnabled(false);
        key(disp, mKbdEvent::vkTab, true); // from the button into the group
        ASSERT_EQ(focusOf(g.dlg), 30u);
        // Entering the group puts the focus on its selected button, so with nothing selected the
        // group has the dialog's focus but no focused child.
        EXPECT_EQ(g.focus(), c.selected);
        ctlSpy spy;
        for (auto a : c.arrows) {
            // Both halves of the keystroke are sent, yet each arrow may cause only one event, the
            // one from the newly selected button.
            key(disp, a, true);
            key(disp, a, false);
        }
        EXPECT_EQ(g.focus(), c.focus);
        EXPECT_EQ(spy.events, c.events);
        // Counting over all three buttons shows that the earlier selection was really cleared,
        // which looking at the focused button alone would not.
        int selected = 0;
        for (mRadioButton* r : g.radios)
            selected += r->isSelected();
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(g.group->getFocusChild()->getAttrib() & mCtl::caFocused);
        // One Tab leaves the group whichever radio button has the focus, and the group then
        // forgets its focused child.
        key(disp, mKbdEvent::vkTab, true); // Tab leaves the group for the dialog
        EXPECT_EQ(focusOf(g.dlg), 11u);
        EXPECT_EQ(g.focus(), 0u);
        delete g.dlg;
    }
}

TEST_P(Groups, EnablingReachesEveryChildAndThePressPassesThrough)
{
    radioGroup g(31);
    // One button is disabled on its own beforehand. Enabling the group enables it too, so a
    // child's separate state does not survive switching the group off and on.
    g.radios[1]->setEnabled(false);
    g.group->setEnabled(false);
    for (mRadioButton* r : g.radios)
        EXPECT_FALSE(r->isEnabled());
    g.group->setEnabled(true);
    for (mRadioButton* r : g.radios)
        EXPECT_TRUE(r->isEnabled());
    // The point is inside the group but on none of its buttons, so the dialog behind is found. The
    // next point, (20, 27), lies in radio 31.
    EXPECT_EQ(disp.findLayer(mPoint<short>(60, 50)), g.dlg); // group background
    EXPECT_EQ(disp.findLayer(mPoint<short>(20, 27)), g.radios[0]);
}

TEST_P(Groups, RadioSetsUnderDifferentParentsAreIndependent)
{
    radioGroup g(31);
    // The parent is the dialog and not the group, which puts this button in a set of its own.
    // Selecting it must leave 31 selected.
    auto* outside = new mRadioButton(40, g.dlg, 5, R(75, 20, 10, 10), "r", 0, grey, nullptr);
    outside->setSelected(true);
    EXPECT_TRUE(g.radios[0]->isSelected());
    // Any member can be asked for its set's selection: radio 33 answers with 31, while the outside
    // button answers with itself.
    EXPECT_EQ(g.radios[2]->getSelected(), g.radios[0]);
    EXPECT_EQ(outside->getSelected(), outside);
}

// These two suites are written with TEST_P and need instantiating before their tests can run. The
// Buttons tests use TEST_F and need no such line.
QV_EVERY_LOOK(ButtonScripts);
QV_EVERY_LOOK(Groups);

} // namespace ctlButton_test_unit
