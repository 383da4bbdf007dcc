// A recording display, a theme with fixed dialog parts, a dialog that passes
// its events on and a spy on the handler chain, for the control tests; and
// the two looks every scripted case runs under.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "../../graphics/tests/gfxLayerKit.h"
#include "mCompTheme.h"
#include "mCtl.h"
#include "mDialog.h"
#include "mEvent.h"

namespace ctltest {

using namespace layertest;
using Qor::mCtl;
using Qor::mDialog;
using Qor::mEvent;
using Qor::mTheme;

// Dialog parts, in dialog coordinates: 3-pixel resize borders, the close box
// at (w-15, 3, 10, 10), the title band above y = 15, the content below it.
struct partsTheme : mTheme {
    void render(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&) override {}
    void internalCalcLayout(mCtl* c) override
    {
        c->setInsets(Qor::mInset<short>(0, c->getKind() == mCtl::ctDialog ? 15 : 0, 0, 0));
    }
    int internalHitTest(mCtl* c, mPoint<short> const& p) override
    {
        mRect<short> b = c->getBounds();
        if (!b.hasPoint(p))
            return 0;
        if (c->getKind() != mCtl::ctDialog)
            return 1;
        int x = p.x - b.x, y = p.y - b.y, w = b.width, h = b.height;
        bool l = x < 3, r = x >= w - 3, t = y < 3, bo = y >= h - 3;
        if (t)
            return l ? 7 : r ? 9 : 8;
        if (bo)
            return l ? 13 : r ? 11 : 12;
        if (l)
            return 14;
        if (r)
            return 10;
        if (x >= w - 15 && x < w - 5 && y < 13)
            return 15;
        return y < 15 ? 6 : 1;
    }
    void renderListItem(Qor::mListCtl*, mBitmap&, mRect<short>&, Qor::mLItem*, bool) override {}
    void renderPopupItem(Qor::mPopup*, mBitmap&, mRect<short>&, Qor::mLItem*, bool) override {}
    short calcListItemHeight(Qor::mList*, Qor::mLItem*) override { return 0; }
};

inline partsTheme& parts()
{
    static partsTheme* t = new partsTheme; // shared for the whole program
    return *t;
}

// The looks a scripted case runs under: the standard one (dialogs in the
// fixed parts above, controls in the standard theme), the image one (the
// same dialogs, controls in the image theme) and the default composite
// theme the build makes (the framework's archive 32).
enum class look { standard, image, composite };

inline look& currentLook()
{
    static look l = look::standard;
    return l;
}

inline mTheme* compositeTheme()
{
    static mTheme* t = Qor::mCompTheme::create(nullptr); // kept for the whole program
    return t;
}

inline mTheme* dialogTheme()
{
    return currentLook() == look::composite ? compositeTheme() : static_cast<mTheme*>(&parts());
}

// A control made in the standard theme, moved into the look's own theme
// (lists, tab sets and numeric fields take their parts along).
template <class C>
C* themed(C* c)
{
    if (currentLook() == look::composite)
        c->setTheme(compositeTheme());
    else if (currentLook() == look::image)
        c->setTheme(mCtl::stdImgTheme);
    return c;
}

// A theme given to a constructor: the standard one named, or the look's own.
inline mTheme* lookOr(mTheme* standard)
{
    switch (currentLook()) {
    case look::image:
        return mCtl::stdImgTheme;
    case look::composite:
        return compositeTheme();
    default:
        return standard;
    }
}

struct testDlg : mDialog {
    testDlg(std::uint32_t dlgId, mRect<short> r, std::uint32_t attr = 0)
        : mDialog(dlgId, 0, r, "dialog", attr, dialogTheme(), nullptr, mColorSpec(0xFFC0C0C0u), nullptr, false)
    {
    }
    bool handleCtlEvent(mLayer* ctl, int code) override { return mLayer::handleCtlEvent(ctl, code); }
    bool validateResize(mSize<short> const& s) override { return s.width != refuseWidth; }
    short refuseWidth = -1;
};

// A control of a kind, inside a parent, with a tab stop unless told otherwise.
inline mCtl* ctl(mCompLayer* parent, std::uint32_t ctlId, mRect<short> r, std::uint32_t attr = mCtl::caTabStop,
                 mCtl::ctlType k = mCtl::ctPushButton, short prio = 0)
{
    return new mCtl(k, 0, ctlId, parent, prio, r, "c", attr, dialogTheme(), nullptr, mColorSpec(0xFF808080u), nullptr);
}

// A scripted test run once per look; the case shows its dialogs drawn, as
// a user sees them before pressing, and an update draws at once, as on the
// platform display (some hit tests look at the picture drawn).
struct LookTest : DisplayTest, ::testing::WithParamInterface<look> {
    void SetUp() override
    {
        currentLook() = GetParam();
        DisplayTest::SetUp();
        disp.drawOnUpdate = true;
        if (GetParam() == look::composite) {
            ASSERT_NE(compositeTheme(), nullptr) << "no default composite theme archive";
            ASSERT_TRUE(static_cast<Qor::mCompTheme*>(compositeTheme())->hasHeader());
        }
    }
    void TearDown() override
    {
        DisplayTest::TearDown();
        currentLook() = look::standard;
    }
    template <class D>
    D* show(D* d)
    {
        d->setVisible(true);
        disp.redraw();
        return d;
    }
};

inline std::string lookName(::testing::TestParamInfo<look> const& i)
{
    static char const* const names[] = {"standard", "image", "composite"};
    return names[static_cast<int>(i.param)];
}

// The scripted cases run in the standard and the composite look; cases the
// image theme reaches too run in all three.
#define QV_EVERY_LOOK(suite) \
    INSTANTIATE_TEST_SUITE_P(Looks, suite, ::testing::Values(look::standard, look::composite), lookName)
#define QV_ALL_THREE_LOOKS(suite) \
    INSTANTIATE_TEST_SUITE_P(Looks, suite, ::testing::Values(look::standard, look::image, look::composite), lookName)

// A dialog of W x H at the origin of a 300 x 200 port, made and shown for
// each case and deleted after it, the events its end left pending run.
template <class Base, class Dlg, short W, short H>
struct dialogFixture : Base {
    void SetUp() override
    {
        Base::SetUp();
        this->disp.setSize(mSize<short>(300, 200));
        dlg = new Dlg(1, R(0, 0, W, H));
        dlg->setVisible(true);
    }
    void TearDown() override
    {
        delete dlg;
        Base::TearDown();
        Qor::mApp::app->handleEvent();
    }
    // Moves the manual clock on and runs what fell due.
    static void tick(std::uint32_t ms)
    {
        coretest::clock()->advance(ms);
        Qor::mApp::app->handleEvent();
    }
    Dlg* dlg = nullptr;
};

// The schedule a held arrow repeats on: the press (0), then 500, 700, 800,
// 900, 1000, 1100, 1150, 1200 and 1210 ms after it, then every 10 ms.
inline std::vector<int> repeatSchedule()
{
    std::vector<int> want{0, 500, 700, 800, 900, 1000, 1100, 1150, 1200, 1210};
    for (int t = 1220; t <= 1300; t += 10)
        want.push_back(t);
    return want;
}

// Runs the manual clock 1300 ms on in 10 ms steps: the times at which the
// value changed (0 for the start).
template <class Value>
std::vector<int> changeTimes(Value value)
{
    std::vector<int> changes{0};
    auto last = value();
    for (int t = 10; t <= 1300; t += 10) {
        coretest::clock()->advance(10);
        Qor::mApp::app->handleEvent();
        if (value() != last) {
            changes.push_back(t);
            last = value();
        }
    }
    return changes;
}

// What reaches the handler chain as control events: "id code".
struct ctlSpy : Qor::mEvHandler {
    ctlSpy() { mEvent::addHandler(*this, true); }
    ~ctlSpy() override { mEvent::remHandler(*this, false); }
    bool onCtlEvent(Qor::mCtlEvent const& e) override
    {
        events.push_back(std::to_string(e.id) + " " + std::to_string(e.code));
        return true;
    }
    std::vector<std::string> events;
};

// Synthetic input entering where the platform display hands it to routing.
inline void key(mDisplay& d, Qor::mKbdEvent::mVirtkey k, bool down, Qor::mEvent::keyQualState q = Qor::mEvent::kqNone)
{
    Qor::mKbdEvent e(down, false, k, q, 0, nullptr);
    d.handleKbd(e);
}

inline void mouse(mDisplay& d, int type, int x, int y)
{
    mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
    Qor::mMouseEvent e(static_cast<Qor::mMouseEvent::mouseEvType>(type), Qor::mEvent::mbLeft, Qor::mEvent::kqNone, x, y,
                       false, d.findLayer(p));
    d.handleMouse(e);
}

} // namespace ctltest
