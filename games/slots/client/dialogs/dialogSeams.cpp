// The dialogs behind the session's seams.
#include "dialogSeams.h"

#include <mError.h>

#include "aboutDialog.h"
#include "chatDialogs.h"
#include "floorDialog.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "optionsDialog.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Numbers that CSlotSuitcase::Load takes. The floor dialog writes the machine list's 54 out
// itself, so the two must change together.
constexpr short kMachineArchive = 54, kMagnifyArchive = 55, kPayoutWarningArchive = 57, kFloorArchive = 72,
                kOptionsArchive = 77;

// Runs the body at once, which is why callers may capture locals by reference. An mError is logged
// and goes no further, so a dialog that fails to open does not disturb the session; other
// exceptions pass through.
template <class Body>
void opening(char const* what, Body&& body)
{
    try {
        body();
    } catch (Qor::mError const& e) {
        clientLog("dialogs: the %s could not open: %s", what, e.getMessage());
    }
}

} // namespace

bool dialogSeams::machineDialogOpen()
{
    return CMachineDlg::activeDlg() != nullptr;
}

bool dialogSeams::optionsDialogOpen()
{
    return CSlotOptionsDlg::activeDlg() != nullptr;
}

void dialogSeams::openChoiceDialog(SlotsSession& s, choiceDialog which)
{
    // A dialog opened while the session is being destroyed could outlive what it refers to, so
    // nothing opens from then on.
    if (clientEnding())
        return;
    if (which == choiceDialog::casinoFloor) {
        // The new dialog's pointer is not kept here: it is found again through activeDlg, and it
        // deletes itself or is deleted by closeAllDialogs. A second request while one is open does
        // nothing.
        if (!DRUVLobbyDlg::activeDlg())
            opening("casino floor", [&s] { new DRUVLobbyDlg(s, CSlotSuitcase::Load(kFloorArchive)); });
        return;
    }
    if (!CMachineDlg::activeDlg())
        opening("machine list", [&s, which] {
            // Every choice but the casino floor ends here; the hot list is the same dialog with
            // its last argument true.
            new CMachineDlg(s, CSlotSuitcase::Load(kMachineArchive), s.machinelist(), which == choiceDialog::hotList);
        });
}

void dialogSeams::openOptionsDialog(SlotsSession& s)
{
    if (!CSlotOptionsDlg::activeDlg() && !clientEnding())
        opening("options", [&s] { new CSlotOptionsDlg(s, CSlotSuitcase::Load(kOptionsArchive)); });
}

void dialogSeams::openMagnifyDialog(SlotsSession& s, bool warn)
{
    if (!CMagnifyDlg::activeDlg() && !clientEnding())
        opening("magnify", [&s, warn] { new CMagnifyDlg(s, CSlotSuitcase::Load(kMagnifyArchive), warn); });
}

void dialogSeams::openPayoutWarning(SlotsSession& s)
{
    if (!CHighPayWarningDlg::activeDlg() && !clientEnding())
        opening("payout warning", [&s] { new CHighPayWarningDlg(s, CSlotSuitcase::Load(kPayoutWarningArchive)); });
}

void dialogSeams::deleteBackSprite()
{
    deleteBackground();
}

void dialogSeams::machineListReplaced(SlotsSession& s)
{
    // An open machine list is handed the session's new list; with none open there is nothing to
    // update, since openChoiceDialog reads the list afresh.
    if (CMachineDlg::activeDlg())
        CMachineDlg::activeDlg()->ListReplaced(s.machinelist());
}

void dialogSeams::messageBox(char const* title, char const* line1, char const* line2, char const* line3,
                             void (*onClose)())
{
    // Capturing by reference works because the box is made before opening returns.
    opening("message", [&] { MessageBox(title, line1, line2, line3, nullptr, onClose); });
}

void dialogSeams::showChat(SlotsSession& s, bool show)
{
    opening("chat", [&s, show] { slotsChatDialog::show(s, show); });
}

