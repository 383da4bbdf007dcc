// The spin driver: a spin consumes the oldest result made in advance (a new
// one is made and sent first, so the client's queue stays the server's),
// takes the bet, lets the machine evaluate, plays the machine's feature
// rounds on further results and settles the win. The bet is checked against
// the machine and the credits, and everything a client claims (free spins,
// respins, multipliers, picks) is honoured only when the server's own
// evaluation granted it.
#include <Connection3.h>

#include <algorithm>

#include "choosingLimits.h"
#include "slotsDataBits.h"
#include "slotsDropLogs.h"
#include "slotsPlayer.h"
#include "spinContext.h"
#include "spinGroups.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

struct spinBet {
    spinGroup group = spinGroup::none;
    int32_t coins = 0, lineCount = 0, perLine = 0;
    int64_t charge = 0;
    int32_t multiplier = 0; // coins with multiplier: m as granted
    int32_t pick = 0;       // video with pick: the amount claimed
};

// A bound no honest sequence of grants reaches, so the count never wraps.
constexpr int32_t kMostOwedRespins = 1 << 20;

bool inRange(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v <= hi;
}

// Machines whose free spins the client plays as flagged requests, counted
// by the machine in nFeature3.
bool grantsFreeSpins(uint32_t id)
{
    return id == 8015 || id == 8030;
}

