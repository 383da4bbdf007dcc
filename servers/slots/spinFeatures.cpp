// The feature rounds some machines play after a spin, each on further
// results taken from the queue (every one renewed first), and the
// settling of a spin's win in credits, bankroll or jackpot.
#include <Connection3.h>

#include <algorithm>
#include <climits>

#include "jackpotField.h"
#include "slotsPlayer.h"
#include "spinContext.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace QV_SERVER_NS {

// No feature series runs longer: a machine that keeps granting rounds is
// stopped rather than hang the server.
constexpr int kMaxRounds = 1000;

// Holds one series per kind of feature, all built on the same round: take a result, zero nPay, let
// the machine evaluate, add what it paid. The zeroing matters because a machine that writes no pay
// would leave the previous round's figure in place, and it would be added twice.
struct featurePlay {
    using player = SlotsPlayer;

    static bool stop(int rounds, const player& p)
    {
        // The do-while loops test their own count first and pass ++rounds, so a series that ends
        // by itself at round 1000 logs nothing, while one still owed rounds after its 1000th is
        // cut there. Pay collected so far is kept.
        if (rounds < kMaxRounds)
            return false;
        srvLog("WARNING: machine %u of player \"%s\" granted more than %d feature rounds; series ended",
               p.machine->machineId, p.getUserName().c_str(), kMaxRounds);
        return true;
    }

    // Free games on the machine's free-game strips; each game's multiplier
    // scales the series' running total.
    static int64_t freeGames(player& p, int64_t total)
    {
        // Read before the first game, since evaluation may overwrite nFeature2 with newly granted
        // games.
        int32_t remaining = p.spin.nFeature2;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            --remaining;
            p.spin.nPay = 0;
            int held[6] = {0, 0, 0, 0, 0, 0};
            p.machine->CalcRespinResult(p.spin, &r, held);
            total += p.spin.nPay;
            remaining += p.spin.nFeature2;
            // The multiplier covers everything won so far, the triggering pay included: with a
            // total of 10, a game paying 5 at multiplier 2 gives (10 + 5) x 2 = 30, and a next one
            // paying 4 at multiplier 1 gives 34.
            total *= p.spin.bnsSpecial[1];
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    // Ten free spins at three coins; their sum, tripled, replaces the pay.
    static int64_t tenFreeSpins(player& p)
    {
        // Starts from zero rather than from the triggering pay, which is therefore dropped. Ten
        // spins paying 5 each return 150.
        int64_t total = 0;
        for (int i = 0; i < 10; ++i) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            p.spin.played = 3;
            p.spin.nPay = 0;
            p.machine->CalcResult(p.spin, &r);
            total += 3 * int64_t(p.spin.nPay);
        }
        return total;
    }

    static int64_t respins(player& p, int64_t total, int factor)
    {
        // The count is fixed before the first respin, so a later change to nRespin does not
        // lengthen the series, and a negative count plays nothing.
        for (int32_t count = std::min(p.spin.nRespin, int32_t(kMaxRounds)); count > 0; --count) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            p.spin.nPay = 0;
            p.machine->CalcResult(p.spin, &r);
            total += factor * int64_t(p.spin.nPay);
        }
        return total;
    }

    // Respins with held reels; a respin that holds more reels than the one
    // before restarts the count.
    static int64_t heldRespins(player& p, int64_t total)
    {
        int32_t remaining = p.spin.nRespin, last = 0;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            p.spin.nPay = 0;
            // Copied afresh before evaluation because bnsSpecial carries the holds from the
            // previous result into this one, and the call may rewrite it.
            int held[6] = {p.spin.bnsSpecial[0], p.spin.bnsSpecial[1], p.spin.bnsSpecial[2],
                           p.spin.bnsSpecial[3], p.spin.bnsSpecial[4], 0};
            p.machine->CalcRespinResult(p.spin, &r, held);
            int32_t picked = p.spin.selectedP;
            if (picked == 5)
                p.spin.nPay *= 3;
            // With nRespin at 3, picks of 2, 2 and 3 leave 3, then 2, then 3 respins again. The
            // comparison is with the previous pick, not the highest so far, so last must be
            // updated after this line.
            remaining = picked > last ? p.spin.nRespin : remaining - 1;
            last = picked;
            total += p.spin.nPay;
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    static int64_t multipliedRespins(player& p, int64_t total)
    {
        // The multiplier is that of the triggering spin; it is saved here so that a respin writing
        // nFeature1 cannot change it midway.
        const int32_t m = p.spin.nFeature1;
        int32_t remaining = p.spin.nRespin;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            p.spin.nPay = 0;
            int held[6] = {0, 0, 0, 0, 0, 0};
            p.machine->CalcRespinResult(p.spin, &r, held);
            // Uses up one respin and adds those just granted: 5 left with 2 granted makes 6.
            remaining = remaining - 1 + p.spin.nRespin;
            total += int64_t(m) * p.spin.nPay;
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    // Respins that keep reels of the triggering result.
    static int64_t respinsOnTrigger(player& p, int64_t total, const tag_SLOTS_RESULT& trigger)
    {
        // Filled once from the trigger, so all respins of the series hold against the same stops;
        // nFeature2 is likewise read before a respin can overwrite it.
        int held[6];
        for (int i = 0; i < 5; ++i)
            held[i] = trigger.stops[i];
        held[5] = p.machine->machineId == 8119 ? p.spin.nFeature2 : 0;
        for (int32_t count = std::min(p.spin.nRespin, int32_t(kMaxRounds)); count > 0; --count) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            p.spin.nPay = 0;
            p.machine->CalcRespinResult(p.spin, &r, held);
            total += p.spin.nPay;
        }
        return total;
    }
};

