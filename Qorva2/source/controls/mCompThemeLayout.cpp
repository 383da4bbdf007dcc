/*
 * Works out geometry for controls drawn from pictures: how far the opaque part sits from the
 * edges, which part of a dialog frame a point hits, where a mark and its label go, and where a
 * slider's arrows, track and thumb lie. The margin and hit functions work only from what they are
 * passed. The slider layouts write their rectangles into the mSlider, then compare the new sizes
 * with those stored in the control's compScrollTData, so cached images are dropped only for parts
 * that changed size.
 */
#include <cstdint>

#include "mBitmap.h"
#include "compThemeRecords.h"
#include "mSlider.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

constexpr unsigned char opaque = 255;

// The first row holding a fully opaque pixel, scanning from the top (or
// from the bottom); -1 when there is none.
int firstOpaqueRow(unsigned char const* a, int w, int h, bool fromBottom)
{
    for (int i = 0; i < h; i++) {
        int row = fromBottom ? h - 1 - i : i;
        for (int x = 0; x < w; x++)
            if (a[static_cast<std::size_t>(row) * w + x] == opaque)
                return row;
    }
    return -1;
}

bool hasAlpha(mBitmap* image)
{
    return image->getAlphaData() || (image->getPixelFormat() == mBitmap::pf32Bit && image->isAlphaInUse());
}

// A strip at least 3 pixels across, so that thin borders stay grabbable;
// `keepEnd` grows it back from its far end.
void atLeast3(int& pos, int& len, bool keepEnd)
{
    // With keepEnd, pos 10 and len 1 become pos 8 and len 3, so the strip still ends before 11;
    // without it the strip grows to cover 10 to 12.
    if (len > 2)
        return;
    if (keepEnd)
        pos += len - 3;
    len = 3;
}

bool within(int v, int pos, int len)
{
    return v >= pos && v < pos + len;
}

// The resize edge under p, or 1 inside them.
int edgeHit(compDlgFrame const& f, mPoint<short> const& p)
{
    int w = f.size.width, h = f.size.height;
    // The strip runs from the middle of the margin to the inset: leftMargin 4 and insets.left 6
    // give pixels 2 to 5. The right strip mirrors this from the far side.
    int lx = f.leftMargin / 2, lw = f.insets.left - f.leftMargin / 2;
    atLeast3(lx, lw, false);
    int rx = w - f.insets.right, rw = f.insets.right - f.rightMargin / 2;
    atLeast3(rx, rw, true);
    int ty = f.titleMargin / 2, th = f.titleMargin - f.titleMargin / 2;
    atLeast3(ty, th, false);
    int by = h - f.insets.bottom, bh = f.insets.bottom - f.bottomMargin / 2;
    atLeast3(by, bh, true);
    bool acrossV = within(p.y, ty, by + bh - ty);
    bool acrossH = within(p.x, lx, rx + rw - lx);
    bool top = acrossH && within(p.y, ty, th);
    bool bottom = acrossH && within(p.y, by, bh);
    // Corners are where two strips cross, so they are settled before the plain sides. In a frame
    // so small that strips overlap, left wins over right and top over bottom.
    if (acrossV && within(p.x, lx, lw))
        return top ? 7 : bottom ? 13 : 14;
    if (acrossV && within(p.x, rx, rw))
        return top ? 9 : bottom ? 11 : 10;
    return top ? 8 : bottom ? 12 : 1;
}

// A normal title bar drags where its picture is drawn; a fully
// transparent pixel lets the press reach what lies below.
int titleHit(compDlgFrame const& f, mPoint<short> const& p)
{
    int x = f.leftMargin / 2;
    mRect<int> strip(x, f.titleMargin, f.size.width - f.rightMargin / 2 - x, f.insets.top - f.titleMargin);
    if (!strip.hasPoint(mPoint<int>(p.x, p.y)))
        return 1;
    if (!f.titleImage)
        return 6;
    mSize<short> s = f.titleImage->getSize();
    if (!mRect<short>(s).hasPoint(p))
        return 6;
    // Only alpha 0 falls through; a faint pixel with alpha 1 still returns 6.
    if (hasAlpha(f.titleImage) && f.titleImage->getPixel(p).alpha() == 0)
        return 0;
    return 6;
}

} // namespace

// Copies the alpha values row by row, width entries to a row, which is the order the margin
// functions index by. An image without alpha gives an empty vector.
std::vector<unsigned char> compMargins::alphaOf(mBitmap* image)
{
    std::vector<unsigned char> a;
    if (!hasAlpha(image))
        return a;
    mSize<short> s = image->getSize();
    a.reserve(static_cast<std::size_t>(s.width) * (s.height > 0 ? s.height : 0));
    for (short y = 0; y < s.height; y++)
        for (short x = 0; x < s.width; x++)
            a.push_back(image->getPixel(mPoint<short>(x, y)).alpha());
    return a;
}

