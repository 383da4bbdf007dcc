// 3002's lines from two tables, the abduction on the reel the player chose,
// the landing zone on reels 2-4 and the race of three abductors on reels 1,
// 3 and 5; 3005's halo tosses into one of four prize bins on a line of
// three, and its run scatter.
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

// Turns the random words of a spin into line pays and feature prizes for 3002 and 3005. Each
// payout copies result.words into fields of the spin, pays the lines, then lets the feature
// functions replace raw words in place by a prize, a count or zero. A feature must therefore run
// once per load, and a miss has to clear what payout would otherwise add. The pay tables serve
// payout, the line rules and the table list at the end.
constexpr uint32_t A = 0xFFFFFFFF; // any symbol
constexpr payRow R(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, int32_t pay)
{
    return payRow{{a, b, c, d, e}, pay};
}

// Rows stand by falling pay, so five of a kind comes before the fours, threes and pairs that the
// same line also fits. On reels 2 and 4 the mask adds 0x8 to the symbol's own bit: 0xC takes 0x4
// or 0x8.
constexpr payRow kKnurbFirst[] = {
    R(0x4, 0xC, 0x4, 0xC, 0x4, 5000), R(0x2, 0xA, 0x2, 0xA, 0x2, 5000), R(0x1, 0x9, 0x1, 0x9, 0x1, 5000),
    R(0x4, 0xC, 0x4, 0xC, A, 300),    R(A, 0xC, 0x4, 0xC, 0x4, 300),    R(0x2, 0xA, 0x2, 0xA, A, 200),
    R(A, 0xA, 0x2, 0xA, 0x2, 200),    R(0x1, 0x9, 0x1, 0x9, A, 100),    R(A, 0x9, 0x1, 0x9, 0x1, 100),
    R(0x4, 0xC, 0x4, A, A, 30),       R(A, A, 0x4, 0xC, 0x4, 30),       R(0x2, 0xA, 0x2, A, A, 20),
    R(A, A, 0x2, 0xA, 0x2, 20),       R(0x1, 0x9, 0x1, A, A, 10),       R(A, A, 0x1, 0x9, 0x1, 10),
    R(0x4, 0xC, A, A, A, 3),          R(A, A, A, 0xC, 0x4, 3),          R(0x4, A, A, A, 0x4, 3),
    R(0x2, 0xA, A, A, A, 2),          R(A, A, A, 0xA, 0x2, 2),          R(0x2, A, A, A, 0x2, 2),
    R(0x1, 0x9, A, A, A, 1),          R(A, A, A, 0x9, 0x1, 1),          R(0x1, A, A, A, 0x1, 1),
};
// Each row fixes reel 3 to one symbol, so a line can fit the rows of a single symbol only; what
// matters is that its five stays above its fours and those above its threes.
constexpr payRow kKnurbSecond[] = {
    R(0x2000, 0x2008, 0x2000, 0x2008, 0x2000, 300),
    R(0x1000, 0x1008, 0x1000, 0x1008, 0x1000, 250),
    R(0x800, 0x808, 0x800, 0x808, 0x800, 200),
    R(0x400, 0x408, 0x400, 0x408, 0x400, 150),
    R(0x2000, 0x2008, 0x2000, 0x2008, A, 100),
    R(A, 0x2008, 0x2000, 0x2008, 0x2000, 100),
    R(0x200, 0x208, 0x200, 0x208, 0x200, 100),
    R(0x1000, 0x1008, 0x1000, 0x1008, A, 50),
    R(A, 0x1008, 0x1000, 0x1008, 0x1000, 50),
    R(0x100, 0x108, 0x100, 0x108, 0x100, 50),
    R(0x800, 0x808, 0x800, 0x808, A, 40),
    R(A, 0x808, 0x800, 0x808, 0x800, 40),
    R(0x400, 0x408, 0x400, 0x408, A, 30),
    R(A, 0x408, 0x400, 0x408, 0x400, 30),
    R(0x2000, 0x2008, 0x2000, A, A, 25),
    R(A, A, 0x2000, 0x2008, 0x2000, 25),
    R(0x200, 0x208, 0x200, 0x208, A, 20),
    R(A, 0x208, 0x200, 0x208, 0x200, 20),
    R(0x1000, 0x1008, 0x1000, A, A, 18),
    R(A, A, 0x1000, 0x1008, 0x1000, 18),
    R(0x800, 0x808, 0x800, A, A, 12),
    R(A, A, 0x800, 0x808, 0x800, 12),
    R(0x100, 0x108, 0x100, 0x108, A, 10),
    R(A, 0x108, 0x100, 0x108, 0x100, 10),
    R(0x400, 0x408, 0x400, A, A, 9),
    R(A, A, 0x400, 0x408, 0x400, 9),
    R(0x200, 0x208, 0x200, A, A, 6),
    R(A, A, 0x200, 0x208, 0x200, 6),
    R(0x100, 0x108, 0x100, A, A, 4),
    R(A, A, 0x100, 0x108, 0x100, 4),
};
constexpr lineTable kKnurb1{kKnurbFirst, int(std::size(kKnurbFirst)), 5000};
constexpr lineTable kKnurb2{kKnurbSecond, int(std::size(kKnurbSecond)), 5000};

