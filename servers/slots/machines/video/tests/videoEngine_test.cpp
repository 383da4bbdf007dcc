// The video engine on synthetic strips and windows: the window's wrap, the
// line loop's bounds, first-match and two-table scans, the scatter scans and
// run rules, and the prize draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "../../../tests/testSpin.h"
#include "videoEngine.h"

namespace videoEngine_test_unit {

namespace {

using namespace QV_SERVER_NS;

constexpr uint32_t B = kBlankSymbol;
constexpr uint32_t CHERRY = 0x1, BELL = 0x2, SEVEN = 0x4, WILD = 0x8, STAR = 0x10;
// Shares a bit with every symbol except 0, so a reel showing 0 fails even here.
constexpr uint32_t ANY = 0xFFFFFFFF;

// Each strip has room for eight nodes but uses six. The two unused ones make a wrap at the wrong
// length visible: above stop 0 reel 1 must show 105, not 107.
constexpr int kStride = 8;
constexpr int kNodes = 6;

// A machine whose payout is a plain first-match over set A.
class lineMachine final : public videoMachine {
public:
    lineMachine(const videoClass& cls, const ReelNode* strips, const lineTable& t)
        : videoMachine(cls, strips, nullptr), table(t)
    {
    }
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return nullptr; }

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT&) override
    {
        // The lambda judges one line's five symbols. The engine limits the played lines to the
        // count handed over here, so the lambda needs no bounds check.
        payVideoLines(spin, kLineSetA, videoInfo().lines,
                      [this, &spin](int, const uint32_t* s) { return firstMatchPay(spin, table, s, spin.betpl); });
    }

private:
    // A copy of the table header only. The rows it points to must outlive the machine.
    lineTable table;
};

// The largest bet of 45 is nine lines at five coins, the whole multiple that the class table test
// also asks for.
constexpr videoClass kFive{"test5",          1,    5, 9, 45, kStride, {kNodes, kNodes, kNodes, kNodes, kNodes},
                           videoLines::setA, false};
// The fifth reel has no nodes, and the shape is `own`, for which there is no shared line set.
constexpr videoClass kFour{"test4", 2, 4, 9, 45, kStride, {kNodes, kNodes, kNodes, kNodes, 0}, videoLines::own, false};

// Node i of reel r shows symbol (r + 1) * 100 + i, unless set otherwise.
struct strips {
    // Every node has its own number, so a window cell tells both its reel and its node: 204 is
    // node 4 of the second reel.
    ReelNode n[kVideoReels * kStride]{};
    strips()
    {
        for (int r = 0; r < kVideoReels; ++r)
            for (int i = 0; i < kStride; ++i)
                n[r * kStride + i] = {uint32_t((r + 1) * 100 + i), 1, int16_t(i + 1)};
    }
};

class videoEngine : public ::testing::Test {
protected:
    // g_spin is shared by all tests, so each one starts by clearing what the last left behind.
    void SetUp() override { clearSpin(); }
};

TEST_F(videoEngine, windowWrapsAtBothEndsOfTheStrip)
{
    strips s;
    const lineTable none{nullptr, 0, 0};
    lineMachine m(kFive, s.n, none);
    tag_SLOTS_RESULT r{};
    // Covers both ends and the middle. Reel 1 stops on node 0 and must show 105 above and 101
    // below; reel 2 stops on node 5 and must show 204 and 200.
    int16_t stops[5] = {0, kNodes - 1, 2, 0, kNodes - 1};
    std::copy(stops, stops + 5, r.stops);
    m.CalcResult(g_spin, &r);
    for (int reel = 0; reel < 5; ++reel) {
        int base = (reel + 1) * 100, st = stops[reel];
        EXPECT_EQ(g_spin.RR[reel], base + st) << reel;
        EXPECT_EQ(g_spin.RR[5 + reel], base + (st == 0 ? kNodes - 1 : st - 1)) << "row 1 of reel " << reel;
        EXPECT_EQ(g_spin.RR[10 + reel], base + (st == kNodes - 1 ? 0 : st + 1)) << "row 2 of reel " << reel;
    }
}

