// Machine 8116: the expanded wild reels, the treasure rows and the moons.
#include "mifflortMachine.h"

#include <algorithm>
#include <iterator>

#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// Plays one spin from fifteen random words: evaluate copies them into the spin, the lines are
// paid, then the moon scatter and the chest bonus add to the same nPay. Three wild flags, one for
// each of reels 2-4, are read from the window once and handed to the line pay. The scatter and the
// bonus must follow the line loop, because that loop clears the spin's results first.
constexpr uint32_t kWild = 0x400, kChest = 0x2, kMoon = 0x10;
constexpr int32_t kEndingItem = -2, kCollectAllItem = -1;
// Five rows of six items fill bnsSLine 20 to 49, so the chest value goes in slot 50.
constexpr int kItems = 6, kFirstItemSlot = 20, kChestSlot = 50;

// Only the first count values can be drawn; the rest of the array is zero filler. Wizards and
// mifflorts are part of a row's six items, so together they must not exceed six.
struct treasureRow {
    int32_t values[15];
    int count;
    int32_t numWizards, numMifflorts;
};

constexpr treasureRow kTreasureRows[5] = {
    {{1, 1, 2, 2, 3, 3, 3, 4, 5, 5}, 10, 0, 1},
    {{1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5}, 12, 0, 1},
    {{1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 13, 1, 1},
    {{2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8}, 12, 2, 1},
    {{2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10}, 15, 4, 0},
};

constexpr int32_t treasureChestValues[30] = {7,  7,  8,  8,  9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12,
                                             13, 13, 13, 14, 14, 15, 16, 17, 18, 19, 20, 25, 30, 35, 40};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

mchDRUV08_MIFFLORT::mchDRUV08_MIFFLORT() : linePayMachine(8116), paytable(table("paytable")) {}

void mchDRUV08_MIFFLORT::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutDRUV08_GlimmorMifflort(spin);
}

void mchDRUV08_MIFFLORT::PayoutDRUV08_GlimmorMifflort(SpinContext& spin)
{
    // Cleared by the line loop before the first line, and the reels are
    // read from the window it leaves alone.
    const bool wild2 = reelShows(spin, 1, kWild), wild3 = reelShows(spin, 2, kWild), wild4 = reelShows(spin, 3, kWild);
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) {
            return LinePayDRUV08_GlimmorMifflort(spin, sym, line, wild2, wild3, wild4);
        },
        [](int, const uint32_t*) {});
    CheckMoons(spin);
    CheckTreasureChest(spin);
}

// Takes the first row in table order that pays, so the order of the rows decides between several
// matches. When a reel is expanded, a row that also holds with that reel counted as wild is paid
// by the expanded result instead of the plain one.
int32_t mchDRUV08_MIFFLORT::LinePayDRUV08_GlimmorMifflort(SpinContext& spin, const uint32_t* s, int line, bool wild2,
                                                          bool wild3, bool wild4) const
{
    const bool expanded = wild2 || wild3 || wild4;
    for (int i = 0; i < paytable.count; ++i) {
        const v2Row& row = paytable.rows[i];
        int32_t p = rowHolds(row, s) ? row.pay * spin.betpl : 0;
        uint32_t record = uint32_t(row.extra[0]);
        auto reelHolds = [&](int r, bool wild) {
            return wild ? (row.mask[r] & kWild) != 0 : (s[r] & row.mask[r]) != 0;
        };
        if (expanded && (s[0] & row.mask[0]) && reelHolds(1, wild2) && reelHolds(2, wild3) && reelHolds(3, wild4) &&
            (s[4] & row.mask[4])) {
            const int32_t q = row.extra[0];
            // A doubling needs the line's own symbol on the expanded reel to
            // be the wild or reel 1's symbol.
            const bool twice2 = wild2 && q > 1, twice3 = wild3 && q > 2, twice4 = wild4 && q > 3;
            p = row.pay * spin.betpl;
            if (twice2 && (s[1] == kWild || s[1] == s[0]))
                p *= 2;
            if (twice3 && (s[2] == kWild || s[2] == s[0]))
                p *= 2;
            if (twice4 && (s[3] == kWild || s[3] == s[0]))
                p *= 2;
            // These bits mark the expanded reels within the win, even those whose line symbol
            // earned no doubling.
            spin.nFeature2 |= (twice2 ? 1 : 0) | (twice3 ? 2 : 0) | (twice4 ? 4 : 0);
            // Reel 1 always has its bit, reels 2-4 only when matched without expanding. With q 5
            // and only reel 3 expanded, h is 1 + 2 + 8 + 16 = 27.
            uint32_t h = 1u | (q > 1 && !wild2 ? 2u : 0u) | (q > 2 && !wild3 ? 4u : 0u) | (q > 3 && !wild4 ? 8u : 0u) |
                         (q == 5 ? 16u : 0u);
            // The reel mask reaches bit 31: the record is built unsigned.
            record = uint32_t(q) + (h << 27);
        }
        if (p > 0) {
            spin.bnsSLine[line] = int32_t(record);
            return p;
        }
    }
    return 0;
}

