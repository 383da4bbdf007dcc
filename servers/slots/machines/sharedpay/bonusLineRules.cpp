// Pay rules of the single-line machines 3025, 3026, 3028, 3033-3035,
// 3037-3044 and 3046: progressive rows, bonus amounts and mystery pays drawn
// from the spin's pre-drawn words, pays that only higher coin counts unlock,
// and combinations completed by a special word on the middle reel.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// Each Payout function passes the spin and a fixed rulebook to judgeSpin, which works through that
// machine's ordered rows. Draw tables turn a pre-drawn word, already waiting in nFeature1,
// nFeature2 or nRespin, into a pay, level or count by its remainder. The same fields also carry
// results back, so a word must be used before it is overwritten. Hooks do what rows cannot: entry
// hooks clear or reduce fields or set a bonus first, and the two hooks stored in a book's then
// member adjust nPay afterwards.
constexpr uint32_t BL = kBlankCell;
constexpr uint32_t AN = kAnyReel;

// --- 3025: 0x20 is wild through its bit and counted ------------------------
constexpr payRow k3VZ[] = {
    when(nOf(0x20, EQ, 3)).pay(at(2, num(5000)), otherwise(num(1000))).top(),
    R(0x30, 0x30, 0x30).pay(at(2, num(239)), otherwise(num(100))),
    R(0x28, 0x28, 0x28).pay(Px(50)),
    R(0x38, 0x38, 0x38).pay(Px(25)),
    R(0x24, 0x24, 0x24).pay(Px(25)),
    when(nOf(0x20, EQ, 2)).pay(Px(25)),
    R(0x22, 0x22, 0x22).pay(Px(15)),
    R(0x21, 0x21, 0x21).pay(Px(10)),
    R(0x27, 0x27, 0x27).pay(Px(5)),
    when(nOf(0x20, EQ, 1)).pay(Px(5)),
};
// The place of the row for two 0x20 decides real cases. Two 0x20 with 0x10 or 0x08 have already
// matched 0x30 or 0x28 above it, while two 0x20 with 0x02 meet it before the lower 0x22 row and so
// get 25 rather than 15.
const payTable k3VZTables[] = {tableOf(k3VZ)};

// --- 3026: the bonus of 0x10 / 0x20 on reel 2 at five coins ----------------
constexpr drawEntry kZkdwelAmount[] = {below(24, 10),  below(334, 15), below(644, 20), below(847, 25),
                                       below(907, 30), below(937, 40), below(967, 50)};
// The count is the change of the amount: k > 0 adds k, k < 0 multiplies by -k.
constexpr drawEntry kZkdwelChange[] = {below(221, 5, -4),   below(329, 6, 100), below(549, 7, -2),
                                       below(551, 1, 1000), below(751, 2, 20),  below(800, 3, -10)};
// The first table turns nFeature2 into the amount, with 100 for remainders from 967 up. The second
// turns nFeature1 into a level and a change; its last two numbers, level 4 and a change of 10,
// serve remainders from 800 up.
const drawTable kZKDWELDraws[] = {
    drawOf(&SpinContext::nFeature2, 1000, kZkdwelAmount, 100),
    {&SpinContext::nFeature1, 1000, kZkdwelChange, uint8_t(std::size(kZkdwelChange)), 4, 10},
};

// Runs on entry, before any row, and therefore assigns nPay instead of adding to it. The drawn
// levels are 1 to 7, so a 0 in nFeature1 means that there was no bonus. The jackpot flag is
// cleared ahead of the test so that the early return clears it too.
void zkdwelBonus(SpinContext& spin, lineJudge& j)
{
    spin.bJackpotHit = 0;
    if (!(j.P == 5 && (j.s[2] & 0x30))) {
        spin.nFeature1 = 0;
        return;
    }
    int32_t amount = 0, unused = 0, level = 0, change = 0;
    drawFrom(spin, kZKDWELDraws[0], amount, unused);
    // The word in nFeature2 has been used by the draw above, so its field can now hold the amount.
    spin.nFeature2 = amount;
    drawFrom(spin, kZKDWELDraws[1], level, change);
    spin.nFeature1 = level;
    // The sign of the change picks the operation. Words 700 and 100 draw the amount 25 and the
    // change -4, which makes 100; words 700 and 560 draw 25 and 20, which makes 45.
    spin.nPay = change < 0 ? amount * -change : amount + change;
    spin.nFeature3 = spin.nPay;
}

