// The first-series video export reads what the server plays: for every
// exported machine the class row, the main strips (node by node, as the
// factory's machine reads them), every strip set and feature table of its
// data, line sets A and B, and every pay table, draw table and own line
// shape its source lists equal the server's, under the names the machine's
// module reads.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "linePayEngine.h"
#include "machineFactory.h"
#include "scatterPrize.h"
#include "scriptData.h"
#include "scriptDataLinePay.h"
#include "scriptDataVideo.h"
#include "scriptDataVideo2.h"
#include "sourceConstants.h"
#include "spinGroups.h"
#include "v2Lines.h"
#include "video1ScriptTables.h"
#include "video2Data.h"
#include "videoData.h"

namespace {

namespace srv = QV_SERVER_NS;
using scriptconst::constantOf;
using values = std::vector<long long>;

// Flattens a table of 16-bit values into one list of long long, the type constantOf's results are
// compared as, so whole tables can be matched with a single equality. It reads rows times width
// values from v in one run, so the table must be contiguous: 3 rows of width 4 give 12 values,
// with row 1 starting at index 4.
values shorts(const int16_t* v, int rows, int width)
{
    return values(v, v + size_t(rows) * size_t(width));
}

// Compares the scalar constants first, then the strips. A failing ASSERT here returns from this
// helper only; the calling test goes on with its other checks of the same machine.
void expectClassRow(std::string const& source, const srv::videoClass& c, srv::SlotsMachine& m)
{
    EXPECT_EQ(constantOf(source, "REQUEST_GROUP"), values{static_cast<long long>(srv::spinGroupOf(c.id))});
    // The braces matter: values{5} is a list holding the one number 5, while values(5) would be
    // five zeros.
    EXPECT_EQ(constantOf(source, "REEL_COUNT"), values{m.reelCount});
    EXPECT_EQ(constantOf(source, "PAY_LINES"), values{m.payLines});
    EXPECT_EQ(constantOf(source, "BET_MAX"), values{c.maxBet});
    EXPECT_EQ(constantOf(source, "COINS_PER_LINE"), values{m.coinsPerLine});
    EXPECT_EQ(constantOf(source, "LINE_SOURCE"), values{int(c.shape)});
    EXPECT_EQ(constantOf(source, "PROGRESSIVE"), values{c.progressive});
    // A script constant is read as a list even when it holds one number; at(0) throws on an empty
    // list instead of reading past its end.
    long long stride = constantOf(source, "STRIP_STRIDE").at(0);
    values strips = constantOf(source, "STRIPS"), nodes = constantOf(source, "REEL_NODES");
    ASSERT_EQ(stride, m.reelCapacity);
    // All five node counts are compared whatever the reel count is, so the entries of reels the
    // machine doesn't use must match too.
    ASSERT_EQ(nodes, values(m.reelNodeCounts, m.reelNodeCounts + 5));
    // Strips lie reel after reel, each taking a full stride: with a stride of 64, reel 2 node 3 is
    // at 2 * 64 + 3 = 131. Only the nodes below each reel's count are compared, not the padding
    // behind them. The cast to uint32_t lets a symbol written as a negative number match its
    // unsigned form.
    for (int r = 0; r < m.reelCount; ++r)
        for (int i = 0; i < m.reelNodeCounts[r]; ++i)
            ASSERT_EQ(uint32_t(strips.at(size_t(r * stride + i))), m.getReelSymbol(r, i))
                << "reel " << r << " node " << i;
}

// Walks the strip sets and feature tables held for this id and looks each one up in the script
// under a name built from the set's or table's own name.
void expectData(std::string const& source, uint32_t id)
{
    const srv::videoData* d = srv::findVideoData(id);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < d->setCount; ++i) {
        const srv::videoStripSet& s = d->sets[i];
        // The main set uses the bare constant names; any other set adds its name, so a set called
        // "x" is read from STRIPS_x, SET_NODES_x and CUM_WEIGHTS_x.
        std::string n = std::string(s.name) == "main" ? "" : "_" + std::string(s.name);
        SCOPED_TRACE(s.name);
        values strips = constantOf(source, "STRIPS" + n);
        // The size covers the padding of every reel, which makes the indexing below valid as long
        // as no count exceeds the stride.
        ASSERT_EQ(strips.size(), size_t(s.reels) * size_t(s.stride));
        EXPECT_EQ(constantOf(source, "SET_NODES" + n), values(s.counts, s.counts + 5));
        for (int r = 0; r < s.reels; ++r)
            for (int k = 0; k < s.counts[r]; ++k)
                ASSERT_EQ(uint32_t(strips[size_t(r * s.stride + k)]), srv::stripSymbol(s, r, k));
        // Only the main set has an empty suffix, so the cumulative weights are compared for the
        // other sets alone.
        if (n.empty())
            continue;
        values weights = constantOf(source, "CUM_WEIGHTS" + n);
        ASSERT_EQ(weights.size(), strips.size());
        // Unlike the symbols above, the weights are compared over the whole stride of each reel,
        // padding included.
        for (size_t k = 0; k < weights.size(); ++k)
            ASSERT_EQ(weights[k], s.nodes[k].cumWeight) << "node " << k;
    }
    for (int i = 0; i < d->tableCount; ++i) {
        const srv::videoTable& t = d->tables[i];
        std::string n = "T" + std::to_string(id) + "_" + t.name;
        EXPECT_EQ(constantOf(source, n), shorts(t.values, t.rows, t.width)) << n;
        // The flat list has lost its shape: 12 values could be 3 rows of 4 or 4 rows of 3, so the
        // width is checked as a constant of its own.
        EXPECT_EQ(constantOf(source, n + "_WIDTH"), values{t.width}) << n;
    }
}