void mchDRUV08_MIFFLORT::CheckMoons(SpinContext& spin)
{
    int32_t rows[kVideoReels];
    int reels = reelsShowing(spin, kMoon, rows);
    // Fewer than three reels leave the award at 0. Four reels on twenty lines at 2 a line give 10
    // x 20 x 2 = 400.
    int32_t times = reels == 3 ? 3 : reels == 4 ? 10 : reels == 5 ? 100 : 0;
    int32_t award = times * spin.lines * spin.betpl;
    spin.nPay += award;
    spin.nFeature3 = award;
}

void mchDRUV08_MIFFLORT::CheckTreasureChest(SpinContext& spin)
{
    if (reelShows(spin, 0, kChest) && reelShows(spin, 4, kChest))
        calcTreasureChestBonus(spin);
}

int32_t mchDRUV08_MIFFLORT::calcTreasureChestBonus(SpinContext& spin)
{
    int32_t total = 0;
    bool adding = true;
    // Every row is played and shown; the first row that wins nothing ends
    // the adding for itself and the rows after it.
    for (int row = 0; row <= 5; ++row) {
        // The chest of row 5 always has a value, but it counts only when rows 0-4 have all won.
        int32_t v = calcTreasureRound(spin, row);
        adding = adding && v > 0;
        if (adding)
            total += v;
    }
    int32_t award = total * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature1 = award;
    return award;
}

// Deals six items without replacement, and the first decides the win: a value pays itself, a
// wizard pays nothing, and a mifflort pays the sum of the values after it. With word 0 equal to 6,
// row 0 opens with its mifflort and then deals 3, 4, 5, 5 and 1, so it wins 18.
int32_t mchDRUV08_MIFFLORT::calcTreasureRound(SpinContext& spin, int row)
{
    if (row == 5) {
        int32_t v = treasureChestValues[word(spin, 5) % 30];
        spin.bnsSLine[kChestSlot] = v;
        return v;
    }
    if (row < 0 || row > 4)
        return 0;
    const treasureRow& t = kTreasureRows[row];
    int32_t values[15];
    std::copy(std::begin(t.values), std::end(t.values), values);
    int n = t.count;
    int32_t wizards = t.numWizards, mifflorts = t.numMifflorts;
    bool collectAll = false;
    int32_t total = 0;
    for (int j = 0; j < kItems; ++j) {
        int32_t r = int32_t(word(spin, row + j) % uint32_t(kItems - j));
        int32_t item;
        if (r < wizards) {
            item = kEndingItem;
            --wizards;
        } else if (r - wizards < mifflorts) {
            item = kCollectAllItem;
            --mifflorts;
            collectAll = collectAll || j == 0;
        } else {
            // Every value item of the row is drawn by the row's one word.
            int i = int(word(spin, row) % uint32_t(n));
            item = values[i];
            std::copy(values + i + 1, values + n, values + i);
            --n;
            if (collectAll || j == 0)
                total += item;
        }
        spin.bnsSLine[kFirstItemSlot + row * kItems + j] = item;
    }
    return total;
}

} // namespace QV_SERVER_NS
