// The standard theme's lists, popup menus and combo boxes: item sizes,
// scroll bar placement, rows and the combo's drop button.
#include <algorithm>
#include <cstring>
#include <string>

#include "drawScopes.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mStdTheme.h"

namespace Qor {

namespace {

using ctldraw::clipScope;
using ctldraw::fontScope;

int fontHeight(mFont* f)
{
    return f ? f->getHeight() : 0;
}

int textWidth(mFont* f, std::string const& s, std::uint32_t flags)
{
    return f ? f->getWidth(s.c_str(), static_cast<int>(s.size()), flags) : 0;
}

} // namespace

std::string elidedText(mFont* font, std::string const& text, int width)
{
    if (!font || textWidth(font, text, 0) <= width)
        return text;
    // Cut short, a row says so: the longest beginning that fits before "...".
    static char const kMark[] = "...";
    // Takes characters off the end until the rest and the mark fit. At 10 pixels a character and
    // width 60, "Documents" becomes "Doc...", exactly 60. If not even the mark fits, n reaches 0
    // and the mark is returned alone, wider than asked.
    std::size_t n = text.size();
    while (n > 0 && textWidth(font, text.substr(0, n) + kMark, 0) > width)
        --n;
    return text.substr(0, n) + kMark;
}

namespace {

// The label before the first '|' and the shortcut after it as menus show it.
void splitItem(std::string const& text, std::string& label, std::string& shortcut, bool& has)
{
    // The first bar splits: "A|B|C" has the label "A" and hands "B|C" to menuShortcutText. A bar
    // at the very end still sets has, and substr is valid there because its start may equal the
    // length.
    std::size_t bar = text.find('|');
    has = bar != std::string::npos;
    label = has ? text.substr(0, bar) : text;
    shortcut = has ? menuShortcutText(std::string_view(text).substr(bar + 1)) : std::string();
}

mList* listOf(mCtl* ctl)
{
    return dynamic_cast<mList*>(ctl);
}

// A hidden bar counts as none, so the rows get its width back.
mScrollBar* visibleBar(mList* l)
{
    mScrollBar* s = l->getScrollBar();
    return s && s->isVisible() ? s : nullptr;
}

} // namespace

// The insets come in as the frame's and go out with the bar's width added on the right, so the
// rows end where the bar begins. Size 120 by 80, insets of 2 and a bar 14 wide put the bar at x
// 104, y 2, height 76, and make in.right 16.
void mStdTheme::placeListScrollBar(mList* list, mInset<short>& in)
{
    mScrollBar* bar = visibleBar(list);
    if (!bar)
        return;
    mSize<short> sz = list->getSize();
    short w = bar->getSize().width;
    bar->setBounds(mRect<short>(static_cast<short>(sz.width - in.right - w), in.top, w,
                                static_cast<short>(sz.height - in.top - in.bottom)));
    in.right = static_cast<short>(in.right + w);
}

void mStdTheme::layoutList(mCtl* ctl)
{
    mList* list = listOf(ctl);
    mInset<short> in = mBitmap::frame3DInset(mBitmap::sunken);
    if (!list) {
        ctl->setInsets(in);
        return;
    }
    // Must come before setInsets and the row width, which both need the right inset with the bar
    // in it.
    placeListScrollBar(list, in);
    ctl->setInsets(in);
    mFont* f = fontOf(ctl);
    short w = static_cast<short>(ctl->getSize().width - in.left - in.right);
    // The plain row height, with 2 more for multiple selection, is also worked out in
    // calcListItemHeight and, for the empty row, in renderList; the three must stay alike.
    short h = static_cast<short>(fontHeight(f) + ((ctl->getAttrib() & mList::laMulti) ? 2 : 0));
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        if (!list->calcItemSize(item, s))
            item->size = mSize<short>(w, h);
    }
}

// The list's own answer goes first, then a popup's size by its text, then the plain row height.
// calcPopupItemSize writes to a copy, so that branch leaves item->size alone.
short mStdTheme::calcListItemHeight(mList* list, mLItem* item)
{
    mSize<short> s = item->size;
    if (list->calcItemSize(item, s))
        return s.height;
    mFont* f = fontOf(list);
    mCtl::ctlType k = list->getKind();
    if (k == mCtl::ctPopup || k == mCtl::ctPopup2) {
        calcPopupItemSize(*item, f, s);
        return s.height;
    }
    return static_cast<short>(fontHeight(f) + ((list->getAttrib() & mList::laMulti) ? 2 : 0));
}

short mStdTheme::calcListItemHeight(mLItem const&, mFont* font)
{
    return static_cast<short>(fontHeight(font ? font : defaultFont()) + 2);
}

