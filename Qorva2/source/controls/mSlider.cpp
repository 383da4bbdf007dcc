// Scroll bars, sliders and mini scrolls: value arithmetic, mouse tracking
// and the auto-repeat of held arrows and track presses.
#include "mSlider.h"

#include <algorithm>
#include <cmath>

#include "ctlCapture.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEvent.h"

namespace Qor {

namespace {

using ctlinput::capturing;

} // namespace

// --- repeat timer --------------------------------------------------------------------------

int const mRepeatTimer::stageLimits[9] = {50, 20, 10, 10, 10, 10, 5, 5, 1};

// Repeats the step of a held arrow or track press. The slider's press creates one timer for such a
// press with that part's event code, and cancelRepeat ends it; in between it reads the slider's
// step, pressedPart and hotPart and writes value itself.
mRepeatTimer::mRepeatTimer(mSlider* s, int c) : mTimer(10, true, nullptr), slider(s), code(c) {}

void mRepeatTimer::timerPopped(std::uint32_t)
{
    mSlider* s = slider;
    // With the pointer off the pressed part the repeat pauses; drag keeps hotPart current, so it
    // resumes when the pointer returns.
    if (s->pressedPart != s->hotPart)
        return;
    // Each stage waits the number of ticks in its table entry and then steps once, so the repeat
    // speeds up. Entering stage 2 loads 10 and the step comes on the tenth tick. From stage 8, the
    // last entry, each tick steps, and the index cannot pass the table's end.
    if (stage <= 7) {
        if (countdown == 0) {
            ++stage;
            countdown = stageLimits[stage];
        }
        if (--countdown != 0)
            return;
    }
    std::int32_t v = s->clampedStep(s->step);
    if (v == s->value)
        return;
    s->value = v;
    s->setDirty();
    s->handleCtlEvent(s, code);
    if (mApp::display)
        mApp::display->update();
    // The thumb moves with the value, so the part under a resting pointer can change. Once the
    // thumb reaches it, hotPart differs from pressedPart and paging stops.
    s->hotPart = s->internalHitTest(s->lastPoint);
}

// --- slider base -----------------------------------------------------------------------------

mSlider::mSlider(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                 mTheme* th, mColorSpec c, mFont* f, std::int32_t line, std::int32_t page, std::int32_t v,
                 std::int32_t max, std::int32_t min)
    : mCtl(k, 0, ctlId, par, prio, r, "", attr | caLayoutSuspended, th, nullptr, c, f),
      value(v),
      lineStep(line),
      pageStep(page),
      maximum(max),
      minimum(min)
{
}

mSlider::~mSlider()
{
    // The timer points back at this slider, so it has to end before the slider does.
    cancelRepeat();
    for (mBitmap*& b : images)
        if (b) {
            b->release();
            b = nullptr;
        }
}

void mSlider::cancelRepeat()
{
    if (repeat) {
        mRepeatTimer* t = repeat;
        // Cleared before the cancel, so a nested call finds nothing to end.
        repeat = nullptr;
        t->cancel();
    }
}

std::int32_t mSlider::clampedStep(std::int64_t s) const
{
    // Added in 64 bits: 2147483640 plus 10 stays 2147483650 until the limit cuts it down. The
    // minimum is applied last and wins if the limits cross.
    std::int64_t v = static_cast<std::int64_t>(value) + s;
    v = std::min<std::int64_t>(v, maximum);
    v = std::max<std::int64_t>(v, minimum);
    return static_cast<std::int32_t>(v);
}

std::int32_t mSlider::dragValue(int d, int span) const
{
    if (d == 0 || span == 0)
        return value;
    // In double: the range of a definition's values may pass 32 bits.
    double v =
        std::trunc(static_cast<double>(grabValue) +
                   static_cast<double>(d) * (static_cast<double>(maximum) - static_cast<double>(minimum)) / span);
    // Works from the value at the press, so rounding does not add up over a drag: from 20 in 0 to
    // 100, 5 pixels of a 50 pixel span give 20 + 5 * 100 / 50 = 30. The limits are applied before
    // the cast, since a double outside 32 bits must not be converted.
    v = std::min(v, static_cast<double>(maximum));
    v = std::max(v, static_cast<double>(minimum));
    return static_cast<std::int32_t>(v);
}

// Gives the distance of the thumb from the start of its track. A track of 100, a thumb of 20 and a
// value of 25 in 0 to 100 give 80 * 25 / 100 = 20, or 60 when counted from the maximum.
int mSlider::thumbOffset(int trackLen, int thumbLen, std::int32_t v, std::int32_t min, std::int32_t max, bool incr)
{
    if (min >= max)
        return 0;
    std::int64_t span = static_cast<std::int64_t>(trackLen) - thumbLen;
    std::int64_t from = incr ? static_cast<std::int64_t>(v) - min : static_cast<std::int64_t>(max) - v;
    std::int64_t range = static_cast<std::int64_t>(max) - min;
    // The slider's setValue does not check the limits, so a value outside them is pulled to the
    // nearer end of the track here.
    from = std::clamp<std::int64_t>(from, 0, range);
    return static_cast<int>(span * from / range);
}

void mSlider::setMin(std::int32_t v)
{
    minimum = v;
    // The maximum is applied last: setMin(50) under a maximum of 20 leaves the value at 20.
    value = std::max(value, minimum);
    value = std::min(value, maximum);
    needLayout();
}

void mSlider::setMax(std::int32_t v)
{
    maximum = v;
    value = std::max(value, minimum);
    value = std::min(value, maximum);
    needLayout();
}

// Stores any value, even outside the limits, and sends no event itself; mNumEdit relies on this to
// keep a number as typed.
void mSlider::setValue(std::int32_t v)
{
    if (v != value) {
        value = v;
        needLayout();
    }
}

void mSlider::setPageStep(std::int32_t v)
{
    if (v != pageStep) {
        pageStep = v;
        needLayout();
    }
}

void mSlider::setSize(mSize<short> s)
{
    mCtl::setSize(s);
}

void mSlider::replaceImage(int i, mBitmap* b)
{
    if (!b || b == images[i])
        return;
    // Each slot owns one reference. The new image gets its reference before the old one gives up
    // its own.
    b->addRef();
    if (images[i])
        images[i]->release();
    images[i] = b;
}

void mSlider::replaceImages(int from, std::initializer_list<mBitmap*> imgs)
{
    for (mBitmap* b : imgs)
        replaceImage(from++, b);
}

void mSlider::startLayout(std::uint16_t thing)
{
    thingType = thing;
    // The base constructor starts with layout suspended; this ends it once the images and type are
    // set.
    attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
    internalCalcLayout();
}

void mSlider::imagesChanged(int needed)
{
    int have = 0;
    for (int i = 0; i < 4; i++)
        if (images[i])
            ++have;
    if (have >= needed) {
        if (theme != stdImgTheme)
            setTheme(stdImgTheme);
        else
            internalCalcLayout();
    }
    setDirty();
}

bool mSlider::press(mMouseEvent const& e, mPoint<short> p)
{
    if (!isEnabled())
        return false;
    grabFocus();
    step = 0;
    pressedPart = internalHitTest(p);
    bool shift = (e.qualifiers & mEvent::kqShift) != 0;
    int code = 0;
    // Steps up send 0 for a line and 1 for a page, steps down 2 and 3; the thumb sends 4 when
    // grabbed, 6 while dragged and 5 when let go. Shift on an arrow steps by a page.
    switch (pressedPart) {
    case ptFirstArrow:
        step = shift ? pageStep : lineStep;
        code = shift ? 1 : 0;
        break;
    case ptTrackIncr:
        step = pageStep;
        code = 1;
        break;
    case ptSecondArrow:
        step = -(shift ? pageStep : lineStep);
        code = shift ? 3 : 2;
        break;
    case ptTrackDecr:
        step = -pageStep;
        code = 3;
        break;
    case ptThumb:
        code = 4;
        break;
    default:
        pressedPart = 0;
        return false;
    }
    if (mApp::display)
        mApp::display->captureMouse(this);
    hotPart = pressedPart;
    pressPoint = lastPoint = p;
    if (pressedPart == ptThumb) {
        grabValue = value;
        handleCtlEvent(this, 4);
        return true;
    }
    // Only one timer is held at a time. The first step is made right here and reported even at a
    // limit; the timer adds the later ones.
    cancelRepeat();
    repeat = new mRepeatTimer(this, code);
    value = clampedStep(step);
    needLayout();
    handleCtlEvent(this, code);
    return true;
}

void mSlider::drag(mPoint<short> p)
{
    mRect<short> b = getBounds();
    bool horiz = isHorizontal();
    if (pressedPart == ptThumb) {
        // Sideways movement off the bar is ignored while the thumb is dragged: on a horizontal bar
        // at y 10 with height 16, y is kept within 10 to 25.
        if (horiz)
            p.y = std::clamp<short>(p.y, b.y, static_cast<short>(b.bottom() - 1));
        else
            p.x = std::clamp<short>(p.x, b.x, static_cast<short>(b.right() - 1));
    }
    hotPart = internalHitTest(p);
    lastPoint = p;
    if (pressedPart != ptThumb || hotPart == 0)
        return;
    int d = horiz ? p.x - pressPoint.x : p.y - pressPoint.y;
    int span = horiz ? track.width - thumb.width : track.height - thumb.height;
    // Turns the sign where the value grows upwards or to the left.
    if (!internalIncrToDownRight())
        d = -d;
    std::int32_t v = dragValue(d, span);
    if (v != value) {
        value = v;
        needLayout();
        handleCtlEvent(this, 6);
    }
}

bool mSlider::handleMouse(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    if (parent)
        parent->displayToLayer(p);
    switch (e.type) {
    case mMouseEvent::meLeftDown:
        return press(e, p);
    case mMouseEvent::meMove:
        if (!capturing(this))
            return false;
        drag(p);
        return true;
    case mMouseEvent::meLeftUp: {
        if (!capturing(this))
            return false;
        mApp::display->releaseMouse();
        cancelRepeat();
        bool wasThumb = pressedPart == ptThumb;
        pressedPart = 0;
        setDirty();
        mCompLayer* par = parent;
        if (wasThumb)
            handleCtlEvent(this, 5);
        // Focus taken by the press goes on to the enclosing control, such as the numeric field.
        if (par && par->getType() == ltControl)
            if (auto* c = dynamic_cast<mCtl*>(par))
                c->grabFocus();
        return true;
    }
    case mMouseEvent::meNone:
        // Losing the capture stops the repeat but keeps the value reached.
        cancelRepeat();
        return false;
    default:
        return false;
    }
}

// --- the three controls ------------------------------------------------------------------------

namespace {

std::uint32_t axis(bool horizontal)
{
    return horizontal ? static_cast<std::uint32_t>(mSlider::saHorizontal) : 0u;
}

} // namespace

mScrollBar::mScrollBar(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz, mBitmap* tr,
                       mBitmap* th, mBitmap* firstImg, mBitmap* secondImg, std::int32_t line, std::int32_t page,
                       std::int32_t v, std::int32_t max, std::int32_t min)
    : mSlider(ctScrollBar, ctlId, par, prio, r, 0x6 | axis(horiz), stdImgTheme, mColorSpec(), nullptr, line, page, v,
              max, min)
{
    // Slots are track, thumb, first arrow, second arrow in all three controls, and are filled
    // before the first layout.
    replaceImages(0, {tr, th, firstImg, secondImg});
    startLayout(33);
}

mScrollBar::mScrollBar(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz,
                       mColorSpec c, mFont* f, std::int32_t line, std::int32_t page, std::int32_t v, std::int32_t max,
                       std::int32_t min)
    : mSlider(ctScrollBar, ctlId, par, prio, r, 0x6 | axis(horiz), stdTheme, c, f, line, page, v, max, min)
{
    startLayout(33);
}

mScrollBar::mScrollBar(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz, mTheme* th,
                       std::int32_t line, std::int32_t page, std::int32_t v, std::int32_t max, std::int32_t min)
    : mSlider(ctScrollBar, ctlId, par, prio, r, 0x6 | axis(horiz), th, mColorSpec(), nullptr, line, page, v, max, min)
{
    startLayout(33);
}

void mScrollBar::setImages(mBitmap* tr, mBitmap* th, mBitmap* firstImg, mBitmap* secondImg)
{
    replaceImages(0, {tr, th, firstImg, secondImg});
    imagesChanged(4);
}

mSliderCtl::mSliderCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz, mBitmap* tr,
                       mBitmap* th, std::int32_t s, std::int32_t v, std::int32_t max, std::int32_t min)
    : mSlider(ctSlider, ctlId, par, prio, r, 0x4 | axis(horiz), stdImgTheme, mColorSpec(), nullptr, s, s, v, max, min)
{
    replaceImages(0, {tr, th});
    startLayout(34);
}

