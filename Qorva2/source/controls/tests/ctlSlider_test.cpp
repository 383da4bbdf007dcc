// Scroll bars, sliders and mini scrolls under scripted mouse input and the
// manual clock: part geometry, step and page presses with their events, the
// auto-repeat schedule, thumb drags, and value arithmetic that large
// definition values cannot overflow.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mSlider.h"
#include "mStdTheme.h"
#include "sourceEnvironment.h"

namespace ctlSlider_test_unit {

using namespace ctltest;
using Qor::mMiniScroll;
using Qor::mScrollBar;
using Qor::mSlider;
using Qor::mSliderCtl;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_sliders"));

constexpr mColorSpec grey(0xFFC0C0C0u);

// A 200 x 150 dialog on a 300 x 200 port; the scripted cases run in every
// look, the geometry cases in the standard one.
template <class Base>
struct sliderFixture : dialogFixture<Base, testDlg, 200, 150> {
    void press(int x, int y, Qor::mEvent::keyQualState q = Qor::mEvent::kqNone)
    {
        mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
        Qor::mMouseEvent e(Qor::mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, q, x, y, false, this->disp.findLayer(p));
        this->disp.handleMouse(e);
    }
};

using Sliders = sliderFixture<DisplayTest>;
using SliderScripts = sliderFixture<LookTest>;

// The middle of a part.
mPoint<short> mid(mRect<short> r)
{
    return mPoint<short>(static_cast<short>(r.x + r.width / 2), static_cast<short>(r.y + r.height / 2));
}

// A horizontal bar 100 x 16 at (10, 40) in the look under test.
mScrollBar* hbar(testDlg* dlg, std::int32_t value, std::int32_t max)
{
    auto* bar = themed(new mScrollBar(5, dlg, 0, R(10, 40, 100, 16), true, grey, nullptr, 1, 10, value, max, 0));
    bar->setAttrib(mCtl::caNoFrame);
    bar->internalCalcLayout();
    return bar;
}

bool same(mRect<short> a, mRect<short> b)
{
    return a == b;
}

} // namespace

TEST_F(Sliders, StandardGeometry)
{
    // A framed-off horizontal bar 100 x 16 at (10, 20): arrows of 16 at both
    // ends, a track of 68, a thumb of 68 * 10 / 110 = 6 at the minimum.
    auto* bar = new mScrollBar(5, dlg, 0, R(10, 20, 100, 16), true, grey, nullptr, 1, 10, 0, 100, 0);
    bar->setAttrib(mCtl::caNoFrame);
    bar->internalCalcLayout();
    EXPECT_TRUE(same(bar->secondArrow, R(10, 20, 16, 16)));
    EXPECT_TRUE(same(bar->track, R(26, 20, 68, 16)));
    EXPECT_TRUE(same(bar->firstArrow, R(94, 20, 16, 16)));
    EXPECT_TRUE(same(bar->thumb, R(26, 20, 6, 16)));
    bar->setPageStep(1); // 68 * 1 / 101 = 0 becomes the minimum 6
    bar->internalCalcLayout();
    EXPECT_EQ(bar->thumb.width, 6);
    bar->setValue(100);
    bar->internalCalcLayout();
    EXPECT_EQ(bar->thumb.x, 26 + 68 - 6);

    // A vertical slider at its maximum has its thumb at the top.
    auto* s = new mSliderCtl(6, dlg, 0, R(150, 10, 20, 100), false, grey, nullptr, 5, 100, 100, 0);
    EXPECT_EQ(s->thumb.y, 10);
    EXPECT_EQ(s->thumb.height, 12);
    s->setValue(10);
    s->setMin(60); // the value follows the new minimum
    EXPECT_EQ(s->getValue(), 60);

    // A vertical mini scroll: first arrow on top, the second below.
    auto* m = new mMiniScroll(7, dlg, 0, R(120, 60, 16, 24), false, grey, nullptr, 1, 5, 0, 10, 0);
    m->internalCalcLayout();
    EXPECT_TRUE(same(m->firstArrow, R(122, 62, 12, 10)));
    EXPECT_TRUE(same(m->secondArrow, R(122, 72, 12, 10)));
}