// Pairs of a running weight and a multiplier of the total bet. The weights must rise and close at
// 1000, the total given to the draw: multiplier 3 has 142 - 32 = 110 parts of it.
constexpr int16_t landingzoneprob[] = {2,   1,  32,  2,  142, 3,  262, 4,  382, 5,  502, 6,  622,  7,  742, 8,  828, 9,
                                       878, 10, 918, 12, 948, 14, 958, 16, 968, 18, 978, 20, 983,  25, 988, 30, 991, 35,
                                       993, 40, 995, 50, 996, 60, 997, 70, 998, 80, 999, 90, 1000, 100};

// A value by the band of v: the first band whose last value v does not pass.
struct band {
    int32_t last, value;
};
// The bands must ascend by their last value, as the first fit wins. In kSheep 20 gives 1, while 21
// passes the first band and gives 2.
template <size_t N>
int32_t byBand(const band (&bands)[N], int32_t v)
{
    for (const band& b : bands)
        if (v <= b.last)
            return b.value;
    // A v beyond the last band still gets that band's value.
    return bands[N - 1].value;
}

// The word is reduced to 200 values, which the bands share out up to 199. A sheep pays 10 on 197
// to 199, so 3 times in 200, where a pig's 10 comes on 197 and 198 and its 15 on 199.
int32_t bnsSheepPigCow(int32_t word, uint32_t symbol)
{
    static constexpr band kSheep[] = {{20, 1}, {60, 2}, {120, 3}, {160, 4}, {196, 5}, {199, 10}};
    static constexpr band kPig[] = {{60, 2}, {120, 3}, {160, 4}, {196, 5}, {198, 10}, {199, 15}};
    static constexpr band kCow[] = {{60, 3}, {120, 4}, {160, 5}, {196, 10}, {198, 15}, {199, 20}};
    int32_t v = reduceWord(word, 200);
    if (symbol == 0x1)
        return byBand(kSheep, v);
    if (symbol == 0x2)
        return byBand(kPig, v);
    // The caller passes only a symbol with a bit in 0x7, which leaves 0x4 for this table.
    return byBand(kCow, v);
}

int32_t SingleUFOSingleSuck(int32_t word)
{
    static constexpr band kSuck[] = {{39, 1},  {79, 2},  {119, 3},  {159, 4},  {184, 5},
                                     {189, 6}, {195, 8}, {197, 10}, {198, 15}, {199, 30}};
    return byBand(kSuck, reduceWord(word, 200));
}

// The reel the player chose (0, 2 or 4), or -1.
int chosenReel(SpinContext& spin)
{
    return spin.spinbtn == 0 || spin.spinbtn == 2 || spin.spinbtn == 4 ? int(spin.spinbtn) : -1;
}

// nFeature3 comes in as the drawn word and leaves as the prize. Payout adds it without a test, so
// both ways out without an animal set it to 0.
void onScrAnimalAbduction(SpinContext& spin)
{
    for (int r = 0; r < kVideoReels; ++r) {
        spin.posSpecial[r] = -1;
        spin.bnsSpecial[r] = 0;
    }
    int reel = chosenReel(spin);
    if (reel < 0) {
        spin.nFeature3 = 0;
        return;
    }
    // RR is laid out row by row, so a step down the reel is kVideoReels cells. The first animal
    // from row 0 on decides the prize; a second one lower down is ignored.
    for (int row = 0; row < kVideoRows; ++row) {
        uint32_t s = uint32_t(spin.RR[row * kVideoReels + reel]);
        if (s & 0x7) {
            spin.posSpecial[reel] = row;
            spin.nFeature3 = bnsSheepPigCow(spin.nFeature3, s) * totalBet(spin);
            return;
        }
    }
    spin.nFeature3 = 0;
}