constexpr payRow kZKDWEL[] = {
    R(0x80, 0x80, 0x80).pay(jpAt(5), otherwise(Px(5000))).top(),
    R(0x08, 0x08, 0x08).pay(Ex(200)),
    R(0x04, 0x04, 0x04).pay(Ex(100)),
    R(0x0C, 0x0C, 0x0C).pay(Ex(50)),
    R(0x02, 0x02, 0x02).pay(Ex(40)),
    R(0x86, 0x86, 0x86).pay(Ex(30)),
    R(0x01, 0x01, 0x01).pay(Ex(20)),
    R(0x03, 0x03, 0x03).pay(Ex(10)),
    when(nOf(0x40, EQ, 3)).pay(Ex(10)),
    when(nOf(0x40, EQ, 2)).pay(Ex(5)).plus(),
    when(nOf(0x40, EQ, 1)).pay(Ex(2)).plus(),
};
// None of the masks above contains 0x10 or 0x20, so a bonus symbol on reel 2 rules out every row
// that needs all three reels. What can still hit beside the bonus is two or one 0x40 on the other
// reels, and those are the two rows marked plus().
const payTable kZKDWELTables[] = {tableOf(kZKDWEL)};

// --- 3028: mystery multiples of the coins -----------------------------------
// The word is reduced once on entry; the tables look the remainder up.
constexpr drawEntry kWexfocThree[] = {below(10, 100), below(30, 80),  below(70, 75),  below(120, 64),
                                      below(210, 50), below(280, 40), below(540, 32), below(741, 25),
                                      below(791, 20), below(901, 15), below(984, 10), below(1000, 5)};
constexpr drawEntry kWexfocTwo[] = {below(1, 30),  below(4, 24),  below(10, 20), below(20, 16),
                                    below(40, 12), below(65, 10), below(105, 8), below(155, 6),
                                    below(407, 4), below(721, 3), below(1000, 2)};
constexpr drawEntry kWexfocOne[] = {below(1, 10), below(4, 9),  below(9, 8),   below(19, 7),  below(34, 6),
                                    below(54, 5), below(94, 4), below(174, 3), below(611, 2), below(1000, 1)};
// All three tables read the same remainder, and the number of 0x21 matches chooses between them:
// 300 gives 32 for three, 4 for two and 2 for one. The last entry of each list ends at 1000, so
// the fallback amounts are not reached once the entry hook has reduced the word.
const drawTable kWEXFOCDraws[] = {
    drawOf(&SpinContext::nFeature1, 1000, kWexfocThree, 5),
    drawOf(&SpinContext::nFeature1, 1000, kWexfocTwo, 2),
    drawOf(&SpinContext::nFeature1, 1000, kWexfocOne, 1),
};

void wexfocEntry(SpinContext& spin, lineJudge&)
{
    spin.bJackpotHit = 0;
    spin.nFeature1 %= 1000;
    // In C++ the remainder of a negative number is negative or 0, so a word of -1 leaves -1 and
    // becomes 999 here. Without this step it would be below the first limit of every table and
    // draw the highest amount.
    spin.nFeature1 += spin.nFeature1 < 0 ? 1000 : 0;
}

constexpr payRow kWEXFOC[] = {
    R(0x40, 0x40, 0x40).pay(jpAt(3), otherwise(Px(1000))).top(),
    R(0x20, 0x20, 0x20).pay(at(3, num(1000)), otherwise(Px(200))),
    R(0x30, 0x30, 0x30).pay(Px(50)),
    when(nOf(0x21, EQ, 3)).pay(term(1, fP | fD)).drawing(0),
    R(0x28, 0x28, 0x28).pay(Px(25)),
    R(0x38, 0x38, 0x38).pay(Px(20)),
    R(0x22, 0x22, 0x22).pay(Px(10)),
    R(0x24, 0x24, 0x24).pay(Px(5)),
    when(nOf(0x21, EQ, 2)).pay(term(1, fP | fD)).drawing(1),
    when(nOf(0x21, EQ, 1)).pay(term(1, fP | fD)).drawing(2),
};
const payTable kWEXFOCTables[] = {tableOf(kWEXFOC)};