TEST_F(videoEngine, fourReelMachineLeavesReelFiveAlone)
{
    strips s;
    // An empty payout leaves the window as the only thing CalcResult can change here.
    class four final : public videoMachine {
    public:
        using videoMachine::videoMachine;
        tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return nullptr; }

    protected:
        void payout(SpinContext&, const tag_SLOTS_RESULT&) override {}
    } m(kFour, s.n, nullptr);
    // Marks in the three cells of the missing reel. Together with the stop of 3 set for it below,
    // they show that the engine neither reads nor writes a fifth reel.
    g_spin.RR[4] = 77;
    g_spin.RR[9] = 78;
    g_spin.RR[14] = 79;
    tag_SLOTS_RESULT r{};
    r.stops[4] = 3;
    m.CalcResult(g_spin, &r);
    EXPECT_EQ(g_spin.RR[3], 400);
    EXPECT_EQ(g_spin.RR[4], 77);
    EXPECT_EQ(g_spin.RR[9], 78);
    EXPECT_EQ(g_spin.RR[14], 79);
}

// Rows in the order their rules need: natural sevens, sevens with wilds, a
// three-of-a-kind with anything after it, and two rows sharing the top pay.
const payRow kRows[] = {
    {{SEVEN, SEVEN, SEVEN, SEVEN, SEVEN}, 500},
    {{SEVEN | WILD, SEVEN | WILD, SEVEN | WILD, SEVEN | WILD, SEVEN | WILD}, 1000},
    {{WILD, WILD, WILD, WILD, WILD}, 5000},
    {{BELL, BELL, BELL, ANY, ANY}, 10},
    {{STAR, STAR, STAR, STAR, STAR}, 5000},
};
// The last number is the pay that counts as the top award. Two rows of kRows reach it.
const lineTable kTable{kRows, int(std::size(kRows)), 5000};

// `topBefore` is put into bHighestPay before the scan, so a case can show that a line without a
// win leaves an earlier line's mark alone.
struct lineCase {
    uint32_t sym[5];
    int32_t bet;
    int32_t topBefore;
    int32_t pay;
    int32_t topAfter;
    const char* why;
};

// The pay is that of the first fitting row times the bet: five sevens at 2 give 500 x 2. With a
// wild among them the first row fails and the second gives 1000 x 2. Five wilds also stop at the
// second row, so the 5000 row behind it is not reached and no top mark is set.
TEST_F(videoEngine, firstMatchPaysTheFirstRowThatFits)
{
    const lineCase cases[] = {
        {{CHERRY, BELL, SEVEN, WILD, STAR}, 3, 0, 0, 0, "no row matches: nothing"},
        {{CHERRY, BELL, SEVEN, WILD, STAR}, 3, 1, 0, 1, "no match leaves an earlier top mark"},
        {{SEVEN, SEVEN, SEVEN, SEVEN, SEVEN}, 2, 0, 1000, 0, "natural row first"},
        {{SEVEN, WILD, SEVEN, SEVEN, WILD}, 2, 0, 2000, 0, "wild row pays double"},
        {{WILD, WILD, WILD, WILD, WILD}, 1, 0, 1000, 0, "five wilds: the first row taking wilds, not the richer"},
        {{BELL, BELL, BELL, CHERRY, B}, 4, 0, 40, 0, "any on reels 4 and 5"},
        {{BELL, BELL, CHERRY, BELL, BELL}, 4, 0, 0, 0, "reel 3 must match"},
        {{STAR, STAR, STAR, STAR, STAR}, 1, 0, 5000, 1, "a second row with the top pay marks it too"},
    };
    for (const lineCase& c : cases) {
        g_spin.bHighestPay = c.topBefore;
        EXPECT_EQ(firstMatchPay(g_spin, kTable, c.sym, c.bet), c.pay) << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.topAfter) << c.why;
    }
}

