// The composite theme's drawing of lists, popup menus, combo boxes, scroll
// bars, sliders, mini scrolls, tab sets and tabs.
#include <algorithm>
#include <string>

#include "compThemeRecords.h"
#include "drawScopes.h"
#include "mFont.h"
#include "mList.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mSuitCase.h"
#include "mTabset.h"

namespace Qor {

using namespace comptheme;

namespace {

bool positive(mSize<short> const& s)
{
    // Callers test this before they create or tile a picture, since a layout can leave a part
    // without any area.
    return s.width > 0 && s.height > 0;
}

using ctldraw::clipScope;

struct bmRef {
    // Takes over the caller's reference without adding one; the destructor gives it back, even
    // when drawing throws.
    explicit bmRef(mBitmap* image) : b(image) {}
    ~bmRef() { b->release(); }
    bmRef(bmRef const&) = delete;
    bmRef& operator=(bmRef const&) = delete;
    mBitmap* b;
};

struct listColours {
    mColorSpec normal, selected, highlight;
};

int popupState(mLItem const* item)
{
    // Separators and missing items count as plain whatever their flags. Otherwise selected adds 1
    // and disabled adds 2, so a disabled item under selection gives 3, which means entry 142 in
    // popupItem.
    if (!item || (item->attrib & mLItem::iaSeparator))
        return 0;
    return (item->isSelected() ? 1 : 0) + ((item->attrib & mLItem::iaDisabled) ? 2 : 0);
}

} // namespace

// --- lists -------------------------------------------------------------------------------

namespace {

listColours coloursOf(mCompTheme* t, mList* list)
{
    // The columns of swatch 86 used here are 0 for normal text, 3 for text of a disabled list, 2
    // for the selected row and 4 for the highlight.
    return {t->swatch(86, list->isEnabled() ? 0 : 3), t->swatch(86, 2), t->swatch(86, 4)};
}

// The selected row of an enabled, unfocused single-selection list shows
// its own text colour.
mColorSpec rowText(mList* list, mLItem* item, listColours const& c)
{
    bool focused = (list->getAttrib() & mCtl::caFocused) != 0;
    if (item && list->isEnabled() && !focused && !list->isMulti() && item->isSelected())
        return c.selected;
    return c.normal;
}

} // namespace

void mCompTheme::renderList(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    static int const listParts[9] = {77, 78, 79, 80, 81, 82, 83, 84, 85};
    mRect<short> r = rectOn(ctl, o);
    // The frame goes straight on to the target on each paint, its centre included, so the rows
    // that follow find their background in place.
    stdFrameRect(&b, r, listParts, false, false, false);
    auto* list = dynamic_cast<mList*>(ctl);
    if (!list)
        return;
    listColours c = coloursOf(this, list);
    mFont* font = archive->loadFont(87, true);
    // Gives the font back however the function is left; archive->loadFont may have returned null.
    struct release {
        mFont* f;
        ~release()
        {
            if (f)
                f->release();
        }
    } keep{font};
    mRect<short> area = r;
    area -= ctl->getInsets();
    bool focused = (ctl->getAttrib() & mCtl::caFocused) != 0;
    auto const& items = list->getItems();
    int n = static_cast<int>(items.size());
    int y = area.y;
    for (int i = std::max(list->getFirstVis(), 0); y < area.bottom(); i++) {
        mLItem* item = i < n ? items[static_cast<std::size_t>(i)] : nullptr;
        // A missing item is let through only on the first pass. An empty list therefore still
        // draws one blank row, which can show the focus, while a list that ends early stops here.
        if (!item && i != std::max(list->getFirstVis(), 0))
            break;
        short h = item ? item->size.height : s16((font ? font->getHeight() : 0) + 2);
        mRect<short> row(area.x, s16(y), area.width, h);
        mRect<short> shown = row;
        shown &= clip;
        // Rows outside the clip or the inner area are not drawn, but y still moves on, so later
        // rows keep their places.
        shown &= area;
        if (!shown.isEmpty()) {
            clipScope cs(b, shown);
            // A focused list marks the focus row only if it allows multiple selection or has
            // nothing selected; in an empty list the blank row is marked. A single-selection list
            // with row 3 selected passes no focus to any row.
            bool focus = focused &&
                         (((list->isMulti() || list->getSelectedIndex() < 0) && i == list->getFocusIndex()) || n == 0);
            // The list may draw the row itself; the standard drawing is used only if it returns
            // false.
            if (!list->renderItem(b, row, item, focus))
                mStdTheme::renderListItem(b, row, item, focus, font, rowText(list, item, c), c.highlight);
        }
        y += h;
        // A height of zero or less would not bring y any closer to the bottom, so the walk ends.
        if (!item || h <= 0)
            break;
    }
}

void mCompTheme::renderListItem(mListCtl* lc, mBitmap& b, mRect<short>& row, mLItem* item, bool focus)
{
    // The cast is unchecked, so lc must really be an mList.
    mList* list = static_cast<mList*>(lc);
    {
        // Entry 85 is also the centre piece in renderList's frame, so a row redrawn alone gets the
        // same background.
        mBitmap* tile = archive->loadBitmap(85, true);
        // The same phase as the frame's centre, so that a redrawn row joins it.
        b.tileCopy(*tile, row, row.origin());
        tile->release();
    }
    listColours c = coloursOf(this, list);
    mFont* font = archive->loadFont(87, true);
    mStdTheme::renderListItem(b, row, item, focus, font, rowText(list, item, c), c.highlight);
    if (font)
        font->release();
}

// --- popup menus ---------------------------------------------------------------------------

void mCompTheme::renderPopupMenu(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    static int const popupParts[9] = {131, 132, 133, 134, 135, 136, 137, 138, -1};
    mSize<short> size = ctl->getSize();
    if (!positive(size))
        return;
    // The menu is composed in a picture of its own and copied to the target in one step. Nothing
    // is cached: the picture is built for each paint and released at the end.
    mBitmap* image = newImage(size);
    try {
        stdFrameRect(image, mRect<short>(size), popupParts, false, false, false);
        if (auto* list = dynamic_cast<mList*>(ctl)) {
            mRect<short> area(size);
            area -= ctl->getInsets();
            bool focused = (ctl->getAttrib() & mCtl::caFocused) != 0;
            auto const& items = list->getItems();
            int y = area.y;
            for (int i = std::max(list->getFirstVis(), 0); i < static_cast<int>(items.size()) && y < area.bottom();
                 i++) {
                mLItem* item = items[static_cast<std::size_t>(i)];
                mRect<short> row(area.x, s16(y), area.width, item->size.height);
                mRect<short> shown = row;
                shown &= area;
                if (!shown.isEmpty()) {
                    clipScope cs(*image, shown);
                    // Only the list's own renderItem receives this flag; popupItem takes its look
                    // from the item's attributes alone.
                    bool hot = focused && i == list->getFocusIndex();
                    if (!list->renderItem(*image, row, item, hot))
                        popupItem(*image, row, item);
                }
                y += item->size.height;
                if (item->size.height <= 0)
                    break;
            }
        }
        copyAt(b, *image, plus(ctl->getPosition(), o));
    } catch (...) {
        image->release();
        throw;
    }
    image->release();
}

void mCompTheme::renderPopupItem(mPopup*, mBitmap& b, mRect<short>& r, mLItem* item, bool)
{
    // Uses the same routine as the full menu, so a row painted alone matches one painted by
    // renderPopupMenu.
    popupItem(b, r, item);
}

void mCompTheme::popupItem(mBitmap& b, mRect<short> const& row, mLItem* item)
{
    int state = popupState(item);
    if (positive(row.size())) {
        // The background is one of entries 139 to 142, stretched to the row. It is drawn even
        // without an item, so an empty row is still cleared.
        mBitmap* back = stretched(139 + state, row.size());
        copyAt(b, *back, row.origin());
        back->release();
    }
    if (!item)
        return;
    if (item->attrib & mLItem::iaSeparator) {
        // The rule is inset by an eighth of the width on each side, 10 pixels for a row of 80, and
        // consists of two adjacent lines in the colours of columns 2 and 0.
        int m = row.width / 8;
        short x0 = s16(row.x + m), x1 = s16(row.right() - m);
        solidLine(b, {x0, s16(row.y + 1)}, {x1, s16(row.y + 1)}, swatch(143, 2));
        solidLine(b, {x0, s16(row.y + 2)}, {x1, s16(row.y + 2)}, swatch(143, 0));
        return;
    }
    mRect<short> r(row.x, s16(row.y + 1), row.width, s16(row.height - 2));
    fontScope fs(b, archive->loadFont(144, true));
    b.setTextColor(swatch(143, state));
    b.setBackColor(mColorSpec());
    b.setPenPos(r.origin());
    // The character drawn in front of checked items. Its width is also measured below for items
    // that are not checked.
    char const check[2] = {static_cast<char>(0x80), 0};
    if (item->attrib & mLItem::iaChecked) {
        mRect<short> at = r;
        b.textOut(check, at, mBitmap::tjLeft, false, 0);
    }
    mFont* f = b.getFont();
    int k = f ? f->getWidth(check, 1, 0) : 0;
    // The mark's width is kept free on both sides, checked or not, so that labels line up. With a
    // mark of 10 and a row of 100, the label starts 10 in and has 80 pixels.
    r.x = s16(r.x + k);
    r.width = s16(r.width - 2 * k);
    // The bar separates the label from the shortcut. Without one, find returns npos, substr yields
    // the whole text, and the function ends after the label.
    std::size_t bar = item->text.find('|');
    std::string label = item->text.substr(0, bar);
    mRect<short> at = r;
    b.textOut(label.c_str(), at, mBitmap::tjLeft, false, 1);
    if (bar == std::string::npos)
        return;
    std::string const shortcut = menuShortcutText(std::string_view(item->text).substr(bar + 1));
    // textOut takes the rectangle by reference, so the shortcut starts again from r and not from
    // what the label's call left behind.
    at = r;
    b.textOut(shortcut.c_str(), at, mBitmap::tjRight, false, 1);
}

// --- combo boxes ---------------------------------------------------------------------------

void mCompTheme::renderCombo(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* r = recordOf<compComboTDat>(ctl);
    // Only the button is drawn here, and a combo box without a button area needs no picture.
    if (!r || !ctl->isVisible() || !positive(r->button.size()))
        return;
    int ix = imageIndex(ctl);
    if (!r->images[ix])
        r->images[ix] = asIsOrStretched(104 + ix, r->button.size(), true, true);
    // The button rectangle is added to o directly, without the control's position, because it is
    // already in those coordinates.
    copyAt(b, *r->images[ix], plus(r->button.origin(), o));
}

// Returns the archive's picture if it fits on the axes that matter, otherwise a stretched copy; an
// axis that is not matched keeps the picture's own size. A 16 x 20 picture asked for 40 x 30 with
// only the height matched becomes 16 x 30. The caller releases the result either way, and must not
// draw on it, as it may be the shared cached picture.
mBitmap* mCompTheme::asIsOrStretched(int entry, mSize<short> const& size, bool matchW, bool matchH)
{
    mBitmap* image = archive->loadBitmap(entry, true);
    mSize<short> s = image->getSize();
    if ((!matchW || s.width == size.width) && (!matchH || s.height == size.height))
        return image; // the archive's cached picture, one more reference
    mSize<short> to(matchW ? size.width : s.width, matchH ? size.height : s.height);
    image->release();
    return stretched(entry, to);
}

// --- the slider family ---------------------------------------------------------------------

namespace {

// Button state of an arrow: 2 disabled, 1 while pressed with the pointer on it.
int arrowState(mSlider* s, int part)
{
    if (!s->isEnabled())
        return 2;
    return s->getPressedPart() == part && s->getHotPart() == part ? 1 : 0;
}

} // namespace

// Stretches the picture across the bar's thickness but tiles it along the length. A horizontal bar
// of 200 x 20 with an 8 x 16 picture gets an 8 x 20 tile repeated 25 times.
mBitmap* mCompTheme::createScrTrackImg(mScrollBar* bar, mSize<short> const& size)
{
    bool h = (static_cast<mSlider*>(bar)->getAttrib() & mSlider::saHorizontal) != 0;
    mSize<short> pic = pictureSize(h ? 76 : 67);
    bmRef across(
        stretched(h ? 76 : 67, h ? mSize<short>(pic.width, size.height) : mSize<short>(size.width, pic.height)));
    mBitmap* image = newImage(size);
    image->tileCopy(*across.b, mRect<short>(size), mPoint<short>());
    return image;
}

mBitmap* mCompTheme::createScrButImg(mScrollBar* bar, mSize<short> const& size, bool upLeft, int ix)
{
    bool h = (static_cast<mSlider*>(bar)->getAttrib() & mSlider::saHorizontal) != 0;
    // Vertical bars use 59 to 62 for up and 63 to 66 for down; horizontal ones lie 9 higher, as 67
    // is the vertical track. A pressed right arrow is 59 + 1 + 4 + 9 = 73.
    int entry = 59 + ix + (upLeft ? 0 : 4) + (h ? 9 : 0);
    mSize<short> pic = pictureSize(entry);
    // Only the thickness follows the bar; along the bar the arrow keeps the picture's own length.
    return stretched(entry, h ? mSize<short>(pic.width, size.height) : mSize<short>(size.width, pic.height));
}

// Builds a frame from nine consecutive entries, which must lie in the archive in the order
// stdFrameRect expects, from the top left corner to the centre.
mBitmap* mCompTheme::framedImage(mSize<short> const& size, int first)
{
    int parts[9];
    for (int i = 0; i < 9; i++)
        parts[i] = first + i;
    mBitmap* image = newImage(size);
    try {
        stdFrameRect(image, mRect<short>(size), parts, false, false, false);
    } catch (...) {
        image->release();
        throw;
    }
    return image;
}

mBitmap* mCompTheme::createScrKnobImg(mScrollBar*, mSize<short> const& size)
{
    return framedImage(size, 50);
}

mBitmap* mCompTheme::createSlidTrackImg(mSliderCtl* slider, mSize<short> const& size)
{
    bool h = (static_cast<mSlider*>(slider)->getAttrib() & mSlider::saHorizontal) != 0;
    mBitmap* pic = archive->loadBitmap(h ? 117 : 118, true);
    mSize<short> ps = pic->getSize();
    // The track keeps the thickness of its picture and takes only its length from size. If either
    // measure is not positive the result is null, which renderSlider checks before drawing.
    mSize<short> is = h ? mSize<short>(size.width, ps.height) : mSize<short>(ps.width, size.height);
    mBitmap* image = nullptr;
    if (positive(is)) {
        image = newImage(is);
        image->tileCopy(*pic, mRect<short>(is), mPoint<short>());
    }
    pic->release();
    return image;
}

mBitmap* mCompTheme::createSlidKnobImg(mSliderCtl*, mSize<short> const& size)
{
    return framedImage(size, 108);
}

mBitmap* mCompTheme::createMiniScrButImg(mMiniScroll* scroll, mSize<short> const& size, bool upLeft, int ix)
{
    bool h = (static_cast<mSlider*>(scroll)->getAttrib() & mSlider::saHorizontal) != 0;
    // Vertical buttons take entries 88 to 95 and horizontal ones 96 to 103, with the up or left
    // arrow first. A disabled right arrow is 88 + 2 + 4 + 8 = 102.
    return asIsOrStretched(88 + ix + (upLeft ? 0 : 4) + (h ? 8 : 0), size, true, true);
}

compScrollTData* mCompTheme::laidOutScroll(mSlider* s)
{
    if (!s->isVisible() || !recordOf<compScrollTData>(s))
        return nullptr;
    s->internalCalcLayout();
    // Looked up again after the layout, so that no record pointer from before it is used for
    // drawing.
    return recordOf<compScrollTData>(s);
}

void mCompTheme::renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    compScrollTData* r = s ? laidOutScroll(s) : nullptr;
    if (!r)
        return;
    auto* bar = static_cast<mScrollBar*>(s);
    // If this is true, the first arrow gets the down or right picture and the second the up or
    // left one; otherwise it is the other way round.
    bool dir = s->internalIncrToDownRight();
    int first = arrowState(s, mSlider::ptFirstArrow), second = arrowState(s, mSlider::ptSecondArrow);
    if (!r->trackImage && positive(r->trackSize))
        r->trackImage = createScrTrackImg(bar, r->trackSize);
    if (!r->thumbImage && positive(r->thumbSize))
        r->thumbImage = createScrKnobImg(bar, r->thumbSize);
    if (!r->images[first] && positive(r->firstSize))
        r->images[first] = createScrButImg(bar, r->firstSize, !dir, first);
    if (!r->secondImages[second] && positive(r->secondSize))
        r->secondImages[second] = createScrButImg(bar, r->secondSize, dir, second);
    struct part {
        mBitmap* image;
        // Refers to the slider's own rectangle, so the table is valid only within this call.
        mRect<short> const& at;
    } const parts[] = {{r->trackImage, s->track},
                       {r->images[first], s->firstArrow},
                       {r->secondImages[second], s->secondArrow},
                       {r->thumbImage, s->thumb}};
    // The order is the stacking order, with the thumb last and therefore on top. The size is
    // tested again because a cached picture may outlast a part that the layout has since made
    // empty.
    for (auto const& p : parts)
        if (p.image && positive(p.at.size()))
            copyAt(b, *p.image, plus(p.at.origin(), o));
}

