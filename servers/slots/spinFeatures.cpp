// The feature rounds some machines play after a spin, each on further
// results taken from the queue (every one renewed first), and the
// settling of a spin's win in credits, bankroll or jackpot.
#include <Connection3.h>

#include <algorithm>
#include <climits>

#include "slotsPlayer.h"
#include "spinGlobals.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace QV_SERVER_NS {

// No feature series runs longer: a machine that keeps granting rounds is
// stopped rather than hang the server.
constexpr int kMaxRounds = 1000;

struct featurePlay {
    using player = SlotsPlayer;

    static bool stop(int rounds, const player& p)
    {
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
        int32_t remaining = nFeature2;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            --remaining;
            nPay = 0;
            int held[6] = {0, 0, 0, 0, 0, 0};
            p.machine->CalcRespinResult(&r, held);
            total += nPay;
            remaining += nFeature2;
            total *= bnsSpecial[1];
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    // Ten free spins at three coins; their sum, tripled, replaces the pay.
    static int64_t tenFreeSpins(player& p)
    {
        int64_t total = 0;
        for (int i = 0; i < 10; ++i) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            played = 3;
            nPay = 0;
            p.machine->CalcResult(&r);
            total += 3 * int64_t(nPay);
        }
        return total;
    }

    static int64_t respins(player& p, int64_t total, int factor)
    {
        for (int32_t count = std::min(nRespin, int32_t(kMaxRounds)); count > 0; --count) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            nPay = 0;
            p.machine->CalcResult(&r);
            total += factor * int64_t(nPay);
        }
        return total;
    }

    // Respins with held reels; a respin that holds more reels than the one
    // before restarts the count.
    static int64_t heldRespins(player& p, int64_t total)
    {
        int32_t remaining = nRespin, last = 0;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            nPay = 0;
            int held[6] = {bnsSpecial[0], bnsSpecial[1], bnsSpecial[2], bnsSpecial[3], bnsSpecial[4], 0};
            p.machine->CalcRespinResult(&r, held);
            int32_t picked = selectedP;
            if (picked == 5)
                nPay *= 3;
            remaining = picked > last ? nRespin : remaining - 1;
            last = picked;
            total += nPay;
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    static int64_t multipliedRespins(player& p, int64_t total)
    {
        const int32_t m = nFeature1;
        int32_t remaining = nRespin;
        int rounds = 0;
        do {
            tag_SLOTS_RESULT r = p.renewAndTake();
            nPay = 0;
            int held[6] = {0, 0, 0, 0, 0, 0};
            p.machine->CalcRespinResult(&r, held);
            remaining = remaining - 1 + nRespin;
            total += int64_t(m) * nPay;
        } while (remaining > 0 && !stop(++rounds, p));
        return total;
    }

    // Respins that keep reels of the triggering result.
    static int64_t respinsOnTrigger(player& p, int64_t total, const tag_SLOTS_RESULT& trigger)
    {
        int held[6];
        for (int i = 0; i < 5; ++i)
            held[i] = trigger.stops[i];
        held[5] = p.machine->machineId == 8119 ? nFeature2 : 0;
        for (int32_t count = std::min(nRespin, int32_t(kMaxRounds)); count > 0; --count) {
            tag_SLOTS_RESULT r = p.renewAndTake();
            nPay = 0;
            p.machine->CalcRespinResult(&r, held);
            total += nPay;
        }
        return total;
    }
};

bool SlotsPlayer::featureRounds(const tag_SLOTS_RESULT& current)
{
    const uint32_t id = machine->machineId;
    int64_t total = nPay;
    bool paidAsFeature = true;
    if (id == 7002 && nFeature2 != 0)
        total = featurePlay::freeGames(*this, total);
    else if (id == 2014 && nRespin == 10) {
        total = featurePlay::tenFreeSpins(*this);
        paidAsFeature = false;
    } else if ((id == 3012 || id == 3015) && nRespin != 0)
        total = featurePlay::respins(*this, total, id == 3012 ? 3 : (nFeature1 == 2 ? 2 : 1));
    else if (id == 3017 && nRespin != 0)
        total = featurePlay::heldRespins(*this, total);
    else if ((id == 4002 || id == 4003) && nRespin != 0)
        total = featurePlay::multipliedRespins(*this, total);
    else if ((id == 8111 || id == 8115 || id == 8119) && nRespin != 0)
        total = featurePlay::respinsOnTrigger(*this, total, current);
    else
        return false;
    nPay = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    return paidAsFeature;
}

void SlotsPlayer::announceJackpot()
{
    // Taken now, sent once the win is in the journal.
    heldSend s{};
    s.what = heldSend::kind::jackpot;
    s.bankroll = bankroll;
    s.won = nJackpot;
    s.machineId = machine->machineId;
    s.startValue = int32_t(machine->getJPStartingValue());
    sendOrHold(s);
}

void SlotsPlayer::sendJackpot(const heldSend& s)
{
    Connection3* conn = getConnection();
    if (!conn)
        return;
    char empty[] = "";
    tag_SLOTS_USERINFO info{};
    info.flags = 0x40000008;
    Money::words bankrollWords = s.bankroll.toWords();
    info.bankroll = info.bankroll2 = bankrollWords.units;
    info.billions = info.billions2 = bankrollWords.billions;
    info.text1 = info.text2 = empty;
    conn->sendMessage(slotsMsg::SLOTS_USERINFO.wire, &info);
    tag_SLOTS_JPSTARTTIME reset{int16_t(s.machineId), 0, s.startValue, s.won};
    conn->sendMessage(slotsMsg::SLOTS_JPSTARTTIME.wire, &reset);
    std::string winner = getUserName().substr(0, 255);
    tag_SLOTS_SOME1ELSEJP other{int16_t(s.machineId), s.startValue, winner.data()};
    for (userQueue* u = userQueue::getHead(); u; u = u->getNext()) {
        auto* p = dynamic_cast<SlotsPlayer*>(u);
        if (p && p != this && p->getConnection() && p->machine && p->machine->machineId == s.machineId)
            p->getConnection()->sendMessage(slotsMsg::SLOTS_SOME1ELSEJP.wire, &other);
    }
}

void SlotsPlayer::settle(bool featurePlayed)
{
    if (bJackpotHit != 0) {
        incBankroll(int64_t(nPay) * denomination + nJackpot);
        syncAfterSpin = true;
        announceJackpot();
    } else if ((nPay > 2499 || bHighestPay != 0) && !featurePlayed) {
        incBankroll(int64_t(nPay) * denomination);
        syncAfterSpin = true;
    } else {
        incCredit(nPay);
    }
}

} // namespace QV_SERVER_NS