// Picks the series from the machine id and the words the triggering evaluation left, then puts the
// combined pay back in nPay. False means either that no series ran, with nPay untouched, or that
// machine 2014 played its ten spins, whose pay is then not marked as a feature's.
bool SlotsPlayer::featureRounds(const tag_SLOTS_RESULT& current)
{
    const uint32_t id = machine->machineId;
    int64_t total = spin.nPay;
    bool paidAsFeature = true;
    if (id == 7002 && spin.nFeature2 != 0)
        total = featurePlay::freeGames(*this, total);
    else if (id == 2014 && spin.nRespin == 10) {
        total = featurePlay::tenFreeSpins(*this);
        paidAsFeature = false;
    } else if ((id == 3012 || id == 3015) && spin.nRespin != 0)
        total = featurePlay::respins(*this, total, id == 3012 ? 3 : (spin.nFeature1 == 2 ? 2 : 1));
    else if (id == 3017 && spin.nRespin != 0)
        total = featurePlay::heldRespins(*this, total);
    else if ((id == 4002 || id == 4003) && spin.nRespin != 0)
        total = featurePlay::multipliedRespins(*this, total);
    else if ((id == 8111 || id == 8115 || id == 8119) && spin.nRespin != 0)
        total = featurePlay::respinsOnTrigger(*this, total, current);
    else
        return false;
    // Totals are summed in 64 bits and limited here to what nPay can hold: 3,000,000,000 becomes
    // 2,147,483,647.
    spin.nPay = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    return paidAsFeature;
}

// Copies the figures into the message instead of reading them when it is sent, as later play may
// change them. settle credits the bankroll before calling this, so the copy includes the win.
void SlotsPlayer::announceJackpot()
{
    // Taken now, sent once the win is in the journal.
    heldSend s{};
    s.what = heldSend::kind::jackpot;
    s.bankroll = wallet.bankroll;
    s.won = spin.nJackpot;
    s.machineId = machine->machineId;
    s.startValue = machine->getJPStartingValue();
    sendOrHold(s);
}

void SlotsPlayer::sendJackpot(const heldSend& s)
{
    Connection3* conn = getConnection();
    if (!conn)
        return;
    char empty[] = "";
    tag_SLOTS_USERINFO info{};
    info.flags = slotsUserInfoFlag::jackpotBankroll;
    Money::words bankrollWords = s.bankroll.toWords();
    info.bankroll = info.bankroll2 = bankrollWords.units;
    info.billions = info.billions2 = bankrollWords.billions;
    info.text1 = info.text2 = empty;
    conn->sendMessage(slotsMsg::SLOTS_USERINFO.wire, &info);
    tag_SLOTS_JPSTARTTIME reset{int16_t(s.machineId), 0, jackpotField(s.startValue), jackpotField(s.won)};
    conn->sendMessage(slotsMsg::SLOTS_JPSTARTTIME.wire, &reset);
    // Kept in a named string because the message takes winner.data(), which must stay valid until
    // the loop below has finished.
    std::string winner = getUserName().substr(0, 255);
    tag_SLOTS_SOME1ELSEJP other{int16_t(s.machineId), jackpotField(s.startValue), winner.data()};
    // The cast yields null for queue members that are not slots players; the winner and players
    // without a connection or seated at another machine are passed over too.
    for (userQueue* u = getList().getHead(); u; u = u->getNext()) {
        auto* p = dynamic_cast<SlotsPlayer*>(u);
        if (p && p != this && p->getConnection() && p->machine && p->machine->machineId == s.machineId)
            p->getConnection()->sendMessage(slotsMsg::SLOTS_SOME1ELSEJP.wire, &other);
    }
}

// Chooses where the win goes. A jackpot is tested first and reaches the bankroll even after a
// feature; otherwise a feature's pay goes to credits whatever its size.
void SlotsPlayer::settle(bool featurePlayed)
{
    if (spin.bJackpotHit != 0) {
        // nPay is in credits and nJackpot in cents, so only the pay is multiplied: 100 credits at
        // denomination 25 plus a jackpot of 500000 add 502500 cents.
        incBankroll(Money::cents(int64_t(spin.nPay) * wallet.denomination) + spin.nJackpot);
        syncAfterSpin = true;
        announceJackpot();
    } else if ((spin.nPay > 2499 || spin.bHighestPay != 0) && !featurePlayed) {
        // Reached from 2500 credits upward, or for a top award of any size; 2499 without one stays
        // in credits.
        incBankroll(Money::cents(int64_t(spin.nPay) * wallet.denomination));
        syncAfterSpin = true;
    } else {
        incCredit(spin.nPay);
    }
}

} // namespace QV_SERVER_NS
