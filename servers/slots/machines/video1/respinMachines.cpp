// Respin machines: 3012 and 3015 pay a line by counting symbol classes on it
// and win respins from a scatter on reels 1, 3 and 5, which the spin driver
// plays at once; 3017 pays rows, and its scatters from reel 1 hold their
// reels through respins that go on while the held run grows.
#include <iterator>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kClasses = 8;

// 3012: the class of a symbol's lowest bit among 0x1-0x80 (1-8), 0 for none.
int flembClass(uint32_t s)
{
    // The lowest bit decides: 0x5 is class 1, not 3. Symbols with none of the eight bits fall into
    // class 0, which countPay skips.
    for (int c = 0; c < kClasses; ++c)
        if (s & (1u << c))
            return c + 1;
    return 0;
}

// Pays of three, four and five of a class, by class (index 1-8).
constexpr int32_t kFlembFive[kClasses + 1] = {0, 5000, 2500, 2500, 250, 250, 250, 250, 250};
constexpr int32_t kFlembFour[kClasses + 1] = {0, 200, 100, 50, 50, 20, 20, 20, 20};
constexpr int32_t kFlembThree[kClasses + 1] = {0, 18, 14, 10, 10, 5, 5, 5, 5};

// The best of the counts: fives before fours before threes, and within a
// count the lower class (the rules' order).
int32_t countPay(const int* count, const int32_t* five, const int32_t* four, const int32_t* three, int* won)
{
    // The callers spread five reels over the classes, so at most one class can reach three and
    // there is no tie to settle. The callers use won to index their own arrays; 0 means no pay.
    for (int k : {5, 4, 3}) {
        const int32_t* pays = k == 5 ? five : k == 4 ? four : three;
        for (int c = 1; c <= kClasses; ++c)
            if (count[c] >= k) {
                *won = c;
                return pays[c];
            }
    }
    *won = 0;
    return 0;
}

int32_t PayoutFLEMBperline(SpinContext& spin, const uint32_t* s, int32_t bet)
{
    int count[kClasses + 1] = {};
    // Symbols count wherever they stand on the line; they needn't start at reel 1 or be adjacent.
    for (int r = 0; r < kVideoReels; ++r)
        ++count[flembClass(s[r])];
    int won = 0;
    int32_t base = countPay(count, kFlembFive, kFlembFour, kFlembThree, &won);
    if (won == 1 && count[1] == 5)
        spin.bHighestPay = 1;
    constexpr uint32_t kBonus = 0x100;
    int32_t bonus = 0;
    // The bonus does run from reel 1, and is added to the class pay. 0x100, 0x100, 0x4, 0x4, 0x4
    // gives 10 for three of class 3 plus 5, so 15 times the bet.
    if ((s[0] & kBonus) && (s[1] & kBonus) && (s[2] & kBonus))
        bonus = 10;
    else if ((s[0] & kBonus) && (s[1] & kBonus))
        bonus = 5;
    else if (s[0] & kBonus)
        bonus = 2;
    return (base + bonus) * bet;
}

void scatterFJ(SpinContext& spin)
{
    // The scan returns a mask of reels, so it has to equal all three bits, not just be nonzero. A
    // miss writes 0 to clear an older respin count.
    if (scanScatter(spin, 0x3FE00, spin.posSpecial, 0b10101) == 0b10101) {
        spin.nPay += totalBet(spin) * 5;
        spin.nRespin = 3;
    } else {
        spin.nRespin = 0;
    }
}

// 3015: classes by exact value, plain 4^(c-1) and double twice that.
int spravolClass(uint32_t s, bool* isDouble)
{
    // Class 3 is 0x10 plain and 0x20 double. The comparison is exact, so a value with further bits
    // set is class 0.
    for (int c = 0; c < kClasses; ++c) {
        uint32_t plain = 1u << (2 * c);
        if (s == plain || s == plain << 1) {
            *isDouble = s == plain << 1;
            return c + 1;
        }
    }
    return 0;
}

constexpr int32_t kSpravolFive[kClasses + 1] = {0, 2500, 1000, 250, 250, 250, 250, 250, 250};
constexpr int32_t kSpravolFour[kClasses + 1] = {0, 250, 100, 50, 50, 20, 20, 20, 20};
constexpr int32_t kSpravolThree[kClasses + 1] = {0, 20, 15, 10, 10, 5, 5, 5, 5};

// The line of doubles on reels 1-3 (25), 1-4 (50) or all five (100).
int32_t mixedDoubles(const uint32_t* s)
{
    if (!(s[0] & 0x802) || !(s[1] & 0x20080) || !(s[2] & 0x2008))
        return 0;
    if (!(s[3] & 0x8200))
        return 25;
    return (s[4] & 0x80020) ? 100 : 50;
}

