// Tab sets and their tabs: insertion, removal, selection with scrolling
// into view, enabling, and the press-drag-release of a tab.
#include "mTabset.h"

#include "ctlCapture.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEvent.h"

namespace Qor {

namespace {

using ctlinput::capturing;

// Keeps an ordered list of tabs with one selected index, and turns mouse presses on tabs into
// selection or scrolling. A press marks only the tab itself; the set's index changes on release,
// through mTabset::setSelected, which also scrolls the tab into view and reports the change if
// asked. The theme's layout works out the last visible index and may switch scrolling on or off,
// so code here lays out before it reads that index. The arrow tabs are created together on first
// need and are not in the list.
mFont* fontFor(mCtl* set)
{
    if (set->getFont())
        return set->getFont();
    return mApp::app ? mApp::app->getDefaultFont() : nullptr;
}

} // namespace

// --- tab item --------------------------------------------------------------------------------

mTabItem::mTabItem(std::uint32_t ctlId, mTabset* s, short prio, mRect<short> const& r, char const* t, bool isArrow,
                   bool pointsLeft)
    : mCtl(ctTabItem, 0, ctlId, s, prio, r, t, 0, s->getTheme(), nullptr, s->getColor(), fontFor(s)),
      set(s),
      arrow(isArrow),
      left(pointsLeft)
{
    thingType = 36;
    attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
}

// The extra 100 puts a selected tab above its neighbours: position 3 gets priority 103 when
// selected. This holds while positions stay below 100, and the arrows at 500 keep clear of it.
void mTabItem::setItemPos(int pos)
{
    position = pos;
    setPriority(static_cast<short>(pos + (isSelected() ? 100 : 0)));
}

// The priority depends on the selected state, so it is worked out again here. Arrows keep the
// priority they were created with.
void mTabItem::setSelected(bool select)
{
    mCtl::setSelected(select);
    if (!arrow)
        setItemPos(position);
}

bool mTabItem::handleMouse(mMouseEvent const& e)
{
    if (!isEnabled())
        return false;
    mPoint<short> p = e.position;
    if (parent)
        parent->displayToLayer(p);
    bool on = internalHitTest(p) == 1;
    switch (e.type) {
    case mMouseEvent::meLeftDown:
        if (!on)
            return false;
        grabFocus();
        // A tab that is already selected takes the press without capturing the mouse, so the moves
        // and the release that follow are not handled here.
        if (isSelected())
            return true;
        if (!arrow)
            previous = set->getSelectedIndex();
        setSelected(true);
        if (mApp::display)
            mApp::display->captureMouse(this);
        return true;
    case mMouseEvent::meMove:
        if (!capturing(this))
            return false;
        // During the drag the tab looks selected only while the pointer is on it, and a release
        // elsewhere chooses nothing.
        setSelected(on);
        return true;
    case mMouseEvent::meLeftUp: {
        if (!capturing(this))
            return false;
        previous = -1;
        // Read before the mouse is released, because a meNone event clears the tab's selected
        // state; previous is reset first for the same reason.
        bool chosen = isSelected();
        if (chosen && arrow)
            setSelected(false);
        mApp::display->releaseMouse();
        if (chosen) {
            if (arrow)
                set->scrollTab(left ? mTabset::tsLeft : mTabset::tsRight);
            else
                set->setSelected(position, true); // last: the handler may delete the set
        }
        return true;
    }
    case mMouseEvent::meNone:
        // A press that the display took away leaves the selection as it was.
        if (!arrow && isSelected() && set->getSelectedIndex() != position)
            setSelected(false);
        if (previous >= 0) {
            int p0 = previous;
            // Cleared first so that a second meNone does not restore the index again. The restore
            // sends no event.
            previous = -1;
            set->setSelected(p0, false);
        }
        return true;
    default:
        return false;
    }
}

// --- tab set ---------------------------------------------------------------------------------

mTabset::mTabset(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                 mColorSpec c, mFont* f)
    : mCtl(ctTabset, 0, ctlId, par, prio, r, "", attr, stdTheme, nullptr, c, f)
{
    thingType = 37;
    init();
}

mTabset::mTabset(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                 mTheme* th)
    : mCtl(ctTabset, 0, ctlId, par, prio, r, "", attr, th, nullptr, mColorSpec(), nullptr)
{
    thingType = 37;
    init();
}

mTabset::~mTabset() = default;

void mTabset::init()
{
    selected = -1;
    firstVisible = lastVisible = counter = 0;
    tabs.clear();
    leftArrow = rightArrow = nullptr;
    scrolling = false;
}

// Gives null for any index outside the list, including the -1 that stands for no selection, so
// callers can pass an unchecked index.
mTabItem* mTabset::tabAt(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[static_cast<std::size_t>(index)] : nullptr;
}

// Must follow each change to the list, because a tab hands its stored position to setSelected when
// it is released.
void mTabset::renumber()
{
    for (std::size_t i = 0; i < tabs.size(); i++)
        tabs[i]->setItemPos(static_cast<int>(i));
}

void mTabset::layoutAndShow()
{
    internalCalcLayout();
    setDirty();
}

int mTabset::insertTab(int index, std::uint32_t tabId, char const* t, void* data)
{
    ++counter;
    mSize<short> sz = getSize();
    // The control id comes from a counter that removals do not lower, so a removed tab's id is not
    // handed out again: the first tab gets 0x80000001. The caller's tabId is kept apart from it.
    auto* tab = new mTabItem(static_cast<std::uint32_t>(counter) | 0x80000000u, this, 0,
                             mRect<short>(0, 0, 10, sz.height), t, false, false);
    tab->tabId = tabId;
    tab->userData = data;
    // A negative index, or one past the end, appends the tab.
    int pos = index < 0 || index > static_cast<int>(tabs.size()) ? static_cast<int>(tabs.size()) : index;
    tabs.insert(tabs.begin() + pos, tab);
    renumber();
    // The first tab becomes selected without an event to the handler.
    if (selected < 0)
        selected = pos;
    if (pos == selected)
        tab->setSelected(true);
    layoutAndShow();
    return pos;
}

void mTabset::removeTab(int index)
{
    mTabItem* tab = tabAt(index);
    if (!tab)
        return;
    tabs.erase(tabs.begin() + index);
    delete tab;
    renumber();
    needLayout();
    if (index == selected) {
        // Must be reset before the call below: the same index now names the next tab, and
        // setSelected would return early on an equal index. Removing selected tab 1 of 3 selects
        // the old tab 2, while removing selected tab 2 of 3 goes back to tab 0.
        selected = -1;
        if (!tabs.empty())
            setSelected(index < static_cast<int>(tabs.size()) ? index : 0, true);
    } else if (index < selected) {
        // The same tab stays selected and only its index moves down, so no event is sent.
        --selected;
    }
    setDirty();
}

// An index that names no tab deselects the old one and is stored as it is, so -1 clears the
// selection. Selecting the current index again does nothing and sends no event.
void mTabset::setSelected(int index, bool notify)
{
    if (index == selected)
        return;
    if (mTabItem* old = tabAt(selected))
        old->setSelected(false);
    selected = index;
    if (mTabItem* tab = tabAt(index)) {
        tab->setSelected(true);
        internalCalcLayout();
        // Without a layout the last visible index never moves: scrolling
        // right ends once every tab has been passed.
        while (lastVisible < index && firstVisible < static_cast<int>(tabs.size()) && scrollTab(tsRight)) {
        }
        // Scrolling right can overshoot a tab too wide to fit, since it never counts as visible in
        // full; this brings it back to be the first one shown.
        while (firstVisible > index && scrollTab(tsLeft)) {
        }
    }
    // Comes after all other work because the handler may delete the set.
    if (notify)
        handleCtlEvent(this, 1);
}

// Moves the first visible tab by one and returns false at either end, which is what stops the
// loops in setSelected.
bool mTabset::scrollTab(tabScrollDir dir)
{
    if (dir == tsLeft) {
        if (firstVisible == 0)
            return false;
        --firstVisible;
    } else {
        if (lastVisible >= static_cast<int>(tabs.size()) - 1)
            return false;
        ++firstVisible;
    }
    if (leftArrow)
        leftArrow->setVisible(firstVisible > 0);
    // Two layouts are needed: the first finds the new last visible index, which decides whether
    // the right arrow shows, and the second fits the tabs to the width that leaves.
    internalCalcLayout();
    if (rightArrow)
        rightArrow->setVisible(lastVisible < static_cast<int>(tabs.size()) - 1);
    internalCalcLayout();
    setDirty();
    return true;
}

void mTabset::enableScroll(bool on)
{
    // Ends the recursion, as the layout below can call this function again with the same value.
    if (on == scrolling)
        return;
    scrolling = on;
    short h = getSize().height;
    if (on && !leftArrow) {
        leftArrow = new mTabItem(mTabItem::leftArrowId, this, 500, mRect<short>(0, 0, 10, h), "", true, true);
        rightArrow = new mTabItem(mTabItem::rightArrowId, this, 500, mRect<short>(0, 0, 10, h), "", true, false);
    }
    if (!on && leftArrow) {
        leftArrow->setVisible(false);
        rightArrow->setVisible(false);
    }
    if (leftArrow)
        leftArrow->setVisible(on && firstVisible > 0);
    // Shown for the first layout so that its width is taken off; it is hidden afterwards if the
    // last tab fits even so.
    if (on)
        rightArrow->setVisible(true);
    internalCalcLayout();
    if (on)
        rightArrow->setVisible(lastVisible < static_cast<int>(tabs.size()) - 1);
    internalCalcLayout();
    setDirty();
}

// Disabling the selected tab passes the selection, with an event, to the next enabled one,
// wrapping at the end: from tab 3 of 5 it tries 4, 0, 1 and 2. If none is enabled, the selection
// stays.
void mTabset::enableItem(int index, bool enable)
{
    mTabItem* tab = tabAt(index);
    if (!tab)
        return;
    tab->mCtl::setEnabled(enable);
    if (enable || index != selected)
        return;
    int n = static_cast<int>(tabs.size());
    for (int k = 1; k < n; k++) {
        int i = (index + k) % n;
        if (tabs[static_cast<std::size_t>(i)]->isEnabled()) {
            setSelected(i, true);
            return;
        }
    }
}

void mTabset::setEnabled(bool enable)
{
    mCtl::setEnabled(enable);
    for (int i = 0; i < static_cast<int>(tabs.size()); i++)
        enableItem(i, enable);
    // The arrows are outside the list, so the loop above does not reach them.
    if (leftArrow) {
        leftArrow->mCtl::setEnabled(enable);
        rightArrow->mCtl::setEnabled(enable);
    }
}

void mTabset::setTheme(mTheme* t)
{
    for (mTabItem* tab : tabs)
        tab->setTheme(t);
    mCtl::setTheme(t);
}

bool mTabset::isItemEnabled(int index) const
{
    mTabItem* t = tabAt(index);
    return t && t->isEnabled();
}

void* mTabset::getTabData(int index) const
{
    mTabItem* t = tabAt(index);
    return t ? t->userData : nullptr;
}

void mTabset::setTabData(int index, void* data)
{
    if (mTabItem* t = tabAt(index))
        t->userData = data;
}

// Returns 0 for a bad index, which looks the same as a tab whose stored id is 0.
std::uint32_t mTabset::getTabId(int index) const
{
    mTabItem* t = tabAt(index);
    return t ? t->tabId : 0;
}

void mTabset::setTabId(int index, std::uint32_t tabId)
{
    if (mTabItem* t = tabAt(index))
        t->tabId = tabId;
}

char const* mTabset::getTabText(int index) const
{
    mTabItem* t = tabAt(index);
    return t ? t->getText() : nullptr;
}

void mTabset::setTabText(int index, char const* t)
{
    if (mTabItem* tab = tabAt(index)) {
        tab->setText(t);
        // The tab's width follows from its text, so the tabs after it may have to move.
        needLayout();
    }
}

} // namespace Qor