void mStdTheme::calcPopupItemSize(mLItem const& item, mFont* font, mSize<short>& size)
{
    if (item.attrib & mLItem::iaSeparator) {
        size = mSize<short>(8, 4);
        return;
    }
    mFont* f = font ? font : defaultFont();
    char check[2] = {static_cast<char>(0x80), 0};
    int checkMarks = 2 * textWidth(f, check, 0);
    std::string label, shortcut;
    bool has = false;
    splitItem(item.text, label, shortcut, has);
    int w = textWidth(f, label, 1) + checkMarks;
    if (has)
        w += textWidth(f, "   ", 0) + textWidth(f, shortcut, 1);
    // The 6 covers the margin of 3 on each side, and a check mark's width is kept free at both
    // ends. Label 40, check mark 8, blanks 9, shortcut 30 and a font 12 high make 40 + 16 + 9 + 30
    // + 6 = 101 by 18.
    size = mSize<short>(static_cast<short>(w + 6), static_cast<short>(fontHeight(f) + 6));
}

void mStdTheme::layoutPopupMenu(mCtl* ctl)
{
    mInset<short> in = mBitmap::frame3DInset(mBitmap::ridged);
    mList* list = listOf(ctl);
    if (list) {
        // The bar's width is reserved but, unlike in layoutList, the bar is not placed here.
        if (mScrollBar* bar = visibleBar(list))
            in.right = static_cast<short>(in.right + bar->getSize().width);
    }
    ctl->setInsets(in);
    if (!list)
        return;
    mFont* f = fontOf(ctl);
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        if (!list->calcItemSize(item, s))
            calcPopupItemSize(*item, f, item->size);
    }
}

void mStdTheme::renderListItem(mBitmap& b, mRect<short>& row, mLItem* item, bool focus, mFont* font, mColorSpec a,
                               mColorSpec back)
{
    // Drawn before the item is tested, so an empty row can still show the focus. The item then
    // stays one pixel inside, which keeps a selected row's fill off the dotted frame.
    if (focus) {
        mLnStyle* s = mLnStyle::create(mLnStyle::dotted, 1, a, mLnStyle::copyMode);
        b.pushLnStyle(s);
        s->release();
        b.drawRect(row, nullptr);
        b.popLnStyle();
    }
    if (!item)
        return;
    mRect<short> r = row;
    r -= mInset<short>(1, 1, 1, 1);
    fontScope fs(b, font);
    if (item->isSelected()) {
        b.fill(a, r);
        b.setTextColor(back);
    } else {
        b.setTextColor(a);
    }
    b.setBackColor(mColorSpec());
    b.setPenPos(r.origin());
    b.textOut(elidedText(font, item->text, r.width).c_str(), 0);
}

void mStdTheme::renderListItem(mListCtl* lc, mBitmap& b, mRect<short>& row, mLItem* item, bool focus)
{
    mList* list = lc;
    mColorSpec c = list->getColor();
    mColorSpec a = c.percent(-80), back = c.percent(60);
    bool focused = (list->getAttrib() & mCtl::caFocused) != 0;
    // The selected row of a single-selection list takes another shade when the list is enabled but
    // lacks the focus. renderList chooses a2 by the same test.
    if (item && item->isSelected() && list->isEnabled() && !focused && !list->isMulti())
        a = c.percent(-50);
    b.fill(back, row);
    renderListItem(b, row, item, focus, fontOf(list), a, back);
}

void mStdTheme::renderList(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    mList* list = listOf(ctl);
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    mColorSpec a1 = c.percent(-80), a2 = c.percent(-50), back = c.percent(60);
    b.frame3D(r, c, mBitmap::sunken, back);
    if (!list)
        return;
    r -= ctl->getInsets();
    mFont* f = fontOf(ctl);
    bool focused = (ctl->getAttrib() & mCtl::caFocused) != 0;
    bool multi = list->isMulti();
    auto const& items = list->getItems();
    int y = r.y;
    // Has no upper index: past the last item the lookup gives null and the loop breaks. The first
    // pass alone goes on without an item, so an empty list still draws one row, which can show the
    // focus.
    for (int i = list->getFirstVis(); y < r.bottom(); i++) {
        mLItem* item = i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)] : nullptr;
        bool empty = !item;
        if (empty && i != list->getFirstVis())
            break;
        short h = item ? item->size.height : static_cast<short>(fontHeight(f) + (multi ? 2 : 0));
        mRect<short> row(r.x, static_cast<short>(y), r.width, h);
        mRect<short> visible = row;
        // Just the clip is narrowed; row keeps its full size, so a row cut by an edge is laid out
        // as if whole.
        visible &= clip;
        visible &= r;
        if (!visible.isEmpty()) {
            clipScope cs(b, visible);
            // While the list has the focus, a single-selection list gets the dotted frame just
            // when nothing is selected, as the selected row already marks the place. A
            // multiple-selection list shows it at the focus index, and an empty list on its one
            // row.
            bool focus =
                focused && (((multi || list->getSelectedIndex() < 0) && i == list->getFocusIndex()) || items.empty());
            bool strong = item && ctl->isEnabled() && !focused && !multi && item->isSelected();
            if (!list->renderItem(b, row, item, focus))
                renderListItem(b, row, item, focus, f, strong ? a2 : a1, back);
        }
        y += h;
        // y does not move on past a row without height, so the following rows would land on the
        // same spot.
        if (empty || h <= 0)
            break;
    }
}

