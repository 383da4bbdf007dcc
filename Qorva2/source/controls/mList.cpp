// Lists: items, selection, the keyboard-focus row, scrolling and the
// cached image from which a list redraws only the rows that changed.
#include "mList.h"

#include <algorithm>
#include <cstring>

#include "mAlphaMap.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mFont.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mUtil.h"

namespace Qor {

// --- items -------------------------------------------------------------------------------------

mLItem::mLItem(std::uint32_t itemId, char const* t, void* d) : id(itemId), text(t ? t : ""), data(d) {}

// The changed mark is set even when the state stays the same, so the row is drawn again at the
// next update from the cached image.
void mLItem::setSelected(bool on)
{
    if (on)
        attrib |= iaSelected;
    else
        attrib &= static_cast<std::uint16_t>(~iaSelected);
    attrib |= iaChanged;
    size.width = 0;
}

void mLItem::saveSelected()
{
    if (attrib & iaSelected)
        attrib |= iaSaved;
    else
        attrib &= static_cast<std::uint16_t>(~iaSaved);
}

// --- construction --------------------------------------------------------------------------------

mList::mList(ctlType k, unsigned char st, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
             std::uint32_t attr, mTheme* th, mColorSpec c, mFont* f)
    : mCtl(k, st, ctlId, (attr & laPopup) ? mApp::display : par, (attr & laPopup) ? 32700 : prio, r, "",
           attr | 0x12000000u, th, nullptr, c, f),
      owner(par ? par : mApp::display),
      alive(std::make_shared<bool>(true))
{
    thingType = 61;
    ext = static_cast<listExt*>(allocExtension(61, sizeof(listExt)));
    if (!ext)
        ext = &ownExt;
    resumeLayout(attr);
}

// The shared flag is cleared first, so a sendGuarded call still running further up the stack
// learns that the list is gone. A modal state still pushed is taken back from the display before
// the items are freed.
mList::~mList()
{
    *alive = false;
    dropCache();
    stopAutoScroll();
    if (modalPushed && mApp::display)
        mApp::display->killModalDialog(this);
    modalPushed = false;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
    items.clear();
}

void mList::dropCache()
{
    if (cache) {
        cache->release();
        cache = nullptr;
    }
}

// --- item operations -----------------------------------------------------------------------

mLItem* mList::getItem(int index) const
{
    return index >= 0 && index < getCount() ? items[static_cast<std::size_t>(index)] : nullptr;
}

bool mList::rowCanFocus(int index) const
{
    mLItem* it = getItem(index);
    return it && it->canFocus();
}

// Finds the indexes again by item pointer, for use after the order of items has changed. A null
// selection clears selIndex in a single-selection list but leaves it alone in a multi-selection
// one.
void mList::reindex(mLItem* sel, mLItem* focus)
{
    auto find = [this](mLItem* it) {
        if (!it)
            return -1;
        auto pos = std::find(items.begin(), items.end(), it);
        return pos == items.end() ? -1 : static_cast<int>(pos - items.begin());
    };
    if (!isMulti() || sel)
        selIndex = find(sel);
    if (focus || focusIndex >= getCount())
        focusIndex = focus ? find(focus) : focusIndex;
}

// Returns the index the item got. In a sorted list the requested place is ignored, and the new
// item goes in front of those with an equal text, compared without regard to case.
int mList::insert(std::uint32_t itemId, char const* t, void* data, int where)
{
    dropCache();
    auto* item = new mLItem(itemId, t, data);
    if (theme) {
        // The first item inserted under a theme fixes the row height, and later items take the
        // same height without being measured.
        if (!rowHeightSet) {
            ext->rowHeight = theme->calcListItemHeight(this, item);
            rowHeightSet = true;
        }
        item->size.height = ext->rowHeight;
    }
    int n = getCount();
    int at;
    if (attrib & laSorted) {
        at = 0;
        while (at < n && _stricmp(items[static_cast<std::size_t>(at)]->text.c_str(), item->text.c_str()) < 0)
            ++at;
    } else if (where == -1 || where > n) {
        at = n;
    } else if (where < 0) {
        // Negative places count from the end. With 5 items, -1 appends, -2 gives 4, which is in
        // front of the last item, and anything beyond the start is clamped to 0.
        at = std::max(0, n + 1 + where);
    } else {
        at = where;
    }
    // Selection and focus are remembered as item pointers, because the insertion shifts the
    // indexes of the items behind it.
    mLItem* sel = getItem(selIndex);
    mLItem* focus = getItem(focusIndex);
    items.insert(items.begin() + at, item);
    if (sel)
        selIndex = static_cast<int>(std::find(items.begin(), items.end(), sel) - items.begin());
    if (focus)
        focusIndex = static_cast<int>(std::find(items.begin(), items.end(), focus) - items.begin());
    internalListChanged();
    calcVisItems();
    return at;
}

// A negative index counts from the end, so -1 removes the last item. If the removed item was
// selected or had the focus, that index ends as -1; otherwise it follows its item to the new
// position.
void mList::removeItem(int index)
{
    int n = getCount();
    if (index < 0)
        index += n;
    if (index < 0 || index >= n)
        return;
    mLItem* gone = items[static_cast<std::size_t>(index)];
    mLItem* sel = selIndex == index ? nullptr : getItem(selIndex);
    mLItem* focus = focusIndex == index ? nullptr : getItem(focusIndex);
    items.erase(items.begin() + index);
    delete gone;
    dropCache();
    // Both indexes are stale until they are looked up again below. scrollList(0) then pulls
    // firstVis back into range if the shorter list no longer reaches it.
    selIndex = focusIndex = -1;
    scrollList(0);
    internalListChanged();
    auto find = [this](mLItem* it) {
        auto pos = std::find(items.begin(), items.end(), it);
        return it && pos != items.end() ? static_cast<int>(pos - items.begin()) : -1;
    };
    selIndex = find(sel);
    focusIndex = find(focus);
}

// Returns 0 for an index out of range, so an item whose id is 0 can't be told from no item.
std::uint32_t mList::idAtPosition(int index) const
{
    mLItem* it = getItem(index);
    return it ? it->id : 0;
}

// The search begins behind after and wraps round to the start, so repeated calls cycle through
// items with the same id. If after is the sole match, it is returned again.
int mList::itemPosition(std::uint32_t itemId, int after) const
{
    int n = getCount();
    int start = after + 1 >= 0 && after + 1 < n ? after + 1 : 0;
    for (int i = start; i < n; i++)
        if (items[static_cast<std::size_t>(i)]->id == itemId)
            return i;
    for (int i = 0; i < n; i++)
        if (items[static_cast<std::size_t>(i)]->id == itemId)
            return i;
    return -1;
}

int mList::itemPosition(char const* t, int after, bool prefix, bool caseSensitive) const
{
    if (!t)
        return -1;
    // With prefix set, just this many characters are compared, so an empty text matches the first
    // item looked at.
    std::size_t len = std::strlen(t);
    auto match = [&](mLItem* it) {
        char const* s = it->text.c_str();
        if (prefix)
            return caseSensitive ? std::strncmp(s, t, len) == 0 : _strnicmp(s, t, len) == 0;
        return caseSensitive ? std::strcmp(s, t) == 0 : _stricmp(s, t) == 0;
    };
    int n = getCount();
    int start = after + 1 >= 0 && after + 1 < n ? after + 1 : 0;
    for (int i = start; i < n; i++)
        if (match(items[static_cast<std::size_t>(i)]))
            return i;
    for (int i = 0; i < n; i++)
        if (match(items[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

// The pointer refers to the item's own string and holds until that text is changed or the item is
// removed.
char const* mList::getItemText(std::uint32_t itemId) const
{
    mLItem* it = getItem(itemPosition(itemId, -1));
    return it ? it->text.c_str() : nullptr;
}

void mList::setItemText(std::uint32_t itemId, char const* t)
{
    int i = itemPosition(itemId, -1);
    if (mLItem* it = getItem(i)) {
        it->text = t ? t : "";
        it->size.width = 0;
        it->attrib |= mLItem::iaChanged;
        // A row outside the visible range needs no redraw now; its changed mark stays until
        // drawRows reaches it.
        if (i >= firstVis && i <= lastVis)
            setDirty();
    }
}

void* mList::getItemData(std::uint32_t itemId) const
{
    mLItem* it = getItem(itemPosition(itemId, -1));
    return it ? it->data : nullptr;
}

void mList::setItemData(std::uint32_t itemId, void* data)
{
    int i = itemPosition(itemId, -1);
    if (mLItem* it = getItem(i)) {
        it->data = data;
        it->attrib |= mLItem::iaChanged;
        if (i >= firstVis && i <= lastVis)
            setDirty();
    }
}

void mList::enableItem(std::uint32_t itemId, bool on)
{
    int i = itemPosition(itemId, -1);
    if (on)
        clearItemAttrib(i, mLItem::iaDisabled);
    else
        setItemAttrib(i, mLItem::iaDisabled);
}

bool mList::isItemEnabled(std::uint32_t itemId) const
{
    mLItem* it = getItem(itemPosition(itemId, -1));
    return it && !(it->attrib & mLItem::iaDisabled);
}

bool mList::isSelected(std::uint32_t itemId) const
{
    mLItem* it = getItem(itemPosition(itemId, -1));
    return it && it->isSelected();
}

void mList::selectItem(std::uint32_t itemId)
{
    selectItemAtPos(itemPosition(itemId, -1), smSelect, false, true);
}

void mList::deSelectItem(std::uint32_t itemId)
{
    selectItemAtPos(itemPosition(itemId, -1), smDeselect, false, true);
}

void mList::setItemAttrib(int index, std::uint16_t bits)
{
    if (mLItem* it = getItem(index)) {
        it->attrib |= bits | mLItem::iaChanged;
        it->size.width = 0;
        setDirty();
    }
}

void mList::clearItemAttrib(int index, std::uint16_t bits)
{
    if (mLItem* it = getItem(index)) {
        it->attrib &= static_cast<std::uint16_t>(~bits);
        it->attrib |= mLItem::iaChanged;
        it->size.width = 0;
        setDirty();
    }
}

// Stops at the first item for which visit returns false and then returns false itself. An empty
// list counts as fully visited.
bool mList::iterateItems(mListIterator& it, void* data)
{
    iterating = true;
    bool all = true;
    for (std::size_t i = 0; i < items.size(); i++)
        if (!it.visit(items[i], data)) {
            all = false;
            break;
        }
    iterating = false;
    return all;
}

std::uint32_t mList::getSelected()
{
    return idAtPosition(selIndex);
}

std::uint32_t mList::getClicked()
{
    return idAtPosition(clickedIndex);
}

bool mList::calcItemSize(mLItem*, mSize<short>&)
{
    return false;
}

// --- selection, focus, scrolling ---------------------------------------------------------------

void mList::selectItemAtPos(int index, selMode mode, bool notify, bool scrollIntoView)
{
    mLItem* it = getItem(index);
    if (!it)
        return;
    // In a single-selection list a toggle is settled first, so that a toggle that selects also
    // clears the old selection. Deselecting leaves the focus row where it is.
    if (!isMulti()) {
        if (mode == smToggle)
            mode = it->isSelected() ? smDeselect : smSelect;
        if (mode == smSelect) {
            if (index != selIndex) {
                if (mLItem* old = getItem(selIndex))
                    old->setSelected(false);
                if (scrollIntoView)
                    forceItemVisible(index);
                rowsChanged();
            }
            // Must be set before setFocusItem, which in a popup calls back into this method. The
            // nested call then finds the row already selected and the focus already there, and the
            // recursion ends.
            selIndex = index;
            setFocusItem(index, false, false);
        }
    } else if (mode == smSelect) {
        // In a multi-selection list selIndex is the row last selected with smSelect. Toggling and
        // deselecting don't move it.
        selIndex = index;
    }
    bool on = mode == smSelect || (mode == smToggle && !it->isSelected());
    it->setSelected(on);
    if (!on && !isMulti() && index == selIndex)
        selIndex = -1;
    if (index >= firstVis && index <= lastVis)
        rowsChanged();
    // The event is sent even if the row was already in the requested state.
    if (notify)
        handleCtlEvent(this, 1);
}

void mList::setFocusItem(int index, bool notify, bool scrollIntoView)
{
    if (index == focusIndex)
        return;
    // The focus look shows only while the list has the keyboard focus.
    bool shown = (attrib & caFocused) != 0;
    // Both the row losing the focus and the one gaining it are marked, so that rowsChanged covers
    // the two of them.
    if (mLItem* old = getItem(focusIndex); old && shown)
        old->attrib |= mLItem::iaChanged;
    focusIndex = index;
    if (mLItem* it = getItem(index); it && shown)
        it->attrib |= mLItem::iaChanged;
    if (scrollIntoView)
        forceItemVisible(index);
    // In a popup the selection follows the focus. focusIndex is already set here, so the
    // setFocusItem call inside selectItemAtPos returns at once.
    if (isPopup())
        selectItemAtPos(index, smSelect, notify, scrollIntoView);
    rowsChanged();
}

// Looks for the next row below that can take the focus. If there is none, it searches from the
// starting row upwards, so disabled rows at the end don't leave the focus stranded. Returns false
// when the focus would not move.
bool mList::nextFocusItem(int from)
{
    int target = -1;
    for (int i = from + 1; i < getCount() && target < 0; i++)
        if (rowCanFocus(i))
            target = i;
    for (int i = std::min(from, getCount() - 1); i >= 0 && target < 0; i--)
        if (rowCanFocus(i))
            target = i;
    if (target < 0 || target == focusIndex)
        return false;
    setFocusItem(target, true, true);
    return true;
}

bool mList::prevFocusItem(int from)
{
    int target = -1;
    // The start is capped at the item count, so passing the count or more begins with the last
    // row.
    for (int i = std::min(from, getCount()) - 1; i >= 0 && target < 0; i--)
        if (rowCanFocus(i))
            target = i;
    for (int i = std::max(from, 0); i < getCount() && target < 0; i++)
        if (rowCanFocus(i))
            target = i;
    if (target < 0 || target == focusIndex)
        return false;
    setFocusItem(target, true, true);
    return true;
}

int mList::innerHeight()
{
    mInset<short> in = getInsets();
    return getSize().height - in.top - in.bottom;
}

mRect<short> mList::innerRect()
{
    mRect<short> r(getSize());
    r -= getInsets();
    return r;
}

// Works out lastVis and lastPartial from firstVis and the row heights. With 100 units of height
// and rows of 30, rows 0 to 3 are counted, their sum of 120 exceeds 100, and row 3 is marked as
// partly shown.
void mList::calcVisItems()
{
    int h = innerHeight(), sum = 0, lastAdded = firstVis - 1;
    for (int i = std::max(firstVis, 0); i < getCount() && sum < h; i++) {
        sum += items[static_cast<std::size_t>(i)]->size.height;
        lastAdded = i;
        if (items[static_cast<std::size_t>(i)]->size.height <= 0)
            break;
    }
    lastVis = lastAdded;
    lastPartial = sum > h;
}

// A cut-off last row is not counted: rows 0 to 3 with the last one partial give 3. An empty list
// has lastVis at -1 and gives 0.
int mList::fullyVisibleRows() const
{
    int v = lastVis - firstVis + (lastPartial ? 0 : 1);
    return std::max(v, 0);
}

void mList::scrollList(int delta)
{
    int n = getCount();
    int target = std::max(0, std::min(firstVis + delta, n - 1));
    if (n == 0)
        target = 0;
    int h = innerHeight(), sum = 0;
    for (int i = target; i < n && sum < h; i++)
        sum += std::max<int>(items[static_cast<std::size_t>(i)]->size.height, 1);
    // Moves the start back while a whole row still fits into the blank space below the last item.
    // With 10 rows of 20 and a height of 100, a target of 8 fills 40 and is pulled back to 5.
    while (target > 0 && sum < h && h - sum >= items[static_cast<std::size_t>(target - 1)]->size.height) {
        --target;
        sum += std::max<int>(items[static_cast<std::size_t>(target)]->size.height, 1);
    }
    if (target != firstVis) {
        firstVis = target;
        calcVisItems();
        internalListChanged();
    }
}

// Limits the first row so that the view doesn't run past the end, and returns the value really
// used. The limit rests on the visible range as last calculated, so calcVisItems must have run for
// the current layout.
int mList::setFirstVis(int n)
{
    n = std::min(n, getCount() - fullyVisibleRows());
    n = std::max(n, 0);
    firstVis = n;
    internalListChanged();
    return n;
}

void mList::forceItemVisible(int index)
{
    calcVisItems();
    if (index < 0 || index >= getCount())
        return;
    if (index >= firstVis && index < lastVis)
        return;
    // A fully shown last row counts as in view only at the end of the
    // list; elsewhere the row after it is brought in too.
    if (index == lastVis && !lastPartial && index == getCount() - 1)
        return;
    if (index < firstVis)
        scrollList(index - firstVis);
    else
        scrollList(index + 1 - lastVis);
}

// Returns -1 for a point in the frame or in the blank space below the last row. Row bottoms are
// exclusive, so a point on the border belongs to the lower row.
int mList::itemFromPoint(mPoint<short> const& p)
{
    mRect<short> in = innerRect();
    if (!in.hasPoint(p))
        return -1;
    int y = in.y;
    for (int i = std::max(firstVis, 0); i < getCount(); i++) {
        int h = items[static_cast<std::size_t>(i)]->size.height;
        if (p.y >= y && p.y < y + h)
            return i;
        y += h;
        if (y >= in.bottom() || h <= 0)
            break;
    }
    return -1;
}

// For changes that make the whole cached image useless, such as scrolling or a new font. Where
// just the look of some rows differs, rowsChanged keeps the image.
void mList::internalListChanged()
{
    dropCache();
    calcVisItems();
    attrib |= caLayoutNeeded;
    setDirty();
}

// Has nothing to place here. layoutNow calls it after the base layout and before it clears the
// layout flag.
void mList::layoutParts() {}

void mList::layoutNow()
{
    mCtl::internalCalcLayout();
    // While layout is suspended the needed flag stays set, so a later update tries again.
    if (attrib & caLayoutSuspended)
        return;
    layoutParts();
    attrib &= ~static_cast<std::uint32_t>(caLayoutNeeded);
}

void mList::setTheme(mTheme* t)
{
    if (t == theme)
        return;
    mCtl::setTheme(t);
    internalListChanged();
    layoutNow();
    setDirty();
}

void mList::setFont(mFont* f)
{
    mCtl::setFont(f);
    setDirty();
    internalListChanged();
}

void mList::setVisible(bool show)
{
    mDisplay* d = mApp::display;
    // Keyboard and mouse are given back while the list is still visible, so a hidden list doesn't
    // go on holding them.
    if (!show && d) {
        if (d->getKbdFocus() == this)
            d->releaseKbd();
        if (d->getCapture() == this)
            d->releaseMouse();
    }
    bool was = visible;
    mCtl::setVisible(show);
    if (!isPopup() || !d || was == show)
        return;
    // modalPushed pairs each setModalDialog with one killModalDialog. It is changed before the
    // display is called, so a nested setVisible doesn't push or remove the list twice.
    if (show && !modalPushed) {
        modalPushed = true;
        d->setModalDialog(this);
    } else if (!show && modalPushed) {
        modalPushed = false;
        d->killModalDialog(this);
    }
}

void mList::internalSetFocus(bool f)
{
    bool was = (attrib & caFocused) != 0;
    mCtl::internalSetFocus(f);
    // The selected row is drawn differently with and without the focus, so it is marked for
    // redrawing in a single-selection list.
    if (was != f && !isMulti())
        if (mLItem* it = getItem(selIndex))
            it->attrib |= mLItem::iaChanged;
    typeLen = 0;
}

void mList::grabFocus()
{
    // Inside a combo box the list takes on the focused state alone and skips the base class's
    // grab. It doesn't capture the mouse either.
    if (owner && owner->getType() == ltControl)
        if (auto* c = dynamic_cast<mCtl*>(owner); c && c->getKind() == ctCombo) {
            internalSetFocus(true);
            return;
        }
    mCtl::grabFocus();
    if (isPopup()) {
        if (mApp::display)
            mApp::display->captureMouse(this);
        firstEventSeen = false;
        pressedInside = false;
    }
}

bool mList::handleCtlEvent(mLayer* ctl, int code)
{
    // Events of the list's own scroll bar end here and don't reach the owner. The view is rebuilt
    // just when the value differs from firstVis.
    if (scrollBar && ctl == scrollBar) {
        if (code == 0 || code == 1 || code == 2 || code == 3 || code == 6) {
            int v = scrollBar->getValue();
            if (v != firstVis) {
                firstVis = v;
                internalListChanged();
            }
        }
        return true;
    }
    // A popup hides itself before the owner hears of the event, so the owner's handler runs with
    // the modal state already taken back.
    if (ctl == this && isPopup() && (code == 2 || code == 3 || code == 4 || code == 7))
        setVisible(false);
    return owner ? owner->handleCtlEvent(ctl, code) : false;
}

bool mList::sendGuarded(int code)
{
    // The copy keeps the flag in memory after the list's own pointer is destroyed. When the result
    // is false, the caller must not touch a member any more.
    std::shared_ptr<bool> token = alive;
    bool saved = ownRelease;
    ownRelease = true;
    handleCtlEvent(this, code);
    if (!*token)
        return false; // the handler deleted the list
    ownRelease = saved;
    return true;
}

void mList::releaseGuarded()
{
    // The former value is restored instead of false, so nested guarded calls don't clear the flag
    // too early.
    bool saved = ownRelease;
    ownRelease = true;
    if (mApp::display && mApp::display->getCapture() == this)
        mApp::display->releaseMouse();
    ownRelease = saved;
}

// Height of the row drawn in a list without items: the font's height plus 2, or just 2 when there
// is no font at all.
short mList::emptyRowHeight()
{
    mFont* f = font ? font : (mApp::app ? mApp::app->getDefaultFont() : nullptr);
    return static_cast<short>((f ? f->getHeight() : 0) + 2);
}

// Asks for a redraw of the changed rows alone and keeps the cached image. If the list is hidden,
// already dirty or has no image yet, the whole list is marked instead.
void mList::rowsChanged()
{
    if (!visible || dirty || !cache) {
        setDirty();
        return;
    }
    mRect<short> in = innerRect();
    mRect<short> area;
    int y = in.y;
    for (int i = std::max(firstVis, 0); i < getCount() && y < in.bottom(); i++) {
        mLItem* it = items[static_cast<std::size_t>(i)];
        mRect<short> row(in.x, static_cast<short>(y), in.width, it->size.height);
        // The focus row is included even when unchanged, as drawRows may paint it at each update.
        if ((it->attrib & mLItem::iaChanged) || (i == focusIndex && (attrib & caFocused)))
            area |= row;
        y += it->size.height;
        if (it->size.height <= 0)
            break;
    }
    area &= in;
    if (area.isEmpty())
        return;
    // A child layer laid over the changed rows is what gets marked dirty, so the redraw is
    // confined to its bounds. It takes no part in hit tests, so the mouse still reaches the list.
    if (!rowProbe) {
        rowProbe = new mLayer(0, area.size(), area.origin(), 0);
        rowProbe->hitTestable = false;
        rowProbe->setParent(this);
        rowProbe->setVisible(true);
    } else {
        rowProbe->setBounds(area);
    }
    rowProbe->setDirty();
}

// --- drawing ---------------------------------------------------------------------------------

bool mList::isFocusRow(int index)
{
    if (!(attrib & caFocused))
        return false;
    // An empty list with the focus shows it on the placeholder row that drawRows adds.
    if (items.empty())
        return true;
    // In a single-selection list the focus look appears just while no row is selected.
    return index == focusIndex && (isMulti() || selIndex < 0);
}

// Brings the cached image up to date. If the image was reused, the changed rows and the focus row
// are painted; if it was just built, the focus row alone.
void mList::drawRows(bool reused)
{
    mRect<short> in = innerRect();
    bool popup = getKind() == ctPopup || getKind() == ctPopup2;
    int y = in.y;
    for (int i = std::max(firstVis, 0); y < getSize().height; i++) {
        mLItem* item = getItem(i);
        bool emptyRow = !item && i == std::max(firstVis, 0) && items.size() <= static_cast<std::size_t>(i);
        if (!item && !emptyRow)
            break;
        short h = item ? item->size.height : emptyRowHeight();
        mRect<short> row(in.x, static_cast<short>(y), in.width, h);
        mRect<short> clipped = row;
        clipped &= in;
        bool focus = isFocusRow(i);
        bool changed = item && (item->attrib & mLItem::iaChanged);
        if (!clipped.isEmpty() && ((changed && reused) || focus)) {
            cache->pushClip(clipped);
            // renderItem has the first say, and the theme draws the row if it returns false. The
            // casts below rely on the control kind matching the real class.
            if (!renderItem(*cache, row, item, focus) && theme) {
                if (popup)
                    theme->renderPopupItem(static_cast<mPopup*>(this), *cache, row, item, focus);
                else
                    theme->renderListItem(static_cast<mListCtl*>(this), *cache, row, item, focus);
            }
            cache->popClip();
        }
        if (item) {
            // Cleared for rows that were not painted here too, since a newly built image needs no
            // second pass for them.
            item->attrib &= static_cast<std::uint16_t>(~mLItem::iaChanged);
        }
        y += h;
        if (!item || h <= 0)
            break;
    }
}

void mList::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    if (!visible)
        return;
    // Layout comes first because it can change the visible rows and the scroll bar, on which the
    // image depends.
    if (attrib & caLayoutNeeded)
        layoutNow();
    mSize<short> sz = getSize();
    if (sz.width <= 0 || sz.height <= 0)
        return;
    std::int16_t enabled = isEnabled() ? 1 : 0;
    // The image is reused while the size and the enabled state match those it was drawn with.
    // Other changes to the whole list have to call dropCache.
    bool reused =
        cache && ext->enabled == enabled && cache->getSize().width == sz.width && cache->getSize().height == sz.height;
    if (!reused) {
        dropCache();
        auto* plane = new mAlphaMap(sz, nullptr);
        cache = mBitmap::create(sz, mBitmap::pf16Bit, nullptr, nullptr, plane);
        plane->release();
        // Drawing normally adds the list's position to the origin. The negated position cancels
        // that, so the list lands at 0,0 of the image.
        mPoint<short> at(static_cast<short>(-position.x), static_cast<short>(-position.y));
        mRect<short> all(sz);
        cache->pushClip(all);
        if (theme)
            theme->render(this, *cache, at, all);
        else
            render(*cache, at, all);
        cache->popClip();
        ext->enabled = enabled;
    }
    drawRows(reused);
    mRect<short> r = displayRect();
    r &= area;
    if (r.isEmpty())
        return;
    target.pushClip(r);
    mPoint<short> to(static_cast<short>(origin.x + position.x), static_cast<short>(origin.y + position.y));
    target.copyFrom(*cache, mPoint<short>(), to, sz);
    // Children such as the scroll bar are drawn after the copy, as the image would cover them
    // otherwise.
    internalUpdateChildren(target, origin, r);
    target.popClip();
}

void mList::hideScrollBar()
{
    if (scrollBar && scrollBar->isVisible()) {
        scrollBar->setVisible(false);
        // The visible bar takes up part of the insets, so the layout and the visible rows are
        // worked out again once it is gone.
        mCtl::internalCalcLayout();
        calcVisItems();
    }
}

// v is the number of rows that fit. It serves as the page step, and n - v is the largest first
// row: 30 rows with 10 in view give a maximum of 20.
void mList::showScrollBar(int v)
{
    int n = getCount();
    mInset<short> in = getInsets();
    mSize<short> sz = getSize();
    short frameRight = in.right;
    // The insets already include a visible bar, so its width is taken off to find the frame. With
    // a width of 200, a right inset of 18 and a bar of 16, the frame is 2 and the bar starts at
    // 182.
    if (scrollBar && scrollBar->isVisible())
        frameRight = static_cast<short>(frameRight - scrollBar->getSize().width);
    mRect<short> r(static_cast<short>(sz.width - frameRight - 16), in.top, 16,
                   static_cast<short>(sz.height - in.top - in.bottom));
    // The image theme draws a scroll bar only from pictures, which a list's
    // own bar has none of: it keeps the standard look there.
    mTheme* barTheme = theme == stdImgTheme ? stdTheme : theme;
    if (!scrollBar) {
        scrollBar = new mScrollBar(scrollBarId, this, 1, r, false, barTheme, 1, v, firstVis, n - v, 0);
        scrollBar->setColor(colour);
        scrollBar->setAttrib(caNoFrame);
    } else {
        if (scrollBar->getTheme() != barTheme)
            scrollBar->setTheme(barTheme);
        scrollBar->setBounds(r);
        scrollBar->setVisible(true);
        scrollBar->setPageStep(v);
        scrollBar->setMax(n - v);
        scrollBar->setValue(firstVis);
    }
    mCtl::internalCalcLayout();
    calcVisItems();
}

// Returns the first row from the given one on that can take the focus, that one included, or -1.
// The direction must not be 0, or the loop would not end on a row that can't take it.
int mList::selectableFrom(int from, int direction) const
{
    for (int i = from; i >= 0 && i < getCount(); i += direction)
        if (rowCanFocus(i))
            return i;
    return -1;
}

} // namespace Qor