// Needs 0x20 on reel 2, 0x40 on reel 3 and 0x80 on reel 4: the mask 1 << (i + 1) has bit r for
// reel r + 1, so i = 0 gives 0b10. nFeature1 turns from word to prize, or to 0 when one zone is
// absent.
void LandingZoneFeature(SpinContext& spin)
{
    static constexpr uint32_t kZone[3] = {0x20, 0x40, 0x80};
    int32_t pos[kVideoReels];
    for (int i = 0; i < 3; ++i)
        if (!scanScatter(spin, kZone[i], pos, 1 << (i + 1))) {
            spin.nFeature1 = 0;
            return;
        }
    // The rows are stored in a second pass, once all three zones are known to be there, so that a
    // partial hit leaves posSpecial2 as it was.
    for (int i = 0; i < 3; ++i) {
        scanScatter(spin, kZone[i], pos, 1 << (i + 1));
        spin.posSpecial2[i + 1] = pos[i + 1];
    }
    spin.nFeature1 =
        weightedDraw(spin.nFeature1, landingzoneprob, int(std::size(landingzoneprob) / 2), 2, 1000)[1] * totalBet(spin);
}

// Expects compete to hold prizes already, five for each of three racers, and competeWinner still
// to hold its raw word. The bonus goes to the first racer's total.
void GoldenDiver(SpinContext& spin)
{
    if (spin.nFeature2 == 0) {
        spin.competeWinner = 0;
        return;
    }
    int64_t total[3] = {0, 0, 0};
    for (int i = 0; i < 15; ++i)
        total[i / 5] += spin.compete[i];
    // A tie counts for the first racer: totals of 12, 12 and 9 still earn the bonus, 12, 13 and 9
    // do not.
    if (total[0] < total[1] || total[0] < total[2]) {
        spin.competeWinner = 0;
        return;
    }
    static constexpr band kBonus[] = {{0, 100}, {1, 75},  {3, 60},  {5, 50},  {8, 40},
                                      {11, 30}, {21, 25}, {41, 20}, {69, 15}, {99, 10}};
    spin.competeWinner = byBand(kBonus, reduceWord(spin.competeWinner, 100)) * totalBet(spin);
}

// Three 0x10 on reels 1, 3 and 5 start the race. nFeature2 is only a flag here, 1 or 0, which
// payout tests before it adds the compete prizes.
void CowAbduction(SpinContext& spin)
{
    int32_t pos[kVideoReels];
    if (scanScatter(spin, 0x10, pos, 0b10101) != 0b10101) {
        spin.nFeature2 = 0;
        spin.competeWinner = 0;
        // The fifteen cells still hold raw words, so a miss wipes them.
        for (int i = 0; i < 15; ++i)
            spin.compete[i] = 0;
        return;
    }
    for (int r : {0, 2, 4})
        spin.posSpecial2[r] = pos[r];
    for (int i = 0; i < 15; ++i)
        spin.compete[i] = SingleUFOSingleSuck(spin.compete[i]) * totalBet(spin);
    // Has to be set before the call, because GoldenDiver gives no bonus while the flag is 0.
    spin.nFeature2 = 1;
    GoldenDiver(spin);
}

// 3005.
constexpr payRow kStivorRows[] = {
    X(0x1, 5, 5000), X(0x1, 4, 500),  X(0x1, 3, 100),  X(0x41, 5, 100), X(0x81, 5, 100), X(0x101, 5, 100),
    X(0x41, 4, 25),  X(0x81, 4, 25),  X(0x101, 4, 25), X(0x1, 2, 10),   X(0x41, 3, 5),   X(0x81, 3, 5),
    X(0x101, 3, 5),  X(0x1, 1, 2),    X(0x4, 5, 500),  X(0x4, 4, 200),  X(0x4, 3, 100),  X(0x4, 2, 10),
    X(0x8, 5, 500),  X(0x8, 4, 200),  X(0x8, 3, 100),  X(0x8, 2, 10),   X(0x10, 5, 200), X(0x10, 4, 100),
    X(0x10, 3, 20),  X(0x20, 5, 100), X(0x20, 4, 25),  X(0x20, 3, 10),
};
// Row order settles overlaps for the first-match search: four 0x1 and a 0x40 fit both the 500 of
// four 0x1 and the 100 of five 0x41, and the 500 stands first.
constexpr lineTable kStivor{kStivorRows, int(std::size(kStivorRows)), 5000};

constexpr int32_t kHaloBins[4][9] = {{5, 10, 12, 15, 20, 25, 30, 60, 100},
                                     {5, 8, 10, 12, 15, 35, 40, 75, 300},
                                     {5, 5, 10, 10, 12, 20, 30, 55, 500},
                                     {5, 10, 15, 20, 25, 35, 50, 75, 1000}};

