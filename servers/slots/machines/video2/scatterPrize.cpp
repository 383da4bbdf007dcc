// Scatter prizes: picks by percentage bands (4013, 4018), a multiplied
// count pay (4014), a squared level (4015) and a three-way draw (4020).
#include "scatterPrize.h"

#include <algorithm>
#include <iterator>

#include "spinGlobals.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

// Each of the first n prize words becomes 5, 10 or 25 by its percentage.
void bandPrizes(int n, int32_t below5, int32_t below10)
{
    for (int k = 0; k < 5; ++k) {
        onScrItem[k] = reduceWord(onScrItem[k], 100);
        if (k >= n)
            onScrItem[k] = 0;
        else
            onScrItem[k] = onScrItem[k] < below5 ? 5 : onScrItem[k] < below10 ? 10 : 25;
    }
}

void scatterBAR()
{
    nFeature1 = 0;
    int n = scatterCount(scanScatter(0x1, posSpecial));
    if (n < 3) {
        for (int k = 0; k < 5; ++k)
            onScrItem[k] = reduceWord(onScrItem[k], 100);
        return;
    }
    static constexpr int32_t kBands[3][2] = {{85, 95}, {17, 56}, {5, 15}};
    bandPrizes(n, kBands[n - 3][0], kBands[n - 3][1]);
    int32_t sum = 0;
    for (int k = 0; k < 5; ++k)
        sum += onScrItem[k];
    nFeature1 = sum * totalBet();
}

void scatterWHE()
{
    static constexpr int32_t kBase[6] = {0, 0, 0, 5, 20, 100};
    int n = scatterCount(scanScatter(0x10, posSpecial));
    randph1 = reduceWord(randph1, 5) + 1;
    nFeature1 = kBase[n] * totalBet() * randph1;
}

constexpr int kReels135 = 0b10101;

void scatterSPA()
{
    nFeature1 = 0;
    if (!fixedReels(scanScatter(0x100, posSpecial, kReels135), kReels135))
        return;
    int32_t r = reduceWord(randph1, 100);
    int32_t level = r <= 9 ? 1 : r <= 33 ? 2 : r <= 69 ? 3 : r <= 89 ? 4 : 5;
    randph1 = level;
    nFeature1 = totalBet() * level * level;
}

void scatterCAT()
{
    static constexpr int32_t kPrize[3] = {50, 10, 5};
    if (fixedReels(scanScatter(0x1, posSpecial, kReels135), kReels135))
        nFeature1 = kPrize[reduceWord(nFeature1, 3)] * totalBet();
    else
        nFeature1 = 0;
}

constexpr scatterPrizeRules kRules[] = {
    {4013, scatterInput::fiveItems, scatterBAR},
    {4014, scatterInput::firstWordToRandph1, scatterWHE},
    {4015, scatterInput::firstWordToRandph1, scatterSPA},
    {4018, scatterInput::fiveItems, scatterBAR},
    {4020, scatterInput::firstWordToFeature1, scatterCAT},
};

} // namespace

const scatterPrizeRules* findScatterPrizeRules(uint32_t id)
{
    for (const scatterPrizeRules& r : kRules)
        if (r.id == id)
            return &r;
    return nullptr;
}

scatterPrizeMachine::scatterPrizeMachine(const scatterPrizeRules& r)
    : video2Machine(r.id), rules(r), payt(table("payt"))
{
}

void scatterPrizeMachine::evaluate(const tag_SLOTS_RESULT& result)
{
    switch (rules.input) {
    case scatterInput::fiveItems:
        std::copy(result.words, result.words + 5, onScrItem);
        break;
    case scatterInput::firstWordToRandph1:
        randph1 = result.words[0];
        break;
    case scatterInput::firstWordToFeature1:
        nFeature1 = result.words[0];
        break;
    }
    bJackpotHit = 0;
    linewithJP = -1;
    payVideoLines(kLineSetA, data().lines,
                  [&](int, const uint32_t* sym) { return firstMatchPay(payt, sym, betpl); });
    rules.scatter();
    nPay += nFeature1;
}

} // namespace QV_SERVER_NS
