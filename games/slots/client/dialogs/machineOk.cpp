// PLAY in the machine-selection dialog: every check that can refuse the
// choice, then the new settings to the server and the new machine asked for.
#include <mNumEdit.h>

#include <cstdio>

#include "clientFiles.h"
#include "floorDialog.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "slotSuitcase.h"
#include "slotsClient.h"

namespace slotsClientNS {

namespace {

std::string creditWord(int32_t n)
{
    return n == 1 ? " credit." : " credits.";
}

} // namespace

bool CMachineDlg::refuse(char const* title, std::string const& l1, std::string const& l2, std::string const& l3,
                         Qor::mCtl* focus)
{
    MessageBox(title, l1.empty() ? nullptr : l1.c_str(), l2.empty() ? nullptr : l2.c_str(),
               l3.empty() ? nullptr : l3.c_str(), focus, nullptr);
    return true;
}

// Step 6: credits the bankroll can pay at the stake; false after a refusal.
// Nothing reaches the record here: only a choice that passes is applied.
bool CMachineDlg::checkCredits(int32_t stake, bankrollValue const& b, uint32_t& change)
{
    int32_t n = getCredit();
    int32_t units = b.units;
    bool playable = n > 0 && int64_t(n) * stake > 0 && (b.billions != 0 || int64_t(n) * stake <= units);
    if (playable)
        return true;
    int32_t m = stake > 0 ? int32_t(units / stake) : 0;
    change |= 4;
    std::string l1 = n > 0 ? (m > 0 ? "Your bankroll is not large enough to play with " + std::to_string(n) + creditWord(n)
                                    : "Your bankroll is not large enough to play at these stakes.")
                           : "You can't play with 0 credits.";
    if (m > 0) {
        m = std::min(m, 400);
        if (auto* field = dynamic_cast<Qor::mNumEdit*>(getCtl(5)))
            field->setValue(m);
        Sync(5);
        refuse("Invalid Credits", l1, "The coins in the machine have been changed to " + std::to_string(m) + creditWord(m),
               "Click PLAY to accept, or change coins in and try again.", getCtl(5));
    } else if (n > 0) {
        refuse("Invalid Credits", l1, "Change your bankroll or stakes and try again",
               "(or click RESET to discard your bankroll and start over).", getCtl(3));
    } else {
        refuse("Invalid Credits", l1, "Change your coins in and try again.", "", getCtl(5));
    }
    return false;
}

bool CMachineDlg::OnOK()
{
    tag_SLOTS_MCHLISTNODE* entry = selectedEntry();
    if (!entry)
        return refuse("No Machine Selected", "", "You must select a machine before you can continue.", "", nullptr);
    if (entry->classCount > 0 && entry->classes && entry->classes[0].pack)
        SetDataDir(entry->classes[0].pack);
    if (!CSlotSuitcase::IsArtworkAvailable('8', entry->code, true, nullptr)) {
        char line1[256], line3[32];
        std::snprintf(line1, sizeof line1, "The artwork for %s is missing.", entry->title ? entry->title : "");
        std::snprintf(line3, sizeof line3, "%s%c.sui", entry->code ? entry->code : "", '8');
        return refuse("Missing File", line1, "Recover the following file and try again:", line3, nullptr);
    }
    // The checks below may still refuse: the record, the wait flags and the
    // queued spin results are changed only once they all passed.
    uint32_t change = 0;
    g_userinfo.highPay = g_userinfo.highPay ? 1 : 0;
    bool highPayChanged = g_userinfo.highPay != g_userinfoSnapshot.highPay;
    if (highPayChanged)
        change |= 1;
    int32_t stake = getStakeValue();
    if (stake != g_userinfoSnapshot.denomination)
        change |= 2;

    bankrollValue b = getBankroll();
    std::string now = FormatBankroll(b.units, b.billions, true, true, true);
    std::string limit = FormatBankroll(0, 1, true, true, true);
    if (CompareBankroll(now, previousBankroll) > 0 && CompareBankroll(now, limit) > 0) {
        std::string shown = CompareBankroll(limit, previousBankroll) >= 0 ? limit : previousBankroll;
        setBankroll(shown);
        return refuse("Bankroll Limit Exceeded", "You may not set your bankroll above " + shown + ". Your",
                      "bankroll has been changed to this amount. Click PLAY to accept",
                      "or click RESET to discard your bankroll and start over.", getCtl(3));
    }
    if (b.units != g_userinfoSnapshot.bankroll || b.billions != g_userinfoSnapshot.billions)
        change |= 8;
    if (!checkCredits(stake, b, change)) {
        g_userinfo.flags = change;
        return true;
    }
    int32_t credits = getCredit();
    if (credits != g_userinfoSnapshot.credit)
        change |= 4;
    // On the machine already shown the server remakes the queue for the
    // new setting, a discard it makes only so often; another machine's
    // choosing is counted when it is sent, and past the count the dialog
    // stays with nothing sent.
    int const chosen = int(entry->machineId);
    bool const shown = g_machinfo && g_machinfo->MachineID == chosen;
    if (!shown && !machineChoosingAllowed())
        return true;
    if (highPayChanged && !highPayChangeAllowed(shown)) {
        g_userinfo.highPay = g_userinfoSnapshot.highPay;
        highPayChanged = false;
        change &= ~uint32_t(1);
    }
    if (highPayChanged) {
        g_waitflags |= wfLayout;
        FlushResultBuffer();
    }
    *g_userinfo.denomination = stake;
    *g_userinfo.bankroll = b.units;
    *g_userinfo.billions = b.billions;
    *g_userinfo.credit = credits;
    g_userinfo.machineId = int16_t(entry->machineId);
    if (g_userinfo.machineId != g_userinfoSnapshot.machineId) {
        DRUVLobbyDlg::SetWhichLobbyOccurrence(0);
        change |= 0x10;
        machineChosen = true;
    }
    g_userinfo.flags = change;
    if (change) {
        g_userinfo.flags |= uiApply;
        tag_SLOTS_USERINFO r = blankUserinfo(0);
        CopyLocToUserinfo(&r, &g_userinfo);
        clientSend(r);
    }
    int cid = int(entry->machineId);
    if (!g_machinfo || g_machinfo->MachineID != cid) {
        tag_SLOTS_REQMCHARTWORK req{};
        req.machineId = uint32_t(cid);
        req.layoutArg = uint32_t(slotsGetFileVersion(cid));
        clientSend(req);
        g_waitflags |= wfLayout;
    } else if (g_userinfo.highPay && g_userinfo.highPayWarning && change) {
        CHighPayWarningDlg::open();
    }
    util_ShowControlBar();
    if (g_nLastCredit)
        *g_nLastCredit = *g_userinfo.credit;
    delete this;
    return true;
}

} // namespace slotsClientNS