// Draws the bin (1 to 4, with 4, 3, 2 and 1 chances in 10) and the number of tosses. nFeature1
// ends as that number, 3 to 9, so it is never 0 once the feature has run.
void HaloTossFeature(SpinContext& spin)
{
    static constexpr band kBin[] = {{3, 1}, {6, 2}, {8, 3}, {9, 4}};
    static constexpr band kTosses[] = {{1, 3}, {21, 4}, {46, 5}, {71, 6}, {81, 7}, {91, 8}, {99, 9}};
    spin.randph1 = byBand(kBin, reduceWord(spin.randph1, 10));
    int n = byBand(kTosses, reduceWord(spin.nFeature1, 100));
    spin.nFeature1 = n;
    spin.competeWinner = 0;
    // onScrItem goes in with the drawn words and comes back with the picked prizes. At most 9
    // tosses means that n cannot exceed the bin's nine prizes.
    pickWithoutReplacement(kHaloBins[spin.randph1 - 1], 9, spin.onScrItem, n);
    for (int i = 0; i < n; ++i) {
        // Bit i of randph2 decides toss i, and a miss pays 2 instead of the prize. Picks of 10, 25
        // and 5 with low bits 101 make 10 + 2 + 5 = 17, times betpl and not the total bet.
        bool lands = (uint32_t(spin.randph2) >> i) & 1;
        spin.compete[i] = lands ? 1 : 0;
        spin.onScrItem[i] = (lands ? spin.onScrItem[i] : 2) * spin.betpl;
        spin.competeWinner += spin.onScrItem[i];
    }
}

// The run length indexes kRunPay: a run of three pays 10 total bets, one or none pays nothing.
void scatterLI(SpinContext& spin)
{
    static constexpr int32_t kRunPay[6] = {0, 0, 2, 10, 50, 100};
    spin.nPay += kRunPay[adjacentRun(scanScatter(spin, 0x200, spin.posSpecial), true)] * totalBet(spin);
}

} // namespace

mchKNURB::mchKNURB(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3002), strips, steer) {}
// Plays the same two tables as payout at one coin, so a change of the tables reaches both.
int32_t mchKNURB::linePay(SpinContext& spin, const uint32_t* s)
{
    return twoTablePay(spin, kKnurb1, kKnurb2, s, 1);
}

// Uses 18 words: 0 for the landing zone, 1 for the animal, 2 to 16 for the race and 17 for its
// bonus.
void mchKNURB::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature3 = result.words[1];
    for (int i = 0; i < 15; ++i)
        spin.compete[i] = result.words[2 + i];
    spin.competeWinner = result.words[17];
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return twoTablePay(spin, kKnurb1, kKnurb2, s, spin.betpl); });
    onScrAnimalAbduction(spin);
    LandingZoneFeature(spin);
    CowAbduction(spin);
    spin.nPay += spin.nFeature3 + spin.nFeature1;
    if (spin.nFeature2 != 0) {
        // Only the first racer's five cells are paid; the other ten serve the comparison.
        for (int i = 0; i < 5; ++i)
            spin.nPay += spin.compete[i];
        spin.nPay += spin.competeWinner;
    }
}

mchSTIVOR::mchSTIVOR(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3005), strips, steer)
{
}
const lineTable& mchSTIVOR::lines()
{
    return kStivor;
}

// Words 0 to 2 give the tosses, the bin and the landing bits, and 3 to 11 the picks.
void mchSTIVOR::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.randph1 = result.words[1];
    spin.randph2 = result.words[2];
    for (int i = 0; i < 9; ++i)
        spin.onScrItem[i] = result.words[3 + i];
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kStivor, s, spin.betpl); });
    uint32_t sym[kVideoReels];
    int line = firstLineWith(spin, kLineSetA, videoInfo().lines, 0x2, sym);
    if (line >= 0) {
        HaloTossFeature(spin);
        // Marks the triggering line's rows on reels 1 to 3; -1 leaves reels 4 and 5 unmarked.
        for (int r = 0; r < 3; ++r)
            spin.posSpecial2[r] = kLineSetA[line][r];
        spin.posSpecial2[3] = spin.posSpecial2[4] = -1;
        spin.specialLine1 = line;
    }
    scatterLI(spin);
    // Without a trigger nFeature1 is still the raw word, which the test below would take for a
    // played feature.
    if (line < 0)
        spin.nFeature1 = 0;
    if (spin.nFeature1 != 0)
        spin.nPay += spin.competeWinner;
}

video1SourceTables abductionMachineTables()
{
    // Static, because the returned struct points at these arrays after the call.
    static constexpr namedPayTable kPays[] = {{"knurb1", &kKnurb1}, {"knurb2", &kKnurb2}, {"stivor", &kStivor}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("landingzoneprob", landingzoneprob, 2)};
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