// --- 3034 (and 3033): the middle word completes the outer pair -------------
constexpr payRow kVASKWIB[] = {
    R(0x10, 0x200, 0x10).pay(at(2, num(5000)), otherwise(num(2000))).top(),
    R(0x10, 0x10, 0x10).pay(Px(500)),
    R(0x08, 0x100, 0x08).pay(Px(50)),
    when(nOf(0x01, EQ, 3)).pay(Px(50)),
    R(0x08, 0x08, 0x08).pay(Px(20)),
    R(0x04, 0x80, 0x04).pay(Px(20)),
    R(0x04, 0x04, 0x04).pay(Px(10)),
    R(0x02, 0x20, 0x02).pay(Px(10)),
    R(0x1C, 0x3C0, 0x1C).pay(Px(10)),
    R(0x1C, 0x1C, 0x1C).pay(Px(5)),
    R(0x02, 0x02, 0x02).pay(Px(5)),
    when(nOf(0x01, EQ, 2)).pay(Px(5)),
    when(nOf(0x01, EQ, 1)).pay(Px(2)),
};
// The special middle words go with one outer symbol each: 0x200 with 0x10, 0x100 with 0x08, 0x80
// with 0x04 and 0x20 with 0x02. Mixed outer symbols fall to the 0x1C, 0x3C0, 0x1C row, so 0x10,
// 0x100, 0x04 still pays, and more than a mixed line with a plain middle symbol.
const payTable kVASKWIBTables[] = {tableOf(kVASKWIB)};

// --- 3035 -------------------------------------------------------------------
constexpr payRow kVASTELM[] = {
    R(0x20, 0x400, 0x20).pay(at(2, num(2400)), otherwise(num(1000))).top(),
    R(0x20, 0x20, 0x20).pay(at(2, num(500)), otherwise(num(200))),
    R(0x10, 0x200, 0x10).pay(Px(80)),
    R(0x10, 0x10, 0x10).pay(Px(50)),
    R(0x08, 0x100, 0x08).pay(Px(32)),
    when(nOf(0x01, EQ, 3)).pay(Px(32)),
    R(0x08, 0x08, 0x08).pay(Px(20)),
    R(0x04, 0x80, 0x04).pay(Px(20)),
    R(0x04, 0x04, 0x04).pay(Px(10)),
    R(0x02, 0x40, 0x02).pay(Px(10)),
    R(0x1C, 0x380, 0x1C).pay(Px(10)),
    R(0x1C, 0x1C, 0x1C).pay(Px(5)),
    R(0x02, 0x02, 0x02).pay(Px(5)),
    when(nOf(0x01, EQ, 2)).pay(Px(5)),
    when(nOf(0x01, EQ, 1)).pay(Px(2)),
};
// Here each special middle word is its outer symbol shifted left by five bits, from 0x02 with 0x40
// to 0x20 with 0x400. The mixed row leaves out both ends of that range: 0x1C and 0x380 cover just
// the three pairs between them.
const payTable kVASTELMTables[] = {tableOf(kVASTELM)};

// --- 3041 (and 3037): the bonus of 0x20 on reel 2 at three coins ----------
// r = nFeature1 mod 6; nFeature1 becomes r + 1 and the value is added.
constexpr drawEntry kFrabbBonus[] = {below(1, 50, 1), below(2, 50, 2), below(3, 75, 3), below(4, 75, 4),
                                     below(5, 100, 5)};
// The last two numbers are the value and level for r = 5, which the entries do not cover. A word
// of 16 leaves r = 4 and so gives 100 at level 5.
const drawTable kFrabbDraw = {&SpinContext::nFeature1, 6, kFrabbBonus, uint8_t(std::size(kFrabbBonus)), 100, 6};

// Runs after the rows, so the drawn value is added to what the line already paid. nFeature1
// changes from the random word to the level, and 0 tells that no bonus was drawn.
void frabbBonus(SpinContext& spin, lineJudge& j)
{
    if (!(j.P == 3 && (j.s[2] & 0x20))) {
        spin.nFeature1 = 0;
        return;
    }
    int32_t add = 0, level = 0;
    drawFrom(spin, kFrabbDraw, add, level);
    spin.nFeature1 = level;
    spin.nPay += add;
}

