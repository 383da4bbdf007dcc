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
        session().userinfo.spinSpeed = 1;
    }
};

TEST_F(ReelBuiltins, ResultsAreTakenOldestFirst)
{
    build({evenStrip(9)});
    int32_t const seq = slotsvm::wordAt::seqId, rand = slotsvm::wordAt::randnums;
    globals(seq, {-5});
    call("GetResultData", {}); // none queued: the words stay
    EXPECT_EQ(globalWord(seq), -5);
    queueResult(3, {1, 2, 3, 4, 5});
    queueResult(4, {6, 7, 8, 0, 1});
    call("PeekResultData", {});
    EXPECT_EQ(globalWord(seq), 3);
    EXPECT_EQ(globalWord(rand + 4 * 19), 319);
    EXPECT_EQ(queuedResults().size(), 2u);
    call("GetResultData", {});
    EXPECT_EQ(queuedResults().size(), 1u);
    EXPECT_EQ(queuedResults().front().number, 4);
    EXPECT_EQ(call("RandomPosition", {2}), 8);
    call("GetResultData", {});
    EXPECT_EQ(globalWord(seq), 4);
    EXPECT_EQ(globalWord(rand), 400);
    EXPECT_TRUE(queuedResults().empty());
    queueResult(5, {});
    call("FlushResultBuffer", {});
    EXPECT_TRUE(queuedResults().empty());
    EXPECT_EQ(call("ReadyForNextSpin", {}), 1);
}

TEST_F(ReelBuiltins, StopLookupsOfTheOldestResult)
{
    build({evenStrip(9), evenStrip(3)});
    EXPECT_EQ(call("RandomPosition", {0}), -99); // nothing queued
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
    CReel::StopAll(session());
}

// Reel 0 rests on entry 7 and reel 1 on entry 2 of their nine.
class ReelStrips : public ReelBuiltins {
protected:
    void SetUp() override
    {
        ReelBuiltins::SetUp();
        build({evenStrip(9, 100, 7), evenStrip(9, 100, 2)});
        reel(0).m_pStrip[1].nHeight[1] = 60; // the look an unknown id takes
    }
    static std::vector<int32_t> shown()
    {
        std::vector<int32_t> out;
        for (int r = 0; r < 2; ++r) {
            out.push_back(reel(r).m_nStops);
            out.push_back(reel(r).indexOf(reel(r).m_pCurrent));
            out.push_back(reel(r).m_pCurrent->nSymbolId);
        }
        return out;
    }
};

TEST_F(ReelStrips, ReplacedStripsComeBackWithTheirPositions)
{
    int32_t a = globals(400, {3, 105, 999, 101, 2, 102, 103});
    call("ReloadReelStrips", {a, 2});
    // Index 7 on three entries is 1; index 2 on two is 0.
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 1, 999, 2, 0, 102}));
    EXPECT_EQ(reel(0).m_pCurrent->nHeight[1], 60);
    EXPECT_EQ(reel(0).m_pStrip[0].nHeight[1], 100);
    // A second replacement while one is in effect changes nothing.
    int32_t b = globals(500, {1, 104, 1, 104});
    call("ReloadReelStrips", {b, 2});
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 1, 999, 2, 0, 102}));
    call("ReloadReelStrips", {0, 2});
    EXPECT_EQ(shown(), (std::vector<int32_t>{9, 7, 107, 9, 2, 102}));
    call("ReloadReelStrips", {0, 2});
    EXPECT_EQ(shown(), (std::vector<int32_t>{9, 7, 107, 9, 2, 102}));
}