TEST_F(videoEngine, twoTablesAddAndOnlyTheFirstMarksTheTop)
{
    // The second row here fits any line of non-zero symbols, but stars stop at the first, so it
    // adds nothing to the expected sums.
    const payRow second[] = {{{STAR, STAR, ANY, ANY, ANY}, 5000}, {{ANY, ANY, ANY, ANY, ANY}, 1}};
    const lineTable t2{second, 2, 5000};
    const uint32_t stars[5] = {STAR, STAR, CHERRY, B, B};
    g_spin.bHighestPay = 0;
    // The first table finds no row; the second gives 5000 x 2.
    EXPECT_EQ(twoTablePay(g_spin, kTable, t2, stars, 2), 10000);
    EXPECT_EQ(g_spin.bHighestPay, 0) << "the second table's marker counts for nothing";
    const uint32_t allStars[5] = {STAR, STAR, STAR, STAR, STAR};
    // Each table gives 5000 at one coin. The mark comes from the star row of kTable.
    EXPECT_EQ(twoTablePay(g_spin, kTable, t2, allStars, 1), 10000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
}

// Long tables: the matching row past the first 64 (the index's second
// word), a table too long for the index (scanned), symbols of several bits
// and of none, each against the first row found by a plain walk.
TEST_F(videoEngine, firstMatchRowInLongTables)
{
    std::vector<payRow> rows;
    for (int i = 0; i < 140; ++i) {
        uint32_t bit = uint32_t(1) << (i % 32);
        // Row i wants its own bit on reel 1 and its band of rows on reel 2.
        uint32_t band = i < 70 ? 0x0000FFFFu : i < 128 ? 0x00FF0000u : 0xFF000000u;
        // Every third row also wants its own bit on reel 5, so rows alike on the first two reels
        // can still differ at the end.
        rows.push_back({{bit, band, ANY, ANY, i % 3 ? ANY : bit}, i + 1});
    }
    // All three tables share one row array and differ only in length: 128 rows, 140 rows and none.
    const lineTable indexed{rows.data(), 128, 0};
    const lineTable scanned{rows.data(), int(rows.size()), 0};
    const lineTable empty{rows.data(), 0, 0};
    // The reference answer: the lowest row whose five masks each share a bit with the symbol, or
    // -1.
    auto walk = [&](const lineTable& t, const uint32_t* sym) {
        for (int i = 0; i < t.count; ++i) {
            bool all = true;
            for (int r = 0; r < kVideoReels; ++r)
                all = all && (sym[r] & t.rows[i].mask[r]) != 0;
            if (all)
                return i;
        }
        return -1;
    };
    const uint32_t syms[][5] = {
        {1u << 5, 0x1, 7, 7, 7},
        {1u << 5, 0x10000, 7, 7, 7},
        {1u << 3, 0x10000, 7, 7, 1u << 3}, // reel 5 decides between rows
        {1u << 3, 0x10000, 7, 7, 1},
        {(1u << 9) | (1u << 20), 0x10000, 1, 1, 1},
        {0, 0x1, 7, 7, 7},
        {1u << 31, 0, 7, 7, 7},
        {1u << 31, 0x00800000, 7, 7, 1u << 31},
        {1u << 6, 0x01000000, 7, 7, 1},
    };
    for (const auto& sym : syms) {
        for (const lineTable* t : {&indexed, &scanned, &empty}) {
            EXPECT_EQ(firstMatchRow(*t, sym), walk(*t, sym))
                << "rows " << t->count << " symbols " << sym[0] << " " << sym[1] << " " << sym[4];
        }
    }
    const uint32_t pastTheIndex[5] = {1u << 6, 0x01000000, 7, 7, 1};
    // Bit 6 with the highest band fits row 134 only, since 134 mod 32 is 6 and that band starts at
    // row 128. The shorter table ends before it and must answer -1.
    EXPECT_EQ(firstMatchRow(scanned, pastTheIndex), 134);
    EXPECT_EQ(firstMatchRow(indexed, pastTheIndex), -1);
    const uint32_t secondWord[5] = {1u << 5, 0x10000, 7, 7, 7};
    // Rows 5, 37 and 69 have the same bit but the lower band, so 101 is the first fit.
    EXPECT_EQ(firstMatchRow(indexed, secondWord), 101);
}

// A window of blanks with three bells on the line of the stops, and a row
// of sevens above it (line 2).
void bellWindow(strips& s)
{
    // The picture holds only for stops on node 3. Blanks go in first, over the unused nodes too,
    // so lines that mix rows find nothing to pay.
    for (int r = 0; r < 5; ++r) {
        for (int i = 0; i < kStride; ++i)
            s.n[r * kStride + i].symbol = B;
        s.n[r * kStride + 2].symbol = SEVEN;
        s.n[r * kStride + 3].symbol = r < 3 ? BELL : CHERRY;
    }
}

struct loopCase {
    int32_t lines;
    int32_t pay;
    int32_t linewon[3];
    const char* why;
};

// At two coins a line the bells give 10 x 2 = 20 and the sevens 500 x 2 = 1000, so the total of
// 1020 stays the same from two lines upwards.
TEST_F(videoEngine, lineLoopPaysOnlyPlayedLinesWithinTheMachine)
{
    strips s;
    bellWindow(s);
    lineMachine m(kFive, s.n, kTable);
    const loopCase cases[] = {
        {1, 20, {20, 0, 0}, "one line: only the stops"},
        {2, 1020, {20, 1000, 0}, "two lines"},
        {9, 1020, {20, 1000, 0}, "all lines"},
        {400, 1020, {20, 1000, 0}, "far past the machine's lines: clamped"},
        {0, 0, {0, 0, 0}, "no lines"},
        {-5, 0, {0, 0, 0}, "negative count"},
    };
    for (const loopCase& c : cases) {
        // Leftovers from an earlier spin: the engine must zero the lines that are not played, even
        // when no line is played at all.
        for (int32_t& w : g_spin.g_linewon)
            w = 999;
        g_spin.nPay = -1;
        g_spin.betpl = 2;
        g_spin.lines = c.lines;
        tag_SLOTS_RESULT r{};
        std::fill(r.stops, r.stops + 5, int16_t(3));
        m.CalcResult(g_spin, &r);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.why;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g_spin.g_linewon[i], c.linewon[i]) << c.why << " line " << i;
        for (int i = 3; i < 15; ++i)
            EXPECT_EQ(g_spin.g_linewon[i], 0) << c.why << " unplayed line " << i;
    }
}

