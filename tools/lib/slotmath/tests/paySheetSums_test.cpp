// Every listed machine's pay sheet read back line by line as a player reads
// it (the best row a line makes, a wild standing in where the notes say,
// times its multipliers, runs from either end added where they say so) and
// weighted by the chance of each line on the machine's first line: the rows
// must add up to the exact return of that line the machine math works out
// of the server's own evaluation. A sheet missing a row, a row with a wrong
// pay or a wild note that says too much or too little moves the sum.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "allMachines.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "placedSpin.h"
#include "sharedPayMath.h"
#include "sheetReturn.h"
#include "stopChances.h"
#include "testSamples.h"
#include "video1ScriptTables.h"
#include "videoFamily.h"

namespace {

using namespace slotmath;

struct column {
    uint32_t id;
    int coins; // one coin or the sheet's most
};

// The machines and columns whose sheets are exact (no row a range) and add
// up to the exact line return to 1e-9 (1007 to 9006 with a wild that counts
// also from just above or below a blank on the line; 3012 and 3015 paying a
// line by how many of a class stand anywhere on it).
const column kExact[] = {
    {1001, 1}, {1001, 2}, {1002, 1}, {1002, 3}, {1003, 1}, {1003, 5}, {1004, 1}, {1005, 1}, {1005, 2}, {1006, 1},
    {1006, 3}, {1009, 1}, {1009, 2}, {1010, 1}, {1010, 3}, {1011, 1}, {1011, 2}, {1012, 1}, {1012, 3}, {1013, 1},
    {1013, 3}, {1014, 1}, {1014, 3}, {1015, 1}, {1015, 5}, {1016, 1}, {1016, 5}, {1017, 1}, {1017, 2}, {1018, 1},
    {1018, 3}, {1019, 1}, {1019, 2}, {1020, 1}, {1020, 3}, {1021, 1}, {1021, 3}, {1022, 1}, {1022, 2}, {1023, 1},
    {1023, 3}, {1024, 1}, {1024, 2}, {1025, 1}, {1025, 3}, {1026, 1}, {1026, 2}, {1027, 1}, {1027, 3}, {1028, 1},
    {1028, 3}, {1029, 1}, {1029, 2}, {1030, 1}, {1030, 3}, {1031, 1}, {1031, 3}, {1032, 1}, {1032, 3}, {1033, 1},
    {1033, 2}, {1034, 1}, {1034, 3}, {1035, 1}, {1035, 2}, {1036, 1}, {1036, 3}, {1037, 1}, {1037, 3}, {1038, 1},
    {1038, 5}, {1039, 1}, {1039, 2}, {1040, 1}, {1040, 3}, {1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}, {1047, 1},
    {1048, 1}, {1049, 1}, {1050, 1}, {2001, 1}, {2001, 2}, {2002, 1}, {2003, 1}, {2003, 3}, {2004, 1}, {2006, 1},
    {2007, 1}, {2008, 1}, {2009, 1}, {2010, 1}, {2010, 2}, {2011, 1}, {2011, 2}, {2012, 1}, {2012, 3}, {2013, 1},
    {2013, 2}, {2014, 1}, {2016, 1}, {2016, 3}, {2017, 1}, {2017, 3}, {2018, 1}, {2019, 1}, {2019, 2}, {2020, 1},
    {2020, 3}, {2021, 1}, {2021, 2}, {2022, 1}, {2023, 1}, {2023, 2}, {2024, 1}, {2024, 3}, {2025, 1}, {2026, 1},
    {2026, 2}, {2027, 1}, {2027, 2}, {2028, 1}, {2028, 2}, {2029, 1}, {2029, 2}, {2030, 1}, {2030, 2}, {2031, 1},
    {2031, 2}, {2032, 1}, {2033, 1}, {2033, 2}, {2034, 1}, {2034, 2}, {2035, 1}, {2035, 2}, {2036, 1}, {2036, 3},
    {2037, 1}, {2037, 2}, {2038, 1}, {2038, 2}, {2039, 1}, {2039, 2}, {2040, 1}, {2040, 3}, {2041, 1}, {2041, 3},
    {2042, 1}, {2042, 2}, {2043, 1}, {2043, 3}, {2044, 1}, {3010, 1}, {3010, 3}, {3011, 1}, {3011, 3}, {3014, 1},
    {3019, 1}, {3019, 2}, {3020, 1}, {3020, 3}, {3022, 1}, {3022, 2}, {3023, 1}, {3023, 3}, {3024, 1}, {3024, 3},
    {3025, 1}, {3025, 2}, {3026, 1}, {3033, 1}, {3033, 2}, {3034, 1}, {3034, 2}, {3035, 1}, {3035, 2}, {3036, 1},
    {3037, 1}, {3038, 1}, {3039, 1}, {3040, 1}, {3041, 1}, {3042, 1}, {3042, 3}, {3043, 1}, {3043, 3}, {3044, 1},
    {3044, 3}, {3045, 1}, {3045, 3}, {4001, 1}, {4001, 5}, {4011, 1}, {4011, 5}, {4022, 1}, {4022, 5}, {6001, 1},
    {6003, 1}, {6004, 1}, {6004, 3}, {6005, 1}, {6006, 1}, {8003, 1}, {8003, 5}, {8101, 1}, {8101, 3}, {8102, 1},
    {8102, 3}, {8103, 1}, {8104, 1}, {8104, 3}, {8105, 1}, {8105, 3}, {8106, 1}, {8106, 2}, {8107, 1}, {8107, 3},
    {8108, 1}, {8108, 3}, {8109, 1}, {9001, 1}, {9001, 5}, {9002, 1}, {9002, 3}, {9003, 1}, {9004, 1}, {9004, 3},
    {9005, 1}, {9005, 2}, {1007, 1}, {1007, 3}, {1008, 1}, {1008, 5}, {1041, 1}, {1041, 3}, {1042, 1}, {1042, 5},
    {8110, 1}, {8110, 5}, {9006, 1}, {9006, 5}, {6001, 3}, {2014, 3}, {2050, 1}, {2050, 5}, {4025, 1}, {4025, 5},
    {3012, 1}, {3012, 5}, {3015, 1}, {3015, 5}, {3002, 1}, {3002, 5}, {3009, 1}, {3009, 5}, {2045, 1}, {2045, 5},
    {2047, 1}, {2047, 5}, {3032, 1}, {3032, 2},
};

// Those where some row is a range (a drawn prize, a pick, a ticker, a
// feature's award, a wild multiplier drawn from the words): the exact
// return lies between the sums of every range at its lowest and at its
// highest.
const column kRanged[] = {
    {2002, 3}, {2004, 5},  {2005, 1}, {2005, 2},  {2006, 3}, {2007, 3},  {2008, 3}, {2009, 3},  {2015, 1}, {2015, 3},
    {2044, 3}, {2046, 1},  {2046, 5}, {2049, 1},  {2049, 5}, {3001, 1},  {3001, 5}, {3003, 1},  {3003, 5}, {3004, 1},
    {3004, 5}, {3005, 1},  {3005, 5}, {3006, 1},  {3006, 5}, {3007, 1},  {3007, 5}, {3008, 1},  {3008, 5}, {3014, 3},
    {3016, 1}, {3016, 5},  {3018, 1}, {3018, 5},  {3021, 1}, {3021, 5},  {3026, 5}, {3027, 1},  {3027, 3}, {3028, 1},
    {3028, 3}, {3029, 1},  {3029, 3}, {3030, 1},  {3030, 3}, {3031, 1},  {3031, 3}, {3037, 3},  {3038, 3}, {3039, 3},
    {3040, 3}, {3041, 3},  {3046, 1}, {3046, 3},  {4002, 1}, {4002, 5},  {4003, 1}, {4003, 5},  {4005, 3}, {4006, 3},
    {4007, 1}, {4007, 5},  {4009, 1}, {4009, 5},  {4010, 1}, {4010, 5},  {4012, 1}, {4012, 5},  {4013, 1}, {4013, 5},
    {4014, 1}, {4014, 5},  {4015, 1}, {4015, 5},  {4016, 1}, {4016, 5},  {4017, 1}, {4017, 5},  {4018, 1}, {4018, 5},
    {4019, 1}, {4019, 5},  {4020, 1}, {4020, 5},  {4021, 1}, {4021, 5},  {4023, 1}, {4023, 5},  {4024, 1}, {4024, 5},
    {5001, 1}, {5001, 5},  {5002, 1}, {5002, 3},  {6002, 1}, {6002, 3},  {6006, 3}, {6007, 3},  {7001, 1}, {7001, 5},
    {7002, 1}, {7002, 10}, {7003, 1}, {7003, 10}, {8001, 1}, {8001, 5},  {8004, 1}, {8004, 5},  {8005, 1}, {8005, 5},
    {8007, 1}, {8007, 10}, {8008, 1}, {8008, 10}, {8009, 1}, {8009, 10}, {8010, 1}, {8010, 10}, {8012, 1}, {8012, 10},
    {8013, 1}, {8013, 10}, {8015, 1}, {8015, 10}, {8017, 1}, {8017, 5},  {8018, 1}, {8018, 5},  {8019, 1}, {8019, 5},
    {8020, 1}, {8020, 5},  {8021, 1}, {8021, 10}, {8022, 1}, {8022, 10}, {8024, 1}, {8024, 10}, {8025, 1}, {8025, 10},
    {8026, 1}, {8026, 10}, {8027, 1}, {8027, 10}, {8028, 1}, {8028, 10}, {8029, 1}, {8029, 10}, {8030, 1}, {8030, 10},
    {8112, 1}, {8112, 5},  {8113, 1}, {8113, 5},  {8114, 1}, {8114, 10}, {8115, 1}, {8115, 5},  {8116, 1}, {8116, 5},
    {8117, 1}, {8117, 5},  {8118, 1}, {8118, 5},  {8119, 1}, {8119, 5},  {8120, 1}, {8120, 5},  {4008, 1}, {4008, 5},
    {8002, 1}, {8002, 5},  {8014, 1}, {8014, 10},
};

// Lines paying the first row of their table they make, not their best:
// exact (8023's wild the blank's bit, a symbol of its own there; 2048's and
// 3013's mixed rows and runs touching neither end read in the table's
// order; 4005, 4006 and 6007 at one coin), and with rows mixing symbols
// whose mixes pay differently.
const column kExactFirstRow[] = {{3017, 1},  {3017, 5}, {8006, 1}, {8006, 10}, {8016, 1}, {8016, 5}, {8023, 1},
                                 {8023, 10}, {2048, 1}, {2048, 5}, {3013, 1},  {3013, 3}, {4004, 1}, {4004, 5},
                                 {4005, 1},  {4006, 1}, {6007, 1}, {8111, 1},  {8111, 5}};
const column kRangedFirstRow[] = {{8011, 1}, {8011, 10}};

template <size_t N, size_t M>
std::vector<column> joined(const column (&a)[N], const column (&b)[M])
{
    std::vector<column> v(a, a + N);
    v.insert(v.end(), b, b + M);
    return v;
}

// What the rows counted anywhere pay for a window, in coins of the column:
// of each symbol's rows (on the reels they name) the best one the window
// shows at least as many of, the symbols' pays added.
long double offLinePay(const paySheet& s, const placedWindow& w, int reels, int column)
{
    std::map<std::pair<uint32_t, std::vector<uint32_t>>, long double> best;
    for (const payLine& row : s.rows) {
        if (!row.anywhere)
            continue;
        uint32_t of = row.symbol;
        for (uint32_t c : row.cells)
            of |= c;
        int seen = 0;
        for (int r = 0; r < reels; ++r) {
            if (!row.cells.empty() && (size_t(r) >= row.cells.size() || !row.cells[size_t(r)]))
                continue;
            for (uint32_t c : {w.above[size_t(r)], w.line[size_t(r)], w.below[size_t(r)]})
                seen += c != 0 && c != s.blank && (c & of) != 0;
        }
        if (seen < row.count)
            continue;
        long double& b = best[{of, row.cells}];
        b = std::max(b, static_cast<long double>(column ? row.most : row.one));
    }
    long double sum = 0;
    for (const auto& kv : best)
        sum += kv.second;
    return sum;
}

// What the sheet says a window pays on the lines given (each reel's row: -1
// above, 0 the line, +1 below), in coins at the column's coins a line: each
// line read as a player reads it, then the rows counted anywhere.
sheetFigure windowPay(const paySheet& s, const placedWindow& w, int reels, int column,
                      const std::vector<lineShape>& lines)
{
    const long double coins = column ? std::max(s.mostCoins, 1) : 1;
    sheetFigure f;
    for (const lineShape& shape : lines) {
        std::vector<uint32_t> line;
        for (size_t r = 0; r < size_t(reels); ++r)
            line.push_back((shape[r] < 0 ? w.above : shape[r] > 0 ? w.below : w.line)[r]);
        const sheetFigure one = sheetLinePay(s, line, column);
        f.low += one.low * coins;
        f.high += one.high * coins;
    }
    const long double off = offLinePay(s, w, reels, column);
    f.low += off, f.high += off;
    return f;
}

// A random window of the machine: each reel's stop drawn by its strip's
// chances, the rows above and below it the strip's nodes beside it.
placedWindow randomWindow(const QV_SERVER_NS::SlotsMachine& m, const std::vector<std::vector<long double>>& chances,
                          std::mt19937& draw)
{
    placedWindow w;
    for (size_t r = 0; r < chances.size(); ++r) {
        std::discrete_distribution<int> stop(chances[r].begin(), chances[r].end());
        const int n = int(chances[r].size()), at = stop(draw);
        const QV_SERVER_NS::ReelNode* strip = m.reelStrips + r * size_t(m.reelCapacity);
        w.above[r] = strip[(at + n - 1) % n].symbol;
        w.line[r] = strip[at].symbol;
        w.below[r] = strip[(at + 1) % n].symbol;
    }
    return w;
}

std::string windowText(const placedWindow& w, int reels)
{
    std::ostringstream o;
    o << std::hex;
    for (const auto* row : {&w.above, &w.line, &w.below}) {
        o << (row == &w.above ? "" : " / ");
        for (int r = 0; r < reels; ++r)
            o << (r ? "," : "") << (*row)[size_t(r)];
    }
    return o.str();
}

const std::array<int32_t, kPlacedWords> kThrees = [] {
    std::array<int32_t, kPlacedWords> w{};
    w.fill(3);
    return w;
}();

// Random lines of a machine whose sheet is exact, each reel's stop drawn by
// its strip's chances, played on the first line at the columns' coins
// through the server's evaluation: each line's win must be what the sheet
// reads for it, the row it makes and no other. A line holding a symbol
// counted anywhere is asked again with its symbols off the line, and what
// they pay there is no line's (those rows may be drawn prizes, outside the
// line's exact sum); so is every line of a video machine, whose exact
// return adds up only each line's own part (2045's and 2047's lone diver
// fetches a drawn prize from reel 1 wherever the two stand there). The
// first few faults.
std::vector<std::string> lineFaults(uint32_t id, const paySheet& sheet, const std::set<int>& columns, int count)
{
    std::vector<std::string> faults;
    const std::unique_ptr<QV_SERVER_NS::SlotsMachine> m = QV_SERVER_NS::machineFactory::create(id);
    const std::unique_ptr<placedMachine> placed = placedMachine::of(id);
    if (!m || !placed)
        return {"no machine"};
    const int reels = placed->reels();
    std::vector<std::vector<long double>> chances;
    for (int r = 0; r < reels; ++r)
        chances.push_back(reelChances(*m, r));
    const QV_SERVER_NS::videoMachineEntry* video = QV_SERVER_NS::findVideoMachine(id);
    const bool ownPart = video && (video->series == QV_SERVER_NS::videoSeries::second || video->linePay);
    uint32_t counted = 0;
    for (const payLine& row : sheet.rows)
        if (row.anywhere) {
            counted |= row.symbol;
            for (uint32_t c : row.cells)
                counted |= c;
        }
    std::mt19937 draw(id);
    for (int i = 0; i < count && faults.size() < 3; ++i) {
        placedWindow w = randomWindow(*m, chances, draw), off;
        w.above = w.below = {};
        bool scatter = ownPart;
        for (size_t r = 0; r < size_t(reels); ++r) {
            (r % 2 ? off.below : off.above)[r] = w.line[r];
            scatter = scatter || (w.line[r] & counted & ~sheet.blank);
        }
        for (int column : columns) {
            const int coins = column ? sheet.mostCoins : 1;
            int64_t paid = placed->evaluate(w, coins, 1, kThrees).pay;
            if (scatter)
                paid -= placed->evaluate(off, coins, 1, kThrees).pay;
            const std::vector<uint32_t> line(w.line.begin(), w.line.begin() + reels);
            const long double read = sheetLinePay(sheet, line, column).low * coins;
            if (std::fabs(static_cast<long double>(paid) - read) > 1e-9)
                faults.push_back(windowText(w, reels) + " at " + std::to_string(coins) + " coins: pays " +
                                 std::to_string(paid) + ", the sheet reads " + std::to_string(double(read)));
        }
    }
    return faults;
}

struct sums {
    long double exact = 0;
    sheetFigure sheet;
};

// Random lines a machine of an exact sheet plays at the columns it is
// exact in: a few seconds over every such machine.
constexpr int kLines = 400;

// Each machine's sheet asked once, the columns the tables name summed; the
// machines' exact columns (`exact`) also read line by line.
std::map<std::pair<uint32_t, int>, sums> sumsOf(const std::set<std::pair<uint32_t, int>>& columns,
                                                const std::set<std::pair<uint32_t, int>>& exact)
{
    std::map<std::pair<uint32_t, int>, sums> out;
    std::set<uint32_t> ids;
    for (const auto& c : columns)
        ids.insert(c.first);
    for (uint32_t id : ids) {
        paySheet sheet;
        std::string why;
        if (!machineLayoutPays(id, sheet, why)) {
            ADD_FAILURE() << id << ": " << why;
            continue;
        }
        const std::vector<reelShares> shares = firstLineShares(id, sheet);
        std::set<int> exactColumns;
        for (int c = 0; c < 2; ++c)
            if (exact.count({id, c ? sheet.mostCoins : 1}) && (c == 0 || sheet.mostCoins > 1))
                exactColumns.insert(c);
        if (!exactColumns.empty())
            for (const std::string& fault : lineFaults(id, sheet, exactColumns, kLines))
                ADD_FAILURE() << id << ": " << fault;
        for (int c = 0; c < 2; ++c) {
            const int coins = c ? sheet.mostCoins : 1;
            if (!columns.count({id, coins}) || (c == 1 && coins == 1))
                continue;
            sums s;
            if (!exactFirstLineReturn(id, coins, s.exact, why)) {
                ADD_FAILURE() << id << " at " << coins << ": " << why;
                continue;
            }
            s.sheet = sheetLineReturn(sheet, shares, c);
            // Rows a reel switches on beside the line pay as lines too (3032).
            const sheetFigure more = switchedRowsReturn(id, sheet, c);
            s.sheet.low += more.low;
            s.sheet.high += more.high;
            out[{id, coins}] = s;
        }
    }
    return out;
}

// The machines of ids from `low` up to below `high`: four suites, so that
// the sheets (most of the work) are asked in four processes side by side
// and none runs long alone at the end of a run (a sample under the
// sanitizers, qvtest::machineSample).
void rowsAddUp(uint32_t low, uint32_t high)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    const std::vector<column> exact = joined(kExact, kExactFirstRow), ranged = joined(kRanged, kRangedFirstRow);
    std::set<uint32_t> ids;
    for (const column& c : exact)
        if (c.id >= low && c.id < high)
            ids.insert(c.id);
    for (const column& c : ranged)
        if (c.id >= low && c.id < high)
            ids.insert(c.id);
    const std::vector<uint32_t> sample = qvtest::machineSample(ids);
    const std::set<uint32_t> sampled(sample.begin(), sample.end());
    auto mine = [&](const column& c) { return sampled.count(c.id) != 0; };
    std::set<std::pair<uint32_t, int>> columns, exactColumns;
    for (const column& c : exact)
        if (mine(c))
            columns.insert({c.id, c.coins}), exactColumns.insert({c.id, c.coins});
    for (const column& c : ranged)
        if (mine(c))
            columns.insert({c.id, c.coins});
    const std::map<std::pair<uint32_t, int>, sums> all = sumsOf(columns, exactColumns);
    for (const column& c : exact) {
        if (!mine(c))
            continue;
        const auto it = all.find({c.id, c.coins});
        ASSERT_NE(it, all.end()) << c.id << " has no column of " << c.coins << " coins";
        const sums& s = it->second;
        EXPECT_EQ(s.sheet.low, s.sheet.high) << c.id << " at " << c.coins << " coins: a row became a range";
        EXPECT_NEAR(double(s.sheet.low), double(s.exact), 1e-9) << c.id << " at " << c.coins << " coins";
    }
    for (const column& c : ranged) {
        if (!mine(c))
            continue;
        const auto it = all.find({c.id, c.coins});
        ASSERT_NE(it, all.end()) << c.id << " has no column of " << c.coins << " coins";
        const sums& s = it->second;
        EXPECT_LE(double(s.sheet.low), double(s.exact) + 1e-9) << c.id << " at " << c.coins << " coins";
        EXPECT_GE(double(s.sheet.high), double(s.exact) - 1e-9) << c.id << " at " << c.coins << " coins";
    }
}

