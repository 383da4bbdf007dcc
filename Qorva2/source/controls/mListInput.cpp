// Lists under the keyboard and the mouse: type-ahead, arrow and page keys,
// single and multiple selection by mouse, and auto-scroll while the mouse
// is dragged beyond the rows.
#include <algorithm>
#include <cctype>

#include "ctlCapture.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEvent.h"
#include "mList.h"
#include "mSlider.h"

namespace Qor {

namespace {

using ctlinput::capturing;

} // namespace

// --- auto-scroll -----------------------------------------------------------------------------

__lscrol_timer::__lscrol_timer(mList* l, int dir, scrAction a)
    : mTimer(200, true, nullptr), list(l), direction(dir), action(a)
{
}

// One tick of the drag beyond the rows: scroll by one step, then give the rows that came into view
// the drag's state. At either end of the list the tick does nothing, but the timer is not
// cancelled here; stopAutoScroll() does that.
void __lscrol_timer::timerPopped(std::uint32_t)
{
    mList* l = list;
    int n = l->getCount();
    // Reaching the last row is not enough while it shows in part: one more step is allowed to
    // bring it fully into view.
    if (direction > 0 && l->lastVis >= n - 1 && !l->lastPartial)
        return;
    if (direction < 0 && l->firstVis == 0)
        return;
    int oldFirst = l->firstVis, oldLast = l->lastVis;
    l->scrollList(direction);
    if (action != saNone) {
        // Just the newly exposed rows are touched. If rows 3 to 7 were visible and 4 to 8 are now,
        // the range is 8 to 8; scrolling up to 2 to 6 gives 2 to 2.
        int from = direction < 0 ? l->firstVis : oldLast + 1;
        int to = direction < 0 ? oldFirst - 1 : l->lastVis;
        bool any = false;
        for (int i = from; i <= to; i++)
            if (mLItem* it = l->getItem(i); it && it->canFocus()) {
                bool on = action == saSelect;
                if (it->isSelected() != on) {
                    it->setSelected(on);
                    any = true;
                }
            }
        if (any) {
            l->setDirty();
            // On a false result the tick ends at once, without using the list or updating the
            // display.
            if (!l->sendGuarded(1))
                return;
        }
    }
    if (mApp::display)
        mApp::display->update();
}

void mList::stopAutoScroll()
{
    if (scroller) {
        __lscrol_timer* t = scroller;
        // The member is cleared before cancel() runs, so the list no longer refers to the timer
        // whatever cancel() does with it.
        scroller = nullptr;
        t->cancel();
    }
}

void mList::autoScroll(int direction, __lscrol_timer::scrAction action)
{
    // Mouse moves call this repeatedly. Keeping the running timer stops each move from restarting
    // its period, which would delay the scrolling; the action chosen at the start also stays.
    if (scroller && scroller->direction == direction)
        return;
    stopAutoScroll();
    scroller = new __lscrol_timer(this, direction, action);
}

int mList::autoScrollDirection(mPoint<short> const& p)
{
    mRect<short> in = innerRect();
    // A point inside the rows, or beside them to the left or right, never scrolls; it must lie
    // straight above or below. The right and bottom edges count as outside.
    if (in.hasPoint(p) || p.x < in.x || p.x >= in.right())
        return 0;
    if (p.y < in.y && firstVis > 0)
        return -1;
    if (p.y >= in.bottom() && (lastVis < getCount() - 1 || lastPartial))
        return 1;
    return 0;
}

// --- keyboard ----------------------------------------------------------------------------------

void mList::typeAhead(char c, bool shift)
{
    std::uint32_t now = mTimer::getCurTime();
    // Another key in between ends the typed prefix but not the search:
    // the next letter soon after looks from the current row on.
    bool cont = shift || (typedBefore && mTimer::deltaCurTime(typeTime) < 501);
    typeTime = now;
    typedBefore = true;
    int current = isMulti() ? focusIndex : selIndex;
    std::string search;
    int start;
    mLItem* cur = getItem(current);
    if (cont && cur) {
        // The typed prefix is not stored; it is cut from the current row's text by typeLen. On
        // "Berlin" with typeLen 1, typing e searches for "Be", and the current row may match
        // again.
        search = cur->text.substr(0, static_cast<std::size_t>(typeLen)) + c;
        ++typeLen;
        start = current;
    } else {
        search = std::string(1, c);
        typeLen = 1;
        start = current + 1;
    }
    int match = itemPosition(search.c_str(), start - 1, true, false);
    // A longer prefix that matches nothing is given up and the last letter tried alone: on
    // "Berlin", x first looks for "Bx", then for "x".
    if (match < 0 && typeLen != 1) {
        typeLen = 1;
        match = itemPosition(std::string(1, c).c_str(), start, true, false);
    }
    if (match < 0)
        return;
    if (isMulti())
        setFocusItem(match, true, true);
    else
        selectItemAtPos(match, smSelect, true, true);
}

bool mList::handleKeyDown(mKbdEvent const& e)
{
    bool shift = (e.qualifiers & mEvent::kqShift) != 0;
    char ch = e.count > 0 && e.chars ? e.chars[0] : 0;
    bool letter = e.key >= mKbdEvent::vkA && e.key <= mKbdEvent::vkZ;
    bool digit = e.key >= mKbdEvent::vk0 && e.key <= mKbdEvent::vk9;
    if (letter || digit) {
        // An event without a character falls back on the key code: vkC is two past vkA and gives
        // 'c'. The cast to unsigned char below is needed because tolower() is undefined for
        // negative values other than EOF.
        char c = ch ? ch : static_cast<char>(letter ? 'a' + (e.key - mKbdEvent::vkA) : '0' + (e.key - mKbdEvent::vk0));
        typeAhead(static_cast<char>(std::tolower(static_cast<unsigned char>(c))), shift);
        return true;
    }
    // A key that is neither letter nor digit ends the prefix, even if the list does not use that
    // key.
    typeLen = 0;
    int n = getCount();
    int current = isMulti() ? focusIndex : selIndex;
    switch (e.key) {
    case mKbdEvent::vkReturn:
    case mKbdEvent::vkSpace:
        // The press is merely noted; handleKeyUp() acts on the release. A release whose press went
        // elsewhere therefore does nothing here.
        attrib |= caKeyDownSeen;
        return true;
    case mKbdEvent::vkEscape:
        if (!isPopup())
            return false;
        attrib |= caKeyDownSeen;
        return true;
    case mKbdEvent::vkPageUp:
    case mKbdEvent::vkPageDown: {
        bool up = e.key == mKbdEvent::vkPageUp;
        // A page is lastVis - firstVis rows, so one row of context remains. With rows 10 to 19
        // visible and row 15 current, the targets are 6 and 24, clamped to the list's ends.
        int target = up ? std::max(current + firstVis - lastVis, 0) : std::min(current + lastVis - firstVis, n - 1);
        if (isMulti()) {
            // The neighbour of the target is passed because these calls look beyond the row they
            // are given, just as the arrow keys pass focusIndex itself.
            if (target != focusIndex)
                up ? prevFocusItem(target + 1) : nextFocusItem(target - 1);
        } else if (target != selIndex) {
            selectItemAtPos(target, smSelect, true, true);
        }
        return true;
    }
    case mKbdEvent::vkUp:
        if (isMulti()) {
            if (focusIndex >= 1)
                prevFocusItem(focusIndex);
        } else if (selIndex > 0) {
            // A menu's choice must be a command: its keys pass over
            // separators and disabled rows; a list moves by one.
            int to = isPopup() ? selectableFrom(selIndex - 1, -1) : selIndex - 1;
            if (to >= 0)
                selectItemAtPos(to, smSelect, true, true);
        }
        return true;
    case mKbdEvent::vkDown:
        if (isMulti()) {
            // The arrows stop at the ends and do not wrap round, yet the key still counts as
            // handled.
            if (focusIndex + 1 < n)
                nextFocusItem(focusIndex);
        } else if (selIndex < n - 1) {
            int to = isPopup() ? selectableFrom(selIndex + 1, 1) : selIndex + 1;
            // A negative result means there is no row to go to, and the selection stays where it
            // is.
            if (to >= 0)
                selectItemAtPos(to, smSelect, true, true);
        }
        return true;
    default:
        return false;
    }
}

bool mList::handleKeyUp(mKbdEvent const& e)
{
    switch (e.key) {
    case mKbdEvent::vkPageUp:
    case mKbdEvent::vkPageDown:
    case mKbdEvent::vkUp:
    case mKbdEvent::vkDown:
        // These keys did their work on the press; the release is claimed so that it goes no
        // further.
        return true;
    case mKbdEvent::vkReturn:
    case mKbdEvent::vkSpace: {
        if (!(attrib & caKeyDownSeen))
            return false;
        attrib &= ~static_cast<std::uint32_t>(caKeyDownSeen);
        bool space = e.key == mKbdEvent::vkSpace;
        if (isMulti() && getItem(focusIndex)) {
            // The anchor is saved before the toggle below, which may move selIndex.
            int anchor = selIndex;
            selectItemAtPos(focusIndex, smToggle, false, true);
            if (space && (e.qualifiers & mEvent::kqShift) && anchor >= 0) {
                // Shift+Space: the range from the saved anchor to the focus row.
                int lo = std::min(anchor, focusIndex), hi = std::max(anchor, focusIndex);
                // With anchor 2 and focus row 5, rows 2 to 5 all end up selected, apart from those
                // that cannot take focus. This also selects row 5 again if the toggle had just
                // cleared it.
                for (int i = lo; i <= hi; i++)
                    if (rowCanFocus(i))
                        selectItemAtPos(i, smSelect, false, false);
                // Putting the anchor back lets the next Shift+Space extend from the same row.
                selIndex = anchor;
            }
        }
        // Return sends 4, as does Space in a popup; Space in an ordinary list sends 2.
        sendGuarded(isPopup() || !space ? 4 : 2);
        return true;
    }
    case mKbdEvent::vkEscape:
        if (!(attrib & caKeyDownSeen))
            return false;
        attrib &= ~static_cast<std::uint32_t>(caKeyDownSeen);
        if (!isPopup())
            return false;
        sendGuarded(3);
        return true;
    default:
        return false;
    }
}

bool mList::handleKbd(mKbdEvent const& e)
{
    // An event with no key action is reported as 7 and left unhandled.
    if (e.action == mKbdEvent::kaNone) {
        sendGuarded(7);
        return false;
    }
    return e.action == mKbdEvent::kaDown ? handleKeyDown(e) : handleKeyUp(e);
}

// --- mouse -------------------------------------------------------------------------------------

bool mList::passToScrollBar(mMouseEvent const& e)
{
    if (!scrollBar || !scrollBar->isVisible() || e.target != scrollBar)
        return false;
    // The local copy keeps the flag readable even if the scroll bar's handling destroys the list;
    // ownRelease is restored only while the flag still reads true.
    std::shared_ptr<bool> token = alive;
    bool saved = ownRelease;
    // While this is set, the single and multiple handlers swallow meNone instead of ending the
    // scroll and sending 2.
    ownRelease = true;
    scrollBar->handleMouse(e);
    if (*token)
        ownRelease = saved;
    return true;
}

bool mList::handleMouse(mMouseEvent const& e)
{
    if (passToScrollBar(e))
        return true;
    mPoint<short> p = e.position;
    displayToLayer(p);
    if (isPopup() || getKind() == ctList2)
        return handleMousePopups(e, p);
    return isMulti() ? handleMouseMulti(e, p) : handleMouseSingle(e, p);
}

bool mList::handleMouseSingle(mMouseEvent const& e, mPoint<short> p)
{
    switch (e.type) {
    case mMouseEvent::meLeftDown: {
        int row = itemFromPoint(p);
        if (!isEnabled() || row < 0)
            return false;
        grabFocus();
        typeLen = 0;
        // Capture comes before the row check, so a drag that starts on a row that cannot take
        // focus can still select the rows it moves onto.
        if (mApp::display)
            mApp::display->captureMouse(this);
        if (!rowCanFocus(row))
            return true;
        if (row == selIndex && e.doubleClick) {
            // With the capture given up here, the button release that follows fails its
            // capturing() test and does not add a 2 after the 4.
            releaseGuarded();
            sendGuarded(4);
            return true;
        }
        if (row == selIndex) {
            selectItemAtPos(row, smSelect, true, false);
        } else {
            // Both the selection and the event may run code that destroys the list, so the flag is
            // tested after each before a member is used again.
            std::shared_ptr<bool> token = alive;
            selectItemAtPos(row, smSelect, true, false);
            if (!*token)
                return true;
            handleCtlEvent(this, 1);
            if (!*token)
                return true;
        }
        setDirty();
        return true;
    }
    case mMouseEvent::meLeftUp: {
        if (!capturing(this))
            return false;
        releaseGuarded();
        stopAutoScroll();
        int row = itemFromPoint(p);
        // Released on another usable row, the mouse selects it; released elsewhere, the earlier
        // selection stands and is what gets reported.
        if (rowCanFocus(row) && row != selIndex) {
            std::shared_ptr<bool> token = alive;
            selectItemAtPos(row, smSelect, true, false);
            if (!*token)
                return true;
        }
        if (selIndex >= 0) {
            forceItemVisible(selIndex);
            sendGuarded(2);
        }
        return true;
    }
    case mMouseEvent::meRightUp:
    case mMouseEvent::meThirdUp: {
        int row = itemFromPoint(p);
        // A click on no row is still passed on, with a negative clickedIndex; a row that cannot
        // take focus is not reported.
        if (row >= 0 && !rowCanFocus(row))
            return false;
        clickedIndex = row;
        if (owner)
            owner->handleCtlEvent(this, e.type == mMouseEvent::meRightUp ? 5 : 6);
        return true;
    }
    case mMouseEvent::meMove: {
        if (!capturing(this))
            return false;
        int row = itemFromPoint(p);
        int dir = rowCanFocus(row) ? 0 : autoScrollDirection(p);
        if (dir != 0) {
            // saNone scrolls without changing the selection, which catches up when the mouse next
            // moves onto a usable row.
            autoScroll(dir, __lscrol_timer::saNone);
            return true;
        }
        stopAutoScroll();
        if (rowCanFocus(row) && row != selIndex) {
            selectItemAtPos(row, smSelect, true, true);
            setDirty();
        }
        return true;
    }
    case mMouseEvent::meNone:
        if (ownRelease)
            return true;
        stopAutoScroll();
        if (selIndex >= 0)
            sendGuarded(2);
        return true;
    default:
        return false;
    }
}

bool mList::handleMouseMulti(mMouseEvent const& e, mPoint<short> p)
{
    switch (e.type) {
    case mMouseEvent::meLeftDown: {
        if (!isEnabled())
            return false;
        grabFocus();
        typeLen = 0;
        int row = itemFromPoint(p);
        if (row < 0)
            return false;
        // selIndex serves as the drag's anchor here and is not moved by the later moves.
        selIndex = row;
        if (mApp::display)
            mApp::display->captureMouse(this);
        if (!rowCanFocus(row))
            return true;
        std::shared_ptr<bool> token = alive;
        // This has to precede the toggle, which changes the state being saved.
        items[static_cast<std::size_t>(row)]->saveSelected();
        selectItemAtPos(row, smToggle, true, false);
        if (!*token)
            return true;
        setFocusItem(row, false, false);
        handleCtlEvent(this, 1);
        if (*token)
            setDirty();
        return true;
    }
    case mMouseEvent::meMove: {
        if (!capturing(this))
            return false;
        mLItem* anchor = getItem(selIndex);
        // The anchor's state after the press decides what the drag does: pressing a selected row
        // clears it, and dragging on then clears the rows passed. Without an anchor row the drag
        // selects.
        bool paint = !anchor || anchor->isSelected();
        int row = itemFromPoint(p);
        if (!rowCanFocus(row)) {
            int dir = autoScrollDirection(p);
            if (dir == 0)
                return false;
            // The timer gets the same choice, so rows scrolled into view are treated like those
            // the mouse crosses.
            autoScroll(dir, paint ? __lscrol_timer::saSelect : __lscrol_timer::saDeselect);
            return true;
        }
        if (row != selIndex) {
            stopAutoScroll();
            mLItem* it = items[static_cast<std::size_t>(row)];
            // Event 1 goes out only if the row really changes, not for each move within it.
            if (it->isSelected() != paint) {
                it->setSelected(paint);
                setDirty();
                handleCtlEvent(this, 1);
            }
        }
        return true;
    }
    case mMouseEvent::meLeftUp:
        if (!capturing(this))
            return false;
        releaseGuarded();
        stopAutoScroll();
        sendGuarded(2);
        return true;
    case mMouseEvent::meNone:
        if (ownRelease)
            return true;
        stopAutoScroll();
        // Losing the mouse without a button release still ends the drag and reports its result.
        sendGuarded(2);
        return true;
    default:
        return false;
    }
}

} // namespace Qor
