// The image standard theme: controls drawn from the bitmaps they carry,
// transparent pixels click-through; without images the standard look.
#include <algorithm>

#include "mList.h"
#include "mSlider.h"
#include "mStdTheme.h"
#include "stdThemeKinds.h"

namespace Qor {

namespace {

using stdkinds::kindOps;
using T = mStdTheme;
// Each record holds the layout, hit test and render methods, in that order. The pointers name
// mStdTheme's methods; where those are virtual, a call through them on this theme runs its own
// overrides.
kindOps const plain = {&T::layoutDefault, &T::htestDefault, &T::renderDefault};
kindOps const editOps = {&T::layoutEdit, &T::htestDefault, &T::renderEdit};
kindOps const listOps = {&T::layoutList, &T::htestDefault, &T::renderList};
kindOps const popupOps = {&T::layoutPopupMenu, &T::htestDefault, &T::renderPopupMenu};

// Entries go by position, as the index notes show, so one inserted in the middle shifts every
// later kind to the wrong methods.
kindOps const imgTable[] = {
    {&T::layoutDefault, &T::htestDlg, &T::renderDefault}, // 0 dialog
    plain,
    plain,
    plain,
    plain,
    plain,   // 1-5
    editOps, // 6
    plain,   // 7
    listOps,
    popupOps,
    editOps,                                                           // 8-10
    {&T::layoutCombo, &T::htestDefault, &T::renderDefault},            // 11
    {&T::layoutScroll, &T::htestScroll, &T::renderScroll},             // 12
    {&T::layoutSlider, &T::htestSlider, &T::renderSlider},             // 13
    {&T::layoutMiniScroll, &T::htestMiniScroll, &T::renderMiniScroll}, // 14
    plain,
    editOps,
    listOps,
    popupOps,
    plain,
    plain,
    editOps, // 15-21
};

stdkinds::kindTable const kinds = {imgTable, std::size(imgTable), plain};

// A point outside the image counts as transparent, which also keeps getPixel within range. Inside,
// a pixel is transparent only when its top byte is zero: 0x00FF0000 is, 0x01000000 is not.
bool transparentAt(mBitmap* img, mPoint<short> p)
{
    mSize<short> s = img->getSize();
    if (p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height)
        return true;
    return img->getPixel(p).value <= 0x00FFFFFFu;
}

mSlider* sliderOf(mCtl* c)
{
    return dynamic_cast<mSlider*>(c);
}

// Moves r to the middle of a strip beginning at start: 20 across and a height of 12 give an offset
// of 4. The callers pass the largest extent among their parts, so the offset is not negative.
void centreAcross(mRect<short>& r, bool horizontal, int across, mPoint<short> start)
{
    if (horizontal)
        r.y = static_cast<short>(start.y + (across - r.height) / 2);
    else
        r.x = static_cast<short>(start.x + (across - r.width) / 2);
}

void resizeTo(mCtl* ctl, mSize<short> s)
{
    // The slider layouts also run while drawing, so the size is set only when it differs.
    mSize<short> now = ctl->getSize();
    if (now.width != s.width || now.height != s.height)
        ctl->setSize(s);
}

// Expects track and thumb to be stored in the slider already. thumbOffset turns the value into a
// distance, which is added to the track's start; the coordinate across the track stays as it was.
void placeImageThumb(mSlider* s)
{
    bool h = s->isHorizontal();
    int trackLen = h ? s->track.width : s->track.height;
    int thumbLen = h ? s->thumb.width : s->thumb.height;
    int off =
        mSlider::thumbOffset(trackLen, thumbLen, s->getValue(), s->getMin(), s->getMax(), s->internalIncrToDownRight());
    if (h)
        s->thumb.x = static_cast<short>(s->track.x + off);
    else
        s->thumb.y = static_cast<short>(s->track.y + off);
}

} // namespace

mStdImgTheme::mStdImgTheme()
{
    thingType = 59;
}

void mStdImgTheme::render(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    kinds.render(this, ctl, b, o, c);
}

void mStdImgTheme::internalCalcLayout(mCtl* ctl)
{
    kinds.layout(this, ctl);
}

int mStdImgTheme::internalHitTest(mCtl* ctl, mPoint<short> const& p)
{
    return kinds.hitTest(this, ctl, p);
}

// Returns true only when it set a new size; a missing image and an equal size both give false.
// layoutCombo depends on the difference.
bool mStdImgTheme::takeImageSize(mCtl* ctl, mBitmap* image)
{
    if (!image)
        return false;
    mSize<short> s = image->getSize();
    mSize<short> now = ctl->getSize();
    if (now.width == s.width && now.height == s.height)
        return false;
    ctl->setSize(s);
    return true;
}

void mStdImgTheme::copyImage(mBitmap& b, mBitmap& image, mPoint<short> const& at)
{
    b.copyFrom(image, mPoint<short>(), at, image.getSize());
}

void mStdImgTheme::layoutDefault(mCtl* ctl)
{
    if (ctl->getImage())
        takeImageSize(ctl, ctl->getImage());
    else
        mStdTheme::layoutDefault(ctl);
}

int mStdImgTheme::htestDefault(mCtl* ctl, mPoint<short> const& p)
{
    if (!mStdTheme::htestDefault(ctl, p))
        return 0;
    mBitmap* img = ctl->getImage();
    if (!img)
        return 1;
    // The point shares the coordinates of the control's position, so the difference is the image
    // pixel: point 15, 12 on a control at 10, 10 tests pixel 5, 2.
    mPoint<short> pos = ctl->getPosition();
    return transparentAt(img, mPoint<short>(static_cast<short>(p.x - pos.x), static_cast<short>(p.y - pos.y))) ? 0 : 1;
}

int mStdImgTheme::htestDlg(mCtl* dlg, mPoint<short> const& p)
{
    // The image is measured from the corner of the outer rectangle, not from the control's
    // position. Where it is opaque, the standard test still gives the result.
    mRect<short> outer = stdkinds::dialogOuter(dlg);
    if (!outer.hasPoint(p))
        return 0;
    if (mBitmap* img = dlg->getImage())
        if (transparentAt(img, mPoint<short>(static_cast<short>(p.x - outer.x), static_cast<short>(p.y - outer.y))))
            return 0;
    return mStdTheme::htestDlg(dlg, p);
}

void mStdImgTheme::renderDefault(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    if (!ctl->isVisible())
        return;
    if (mBitmap* img = ctl->getImage()) {
        // The image is all that is drawn here: neither text nor a disabled wash is added.
        copyImage(b, *img, rectOn(ctl, o).origin());
        return;
    }
    // A check box or radio button without image has no standard record from
    // this theme's layout: it gets the standard layout first.
    mCtl::ctlType k = ctl->getKind();
    if (k == mCtl::ct2State)
        mStdTheme::layout2StateButton(ctl);
    else if (k == mCtl::ctRadio)
        mStdTheme::layoutRadioButton(ctl);
    mStdTheme::render(ctl, b, o, c);
}

void mStdImgTheme::layoutEdit(mCtl* ctl)
{
    // The kind check is what makes the static_cast further down valid.
    if (!ctl->getImage() || !isEditKind(ctl))
        return mStdTheme::layoutEdit(ctl);
    // The image's size is taken first, because the text area is what the insets leave of it. The
    // insets are read here but not set.
    takeImageSize(ctl, ctl->getImage());
    mSize<short> area = ctl->getSize();
    area -= ctl->getInsets();
    if (area.width > 0 && area.height > 0)
        layoutTextDispText(static_cast<mEnhEditCtl*>(ctl), area);
}

void mStdImgTheme::renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    if (!ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    if (mBitmap* img = ctl->getImage())
        copyImage(b, *img, r.origin());
    else
        outline(b, r, mColorSpec(0xFF000000u));
    // The image covers the whole field, so the text has to follow it, and the wash comes last to
    // dim both.
    renderEditText(ctl, b, o, c);
    if (!ctl->isEnabled())
        wash(b, r);
}

void mStdImgTheme::layoutList(mCtl* ctl)
{
    mBitmap* img = ctl->getImage();
    auto* list = dynamic_cast<mList*>(ctl);
    if (!img || !list)
        return mStdTheme::layoutList(ctl);
    takeImageSize(ctl, img);
    mInset<short> in = ctl->getInsets();
    short w = static_cast<short>(ctl->getSize().width - in.left - in.right);
    // An item with empty text supplies the height for rows the list does not measure itself; their
    // width is what the insets leave of the control's.
    short h = calcListItemHeight(mLItem(0, "", nullptr), fontOf(ctl));
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        if (!list->calcItemSize(item, s))
            item->size = mSize<short>(w, h);
    }
}