TEST(PaySheetSumsBelow3000, TheRowsAddUpToTheExactLineReturn)
{
    rowsAddUp(0, 3000);
}

TEST(PaySheetSums3000To4000, TheRowsAddUpToTheExactLineReturn)
{
    rowsAddUp(3000, 4000);
}

TEST(PaySheetSums4000To8000, TheRowsAddUpToTheExactLineReturn)
{
    rowsAddUp(4000, 8000);
}

TEST(PaySheetSumsFrom8000, TheRowsAddUpToTheExactLineReturn)
{
    rowsAddUp(8000, 100000);
}

// What a line's symbols pay off the line is no line's: 3002's pick of
// {0x20} {0x40} {0x80} on reels 2-4, which no one of them starts alone,
// 3009's burglar on {0x2} of the reel the player chose (reel 1), and
// 2045's and 2047's lone diver {0x1} on reel 2 fetching a drawn prize of
// the class on reel 1 ({0x2}, {0x4}, {0x8}) pay the same off the line, so
// the line keeps only what its rows pay, and the sheet reads that; the
// evaluated line return counts every line so.
TEST(PaySheetSums, ALineKeepsOnlyWhatItsSymbolsDoNotPayOffIt)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    const struct {
        uint32_t id;
        placedWindow w;
        int64_t own; // a coin
    } cases[] = {
        {3002, {{}, {0, 0x20, 0x40, 0x80, 0}, {}}, 0},
        {3009, {{}, {0x2, 0x2, 0, 0, 0}, {}}, 5},
        {3009, {{}, {0x2, 0, 0, 0, 0x2}, {}}, 5},
        {3009, {{}, {0x2, 0x2, 0x2, 0, 0}, {}}, 25},
        // The ends pay nothing, the first table's {0x4} and the wild 2.
        {2045, {{}, {0x4, 0x1, 0x200, 0x4, 0x80}, {}}, 2},
        // {0x4} {0x1} {0x4} on reels 1-3: 20.
        {2045, {{}, {0x4, 0x1, 0x4, 0x400, 0x2}, {}}, 20},
        // The ends' {0x2} 1 and the first table's {0x2} and the wild 1.
        {2047, {{}, {0x2, 0x1, 0x80, 0x80, 0x2}, {}}, 2},
        // Ends unlike: the first table's {0x4} and the wild 2.
        {2047, {{}, {0x4, 0x1, 0x100, 0x100, 0x8}, {}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<placedMachine> m = placedMachine::of(c.id);
        ASSERT_NE(m, nullptr);
        paySheet sheet;
        std::string why;
        ASSERT_TRUE(machineLayoutPays(c.id, sheet, why)) << why;
        std::vector<uint32_t> line(c.w.line.begin(), c.w.line.begin() + m->reels());
        for (uint32_t& x : line)
            x = x ? x : sheet.blank;
        EXPECT_EQ(sheetLinePay(sheet, line, 0).low, static_cast<long double>(c.own));
        for (int32_t word : {1, 3, 150, 999, 123457}) {
            std::array<int32_t, kPlacedWords> ws{};
            ws.fill(word);
            const placedOutcome whole = m->evaluate(c.w, 1, 1, ws), own = m->linePart(c.w, 1, ws);
            EXPECT_GT(whole.pay, c.own) << word; // the feature pays beside the line
            EXPECT_EQ(own.pay, c.own) << word;
            EXPECT_FALSE(own.feature) << word;
            EXPECT_EQ(m->linePart(c.w, 5, ws).pay, 5 * c.own) << word;
        }
    }
    // The pick counted as the line's raised 3002's figure above what its
    // lines' rows pay.
    long double evaluated = 0;
    ASSERT_TRUE(evaluatedLineReturn(3002, 1, evaluated));
    EXPECT_NEAR(double(evaluated), 0.632715, 1e-6);
}

// The spin control a placed window is evaluated with: 3009's burglar and
// 3002's abduction pay on the reel it names (0, 2, 4: reel 1, 3, 5) and on
// no other, so a sheet can ask each choice.
TEST(PaySheetSums, APlacedSpinCarriesTheReelThePlayerChose)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    for (const auto& [id, bit] : {std::pair<uint32_t, uint32_t>{3009, 0x2}, {3002, 0x1}}) {
        SCOPED_TRACE(id);
        std::unique_ptr<placedMachine> m = placedMachine::of(id);
        ASSERT_NE(m, nullptr);
        std::array<int32_t, kPlacedWords> ws{};
        ws.fill(150);
        for (int32_t button : {0, 2, 4}) {
            m->setSpinButton(button);
            for (int reel = 0; reel < 5; ++reel) {
                placedWindow w;
                w.above[size_t(reel)] = bit;
                EXPECT_EQ(m->evaluate(w, 1, 1, ws).pay > 0, reel == button) << button << " " << reel;
            }
        }
    }
}

