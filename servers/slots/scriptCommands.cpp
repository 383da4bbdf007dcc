// The script sub-commands a machine's client script sends (message 8031,
// word 0 the sub-command) and the player's settings record (8032). Money a
// client asks to move is checked against what the server holds; a refusal
// is answered with the server's own values.
#include <Connection3.h>

#include "gameManager.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

namespace uif = slotsUserInfoFlag;

// Only a denomination the operator offers may be chosen.
bool creditsFit(const betLimits& bets, int64_t credits, int32_t denomination, Money bankroll)
{
    // credits is 64 bits wide, so the product of two 32-bit values cannot overflow. 200 credits at
    // denomination 5 need a bankroll of at least 1000 cents.
    return bets.offers(denomination) && credits >= 0 && Money::cents(credits * denomination) <= bankroll;
}

} // namespace

// A sub-command with too few words fails its own branch and falls through to the later ones; with
// a machine it ends in machineUpdate, which ignores what its table does not list.
void GameManager::onScript(SlotsPlayer& p, const int32_t* w, int count)
{
    if (!w || count < 1)
        return;
    const int32_t sub = w[0];
    if (sub == 101 && count >= 2) {
        if (p.moneyMayChange() && creditsFit(settings.bets, w[1], p.denomination(), p.bankroll()))
            p.setCredit(w[1]);
        else
            p.sendMoneyResync();
    } else if (sub == 102 && count >= 2) {
        // incCredit stands last, so it is tried only for an amount within the award, and the award
        // shrinks only when it succeeds. Of an award of 50, a request for 20 leaves 30; a request
        // for 60 changes nothing and is answered with a resync.
        if (p.moneyMayChange() && w[1] >= 1 && w[1] <= p.ledger.award && p.incCredit(w[1]))
            p.ledger.award -= w[1];
        else
            p.sendMoneyResync();
    } else if (!p.machine) {
        // The branches below use p.machine; the two money commands above work without one.
        return;
    } else if (sub == 110) {
        p.CalcResult(w, count, &settings.bets);
    } else if (sub == 103 && count >= 2) {
        // Only the machine with two strip sets needs its results made anew.
        if (p.machine->machineId == 7003 && p.allowDiscard()) {
            // The refill comes after the reload so that the new results are made with the strip
            // set just chosen.
            p.restartStreams();
            p.machine->ReloadReelStrip(w[1]);
            p.refillResults(10);
        }
    } else if (sub == 120 && count >= 2) {
        if (p.machine->machineId == 7001 && w[1] > 2 && steeringAllowed(p) && p.allowDiscard())
            presetResult(p, w[1]);
    } else if (sub == 140 && count >= 2) {
        if (steeringAllowed(p))
            steer(p, w);
    } else {
        machineUpdate(p, w, count);
    }
}

// Passes a sub-command on only when its number, the player's machine and the word count all fit
// one row, and returns whether it did. Words beyond the row's count are not passed on: 139 gives
// w[1] and 0, while 134 with only two words is ignored. The caller must have made sure that there
// is a machine.
bool GameManager::machineUpdate(SlotsPlayer& p, const int32_t* w, int count)
{
    struct update {
        int32_t sub;
        uint32_t machine;
        int words; // words the sub-command reads
    };
    static const update kUpdates[] = {
        {130, 8019, 1}, {131, 8019, 1}, {132, 8019, 1}, {133, 8025, 1}, {134, 8025, 3},
        {135, 8022, 1}, {136, 8022, 3}, {137, 8026, 1}, {138, 8026, 3}, {139, 8027, 2},
    };
    for (const update& u : kUpdates) {
        if (u.sub != w[0] || u.machine != p.machine->machineId || count < u.words)
            continue;
        p.machine->UpdateSomeValues(w[0], u.words >= 2 ? w[1] : 0, u.words >= 3 ? w[2] : 0, 0, 0);
        return true;
    }
    return false;
}