// Compares the pay tables, draw tables and value lists of one source. The video test calls it for
// a machine's own tables and again for the shared ones where the source has them, so both kinds
// follow the same naming.
void expectSourceTables(std::string const& source, const srv::video1SourceTables& t)
{
    for (int i = 0; i < t.payCount; ++i) {
        const srv::lineTable& p = *t.pays[i].table;
        std::string n = std::string("PAY_") + t.pays[i].name;
        values rows = constantOf(source, n);
        // Each pay row takes six values, five reel masks and then the pay: the pay of row 2 is at
        // 2 * 6 + 5 = 17.
        ASSERT_EQ(rows.size(), size_t(p.count) * 6) << n;
        for (int k = 0; k < p.count; ++k) {
            for (int r = 0; r < 5; ++r)
                EXPECT_EQ(uint32_t(rows[size_t(k * 6 + r)]), p.rows[k].mask[r]) << n << " row " << k;
            EXPECT_EQ(rows[size_t(k * 6 + 5)], p.rows[k].pay) << n << " row " << k;
        }
        EXPECT_EQ(constantOf(source, n + "_TOP"), values{p.top}) << n;
    }
    for (int i = 0; i < t.drawCount; ++i) {
        std::string n = std::string("D_") + t.draws[i].name;
        EXPECT_EQ(constantOf(source, n), shorts(t.draws[i].values, t.draws[i].rows, t.draws[i].width)) << n;
        EXPECT_EQ(constantOf(source, n + "_ROWS"), values{t.draws[i].rows}) << n;
    }
    for (int i = 0; i < t.valueCount; ++i) {
        std::string n = std::string("V_") + t.values[i].name;
        EXPECT_EQ(constantOf(source, n), values(t.values[i].values, t.values[i].values + t.values[i].count)) << n;
    }
}

// Joins the source's own line shapes, five positions a line, into one list in line order.
void expectOwnLines(std::string const& source, const srv::video1SourceTables& t)
{
    values own;
    for (int l = 0; l < t.ownLineCount; ++l)
        own.insert(own.end(), t.ownLines[l], t.ownLines[l] + 5);
    // The count must be exported even when it is zero; the list itself is looked up only when
    // there are lines to compare.
    EXPECT_EQ(constantOf(source, "OWN_LINE_COUNT"), values{t.ownLineCount});
    if (t.ownLineCount) {
        EXPECT_EQ(constantOf(source, "OWN_LINES"), own);
    }
}

TEST(ScriptData, VideoExportsEqualTheServersTables)
{
    srv::registerAllMachines();
    std::vector<uint32_t> ids = slotmath::videoScriptMachines();
    // The lower bound lets the list grow, yet keeps the loop below from passing with nothing to
    // check.
    ASSERT_GE(ids.size(), 4u);
    values setA, setB;
    for (int l = 0; l < 9; ++l)
        for (int r = 0; r < 5; ++r) {
            setA.push_back(srv::kLineSetA[l][r]);
            setB.push_back(srv::kLineSetB[l][r]);
        }
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(id, source, why)) << why;
        EXPECT_EQ(slotmath::scriptFamily(id), "video");
        const srv::videoClass* c = srv::findVideoClass(id);
        const srv::video1Source* src = srv::findVideo1Source(id);
        auto machine = srv::machineFactory::create(id);
        // The helpers below take references to the class row and the machine, so all three
        // pointers must be known to be set first.
        ASSERT_TRUE(c && src && machine);
        ASSERT_EQ(machine->machineId, id);
        expectClassRow(source, *c, *machine);
        EXPECT_EQ(constantOf(source, "LINE_SET_A"), setA);
        EXPECT_EQ(constantOf(source, "LINE_SET_B"), setB);
        expectData(source, id);
        expectSourceTables(source, src->tables());
        expectOwnLines(source, src->tables());
        if (src->shared)
            expectSourceTables(source, src->shared());
        EXPECT_NE(source.find("include \"" + slotmath::scriptRuleModule(id) + "\""), std::string::npos);
    }
}