// Machines whose coins fill their lines one by one take more than one coin
// a line only on every line, so their first line's return at the most
// coins is its symbols' evaluated pays: at one coin, where the bet of one
// line exists, that evaluation is the exact figure of the family's math.
TEST(PaySheetSums, LineOneOfCoinsFillingTheLinesIsEvaluatedAsTheBetOfOneLine)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    for (uint32_t id : {3036u, 6001u, 6003u, 6005u}) {
        SCOPED_TRACE(id);
        long double exact = 0, evaluated = 0;
        std::string why;
        ASSERT_TRUE(exactFirstLineReturn(id, 1, exact, why)) << why;
        ASSERT_TRUE(evaluatedLineReturn(id, 1, evaluated));
        EXPECT_NEAR(double(evaluated), double(exact), 1e-12);
        EXPECT_GT(double(exact), 0.0);
    }
}

// A line that pays a line of symbols otherwise than line 1 does has rows of
// its own on the sheet (6003's three wilds pay 50,000 on line 5, 10,000 on
// the others; 2022's three 0x20 40,000 on line 3 and 20,000 on line 2):
// every line read on its own rows, with those rows in place of the others
// where made, adds up to what that line alone returns, the figure at its
// count of lines less the one at a line fewer.
TEST(PaySheetSums, EveryLineOfItsOwnAddsUpToWhatThatLineReturns)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    const struct {
        uint32_t id;
        std::set<int> own; // the lines with rows of their own
    } machines[] = {{6003, {5}}, {6005, {5}}, {2018, {5}}, {2022, {2, 3}}, {2025, {5}}, {2032, {3}}, {3036, {5}}};
    for (const auto& m : machines) {
        SCOPED_TRACE(m.id);
        paySheet sheet;
        std::string why;
        ASSERT_TRUE(machineLayoutPays(m.id, sheet, why)) << why;
        const std::vector<lineShape> shapes = machineLineShapes(m.id);
        ASSERT_GE(shapes.size(), 3u);
        std::map<int, long double> returned{{0, 0.0L}}; // coins returned at each count of lines, a coin a line
        for (const sharedFigures& f : sharedExactFigures(m.id)) {
            int lines = 0, betpl = 0;
            betShape(m.id, f.bet, lines, betpl);
            if (betpl == 1 && f.bet.charge == lines)
                returned[lines] = f.rtp * lines;
        }
        std::set<int> own;
        for (const payLine& row : sheet.rows)
            if (row.line)
                own.insert(row.line);
        EXPECT_EQ(own, m.own);
        for (int line = 1; line <= int(shapes.size()); ++line) {
            SCOPED_TRACE(line);
            ASSERT_TRUE(returned.count(line) && returned.count(line - 1));
            const sheetFigure f = sheetOwnLineReturn(sheet, lineShares(m.id, sheet, shapes[size_t(line - 1)]), 0, line);
            EXPECT_EQ(f.low, f.high);
            EXPECT_NEAR(double(f.low), double(returned[line] - returned[line - 1]), 1e-9);
        }
    }
}

