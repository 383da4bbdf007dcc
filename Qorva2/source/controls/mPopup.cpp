// Popup menus: measuring, placing on the display, and the mouse tracking
// shared with the drop-down list of a combo box.
#include "mPopup.h"

#include <algorithm>

#include "ctlCapture.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEvent.h"
#include "mSlider.h"

namespace Qor {

// Opens popup menus and follows the mouse until a row is chosen or the menu is dismissed;
// menuShortcutText stands apart and turns a caret into Ctrl. A popup is built hidden; showMenu
// drops the old selection, has layoutMenu measure the rows, fits the box to the display and shows
// it. From then on handleMousePopups works on state kept between events: the selected row, whether
// a press began inside, and the buttons held at opening. It ends by hiding the list, then sending
// 2 for a chosen row or 3 for none.
std::string menuShortcutText(std::string_view shortcut)
{
    std::string shown;
    std::size_t const caret = shortcut.find('^');
    if (caret == std::string_view::npos) {
        shown.assign(shortcut);
    } else {
        std::size_t key = caret + 1;
        while (key < shortcut.size() && (shortcut[key] == ' ' || shortcut[key] == '+'))
            ++key;
        // The loop above skips every plus, so for ^+ it runs to the end; stepping back one gives
        // Ctrl++. For ^ + S it stops at S and gives Ctrl+S.
        if (key == shortcut.size() && key > caret + 1 && shortcut[key - 1] == '+')
            --key; // the '+' key itself
        shown.assign(shortcut.substr(0, caret));
        shown += key < shortcut.size() ? "Ctrl+" : "Ctrl";
        shown.append(shortcut.substr(key));
    }
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

namespace {

using ctlinput::capturing;

short displayHeight()
{
    return mApp::display ? mApp::display->getSize().height : 0;
}

} // namespace

mPopup::mPopup(std::uint32_t ctlId, mCompLayer* par, std::uint32_t attr, mColorSpec c, mFont* f)
    : mList(ctPopup, 0, ctlId, par, 32700, mRect<short>(), attr | laPopup | caLayoutSuspended, stdTheme, c, f)
{
    thingType = 31;
    setVisible(false);
    resumeLayout(attr);
}

mPopup::mPopup(std::uint32_t ctlId, mCompLayer* par, std::uint32_t attr, mTheme* th)
    : mList(ctPopup, 0, ctlId, par, 32700, mRect<short>(), attr | laPopup | caLayoutSuspended, th, mColorSpec(),
            nullptr)
{
    thingType = 31;
    setVisible(false);
    takeParentLook(par);
    resumeLayout(attr);
}

mPopup::mPopup(mSuitCase& archive, int entry, mCompLayer* own)
    : mList(ctPopup, 0, 0, own, 32700, mRect<short>(), std::uint32_t(laPopup) | caLayoutSuspended, stdTheme,
            mColorSpec(), nullptr)
{
    thingType = 31;
    setVisible(false);
    // Changes to the list while the definition is read stop at the check in internalListChanged;
    // the single call below catches up once the flag is cleared.
    readDefinition(archive, entry);
    attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
    internalListChanged();
}

bool mPopup::renderItem(mBitmap&, mRect<short>&, mLItem*, bool)
{
    return false;
}

void mPopup::layoutParts()
{
    layoutMenu();
}

void mPopup::internalListChanged()
{
    if (attrib & caLayoutSuspended)
        return;
    mList::internalListChanged();
}

void mPopup::calcVisItems()
{
    mCtl::internalCalcLayout();
    mInset<short> in = getInsets();
    std::int32_t h = in.top + in.bottom, w = 0;
    for (mLItem* it : items) {
        h += it->size.height;
        w = std::max<std::int32_t>(w, it->size.width);
    }
    menuHeight = h;
    menuWidth = w + in.left + in.right;
    firstVis = 0;
    // Counts rows until one passes the display's height; a row that ends exactly on it still fits.
    // With insets of 4 in all, rows of 20 and a height of 100, the sums run 24, 44, 64, 84, 104,
    // so row 4 is the last and only partly visible.
    std::int32_t run = in.top + in.bottom, limit = displayHeight();
    lastVis = getCount() - 1;
    lastPartial = false;
    for (int i = 0; i < getCount(); i++) {
        run += items[static_cast<std::size_t>(i)]->size.height;
        if (run > limit) {
            lastVis = i;
            lastPartial = true;
            break;
        }
    }
}

void mPopup::layoutMenu()
{
    calcVisItems();
    int v = fullyVisibleRows();
    if (getCount() - v <= 0)
        hideScrollBar();
    else
        showScrollBar(v);
    setDirty();
}

int mPopup::insertSeparator(int where)
{
    int at = insert(0, "", nullptr, where);
    if (mLItem* it = getItem(at)) {
        it->attrib |= mLItem::iaDisabled | mLItem::iaSeparator;
        it->size.width = 0;
    }
    internalListChanged();
    return at;
}

void mPopup::checkMenuItem(std::uint32_t itemId, bool on)
{
    int i = itemPosition(itemId, -1);
    if (on)
        setItemAttrib(i, mLItem::iaChecked);
    else
        clearItemAttrib(i, mLItem::iaChecked);
}

bool mPopup::isItemChecked(std::uint32_t itemId) const
{
    mLItem* it = getItem(itemPosition(itemId, -1));
    return it && (it->attrib & mLItem::iaChecked);
}

void mPopup::showMenu(std::uint32_t flags, mPoint<short> const& p)
{
    selIndex = focusIndex = -1;
    for (mLItem* it : items) {
        it->attrib &= static_cast<std::uint16_t>(~mLItem::iaSelected);
        it->size.width = 0;
    }
    layoutMenu();
    attrib &= ~static_cast<std::uint32_t>(caLayoutNeeded);
    int dispW = mApp::display ? mApp::display->getSize().width : 0;
    int dispH = displayHeight();
    int w = menuWidth, h = std::min<std::int32_t>(menuHeight, dispH);
    int x = 0, y = 0;
    // The low four bits of flags choose the horizontal anchor and the next four the vertical one;
    // a value not listed leaves that coordinate at 0. With pfRight, x 300 and width 120 start the
    // menu at 180.
    switch (flags & 0xF) {
    case pfLeft:
        x = p.x;
        break;
    case pfRight:
        x = p.x - w;
        break;
    case pfCentre:
        x = p.x - w / 2;
        break;
    default:
        break;
    }
    switch (flags & 0xF0) {
    case pfBottom:
        y = p.y - h;
        break;
    // In the lower half of the display the menu opens upwards: at y 500 of 600 a height of 200
    // starts at 300.
    case pfAuto:
        y = p.y > dispH / 2 ? p.y - h : p.y;
        break;
    case pfTop:
        y = p.y;
        break;
    default:
        break;
    }
    x = std::max(x, 0);
    if (x + w > dispW)
        x -= x + w - dispW;
    y = std::max(y, 0);
    if (y + h > dispH) {
        y = dispH - h;
        if (y < 0) {
            y = 0;
            h = dispH;
        }
    }
    setBounds(mRect<short>(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h)));
    // Measured again now that the bounds are set, and before the menu becomes visible.
    layoutMenu();
    internalListChanged();
    setVisible(true);
    grabFocus();
}

// --- mouse tracking of menus and drop-down lists --------------------------------------------------

bool mList::handleMousePopups(mMouseEvent const& e, mPoint<short> p)
{
    bool menu = getKind() == ctPopup || getKind() == ctPopup2;
    // The buttons held when the list opened are noted once. The button that an up event reports is
    // added by hand, so that a right release arriving as the first event passes the check for it
    // below.
    if (!firstEventSeen) {
        firstEventSeen = true;
        openButtons = e.buttons;
        if (e.type == mMouseEvent::meRightUp)
            openButtons |= mEvent::mbRight;
        if (e.type == mMouseEvent::meThirdUp)
            openButtons |= mEvent::mbThird;
    }
    int row = itemFromPoint(p);
    int target = rowCanFocus(row) ? row : -1;
    switch (e.type) {
    case mMouseEvent::meRightDown:
    case mMouseEvent::meThirdDown:
        if (pressedInside)
            return false;
        [[fallthrough]];
    case mMouseEvent::meLeftDown: {
        mRect<short> all(getSize());
        if (capturing(this) && !all.hasPoint(p)) {
            if (menu) {
                mApp::display->releaseMouse(); // the cancel that follows dismisses the menu
                return false;
            }
            // A drop-down gives up the capture and hands the same press to its owner.
            releaseGuarded();
            return owner ? owner->handleMouse(e) : false;
        }
        grabFocus();
        typeLen = 0;
        pressedInside = true;
        if (row < 0)
            return false;
        if (mApp::display)
            mApp::display->captureMouse(this);
        if (target < 0)
            return true;
        if (target != selIndex)
            selectItemAtPos(target, smSelect, true, false);
        setDirty();
        return true;
    }
    case mMouseEvent::meRightUp:
    case mMouseEvent::meThirdUp: {
        std::int32_t need = e.type == mMouseEvent::meRightUp ? mEvent::mbRight : mEvent::mbThird;
        // Only a right or third button recorded in openButtons can choose a row by its release.
        if (!(openButtons & need))
            return false;
        [[fallthrough]];
    }
    case mMouseEvent::meLeftUp: {
        if (!capturing(this))
            return false;
        releaseGuarded();
        stopAutoScroll();
        if (target >= 0 && target == selIndex) {
            setVisible(false);
            sendGuarded(2);
            return true;
        }
        if (menu && selIndex >= 0)
            selectItemAtPos(selIndex, smDeselect, false, false);
        if (target >= 0) {
            // Selecting can run code that destroys this list. The copied token outlives it, and
            // once it reads false no member may be touched.
            std::shared_ptr<bool> token = alive;
            selectItemAtPos(target, smSelect, true, false);
            if (!*token)
                return true;
            setVisible(false);
            sendGuarded(2);
            return true;
        }
        if (pressedInside) {
            setVisible(false);
            sendGuarded(3);
            return true;
        }
        // The release that ends the click which opened the menu: it stays open.
        openButtons = e.buttons;
        // The capture was dropped above, so the menu takes it back to go on following the pointer.
        if (menu && mApp::display)
            mApp::display->captureMouse(this);
        return true;
    }
    case mMouseEvent::meMove: {
        if (!capturing(this))
            return false;
        mRect<short> in = innerRect();
        // Straight above or below the rows the list scrolls; off to the side it does not.
        if (target < 0 && !in.hasPoint(p) && p.x >= in.x && p.x < in.right()) {
            int dir = autoScrollDirection(p);
            if (dir != 0)
                autoScroll(dir, __lscrol_timer::saNone);
            return true;
        }
        stopAutoScroll();
        if (target == selIndex)
            return true;
        // A menu loses its highlight when the pointer leaves the rows, while a drop-down keeps the
        // last row selected.
        if (menu) {
            if (selIndex >= 0)
                selectItemAtPos(selIndex, smDeselect, false, false);
            if (target >= 0)
                selectItemAtPos(target, smSelect, false, true);
            setDirty();
            handleCtlEvent(this, 1);
        } else if (target >= 0) {
            if (selIndex >= 0)
                selectItemAtPos(selIndex, smDeselect, false, false);
            selectItemAtPos(target, smSelect, false, false);
            setDirty();
            handleCtlEvent(this, 1);
        }
        return true;
    }
    case mMouseEvent::meNone: {
        // The list's own release of the capture is no dismissal.
        if (ownRelease)
            return true;
        stopAutoScroll();
        if (selIndex >= 0)
            selectItemAtPos(selIndex, smDeselect, false, false);
        setVisible(false);
        sendGuarded(3);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Qor