TEST(ScriptData, VideoMachinesOfOneSourceShareItsTables)
{
    // 3003's module plays 3018 and 3021 too: their feature and draw tables
    // come along under their own names.
    std::string source, why;
    ASSERT_TRUE(slotmath::scriptData(3003, source, why)) << why;
    EXPECT_FALSE(constantOf(source, "D_lanternprob").empty());
    EXPECT_FALSE(constantOf(source, "PAY_drilk").empty());
    EXPECT_EQ(slotmath::scriptRuleModule(3018), slotmath::scriptRuleModule(3003));
}

// Flattens count line shapes, five positions each. The count comes from the caller because the
// pointer no longer carries the size of the array.
values shapes(const srv::lineShape* lines, int count)
{
    values v;
    for (int l = 0; l < count; ++l)
        v.insert(v.end(), lines[l], lines[l] + 5);
    return v;
}

// The strips to compare against come in as nodes, so the main and the respin strips share this
// check. The list must have room for five reels whatever d.reels is: three reels with a stride of
// 32 still need 160 values, of which only the nodes of the first three reels are compared.
void expectStrips(std::string const& source, std::string const& name, const srv::v2Data& d, const srv::ReelNode* nodes)
{
    values strips = constantOf(source, name);
    ASSERT_EQ(strips.size(), size_t(5 * d.stride)) << name;
    for (int r = 0; r < d.reels; ++r)
        for (int i = 0; i < d.nodes[r]; ++i)
            ASSERT_EQ(uint32_t(strips[size_t(r * d.stride + i)]), nodes[r * d.stride + i].symbol)
                << name << " reel " << r << " node " << i;
}

// Every second-series machine of the family: its data, the series' line
// tables and its module's include.
void expectV2Exports(std::vector<uint32_t> const& ids, std::string const& family)
{
    // A failing ASSERT in this loop leaves the helper, so the ids after it in the list go
    // unchecked in that run.
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(id, source, why)) << why;
        EXPECT_EQ(slotmath::scriptFamily(id), family);
        const srv::v2Data* d = srv::findVideo2Data(id);
        auto machine = srv::machineFactory::create(id);
        ASSERT_TRUE(d && machine);
        EXPECT_EQ(constantOf(source, "REQUEST_GROUP"), values{static_cast<long long>(srv::spinGroupOf(id))});
        EXPECT_EQ(constantOf(source, "REEL_COUNT"), values{machine->reelCount});
        EXPECT_EQ(constantOf(source, "PAY_LINES"), values{machine->payLines});
        EXPECT_EQ(constantOf(source, "BET_MAX"), values{machine->maxCoins});
        EXPECT_EQ(constantOf(source, "COINS_PER_LINE"), values{machine->coinsPerLine});
        EXPECT_EQ(constantOf(source, "STRIP_STRIDE"), values{machine->reelCapacity});
        EXPECT_EQ(constantOf(source, "REEL_NODES"), values(machine->reelNodeCounts, machine->reelNodeCounts + 5));
        expectStrips(source, "STRIPS", *d, machine->reelStrips);
        // A machine without respin strips must export its main strips again under this name;
        // HAS_RESPIN_STRIPS, 1 or 0, tells the two cases apart.
        expectStrips(source, "RESPIN_STRIPS", *d, d->respinStrips ? d->respinStrips : d->strips);
        EXPECT_EQ(constantOf(source, "HAS_RESPIN_STRIPS"), values{d->respinStrips != nullptr});
        for (int t = 0; t < d->tableCount; ++t) {
            const srv::v2Table& table = d->tables[t];
            std::string n = std::string("V2_") + table.name;
            values rows = constantOf(source, n), want;
            for (int i = 0; i < table.count; ++i) {
                for (uint32_t m : table.rows[i].mask)
                    want.push_back(static_cast<int32_t>(m));
                want.push_back(table.rows[i].pay);
                want.insert(want.end(), table.rows[i].extra, table.rows[i].extra + 4);
            }
            EXPECT_EQ(rows, want) << n;
            EXPECT_EQ(constantOf(source, n + "_TOP"), values{table.top}) << n;
            EXPECT_EQ(constantOf(source, n + "_TOP_ROW"), values{table.topRow}) << n;
        }
        // These line tables are expected in every export that comes through here, whichever of
        // them the machine plays.
        EXPECT_EQ(constantOf(source, "LINE_SET_A"), shapes(srv::kLineSetA, 9));
        EXPECT_EQ(constantOf(source, "LINES_FIFTEEN"), shapes(srv::kLinesFifteen, 15));
        EXPECT_EQ(constantOf(source, "LINES_CODED"), shapes(srv::kLinesCoded, 9));
        EXPECT_EQ(constantOf(source, "LINES_TWENTY_FIVE"), shapes(srv::kLinesTwentyFive, srv::kTwoWayLines));
        EXPECT_EQ(constantOf(source, "LINES_SECOND"), shapes(srv::kLinesSecond, srv::kSecondLines));
        EXPECT_EQ(constantOf(source, "LINES_RESPIN"), shapes(srv::kLinesRespin, 9));
        EXPECT_EQ(constantOf(source, "LINES_THREE_REEL"), shapes(srv::kLinesThreeReel, 9));
        const srv::scatterPrizeRules* rules = srv::findScatterPrizeRules(id);
        // -1 stands for a machine that has no scatter prize rules.
        EXPECT_EQ(constantOf(source, "SCATTER_INPUT"), values{rules ? int(rules->input) : -1});
        EXPECT_EQ(constantOf(source, "SCATTER_ADDS"), values{rules ? int(rules->adds) : -1});
        EXPECT_NE(source.find("include \"" + slotmath::scriptRuleModule(id) + "\""), std::string::npos);
    }
}