void mStdTheme::renderPopupItem(mBitmap& b, mRect<short>& row, mLItem* item, bool, mFont* font, mColorSpec t,
                                mColorSpec g)
{
    if (!item)
        return;
    if (item->attrib & mLItem::iaSeparator) {
        short m = static_cast<short>(row.width / 8);
        solidLine(b, {static_cast<short>(row.x + m), row.y}, {static_cast<short>(row.right() - m), row.y},
                  g.percent(50));
        short y1 = static_cast<short>(row.y + 1);
        solidLine(b, {static_cast<short>(row.x + m), y1}, {static_cast<short>(row.right() - m), y1}, t);
        return;
    }
    if (item->isSelected())
        b.frame3D(row, g, mBitmap::raised, mColorSpec());
    mRect<short> r = row;
    r -= mInset<short>(3, 3, 3, 3);
    fontScope fs(b, font);
    b.setTextColor(t);
    b.setBackColor(mColorSpec());
    b.setPenPos(r.origin());
    char check[2] = {static_cast<char>(0x80), 0};
    if (item->attrib & mLItem::iaChecked)
        b.textOut(check, r, mBitmap::tjLeft, false, 0);
    mFont* f = font ? font : defaultFont();
    // The check mark is drawn at the left edge before r shrinks; label and shortcut then share
    // what lies between the two check columns.
    short cw = static_cast<short>(textWidth(f, check, 0));
    r.x = static_cast<short>(r.x + cw);
    r.width = static_cast<short>(r.width - 2 * cw);
    std::string label, shortcut;
    bool has = false;
    splitItem(item->text, label, shortcut, has);
    mRect<short> lr = r;
    b.textOut(label.c_str(), lr, mBitmap::tjLeft, false, mBitmap::textTilde);
    if (has) {
        mRect<short> sr = r;
        b.textOut(shortcut.c_str(), sr, mBitmap::tjRight, false, mBitmap::textTilde);
    }
}

void mStdTheme::renderPopupItem(mPopup* popup, mBitmap& b, mRect<short>& row, mLItem* item, bool hot)
{
    mColorSpec c = popup->getColor();
    b.fill(c.percent(10), row);
    mColorSpec t = item && (item->attrib & mLItem::iaDisabled) ? c.percent(-20) : c.percent(-80);
    renderPopupItem(b, row, item, hot, fontOf(popup), t, c.percent(10));
}

void mStdTheme::renderPopupMenu(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    b.frame3D(r, c, mBitmap::ridged, c.percent(10));
    renderPopupRows(ctl, b, r, clip);
}

void mStdTheme::renderPopupRows(mCtl* ctl, mBitmap& b, mRect<short> r, mRect<short> const& clip)
{
    mList* list = listOf(ctl);
    if (!list)
        return;
    mColorSpec c = ctl->getColor();
    r -= ctl->getInsets();
    mFont* f = fontOf(ctl);
    bool focused = (ctl->getAttrib() & mCtl::caFocused) != 0;
    auto const& items = list->getItems();
    int y = r.y;
    // A negative first index starts at 0, and unlike in renderList an empty menu draws no row.
    for (int i = std::max(0, list->getFirstVis()); i < static_cast<int>(items.size()) && y < r.bottom(); i++) {
        mLItem* item = items[static_cast<std::size_t>(i)];
        mRect<short> row(r.x, static_cast<short>(y), r.width, item->size.height);
        mRect<short> visible = row;
        visible &= clip;
        if (!visible.isEmpty()) {
            clipScope cs(b, visible);
            bool hot = focused && i == list->getFocusIndex();
            mColorSpec t = (item->attrib & mLItem::iaDisabled) ? c.percent(-20) : c.percent(-80);
            if (!list->renderItem(b, row, item, hot))
                renderPopupItem(b, row, item, hot, f, t, c.percent(10));
        }
        y += item->size.height;
        if (item->size.height <= 0)
            break;
    }
}