int32_t spravolBase(SpinContext& spin, const uint32_t* s)
{
    int count[kClasses + 1] = {};
    bool doubled[kClasses + 1] = {};
    for (int r = 0; r < kVideoReels; ++r) {
        bool d = false;
        int c = spravolClass(s[r], &d);
        ++count[c];
        // One double marks the whole class and more of them add nothing: 0x10, 0x10, 0x20, 0x10
        // count as four of class 3 and pay 50 * 2 = 100.
        doubled[c] = doubled[c] || d;
    }
    int won = 0;
    // Fives and fours come before the line of doubles, threes after it.
    int32_t pay = countPay(count, kSpravolFive, kSpravolFour, kSpravolThree, &won);
    if (won && count[won] >= 4) {
        if (won == 1 && count[1] == 5 && doubled[1])
            spin.bHighestPay = 1;
        return pay * (doubled[won] ? 2 : 1);
    }
    // Order decides here, not size: 0x2, 0x80, 0x8, 0x1, 0x1 holds three of class 1 with a double,
    // worth 20 * 2 = 40, but the line of doubles is taken first and pays 25.
    if (int32_t mixed = mixedDoubles(s))
        return mixed;
    return won ? pay * (doubled[won] ? 2 : 1) : 0;
}

int32_t PayoutSPRAVOLperline(SpinContext& spin, const uint32_t* s, int32_t bet)
{
    constexpr uint32_t kBee = 0x10000, kDoubleBee = 0x20000;
    int32_t bee = 0;
    // This side pay needs 0x10000 on reel 1. An exact 0x20000 on a later reel doubles the pays for
    // two and three: 0x10000, 0x20000, 0x10000 gives 20. The single pay stays 2.
    if (s[0] & kBee) {
        int beeFactor = 1;
        for (int r = 0; r < kVideoReels; ++r)
            beeFactor = s[r] == kDoubleBee ? 2 : beeFactor;
        bool second = (s[1] & kBee) || (s[1] & kDoubleBee);
        if (second && (s[2] & kBee))
            bee = 10 * beeFactor;
        else if (second)
            bee = 5 * beeFactor;
        else
            bee = 2;
    }
    return (spravolBase(spin, s) + bee) * bet;
}

void scatterSpravol(SpinContext& spin)
{
    // A scratch array, so the second scan for reel 5 doesn't overwrite the positions in
    // posSpecial.
    int32_t pos[kVideoReels];
    if (scanScatter(spin, 0xC0000, spin.posSpecial, 0b10101) != 0b10101) {
        spin.nRespin = 0;
        return;
    }
    spin.nRespin = 5;
    bool doubleOnFive = scanScatter(spin, 0x80000, pos, 0b10000, scatterMatch::equal) != 0;
    spin.nFeature1 = doubleOnFive ? 2 : 3;
    spin.nPay += totalBet(spin) * (doubleOnFive ? 10 : 5);
}

// 3017.
constexpr payRow kMavretRows[] = {
    X(0x1, 5, 2500),  X(0x2, 5, 500),   X(0x3, 5, 1000),  X(0x4, 5, 500),   X(0x5, 5, 1000),  X(0x8, 5, 300),
    X(0x9, 5, 600),   X(0x10, 5, 300),  X(0x11, 5, 600),  X(0x20, 5, 250),  X(0x21, 5, 500),  X(0x40, 5, 200),
    X(0x41, 5, 400),  X(0x80, 5, 200),  X(0x81, 5, 400),  X(0x100, 5, 150), X(0x101, 5, 300), X(0x200, 5, 150),
    X(0x201, 5, 300), X(0x400, 5, 100), X(0x401, 5, 200), X(0x1, 4, 250),   X(0x2, 4, 75),    X(0x3, 4, 150),
    X(0x4, 4, 75),    X(0x5, 4, 150),   X(0x8, 4, 50),    X(0x9, 4, 100),   X(0x10, 4, 50),   X(0x11, 4, 100),
    X(0x20, 4, 25),   X(0x21, 4, 50),   X(0x40, 4, 20),   X(0x41, 4, 40),   X(0x80, 4, 20),   X(0x81, 4, 40),
    X(0x100, 4, 15),  X(0x101, 4, 30),  X(0x200, 4, 15),  X(0x201, 4, 30),  X(0x400, 4, 10),  X(0x401, 4, 20),
    X(0x1, 3, 50),    X(0x2, 3, 20),    X(0x3, 3, 40),    X(0x4, 3, 20),    X(0x5, 3, 40),    X(0x8, 3, 15),
    X(0x9, 3, 30),    X(0x10, 3, 15),   X(0x11, 3, 30),   X(0x20, 3, 10),   X(0x21, 3, 20),   X(0x40, 3, 5),
    X(0x41, 3, 10),   X(0x80, 3, 5),    X(0x81, 3, 10),   X(0x100, 3, 5),   X(0x101, 3, 10),  X(0x200, 3, 5),
    X(0x201, 3, 10),  X(0x400, 3, 5),   X(0x401, 3, 10),  X(0x400, 2, 2),   X(0x401, 2, 4),
};
// In the rows above, a mask without 0x1 comes before the same mask with 0x1 added at twice the
// pay: 500 for five of 0x2, 1000 for 0x3. Swapping such a pair would give the doubled pay to lines
// that hold no 0x1.
constexpr lineTable kMavret{kMavretRows, int(std::size(kMavretRows)), 2500};

