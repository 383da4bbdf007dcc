// The machine list of the selection dialog: filling it from the machine
// list (all, or the favourites), letter keys and paging, double clicks
// that play, and the favourite mark toggled in the icon column.
#include <mApp.h>
#include <mSlider.h>
#include <mError.h>
#include <mSuitCase.h>

#include <algorithm>
#include <cctype>

#include "clientFiles.h"
#include "clientMachineList.h"
#include "listPainting.h"
#include "machineDialog.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "machineLayout.h"

namespace slotsClientNS {

namespace {

// Fills the machine list and turns keys and clicks into choices for the dialog. Each row's data
// points straight at its entry in the machine list, so painting and ToggleHot work on the same
// favourite flag. A new selection goes to the dialog as code 2 from the list, and a request to
// play as code 1 from the dialog itself. Row ids start at 100, which leaves 0 free to mean that
// nothing is selected.
constexpr uint32_t kFirstItem = 100;
constexpr uint32_t kClickWindow = 500;
constexpr int kIconColumn = 25;

class clickTimer : public Qor::mTimer {
public:
    explicit clickTimer(CMachineListbox* l) : Qor::mTimer(kClickWindow, false, nullptr, trezFine), list(l) {}
    void timerPopped(uint32_t) override { list->clickTimeUp(); }

private:
    CMachineListbox* list;
};

} // namespace

CMachineListbox::CMachineListbox(CMachineDlg* d, Qor::mTheme* look)
    : Qor::mListCtl(6, nullptr, 0, Qor::mRect<short>(0, 0, 10, 10), 0, look), dialog(d)
{
    try {
        Qor::mSuitCase statics("DRUVSlots/UI2_statics.sui");
        // Each picture is loaded under its own catch, so one that is missing leaves the others
        // usable; the outer catch is for the archive itself.
        auto picture = [&statics](int n) -> Qor::mBitmap* {
            try {
                return statics.loadBitmap(n, false);
            } catch (Qor::mError const&) {
                return nullptr;
            }
        };
        barNarrow = picture(45);
        barWide = picture(49);
        iconHot = picture(47);
        iconPlain = picture(46);
    } catch (Qor::mError const& e) {
        // The list draws its rows without the pictures still missing.
        clientLog("The machine list's pictures are missing: %s", e.getMessage());
    }
}

CMachineListbox::~CMachineListbox()
{
    // The timer holds a bare pointer to this list, so it is cancelled before the list goes.
    stopClickTimer();
    for (Qor::mBitmap* b : {barNarrow, barWide, iconHot, iconPlain})
        if (b)
            b->release();
}

bool CMachineListbox::calcItemSize(Qor::mLItem*, Qor::mSize<short>& measured)
{
    measured = Qor::mSize<short>(200, 19);
    return true;
}

bool CMachineListbox::renderItem(Qor::mBitmap& target, Qor::mRect<short>& r, Qor::mLItem* item, bool)
{
    if (!item) {
        target.fill(Qor::mColorSpec(0xFFFFFFFFu), r);
        return true;
    }
    bool scrolling = getScrollBar() && getScrollBar()->isVisible();
    Qor::mBitmap* bar = scrolling ? barNarrow : barWide;
    // The bar is used only when both widths were loaded, so the selected row does not change its
    // look when the scroll bar appears or goes.
    uint32_t ink = paintRow(target, r, item->isSelected(), barNarrow && barWide ? bar : nullptr, 25);
    auto const* entry = static_cast<tag_SLOTS_MCHLISTNODE const*>(item->data);
    Qor::mBitmap* icon = entry && (entry->flags & mlFavourite) ? iconHot : iconPlain;
    if (icon)
        target.copyFrom(*icon, Qor::mPoint<short>(), Qor::mPoint<short>(short(r.x + 5), short(r.y + 1)),
                        icon->getSize());
    drawRowText(target, r, 30, item->text.c_str(), ink, getFont());
    return true;
}

void CMachineListbox::startClickTimer()
{
    // Cancelling first means one timer at most is pending, and the window is counted from the
    // latest step of the click.
    stopClickTimer();
    clickTimer = new class clickTimer(this);
}

void CMachineListbox::stopClickTimer()
{
    if (clickTimer) {
        clickTimer->cancel();
        clickTimer = nullptr;
    }
}

void CMachineListbox::clickTimeUp()
{
    clickTimer = nullptr; // a one-shot timer goes after its call
    clickState = 0;
}

void CMachineListbox::forgetClicks()
{
    stopClickTimer();
    clickState = 0;
    trackedItem = -1;
}

void CMachineListbox::Init()
{
    tag_SLOTS_MCHLIST* list = dialog->machineList();
    tag_SLOTS_MACHINEINFO_LOC const* built = dialog->ownSession().machinfo();
    // A second pass runs only when the favourites filter left no rows: the filter is switched off
    // and the whole list is filled in instead.
    for (int pass = 0; pass < 2; ++pass) {
        while (!getItems().empty())
            removeItem(0);
        // Without machines the box stays empty and the dialog gets no selection event.
        if (!list || list->count == 0)
            return;
        uint32_t select = 0;
        for (uint16_t i = 0; i < list->count; ++i) {
            tag_SLOTS_MCHLISTNODE& e = list->machines[i];
            if (dialog->m_bInHotList && !(e.flags & mlFavourite))
                continue;
            // The id comes from the entry's place in the whole list, not among the rows shown: the
            // third machine is 102 with or without the filter.
            insert(kFirstItem + i, MachineName(dialog->ownSession(), e).c_str(), &e, -1);
            // The first row shown is the default choice; the row of the machine the session
            // already has built replaces it.
            bool loaded = built && int(e.machineId) == built->MachineID;
            if (!select || loaded)
                select = kFirstItem + i;
        }
        if (getItems().empty() && dialog->m_bInHotList) {
            dialog->m_bInHotList = false;
            continue;
        }
        if (select) {
            selectItem(select);
            int at = itemPosition(select, -1);
            // The row below is brought into view first and the chosen row last, so the chosen one
            // wins if the list cannot show both.
            forceItemVisible(std::min(at + 1, int(getItems().size()) - 1));
            forceItemVisible(at);
        }
        break;
    }
    dialog->handleCtlEvent(this, 2);
}

void CMachineListbox::moveTo(int index)
{
    int n = int(getItems().size());
    if (n == 0)
        return;
    // Keys may ask for positions outside the list: Page Up from row 3 asks for -9 and lands on 0.
    // With nothing selected, Down starts from -1 and also lands on 0.
    index = std::clamp(index, 0, n - 1);
    selectItem(getItems()[std::size_t(index)]->id);
    dialog->handleCtlEvent(this, 2);
    forceItemVisible(std::min(index + 1, n - 1));
    forceItemVisible(index);
}

bool CMachineListbox::handleKbd(Qor::mKbdEvent const& e)
{
    if (!e.down)
        return false;
    int n = int(getItems().size());
    int at = getSelected() ? itemPosition(getSelected(), -1) : -1;
    if (e.key >= Qor::mKbdEvent::vkA && e.key <= Qor::mKbdEvent::vkZ) {
        char letter = char('a' + (e.key - Qor::mKbdEvent::vkA));
        // The search starts after the current row and wraps round, so pressing a letter again
        // steps to the next match. With 5 rows and row 3 selected it tries 4, 0, 1 and 2.
        for (int k = 1; k < n; ++k) {
            int i = (at + k + n) % n;
            char const* t = getItemText(getItems()[std::size_t(i)]->id);
            if (t && std::tolower(static_cast<unsigned char>(t[0])) == letter) {
                moveTo(i);
                break;
            }
        }
        return true;
    }
    switch (e.key) {
    case Qor::mKbdEvent::vkReturn:
        // An accepted PLAY deletes the dialog, so nothing is touched after this call.
        dialog->handleCtlEvent(dialog, 1);
        return true;
    case Qor::mKbdEvent::vkPageUp:
        moveTo(at - 12);
        return true;
    case Qor::mKbdEvent::vkPageDown:
        moveTo(at + 12);
        return true;
    case Qor::mKbdEvent::vkEnd:
        moveTo(n - 1);
        return true;
    case Qor::mKbdEvent::vkHome:
        moveTo(0);
        return true;
    case Qor::mKbdEvent::vkUp:
        moveTo(at - 1);
        return true;
    case Qor::mKbdEvent::vkDown:
        moveTo(at + 1);
        return true;
    default:
        return Qor::mListCtl::handleKbd(e);
    }
}

bool CMachineListbox::handleMouse(Qor::mMouseEvent const& e)
{
    switch (e.type) {
    case Qor::mMouseEvent::meLeftDown:
        // A double click walks clickState through 1 (first press), 2 (first release) and 4 (second
        // press), and the second release plays. Every step restarts the timer, and a step that
        // comes too late finds the state back at 0.
        if (clickState == 0 || clickState == 2) {
            startClickTimer();
            clickState = clickState == 0 ? 1 : 4;
        } else {
            clickState = 0;
        }
        break;
    case Qor::mMouseEvent::meLeftUp: {
        Qor::mPoint<short> p = e.position;
        Qor::mPoint<short> origin = getPosition();
        parentToDisplay(origin);
        // The position is measured from the list's left edge on the display. The toggle comes
        // before the click state is read, so trackedItem takes the selection as it is after a row
        // was removed.
        if (p.x - origin.x <= kIconColumn && getSelected())
            dialog->ToggleHot(getSelected());
        if (clickState == 1) {
            trackedItem = int32_t(getSelected());
            startClickTimer();
            clickState = 2;
        } else if (clickState == 4 && trackedItem == int32_t(getSelected())) {
            clickState = 0;
            stopClickTimer();
            // The dialog is kept in a local because an accepted PLAY deletes it, and members of
            // this list may be used again only once activeDlg shows that it is still open.
            CMachineDlg* d = dialog;
            setEnabled(false);
            d->handleCtlEvent(d, 1);
            // A refused PLAY leaves the dialog open: the list works again.
            if (CMachineDlg::activeDlg() == d)
                setEnabled(true);
            return true;
        } else {
            clickState = 0;
        }
        break;
    }
    case Qor::mMouseEvent::meMove:
        // Moves with no button held stop here and do not reach the base list.
        if (!e.buttons)
            return true;
        break;
    case Qor::mMouseEvent::meNone:
        break;
    default:
        clickState = 0;
        break;
    }
    return Qor::mListCtl::handleMouse(e);
}

bool CMachineListbox::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    // When the row of the last first click is selected again, the event goes straight to the
    // dialog instead of through the base list.
    if (ctl == this && code == 2 && int32_t(getSelected()) == trackedItem)
        return dialog->handleCtlEvent(this, 2);
    return Qor::mListCtl::handleCtlEvent(ctl, code);
}