// Reads w[1], so the caller must have checked for two words and a machine. Zero only shows the
// offset, and leaves the queue alone.
void GameManager::steer(SlotsPlayer& p, const int32_t* w)
{
    if (w[1] == 0) {
        if (p.bHighPay)
            p.machine->showCheatOffset(10);
        return;
    }
    if (p.bHighPay) {
        // Values above 10 set a position, one lower than the value sent (11 gives 10); the others
        // are a step relative to 10, so 4 gives -6 and 10 gives 0.
        if (w[1] > 10)
            p.machine->setCheat(w[1] - 1);
        else
            p.machine->offsetCheat(w[1] - 10);
    }
    if (p.allowDiscard())
        p.refillResults(10);
}

// Puts a chosen result into the queue and follows it with up to nine ordinary ones. When the
// machine has no result for n, the player gets a plain refill instead. The caller has already
// checked the machine, the permission to steer and that results may be discarded.
void GameManager::presetResult(SlotsPlayer& p, int32_t n)
{
    std::unique_ptr<tag_SLOTS_RESULT> preset = p.machine->ChangeConfiguration(n);
    if (!preset) {
        p.refillResults(10);
        return;
    }
    p.restartStreams();
    preset->number = p.resultCounter;
    // Counting in unsigned arithmetic lets the number wrap from 2147483647 to the lowest negative
    // value, where a signed increment would be undefined.
    p.resultCounter = int32_t(uint32_t(p.resultCounter) + 1);
    p.resultQueue.push_back(*preset);
    // The preset is queued before this test, so it counts even when there is no connection to send
    // it to.
    if (Connection3* conn = p.getConnection())
        conn->sendMessage(slotsMsg::SLOTS_RESULT.wire, preset.get(), p.getRoutingID());
    for (int i = 0; i < 9; ++i)
        if (std::unique_ptr<tag_SLOTS_RESULT> r = p.MakeResultItem())
            if (Connection3* conn = p.getConnection())
                conn->sendMessage(slotsMsg::SLOTS_RESULT.wire, r.get(), p.getRoutingID());
}

// Answers a request for settings, or takes over the settings sent; a record with both flags is
// treated as a request. The high-pay setting is brought in line first, so both ways see the same
// value.
void GameManager::userInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& rec, Connection3* conn, unsigned long connId)
{
    keepOfferedHighPay(p);
    if (rec.flags & uif::getForm) {
        // The reply starts as a copy of the request, so most fields whose flag is not set go back
        // as the client sent them.
        tag_SLOTS_USERINFO r = rec;
        const uint32_t f = rec.flags;
        r.flags = (f & ~uif::getForm) | uif::setForm;
        if (f & uif::magnifyHint)
            r.magnifyHint = int16_t(p.bMagnifyHint != 0);
        if (f & uif::highPay)
            r.highPay = int16_t(p.bHighPay != 0);
        // The client asks before it flushes its queue for a change.
        r.highPayOffered = (f & uif::highPay) && steeringAllowed(p);
        if (f & uif::displayOffset)
            r.displayOffset = int16_t(p.displayOffset);
        if (f & uif::machineDisplayOffset)
            r.machineDisplayOffset = int16_t(p.machineDisplayOffset);
        if (f & uif::denomination)
            r.denomination = p.denomination();
        if (f & uif::credit)
            r.credit = p.credit();
        if (f & uif::bankroll) {
            Money::words bankroll = p.bankroll().toWords();
            r.bankroll = bankroll.units;
            r.billions = bankroll.billions;
        }
        if (f & uif::machineId)
            r.machineId = int16_t(p.machineChoice);
        if (f & uif::artLetter)
            r.artLetter = int16_t(p.artLetter);
        if (f & uif::soundFlags)
            r.soundFlags = int16_t(p.soundFlags);
        if (f & uif::spinSpeed)
            r.spinSpeed = int16_t(p.spinSpeed);
        if (f & uif::highPayWarning)
            r.highPayWarning = int16_t(p.bHighPayWarning != 0);
        if (f & uif::navCollapsed)
            r.navCollapsed = p.bNavCollapsed != 0;
        if (f & uif::lines)
            r.lines = p.lastLines;
        if (f & uif::betPerLine)
            r.betPerLine = p.lastBetPerLine;
        // The second pair repeats the first whether or not the bankroll was asked for.
        r.bankroll2 = r.bankroll;
        r.billions2 = r.billions;
        char empty[] = "";
        // Both texts point to a local buffer, so the request's own texts are not sent back; the
        // buffer lasts until this block ends.
        r.text1 = r.text2 = empty;
        if (conn)
            conn->sendMessage(slotsMsg::SLOTS_USERINFO.wire, &r, connId);
    } else if (rec.flags & uif::setForm) {
        setUserInfo(p, rec);
    }
}