void mStdImgTheme::renderList(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    auto* list = dynamic_cast<mList*>(ctl);
    mRect<short> r = rectOn(ctl, o);
    if (mBitmap* img = ctl->getImage())
        copyImage(b, *img, r.origin());
    else
        outline(b, r, mColorSpec(0xFF000000u));
    if (!list)
        return;
    mColorSpec c = ctl->getColor();
    mRect<short> inner = r;
    inner -= ctl->getInsets();
    mRect<short> rowClip = clip;
    rowClip -= ctl->getInsets();
    mFont* f = fontOf(ctl);
    bool focused = (ctl->getAttrib() & mCtl::caFocused) != 0;
    auto const& items = list->getItems();
    int y = inner.y;
    // An inner height of 50 and rows of 20 give rows at 0, 20 and 40 from the inner top, the last
    // one reaching past the bottom.
    for (int i = list->getFirstVis(); y < inner.bottom(); i++) {
        bool inRange = i >= 0 && i < static_cast<int>(items.size());
        // The first index passes even when out of range, so an empty list still draws one row with
        // a null item, and the test at the end then stops the loop. A later index past the end
        // stops it here.
        if (!inRange && i != list->getFirstVis())
            break;
        mLItem* item = inRange ? items[static_cast<std::size_t>(i)] : nullptr;
        short h = item ? item->size.height : calcListItemHeight(mLItem(0, "", nullptr), f);
        mRect<short> row(inner.x, static_cast<short>(y), inner.width, h);
        mRect<short> visible = rowClip;
        visible &= row;
        if (!visible.isEmpty()) {
            b.pushClip(visible);
            bool focus = focused && i == list->getFocusIndex();
            // The list may draw the row itself; the standard row is drawn only if it returns
            // false.
            if (!list->renderItem(b, row, item, focus))
                mStdTheme::renderListItem(b, row, item, focus, f, c.percent(-80), c.percent(60));
            b.popClip();
        }
        y += h;
        if (!item || h <= 0)
            break;
    }
}

