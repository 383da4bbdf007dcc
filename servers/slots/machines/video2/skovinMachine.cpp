// On a respin the symbol groups are read off the whole window: each reel
// counts once for a group, at the first of its rows (stop, above, below)
// that shows one of the group's symbols.
#include "skovinMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// The first three entries of symbp compete to have their reels held, so the order of that table is
// part of the rules.
constexpr int kGroups = 11, kLeaders = 3;

// Per group its symbols and its pay per coin for 5, 4, 3, 2 and 1 reels.
struct symbolGroup {
    uint32_t mask;
    int32_t pay[5];
};
// Pays are indexed by 5 less the reel count: 0x1 on three reels reads entry 2, which is 80. The
// last group joins three symbols and pays for exactly three reels.
constexpr symbolGroup symbp[kGroups] = {
    {0x1, {1000, 200, 80, 5, 2}}, {0x2, {500, 100, 40, 0, 0}}, {0x4, {400, 80, 20, 0, 0}},  {0x8, {400, 80, 15, 0, 0}},
    {0x10, {300, 60, 10, 0, 0}},  {0x20, {250, 50, 10, 0, 0}}, {0x40, {200, 40, 10, 0, 0}}, {0x80, {100, 25, 7, 0, 0}},
    {0x100, {80, 20, 5, 0, 0}},   {0x200, {60, 20, 5, 0, 0}},  {0x1C00, {0, 0, 1, 0, 0}},
};

// The multiple step of a multiplied run: word mod 13 up to 3, 7, 9, 11, 12.
int32_t multipleStep(int32_t word)
{
    // Of the 13 remainders, four give step 0, four step 1, two step 2, two step 3 and one step 4.
    int32_t r = reduceWord(word, 13);
    return r <= 3 ? 0 : r <= 7 ? 1 : r <= 9 ? 2 : r <= 11 ? 3 : 4;
}

bool multiplied(int32_t code)
{
    return code >= 23 && code <= 35;
}

} // namespace

int32_t skovinRowPay(const v2Table& t, const uint32_t* sym, bool onRespin, int32_t& code)
{
    code = 0;
    const v2Row* row = firstMatchRow(t, sym);
    if (!row)
        return 0;
    code = row->extra[0];
    // The feature row must stay last in the table. A line with no earlier match still reaches it
    // through the ordinary search.
    const v2Row& feature = t.rows[t.count - 1];
    // The code's last digit is read as the run length. A run of one or two matches earlier in the
    // table and would hide the feature, so the feature row's code and pay replace it here.
    int run = code % 10;
    if ((run == 1 || run == 2) && !onRespin && rowHolds(feature, sym)) {
        code = feature.extra[0];
        return feature.pay;
    }
    return row->pay;
}

int32_t PayoutSKOVINperline(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line)
{
    int32_t code = 0;
    int32_t pay = skovinRowPay(t, sym, spin.respin != 0, code) * bet;
    spin.lineflag[line] = code;
    // On a respin the line gets its plain pay: no multiple is drawn and no further respins are
    // opened.
    if (code == 0 || spin.respin != 0)
        return pay;
    if (multiplied(code)) {
        int32_t m = multipleStep(spin.onScrItem[0]);
        // The step is packed above the code. Code 25 with a word reducing to 8 has step 2, so the
        // flag is 2025 and the pay is tripled.
        spin.lineflag[line] += 1000 * m;
        spin.nFeature2 = pay + m;
        return pay * (1 + m);
    }
    if (code == mchSKOVIN::kFeatureCode) {
        spin.nFeature1 = mchSKOVIN::kRespins;
        spin.nFeature3 = line;
    }
    return pay;
}