TEST_F(ReelStrips, StripWordsAreCheckedBeforeUse)
{
    struct wordsCase {
        std::vector<int32_t> words;
        int32_t reels;
        std::vector<int32_t> want;
    };
    wordsCase const cases[] = {
        {{0, 2, 101, 103}, 2, {9, 7, 107, 2, 0, 101}}, // no entries: reel 0 keeps its strip
        {{1, 105, 1, 106}, 9, {1, 0, 105, 1, 0, 106}}, // more reels than the machine has
        {{1, 105, 1, 106}, -3, {9, 7, 107, 9, 2, 102}},
        {{0x305, 101, 102, 103, 104, 105}, 1, {5, 2, 103, 9, 2, 102}}, // the low 8 bits count
    };
    int16_t machine = 1001;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.want[2]);
        // Another machine each time: the reels take the layout's stops.
        build({evenStrip(9, 100, 7), evenStrip(9, 100, 2)}, 0x80, ++machine);
        call("ReloadReelStrips", {globals(400, c.words), c.reels});
        EXPECT_EQ(shown(), c.want);
    }
    // Words that run past the script's memory: the reel keeps its strip.
    build({evenStrip(9, 100, 7), evenStrip(9, 100, 2)}, 0x80, ++machine);
    int last = int(vm().globals().room()) - 8;
    call("ReloadReelStrips", {globals(last, {200, 101}), 1});
    call("ReloadReelStrips", {0x7ffffff0, 1});
    EXPECT_EQ(shown(), (std::vector<int32_t>{9, 7, 107, 9, 2, 102}));
}

TEST_F(ReelStrips, StripsWithValuesAndNewPictures)
{
    int32_t strips = globals(400, {2, 103, 40, 0, 999, 41, 0});
    int32_t pairs = globals(480, {103, 6, 999, 8, 103, 5});
    call("ReloadReelStrips2", {strips, 1, pairs, 3});
    CReel& r = reel(0);
    ASSERT_EQ(r.m_nStops, 2);
    EXPECT_EQ(r.m_pStrip[0].nValue, 40);
    EXPECT_EQ(r.m_pStrip[1].nValue, 41);
    EXPECT_EQ(r.m_pStrip[0].nImage, 5); // the later pair of an id wins
    EXPECT_EQ(r.m_pStrip[1].nImage, 8);
    call("ReloadReelStrips", {0, 1});
    // Pairs that leave script memory change nothing.
    int last = int(vm().globals().room()) - 4;
    call("ReloadReelStrips2", {strips, 1, globals(last, {103}), 3});
    EXPECT_EQ(r.m_nStops, 9);
}

TEST_F(ReelStrips, TheSameMachineBuiltAgainKeepsItsStops)
{
    call("ScrollReelSymbol", {1, 0});
    build({evenStrip(9), evenStrip(9), evenStrip(9, 100, 5)});
    EXPECT_EQ(call("GetReelSymbolIndex", {0, 0}), 7);
    EXPECT_EQ(call("GetReelSymbolIndex", {1, 0}), 3);
    EXPECT_EQ(call("GetReelSymbolIndex", {2, 0}), 5); // the old machine had no third reel
    build({evenStrip(9), evenStrip(9, 100, 1)}, 0x80, 1002);
    EXPECT_EQ(call("GetReelSymbolIndex", {0, 0}), 0);
    EXPECT_EQ(call("GetReelSymbolIndex", {1, 0}), 1);
    EXPECT_TRUE(CReel::trembles(session()));
}

TEST_F(ReelStrips, StripsAtTheEdgesOfTheDesign)
{
    // A layout of 300 stops keeps its first 255.
    build({evenStrip(300, 100, 260), stripSpec{{70}, 0, {}}}, 0x80, 1009);
    EXPECT_EQ(reel(0).m_nStops, 255);
    EXPECT_EQ(call("GetReelSymbolIndex", {0, 0}), 0); // the start lay past them
    EXPECT_EQ(call("GetReelSymbolId", {0, 1}), 354);
    // A one-entry strip lends its only entry to ids it lacks; the strips
    // set aside here go with their reels when the machine goes.
    call("ReloadReelStrips", {globals(400, {1, 999, 2, 555, 100}), 2});
    EXPECT_EQ(reel(1).m_nStops, 2);
    EXPECT_EQ(reel(1).m_pStrip[0].nHeight[1], 70);
    EXPECT_EQ(reel(1).m_pStrip[0].nSymbolId, 555);
    EXPECT_EQ(reel(0).m_pStrip[0].nSymbolId, 999);
}

} // namespace reelbuiltins_unit
