// Where the parts of scroll bars, sliders and mini scrolls lie, the hit
// tests that name them, and their standard drawing.
#include <algorithm>
#include <cstdint>

#include "mSlider.h"
#include "mStdTheme.h"

namespace Qor {

namespace {

// Works out where the arrows, track and thumb of a slider-like control lie, tells which part is
// under a point, and draws them. The layout functions write four rectangles into the mSlider; hit
// testing and drawing read them back, so a layout has to come first, and the drawing asks for one
// itself. The rectangles are in the coordinates of getBounds(), and drawing shifts them by the
// offset o. A control that is not an mSlider gets the default layout, reports no part and is not
// drawn.
mSlider* sliderOf(mCtl* ctl)
{
    return dynamic_cast<mSlider*>(ctl);
}

mRect<short> framed(mCtl* ctl)
{
    mRect<short> r = ctl->getBounds();
    if (!(ctl->getAttrib() & mCtl::caNoFrame))
        r -= mInset<short>(2, 2, 2, 2);
    return r;
}

// The thumb's length along the axis: the page's share of the track, at
// least 6; a denominator that is not positive gives the minimum.
int thumbLength(int trackLen, mSlider* s)
{
    // The sum and the product below are taken in 64 bits, as a wide range or a long page could
    // overflow an int. With values 0 to 90, a page of 10 and a track of 200, the sum is 100 and
    // the thumb gets 200 * 10 / 100 = 20.
    std::int64_t den = static_cast<std::int64_t>(s->getMax()) + s->getPageStep() - s->getMin();
    if (den <= 0)
        return std::min(6, std::max(trackLen, 0));
    std::int64_t len = static_cast<std::int64_t>(trackLen) * s->getPageStep() / den;
    if (len <= 5)
        len = 6;
    return static_cast<int>(std::min<std::int64_t>(len, std::max(trackLen, 6)));
}

// Starts from a copy of the track, so the thumb keeps its place and thickness across the axis, and
// then changes only the length and offset along it. An empty or reversed range skips thumbOffset
// and leaves the thumb at the track's start.
void placeThumb(mSlider* s, int thumbLen)
{
    s->thumb = s->track;
    bool h = s->isHorizontal();
    int trackLen = h ? s->track.width : s->track.height;
    int off = s->getMin() < s->getMax() ? mSlider::thumbOffset(trackLen, thumbLen, s->getValue(), s->getMin(),
                                                               s->getMax(), s->internalIncrToDownRight())
                                        : 0;
    if (h) {
        s->thumb.width = static_cast<short>(thumbLen);
        s->thumb.x = static_cast<short>(s->track.x + off);
    } else {
        s->thumb.height = static_cast<short>(thumbLen);
        s->thumb.y = static_cast<short>(s->track.y + off);
    }
}

mRect<short> moved(mRect<short> r, mPoint<short> const& o)
{
    r.x = static_cast<short>(r.x + o.x);
    r.y = static_cast<short>(r.y + o.y);
    return r;
}

// Relies on the thumb having been ruled out already, as partAt does: a track point at or past the
// thumb's start then lies beyond the thumb. With the thumb at x 40 and values growing to the
// right, a point at 70 gives ptTrackIncr and one at 10 gives ptTrackDecr; growth to the left swaps
// the two.
int trackSide(mSlider* s, mPoint<short> const& p)
{
    if (s->track.isEmpty() || s->thumb.isEmpty() || !s->track.hasPoint(p))
        return 0;
    bool beyond = s->isHorizontal() ? p.x >= s->thumb.x : p.y >= s->thumb.y;
    bool incr = s->internalIncrToDownRight();
    return beyond == incr ? mSlider::ptTrackIncr : mSlider::ptTrackDecr;
}

bool hitPart(mRect<short> const& r, mPoint<short> const& p)
{
    return !r.isEmpty() && r.hasPoint(p);
}

// The part under p among those the kind has; the arrows win over the thumb, the thumb over the track.
int partAt(mCtl* ctl, mPoint<short> const& p, bool arrows, bool thumbAndTrack)
{
    mSlider* s = sliderOf(ctl);
    if (!s)
        return 0;
    if (arrows && hitPart(s->firstArrow, p))
        return mSlider::ptFirstArrow;
    if (arrows && hitPart(s->secondArrow, p))
        return mSlider::ptSecondArrow;
    if (!thumbAndTrack)
        return 0;
    if (hitPart(s->thumb, p))
        return mSlider::ptThumb;
    return trackSide(s, p);
}

} // namespace

// The arrows are squares as wide as the bar is thick, with the second one at the left or top end.
// A horizontal bar of 100 by 16 with a frame leaves 96 by 12, so each arrow takes 12 and the track
// 72.
void mStdTheme::layoutScroll(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    if (!s)
        return layoutDefault(ctl);
    mRect<short> r = framed(ctl);
    s->firstArrow = s->secondArrow = s->track = r;
    if (s->isHorizontal()) {
        short side = r.height;
        s->track.width = static_cast<short>(r.width - 2 * side);
        s->secondArrow.width = side;
        // Each position comes from the far edge of the part before it, so the sizes of the second
        // arrow and the track must be set first.
        s->track.x = s->secondArrow.right();
        s->firstArrow.x = s->track.right();
        s->firstArrow.width = side;
    } else {
        short side = r.width;
        s->track.height = static_cast<short>(r.height - 2 * side);
        s->secondArrow.height = side;
        s->track.y = s->secondArrow.bottom();
        s->firstArrow.y = s->track.bottom();
        s->firstArrow.height = side;
    }
    int trackLen = s->isHorizontal() ? s->track.width : s->track.height;
    // With no range to scroll through, the thumb fills the whole track.
    placeThumb(s, s->getMin() < s->getMax() ? thumbLength(trackLen, s) : trackLen);
}

// The track covers the full bounds with no frame taken off, and the thumb has a fixed length of 12
// whatever the page step is. The emptied arrows drop any rectangles from an earlier layout.
void mStdTheme::layoutSlider(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    if (!s)
        return layoutDefault(ctl);
    s->track = ctl->getBounds();
    s->firstArrow.setEmpty();
    s->secondArrow.setEmpty();
    placeThumb(s, 12);
}

// The two arrows share the whole area, and the first one takes the odd pixel: a width of 21 gives
// 10 to the second and 11 to the first.
void mStdTheme::layoutMiniScroll(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    if (!s)
        return layoutDefault(ctl);
    mRect<short> r = framed(ctl);
    s->track.setEmpty();
    s->thumb.setEmpty();
    s->firstArrow = s->secondArrow = r;
    if (s->isHorizontal()) {
        s->secondArrow.width = static_cast<short>(r.width / 2);
        s->firstArrow.x = s->secondArrow.right();
        s->firstArrow.width = static_cast<short>(r.width - s->secondArrow.width);
    } else {
        s->secondArrow.height = static_cast<short>(r.height / 2);
        s->firstArrow.height = static_cast<short>(r.height - s->secondArrow.height);
        s->secondArrow.y = s->firstArrow.bottom();
    }
}

// The three hit tests differ only in the parts they let partAt consider. A result of 0 means that
// no part was hit.
int mStdTheme::htestScroll(mCtl* ctl, mPoint<short> const& p)
{
    return partAt(ctl, p, true, true);
}

int mStdTheme::htestSlider(mCtl* ctl, mPoint<short> const& p)
{
    return partAt(ctl, p, false, true);
}

int mStdTheme::htestMiniScroll(mCtl* ctl, mPoint<short> const& p)
{
    return partAt(ctl, p, true, false);
}

void mStdTheme::renderSliderArrow(mBitmap& b, mRect<short> const& r, bool downRight, bool vertical, bool pressed,
                                  mColorSpec c)
{
    b.frame3D(r, c, mBitmap::ridged, c);
    // The triangle keeps 3 pixels clear of the frame. For a 12 by 12 arrow at the origin that
    // points right, its corners are (3,3), (9,6) and (3,9).
    mRect<short> in = r;
    in -= mInset<short>(3, 3, 3, 3);
    short x = in.x, y = in.y, w = in.width, h = in.height, rt = in.right(), bt = in.bottom();
    mPoint<short> pts[3];
    if (!vertical) {
        if (downRight) {
            pts[0] = {x, y};
            pts[1] = {rt, static_cast<short>(y + h / 2)};
            pts[2] = {x, bt};
        } else {
            pts[0] = {rt, y};
            pts[1] = {x, static_cast<short>(y + h / 2)};
            pts[2] = {rt, bt};
        }
    } else if (downRight) {
        pts[0] = {x, y};
        pts[1] = {rt, y};
        pts[2] = {static_cast<short>(x + w / 2), bt};
    } else {
        pts[0] = {x, bt};
        pts[1] = {rt, bt};
        pts[2] = {static_cast<short>(x + w / 2), y};
    }
    triangle(b, pts, c.percent(-60), pressed ? c.percent(30) : c.percent(-10));
}

namespace {

// Needs the part to be both pressed and hot, so an arrow is drawn released again as soon as the
// hot part changes, even while it still counts as the pressed one.
bool shownPressed(mSlider* s, int part)
{
    return s->getPressedPart() == part && s->getHotPart() == part;
}

} // namespace

void mStdTheme::renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mSlider* s = sliderOf(ctl);
    if (!s || !ctl->isVisible())
        return;
    // Comes before any drawing, because the part rectangles read below are set by the layout.
    internalCalcLayout(ctl);
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    if (ctl->getAttrib() == 0)
        b.frame3D(r, c, mBitmap::ridged, mColorSpec());
    // The first arrow points the way values grow and the second the opposite way, so both turn
    // round with the control's direction.
    bool incr = s->internalIncrToDownRight();
    bool vert = !s->isHorizontal();
    renderSliderArrow(b, moved(s->firstArrow, o), incr, vert, shownPressed(s, 2), c);
    renderSliderArrow(b, moved(s->secondArrow, o), !incr, vert, shownPressed(s, 4), c);
    // Mini scrolls are drawn by this function too; their track and thumb are empty, so only a real
    // scroll bar draws them.
    if (ctl->getKind() == mCtl::ctScrollBar) {
        b.frame3D(moved(s->track, o), c, mBitmap::sunken, c.percent(50));
        b.frame3D(moved(s->thumb, o), c, mBitmap::raised, c);
    }
    if (!ctl->isEnabled())
        wash(b, r);
}

void mStdTheme::renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    renderScroll(ctl, b, o, c);
}

void mStdTheme::renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mSlider* s = sliderOf(ctl);
    if (!s || !ctl->isVisible())
        return;
    internalCalcLayout(ctl);
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    mColorSpec groove[3] = {c.percent(-25), c.percent(-60), c.percent(-15)};
    // Three lines side by side form the groove around the middle: a height of 20 puts them at rows
    // 9, 10 and 11 from the top.
    for (int i = 0; i < 3; i++) {
        if (s->isHorizontal()) {
            short y = static_cast<short>(r.y + r.height / 2 - 1 + i);
            solidLine(b, {r.x, y}, {r.right(), y}, groove[i]);
        } else {
            short x = static_cast<short>(r.x + r.width / 2 - 1 + i);
            solidLine(b, {x, r.y}, {x, r.bottom()}, groove[i]);
        }
    }
    // Drawn after the groove so that the thumb covers it.
    b.frame3D(moved(s->thumb, o), c, mBitmap::raised, c);
    // The wash comes last because it has to lie over everything drawn so far.
    if (!ctl->isEnabled())
        wash(b, r);
}

} // namespace Qor