// The reading itself on small sheets: the best row a line makes, a wild
// standing in on its reels only and not for the symbols its note names,
// times its multiplier, and runs from either end added.
TEST(PaySheetSums, ALineReadsAsThePlayerReadsTheSheet)
{
    constexpr uint32_t A = 0x1, B = 0x2, W = 0x8, S = 0x10, kB = 0x10000000;
    paySheet s;
    s.mostCoins = 5;
    auto row = [](std::vector<uint32_t> cells, int64_t one, int64_t most, int64_t oneTo = 0, int64_t mostTo = 0) {
        payLine r;
        r.cells = std::move(cells);
        r.one = one, r.most = most, r.oneTo = oneTo, r.mostTo = mostTo;
        return r;
    };
    s.rows = {row({A, A, A, 0, 0}, 10, 50), row({A, A, A, A, 0}, 40, 200), row({B, B, B, 0, 0}, 5, 25),
              row({0, 0, B, B, B}, 5, 25), row({S, S, S, 0, 0}, 2, 10, 20, 100)};
    s.rows.push_back(row({A, 0, 0, 0, 0}, 99, 99));
    s.rows.back().anywhere = true; // no line's
    s.wilds = {{W, 0b01110, B, {{}, {2}, {}, {2, 3}, {}}}};
    const struct {
        std::vector<uint32_t> line;
        int column;
        long double low, high;
    } cases[] = {
        {{A, A, A, kB, kB}, 0, 10, 10}, // the run of three
        {{A, A, A, A, kB}, 1, 40, 40},  // the best row: four, per coin of the five
        {{A, W, A, kB, kB}, 0, 20, 20}, // the wild on reel 2 doubles
        {{A, A, A, W, kB}, 0, 80, 120}, // four with the wild on reel 4: 2 or 3 times
        {{W, A, A, kB, kB}, 0, 0, 0},   // not on reel 1
        {{B, W, B, kB, kB}, 0, 0, 0},   // not for B
        {{B, B, B, B, B}, 0, 5, 5},     // either end, not added
        {{S, S, S, kB, kB}, 0, 2, 20},  // a drawn pay's range
        {{W, W, W, kB, kB}, 0, 0, 0},   // wilds alone make no row of another symbol
        {{A, kB, kB, kB, kB}, 0, 0, 0}, // a row counted anywhere is no line's
    };
    for (const auto& c : cases) {
        const sheetFigure f = sheetLinePay(s, c.line, c.column);
        EXPECT_EQ(f.low, c.low) << &c - cases;
        EXPECT_EQ(f.high, c.high) << &c - cases;
    }
    s.eitherEnd = s.endsAdd = true;
    s.rows[3].cells = {0, 0, B, B, B};
    EXPECT_EQ(sheetLinePay(s, {B, B, B, kB, kB}, 0).low, 5);
    EXPECT_EQ(sheetLinePay(s, {B, B, B, B, B}, 0).low, 10); // both ends, added
    // A wild whose multiplier counts once a line, however many stand in.
    s.wilds[0].times = {{}, {2}, {}, {2}, {}};
    s.wilds[0].reels = 0b01010;
    EXPECT_EQ(sheetLinePay(s, {A, W, A, W, kB}, 0).low, 160); // each doubles: 40 x 2 x 2
    s.wilds[0].once = true;
    EXPECT_EQ(sheetLinePay(s, {A, W, A, W, kB}, 0).low, 80); // once: 40 x 2
    // A line's chances: the sum weighs every line by its reels' shares.
    const std::vector<reelShares> shares(5, reelShares{{A, 0.5L}, {kB, 0.5L}});
    EXPECT_EQ(sheetLineReturn(s, shares, 0).low, 10 * 0.125L * 0.5L + 40 * 0.0625L);
}

