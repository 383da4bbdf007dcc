// Scatter prizes: picks by percentage bands (4013, 4018), a multiplied
// count pay (4014), a squared level (4015), a three-way draw (4020),
// character picks (4007), a bottle bonus (4011) and drawn prizes by count
// (4016); the several-kind scatters of 4022, 4023 and 4025 are in
// multiScatter.
#include "scatterPrize.h"

#include <algorithm>
#include <iterator>

#include "multiScatter.h"
#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

// Each of the first n prize words becomes 5, 10 or 25 by its percentage.
void bandPrizes(SpinContext& spin, int n, int32_t below5, int32_t below10)
{
    // Words past the first n are reduced and then zeroed, so the caller can sum five entries
    // regardless of the count. Limits are exclusive: with 17 and 56, a percentage of 17 gives 10
    // and 56 gives 25.
    for (int k = 0; k < 5; ++k) {
        spin.onScrItem[k] = reduceWord(spin.onScrItem[k], 100);
        if (k >= n)
            spin.onScrItem[k] = 0;
        else
            spin.onScrItem[k] = spin.onScrItem[k] < below5 ? 5 : spin.onScrItem[k] < below10 ? 10 : 25;
    }
}

void scatterBAR(SpinContext& spin)
{
    spin.nFeature1 = 0;
    int n = scatterCount(scanScatter(spin, 0x1, spin.posSpecial));
    // Without a win the words are still brought down to percentages, and nFeature1 stays 0.
    if (n < 3) {
        for (int k = 0; k < 5; ++k)
            spin.onScrItem[k] = reduceWord(spin.onScrItem[k], 100);
        return;
    }
    // One row of limits for each count from 3 to 5, with higher counts favouring 25. At three
    // scatters, percentages 20, 90 and 97 give 5 + 10 + 25, so 40 total bets.
    static constexpr int32_t kBands[3][2] = {{85, 95}, {17, 56}, {5, 15}};
    bandPrizes(spin, n, kBands[n - 3][0], kBands[n - 3][1]);
    int32_t sum = 0;
    for (int k = 0; k < 5; ++k)
        sum += spin.onScrItem[k];
    spin.nFeature1 = sum * totalBet(spin);
}

void scatterWHE(SpinContext& spin)
{
    static constexpr int32_t kBase[6] = {0, 0, 0, 5, 20, 100};
    int n = scatterCount(scanScatter(spin, 0x10, spin.posSpecial));
    // The multiplier is 1 to 5 and is drawn whatever the count; below three scatters the base of 0
    // cancels it. Four scatters with a multiplier of 3 pay 60 total bets.
    spin.randph1 = reduceWord(spin.randph1, 5) + 1;
    spin.nFeature1 = kBase[n] * totalBet(spin) * spin.randph1;
}

// Bits 0, 2 and 4 stand for reel indices, counted from 0.
constexpr int kReels135 = 0b10101;

void scatterSPA(SpinContext& spin)
{
    spin.nFeature1 = 0;
    if (!fixedReels(scanScatter(spin, 0x100, spin.posSpecial, kReels135), kReels135))
        return;
    int32_t r = reduceWord(spin.randph1, 100);
    // The five levels cover 10, 24, 36, 20 and 10 of the 100 percentages. A draw of 50 is level 3
    // and pays 9 total bets.
    int32_t level = r <= 9 ? 1 : r <= 33 ? 2 : r <= 69 ? 3 : r <= 89 ? 4 : 5;
    spin.randph1 = level;
    spin.nFeature1 = totalBet(spin) * level * level;
}

void scatterCAT(SpinContext& spin)
{
    static constexpr int32_t kPrize[3] = {50, 10, 5};
    // nFeature1 arrives holding the raw word and leaves holding the prize. The else branch must
    // clear it, as evaluate adds nFeature1 to nPay afterwards.
    if (fixedReels(scanScatter(spin, 0x1, spin.posSpecial, kReels135), kReels135))
        spin.nFeature1 = kPrize[reduceWord(spin.nFeature1, 3)] * totalBet(spin);
    else
        spin.nFeature1 = 0;
}