constexpr payRow kFRABB[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(1000)), at(2, num(500)), otherwise(num(200))).top(),
    R(0x08, 0x08, 0x08).pay(Px(50)),
    R(0x04, 0x04, 0x04).pay(Px(30)),
    R(0x02, 0x02, 0x02).pay(Px(20)),
    when(nOf(0x01, EQ, 3)).pay(Px(10)),
    R(0x0E, 0x0E, 0x0E).pay(Px(5)),
    when(nOf(0x01, EQ, 2)).pay(Ex(5)),
    when(nOf(0x01, EQ, 1)).pay(Ex(2)),
};
const payTable kFRABBTables[] = {tableOf(kFRABB)};

// --- 3038-3040: the feature of three bonus words at three coins ------------
// r = nFeature1 mod 10000000 is kept in nFeature1; pay and count by r.
constexpr drawEntry kTosknxFeature[] = {below(49139, 20, 1),    upTo(1127377, 40, 2),   upTo(3567988, 60, 3),
                                        upTo(6078559, 80, 4),   upTo(9716358, 100, 5),  upTo(9949759, 250, 6),
                                        upTo(9999770, 1000, 7), upTo(9999970, 10000, 8)};
constexpr drawEntry kKwibtoskFeature[] = {below(50, 20, 1),       upTo(409188, 40, 2),    below(2899758, 60, 3),
                                          below(5799758, 80, 4),  below(9391758, 100, 5), below(9899758, 250, 6),
                                          upTo(9999757, 1000, 7), upTo(9999957, 10000, 8)};
constexpr drawEntry kToskvskFeature[] = {below(39338, 20, 1),    upTo(1107584, 40, 2),   upTo(3559196, 60, 3),
                                         upTo(6241717, 80, 4),   upTo(9687358, 100, 5),  upTo(9949759, 250, 6),
                                         upTo(9999770, 1000, 7), upTo(9999970, 10000, 8)};
// below() leaves its limit out and upTo() includes it, so the two must not be exchanged: r = 49138
// is the last to draw 20, r = 49139 already draws 40, and r = 1127377 still does. Remainders above
// the last limit, here 9999971 to 9999999, draw the jackpot with count 9.
const drawTable kTOSKNXDraws[] = {drawKeeping(&SpinContext::nFeature1, 10000000, kTosknxFeature, kDrawnJackpot, 9)};
const drawTable kKWIBTOSKDraws[] = {drawKeeping(&SpinContext::nFeature1, 10000000, kKwibtoskFeature, kDrawnJackpot, 9)};
const drawTable kTOSKVSKDraws[] = {drawKeeping(&SpinContext::nFeature1, 10000000, kToskvskFeature, kDrawnJackpot, 9)};

// These machines draw from nFeature1, so clearing nRespin on entry loses no random word. It keeps
// an old count from surviving a spin that misses the feature row.
void zeroRespin(SpinContext& spin, lineJudge&)
{
    spin.nRespin = 0;
    spin.bJackpotHit = 0;
}
// For the machine with a jackpot row but no respins, 3044.
void zeroJackpotHit(SpinContext& spin, lineJudge&)
{
    spin.bJackpotHit = 0;
}

// The wild's factor is 5, so 125, 25 and 5 stand for three, two and one wild. The feature row asks
// for three true 0x80 at three coins; with a wild among them, or with fewer coins, the line goes
// to the 0x180 row below. The count of 0x101 includes wilds, but two wilds have already been taken
// by the row for 25, and a lone wild by the row for 5.
constexpr payRow kTOSKNX[] = {
    when(wildIs(EQ, 125)).pay(at(3, num(5000)), otherwise(Px(1000))).top(),
    R(0x140, 0x140, 0x140).pay(EWx(100)),
    R(0x120, 0x120, 0x120).pay(EWx(75)),
    R(0x110, 0x110, 0x110).pay(EWx(50)),
    R(0x170, 0x170, 0x170).pay(EWx(40)),
    R(0x108, 0x108, 0x108).pay(EWx(30)),
    R(0x104, 0x104, 0x104).pay(EWx(20)),
    R(0x102, 0x102, 0x102).pay(EWx(10)),
    R(0x101, 0x101, 0x101).pay(EWx(10)),
    R(0x80, 0x80, 0x80).andIf(coinsAre(EQ, 3)).pay(Dx()).respinDraw(0).top(),
    R(0x180, 0x180, 0x180).pay(EWx(10)),
    R(0x11E, 0x11E, 0x11E).pay(EWx(5)),
    when(wildIs(EQ, 25)).pay(Ex(5)),
    when(nOf(0x101, EQ, 2)).pay(EWx(5)),
    when(wildIs(EQ, 5)).pay(Ex(2)),
    when(nOf(0x101, EQ, 1)).pay(Ex(2)),
};
const payTable kTOSKNXTables[] = {tableOf(kTOSKNX)};

