// Machine 2050: nine lines paid by two rules a line (the top symbol from
// either end, then the first pay symbol with a run) with a wild on reels 2
// and 4, a ticker prize on reels 2-4, and the shared pick screen opened by
// stocks on reels 1, 3 and 5.
#include <algorithm>
#include <iterator>
#include <vector>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kWild = 0x1;
constexpr uint32_t kTop = 0x2;
constexpr uint32_t kStock = 0x8;
constexpr uint32_t kTicker = 0x10;
constexpr int32_t kTopPay = 2500;

// The wild stands on reels 2 and 4 only and counts for any symbol there.
bool carries(const uint32_t* s, int reel, uint32_t symbol)
{
    return (s[reel] & (symbol | (reel == 1 || reel == 3 ? kWild : 0))) != 0;
}

// Runs of the rules in the order they are tried: all five, 1-4, 2-5, then
// the threes and pairs of each part.
int32_t topSymbolPay(SpinContext& spin, const uint32_t* s)
{
    bool t[kVideoReels];
    for (int r = 0; r < kVideoReels; ++r)
        t[r] = carries(s, r, kTop);
    if (t[0] && t[1] && t[2] && t[3] && t[4]) {
        spin.bHighestPay = 1;
        return kTopPay;
    }
    if ((t[0] && t[1] && t[2] && t[3]) || (t[1] && t[2] && t[3] && t[4]))
        return 300;
    if ((t[0] && t[1] && t[2]) || (t[2] && t[3] && t[4]))
        return 30;
    if ((t[0] && t[1]) || (t[3] && t[4]))
        return 5;
    return t[0] || t[4] ? 2 : 0;
}

struct symbolPays {
    uint32_t symbol;
    int32_t five, four, three; // four: reels 1-4 or 2-5; three: reels 1-3 or 3-5
};
constexpr symbolPays kSymbols[] = {{0x4, 300, 100, 25}, {0x20, 250, 50, 18}, {0x40, 200, 40, 12},
                                   {0x80, 150, 30, 9},  {0x100, 100, 20, 6}, {0x200, 50, 10, 4}};

int32_t symbolPay(const uint32_t* s)
{
    for (const symbolPays& p : kSymbols) {
        bool t[kVideoReels];
        for (int r = 0; r < kVideoReels; ++r)
            t[r] = carries(s, r, p.symbol);
        if (t[0] && t[1] && t[2] && t[3] && t[4])
            return p.five;
        if ((t[0] && t[1] && t[2] && t[3]) || (t[1] && t[2] && t[3] && t[4]))
            return p.four;
        if ((t[0] && t[1] && t[2]) || (t[2] && t[3] && t[4]))
            return p.three;
    }
    return 0;
}

// v mod 1000 below `below` pays `multiple` times the total bet.
struct tickerBand {
    int16_t below, multiple;
};
constexpr tickerBand kTickerPrize[] = {
    {5, 75},  {10, 60},  {15, 50},  {20, 35},  {25, 25},  {30, 20},  {40, 19},  {50, 18}, {60, 17},
    {80, 16}, {100, 15}, {120, 14}, {140, 13}, {160, 12}, {180, 11}, {210, 10}, {240, 9}, {270, 8},
    {330, 7}, {440, 6},  {620, 5},  {800, 4},  {980, 3},  {990, 2},  {1000, 1},
};

void SwobelTickerTape(SpinContext& spin)
{
    if (scanScatter(spin, kTicker, spin.posSpecial, 0b01110) != 0b01110) {
        std::fill(spin.posSpecial, spin.posSpecial + kVideoReels, -1);
        spin.nFeature1 = 0;
        return;
    }
    const int32_t v = reduceWord(spin.nFeature1, 1000);
    int32_t multiple = 1;
    for (const tickerBand& b : kTickerPrize)
        if (v < b.below) {
            multiple = b.multiple;
            break;
        }
    spin.nFeature1 = multiple * totalBet(spin);
}

int32_t PayoutVdSwobelperline(SpinContext& spin, const uint32_t* s, int32_t bet)
{
    return (topSymbolPay(spin, s) + symbolPay(s)) * bet;
}

} // namespace

mchSWOBEL::mchSWOBEL(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(2050), strips, steer)
{
}

int32_t mchSWOBEL::linePay(SpinContext& spin, const uint32_t* s)
{
    return PayoutVdSwobelperline(spin, s, 1);
}

void mchSWOBEL::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    payVideoLines(spin, kLineSetA, 9,
                  [&spin](int, const uint32_t* s) { return PayoutVdSwobelperline(spin, s, spin.betpl); });
    SwobelTickerTape(spin);
    spin.nPay += spin.nFeature1;
    pickScreen(spin, spin.nFeature2, kStock); // picking stocks
    spin.nPay += spin.nFeature2;
}

video1SourceTables swobelMachineTables()
{
    static const std::vector<int32_t> kTicker = [] {
        std::vector<int32_t> v;
        for (const tickerBand& b : kTickerPrize)
            v.insert(v.end(), {b.below, b.multiple});
        return v;
    }();
    static const std::vector<int32_t> kPays = [] {
        std::vector<int32_t> v;
        for (const symbolPays& p : kSymbols)
            v.insert(v.end(), {int32_t(p.symbol), p.five, p.four, p.three});
        return v;
    }();
    static const namedValueTable kValues[] = {{"tickerprize", kTicker.data(), int32_t(kTicker.size())},
                                              {"symbolpays", kPays.data(), int32_t(kPays.size())}};
    video1SourceTables t;
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