// The first row whose limit exceeds the percentage: limit, prize, character.
struct character {
    int32_t limit, prize, number;
};
// Limits must rise from row to row, because whichcharacter takes the first one above the
// percentage: 27 passes 25 and stops at 30, which is prize 20 and number 4.
constexpr character kCharacters[10] = {{5, 100, 9}, {10, 75, 8}, {15, 50, 7}, {20, 40, 6}, {25, 25, 5},
                                       {30, 20, 4}, {40, 15, 3}, {50, 10, 2}, {75, 5, 1},  {100, 3, 0}};

const character& whichcharacter(int32_t percent)
{
    for (const character& c : kCharacters)
        if (percent < c.limit)
            return c;
    // Reached only for a percentage of 100 or more, which falls back to the smallest prize.
    return kCharacters[9];
}

constexpr int kReels123 = 0b01110;

// Up to three picks; a character below 2 ends them.
void scatterHYD(SpinContext& spin)
{
    spin.nFeature1 = 0;
    if (!fixedReels(scanScatter(spin, 0x20, spin.posSpecial, kReels123), kReels123))
        return;
    // Prizes and numbers are stored in pairs in onScrItem. Percentages 12, 40 and 60 give 50, 10
    // and 5, so 65 total bets; the last has number 1 and leaves randph1 at 2.
    for (int k = 0; k < 3; ++k) {
        spin.compete[k] = reduceWord(spin.compete[k], 100);
        const character& c = whichcharacter(spin.compete[k]);
        spin.onScrItem[2 * k] = c.prize;
        spin.onScrItem[2 * k + 1] = c.number;
        spin.nFeature1 += c.prize * totalBet(spin);
        // The prize of the pick that ends the round has already been added above.
        if (c.number < 2)
            break;
        spin.randph1 = k + 1;
    }
}

// Reels of 0x4, 0x8 or 0x10 with 0x20 on reel 0 open the bottle prizes;
// without 0x20 four or five such reels pay straight.
void scatterBOT(SpinContext& spin)
{
    static constexpr int32_t bul3bot[6] = {4, 5, 6, 7, 8, 10}, bul4bot[6] = {30, 35, 40, 45, 50, 50};
    spin.nFeature1 = spin.nFeature2 = 0;
    // The mask 0x1C joins the three symbols, so they count together and a reel counts once
    // whichever of them it shows.
    int n = scatterCount(scanScatter(spin, 0x1C, spin.posSpecial));
    int32_t reel0[kVideoReels];
    bool opener = scanScatter(spin, 0x20, reel0, 0x1) != 0;
    if (opener)
        spin.posSpecial[0] = reel0[0];
    // Tested before the straight pays, so an opener with three or more reels gets drawn prizes
    // instead of the fixed 15 or 80 total bets. With n at 4, draws of 0, 2 and 5 give 30 + 40 + 50
    // = 120 total bets.
    if (opener && n >= 3) {
        const int32_t* table = n == 4 ? bul4bot : bul3bot;
        spin.randph1 = n == 4 ? 4 : 3;
        int32_t sum = 0;
        for (int k = 0; k < 3; ++k) {
            spin.onScrItem[k] = table[reduceWord(spin.onScrItem[k], 6)];
            sum += spin.onScrItem[k];
        }
        spin.nFeature1 = sum * totalBet(spin);
    } else if (n == 5) {
        spin.nFeature2 = 80 * totalBet(spin);
    } else if (n == 4) {
        spin.nFeature2 = 15 * totalBet(spin);
    }
    // Added here because the rules of 4011 have evaluate add nFeature1 alone.
    spin.nPay += spin.nFeature2;
}