void mCompTheme::renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    compScrollTData* r = s ? laidOutScroll(s) : nullptr;
    if (!r)
        return;
    auto* slider = static_cast<mSliderCtl*>(s);
    if (!r->trackImage && positive(r->trackSize))
        r->trackImage = createSlidTrackImg(slider, r->trackSize);
    if (!r->thumbImage && positive(r->thumbSize))
        r->thumbImage = createSlidKnobImg(slider, r->thumbSize);
    if (r->trackImage) {
        mPoint<short> at = plus(s->track.origin(), o);
        mSize<short> is = r->trackImage->getSize();
        // Since the track picture has its own thickness, it is centred across the track area: a
        // height of 6 in an area of 20 moves it down by 7.
        if (s->isHorizontal())
            at.y = s16(at.y + (s->track.height - is.height) / 2);
        else
            at.x = s16(at.x + (s->track.width - is.width) / 2);
        copyAt(b, *r->trackImage, at);
    }
    if (r->thumbImage)
        copyAt(b, *r->thumbImage, plus(s->thumb.origin(), o));
}

void mCompTheme::renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* s = dynamic_cast<mSlider*>(ctl);
    compScrollTData* r = s ? laidOutScroll(s) : nullptr;
    if (!r)
        return;
    auto* mini = static_cast<mMiniScroll*>(s);
    // Mini scrolls have only the two arrows; their pictures swap sides with dir just as in
    // renderScroll.
    bool dir = s->internalIncrToDownRight();
    int first = arrowState(s, mSlider::ptFirstArrow), second = arrowState(s, mSlider::ptSecondArrow);
    if (!r->images[first] && positive(r->firstSize))
        r->images[first] = createMiniScrButImg(mini, r->firstSize, !dir, first);
    if (!r->secondImages[second] && positive(r->secondSize))
        r->secondImages[second] = createMiniScrButImg(mini, r->secondSize, dir, second);
    if (r->images[first])
        copyAt(b, *r->images[first], plus(s->firstArrow.origin(), o));
    if (r->secondImages[second])
        copyAt(b, *r->secondImages[second], plus(s->secondArrow.origin(), o));
}