// Cell i holds bit i, so each expected value names the cell read: row times 5 plus reel. Row 2 on
// the third reel is cell 12, hence 1 << 12.
TEST_F(videoEngine, lineShapesReadTheirRows)
{
    // Each reel's rows hold distinct values so a wrong row shows.
    for (int i = 0; i < kVideoWindow; ++i)
        g_spin.RR[i] = 1 << i;
    uint32_t sym[5];
    lineSymbols(g_spin, kLineSetA[3], sym); // 1 0 2 0 1
    EXPECT_EQ(std::vector<uint32_t>(sym, sym + 5),
              (std::vector<uint32_t>{1u << 5, 1u << 1, 1u << 12, 1u << 3, 1u << 9}));
    lineSymbols(g_spin, kLineSetB[5], sym); // B departs from A from line 6: 1 1 0 2 2
    EXPECT_EQ(std::vector<uint32_t>(sym, sym + 5),
              (std::vector<uint32_t>{1u << 5, 1u << 6, 1u << 2, 1u << 13, 1u << 14}));
    // Callers have to allow for the null: a machine with its own lines has no shared shapes.
    EXPECT_EQ(videoLineShapes(videoLines::own), nullptr);
    EXPECT_EQ(videoLineShapes(videoLines::firstFiveA), kLineSetA);
}