bool dialogSeams::chatOpen()
{
    return slotsChatDialog::activeDlg() != nullptr;
}

void dialogSeams::chatText(std::string const& text)
{
    // Text that arrives while no chat window is open is dropped here.
    if (slotsChatDialog::activeDlg())
        slotsChatDialog::activeDlg()->handleChat(text.c_str(), false);
}

void dialogSeams::chatAddName(std::string const& name, bool group)
{
    if (slotsChatDialog* d = slotsChatDialog::activeDlg()) {
        if (group)
            d->addGroup(name.c_str());
        else
            d->addUser(name.c_str());
    }
}

void dialogSeams::chatRemoveName(std::string const& name)
{
    if (slotsChatDialog::activeDlg())
        slotsChatDialog::activeDlg()->removeUser(name.c_str());
}

void dialogSeams::chatClearPlayers()
{
    if (slotsChatDialog::activeDlg())
        slotsChatDialog::activeDlg()->addUser(nullptr);
}

void dialogSeams::chatGroupButtons(bool enabled, char const* group)
{
    if (slotsChatDialog::activeDlg())
        slotsChatDialog::activeDlg()->enableGroupButtons(enabled, group);
}

void dialogSeams::topTenUpdate(tag_SLOTS_TNMT_RECORDSWPOS const& list)
{
    slotsTopTenDialog::UpdateTopTen(list);
}

void sessionSeams::closeAbout()
{
    showAboutDialog(false);
}

// Shows the chat first and then asks what came of it, since the showing may have failed inside
// opening and left no window.
void sessionSeams::chatAfterDisplayChange(SlotsSession& s)
{
    opening("chat", [&s] { slotsChatDialog::show(s, true); });
    slotsChatDialog* chat = slotsChatDialog::activeDlg();
    // A visible chat is told to resize. Without one the sprites' offset is set again here, except
    // during a display switch, when this step is left out.
    if (chat && chat->isVisible())
        chat->handleResize(true);
    else if (!sessionHasFlag(sfDisplaySwitch))
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
}

void dialogSeams::showAbout()
{
    showAboutDialog(true);
}

// The session's own layout step runs before the dialogs place themselves. The backdrop comes last
// and is fitted even when no dialog is open; after the floor dialog has fitted it, this call
// normally just centres it again.
void dialogSeams::layoutChanged()
{
    sessionSeams::layoutChanged();
    if (CMachineDlg::activeDlg())
        CMachineDlg::activeDlg()->OnLayoutChanged();
    if (DRUVLobbyDlg::activeDlg())
        DRUVLobbyDlg::activeDlg()->OnLayoutChanged();
    if (CSlotOptionsDlg::activeDlg())
        CSlotOptionsDlg::activeDlg()->OnLayoutChanged();
    fitBackground(backgroundSprite());
}

// The base class's step comes first, then the dialogs close while the session still exists,
// because their destructors use it.
void dialogSeams::sessionEnding(SlotsSession& s)
{
    sessionSeams::sessionEnding(s);
    closeAllDialogs();
}

// Each activeDlg is asked just before its delete, so a dialog that went away with an earlier one
// is not deleted twice, and deleting null does nothing. The machine list goes before the floor,
// whose destructor keeps the backdrop while a machine list is open. The final deleteBackground
// covers the case where no destructor removed it.
void closeAllDialogs()
{
    delete CSlotOptionsDlg::activeDlg();
    delete CSlotPrefDlg::activeDlg();
    delete CMagnifyDlg::activeDlg();
    delete CHighPayWarningDlg::activeDlg();
    delete CMsgDialog::activeDlg();
    delete CMachineDlg::activeDlg();
    delete DRUVLobbyDlg::activeDlg();
    delete ButtonDialog::activeDlg();
    delete slotsTopTenDialog::activeDlg();
    delete slotsChatDialog::activeDlg();
    showAboutDialog(false);
    deleteBackground();
}

} // namespace slotsClientNS