void scatterDANCER(SpinContext& spin)
{
    static constexpr int32_t kCountPay[6] = {0, 0, 2, 5, 10, 50};
    int shown = scanScatter(spin, 0x800, spin.posSpecial);
    spin.nPay += kCountPay[scatterCount(shown)] * totalBet(spin);
    for (int32_t& b : spin.bnsSpecial)
        b = 0;
    if (!fixedReels(shown, 0b00011)) {
        spin.nRespin = 0;
        spin.selectedP = 0;
        return;
    }
    spin.nRespin = 3;
    int run = 2;
    // The run starts at 2 because reels 1 and 2 are already known to show the scatter. With shown
    // 0b01011 the count is 3 and pays 5 total bets, but the run stops before reel 3, so only reels
    // 1 and 2 are held.
    while (run < kVideoReels && (shown & (1 << run)))
        ++run;
    for (int r = 0; r < run; ++r)
        spin.bnsSpecial[r] = 1;
    spin.selectedP = run;
    if (run == kVideoReels)
        spin.nRespin = 0; // a full run earns no respins
}

} // namespace

mchFLEMB::mchFLEMB(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3012), strips, steer) {}
int32_t mchFLEMB::linePay(SpinContext& spin, const uint32_t* s)
{
    return PayoutFLEMBperline(spin, s, 1);
}

void mchFLEMB::payout(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return PayoutFLEMBperline(spin, s, spin.betpl); });
    scatterFJ(spin);
}

mchSPRAVOL::mchSPRAVOL(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(3015), strips, steer)
{
}
int32_t mchSPRAVOL::linePay(SpinContext& spin, const uint32_t* s)
{
    return PayoutSPRAVOLperline(spin, s, 1);
}

void mchSPRAVOL::payout(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    // scatterSpravol writes nFeature1 only when its scatter hits, so a value from an earlier spin
    // has to go first.
    spin.nFeature1 = 0;
    payVideoLines(spin, kLineSetB, videoInfo().lines, [&spin](int line, const uint32_t* s) {
        int32_t pay = PayoutSPRAVOLperline(spin, s, spin.betpl);
        // On the ninth line this exact pattern gets 10000 line bets in place of the 2500 * 2 for
        // five of class 1. PayoutSPRAVOLperline still runs first and sets bHighestPay for it.
        if (line == 8 && s[0] == 0x2 && s[1] == 0x1 && s[2] == 0x1 && s[3] == 0x1 && s[4] == 0x1)
            pay = spin.betpl * 10000;
        return pay;
    });
    scatterSpravol(spin);
}

mchMAVRET::mchMAVRET(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3017), strips, steer)
{
}
const lineTable& mchMAVRET::lines()
{
    return kMavret;
}

void mchMAVRET::payout(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kMavret, s, spin.betpl); });
    scatterDANCER(spin);
}

// Refills only the reels not held, then pays the whole window again, so scatters on held reels
// count once more and the run can grow. A null held refills every reel; a null result does
// nothing.
void mchMAVRET::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int* held)
{
    if (!result)
        return;
    for (int r = 0; r < kVideoReels && r < reelCount; ++r) {
        if (held && held[r] != 0)
            continue;
        int stop = result->stops[r];
        // Row 0 is the stop itself, row 1 the position before it and row 2 the one after, so the
        // rows aren't in strip order.
        spin.RR[r] = int32_t(getReelSymbol(r, stop));
        spin.RR[kVideoReels + r] = int32_t(getReelSymbol(r, stop - 1));
        spin.RR[2 * kVideoReels + r] = int32_t(getReelSymbol(r, stop + 1));
    }
    payout(spin, *result);
}

video1SourceTables respinMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"mavret", &kMavret}};
    return {kPays, int(std::size(kPays))};
}

} // namespace QV_SERVER_NS