// Free spins a row starts at the most coins: the line pays their sum, so
// many times, in place of its own pay, each free spin worth a spin at those
// coins; at one coin the row starts nothing and the sum is the lines'.
TEST(PaySheetSums, FreeSpinsPayTheirSumInPlaceOfTheRow)
{
    constexpr uint32_t A = 0x1, T = 0x2, kB = 0x10000000;
    paySheet s;
    s.mostCoins = 3;
    s.freeSpins = 10, s.freeCoins = 3, s.freeTimes = 3;
    payLine a, t;
    a.cells = {A, A, A}, a.one = 10, a.most = 30;
    t.cells = {T, T, T}, t.one = 0, t.most = 30, t.startsFree = true;
    s.rows = {a, t};
    const std::vector<reelShares> shares(3, reelShares{{A, 0.5L}, {T, 0.25L}, {kB, 0.25L}});
    // A spin at 3 coins: 30 x 1/8 + 30 x 1/64 = 4.21875 coins; a trigger
    // pays 3 x 10 x 4.21875 = 126.5625 in place of its 30.
    EXPECT_EQ(sheetLineReturn(s, shares, 1).low, (4.21875L + (126.5625L - 30) / 64) / 3);
    EXPECT_EQ(sheetLineReturn(s, shares, 0).low, 10 * 0.125L);
    EXPECT_EQ(sheetLinePay(s, {T, T, T}, 1).low, 10) << "a line's own pay, as the row shows it";
    s.freeCoins = 1; // spins started at one coin only: none in the column of three
    EXPECT_EQ(sheetLineReturn(s, shares, 1).low, 4.21875L / 3);
}