// 0x08 stands in for 0x01, 0x02 and 0x04 on their reels, so 0x01, 0x08, 0x04 is a full line. Full
// lines must precede pairs, and pairs single reels. Below three coins three 0x40 pay nothing, as
// no other mask has that bit.
constexpr payRow kKWIBTOSK[] = {
    R(0x40, 0x40, 0x40).andIf(coinsAre(EQ, 3)).pay(Dx()).respinDraw(0).top(),
    R(0x10, 0x10, 0x10).pay(Ex(500)),
    R(0x08, 0x08, 0x08).pay(Ex(100)),
    R(0x30, 0x30, 0x30).pay(Ex(30)),
    R(0x09, 0x0A, 0x0C).pay(Ex(30)),
    R(AN, 0x0A, 0x0C).pay(Ex(5)),
    R(0x09, AN, 0x0C).pay(Ex(4)),
    R(0x09, 0x0A, AN).pay(Ex(3)),
    R(AN, AN, 0x0C).pay(Ex(3)),
    R(AN, 0x0A, AN).pay(Ex(2)),
    R(0x09, AN, AN).pay(Ex(1)),
};
const payTable kKWIBTOSKTables[] = {tableOf(kKWIBTOSK)};

// Built like 3038 above, but the wild is 0x20 with factor 2, so three, two and one wild read as 8,
// 4 and 2. Changing the factor in the book means changing these three conditions as well.
constexpr payRow kTOSKVSK[] = {
    when(wildIs(EQ, 8)).pay(at(3, num(4000)), otherwise(Px(800))).top(),
    R(0x30, 0x30, 0x30).pay(EWx(80)),
    R(0x28, 0x28, 0x28).pay(EWx(40)),
    R(0x24, 0x24, 0x24).pay(EWx(25)),
    R(0x22, 0x22, 0x22).pay(EWx(10)),
    R(0x21, 0x21, 0x21).pay(EWx(10)),
    R(0x40, 0x40, 0x40).andIf(coinsAre(EQ, 3)).pay(Dx()).respinDraw(0).top(),
    R(0x60, 0x60, 0x60).pay(EWx(10)),
    R(0x2E, 0x2E, 0x2E).pay(EWx(5)),
    when(wildIs(EQ, 4)).pay(Ex(5)),
    when(nOf(0x21, EQ, 2)).pay(EWx(5)),
    when(wildIs(EQ, 2)).pay(Ex(2)),
    when(nOf(0x21, EQ, 1)).pay(Ex(2)),
};
const payTable kTOSKVSKTables[] = {tableOf(kTOSKVSK)};

// --- 3042: two wilds pay at least 25 a coin --------------------------------
constexpr payRow kTREVOLQ[] = {
    when(wildIs(EQ, 8)).pay(at(3, num(2000)), otherwise(Px(500))).top(),
    R(0x28, 0x28, 0x28).pay(PWx(100)),
    R(0x18, 0x18, 0x18).pay(PWx(50)),
    R(0x38, 0x38, 0x38).pay(PWx(25)),
    R(0x0C, 0x0C, 0x0C).pay(PWx(20)),
    R(0x0A, 0x0A, 0x0A).pay(PWx(15)),
    R(0x09, 0x09, 0x09).pay(PWx(10)),
    R(0x0F, 0x0F, 0x0F).pay(PWx(5)),
    when(wildIs(EQ, 2)).pay(Px(2)),
};
const payTable kTREVOLQTables[] = {tableOf(kTREVOLQ)};