// Measures the topmost row with an opaque pixel, not the narrowest gap of all rows, so a rounded
// top corner counts in full. Null alpha means no margin; no opaque pixel at all makes the whole
// width margin.
int compMargins::left(unsigned char const* a, int w, int h)
{
    if (!a)
        return 0;
    int row = firstOpaqueRow(a, w, h, false);
    if (row < 0)
        return w;
    int x = 0;
    while (a[static_cast<std::size_t>(row) * w + x] != opaque)
        x++;
    return x;
}

// Uses the same row as left. With w = 10 and the last opaque pixel at x = 7 the result is 2. An
// image with no opaque pixel gives 0, because left already claims the full width.
int compMargins::right(unsigned char const* a, int w, int h)
{
    if (!a)
        return 0;
    int row = firstOpaqueRow(a, w, h, false);
    if (row < 0)
        return 0;
    int x = w - 1;
    while (a[static_cast<std::size_t>(row) * w + x] != opaque)
        x--;
    return w - 1 - x;
}

int compMargins::bottom(unsigned char const* a, int w, int h)
{
    if (!a)
        return 0;
    int row = firstOpaqueRow(a, w, h, true);
    return row < 0 ? 0 : h - 1 - row;
}

int compMargins::top(unsigned char const* a, int w, int h)
{
    if (!a)
        return 0;
    int row = firstOpaqueRow(a, w, h, false);
    return row < 0 ? h : row;
}

// The order of tests sets the priority: resize edges beat the close box, which beats the title.
// Bit 0x10 turns on the edges and 0x80 the close box, while 0x1 ends the search before the title.
// With a non-zero titleStyle every point left over returns 6.
int compGeom::dlgHit(compDlgFrame const& f, mPoint<short> const& p)
{
    if (!mRect<short>(f.size).hasPoint(p))
        return 0;
    int code = (f.attrib & 0x10) ? edgeHit(f, p) : 1;
    if ((f.attrib & 0x80) && code == 1 && f.closeBox.hasPoint(p))
        return 15;
    if ((f.attrib & 0x1) || code != 1)
        return code;
    if (f.titleStyle != 0)
        return 6;
    return titleHit(f, p);
}

// For b = {0, 0, 100, 20}, a 16 by 16 mark on the right and text 50 wide, the mark lands at x 84,
// y 2; the label first spans 0 to 82, then shrinks to x 32, width 50, which leaves 2 pixels before
// the mark.
compGeom::markRects compGeom::markLayout(mRect<short> const& b, mSize<short> const& mark, bool markRight, int textWidth,
                                         int ascent, int fontHeight, bool hasText)
{
    markRects r;
    r.mark = r.label = b;
    if (markRight)
        r.mark.x = static_cast<short>(b.x + b.width - mark.width);
    else
        r.label.x = static_cast<short>(b.x + mark.width + 2);
    r.label.width = static_cast<short>(b.width - mark.width - 2);
    r.mark.size() = mark;
    r.mark.y = static_cast<short>(b.y + (b.height - mark.height) / 2);
    r.label.y = static_cast<short>(b.y + (b.height - ascent) / 2);
    if (hasText) {
        // right() still relies on the provisional width set above, so the text width may only
        // replace it afterwards.
        if (markRight)
            r.label.x = static_cast<short>(r.label.right() - textWidth);
        r.label.width = static_cast<short>(textWidth);
        r.label.height = static_cast<short>(fontHeight);
    } else {
        r.label.setEmpty();
    }
    r.hit = r.mark;
    r.hit |= r.label;
    return r;
}

// The thumb takes the share of the track that a page takes of range plus page: track 200, values 0
// to 90 and page 10 give 200 * 10 / 100 = 20. Results of 5 or less become 6.
int compGeom::thumbLength(int trackLen, std::int32_t min, std::int32_t max, std::int32_t page)
{
    constexpr int minimum = 6;
    // Widened before adding, as max + page - min can overflow 32 bits.
    std::int64_t den = static_cast<std::int64_t>(max) + page - min;
    if (den <= 0)
        return minimum;
    std::int64_t t = static_cast<std::int64_t>(trackLen) * page / den;
    return t <= 5 ? minimum : static_cast<int>(t);
}