TEST_P(SliderScripts, PressesStepAndReport)
{
    ctlSpy spy;
    mScrollBar* bar = hbar(dlg, 50, 100);
    enum spot { first, second, beyondThumb, beforeThumb };
    auto where = [bar](spot s) {
        switch (s) {
        case first:
            return mid(bar->firstArrow);
        case second:
            return mid(bar->secondArrow);
        case beyondThumb:
            return mPoint<short>(static_cast<short>((bar->thumb.right() + bar->track.right()) / 2), 48);
        default:
            return mPoint<short>(static_cast<short>((bar->track.x + bar->thumb.x) / 2), 48);
        }
    };
    struct Case {
        char const* name;
        spot at;
        Qor::mEvent::keyQualState q;
        int value;
        char const* event;
    } const cases[] = {
        {"first arrow adds a line", first, Qor::mEvent::kqNone, 51, "5 0"},
        {"shift on the first arrow adds a page", first, Qor::mEvent::kqShift, 60, "5 1"},
        {"second arrow takes a line", second, Qor::mEvent::kqNone, 49, "5 2"},
        {"shift on the second arrow takes a page", second, Qor::mEvent::kqShift, 40, "5 3"},
        {"track beyond the thumb adds a page", beyondThumb, Qor::mEvent::kqNone, 60, "5 1"},
        {"track before the thumb takes a page", beforeThumb, Qor::mEvent::kqNone, 40, "5 3"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(50);
        bar->internalCalcLayout();
        spy.events.clear();
        mPoint<short> p = where(c.at);
        press(p.x, p.y, c.q);
        mouse(disp, Qor::mMouseEvent::meLeftUp, p.x, p.y);
        EXPECT_EQ(bar->getValue(), c.value);
        EXPECT_EQ(spy.events, std::vector<std::string>{c.event});
    }
    // At the maximum the press still reports; the value stays.
    bar->setValue(100);
    bar->internalCalcLayout();
    spy.events.clear();
    mPoint<short> p = where(first);
    press(p.x, p.y);
    mouse(disp, Qor::mMouseEvent::meLeftUp, p.x, p.y);
    EXPECT_EQ(bar->getValue(), 100);
    EXPECT_EQ(spy.events, std::vector<std::string>{"5 0"});
    // A disabled bar ignores the press.
    bar->setEnabled(false);
    spy.events.clear();
    p = where(second);
    press(p.x, p.y);
    EXPECT_TRUE(spy.events.empty());
    EXPECT_EQ(disp.getCapture(), nullptr);
}

TEST_P(SliderScripts, HeldArrowRepeatsOnSchedule)
{
    ctlSpy spy;
    mScrollBar* bar = hbar(dlg, 0, 10000);
    mPoint<short> arrow = mid(bar->firstArrow), off = mid(bar->track);
    press(arrow.x, arrow.y);
    EXPECT_EQ(changeTimes([&] { return bar->getValue(); }), repeatSchedule());

    // Off the arrow the repeats pause; back on it they go on.
    mouse(disp, Qor::mMouseEvent::meMove, off.x, off.y);
    std::int32_t paused = bar->getValue();
    tick(10);
    tick(10);
    EXPECT_EQ(bar->getValue(), paused);
    mouse(disp, Qor::mMouseEvent::meMove, arrow.x, arrow.y);
    tick(10);
    EXPECT_EQ(bar->getValue(), paused + 1);
    mouse(disp, Qor::mMouseEvent::meLeftUp, arrow.x, arrow.y);
    EXPECT_EQ(bar->getRepeatTimer(), nullptr);
    tick(10);
    EXPECT_EQ(bar->getValue(), paused + 1);
}

TEST_P(SliderScripts, ThumbDrags)
{
    ctlSpy spy;
    mScrollBar* bar = hbar(dlg, 0, 100);
    int span = bar->track.width - bar->thumb.width;
    int x0 = bar->thumb.x + 2;
    press(x0, 48);
    EXPECT_EQ(spy.events, std::vector<std::string>{"5 4"});
    mouse(disp, Qor::mMouseEvent::meMove, x0 + span, 48);
    EXPECT_EQ(bar->getValue(), 100);
    mouse(disp, Qor::mMouseEvent::meMove, x0 + span + 40, 48); // beyond clamps
    EXPECT_EQ(bar->getValue(), 100);
    mouse(disp, Qor::mMouseEvent::meLeftUp, x0 + span + 40, 48);
    EXPECT_EQ(spy.events.back(), "5 5");
    EXPECT_EQ(spy.events[1], "5 6");

    // Upward on a vertical slider raises the value.
    auto* s = themed(new mSliderCtl(6, dlg, 0, R(150, 10, 20, 112), false, grey, nullptr, 5, 0, 100, 0));
    s->internalCalcLayout();
    int y0 = s->thumb.y + 3;
    press(160, y0);
    mouse(disp, Qor::mMouseEvent::meMove, 160, y0 - 50);
    EXPECT_EQ(s->getValue(), 50);
    mouse(disp, Qor::mMouseEvent::meLeftUp, 160, y0 - 50);
}

TEST_F(Sliders, LargeValuesNeverOverflow)
{
    // Ranges past 32 bits: the step, the drag and the thumb position are
    // computed wide and clamped.
    auto* bar = new mScrollBar(5, dlg, 0, R(10, 40, 100, 16), true, grey, nullptr, INT_MAX, INT_MAX, INT_MAX - 1,
                               INT_MAX, INT_MIN);
    bar->setAttrib(mCtl::caNoFrame);
    bar->internalCalcLayout();
    EXPECT_GE(bar->thumb.x, bar->track.x);
    EXPECT_LE(bar->thumb.right(), bar->track.right());
    EXPECT_EQ(bar->clampedStep(INT_MAX), INT_MAX);
    bar->setValue(INT_MIN + 1);
    EXPECT_EQ(bar->clampedStep(-static_cast<std::int64_t>(INT_MAX)), INT_MIN);
    EXPECT_EQ(mSlider::thumbOffset(68, 6, INT_MAX, INT_MIN, INT_MAX, true), 62);
    EXPECT_EQ(mSlider::thumbOffset(68, 6, 0, INT_MIN, INT_MAX, true), 31);
    // Where 32 bits suffice the results are the plain ones.
    EXPECT_EQ(mSlider::thumbOffset(68, 6, 30, 0, 100, true), 62 * 30 / 100);
    EXPECT_EQ(mSlider::thumbOffset(68, 6, 30, 0, 100, false), 62 * 70 / 100);

    // A page of -(max - min) makes the thumb's denominator 0: the minimum thumb.
    auto* odd = new mScrollBar(6, dlg, 0, R(10, 80, 100, 16), true, grey, nullptr, 1, -100, 0, 100, 0);
    odd->setAttrib(mCtl::caNoFrame);
    odd->internalCalcLayout();
    EXPECT_EQ(odd->thumb.width, 6);
    // Pressing the track with that page steps without overflow.
    EXPECT_EQ(odd->clampedStep(-100), 0);
}

TEST_F(Sliders, ImagesSwitchToTheImageTheme)
{
    mBitmap* img[4];
    short w[4] = {60, 10, 12, 12};
    for (int i = 0; i < 4; i++)
        img[i] = mBitmap::create(mSize<short>(w[i], static_cast<short>(14 + i)), mColorSpec(0xFF808080u),
                                 mBitmap::pf32Bit, nullptr);
    auto* bar = new mScrollBar(5, dlg, 0, R(10, 40, 100, 16), true, grey, nullptr, 1, 10, 0, 100, 0);
    bar->setImages(img[0], img[1], img[2], nullptr); // three of four: still standard
    EXPECT_EQ(bar->getTheme(), mCtl::stdTheme);
    bar->setImages(nullptr, nullptr, nullptr, img[3]);
    EXPECT_EQ(bar->getTheme(), mCtl::stdImgTheme);
    // Second arrow, track, first arrow from the left; as high as the tallest.
    EXPECT_EQ(bar->getSize().width, 12 + 60 + 12);
    EXPECT_EQ(bar->getSize().height, 17);
    EXPECT_EQ(bar->track.x, 10 + 12);
    EXPECT_EQ(bar->firstArrow.x, 10 + 12 + 60);
    for (mBitmap* b : img)
        b->release();
}

QV_EVERY_LOOK(SliderScripts);

} // namespace ctlSlider_test_unit
