// Result items and outcome steering: a result fixes the stops in advance;
// with the player's high-pay choice on, it may instead show a winning or
// near-winning combination of a tier drawn by chance, taken from the
// machine's steering rows or from its pay table.
#include "machineHelpers.h"
#include "slotsMachine.h"
#include "slotsRandom.h"

namespace QV_SERVER_NS {

namespace {

struct tierChoice {
    int tier = 0; // 0: none
    int row = 0;
};

// The last draw always happens and a tier-4 pick overrides any other.
tierChoice drawTier(slotsRandom& draws)
{
    tierChoice c;
    if (draws.rand(15000) == 0) {
        c.tier = 1;
        c.row = 0;
    } else if (draws.rand(1500) == 0) {
        c.tier = 2;
        c.row = 1 + int(draws.rand(33));
    } else if (draws.rand(45) == 0) {
        c.tier = 3;
        c.row = 34 + int(draws.rand(33));
    }
    if (draws.rand(6) == 0) {
        c.tier = 4;
        c.row = 67 + int(draws.rand(33));
    }
    return c;
}

} // namespace

std::unique_ptr<tag_SLOTS_RESULT> SlotsMachine::MakeResultItem(slotsRandom& draws, bool steer, int&, int&, int&, int&)
{
    auto result = std::make_unique<tag_SLOTS_RESULT>();
    *result = tag_SLOTS_RESULT{};
    for (int32_t& word : result->words)
        word = int32_t(draws.rand(0));
    for (int r = 0; r < reelCount && r < 5; ++r)
        result->stops[r] = int16_t(randomPosition(draws, r));
    if (steer)
        steerResult(draws, result.get());
    return result;
}

void SlotsMachine::steerResult(slotsRandom& draws, tag_SLOTS_RESULT* result) const
{
    tierChoice c = drawTier(draws);
    if (c.tier == 0)
        return;
    if (steerRows < 1 && payEntries > 0) {
        selectCheatFromTable(draws, c.tier, result);
        return;
    }
    // Some machines have fewer rows than a tier-4 draw can name; such a
    // result keeps its random stops rather than read past the table.
    if (!steerTable || c.row >= steerRows)
        return;
    const int32_t* row = steerTable + size_t(c.row) * reelCount;
    int32_t used = 0;
    for (int r = 0; r < reelCount && r < 5; ++r)
        result->stops[r] = int16_t(getPositionRand(draws, r, row, used));
}

int SlotsMachine::getCheatLevel(double payout)
{
    if (payout < 10.0)
        return 4;
    if (payout < 50.0)
        return 3;
    return 2;
}

void SlotsMachine::initCheatInfo()
{
    topPayout = 0.0;
    for (int32_t& n : tierCounts)
        n = 0;
    if (payEntries <= 0 || !payTable)
        return;
    for (int i = 0; i < payEntries; ++i) {
        if (payTable[i].payout > topPayout)
            topPayout = payTable[i].payout;
        ++tierCounts[getCheatLevel(payTable[i].payout) - 1];
    }
    // Tier 1 is the one top entry, taken out of its payout's own tier.
    --tierCounts[getCheatLevel(topPayout) - 1];
    ++tierCounts[0];
}

void SlotsMachine::selectCheatFromTable(slotsRandom& draws, int tier, tag_SLOTS_RESULT* result) const
{
    if (tier < 1 || tier > 4)
        return;
    // An empty tier draws the raw state, which no entry number reaches.
    unsigned int k = draws.rand(unsigned(tierCounts[tier - 1] > 0 ? tierCounts[tier - 1] : 0));
    unsigned int seen = 0;
    for (int i = 0; i < payEntries; ++i) {
        double p = payTable[i].payout;
        bool qualifies = tier == 1 ? p == topPayout : getCheatLevel(p) == tier;
        if (!qualifies)
            continue;
        if (seen == k) {
            selectCheatEntry(draws, i, result);
            return;
        }
        ++seen;
    }
}

void SlotsMachine::selectCheatEntry(slotsRandom& draws, int index, tag_SLOTS_RESULT* result) const
{
    if (index < 0 || index >= payEntries)
        return;
    const PayEntry& e = payTable[index];
    int32_t want[5] = {0, 0, 0, 0, 0};
    int reels = reelCount < 5 ? reelCount : 5;
    if (e.kind == 1) {
        int32_t sel = 0;
        for (int r = 0; r < reels; ++r) {
            want[r] = e.masks[r] & symbolMask;
            if (countbits(want[r]) <= 3) {
                int32_t s = selectSymbol(draws, want[r], sel);
                want[r] = int32_t(uint32_t(s) | kPlaceAnyRow);
                sel |= s;
            }
        }
    } else {
        // Draw a combination this very entry is the first to match, so a
        // better entry is not paid instead; the fifth draw stands unchecked.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            int32_t sel = 0;
            for (int r = 0; r < reels; ++r) {
                want[r] = e.masks[r] & symbolMask;
                if (countbits(want[r]) >= 2)
                    want[r] = selectSymbol(draws, want[r], sel);
                sel |= want[r];
            }
            if (attempt == 5 || matchPayLine(want) == index)
                break;
        }
    }
    int32_t used = 0;
    for (int r = 0; r < reels; ++r)
        result->stops[r] = int16_t(getPositionRand(draws, r, want, used));
}

} // namespace QV_SERVER_NS