// Two wilds of factor 2 make 4. The floor raises low pays and leaves higher ones alone: at two
// coins 40 becomes 50, while 80 stays. A pay of 0 is raised too.
void trevolqFloor(SpinContext& spin, lineJudge& j)
{
    if (j.W == 4 && spin.nPay < j.P * 25)
        spin.nPay = j.P * 25;
}

// --- 3043 and 3044: fixed amounts unlocked by the coins ---------------------
constexpr payRow kGEMKWIB[] = {
    when(nOf(0x20, EQ, 3)).andIf(coinsAre(EQ, 3)).pay(num(2000)).top(),
    R(0x10, 0x10, 0x10).andIf(coinsAre(EQ, 3)).pay(num(1000)),
    when(nOf(0x20, EQ, 2)).andIf(coinsAre(EQ, 3)).pay(num(100)),
    when(nOf(0x20, EQ, 1)).andIf(coinsAre(EQ, 3)).pay(num(10)),
    R(0x10, 0x10, 0x10).andIf(coinsAre(GE, 2)).pay(num(500)),
    R(0x08, 0x08, 0x08).andIf(coinsAre(GE, 2)).pay(num(150)),
    R(0x18, 0x18, 0x18).andIf(coinsAre(GE, 2)).pay(num(100)),
    R(0x04, 0x04, 0x04).pay(num(60)),
    R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)),
    R(BL, BL, BL).pay(num(2)),
};
// The three-coin rows must come before those for two coins or more, which three coins also
// satisfy. Three 0x10 thus pay 1000 at three coins, 500 at two and nothing at one.
const payTable kGEMKWIBTables[] = {tableOf(kGEMKWIB)};

// The same six masks are listed twice, first for three coins and then for two or more, where the
// fixed amounts are half as high and three 0x40 pay 1000 instead of the jackpot. At one coin both
// groups fail, so lines of 0x20 and 0x08 can reach the last row; with more coins those match
// earlier, and the last row needs a cell with the bit 0x10000000.
constexpr payRow kDRAKWIB[] = {
    R(0x40, 0x40, 0x40).andIf(coinsAre(EQ, 3)).jackpot().top(),
    R(0x60, 0x60, 0x60).andIf(coinsAre(EQ, 3)).pay(num(1600)),
    R(0x10, 0x10, 0x10).andIf(coinsAre(EQ, 3)).pay(num(300)),
    R(0x50, 0x50, 0x50).andIf(coinsAre(EQ, 3)).pay(num(200)),
    R(0x18, 0x18, 0x18).andIf(coinsAre(EQ, 3)).pay(num(150)),
    R(0x78, 0x78, 0x78).andIf(coinsAre(EQ, 3)).pay(num(100)),
    R(0x40, 0x40, 0x40).andIf(coinsAre(GE, 2)).pay(num(1000)),
    R(0x60, 0x60, 0x60).andIf(coinsAre(GE, 2)).pay(num(800)),
    R(0x10, 0x10, 0x10).andIf(coinsAre(GE, 2)).pay(num(150)),
    R(0x50, 0x50, 0x50).andIf(coinsAre(GE, 2)).pay(num(100)),
    R(0x18, 0x18, 0x18).andIf(coinsAre(GE, 2)).pay(num(75)),
    R(0x78, 0x78, 0x78).andIf(coinsAre(GE, 2)).pay(num(50)),
    R(0x04, 0x04, 0x04).pay(num(60)),
    R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)),
    R(0x10000028, 0x10000028, 0x10000028).pay(num(2)),
};
const payTable kDRAKWIBTables[] = {tableOf(kDRAKWIB)};

// --- 3046: respin counts drawn from the word reduced mod 400 ---------------
constexpr drawEntry kSnelbD1[] = {below(392, 0)};
constexpr drawEntry kSnelbD2[] = {below(386, 0), below(398, 1)};
constexpr drawEntry kSnelbD3[] = {below(384, 0), below(396, 1)};
constexpr drawEntry kSnelbD4[] = {below(376, 0), below(388, 1), below(396, 2)};
constexpr drawEntry kSnelbD5[] = {below(355, 0), below(378, 1), below(389, 2), below(398, 3)};
constexpr drawEntry kSnelbD6[] = {below(312, 0), below(344, 1), below(368, 2), below(392, 3), below(394, 4),
                                  below(396, 5), below(397, 6), below(398, 7), below(399, 8), below(400, 9)};
