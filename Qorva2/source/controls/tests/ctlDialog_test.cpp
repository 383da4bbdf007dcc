// The control base and dialogs: inheritance of colour and font, hit tests,
// focus order, the key-down-seen rule, drag, resize, the close box,
// modality and activation, all driven through the display's routing.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "sourceEnvironment.h"

namespace ctlDialog_test_unit {

using namespace ctltest;
using Qor::mKbdEvent;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_dialog"));

using CtlBase = DisplayTest;
using DialogFocus = LookTest;
using DialogKeys = LookTest;
using DialogMouse = LookTest;
using DialogModal = LookTest;

int beeps()
{
    return coretest::clock()->beeps;
}

std::uint32_t focusId(mDialog* d)
{
    return d->getFocusChild() ? d->getFocusChild()->getId() : 0;
}
} // namespace

// --- control base -------------------------------------------------------------------------

TEST_F(CtlBase, ColourAndFontComeFromTheDialogOnlyInsideOne)
{
    Qor::mFont* appFont = Qor::mApp::app->getDefaultFont();
    auto* dlg = new testDlg(1, R(10, 10, 60, 50));
    struct Case {
        char const* name;
        bool inside;
        std::uint32_t colour, expected;
    } const cases[] = {
        {"no alpha inside takes the dialog's", true, 0x00FFFFFFu, 0xFFC0C0C0u},
        {"opaque inside is kept", true, 0xFF112233u, 0xFF112233u},
        {"no alpha outside is black", false, 0x00FFFFFFu, 0xFF000000u},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        mCtl* k = new mCtl(mCtl::ctStatic, 0, 5, c.inside ? dlg : nullptr, 0, R(0, 0, 5, 5), nullptr, 0, nullptr,
                           nullptr, mColorSpec(c.colour), nullptr);
        EXPECT_EQ(std::uint32_t(k->getColor()), c.expected);
        EXPECT_EQ(k->getFont(), c.inside ? dlg->getFont() : nullptr);
        EXPECT_STREQ(k->getText(), "");
        EXPECT_EQ(k->getAttrib() & mCtl::caLayoutSuspended, 0u);
        delete k;
    }
    EXPECT_EQ(dlg->getFont(), appFont);
}