// --- tab sets ------------------------------------------------------------------------------

void mCompTheme::renderTabset(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    mBitmap* base = archive->loadBitmap(145, true);
    short h = base->getSize().height;
    // The base line lies along the bottom of the set, as thick as its picture and as wide as the
    // control.
    mRect<short> line(r.x, s16(r.bottom() - h), r.width, h);
    if (positive(line.size()))
        b.tileCopy(*base, line, mPoint<short>());
    base->release();
}

mBitmap* mCompTheme::createTabImage(mCtl* ctl, int ix)
{
    mSize<short> S = ctl->getSize();
    auto* tab = dynamic_cast<mTabItem*>(ctl);
    // Scroll arrows are a single picture without text, 158 to 161 pointing left and 162 to 165
    // pointing right, fitted only in height.
    if (tab && tab->isArrow())
        return asIsOrStretched((tab->pointsLeft() ? 158 : 162) + ix, S, false, true);
    mBitmap* image = newImage(S);
    try {
        // The three pieces match the tab's height but keep their own widths. The holders release
        // them even if a later step throws.
        bmRef l(asIsOrStretched(146 + ix, S, false, true));
        bmRef m(asIsOrStretched(150 + ix, S, false, true));
        bmRef rt(asIsOrStretched(154 + ix, S, false, true));
        short lw = l.b->getSize().width, rw = rt.b->getSize().width;
        // The middle takes what the ends leave: a tab of 80 with ends of 10 and 12 has it from 10
        // to 68. If nothing is left, the tiling is skipped and the right end is still placed
        // against the tab's right edge.
        mRect<short> mid(lw, 0, s16(S.width - lw - rw), S.height);
        copyAt(*image, *l.b, mPoint<short>());
        if (positive(mid.size()))
            image->tileCopy(*m.b, mid, mPoint<short>());
        copyAt(*image, *rt.b, mPoint<short>(mid.right(), 0));
        char const* t = ctl->getText();
        if (t && *t) {
            fontScope fs(*image, archive->loadFont(167, true));
            mFont* f = image->getFont();
            image->setTextColor(swatch(166, ix));
            image->setBackColor(mColorSpec());
            // The text begins where the middle piece does and is centred by its ascent: a height
            // of 24 and an ascent of 12 give y = 6.
            image->setPenPos(mPoint<short>(mid.x, s16((S.height - (f ? f->getAscent() : 0)) / 2)));
            image->textOut(t, 1);
        }
    } catch (...) {
        image->release();
        throw;
    }
    return image;
}

void mCompTheme::renderTabItem(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* r = recordOf<compTabItmTData>(ctl);
    // A tab without area is dropped before createTabImage would make a picture of that size.
    if (!r || !ctl->isVisible() || !positive(ctl->getSize()))
        return;
    int ix = imageIndex(ctl);
    if (!r->images[ix])
        r->images[ix] = createTabImage(ctl, ix);
    copyAt(b, *r->images[ix], plus(ctl->getPosition(), o));
}

} // namespace Qor