// A wild that counts on the line also from just above or below a blank
// there: as the wild on the line for every row but one whose symbols must
// stand on the line itself, and a row made only with one or more so.
TEST(PaySheetSums, AWildBesideTheLineReadsAsItsNoteSays)
{
    constexpr uint32_t A = 0x1, W = 0x10, kB = 0x10000000, Wb = W | kBesideLine;
    paySheet s;
    s.mostCoins = 3;
    auto row = [](std::vector<uint32_t> cells, int64_t one, besideRule beside = besideRule::counts) {
        payLine r;
        r.cells = std::move(cells);
        r.one = r.most = one;
        r.beside = beside;
        return r;
    };
    s.rows = {row({W, W, W}, 1000, besideRule::lineOnly), row({W, W, W}, 200, besideRule::needed), row({A, A, A}, 100),
              row({W, W, kB}, 5)};
    s.wilds = {{W, 0b111, 0, {{}, {}, {}}}};
    s.wilds[0].besideReels = 0b111;
    const struct {
        std::vector<uint32_t> line;
        long double pay;
    } cases[] = {
        {{W, W, W}, 1000},   // all on the line
        {{W, Wb, W}, 200},   // one beside: the lesser prize, not the top
        {{Wb, Wb, Wb}, 200}, // all beside
        {{A, Wb, A}, 100},   // beside, it stands in as on the line
        {{W, Wb, kB}, 5},    // and counts as a wild of its own
        {{A, A, kB}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetLinePay(s, c.line, 0).low, c.pay) << &c - cases;
    // Where the note does not say it counts, the reel shows its blank.
    s.wilds[0].besideReels = 0b011;
    EXPECT_EQ(sheetLinePay(s, {W, W, Wb}, 0).low, 5);
    EXPECT_EQ(sheetLinePay(s, {W, Wb, W}, 0).low, 200);
    s.wilds[0].besideReels = 0;
    EXPECT_EQ(sheetLinePay(s, {W, Wb, W}, 0).low, 0);
    EXPECT_EQ(sheetLinePay(s, {A, A, Wb}, 0).low, 0);
}

// Two groups of rows on one line add, each its best; where the longest row
// pays, a longer row beats a shorter one paying more.
TEST(PaySheetSums, GroupsAddAndTheLongestRowPays)
{
    constexpr uint32_t A = 0x1, B = 0x2, kB = 0x10000000;
    auto row = [](std::vector<uint32_t> cells, int64_t one, int group = 0) {
        payLine r;
        r.cells = std::move(cells);
        r.one = r.most = one;
        r.group = group;
        return r;
    };
    paySheet s;
    s.rows = {row({A, A, 0, 0, 0}, 20), row({A | B, A | B, A | B, 0, 0}, 5), row({0, 0, B, B, B}, 10),
              row({0, 0, 0, B, B}, 3)};
    const struct {
        std::vector<uint32_t> line;
        int groupOfA; // the group of the row of two A
        bool longest;
        long double pay;
    } cases[] = {
        {{A, A, B, B, B}, 0, false, 20},   // one group: the best of all
        {{A, A, B, B, B}, 1, false, 30},   // the A row beside the B rows: 20 + 10
        {{A, A, B, kB, kB}, 0, true, 5},   // three mixed before two A
        {{A, A, B, kB, kB}, 0, false, 20}, // the best
        {{A, A, B, kB, kB}, 1, true, 25},  // each group its longest: 20 + 5
        {{kB, A, B, B, B}, 0, true, 10},   // three B before two
    };
    for (const auto& c : cases) {
        s.rows[0].group = c.groupOfA;
        s.longestPays = c.longest;
        EXPECT_EQ(sheetLinePay(s, c.line, 0).low, c.pay) << &c - cases;
    }
}

} // namespace
namespace {

// Where a line pays the first row of the machine's table it makes, three
// wilds before two of another symbol pay the wilds' row (first in the
// table, with the first symbol's), not the other's five; rows of one place
// pay their best, and a row no table row pays comes last.
TEST(PaySheetSums, TheFirstRowOfTheTablePaysWhereTheNoteSaysSo)
{
    using namespace slotmath;
    constexpr uint32_t A = 0x1, B = 0x2, W = 0x8, kB = 0x10000000;
    auto row = [](std::vector<uint32_t> cells, int64_t one, int order) {
        payLine r;
        r.cells = std::move(cells);
        r.one = r.most = one;
        r.order = order;
        return r;
    };
    paySheet s;
    s.rows = {row({A, A, A, 0, 0}, 10, 0), row({W, W, W, 0, 0}, 10, 0), row({A, A, A, A, 0}, 30, 1),
              row({B, B, B, B, B}, 50, 2), row({B, B, B, 0, 0}, 5, -1)};
    s.wilds = {{W, 0b11111, 0, std::vector<std::vector<int64_t>>(5)}};
    const struct {
        std::vector<uint32_t> line;
        bool first;
        long double pay;
    } cases[] = {
        {{W, W, W, B, B}, false, 50}, // the best: five B
        {{W, W, W, B, B}, true, 10},  // the wilds' three come first
        {{A, A, W, B, B}, true, 10},  // as three A
        {{A, A, A, A, B}, true, 10},  // three A before four: the table's order
        {{A, A, A, A, B}, false, 30}, {{B, B, B, B, B}, true, 50},
        {{B, B, B, kB, kB}, true, 5}, // a row of no place, alone
        {{W, W, B, kB, kB}, true, 5},
    };
    for (const auto& c : cases) {
        s.firstRowPays = c.first;
        EXPECT_EQ(sheetLinePay(s, c.line, 0).low, c.pay) << &c - cases;
    }
}

} // namespace
namespace {

// A row counted on the line is made by so many of its symbols on any reels
// (one or more of those it needs among them), and a row needing a symbol on
// the line only with it there; where the first row a line makes pays, the
// count rows and the others pay in their order.
TEST(PaySheetSums, ARowCountedOnTheLineReadsByHowManyStandOnIt)
{
    using namespace slotmath;
    constexpr uint32_t A = 0x1, A2 = 0x2, C = 0x4, D = 0x8, M = 0x10, kB = 0x10000000;
    auto counted = [](uint32_t of, int n, uint32_t with, int64_t one, int order) {
        payLine r;
        r.onLine = true;
        r.symbol = of, r.count = n, r.withOne = with;
        r.one = r.most = one;
        r.order = order;
        return r;
    };
    paySheet s;
    s.rows = {counted(A, 4, 0, 100, 0), counted(A | A2, 4, A2, 200, 0), counted(A, 3, 0, 10, 2),
              counted(A | A2, 3, A2, 20, 2)};
    payLine mixed; // C D on reels 1-2, needing an M anywhere on the line
    mixed.cells = {C, D, 0, 0, 0}, mixed.withOne = M, mixed.one = mixed.most = 15, mixed.order = 1;
    s.rows.push_back(mixed);
    const struct {
        std::vector<uint32_t> line;
        bool first;
        long double pay;
    } cases[] = {
        {{A, kB, A, kB, A}, false, 10},  // three on reels apart
        {{A, A2, kB, A, kB}, false, 20}, // one of them the double
        {{A, A, A, A, kB}, false, 100},  // four plain
        {{A2, A, A, A, kB}, false, 200}, // four with the double
        {{A, A, C, kB, kB}, false, 0},   // two are no row
        {{C, D, kB, kB, kB}, false, 0},  // the mixed row without its M
        {{C, D, kB, kB, M}, false, 15},  // with it
        {{C, D, A, A2, A}, false, 20},   // three counted beside a pair lacking its M
        {{C, D, A, A, M}, false, 15},    // two counted: the mixed row
        {{C, D, A2, A, A}, true, 20},    // first: no mixed row without its M, so the three
        {{M, D, A, A, A}, true, 10},     // an M alone makes no mixed row
        {{C, D, A2, M, A}, true, 15},    // first: the mixed row before three
        {{A, D, A, A, A}, true, 100},    // four before it
    };
    for (const auto& c : cases) {
        s.firstRowPays = c.first;
        EXPECT_EQ(sheetLinePay(s, c.line, 0).low, c.pay) << &c - cases;
    }
}

} // namespace
namespace {

using namespace slotmath;

// 7003's own lines, as its evaluation reads them (row 0 the stop, 1 above,
// 2 below) turned to the sheet's rows (-1 above, 0 the line, +1 below).
std::vector<lineShape> linesOf7003()
{
    std::vector<lineShape> out;
    const QV_SERVER_NS::video1Source* v = QV_SERVER_NS::findVideo1Source(7003);
    if (!v || !v->tables)
        return out;
    const QV_SERVER_NS::video1SourceTables t = v->tables();
    for (int i = 0; i < t.valueCount; ++i)
        if (std::string(t.values[i].name) == "lineconfig")
            for (int at = 0; at + 4 <= t.values[i].count; at += 4) {
                lineShape s{};
                for (int r = 0; r < 4; ++r) {
                    const int32_t row = t.values[i].values[at + r];
                    s[size_t(r)] = row == 1 ? -1 : row == 2 ? 1 : 0;
                }
                out.push_back(s);
            }
    return out;
}

// Every win of 7003 on its 25 lines is what its sheet reads, line by line
// (the first row of the table each line makes, the wild 0x1 standing in
// for 0x4-0x200 and never for 0x2), plus the tokens counted anywhere, which
// pay nothing: random windows of its main strips at one coin and at ten a
// line, and windows whose wins are easily miscounted from the reels.
TEST(PaySheetWindows, EveryWinOf7003IsWhatItsSheetReadsOnItsLines)
{
    privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    paySheet sheet;
    std::string why;
    ASSERT_TRUE(machineLayoutPays(7003, sheet, why)) << why;
    ASSERT_EQ(sheet.mostCoins, 10);
    const std::vector<lineShape> lines = linesOf7003();
    ASSERT_EQ(lines.size(), 25u);
    const std::unique_ptr<QV_SERVER_NS::SlotsMachine> m = QV_SERVER_NS::machineFactory::create(7003);
    const std::unique_ptr<placedMachine> placed = placedMachine::of(7003);
    ASSERT_TRUE(m && placed);
    std::vector<std::vector<long double>> chances;
    for (int r = 0; r < 4; ++r)
        chances.push_back(reelChances(*m, r));
    constexpr uint32_t W = 0x1, P = 0x400;
    const struct {
        placedWindow w; // rows above, on and below the stop
        int64_t pays;   // at one coin on 25 lines
        bool ranged;    // a line of the pick, whose prize is drawn
    } cases[] = {
        // Four 0x200 across the top (line 2) pay 25, and three of them on
        // line 14 (top, top, centre, bottom) 5 more: 30 at a bet of 25.
        {{{0x200, 0x200, 0x200, 0x200}, {0x2, 0x80, 0x200, 0x100}, {0x10, 0x200, 0x100, 0x100}}, 30, false},
        // Three 0x20 on the line pay on lines 1, 6, 8, 12 and 14 through the
        // wilds above them; the wilds' two 3, the 0x4 below 2 on lines 3 and 15.
        {{{W, W, 0, 0}, {0x20, 0x20, 0x20, 0}, {0x4, 0x4, 0, 0}}, 132, false},
        {{{0, 0, 0, 0}, {P, P, P, P}, {0, 0, 0, 0}}, 500, true},                  // the pick, its prize by the words
        {{{0x800, 0x1000, 0x800, 0x2000}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0, false}, // tokens, not paid
        {{{0, 0, 0, 0}, {0x2, W, 0, 0}, {0, 0, 0, 0}}, 0, false},                 // no wild for 0x2
        // Four 0x4 (the wild stands in) before three wilds; lines 16 and 17
        // take the wilds' two.
        {{{0, 0, 0, 0}, {W, W, W, 0x4}, {0, 0, 0, 0}}, 506, false},
        {{{0, 0, 0, 0}, {W, W, W, W}, {0, 0, 0, 0}}, 5006, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(windowText(c.w, 4));
        EXPECT_EQ(placed->evaluate(c.w, 1, 25, kThrees).pay, c.pays);
        const sheetFigure read = windowPay(sheet, c.w, 4, 0, lines);
        EXPECT_LE(read.low, c.pays);
        EXPECT_GE(read.high, c.pays);
        EXPECT_EQ(read.high > read.low, c.ranged);
    }
    std::mt19937 draw(7003);
    int wins = 0;
    for (int i = 0; i < 3000; ++i) {
        const placedWindow w = randomWindow(*m, chances, draw);
        for (int column : {0, 1}) {
            const int coins = column ? 10 : 1;
            const int64_t paid = placed->evaluate(w, coins, 25, kThrees).pay;
            const sheetFigure read = windowPay(sheet, w, 4, column, lines);
            const long double p = static_cast<long double>(paid);
            EXPECT_TRUE(p >= read.low - 1e-9 && p <= read.high + 1e-9)
                << windowText(w, 4) << " at " << coins << " coins a line pays " << paid << ", the sheet reads "
                << double(read.low) << "-" << double(read.high);
            if (read.high == read.low) {
                EXPECT_EQ(read.low, p);
            }
            wins += paid > 0;
        }
    }
    EXPECT_GT(wins, 1000);
}

} // namespace