// Three to five 0x40 draw one to three prizes from the count's table.
void scatterWAD(SpinContext& spin)
{
    static constexpr int32_t threeTrig[3] = {5, 10, 15}, fourTrig[3] = {20, 25, 30},
                             fiveTrig[6] = {55, 60, 65, 70, 75, 75};
    // size bounds the draw into table, so it must match the table's length; items is how many
    // prizes are drawn and must not exceed the three words copied for 4016.
    struct draw {
        const int32_t* table;
        int32_t size, items;
    };
    // Indexed by count less 3. The last two entries of fiveTrig are both 75, which doubles that
    // prize's chance.
    static constexpr draw kDraws[3] = {{threeTrig, 3, 1}, {fourTrig, 3, 2}, {fiveTrig, 6, 3}};
    spin.nFeature1 = 0;
    spin.randph1 = 0;
    int n = scatterCount(scanScatter(spin, 0x40, spin.posSpecial));
    if (n >= 3) {
        spin.randph1 = n;
        const draw& d = kDraws[n - 3];
        for (int k = 0; k < d.items; ++k) {
            spin.onScrItem[k] = d.table[reduceWord(spin.onScrItem[k], d.size)];
            spin.nFeature1 += spin.onScrItem[k];
        }
    }
    // The prizes were summed as multiples of the total bet, so they are scaled once here; below
    // three scatters the sum is 0.
    spin.nFeature1 *= totalBet(spin);
}

// A row that names no scatterAdds takes the default, feature1. The input must supply the fields
// its routine reduces: scatterBAR works on five onScrItem words, scatterHYD on three compete
// words.
constexpr scatterPrizeRules kRules[] = {
    {4007, scatterInput::threeCompete, scatterHYD},
    {4011, scatterInput::threeItems, scatterBOT},
    {4013, scatterInput::fiveItems, scatterBAR},
    {4014, scatterInput::firstWordToRandph1, scatterWHE},
    {4015, scatterInput::firstWordToRandph1, scatterSPA},
    {4016, scatterInput::threeItems, scatterWAD},
    {4018, scatterInput::fiveItems, scatterBAR},
    {4020, scatterInput::firstWordToFeature1, scatterCAT},
    {4022, scatterInput::none, scatterSTA, scatterAdds::allFeatures},
    {4023, scatterInput::firstWordToRandph1, scatterBriddo, scatterAdds::features12},
    {4025, scatterInput::none, scatterSCB, scatterAdds::nothing},
};

} // namespace

// The result points into a static table, so a machine may keep a reference to it.
const scatterPrizeRules* findScatterPrizeRules(uint32_t id)
{
    for (const scatterPrizeRules& r : kRules)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The rules are held by reference and must outlive the machine.
scatterPrizeMachine::scatterPrizeMachine(const scatterPrizeRules& r)
    : video2Machine(r.id), rules(r), payt(table("payt"))
{
}

void scatterPrizeMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // Words are copied anew for each spin because the scatter routines overwrite them with reduced
    // values and prizes.
    switch (rules.input) {
    case scatterInput::none:
        break;
    case scatterInput::fiveItems:
        std::copy(result.words, result.words + 5, spin.onScrItem);
        break;
    case scatterInput::threeItems:
        std::copy(result.words, result.words + 3, spin.onScrItem);
        break;
    case scatterInput::threeCompete:
        std::copy(result.words, result.words + 3, spin.compete);
        break;
    case scatterInput::firstWordToRandph1:
        spin.randph1 = result.words[0];
        break;
    case scatterInput::firstWordToFeature1:
        spin.nFeature1 = result.words[0];
        break;
    }
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    payVideoLines(spin, kLineSetA, data().lines,
                  [&](int, const uint32_t* sym) { return firstMatchPay(spin, payt, sym, spin.betpl); });
    rules.scatter(spin);
    // Runs after the scatter routine has turned raw words into amounts. A routine that adds to
    // nPay itself, as scatterBOT does with nFeature2, must not have the same amount added again
    // here.
    switch (rules.adds) {
    case scatterAdds::feature1:
        spin.nPay += spin.nFeature1;
        break;
    case scatterAdds::features12:
        spin.nPay += spin.nFeature1 + spin.nFeature2;
        break;
    case scatterAdds::allFeatures:
        spin.nPay += spin.nFeature1 + spin.nFeature2 + spin.nFeature3 + spin.randph1;
        break;
    case scatterAdds::nothing:
        break;
    }
}

} // namespace QV_SERVER_NS