// Rows are numbered as in the line shapes: 0 is the stop, 1 the node above, 2 the node below.
void place(int reel, int row, uint32_t sym)
{
    g_spin.RR[row * kVideoReels + reel] = int32_t(sym);
}

// Bit r of the result stands for reel r, and pos[r] gets the row, or -1 when the reel shows none.
// Reel 0 has stars in rows 0 and 2 and reports 0; reel 1 has them in rows 1 and 2 and reports 1.
// With reel 3 that makes 0b01011.
TEST_F(videoEngine, scatterRecordsTheFirstRowInStopAboveBelowOrder)
{
    std::fill(g_spin.RR, g_spin.RR + kVideoWindow, int32_t(B));
    place(0, 2, STAR);
    place(0, 0, STAR);
    place(1, 2, STAR);
    place(1, 1, STAR);
    place(3, 2, STAR | BELL);
    int32_t pos[5] = {9, 9, 9, 9, 9};
    int shown = scanScatter(g_spin, STAR, pos);
    EXPECT_EQ(shown, 0b01011);
    EXPECT_EQ(std::vector<int32_t>(pos, pos + 5), (std::vector<int32_t>{0, 1, -1, 2, -1}));
    EXPECT_EQ(scatterCount(shown), 3);

    shown = scanScatter(g_spin, STAR, pos, kAllReels, scatterMatch::equal);
    EXPECT_EQ(shown, 0b00011) << "equality ignores a symbol that only shares the bit";
    shown = scanScatter(g_spin, STAR, pos, 0b10101);
    EXPECT_EQ(shown, 0b00001) << "reels outside the set are not looked at";
    // Reel 1 shows a star but lies outside the set, so its earlier entry is overwritten with -1.
    EXPECT_EQ(pos[1], -1);
}

