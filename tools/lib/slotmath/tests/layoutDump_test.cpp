// slotmath layout: the frames a client replays are the server's own layout
// and results on the wire, the same bytes for the same seed, with meters at
// their start values; the JSON names every layout field as the record does
// and carries the rows' roles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "allMachines.h"
#include "layoutDump.h"
#include "layoutRows.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "slotsServerCodec.h"
#include "stopChances.h"
#include "wizzbokMeters.h"

namespace layoutDump_test_unit {

namespace {

using namespace slotmath;
namespace rec = slotsServerNS;

// The default deleter of unique_ptr cannot delete a void pointer, so the block is released as an
// array of char.
struct blockDeleter {
    void operator()(void* b) const { delete[] static_cast<char*>(b); }
};
using block = std::unique_ptr<void, blockDeleter>;

// The record of one frame, decoded as a peer decodes it.
template <typename Record>
block decode(const std::string& frame, const Record*& out)
{
    // The decoder takes a pointer to a string it may change, so it gets a copy and the caller's
    // frame stays whole.
    std::string copy = frame;
    unsigned long id = 0;
    block b(rec::qvDecodeMessage(&copy, &id));
    // A failed decode or another record's id gives null, so a wrong frame is not read as a Record.
    // The pointer aims into the block: the caller must hold the returned block for as long as it
    // reads out.
    out = b && id == qvIdOf<Record>.wire ? static_cast<const Record*>(b.get()) : nullptr;
    return b;
}

class LayoutDump : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QV_SERVER_NS::registerAllMachines(); }
    privateDataDir data; // progressive machines read and save their jackpots
};

TEST_F(LayoutDump, FramesAreTheSameBytesForTheSameSeedAndDecode)
{
    // a and b share seed 1 and must match byte for byte; c uses seed 2, which shows that the seed
    // reaches the layout.
    layoutFrames a, b, c;
    std::string why;
    ASSERT_TRUE(machineLayoutFrames(8014, 1, a, why)) << why;
    ASSERT_TRUE(machineLayoutFrames(8014, 1, b, why)) << why;
    ASSERT_TRUE(machineLayoutFrames(8014, 2, c, why)) << why;
    EXPECT_EQ(a.layout, b.layout);
    EXPECT_EQ(a.results, b.results);
    EXPECT_NE(a.layout, c.layout); // other reel starts

    const rec::tag_SLOTS_MACHINEINFO* info = nullptr;
    block held = decode(a.layout, info);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->MachineID, 8014);
    EXPECT_EQ(info->nSprites, 138 + 1); // and the title plate
    EXPECT_EQ(size_t(info->nButtons), QV_SERVER_NS::layoutButtonRoles(8014).size());
    EXPECT_EQ(info->nReels, 5);
}

TEST_F(LayoutDump, ResultsAreTenFramesNumberedFromZero)
{
    layoutFrames f;
    std::string why;
    ASSERT_TRUE(machineLayoutFrames(1001, 1, f, why)) << why;
    // A result frame: magic, id, number, five stops, twenty words.
    const size_t frameSize = 4 + 4 + 4 + 5 * 2 + 20 * 4;
    // One frame is 12 + 10 + 80 = 102 bytes. The total must hold before the loop cuts frames by
    // offset (frame 2 starts at byte 204), as substr throws when it starts past the end.
    ASSERT_EQ(f.results.size(), kFrameResults * frameSize);
    for (int i = 0; i < kFrameResults; ++i) {
        const rec::tag_SLOTS_RESULT* r = nullptr;
        block held = decode(f.results.substr(size_t(i) * frameSize, frameSize), r);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->number, i);
        // Only the first three of the five stops are checked, as 1001 has three reels.
        for (int reel = 0; reel < 3; ++reel)
            EXPECT_LT(r->stops[reel], 22) << i;
    }
}

TEST_F(LayoutDump, MetersStartAtTheirStartValues)
{
    struct meterCase {
        uint32_t id;
        // The expected number of meters, which also picks their source below: 1 means the
        // jackpot's start value, more the Wizzbok defaults by index, and 0 leaves no amounts to
        // check.
        int bars;
    };
    const meterCase cases[] = {{2001, 1}, {3001, 1}, {7001, QV_SERVER_NS::kWizzbokMeters}, {1001, 0}};
    for (const meterCase& m : cases) {
        layoutFrames f;
        std::string why;
        ASSERT_TRUE(machineLayoutFrames(m.id, 1, f, why)) << why;
        const rec::tag_SLOTS_MACHINEINFO* info = nullptr;
        block held = decode(f.layout, info);
        ASSERT_TRUE(info) << m.id;
        // Ends the test on a wrong count, since the loop indexes both the bars and the defaults up
        // to nBars.
        ASSERT_EQ(info->nBars, m.bars) << m.id;
        for (int i = 0; i < info->nBars; ++i) {
            const qvMoney::Money want =
                m.bars == 1 ? QV_SERVER_NS::jackpotStartValue(m.id) : QV_SERVER_NS::kWizzbokMeterDefaults[size_t(i)];
            EXPECT_EQ(int64_t(info->bars[i].startAmount), want.inCents()) << m.id;
            EXPECT_EQ(info->bars[i].startTime, 0) << m.id;
        }
    }
}

TEST_F(LayoutDump, JsonNamesTheRecordsFieldsAndTheRoles)
{
    std::string json, why;
    ASSERT_TRUE(machineLayoutJson(1001, 1, json, why)) << why;
    const char* inOrder[] = {"\"machineId\": 1001",
                             "\"listed\": true",
                             "\"pack\": \"wubrik1\"",
                             "\"SLOTS_MACHINEINFO\": {\"reelOverlayEntry\": 0",
                             "\"nSprites\": 13",
                             "\"pressedEntry\"",
                             "\"mismatchOffsetY\": [",
                             "\"chars\": [",
                             "\"nReels\": 3",
                             "\"stops\": [{\"height\": [",
                             "\"scriptLength\": 0, \"scriptData\": []",
                             "\"buttonRoles\": [\"betone\"",
                             "\"numberRoles\": [\"credit\", \"bet\", \"win\"]"};
    size_t at = 0;
    for (const char* key : inOrder) {
        size_t found = json.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        // The next search starts where this key was found, so the keys must come in the listed
        // order; one that stands only earlier fails.
        at = found;
    }
    // An unknown id must fail and be named in why.
    EXPECT_FALSE(machineLayoutJson(999, 1, json, why));
    EXPECT_NE(why.find("999"), std::string::npos);
    // A fixed total, so adding or removing a listed machine means changing it here too.
    EXPECT_EQ(listedMachineIds().size(), 239u);
}

} // namespace

} // namespace layoutDump_test_unit