void featureScatters(SpinContext& spin, int32_t* holdsOut)
{
    int32_t counted[kGroups] = {};
    int32_t rows[kLeaders][kVideoReels] = {};
    for (int g = 0; g < kGroups; ++g) {
        int32_t p[kVideoReels] = {};
        int n = 0;
        for (int r = 0; r < kVideoReels; ++r) {
            // Rows are stored from 1 so that 0 can mean the group is absent from the reel. The
            // break keeps a reel from counting twice.
            for (int row = 0; row < kVideoRows; ++row) {
                if (uint32_t(spin.RR[row * kVideoReels + r]) & symbp[g].mask) {
                    p[r] = row + 1;
                    ++n;
                    break;
                }
            }
        }
        // The check also protects the index: n of 0 would read past the five pays.
        if (n > 0) {
            int32_t pay = symbp[g].pay[kVideoReels - n] * spin.betpl;
            spin.g_linewon[g] = pay;
            spin.nPay += pay;
        }
        // The count is the lowest digit and each reel's row sits above it, reel 0 first. Row 0 on
        // reel 0 and row 2 on reel 1 give 300 + 10 + 2 = 312.
        spin.lineflag[g] = 100000 * p[4] + 10000 * p[3] + 1000 * p[2] + 100 * p[1] + 10 * p[0] + n;
        counted[g] = n;
        if (g < kLeaders)
            std::copy(p, p + kVideoReels, rows[g]);
    }
    int lead = 0;
    // The strict comparison leaves a tie with the earlier group.
    for (int g = 1; g < kLeaders; ++g)
        if (counted[g] > counted[lead])
            lead = g;
    // With no leader holdsOut is left as the caller filled it, at -1 throughout.
    if (counted[lead] == 0)
        return;
    // Of the first three groups, the ones that neither lead nor pay lose their flag; the leader
    // keeps its flag even when it pays nothing.
    for (int g = 0; g < kLeaders; ++g)
        if (g != lead && spin.g_linewon[g] == 0)
            spin.lineflag[g] = 0;
    // Subtracting 1 restores the row index and turns an absent reel's 0 into -1, the mark for a
    // new stop.
    for (int r = 0; r < kVideoReels; ++r)
        holdsOut[r] = rows[lead][r] - 1;
}

mchSKOVIN::mchSKOVIN() : video2Machine(8005), payt(table("payt")) {}

int32_t mchSKOVIN::respinsGranted(const SpinContext& spin, bool) const
{
    // PayoutSKOVIN zeroes nFeature1 and the respin branch never sets it, so a respin cannot extend
    // the sequence.
    return spin.nFeature1;
}

void mchSKOVIN::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    const bool onRespin = spin.respin != 0;
    // Holds are dropped on a normal spin, and also once five reels are held, since the next respin
    // could then show nothing new.
    if (!onRespin || std::all_of(std::begin(held), std::end(held), [](int32_t h) { return h >= 0; }))
        std::fill(std::begin(held), std::end(held), -1);
    // The window was filled from the new stops; held reels show again
    // what they showed.
    for (int r = 0; r < kVideoReels; ++r)
        if (held[r] >= 0)
            for (int row = 0; row < kVideoRows; ++row)
                spin.RR[row * kVideoReels + r] = shown[row * kVideoReels + r];
    spin.onScrItem[0] = result.words[0];
    PayoutSKOVIN(spin);
    // Saved after the held reels were put back, so a symbol kept over several respins carries on
    // from one to the next.
    std::copy(std::begin(spin.RR), std::end(spin.RR), std::begin(shown));
}

void mchSKOVIN::PayoutSKOVIN(SpinContext& spin)
{
    spin.nFeature1 = spin.nFeature2 = 0;
    spin.bHighestPay = spin.bJackpotHit = 0;
    spin.nFeature3 = -1;
    spin.linewithJP = -1;
    std::fill(std::begin(spin.lineflag), std::end(spin.lineflag), 0);
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    int32_t next[kVideoReels] = {-1, -1, -1, -1, -1};
    if (spin.respin != 0) {
        // featureScatters writes g_linewon only for groups that appear and later tests it for 0,
        // so amounts from earlier lines must be gone.
        std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
        featureScatters(spin, next);
    } else {
        payVideoLines(spin, kLinesCoded, data().lines, [&](int line, const uint32_t* sym) {
            return PayoutSKOVINperline(spin, payt, sym, spin.betpl, line);
        });
    }
    // On a normal spin next is still -1 throughout, so the first respin takes new stops on each
    // reel.
    std::copy(next, next + kVideoReels, held);
    std::copy(next, next + kVideoReels, spin.posSpecial);
}

} // namespace QV_SERVER_NS