// The rows pick a table by its index here, and the lower-paying rows use the more generous ones. A
// remainder of 395 gives 1 respin from each of the first three tables, then 2, 3 and 5. The final
// argument is the count above the last limit; the sixth table covers all 400 remainders and does
// not reach it.
const drawTable kSNELBDraws[] = {
    drawOf(&SpinContext::nRespin, 400, kSnelbD1, 1), drawOf(&SpinContext::nRespin, 400, kSnelbD2, 2),
    drawOf(&SpinContext::nRespin, 400, kSnelbD3, 2), drawOf(&SpinContext::nRespin, 400, kSnelbD4, 3),
    drawOf(&SpinContext::nRespin, 400, kSnelbD5, 4), drawOf(&SpinContext::nRespin, 400, kSnelbD6, 9),
};

// Here nRespin brings in the random word, so it is reduced to 0 to 399 and not cleared; a word of
// -5 becomes 395.
void snelbEntry(SpinContext& spin, lineJudge&)
{
    spin.nRespin %= 400;
    spin.nRespin += spin.nRespin < 0 ? 400 : 0;
}

// Every row has to settle nRespin, because until then it holds the remainder and not a count. That
// is why the top row sets 0 and the last row, which matches whatever is left, does the same for
// losing lines. A new row needs respin() or respinDraw() too.
constexpr payRow kSNELB[] = {
    when(nOf(0x10, EQ, 3)).pay(at(3, num(2000)), otherwise(Px(500))).top().respin(0),
    R(0x18, 0x18, 0x18).pay(Px(100)).respinDraw(0),
    R(0x14, 0x14, 0x14).pay(Px(50)).respinDraw(1),
    R(0x12, 0x12, 0x12).pay(Px(20)).respinDraw(2),
    R(0x11, 0x11, 0x11).pay(Px(10)).respinDraw(3),
    R(0x17, 0x17, 0x17).pay(Px(5)).respinDraw(4),
    when(nOf(0x10, EQ, 2)).pay(Px(5)).respinDraw(4),
    when(nOf(0x10, EQ, 1)).pay(Px(2)).respinDraw(5),
    whenever().nothing().respin(0),
};
const payTable kSNELBTables[] = {tableOf(kSNELB)};

// The number after the tables and draws is the length of the draw array, which a pointer cannot
// carry, so it must be kept in step by hand. The one after it is nonzero for exactly those
// machines whose tables have Ex rows.
const payRulebook k3VZBook = book(k3VZTables, nullptr, 0);
const payRulebook kZKDWELBook = book(kZKDWELTables, kZKDWELDraws, 2, 5, zkdwelBonus);
const payRulebook kWEXFOCBook = book(kWEXFOCTables, kWEXFOCDraws, 3, 0, wexfocEntry);
const payRulebook kVASKWIBBook = book(kVASKWIBTables, nullptr, 0);
const payRulebook kVASTELMBook = book(kVASTELMTables, nullptr, 0);
const payRulebook kFRABBBook = [] {
    payRulebook b = book(kFRABBTables, nullptr, 0, 3);
    // Set as the later hook because it adds to the line's pay, unlike zkdwelBonus, which runs on
    // entry.
    b.then = frabbBonus;
    return b;
}();
const payRulebook kTOSKNXBook = [] {
    payRulebook b = book(kTOSKNXTables, kTOSKNXDraws, 1, 3, zeroRespin);
    b.wild[0] = {0x100, 5};
    return b;
}();
const payRulebook kKWIBTOSKBook = book(kKWIBTOSKTables, kKWIBTOSKDraws, 1, 3, zeroRespin);
const payRulebook kTOSKVSKBook = [] {
    payRulebook b = book(kTOSKVSKTables, kTOSKVSKDraws, 1, 3, zeroRespin);
    b.wild[0] = {0x20, 2};
    return b;
}();
const payRulebook kTREVOLQBook = [] {
    payRulebook b = book(kTREVOLQTables, nullptr, 0);
    b.wild[0] = {0x08, 2};
    b.then = trevolqFloor;
    return b;
}();
const payRulebook kGEMKWIBBook = book(kGEMKWIBTables, nullptr, 0);
const payRulebook kDRAKWIBBook = book(kDRAKWIBTables, nullptr, 0, 0, zeroJackpotHit);
const payRulebook kSNELBBook = book(kSNELBTables, kSNELBDraws, 6, 0, snelbEntry);

} // namespace