TEST(ScriptData, Video2ExportsEqualTheServersData)
{
    srv::registerAllMachines();
    std::vector<uint32_t> ids = slotmath::video2ScriptMachines();
    ASSERT_GE(ids.size(), 11u);
    expectV2Exports(ids, "video2");
}

TEST(ScriptData, TwoWayAndLinePayExportsEqualTheServersData)
{
    // The 35: eight two-way machines and the line-pay ones, each with the
    // line table of its line count that the line loop reads.
    srv::registerAllMachines();
    std::vector<uint32_t> twoWay, linePay;
    for (uint32_t id : slotmath::linePayScriptMachines())
        (id <= 8013 ? twoWay : linePay).push_back(id);
    ASSERT_EQ(twoWay.size(), 8u);
    ASSERT_EQ(linePay.size(), 27u);
    expectV2Exports(twoWay, "twoway");
    expectV2Exports(linePay, "linepay");
    for (uint32_t id : slotmath::linePayScriptMachines()) {
        SCOPED_TRACE(id);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(id, source, why)) << why;
        const srv::v2Data* d = srv::findVideo2Data(id);
        // More than 9 lines selects the table of 25 shapes, or 125 values; 9 or fewer selects 9
        // shapes, or 45 values.
        EXPECT_EQ(constantOf(source, "LINE_PAY_SHAPES"), shapes(srv::linePayShapes(d->lines), d->lines > 9 ? 25 : 9));
        int16_t window[6] = {}, heights[3] = {};
        // Two-way machines must report no group values, and the clearing and group constants after
        // this branch are not looked up for them.
        if (id <= 8013) {
            EXPECT_FALSE(srv::linePayGroupValues(id, window, heights));
            continue;
        }
        srv::linePayClearing how = srv::linePayClearingOf(id);
        EXPECT_EQ(constantOf(source, "CLEAR_LINE_STATE"), values{how.lineState});
        EXPECT_EQ(constantOf(source, "CLEARS_LINE_STATE"), values{how.clearsLineState});
        EXPECT_EQ(constantOf(source, "CLEARS_LINE_FLAG"), values{how.clearsLineFlag});
        EXPECT_EQ(constantOf(source, "CLEARS_FEATURE3"), values{how.clearsFeature3});
        // This call fills window and heights, so it must succeed before they are compared;
        // otherwise the script would be held against the zeros they start with.
        ASSERT_TRUE(srv::linePayGroupValues(id, window, heights));
        EXPECT_EQ(constantOf(source, "GROUP_WINDOW"), values(window, window + 6));
        EXPECT_EQ(constantOf(source, "GROUP_HEIGHTS"), values(heights, heights + 3));
    }
}

TEST(ScriptData, Video2TablesAnotherMachineOfTheModuleReadsAreEmpty)
{
    // 4010's inverse table is read by the line-trigger module that 4008
    // shares; 4008 has none, so its script finds an empty one, as the
    // server's machine does.
    std::string source, why;
    ASSERT_TRUE(slotmath::scriptData(4008, source, why)) << why;
    EXPECT_EQ(constantOf(source, "V2_payt_inv_ROWS"), values{0});
    ASSERT_TRUE(slotmath::scriptData(4010, source, why)) << why;
    EXPECT_GT(constantOf(source, "V2_payt_inv_ROWS").at(0), 0);
}

} // namespace
