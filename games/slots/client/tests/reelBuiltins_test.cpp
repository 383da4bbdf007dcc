// The spin-result and reel built-ins through the client table: results in
// the order they came, the stop lookups, strips replaced and restored, the
// cell operations, the bounds written to script words and the reel sounds.
#include "reelKit.h"

namespace reelbuiltins_unit {

using namespace reelkit;

class ReelBuiltins : public ReelMachine {
protected:
    void SetUp() override
    {
        ReelMachine::SetUp();
        g_userinfo.spinSpeed = 1;
    }
};

TEST_F(ReelBuiltins, ResultsAreTakenOldestFirst)
{
    build({evenStrip(9)});
    int32_t const seq = slotsvm::wordAt::seqId, rand = slotsvm::wordAt::randnums;
    globals(seq, {-5});
    call("GetResultData", {});   // none queued: the words stay
    EXPECT_EQ(globalWord(seq), -5);
    queueResult(3, {1, 2, 3, 4, 5});
    queueResult(4, {6, 7, 8, 0, 1});
    call("PeekResultData", {});
    EXPECT_EQ(globalWord(seq), 3);
    EXPECT_EQ(globalWord(rand + 4 * 19), 319);
    EXPECT_EQ(g_qSpinResult.size(), 2u);
    call("GetResultData", {});
    EXPECT_EQ(g_qSpinResult.size(), 1u);
    EXPECT_EQ(g_qSpinResult.front().number, 4);
    EXPECT_EQ(call("RandomPosition", {2}), 8);
    call("GetResultData", {});
    EXPECT_EQ(globalWord(seq), 4);
    EXPECT_EQ(globalWord(rand), 400);
    EXPECT_TRUE(g_qSpinResult.empty());
    queueResult(5, {});
    call("FlushResultBuffer", {});
    EXPECT_TRUE(g_qSpinResult.empty());
    EXPECT_EQ(call("ReadyForNextSpin", {}), 1);
}

TEST_F(ReelBuiltins, StopLookupsOfTheOldestResult)
{
    build({evenStrip(9), evenStrip(3)});
    EXPECT_EQ(call("RandomPosition", {0}), -99);    // nothing queued
    EXPECT_EQ(call("PeekReelSymbolId", {0, 0}), 0);
    queueResult(1, {0, 7, 2, 3, 4});
    queueResult(2, {5, 5, 5, 5, 5});
    struct lookupCase {
        char const* name;
        int32_t reel, which, want;
    };
    lookupCase const cases[] = {
        {"RandomPosition", 0, 0, 0},     {"RandomPosition", 4, 0, 4},     {"RandomPosition", 5, 0, -99},
        {"RandomPosition", -1, 0, -99},  {"PeekReelSymbolId", 0, 1, 108}, // above stop 0: the last entry
        {"PeekReelSymbolId", 0, 2, 101}, {"PeekReelSymbolId", 0, 9, 100}, {"PeekReelSymbolId", 1, 0, 101},
        {"PeekReelSymbolId", 1, 2, 102}, // stop 7 on three entries
        {"PeekReelSymbolId", 2, 0, 0},   // no such reel
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.reel) + " " + std::to_string(c.which));
        EXPECT_EQ(c.name[0] == 'R' ? call(c.name, {c.reel}) : call(c.name, {c.reel, c.which}), c.want);
    }
}

TEST_F(ReelBuiltins, SymbolLookupsOfTheShownEntries)
{
    build({evenStrip(9, 100, -1), evenStrip(9, 100, 9), evenStrip(9, 100, 8)});
    struct lookupCase {
        int32_t reel, which, index, id;
    };
    lookupCase const cases[] = {
        {0, 0, 0, 100}, {1, 0, 0, 100}, // a start outside the strip shows entry 0
        {2, 0, 8, 108}, {2, 1, 7, 107}, {2, 2, 0, 100}, {2, 3, 0, 0}, {3, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.reel) + " " + std::to_string(c.which));
        EXPECT_EQ(call("GetReelSymbolIndex", {c.reel, c.which}), c.index);
        EXPECT_EQ(call("GetReelSymbolId", {c.reel, c.which}), c.id);
    }
    // While any reel moves the index reads 0; the id answers at once.
    call("SpinReel", {0, 1000, 20, 4, 0});
    EXPECT_EQ(call("GetReelSymbolIndex", {2, 0}), 0);
    EXPECT_EQ(call("GetReelSymbolId", {2, 0}), 108);
    CReel::StopAll();
}

} // namespace reelbuiltins_unit