TEST_F(videoEngine, adjacentRunsAndFixedReels)
{
    // A run may start on any reel but must be unbroken. It counts from three reels, or from two
    // when the flag is set: 0b11011 gives 0 or 2, and 0b10111 gives 3 because the lone reel is not
    // joined to the run.
    struct {
        int shown;
        int run;
        int runPairs;
    } cases[] = {
        {0b11111, 5, 5}, {0b01111, 4, 4}, {0b11110, 4, 4}, {0b10111, 3, 3}, {0b11100, 3, 3}, {0b01110, 3, 3},
        {0b11011, 0, 2}, {0b10101, 0, 0}, {0b11000, 0, 2}, {0b00001, 0, 0}, {0, 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(adjacentRun(c.shown, false), c.run) << c.shown;
        EXPECT_EQ(adjacentRun(c.shown, true), c.runPairs) << c.shown;
    }
    // The second argument lists the reels that must show the symbol; extra reels do no harm.
    // 0b00111 fails because reel 3 is missing.
    EXPECT_TRUE(fixedReels(0b10101, 0b10101));
    EXPECT_TRUE(fixedReels(0b11111, 0b01110));
    EXPECT_FALSE(fixedReels(0b00111, 0b01110));
    g_spin.betpl = 3;
    g_spin.lines = 9;
    EXPECT_EQ(totalBet(g_spin), 27);
}

TEST_F(videoEngine, weightedDrawReducesTheWordAndAnEqualKeyTakesTheNextRow)
{
    // (cumulative key, prize) over a total of 100.
    const int16_t table[] = {10, 1, 50, 2, 90, 3, 100, 4};
    // The word is reduced to 0..99 and the first key above it wins, so 10 already passes the key
    // 10 and takes prize 2. 100 wraps to 0, 2147483549 becomes 49, and -1 becomes 99.
    struct {
        int32_t word;
        int16_t prize;
    } cases[] = {
        {0, 1}, {9, 1}, {10, 2}, {49, 2}, {50, 3}, {89, 3}, {90, 4}, {99, 4}, {100, 1}, {2147483549, 2}, {-1, 4},
    };
    for (auto c : cases)
        EXPECT_EQ(weightedDraw(c.word, table, 4, 2, 100)[1], c.prize) << c.word;
    // A total above 32767: reduced values read as signed shorts fall below
    // every key and draw the first row.
    const int16_t wide[] = {100, 7, 30000, 8};
    // 40000 as a signed 16-bit value is -25536, which lies below the first key of 100.
    EXPECT_EQ(weightedDraw(40000, wide, 2, 2, 50000)[1], 7);
    // A total of 0 gives 0 and no division; a negative word still lands in range, -7 over 5 giving
    // 3.
    EXPECT_EQ(reduceWord(17, 0), 0);
    EXPECT_EQ(reduceWord(-7, 5), 3);
}

TEST_F(videoEngine, picksWithoutReplacementTakeEachValueOnce)
{
    const int32_t values[] = {5, 10, 20, 40, 80};
    int32_t words[5] = {7, 7, 7, 7, 7};
    // A used slot is refilled from the end of the shrinking list, so equal words still pick
    // different values: here 20, 40, 10, 80 and 5. The words are replaced by the values picked.
    int32_t sum = pickWithoutReplacement(values, 5, words, 5);
    EXPECT_EQ(sum, 155);
    std::multiset<int32_t> shown(words, words + 5), all(values, values + 5);
    EXPECT_EQ(shown, all) << "every value shown once whatever the words";

    // 7 mod 5 = 2 picks 20, whose slot takes 80; 7 mod 4 = 3 picks 40.
    int32_t two[3] = {7, 7, 123};
    EXPECT_EQ(pickWithoutReplacement(values, 5, two, 2), 60);
    EXPECT_EQ(two[0], 20);
    EXPECT_EQ(two[1], 40);
    EXPECT_EQ(two[2], 123) << "words past the picks stay";

    int32_t more[4] = {1, 2, 3, 4};
    // Only two picks are possible: 1 mod 2 takes 10, then 5 is left. The third and fourth words
    // are not touched.
    EXPECT_EQ(pickWithoutReplacement(values, 2, more, 4), 15) << "no more picks than values";
    EXPECT_EQ(more[2], 3);
}

TEST(videoClasses, tableKeepsWhatTheEngineReliesOn)
{
    size_t n = 0;
    const videoClass* all = videoClasses(n);
    // Asserted, not expected, so the loop below does not run on a table of unexpected size.
    ASSERT_EQ(n, 27u);
    std::set<uint32_t> ids;
    for (size_t i = 0; i < n; ++i) {
        const videoClass& c = all[i];
        SCOPED_TRACE(c.name);
        if (i) {
            EXPECT_LT(all[i - 1].id, c.id) << "ascending ids for the lookup";
        }
        // Compares addresses, so the lookup must return the table's own entry and not an equal
        // one.
        EXPECT_EQ(findVideoClass(c.id), &c);
        EXPECT_TRUE(c.reels == 4 || c.reels == 5);
        for (int r = 0; r < kVideoReels; ++r) {
            // Strips lie one stride apart, so a reel with more nodes would run into the next one.
            EXPECT_LE(c.nodes[r], c.stride);
            // Exactly the reels in use have nodes; a class with four reels must leave the fifth at
            // 0.
            EXPECT_EQ(c.nodes[r] > 0, r < c.reels);
        }
        const lineShape* shapes = videoLineShapes(c.shape);
        // Classes with their own lines have no shared shapes, so the limit of the shared sets does
        // not apply to them.
        if (shapes) {
            EXPECT_LE(c.lines, c.shape == videoLines::firstFiveA ? 5 : 9);
        }
        EXPECT_EQ(c.maxBet % c.lines, 0) << "max bet is whole coins a line";
    }
    // An id that is not in the table gives null, so callers must check the result.
    EXPECT_EQ(findVideoClass(3010), nullptr);
    EXPECT_EQ(findVideoClass(9999), nullptr);
}

} // namespace

} // namespace videoEngine_test_unit