void mStdImgTheme::layoutPopupMenu(mCtl* ctl)
{
    mBitmap* img = ctl->getImage();
    auto* list = dynamic_cast<mList*>(ctl);
    if (!img || !list)
        return mStdTheme::layoutPopupMenu(ctl);
    takeImageSize(ctl, img);
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        // Each entry is offered to the list first; the standard popup measure sets its size only
        // if the list declines.
        if (!list->calcItemSize(item, s))
            calcPopupItemSize(*item, fontOf(ctl), item->size);
    }
}

void mStdImgTheme::renderPopupMenu(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    mRect<short> r = rectOn(ctl, o);
    if (mBitmap* img = ctl->getImage()) {
        copyImage(b, *img, r.origin());
    } else {
        outline(b, r, mColorSpec(0xFF000000u));
    }
    renderPopupRows(ctl, b, r, clip);
}

void mStdImgTheme::layoutCombo(mCtl* ctl)
{
    // A changed size returns at once. The standard combo layout runs only on a call that finds no
    // image or a size that already fits.
    if (mBitmap* img = ctl->getImage())
        if (takeImageSize(ctl, img))
            return;
    mStdTheme::layoutCombo(ctl);
}

// --- slider family -------------------------------------------------------------------------

void mStdImgTheme::layoutScroll(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    // Part images by index: 0 is the track, 1 the thumb, 2 the first arrow and 3 the second. If
    // one is absent, the whole bar gets the standard layout.
    if (!s || !s->getPartImage(0) || !s->getPartImage(1) || !s->getPartImage(2) || !s->getPartImage(3))
        return mStdTheme::layoutScroll(ctl);
    bool h = s->isHorizontal();
    mSize<short> sz[4];
    for (int i = 0; i < 4; i++)
        sz[i] = s->getPartImage(i)->getSize();
    mPoint<short> at = ctl->getPosition();
    int across = 0, along = 0;
    // The thickest part sets the bar's thickness, and the others are centred in it.
    for (auto const& z : sz)
        across = std::max<int>(across, h ? z.height : z.width);
    mRect<short> second(at, sz[3]), trackR(at, sz[0]), first(at, sz[2]), thumbR(at, sz[1]);
    // The second arrow leads, then the track, then the first arrow. Horizontal widths of 16, 100
    // and 16 put them at 0, 16 and 116 and make the bar 132 long; the thumb adds nothing to the
    // length.
    if (h) {
        trackR.x = second.right();
        first.x = trackR.right();
        along = sz[3].width + sz[0].width + sz[2].width;
    } else {
        trackR.y = second.bottom();
        first.y = trackR.bottom();
        along = sz[3].height + sz[0].height + sz[2].height;
    }
    for (mRect<short>* r : {&second, &trackR, &first, &thumbR})
        centreAcross(*r, h, across, at);
    if (h)
        thumbR.x = trackR.x;
    else
        thumbR.y = trackR.y;
    // Stored before placeImageThumb is called, since it reads the track and thumb from the slider.
    s->secondArrow = second;
    s->firstArrow = first;
    s->track = trackR;
    s->thumb = thumbR;
    placeImageThumb(s);
    resizeTo(ctl, h ? mSize<short>(static_cast<short>(along), static_cast<short>(across))
                    : mSize<short>(static_cast<short>(across), static_cast<short>(along)));
}