mSliderCtl::mSliderCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz,
                       mColorSpec c, mFont* f, std::int32_t s, std::int32_t v, std::int32_t max, std::int32_t min)
    : mSlider(ctSlider, ctlId, par, prio, r, 0x4 | axis(horiz), stdTheme, c, f, s, s, v, max, min)
{
    startLayout(34);
}

mSliderCtl::mSliderCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz, mTheme* th,
                       std::int32_t s, std::int32_t v, std::int32_t max, std::int32_t min)
    : mSlider(ctSlider, ctlId, par, prio, r, 0x4 | axis(horiz), th, mColorSpec(), nullptr, s, s, v, max, min)
{
    startLayout(34);
}

void mSliderCtl::setImages(mBitmap* tr, mBitmap* th)
{
    replaceImages(0, {tr, th});
    // The control takes its thickness from the thumb image and keeps its length: a 200 by 10
    // horizontal slider with a 12 by 18 thumb becomes 200 by 18.
    if (images[1]) {
        mSize<short> s = getSize();
        mSize<short> t = images[1]->getSize();
        if (isHorizontal())
            s.height = t.height;
        else
            s.width = t.width;
        setSize(s);
    }
    imagesChanged(2);
}

mMiniScroll::mMiniScroll(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz,
                         mBitmap* firstImg, mBitmap* secondImg, std::int32_t line, std::int32_t page, std::int32_t v,
                         std::int32_t max, std::int32_t min)
    : mSlider(ctMiniScroll, ctlId, par, prio, r, 0x2 | axis(horiz), stdImgTheme, mColorSpec(), nullptr, line, page, v,
              max, min)
{
    replaceImages(2, {firstImg, secondImg});
    startLayout(32);
}

mMiniScroll::mMiniScroll(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz,
                         mColorSpec c, mFont* f, std::int32_t line, std::int32_t page, std::int32_t v, std::int32_t max,
                         std::int32_t min)
    : mSlider(ctMiniScroll, ctlId, par, prio, r, 0x2 | axis(horiz), stdTheme, c, f, line, page, v, max, min)
{
    startLayout(32);
}

mMiniScroll::mMiniScroll(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, bool horiz,
                         mTheme* th, std::int32_t line, std::int32_t page, std::int32_t v, std::int32_t max,
                         std::int32_t min)
    : mSlider(ctMiniScroll, ctlId, par, prio, r, 0x2 | axis(horiz), th, mColorSpec(), nullptr, line, page, v, max, min)
{
    startLayout(32);
}

void mMiniScroll::setImages(mBitmap* firstImg, mBitmap* secondImg)
{
    replaceImages(2, {firstImg, secondImg});
    // Both arrows must be present before the image theme is used.
    if (images[2] && images[3]) {
        if (theme != stdImgTheme)
            setTheme(stdImgTheme);
        else
            internalCalcLayout();
    }
    setDirty();
}

} // namespace Qor