void CMachineDlg::ToggleHot(uint32_t itemId)
{
    if (!listBox)
        return;
    auto* entry = static_cast<tag_SLOTS_MCHLISTNODE*>(listBox->getItemData(itemId));
    if (!entry)
        return;
    if (entry->flags & mlFavourite) {
        entry->flags = uint16_t(entry->flags & ~mlFavourite);
        if (m_bInHotList) {
            // The row that moves up into the gap is selected, or the new last row: removing
            // position 3 of 4 leaves 3 rows, and min(3, 2) selects position 2. When no favourite
            // is left, the filter goes off and Init shows all machines.
            int at = listBox->itemPosition(itemId, -1);
            listBox->removeItem(at);
            int n = int(listBox->getItems().size());
            if (n == 0) {
                m_bInHotList = false;
                listBox->Init();
            } else {
                listBox->selectItem(listBox->getItems()[std::size_t(std::min(at, n - 1))]->id);
            }
        }
        listBox->grabFocus();
        handleCtlEvent(listBox, 2);
    } else {
        entry->flags = uint16_t(entry->flags | mlFavourite);
        listBox->grabFocus();
    }
    // The entry's flag has to be changed before this call. UpdateTabs comes last because
    // m_bInHotList may have been cleared above and is also handed over here by address.
    SyncHotList(own, true, &m_bInHotList);
    listBox->setDirty();
    UpdateTabs();
}

} // namespace slotsClientNS
