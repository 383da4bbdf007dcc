// PLAY's evaluation and its application to the session.
#include "machineChoice.h"

#include <algorithm>

#include "clientFiles.h"
#include "coinPlate.h"
#include "floorDialog.h"
#include "machineMoney.h"
#include "messageDialogs.h"
#include "scriptEvents.h"
#include "sessionSeams.h"
#include "sessionFlags.h"
#include "choosing.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "scriptWords.h"
#include "slotsSession.h"

namespace slotsClientNS {

machineDecision evaluateMachineChoice(machineChoiceInput const& in, userinfoSnapshot const& opened)
{
    machineDecision d;
    d.highPay = in.highPay ? 1 : 0;
    d.highPayBefore = opened.highPay;
    d.stake = in.stake;
    d.bankroll = in.bankroll;
    d.credits = in.credits;
    d.machineId = in.machineId;
    d.machineShown = in.machineShown;
    if (d.highPay != opened.highPay)
        d.change |= ccHighPay;
    if (in.stake != opened.denomination)
        d.change |= ccDenomination;
    // Raising the bankroll is allowed up to the limit or up to what it was,
    // whichever is more.
    if (in.bankroll > in.previousBankroll && in.bankroll > kBankrollRaiseLimit) {
        d.verdict = machineVerdict::bankrollAboveLimit;
        d.shownLimit = std::max(kBankrollRaiseLimit, in.previousBankroll);
        return d;
    }
    if (in.bankroll != opened.bankroll)
        d.change |= ccBankroll;
    Money const cost = Money::cents(in.credits) * in.stake;
    if (in.credits <= 0 || cost <= Money() || cost > in.bankroll) {
        d.verdict = machineVerdict::creditsNotPlayable;
        d.change |= ccCredits;
        d.creditsOffered = int32_t(std::min<int64_t>(creditsPaid(in.bankroll, in.stake), kOfferedCreditsMost));
        return d;
    }
    if (in.credits != opened.credit)
        d.change |= ccCredits;
    if (int16_t(in.machineId) != opened.machineId)
        d.change |= ccMachine;
    return d;
}

bool applyMachineChoice(SlotsSession& s, machineDecision const& d)
{
    s.userinfo.highPay = d.highPay;
    if (d.verdict == machineVerdict::creditsNotPlayable)
        s.userinfo.flags = d.change;
    if (d.verdict != machineVerdict::play)
        return false;
    // On the machine already shown the server remakes the queue for the
    // new setting, a discard it makes only so often; another machine's
    // choosing is counted when it is sent, and past the count the dialog
    // stays with nothing sent.
    if (!d.machineShown && !machineChoosingAllowed())
        return false;
    uint32_t change = d.change;
    if ((change & ccHighPay) && !highPayChangeAllowed(s, d.machineShown)) {
        s.userinfo.highPay = d.highPayBefore;
        change &= ~uint32_t(ccHighPay);
    }
    if (change & ccHighPay) {
        s.await(wfLayout);
        s.flushResults();
    }
    s.userinfo.setDenomination(d.stake);
    showCoinPlate(); // the machine shown takes the stake at once
    s.userinfo.setBankroll(d.bankroll);
    s.userinfo.setCredit(d.credits);
    s.userinfo.machineId = int16_t(d.machineId);
    if (change & ccMachine)
        DRUVLobbyDlg::SetWhichLobbyOccurrence(s, 0);
    s.userinfo.flags = change;
    if (change) {
        s.userinfo.flags |= uiApply;
        tag_SLOTS_USERINFO r = blankUserinfo(0);
        CopyLocToUserinfo(&r, &s.userinfo);
        clientSend(s, r);
    }
    if (!d.machineShown) {
        tag_SLOTS_REQMCHARTWORK req{};
        req.machineId = uint32_t(d.machineId);
        req.layoutArg = uint32_t(slotsGetFileVersion(s, d.machineId));
        clientSend(s, req);
        s.await(wfLayout);
    } else if (s.userinfo.highPay && s.userinfo.highPayWarning && change) {
        CHighPayWarningDlg::open(s);
    }
    util_ShowControlBar();
    if (s.words.g_nLastCredit)
        *s.words.g_nLastCredit = s.userinfo.credit();
    // The machine shown takes the new money at once: the server's answer
    // carries the figures already set here, so it would change nothing the
    // machine sees until the next press.
    if (d.machineShown && (change & (ccCredits | ccDenomination | ccBankroll)))
        seams().scriptEvent(int(slotsvm::scriptEvent::creditChanged), 0);
    return true;
}

} // namespace slotsClientNS
