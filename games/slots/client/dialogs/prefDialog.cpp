// The preferences dialog: the play settings with the art size and the
// classic three display sizes, offered as the current machine's art allows.
#include <mApp.h>
#include <mDisplay.h>

#include "messageDialogs.h"
#include "optionsDialog.h"
#include "playSettings.h"
#include "slotSuitcase.h"
#include "clientMachineList.h"
#include "sessionFlags.h"
#include "clientUtil.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Shows and applies the preferences dialog, where the display sizes on offer depend on both the
// display and the art the current machine has. The constructor selects the controls from the
// session and lets CheckRez settle the sizes; later a change of mode runs CheckRez and a change of
// size runs artRadios. Control 21, or confirming the dialog, runs OnOK, which sends the art
// letter, then the play settings, and then switches the display if needed.
constexpr int kDefinition = 1;
constexpr int32_t kEditionOnlineOld = 32;

bool artExists(SlotsSession const& s, char letter)
{
    return CSlotSuitcase::IsArtworkAvailable(letter, s.builtEntry() ? s.builtEntry()->code : nullptr, false, nullptr);
}

int32_t displayRez()
{
    return Qor::mApp::display ? Qor::mApp::display->rez : 0;
}

} // namespace

CSlotPrefDlg::CSlotPrefDlg(SlotsSession& session, CSlotSuitcase* archive)
    : settingsDialog(session, *archive, kDefinition), registration(session.parts, (closeTopTenForDialog(), this), true)
{
    closeHelpAndAbout();
    if (own.userinfo.soundFlags & 1) {
        select(16);
        own.userinfo.soundFlags = 1;
    }
    select(1, (own.userinfo.soundFlags & 4) != 0);
    select(own.userinfo.highPay ? 18 : 19);
    select(6, own.userinfo.highPayWarning != 0);
    select(3, own.userinfo.navCollapsed);
    select(own.userinfo.spinSpeed == 0 ? 13 : own.userinfo.spinSpeed == 2 ? 4 : 11);
    char art = char(own.userinfo.artLetter & 0xFF);
    // Any other letter falls to button 2, for which OnOK passes letter 0.
    select(art == '6' ? 14 : art == '8' ? 9 : art == '1' ? 7 : 2);
    enable(14, artExists(own, '6'));
    enable(9, artExists(own, '8'));
    enable(7, artExists(own, '1'));
    enable(7, false);
    select(5, displayFullScreen());
    int32_t rez = displayRez();
    // Everything from bit 4 up shows as the largest of the three sizes, and an unknown or missing
    // mode as the smallest.
    select(rez == 4 || rez == 8 || rez == 16 || rez == 32 ? 8 : rez == 2 ? 10 : 15);
    CheckRez();
    tag_SLOTS_MCHLISTNODE* current = GetMachineDesc(own, own.userinfo.machineId);
    if (own.version_info.edition == kEditionOnlineOld) {
        // This edition puts control 3 in the place of 6 and hides 6. The hidden box keeps its
        // mark, so OnOK still reads the stored warning setting from it.
        if (Qor::mCtl* c3 = getCtl(3); c3 && getCtl(6))
            c3->setBounds(getCtl(6)->getBounds());
        if (Qor::mCtl* c6 = getCtl(6))
            c6->setVisible(false);
        for (uint32_t cid : {12u, 19u, 18u})
            enable(cid, false);
    } else if (current && (current->flags & mlTournament)) {
        // In a tournament the high-pay buttons are disabled but keep their selection, so OK reads
        // the value the dialog opened with.
        for (uint32_t cid : {12u, 19u, 18u})
            enable(cid, false);
    }
    setPriority(kDialogPriority);
    setVisible(true);
    anchorToDisplay(0, true);
}

CSlotPrefDlg::~CSlotPrefDlg()
{
    registration.release();
}

// Sets which sizes can be chosen in the selected mode and moves the selection off one that cannot.
// With only '8' art and a mask of 7, button 15 is disabled while 10 and 8 are enabled; a selected
// 15 is cleared and 10 takes its place.
void CSlotPrefDlg::CheckRez()
{
    uint32_t mask = displayMask(selected(5));
    enable(5, (displayMask(true) & 7) != 0);
    bool a6 = artExists(own, '6'), a8 = artExists(own, '8'), a1 = artExists(own, '1');
    // A size needs art no larger than itself: '6' for the smallest, '6' or '8' for the middle one,
    // any of the three for the largest.
    enable(15, a6 && (mask & 1));
    enable(10, (a6 || a8) && (mask & 2));
    enable(8, (a6 || a8 || a1) && (mask & 4));
    if (!selected(8) && !selected(10) && !selected(15))
        select(15);
    uint32_t sel = selected(8) ? 8 : selected(10) ? 10 : 15;
    if (enabled(sel))
        return;
    // A disabled size is never left selected: 800 x 600 in place of
    // 1024 x 768 when it can, else the first enabled from the smallest up,
    // else none (OK then keeps the current size).
    for (uint32_t cid : {15u, 10u, 8u})
        select(cid, false);
    if (sel == 8 && enabled(10)) {
        select(10);
        return;
    }
    for (uint32_t cid : {15u, 10u, 8u})
        if (enabled(cid)) {
            select(cid);
            return;
        }
}

void CSlotPrefDlg::artRadios()
{
    // Enabled afresh from the art before the size rules some out, so going back to a larger size
    // makes the letters available again.
    enable(9, artExists(own, '8'));
    enable(7, artExists(own, '1'));
    if (selected(10))
        enable(7, false);
    if (selected(15)) {
        enable(9, false);
        enable(7, false);
    }
    // A letter that is selected but no longer enabled gives way to button 2, so OnOK cannot send
    // one the size rules out.
    for (uint32_t cid : {7u, 9u, 14u})
        if (selected(cid) && !enabled(cid))
            select(2);
}

bool CSlotPrefDlg::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    if (ctl == this) {
        if (code == 1)
            return handleCtlEvent(getCtl(21), 0);
        if (code == 2)
            delete this;
        return true;
    }
    switch (ctl ? ctl->getId() : 0) {
    case 5:
        CheckRez();
        return true;
    case 8:
    case 10:
    case 15:
        artRadios();
        return true;
    case 20:
        if (code == 2)
            delete this;
        return true;
    case 21: {
        bool warn = false;
        OnOK(warn);
        // Opened before the delete, since it reads the session through this object.
        if (warn && own.userinfo.highPay && own.userinfo.highPayWarning)
            CHighPayWarningDlg::open(own);
        util_ShowControlBar();
        delete this;
        return true;
    }
    default:
        return false;
    }
}

bool CSlotPrefDlg::OnOK(bool& showWarning)
{
    playSettings const settings = readPlaySettings(prefDialogControls, [this](uint32_t ctl) { return selected(ctl); });
    // The art letter goes to the server in a record of its own, before the
    // settings.
    char letter = selected(7) ? '1' : selected(9) ? '8' : selected(14) ? '6' : 0;
    hooks(own.parts).setArtPref(letter, true, true);
    showWarning = applyPlaySettings(own, settings);
    int mode = selected(5) ? 1 : 2;
    // With no size selected the present one is kept, so only a change of mode can then switch the
    // display. Button 10 in full screen asks for initDisplay(1, 2), unless that is already shown.
    int wanted = selected(8) ? 4 : selected(10) ? 2 : selected(15) ? 1 : displayRez();
    if (wanted != displayRez() || mode != (Qor::mApp::display ? Qor::mApp::display->getMode() : 0))
        hooks(own.parts).initDisplay(mode, wanted);
    return true;
}

} // namespace slotsClientNS