namespace {

// The thumb along the track, filling it across; the whole track when the
// range is empty.
void placeThumb(mSlider* s, int len, int thumbLen)
{
    bool incr = s->internalIncrToDownRight();
    int off = mSlider::thumbOffset(len, thumbLen, s->getValue(), s->getMin(), s->getMax(), incr);
    s->thumb = s->track;
    if (s->isHorizontal()) {
        s->thumb.x = static_cast<short>(s->track.x + off);
        s->thumb.width = static_cast<short>(thumbLen);
    } else {
        s->thumb.y = static_cast<short>(s->track.y + off);
        s->thumb.height = static_cast<short>(thumbLen);
    }
}

// Throws away the images of each part whose size changed.
void keepPartImages(compScrollTData* r, mSlider* s, bool withTrack)
{
    // Sizes are compared, not positions, so a control that merely moves keeps its images.
    if (r->firstSize != s->firstArrow.size()) {
        r->releaseIncrImgs();
        r->firstSize = s->firstArrow.size();
    }
    if (r->secondSize != s->secondArrow.size()) {
        r->releaseDecrImgs();
        r->secondSize = s->secondArrow.size();
    }
    if (!withTrack)
        return;
    if (r->trackSize != s->track.size()) {
        r->releaseTrackImgs();
        r->trackSize = s->track.size();
    }
    if (r->thumbSize != s->thumb.size()) {
        r->releaseButImgs();
        r->thumbSize = s->thumb.size();
    }
}

} // namespace

void mCompTheme::layoutScroll(mCtl* ctl)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    if (!s)
        return layoutDefault(ctl);
    mRect<short> b = ctl->getBounds();
    s->firstArrow = s->secondArrow = s->track = b;
    bool h = s->isHorizontal();
    // The arrow at the left or top decreases the value when the bar
    // increases toward the right or bottom.
    mRect<short>& lead = s->internalIncrToDownRight() ? s->secondArrow : s->firstArrow;
    mRect<short>& tail = &lead == &s->secondArrow ? s->firstArrow : s->secondArrow;
    // Each step reads an edge fixed by the one before. With a bar 200 wide and both arrows 16, the
    // track gets 168, starts at 16 and ends at 184, where the tail arrow begins.
    if (h) {
        short a = pictureSize(68).width, z = pictureSize(72).width;
        s->track.width = static_cast<short>(b.width - a - z);
        lead.width = a;
        s->track.x = lead.right();
        tail.x = s->track.right();
        tail.width = z;
    } else {
        short a = pictureSize(59).height, z = pictureSize(63).height;
        s->track.height = static_cast<short>(b.height - a - z);
        lead.height = a;
        s->track.y = lead.bottom();
        tail.y = s->track.bottom();
        tail.height = z;
    }
    int len = h ? s->track.width : s->track.height;
    if (s->getMin() < s->getMax())
        placeThumb(s, len, compGeom::thumbLength(len, s->getMin(), s->getMax(), s->getPageStep()));
    else
        s->thumb = s->track;
    keepPartImages(acquire<compScrollTData>(ctl), s, true);
}

void mCompTheme::layoutSlider(mCtl* ctl)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    if (!s)
        return layoutDefault(ctl);
    s->track = ctl->getBounds();
    s->firstArrow.setEmpty();
    s->secondArrow.setEmpty();
    placeThumb(s, s->isHorizontal() ? s->track.width : s->track.height, 12);
    keepPartImages(acquire<compScrollTData>(ctl), s, true);
}

void mCompTheme::layoutMiniScroll(mCtl* ctl)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    if (!s)
        return layoutDefault(ctl);
    mRect<short> b = ctl->getBounds();
    if (!(ctl->getAttrib() & mCtl::caNoFrame))
        b -= mBitmap::frame3DInset(mBitmap::ridged);
    s->firstArrow = s->secondArrow = b;
    s->track.setEmpty();
    s->thumb.setEmpty();
    bool incr = s->internalIncrToDownRight();
    // The arrow that comes first along the axis starts at the control's
    // start, the other right after it.
    if (s->isHorizontal()) {
        // The two halves always fill the space, odd pixel included: width 21 gives secondArrow 10
        // and firstArrow 11, while in a vertical control secondArrow gets the extra pixel.
        s->secondArrow.width = static_cast<short>(b.width / 2);
        s->firstArrow.width = static_cast<short>(b.width - s->secondArrow.width);
        if (incr)
            s->firstArrow.x = s->secondArrow.right();
        else
            s->secondArrow.x = s->firstArrow.right();
    } else {
        s->firstArrow.height = static_cast<short>(b.height / 2);
        s->secondArrow.height = static_cast<short>(b.height - s->firstArrow.height);
        if (incr)
            s->firstArrow.y = s->secondArrow.bottom();
        else
            s->secondArrow.y = s->firstArrow.bottom();
    }
    keepPartImages(acquire<compScrollTData>(ctl), s, false);
}

} // namespace Qor