void mStdImgTheme::layoutSlider(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    if (!s)
        return mStdTheme::layoutSlider(ctl);
    bool h = s->isHorizontal();
    mPoint<short> at = ctl->getPosition();
    mSize<short> size = ctl->getSize();
    // Without a track image the track takes the control's own size. Without a thumb image the
    // thumb is 12 long and as thick as the control.
    mSize<short> tr = s->getPartImage(0) ? s->getPartImage(0)->getSize() : size;
    mSize<short> th = s->getPartImage(1) ? s->getPartImage(1)->getSize()
                                         : (h ? mSize<short>(12, size.height) : mSize<short>(size.width, 12));
    int trAcross = h ? tr.height : tr.width, thAcross = h ? th.height : th.width;
    int across = std::max(trAcross, thAcross);
    mRect<short> trackR(at, tr), thumbR(at, th);
    centreAcross(trackR, h, across, at);
    centreAcross(thumbR, h, across, at);
    // This layout has no arrows, so rectangles left by an earlier one must not linger.
    s->firstArrow.setEmpty();
    s->secondArrow.setEmpty();
    s->track = trackR;
    s->thumb = thumbR;
    if (h)
        s->thumb.x = trackR.x;
    else
        s->thumb.y = trackR.y;
    placeImageThumb(s);
    resizeTo(ctl, h ? mSize<short>(tr.width, static_cast<short>(across))
                    : mSize<short>(static_cast<short>(across), tr.height));
}