bool removeOne(std::vector<int32_t>& v, int32_t value)
{
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (*it == value) {
            v.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace

// Holds back what a spin sends until the spin's money is in the journal,
// then sends it in order. A send may start another spin of the player (a
// client in the same process answers at once), so the held messages are
// taken out first; the outbox gets its room back for the next spin.
struct SlotsPlayer::sendHold {
    SlotsPlayer& p;
    explicit sendHold(SlotsPlayer& player) : p(player) { ++p.holding; }
    ~sendHold()
    {
        if (--p.holding > 0)
            return;
        p.commitJournal(p.syncAfterSpin);
        p.syncAfterSpin = false;
        std::vector<heldSend> sends;
        sends.swap(p.outbox);
        for (const heldSend& send : sends)
            p.deliver(send);
        if (p.outbox.empty()) {
            sends.clear();
            p.outbox.swap(sends);
        }
    }
    sendHold(const sendHold&) = delete;
    sendHold& operator=(const sendHold&) = delete;
};

void SlotsPlayer::sendOrHold(const heldSend& send)
{
    if (holding > 0)
        outbox.push_back(send);
    else
        deliver(send);
}

void SlotsPlayer::deliver(const heldSend& send)
{
    switch (send.what) {
    case heldSend::kind::result:
        if (Connection3* conn = getConnection()) {
            tag_SLOTS_RESULT r = send.result;
            conn->sendMessage(slotsMsg::SLOTS_RESULT.wire, &r, getRoutingID());
        }
        break;
    case heldSend::kind::moneyResync:
        sendMoneyResync();
        break;
    case heldSend::kind::jackpot:
        sendJackpot(send);
        break;
    }
}

void SlotsPlayer::sendResult(tag_SLOTS_RESULT& result)
{
    heldSend s{};
    s.what = heldSend::kind::result;
    s.result = result;
    sendOrHold(s);
}

tag_SLOTS_RESULT SlotsPlayer::renewAndTake()
{
    if (std::unique_ptr<tag_SLOTS_RESULT> fresh = MakeResultItem())
        sendResult(*fresh);
    tag_SLOTS_RESULT taken{};
    if (!resultQueue.empty()) {
        taken = resultQueue.front();
        resultQueue.pop_front();
        notePlayed(taken.number);
    }
    return taken;
}

void SlotsPlayer::refillResults(int n)
{
    restartStreams();
    for (int i = 0; i < n; ++i)
        if (std::unique_ptr<tag_SLOTS_RESULT> r = MakeResultItem())
            sendResult(*r);
}

void SlotsPlayer::sendMoneyResync()
{
    commitJournal();
    Connection3* conn = getConnection();
    if (!conn)
        return;
    tag_SLOTS_USERINFO info{};
    info.flags = slotsUserInfoFlag::moneyResync;
    info.denomination = wallet.denomination;
    info.credit = wallet.credit;
    Money::words bankrollWords = wallet.bankroll.toWords();
    info.bankroll = info.bankroll2 = bankrollWords.units;
    info.billions = info.billions2 = bankrollWords.billions;
    char empty[] = "";
    info.text1 = info.text2 = empty;
    conn->sendMessage(slotsMsg::SLOTS_USERINFO.wire, &info, getRoutingID());
}

bool SlotsPlayer::isSysop() const
{
    return (dataBits & sysopBit) != 0;
}

bool SlotsPlayer::allowDiscard()
{
    uint32_t now = srvEnv().curTime();
    const std::string& key = getNormGuidName();
    if (choosingAllowed(choosingOwnersOf(key, getNormName(), key.empty() || isGuestName(key), getConnection()), now))
        return true;
    ignoredRemakes().note(now);
    return false;
}

namespace {

// The bet a request asks for, with every claim checked against the ledger.
// False when the bet is outside the machine's limits or above the credits.
bool readBet(const int32_t* w, const SlotsMachine& m, featureLedger& ledger, int32_t credits, int32_t denomination,
             spinBet& b)
{
    b.group = spinGroupOf(m.machineId);
    const int32_t maxBet = m.maxCoins, maxLines = m.payLines;
    switch (b.group) {
    case spinGroup::coins:
    case spinGroup::coinsMult:
    case spinGroup::coinsFree:
        b.coins = w[2];
        b.charge = w[2];
        if (!inRange(w[2], 1, maxBet))
            return false;
        if (b.group == spinGroup::coinsMult && w[3] != 0 && w[3] == ledger.multiplier)
            b.multiplier = w[3];
        if (b.group == spinGroup::coinsFree && w[3] != 0 && ledger.freeSpins > 0)
            b.charge = 0;
        break;
    case spinGroup::multiLine:
        b.lineCount = b.coins = w[2];
        b.charge = w[2];
        if (!inRange(w[2], 1, maxLines))
            return false;
        break;
    case spinGroup::betPerLine:
        b.perLine = w[2];
        b.charge = w[2];
        if (!inRange(w[2], 1, maxBet))
            return false;
        break;
    default:
        b.perLine = w[2];
        b.lineCount = w[3];
        b.charge = int64_t(w[2]) * w[3];
        if (!inRange(w[2], 1, m.coinsPerLine > 0 ? m.coinsPerLine : maxBet) || !inRange(w[3], 1, maxLines))
            return false;
        // A free respin or free spin is one the ledger owes, at the stake
        // (and denomination) that won it; any other claim is refused.
        if (b.group == spinGroup::videoRespin && w[4] != 0) {
            if (ledger.respins <= 0 || w[2] != ledger.respinBet || w[3] != ledger.respinLines ||
                denomination != ledger.respinDenomination)
                return false;
            b.charge = 0;
        }
        if (b.group == spinGroup::videoPick)
            b.pick = w[4];
        break;
    }
    return b.charge <= credits;
}

void useClaims(const spinBet& b, const int32_t* w, featureLedger& ledger)
{
    if (b.group == spinGroup::coinsFree && w[3] != 0 && b.charge == 0)
        --ledger.freeSpins;
    if (b.group == spinGroup::videoRespin && w[4] != 0 && b.charge == 0)
        --ledger.respins;
    if (b.group == spinGroup::coinsMult)
        ledger.multiplier = 0;
}

// What this spin's evaluation grants for later requests.
void fillLedger(const SpinContext& spin, const spinBet& b, const SlotsMachine& m, int32_t denomination,
                featureLedger& ledger)
{
    uint32_t id = m.machineId;
    if (b.group == spinGroup::coinsFree && spin.nRespin > 0)
        ledger.freeSpins += spin.nRespin;
    // Free spins and respins won in a free one are owed as well.
    if (b.group == spinGroup::videoRespin) {
        int32_t granted = grantsFreeSpins(id) ? spin.nFeature3 : m.respinsGranted(spin, spin.respin != 0);
        granted = std::clamp(granted, 0, kMostOwedRespins);
        if (granted > 0) {
            // Owed spins play at the stake that won them; spins won at two
            // stakes play at the smaller.
            bool first = ledger.respins <= 0;
            ledger.respinBet = first ? b.perLine : std::min(ledger.respinBet, b.perLine);
            ledger.respinLines = first ? b.lineCount : std::min(ledger.respinLines, b.lineCount);
            ledger.respinDenomination = first ? denomination : std::min(ledger.respinDenomination, denomination);
            ledger.respins = std::min(ledger.respins + granted, kMostOwedRespins);
        }
    }
    if (b.group == spinGroup::coinsMult && spin.nFeature1 > 0)
        ledger.multiplier = spin.nFeature1;
    if (id == 4004 && spin.nFeature1 > 0) {
        ledger.picks.assign(1, spin.nFeature1);
        ledger.pickDenomination = denomination;
    }
    // Without a bonus the three prize words still hold the spin's raw
    // result words, which the client knows: only an opened bonus deals.
    if (id == 4012 && spin.nFeature1 > 0) {
        ledger.picks.clear();
        ledger.pickDenomination = denomination;
        for (int i = 0; i < 3; ++i)
            if (spin.onScrItem[i] > 0)
                ledger.picks.push_back(int32_t(int64_t(spin.onScrItem[i]) * b.perLine * b.lineCount));
    }
}

} // namespace

bool SlotsPlayer::CalcResult(const int32_t* words, int count, const betLimits* limits)
{
    if (!machine || !words)
        return false;
    spinGroup kind = spinGroupOf(machine->machineId);
    if (kind == spinGroup::none || count < spinWordsNeeded(kind))
        return false;
    spinBet bet;
    if (!moneyMayChange() || !readBet(words, *machine, ledger, wallet.credit, wallet.denomination, bet) ||
        (limits && !limits->allowsSpin(bet.charge, wallet.denomination))) {
        // Nothing is played: the results stay for the spins to come, made
        // again under new numbers because the client dropped its own.
        sendMoneyResync();
        refillResults(int(resultQueue.size()));
        return true;
    }
    sendHold hold(*this);
    tag_SLOTS_RESULT current = renewAndTake();
    useClaims(bet, words, ledger);
    // Each spin is evaluated in a context of its own: nothing an earlier
    // spin (of this player or another) wrote reaches this one.
    spin = SpinContext{};
    spin.played = bet.coins;
    spin.lines = bet.lineCount;
    spin.betpl = bet.perLine;
    spin.respin = bet.group == spinGroup::videoRespin && words[4] != 0 && bet.charge == 0;
    if (bet.group == spinGroup::video || bet.group >= spinGroup::videoSpin) {
        lastBetPerLine = bet.perLine;
        lastLines = bet.lineCount;
    }
    if (bet.group == spinGroup::videoSpin)
        spin.spinbtn = words[4];
    incCredit(int32_t(-bet.charge));
    if (bet.group == spinGroup::videoPick)
        spin.selectedP = words[4];
    spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
    // The feature results are shared by every machine and many machines
    // never write them: what the ledger takes from them must be this
    // evaluation's, not what another spin left behind.
    spin.nRespin = spin.nFeature1 = spin.nFeature2 = spin.nFeature3 = 0;
    if (machine->machineId == 8004 && spin.respin) {
        int held[6] = {0, 0, 0, 0, 0, 0};
        machine->CalcRespinResult(spin, &current, held);
    } else {
        machine->CalcResult(spin, &current);
    }
    spinCount = int(uint32_t(spinCount) + 1);
    bool featurePlayed = featureRounds(current);
    uint32_t id = machine->machineId;
    // The meters are the server's: what the client sends of them (words 4-9)
    // is never taken; a meter hit pays the amount the machine counted.
    bool meterHit = false;
    if (bet.group == spinGroup::meters)
        for (int32_t v : spin.bnsSpecial)
            meterHit |= v == -1;
    // One pick a bonus: the prizes not chosen go with the one credited.
    if (bet.group == spinGroup::videoPick && (id == 4004 || id == 4012) &&
        wallet.denomination == ledger.pickDenomination && removeOne(ledger.picks, bet.pick)) {
        spin.nPay += bet.pick;
        ledger.picks.clear();
    }
    if (machine->machineId == 7003 && current.words[18] == 2 && current.words[19] == 2)
        incCredit(int32_t(bet.charge));
    if (bet.multiplier != 0)
        spin.nPay = int32_t(int64_t(spin.nPay) * (bet.multiplier + 1));
    fillLedger(spin, bet, *machine, wallet.denomination, ledger);
    settle(featurePlayed);
    bool meterPaid = meterHit && spin.nJackpot > Money();
    if (meterPaid)
        incBankroll(spin.nJackpot);
    // 8016's fuse pays the firecrackers every player of the machine put on
    // its meter, which no client can count.
    bool fusePaid = id == 8016 && spin.nFeature3 > 0;
    if (meterPaid || fusePaid) {
        syncAfterSpin = true;
        // No record tells the client what its meters paid: the money the
        // server now holds goes to it, after the renewed result.
        heldSend resync{};
        resync.what = heldSend::kind::moneyResync;
        sendOrHold(resync);
    }
    return true;
}

} // namespace QV_SERVER_NS