// Takes over each flagged setting by itself: a refused money change does not hold back the others.
// Refusals of money are gathered in one flag and answered once.
void GameManager::setUserInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& r)
{
    const uint32_t f = r.flags;
    bool refused = (f & uif::bankroll) != 0; // the bankroll is never the client's to set
    bool highPaySet = false;
    // Where steering is not allowed, a differing value is answered with the server's setting, and
    // an equal one needs no answer.
    if ((f & uif::highPay) && steeringAllowed(p)) {
        p.bHighPay = r.highPay != 0;
        highPaySet = true;
    } else if ((f & uif::highPay) && (r.highPay != 0) != (p.bHighPay != 0)) {
        refuseHighPay(p);
    }
    if (f & (uif::denomination | uif::credit)) {
        // Credit and denomination are checked as a pair, with the present value standing in for
        // the one not sent. A change to denomination 25 alone, with 100 credits held, needs 2500
        // cents of bankroll.
        int64_t credits = (f & uif::credit) ? r.credit : p.credit();
        int32_t denom = (f & uif::denomination) ? r.denomination : p.denomination();
        if (!p.moneyMayChange() || !creditsFit(settings.bets, credits, denom, p.bankroll()) ||
            !p.setCreditAt(int32_t(credits), denom))
            refused = true;
    }
    if (f & uif::machineId)
        p.machineChoice = r.machineId;
    if (f & uif::artLetter)
        p.artLetter = r.artLetter;
    if (f & uif::soundFlags)
        p.soundFlags = uint16_t(r.soundFlags);
    if (f & uif::spinSpeed)
        p.spinSpeed = uint16_t(r.spinSpeed);
    if (f & uif::highPayWarning)
        p.bHighPayWarning = r.highPayWarning != 0;
    if (f & uif::navCollapsed)
        p.bNavCollapsed = r.navCollapsed;
    if (f & uif::displayOffset)
        p.displayOffset = r.displayOffset;
    if (f & uif::machineDisplayOffset)
        p.machineDisplayOffset = r.machineDisplayOffset;
    if (f & uif::magnifyHint)
        p.bMagnifyHint = r.magnifyHint != 0;
    // Sent only after credit and denomination are settled, so a record that also carried a
    // bankroll is answered with the values now in force.
    if (refused)
        p.sendMoneyResync();
    // The queued results follow the new high-pay choice.
    if (highPaySet && p.machine && r.machineId == int32_t(p.machine->machineId) && p.allowDiscard())
        p.refillResults(p.machine->machineId == 2014 ? 20 : 10);
}

// A client that changed high pay on its side gets the setting back, with
// the word that it is not offered here; the queued results stay as they are.
void GameManager::refuseHighPay(SlotsPlayer& p)
{
    Connection3* conn = p.getConnection();
    if (!conn)
        return;
    tag_SLOTS_USERINFO info{};
    // Only high pay is flagged; the remaining fields stay zero and are not marked as settings to
    // take over.
    info.flags = uif::setForm | uif::highPay;
    info.highPay = int16_t(p.bHighPay != 0);
    info.highPayOffered = false;
    char empty[] = "";
    info.text1 = info.text2 = empty;
    conn->sendMessage(slotsMsg::SLOTS_USERINFO.wire, &info, p.getRoutingID());
}

} // namespace QV_SERVER_NS