TEST_F(CtlBase, WithoutThemeOnlyAnOpaqueVisibleControlHits)
{
    struct Case {
        char const* name;
        std::uint32_t colour;
        bool visible;
        mPoint<short> p;
        int expected;
    } const cases[] = {
        {"opaque inside", 0xFF000000u, true, {5, 5}, 1},
        {"opaque outside", 0xFF000000u, true, {20, 5}, 0},
        {"no alpha inside", 0x00FFFFFFu, true, {5, 5}, 0},
        {"hidden inside", 0xFF000000u, false, {5, 5}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A parent with an opaque colour, so that the child keeps its own alpha.
        auto* host = new mCtl(mCtl::ctUser, 0, 9, &disp, 0, R(0, 0, 50, 50), "", 0, nullptr, nullptr,
                              mColorSpec(0xFF000000u), nullptr);
        auto* k = new mCtl(mCtl::ctUser, 0, 5, host, 0, R(0, 0, 10, 10), "", 0, nullptr, nullptr,
                           mColorSpec(0xFF000000u), nullptr);
        k->setColor(mColorSpec(c.colour));
        k->setVisible(c.visible);
        EXPECT_EQ(k->internalHitTest(c.p), c.expected);
        EXPECT_EQ(host->findLayer(c.p) == k, c.expected != 0);
        delete host;
    }
}

TEST_F(CtlBase, DisablingGivesBackCaptureAndKeyboard)
{
    mCtl* k = ctl(&disp, 5, R(0, 0, 10, 10));
    disp.captureMouse(k);
    disp.setKbdFocus(k);
    k->setEnabled(false);
    EXPECT_EQ(disp.getCapture(), nullptr);
    EXPECT_EQ(disp.getKbdFocus(), nullptr);
    EXPECT_FALSE(k->isEnabled());
    disp.redraw();
    k->setSelected(false); // already so: nothing to repaint
    EXPECT_FALSE(k->isDirty());
    k->setSelected(true);
    EXPECT_TRUE(k->isDirty());
}

TEST_F(CtlBase, LayoutWaitsWhileSuspendedAndRunsAtTheNextUpdate)
{
    mCtl* k = new mCtl(mCtl::ctUser, 0, 5, &disp, 0, R(0, 0, 10, 10), "", mCtl::caLayoutSuspended, &parts(), nullptr,
                       mColorSpec(0xFF000000u), nullptr);
    k->setText("x");
    k->internalCalcLayout();
    EXPECT_TRUE(k->getAttrib() & mCtl::caLayoutNeeded);
    k->clearAttrib(mCtl::caLayoutSuspended);
    disp.redraw();
    EXPECT_FALSE(k->getAttrib() & mCtl::caLayoutNeeded);
}

TEST_F(CtlBase, NextAndPreviousControlDoNotWrap)
{
    auto* host = new mCompLayer(1, R(0, 0, 50, 50));
    add(host);
    mCtl* a = ctl(host, 2, R(0, 0, 5, 5), 0, mCtl::ctUser, 0);
    auto* plain = new mCompLayer(3, R(0, 0, 5, 5));
    plain->setParent(host);
    host->setChildPriority(plain, 1);
    mCtl* b = ctl(host, 4, R(0, 0, 5, 5), 0, mCtl::ctUser, 2);
    EXPECT_EQ(a->nextCtl(), b);
    EXPECT_EQ(b->nextCtl(), nullptr);
    EXPECT_EQ(b->prevCtl(), a);
    EXPECT_EQ(a->prevCtl(), nullptr);
}

// --- focus order --------------------------------------------------------------------------------

TEST_P(DialogFocus, TabWalksStopsEnteringPlainCompositesOnly)
{
    auto* dlg = new testDlg(1, R(0, 0, 90, 70));
    ctl(dlg, 11, R(0, 20, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 0);
    auto* plain = new mCompLayer(2, R(0, 30, 20, 10));
    plain->setParent(dlg);
    dlg->setChildPriority(plain, 1);
    plain->setVisible(true);
    ctl(plain, 12, R(0, 0, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 0);
    ctl(plain, 13, R(5, 0, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 1);
    ctl(dlg, 14, R(10, 20, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 2)->setEnabled(false);
    ctl(dlg, 15, R(20, 20, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 3)->setVisible(false);
    ctl(dlg, 16, R(30, 20, 5, 5), 0, mCtl::ctPushButton, 4);
    mCtl* group = ctl(dlg, 17, R(40, 20, 20, 20), mCtl::caTabStop, mCtl::ctGroup, 5);
    ctl(group, 18, R(0, 0, 5, 5), mCtl::caTabStop, mCtl::ctPushButton, 0);
    dlg->setVisible(true);
    ASSERT_EQ(focusId(dlg), 11u);

    struct Case {
        char const* name;
        Qor::mEvent::keyQualState q;
        std::vector<std::uint32_t> order;
    } const cases[] = {
        {"forward wraps to the first", Qor::mEvent::kqNone, {12, 13, 17, 11}},
        {"shift goes back and wraps to the last", Qor::mEvent::kqShift, {17, 13, 12, 11}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> seen;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            key(disp, mKbdEvent::vkTab, true, c.q);
            key(disp, mKbdEvent::vkTab, false, c.q);
            seen.push_back(focusId(dlg));
            EXPECT_TRUE(dlg->getFocusChild()->getAttrib() & mCtl::caFocused);
        }
        EXPECT_EQ(seen, c.order);
    }
    EXPECT_FALSE(dlg->getCtl(12)->getAttrib() & mCtl::caFocused);
    ASSERT_NE(dlg->getCtl(18), nullptr); // groups are searched inside, not walked by Tab
    EXPECT_EQ(dlg->getCtl(12)->getId(), 12u);
    EXPECT_EQ(dlg->getCtl(99), nullptr);
}

TEST_P(DialogFocus, OneStopKeepsTheFocusAndNoStopLeavesNone)
{
    auto* one = new testDlg(1, R(0, 0, 40, 40));
    ctl(one, 11, R(0, 20, 5, 5));
    ctl(one, 12, R(10, 20, 5, 5), 0);
    one->setVisible(true);
    key(disp, mKbdEvent::vkTab, true);
    EXPECT_EQ(focusId(one), 11u);
    delete one;

    auto* none = new testDlg(2, R(0, 0, 40, 40));
    mCtl* plain = ctl(none, 21, R(0, 20, 5, 5), 0);
    none->setVisible(true);
    none->setFocus(plain);
    key(disp, mKbdEvent::vkTab, true);
    EXPECT_EQ(focusId(none), 0u);
    EXPECT_FALSE(plain->getAttrib() & mCtl::caFocused);
}

TEST_P(DialogFocus, FocusComesBackAfterTheApplicationReturns)
{
    auto* dlg = new testDlg(1, R(0, 0, 40, 40));
    ctl(dlg, 11, R(0, 20, 5, 5));
    mCtl* second = ctl(dlg, 12, R(10, 20, 5, 5));
    dlg->setVisible(true);
    dlg->setFocus(second);
    Qor::mEvent::internalDispatch(Qor::mSysEvent(Qor::mSysEvent::seDeactivated, nullptr));
    EXPECT_EQ(focusId(dlg), 0u);
    EXPECT_FALSE(second->getAttrib() & mCtl::caFocused);
    Qor::mEvent::internalDispatch(Qor::mSysEvent(Qor::mSysEvent::seActivated, nullptr));
    EXPECT_EQ(focusId(dlg), 12u);
    EXPECT_TRUE(second->getAttrib() & mCtl::caFocused);
}

TEST_P(DialogFocus, DeletingTheFocusedControlLeavesNoDanglingFocus)
{
    auto* dlg = new testDlg(1, R(0, 0, 40, 40));
    mCtl* only = ctl(dlg, 11, R(0, 20, 5, 5));
    dlg->setVisible(true);
    ASSERT_EQ(dlg->getFocusChild(), only);
    delete only;
    EXPECT_EQ(dlg->getFocusChild(), nullptr);
    key(disp, mKbdEvent::vkTab, true); // must not touch the deleted control
    EXPECT_EQ(dlg->getFocusChild(), nullptr);
}

// A dialog that closes gives the keyboard back to the dialog that had it
// before (its focused control focused again); not when the keyboard went to
// something outside every dialog in between.
TEST_P(DialogFocus, AClosedDialogGivesTheKeyboardBack)
{
    auto* first = new testDlg(1, R(0, 0, 40, 40));
    mCtl* field = ctl(first, 11, R(0, 20, 5, 5));
    first->setVisible(true);
    ASSERT_EQ(Qor::mDialog::activeDlg, first);
    auto* box = new testDlg(2, R(50, 0, 40, 40));
    box->setVisible(true);
    ASSERT_EQ(Qor::mDialog::activeDlg, box);
    EXPECT_FALSE(field->getAttrib() & mCtl::caFocused);
    delete box;
    EXPECT_EQ(Qor::mDialog::activeDlg, first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(disp.getKbdFocus(), first);
    EXPECT_TRUE(field->getAttrib() & mCtl::caFocused);

    // The keyboard goes outside the dialogs, then a box comes and goes.
    auto* outside = ctl(&disp, 30, R(100, 100, 5, 5));
    disp.setKbdFocus(outside);
    EXPECT_EQ(Qor::mDialog::activeDlg, nullptr);
    box = new testDlg(2, R(50, 0, 40, 40));
    box->setVisible(true);
    delete box;
    EXPECT_EQ(Qor::mDialog::activeDlg, nullptr) << "the first dialog had not had the keyboard last";
    delete outside;
}

// --- keys ----------------------------------------------------------------------------------------

TEST_P(DialogKeys, ReturnAndEscapeActOnlyAfterTheirKeyDown)
{
    enum button { noButton, enabledButton, disabledButton };
    struct Step {
        mKbdEvent::mVirtkey k;
        bool down;
    };
    struct Case {
        char const* name;
        std::uint32_t attrib;
        button focus;
        std::vector<Step> keys;
        std::vector<std::string> events;
    } const cases[] = {
        {"return accepts", 0, noButton, {{mKbdEvent::vkReturn, true}, {mKbdEvent::vkReturn, false}}, {"1 1"}},
        {"return up alone does nothing", 0, noButton, {{mKbdEvent::vkReturn, false}}, {}},
        {"escape cancels", 0, noButton, {{mKbdEvent::vkEscape, true}, {mKbdEvent::vkEscape, false}}, {"1 2"}},
        {"escape up alone does nothing", 0, noButton, {{mKbdEvent::vkEscape, false}}, {}},
        {"one down, one action",
         0,
         noButton,
         {{mKbdEvent::vkReturn, true}, {mKbdEvent::vkReturn, false}, {mKbdEvent::vkReturn, false}},
         {"1 1"}},
        {"return presses the focused button",
         0x20,
         enabledButton,
         {{mKbdEvent::vkReturn, true}, {mKbdEvent::vkReturn, false}},
         {"11 2"}},
        {"a disabled focused button leaves accept",
         0x20,
         disabledButton,
         {{mKbdEvent::vkReturn, true}, {mKbdEvent::vkReturn, false}},
         {"1 1"}},
        {"without 0x20 the button is not pressed",
         0,
         enabledButton,
         {{mKbdEvent::vkReturn, true}, {mKbdEvent::vkReturn, false}},
         {"1 1"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dlg = new testDlg(1, R(0, 0, 40, 40), c.attrib);
        mCtl* b = ctl(dlg, 11, R(0, 20, 5, 5), c.focus == noButton ? 0u : std::uint32_t(mCtl::caTabStop));
        dlg->setVisible(true);
        if (c.focus == disabledButton)
            b->setEnabled(false);
        ctlSpy spy;
        for (Step const& s : c.keys)
            key(disp, s.k, s.down);
        EXPECT_EQ(spy.events, c.events);
        delete dlg;
    }
}

// --- mouse -----------------------------------------------------------------------------------------

namespace {
// A dialog at (20, 20, 50, 40) on a 100 x 80 port (a theme may grow it past
// its shadow). Presses land on a part found by its hit code; moves are
// relative to the press, or absolute far outside the port.
constexpr std::uint32_t closeBox = 0x80;

enum part { title = 6, closeButton = 15, topLeft = 7, bottomRight = 11 };

struct MouseStep {
    int type, x, y;
    bool absolute = false;
};

// Where a part of a dialog of these bounds lies in the look under test: a
// resizable twin with a close box is shown and scanned, the outer corner
// found from its own side.
mPoint<short> partAt(mDisplay& disp, mRect<short> r, part p)
{
    auto* twin = new testDlg(99, r, mDialog::daResizable | closeBox);
    twin->setVisible(true);
    static_cast<recDisplay&>(disp).redraw();
    mRect<short> b = twin->getBounds();
    mPoint<short> found(-1, -1);
    for (int i = 0; i < b.width * b.height && found.x < 0; ++i) {
        int k = p == bottomRight ? b.width * b.height - 1 - i : i;
        mPoint<short> q(static_cast<short>(b.x + k % b.width), static_cast<short>(b.y + k / b.width));
        if (twin->internalHitTest(q) == p)
            found = q;
    }
    delete twin;
    return found;
}

using boundsFn = mRect<short> (*)(mRect<short> b, short top);
} // namespace

TEST_P(DialogMouse, DragResizeAndCloseBox)
{
    struct Case {
        char const* name;
        std::uint32_t attrib;
        short refuseGrowth; // a width this much wider is refused; -1 none
        part at;
        std::vector<MouseStep> steps; // after the press
        boundsFn bounds;
        std::vector<std::string> events;
    } const cases[] = {
        {"drag follows the mouse",
         0,
         -1,
         title,
         {{7, 10, 5}, {4, 10, 5}},
         [](mRect<short> b, short) { return R(b.x + 10, b.y + 5, b.width, b.height); },
         {"1 3"}},
        {"drag left keeps 20 px in the port",
         0,
         -1,
         title,
         {{7, -300, 0}, {4, -300, 0}},
         [](mRect<short> b, short) { return R(20 - b.width, b.y, b.width, b.height); },
         {"1 3"}},
        {"drag right keeps 20 px in the port",
         0,
         -1,
         title,
         {{7, 300, 0}, {4, 300, 0}},
         [](mRect<short> b, short) { return R(80, b.y, b.width, b.height); },
         {"1 3"}},
        {"drag down keeps the title in the port",
         0,
         -1,
         title,
         {{7, 0, 500}, {4, 0, 500}},
         [](mRect<short> b, short top) { return R(b.x, 80 - top, b.width, b.height); },
         {"1 3"}},
        {"drag up stops at the port's top",
         0,
         -1,
         title,
         {{7, 0, -100}, {4, 0, -100}},
         [](mRect<short> b, short) { return R(b.x, 0, b.width, b.height); },
         {"1 3"}},
        {"a fixed dialog does not drag",
         mDialog::daFixed,
         -1,
         title,
         {{7, 10, 5}, {4, 10, 5}},
         [](mRect<short> b, short) { return b; },
         {}},
        {"resize stops at 16 x 20",
         mDialog::daResizable,
         -1,
         bottomRight,
         {{7, -100, -100, true}, {4, -100, -100, true}},
         [](mRect<short> b, short) { return R(b.x, b.y, 16, 20); },
         {"1 4", "1 5", "1 6"}},
        {"resize from the top-left keeps the other corner",
         mDialog::daResizable,
         -1,
         topLeft,
         {{7, 300, 300, true}, {4, 300, 300, true}},
         [](mRect<short> b, short) { return R(b.x + b.width - 16, b.y + b.height - 20, 16, 20); },
         {"1 4", "1 5", "1 6"}},
        {"a refused size changes nothing",
         mDialog::daResizable,
         10,
         bottomRight,
         {{7, 10, 0}, {4, 10, 0}},
         [](mRect<short> b, short) { return b; },
         {"1 4", "1 6"}},
        {"a border of a fixed-size dialog starts nothing",
         0,
         -1,
         bottomRight,
         {{7, 10, 0}, {4, 10, 0}},
         [](mRect<short> b, short) { return b; },
         {}},
        {"close box released on it cancels",
         0,
         -1,
         closeButton,
         {{4, 0, 0}},
         [](mRect<short> b, short) { return b; },
         {"1 2"}},
        {"close box released off it does nothing",
         0,
         -1,
         closeButton,
         {{7, 30, 50, true}, {4, 30, 50, true}},
         [](mRect<short> b, short) { return b; },
         {}},
        {"close box left and re-entered cancels",
         0,
         -1,
         closeButton,
         {{7, 30, 50, true}, {7, 0, 0}, {4, 0, 0}},
         [](mRect<short> b, short) { return b; },
         {"1 2"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        mPoint<short> at = partAt(disp, R(20, 20, 50, 40), c.at);
        ASSERT_GE(at.x, 0) << "no such part";
        auto* dlg = show(new testDlg(1, R(20, 20, 50, 40), c.attrib | closeBox));
        mRect<short> start = dlg->getBounds();
        dlg->refuseWidth = c.refuseGrowth < 0 ? -1 : static_cast<short>(start.width + c.refuseGrowth);
        ctlSpy spy;
        mouse(disp, 1, at.x, at.y);
        for (MouseStep const& s : c.steps)
            mouse(disp, s.type, s.absolute ? s.x : at.x + s.x, s.absolute ? s.y : at.y + s.y);
        EXPECT_EQ(dlg->getBounds(), c.bounds(start, dlg->getInsets().top));
        EXPECT_EQ(spy.events, c.events);
        EXPECT_EQ(disp.getCapture(), nullptr);
        EXPECT_FALSE(dlg->getAttrib() & mDialog::daClosePressed);
        delete dlg;
    }
}

TEST_P(DialogMouse, FixedBitHoldsStillDuringADrag)
{
    mPoint<short> at = partAt(disp, R(20, 20, 50, 40), title);
    auto* dlg = show(new testDlg(1, R(20, 20, 50, 40)));
    mouse(disp, 1, at.x, at.y);
    dlg->setAttrib(mDialog::daFixed);
    EXPECT_FALSE(dlg->getAttrib() & mDialog::daFixed);
    mouse(disp, 4, at.x, at.y);
    dlg->setAttrib(mDialog::daFixed);
    EXPECT_TRUE(dlg->getAttrib() & mDialog::daFixed);
}

namespace {
// Deletes itself when cancelled, as an owner closing its window does.
struct selfClosing : testDlg {
    using testDlg::testDlg;
    bool handleCtlEvent(mLayer* c, int code) override
    {
        if (c == this && code == 2) {
            delete this;
            return true;
        }
        return testDlg::handleCtlEvent(c, code);
    }
};
} // namespace

TEST_P(DialogMouse, ADialogDeletedByItsCancelHandlerIsNotTouchedAgain)
{
    mPoint<short> at = partAt(disp, R(20, 20, 50, 40), closeButton);
    auto* dlg = show(new selfClosing(1, R(20, 20, 50, 40), closeBox));
    mouse(disp, 1, at.x, at.y);
    mouse(disp, 4, at.x, at.y);
    EXPECT_EQ(disp.getCapture(), nullptr);
    EXPECT_EQ(mDialog::activeDlg, nullptr);

    dlg = new selfClosing(2, R(20, 20, 50, 40), mDialog::daModal);
    dlg->setVisible(true);
    key(disp, mKbdEvent::vkEscape, true);
    key(disp, mKbdEvent::vkEscape, false);
    EXPECT_TRUE(disp.getModals().empty());
    EXPECT_EQ(disp.getKbdFocus(), nullptr);
}

// --- modality and activation ------------------------------------------------------------------------

TEST_P(DialogModal, OutsidePressBeepsOnlyForAModalDialog)
{
    struct Case {
        char const* name;
        std::uint32_t attrib;
        int beeps;
        bool stillActive;
    } const cases[] = {
        {"modal beeps and keeps the input", mDialog::daModal, 1, true},
        {"modeless passes the press on", 0, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dlg = new testDlg(1, R(20, 20, 30, 30), c.attrib);
        dlg->setVisible(true);
        int before = beeps();
        mouse(disp, 1, 5, 5);
        mouse(disp, 4, 5, 5);
        EXPECT_EQ(beeps() - before, c.beeps);
        EXPECT_EQ(mDialog::activeDlg == dlg, c.stillActive);
        delete dlg;
    }
}

TEST_P(DialogModal, ADialogOpenedUnderAModalOneIsModal)
{
    auto* first = new testDlg(1, R(0, 0, 30, 30), mDialog::daModal);
    first->setVisible(true);
    auto* second = new testDlg(2, R(40, 0, 30, 30));
    second->setVisible(true);
    EXPECT_TRUE(second->getAttrib() & mDialog::daModal);
    EXPECT_EQ(disp.getModals().front(), second);
    EXPECT_EQ(mDialog::activeDlg, second);
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(second->getPriority(), second->getBasePriority() + 100);
    // A modeless dialog cannot take over; closing the top one returns to the first.
    mDialog::setActive(nullptr);
    EXPECT_EQ(mDialog::activeDlg, second);
    delete second;
    EXPECT_EQ(mDialog::activeDlg, first);
    EXPECT_EQ(disp.getKbdFocus(), first);
}

TEST_P(DialogModal, ModalityIsNotAnAttributeToSet)
{
    auto* modeless = new testDlg(1, R(0, 0, 30, 30));
    modeless->setAttrib(mDialog::daModal);
    EXPECT_FALSE(modeless->getAttrib() & mDialog::daModal);
    delete modeless;
    auto* modal = new testDlg(2, R(0, 0, 30, 30), mDialog::daModal);
    modal->clearAttrib(mDialog::daModal);
    EXPECT_TRUE(modal->getAttrib() & mDialog::daModal);
}

TEST_P(DialogModal, ClickingAnotherDialogMovesActivationAndKeys)
{
    auto* a = new testDlg(1, R(0, 0, 30, 30));
    ctl(a, 11, R(2, 20, 5, 5));
    a->setVisible(true);
    auto* b = new testDlg(2, R(50, 0, 30, 30));
    b->setVisible(true);
    EXPECT_EQ(mDialog::activeDlg, b);
    EXPECT_FALSE(a->isSelected());
    mouse(disp, 1, 20, 25);
    mouse(disp, 4, 20, 25);
    EXPECT_EQ(mDialog::activeDlg, a);
    EXPECT_EQ(disp.getKbdFocus(), a);
    EXPECT_EQ(focusId(a), 11u); // the focus it had comes back with it
    ctlSpy spy;
    key(disp, mKbdEvent::vkEscape, true);
    key(disp, mKbdEvent::vkEscape, false);
    EXPECT_EQ(spy.events, (std::vector<std::string>{"1 2"}));
}

// A game's button that opens a window on the press: the press lands
// outside every dialog, yet the window it opened keeps the activation and
// the keys (Escape reaches it); a dialog active before the press loses them.
TEST_P(DialogModal, AWindowOpenedByAnOutsidePressStaysActive)
{
    struct opener : Qor::mEvHandler {
        opener() { mEvent::addHandler(*this, true); }
        ~opener() override { mEvent::remHandler(*this, false); }
        bool onMouseEvent(Qor::mMouseEvent const& e) override
        {
            if (e.type == Qor::mMouseEvent::meLeftDown && !opened) {
                opened = new testDlg(7, R(40, 40, 30, 30));
                opened->setVisible(true);
            }
            return true;
        }
        testDlg* opened = nullptr;
    };
    for (bool earlierActive : {false, true}) {
        SCOPED_TRACE(earlierActive ? "another dialog active before" : "none active before");
        testDlg* earlier = nullptr;
        if (earlierActive) {
            earlier = new testDlg(1, R(0, 0, 30, 30));
            earlier->setVisible(true);
        }
        opener press;
        mouse(disp, 1, 90, 5);
        mouse(disp, 4, 90, 5);
        ASSERT_NE(press.opened, nullptr);
        EXPECT_EQ(mDialog::activeDlg, press.opened);
        EXPECT_TRUE(press.opened->isSelected());
        EXPECT_EQ(disp.getKbdFocus(), press.opened);
        if (earlier) {
            EXPECT_FALSE(earlier->isSelected());
        }
        ctlSpy spy;
        key(disp, mKbdEvent::vkEscape, true);
        key(disp, mKbdEvent::vkEscape, false);
        EXPECT_EQ(spy.events, (std::vector<std::string>{"7 2"}));
        delete press.opened;
        delete earlier;
    }
}

TEST_P(DialogModal, CentredDialogSitsInThePortMiddle)
{
    // A theme may have grown the layer past its shadow first: the layer is centred.
    auto* dlg = new testDlg(1, R(0, 0, 31, 21), mDialog::daCentred);
    mSize<short> sz = dlg->getSize();
    EXPECT_EQ(dlg->getPosition(),
              mPoint<short>(static_cast<short>(50 - sz.width / 2), static_cast<short>(40 - sz.height / 2)));
}

TEST_P(DialogModal, AHungryLayerKeepsItsPressAndAPopupGetsTheKeys)
{
    auto* dlg = new testDlg(1, R(0, 0, 40, 40), mDialog::daModal);
    dlg->setVisible(true);
    auto* hungry = add(new Qor::mHungryLayer(5, R(60, 0, 30, 30)));
    auto* inside = add(new paintLayer(6, R(0, 0, 30, 30), 0xFFFFFFFFu), hungry);
    int before = beeps();
    journal().clear();
    mouse(disp, 1, 70, 10);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().front(), "mouse 6 1");
    EXPECT_EQ(beeps(), before);
    mouse(disp, 1, 50, 50); // elsewhere outside the modal dialog
    EXPECT_EQ(beeps(), before + 1);
    (void)inside;

    // A popup above the dialog takes the keys though the focus stays below.
    auto* popup = add(new paintLayer(7, R(5, 5, 10, 10), 0xFFFFFFFFu));
    disp.setModalDialog(popup);
    ctlSpy spy;
    journal().clear();
    key(disp, mKbdEvent::vkEscape, true);
    key(disp, mKbdEvent::vkEscape, false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 7 9 0", "key 7 9 1"}));
    EXPECT_TRUE(spy.events.empty());
    disp.killModalDialog(popup);
    key(disp, mKbdEvent::vkEscape, true);
    key(disp, mKbdEvent::vkEscape, false);
    EXPECT_EQ(spy.events, (std::vector<std::string>{"1 2"}));
}

QV_EVERY_LOOK(DialogFocus);
QV_EVERY_LOOK(DialogKeys);
QV_EVERY_LOOK(DialogMouse);
QV_EVERY_LOOK(DialogModal);

} // namespace ctlDialog_test_unit