// --- combo box ---------------------------------------------------------------------------

namespace {

mList* comboList(mCtl* combo)
{
    for (mLayer* l = combo->getFirstChild(); l; l = l->getNext())
        if (auto* list = dynamic_cast<mList*>(l))
            return list;
    return nullptr;
}

mCtl* comboEdit(mCtl* combo)
{
    for (mLayer* l = combo->getFirstChild(); l; l = l->getNext())
        if (auto* c = dynamic_cast<mCtl*>(l)) {
            mCtl::ctlType k = c->getKind();
            if (k == mCtl::ctEdit || k == mCtl::ctText || k == mCtl::ctEnhEdit)
                return c;
        }
    return nullptr;
}

// The layout passes make as true. Hit test and drawing pass false, so a combo not yet laid out is
// missed and is drawn without its button.
tdatCombo* comboRecord(mCtl* ctl, bool make)
{
    mThemeData* d = ctl->getThemeData();
    if (d && d->hasTag("STHM"))
        if (auto* t = dynamic_cast<tdatCombo*>(d))
            return t;
    if (!make)
        return nullptr;
    auto* t = new tdatCombo;
    ctl->setThemeData(t);
    return t;
}

} // namespace

void mStdTheme::layoutCombo(mCtl* ctl)
{
    tdatCombo* d = comboRecord(ctl, true);
    mInset<short> in = mBitmap::frame3DInset(mBitmap::ridged);
    ctl->setInsets(in);
    mRect<short> inner(ctl->getSize());
    inner -= in;
    mRect<short> edit = inner;
    // The button is a square as wide as the inner height. Size 120 by 24 at (30, 40) with insets
    // of 2 leaves inner 116 by 20, the edit 96 wide and the button at (98, 2).
    edit.width = static_cast<short>(edit.width - inner.height);
    mRect<short> button(edit.right(), inner.y, inner.height, inner.height);
    // The edit is placed in the combo's own coordinates, but the button is stored in the parent's,
    // (128, 42) in that example, because htestCombo compares it with a point in the parent and
    // renderCombo adds o. A moved combo needs a new layout.
    mPoint<short> pos = ctl->getPosition();
    button.x = static_cast<short>(button.x + pos.x);
    button.y = static_cast<short>(button.y + pos.y);
    d->button = button;
    if (mCtl* e = comboEdit(ctl); e && e->getBounds() != edit)
        e->setBounds(edit);
    if (mList* list = comboList(ctl)) {
        // At least 1 row and at most 5: 0 items give 1, 3 give 3 and 12 give 5. With a font 12
        // high and insets of 2, five rows make a height of 64.
        int rows = std::clamp(list->getCount(), 1, 5);
        mFont* f = fontOf(ctl);
        mInset<short> li = list->getInsets();
        mSize<short> want(inner.width, static_cast<short>(li.top + rows * fontHeight(f) + li.bottom));
        if (list->getSize().width != want.width || list->getSize().height != want.height) {
            list->setSize(want);
            list->internalListChanged();
        }
    }
}

int mStdTheme::htestCombo(mCtl* ctl, mPoint<short> const& p)
{
    tdatCombo* d = comboRecord(ctl, false);
    return d && d->button.hasPoint(p) ? 1 : 0;
}

void mStdTheme::renderCombo(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    // An image stands in for the frame at its own size; the button is still drawn over it.
    if (mBitmap* img = ctl->getImage())
        b.copyFrom(*img, mPoint<short>(), r.origin(), img->getSize());
    else
        b.frame3D(r, c, mBitmap::ridged, mColorSpec());
    tdatCombo* d = comboRecord(ctl, false);
    if (!d)
        return;
    mRect<short> button = d->button;
    button.x = static_cast<short>(button.x + o.x);
    button.y = static_cast<short>(button.y + o.y);
    b.frame3D(button, c, ctl->isSelected() ? mBitmap::sunken : mBitmap::raised, c);
    mRect<short> a = button;
    a -= mInset<short>(3, 3, 3, 3);
    // Narrows the button to the arrow in two steps. A button 20 by 20 at (0, 0) shrinks to 14, q
    // is 3, and 8 by 8 at (6, 6) remains, giving the points (6, 6), (14, 6) and (10, 14), an arrow
    // pointing down.
    short q = static_cast<short>(a.width / 4);
    a -= mInset<short>(q, q, q, q);
    mPoint<short> pts[3] = {{a.x, a.y}, {a.right(), a.y}, {static_cast<short>(a.x + a.width / 2), a.bottom()}};
    triangle(b, pts, c.percent(-60), c.percent(-60));
    if (!ctl->isEnabled())
        wash(b, button);
}

} // namespace Qor