void mStdImgTheme::layoutMiniScroll(mCtl* ctl)
{
    mSlider* s = sliderOf(ctl);
    if (!s || !s->getPartImage(2) || !s->getPartImage(3))
        return mStdTheme::layoutMiniScroll(ctl);
    bool h = s->isHorizontal();
    mPoint<short> at = ctl->getPosition();
    mSize<short> a1 = s->getPartImage(2)->getSize(), a2 = s->getPartImage(3)->getSize();
    int across = h ? std::max(a1.height, a2.height) : std::max(a1.width, a2.width);
    mRect<short> first(at, a1), second(at, a2);
    // Horizontally the second arrow leads, vertically the first. layoutScroll differs: it puts the
    // second arrow in front in both directions.
    if (h)
        first.x = second.right();
    else
        second.y = first.bottom();
    centreAcross(first, h, across, at);
    centreAcross(second, h, across, at);
    s->firstArrow = first;
    s->secondArrow = second;
    s->track.setEmpty();
    s->thumb.setEmpty();
    resizeTo(ctl, h ? mSize<short>(static_cast<short>(a1.width + a2.width), static_cast<short>(across))
                    : mSize<short>(static_cast<short>(across), static_cast<short>(a1.height + a2.height)));
}

namespace {

// Part rectangles share the coordinates of the control's position; adding the drawing offset gives
// their place in the target.
mRect<short> moved(mRect<short> r, mPoint<short> const& o)
{
    r.x = static_cast<short>(r.x + o.x);
    r.y = static_cast<short>(r.y + o.y);
    return r;
}

} // namespace

void mStdImgTheme::renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mSlider* s = sliderOf(ctl);
    if (!s || !ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    bool mini = ctl->getKind() == mCtl::ctMiniScroll;
    // A mini scroll bar needs only images 2 and 3. If a needed one is missing, an outline stands
    // for the whole bar.
    for (int i = mini ? 2 : 0; i < 4; i++)
        if (!s->getPartImage(i)) {
            outline(b, r, mColorSpec(0xFF000000u));
            return;
        }
    // Laid out again on each draw, so that the thumb follows the current value. This may resize
    // the control, so r is taken afresh.
    internalCalcLayout(ctl);
    r = rectOn(ctl, o);
    if (!mini)
        copyImage(b, *s->getPartImage(0), moved(s->track, o).origin());
    copyImage(b, *s->getPartImage(2), moved(s->firstArrow, o).origin());
    copyImage(b, *s->getPartImage(3), moved(s->secondArrow, o).origin());
    // The thumb follows the track, which would otherwise cover it.
    if (!mini)
        copyImage(b, *s->getPartImage(1), moved(s->thumb, o).origin());
    if (!ctl->isEnabled())
        wash(b, r);
}

void mStdImgTheme::renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    renderScroll(ctl, b, o, c);
}

void mStdImgTheme::renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mSlider* s = sliderOf(ctl);
    if (!s || !ctl->isVisible())
        return;
    // Has to come before r is computed, as the layout may change the control's size; it also moves
    // the thumb to the current value.
    internalCalcLayout(ctl);
    mRect<short> r = rectOn(ctl, o);
    if (mBitmap* tr = s->getPartImage(0)) {
        copyImage(b, *tr, moved(s->track, o).origin());
    } else {
        // Two adjacent lines stand in for the track: at a height of 20 they lie 9 and 10 below the
        // top.
        for (int i = 0; i < 2; i++) {
            if (s->isHorizontal()) {
                short y = static_cast<short>(r.y + r.height / 2 - 1 + i);
                solidLine(b, {r.x, y}, {r.right(), y}, mColorSpec(0xFF000000u));
            } else {
                short x = static_cast<short>(r.x + r.width / 2 - 1 + i);
                solidLine(b, {x, r.y}, {x, r.bottom()}, mColorSpec(0xFF000000u));
            }
        }
    }
    // Without an image the frame fills the rectangle that layoutSlider made 12 long.
    if (mBitmap* th = s->getPartImage(1))
        copyImage(b, *th, moved(s->thumb, o).origin());
    else
        b.frame3D(moved(s->thumb, o), mColorSpec(0xFFCCCCCCu), mBitmap::raised, mColorSpec(0xFFCCCCCCu));
    if (!ctl->isEnabled())
        wash(b, r);
}

} // namespace Qor