void Payout3VZ(SpinContext& spin)
{
    judgeSpin(spin, k3VZBook);
}
void PayoutZKDWEL(SpinContext& spin)
{
    judgeSpin(spin, kZKDWELBook);
}
void PayoutWEXFOC(SpinContext& spin)
{
    judgeSpin(spin, kWEXFOCBook);
}
void PayoutVASKWIB(SpinContext& spin)
{
    judgeSpin(spin, kVASKWIBBook);
}
// Shares the whole judgement of 3034, so a change to that table changes both machines.
void PayoutVASGRONT(SpinContext& spin)
{
    PayoutVASKWIB(spin);
}
void PayoutVASTELM(SpinContext& spin)
{
    judgeSpin(spin, kVASTELMBook);
}
void PayoutFRABB(SpinContext& spin)
{
    judgeSpin(spin, kFRABBBook);
}
void PayoutKORBL(SpinContext& spin)
{
    PayoutFRABB(spin);
}
void PayoutTOSKNX(SpinContext& spin)
{
    judgeSpin(spin, kTOSKNXBook);
}
void PayoutKWIBTOSK(SpinContext& spin)
{
    judgeSpin(spin, kKWIBTOSKBook);
}
void PayoutTOSKVSK(SpinContext& spin)
{
    judgeSpin(spin, kTOSKVSKBook);
}
void PayoutTREVOLQ(SpinContext& spin)
{
    judgeSpin(spin, kTREVOLQBook);
}
void PayoutGEMKWIB(SpinContext& spin)
{
    judgeSpin(spin, kGEMKWIBBook);
}
void PayoutDRAKWIB(SpinContext& spin)
{
    judgeSpin(spin, kDRAKWIBBook);
}
void PayoutSNELB(SpinContext& spin)
{
    judgeSpin(spin, kSNELBBook);
}

namespace {
// Each pair must name the book that the function really uses. The two functions that only forward
// are listed with the book of the function they call, so kVASKWIBBook and kFRABBBook appear twice
// and a book alone does not identify one function.
constexpr payoutBook kPayoutBooks[] = {
    {Payout3VZ, &k3VZBook},         {PayoutZKDWEL, &kZKDWELBook},     {PayoutWEXFOC, &kWEXFOCBook},
    {PayoutVASKWIB, &kVASKWIBBook}, {PayoutVASTELM, &kVASTELMBook},   {PayoutFRABB, &kFRABBBook},
    {PayoutTOSKNX, &kTOSKNXBook},   {PayoutKWIBTOSK, &kKWIBTOSKBook}, {PayoutTOSKVSK, &kTOSKVSKBook},
    {PayoutTREVOLQ, &kTREVOLQBook}, {PayoutGEMKWIB, &kGEMKWIBBook},   {PayoutDRAKWIB, &kDRAKWIBBook},
    {PayoutSNELB, &kSNELBBook},     {PayoutVASGRONT, &kVASKWIBBook},  {PayoutKORBL, &kFRABBBook},
};
} // namespace

namespace {
// All seven hooks used by the books above are listed, both the entry hooks and the later ones; a
// new hook needs its own entry.
constexpr ruleHookName kHookNames[] = {
    {"bonusLineRules", "zkdwelBonus", zkdwelBonus},       {"bonusLineRules", "wexfocEntry", wexfocEntry},
    {"bonusLineRules", "frabbBonus", frabbBonus},         {"bonusLineRules", "zeroRespin", zeroRespin},
    {"bonusLineRules", "zeroJackpotHit", zeroJackpotHit}, {"bonusLineRules", "trevolqFloor", trevolqFloor},
    {"bonusLineRules", "snelbEntry", snelbEntry},
};
} // namespace

const ruleHookName* bonusLineHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* bonusLinePayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
