// Machine 7001: its sub-game rows by rule, the sub-games on chosen windows
// with the authored sub-reels, the meters the server owns (growth on the
// fake clock, hits, the file in a private folder, damaged files moved
// aside) and the preset layouts on the authored strips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "video1Machines.h"
#include "videoWindow.h"
#include "wizzbokMeters.h"

namespace wizzbok_test_unit {

namespace {

using namespace slotstest;
using namespace QV_SERVER_NS::videotest;

// Tests machine 7001 from two sides: spins on built windows, where the words fix what the
// sub-reels show, and direct calls to the meter functions under a fake clock. The meters live
// outside any machine object, so the fixture forgets them before and after each test, and the next
// reading loads them from the file or takes the defaults. Spins answer through g_spin: bnsSpecial
// holds the sub-game pays, posSpecial2 marks the tops and nJackpot takes the meter money.
class wizzbok : public SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        forgetWizzbokMeters();
    }
    void TearDown() override
    {
        forgetWizzbokMeters();
        SlotsFixture::TearDown();
    }
    // The meters in cents.
    std::vector<uint32_t> meters()
    {
        std::vector<uint32_t> cents;
        // Reading is not passive: the first call after forgetWizzbokMeters loads the file. The
        // cents stay unsigned because a meter may pass 2^31 - 1.
        for (qvMoney::Money v : wizzbokMeterValues())
            cents.push_back(uint32_t(v.inCents()));
        return cents;
    }
    void writeFile(const std::string& bytes)
    {
        std::filesystem::create_directories(dir / "wubrikol");
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the meters are read.
        std::ofstream(dataFile("wizzbok.dat"), std::ios::binary) << bytes;
    }
    std::string readFile()
    {
        std::ifstream in(dataFile("wizzbok.dat"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

const std::vector<uint32_t> kDefaults = [] {
    std::vector<uint32_t> cents;
    for (qvMoney::Money v : kWizzbokMeterDefaults)
        cents.push_back(uint32_t(v.inCents()));
    return cents;
}();

// The preset-9 draw values: every sub-game lands on its top combination.
constexpr std::initializer_list<int32_t> kTopWords = {60, 75, 75, 65, 60, 68, 85, 85, 58, 220, 100, 82, 95, 40, 152};
// The pay of each sub-game's first row, per coin of the total bet: at 1 coin on 20 lines the third
// gives 100 * 20 = 2000.
constexpr int32_t kTopPays[5] = {10, 50, 100, 1000, 10000};

// Each reel's sub-game symbol on the given rows (-1: none).
window subSymbols(std::initializer_list<int> rows)
{
    // One symbol bit per reel; together they make the mask 0xF80 that the preset test scans for.
    static constexpr uint32_t kSym[5] = {0x80, 0x100, 0x200, 0x400, 0x800};
    window w;
    int r = 0;
    for (int row : rows) {
        if (row >= 0)
            (row == 0 ? w.stop : row == 1 ? w.above : w.below)[r] = kSym[r];
        // Moves on for -1 as well, so later entries stay on their own reels: {1, -1, 0, -1, 2}
        // fills reels 1, 3 and 5.
        ++r;
    }
    return w;
}

TEST_F(wizzbok, SubGameRowsByRule)
{
    // The count with the first and last rows pins the order of each table as well as its size.
    struct {
        int game, count;
        wizzbokSubRow first, last;
    } const cases[] = {
        {0, 7, {{1, 1, 1}, 10}, {{0x18, 0x18, 0x18}, 1}},
        {1, 10, {{4, 1, 4}, 50}, {{0x70, 0x70, 0x70}, 1}},
        {2, 48, {{0x20, 0x20, 0x20}, 100}, {{0x3F, 0x3F, 0x3F}, 1}},
        {3, 48, {{1, 1, 1}, 1000}, {{0x3F, 0x3F, 0x3F}, 1}},
        {4, 52, {{1, 1, 1}, 10000}, {{0x1C, 0x1C, 0x1C}, 1}},
    };
    for (const auto& c : cases) {
        int n = 0;
        const wizzbokSubRow* rows = mchWIZZBOK::subGame(c.game, n);
        ASSERT_EQ(n, c.count) << c.game;
        for (const auto& [row, want] : {std::pair{rows[0], c.first}, std::pair{rows[n - 1], c.last}}) {
            EXPECT_EQ(std::vector<uint32_t>(row.mask, row.mask + 3), std::vector<uint32_t>(want.mask, want.mask + 3));
            EXPECT_EQ(row.pay, want.pay) << c.game;
        }
    }
    int n = 0;
    const wizzbokSubRow* gf = mchWIZZBOK::subGame(2, n);
    // Row 0 is the top, then a full group takes seven rows, one for each way to mix the wild and
    // the plain symbol short of three wilds. Rows 1 to 7 are the first group, paying from 25 * 2 *
    // 2 = 100 down to 25, and five groups end at row 35.
    EXPECT_EQ(gf[1].pay, 25 * 2 * 2) << "W W 1 pays P m m";
    EXPECT_EQ(gf[4].pay, 25 * 2) << "1 1 W pays P m";
    EXPECT_EQ(gf[7].pay, 25);
    EXPECT_EQ(gf[36].mask[0], 7u) << "the short groups follow the five full ones";
    EXPECT_EQ(gf[36].mask[2], 0x20u);
    const wizzbokSubRow* k9 = mchWIZZBOK::subGame(4, n);
    EXPECT_EQ(k9[1].pay, 25 * 7 * 7);
    EXPECT_EQ(k9[36].pay, 14);
    EXPECT_EQ(k9[36].mask[2], 1u);
    EXPECT_EQ(k9[42].pay, 2);
    EXPECT_EQ(k9[45].pay, 1);
    EXPECT_EQ(k9[48].pay, 7);
    // The games are 0 to 4. Past them the count must be set to 0 too, since n still holds the 52
    // of the call before.
    EXPECT_EQ(mchWIZZBOK::subGame(5, n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(wizzbok, SubGamesPayOnlyFromThreeReels)
{
    // Two symbols play no sub-game. With three or more, a top pays in coins: at 9 coins on 11
    // lines the first gives 10 * 99 = 990. At 5 coins on 20 lines the meters pay instead, and the
    // coin pay reads -1.
    struct {
        window w;
        int32_t bet, lineCount;
        std::vector<int32_t> pays; // of each reel's sub-game
        std::vector<int32_t> tops; // posSpecial2
        int count;
    } const cases[] = {
        {subSymbols({0, 2, -1, -1, -1}), 1, 20, {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}, 2},
        {subSymbols({1, -1, 0, -1, 2}), 1, 20, {200, 0, 2000, 0, 200000}, {1, -1, 1, -1, 1}, 3},
        {subSymbols({0, 0, 0, 0, 0}), 9, 11, {990, 4950, 9900, 99000, 990000}, {1, 1, 1, 1, 1}, 5},
        {subSymbols({0, 0, 0, 0, 0}), 5, 20, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, 5},
    };
    for (const auto& c : cases) {
        g_spin.nJackpot = qvMoney::Money();
        spin<mchWIZZBOK>(7001, c.w, c.bet, c.lineCount, kTopWords);
        EXPECT_EQ(g_spin.firstScrCnt, c.count);
        EXPECT_EQ(five(g_spin.bnsSpecial), c.pays) << c.bet;
        EXPECT_EQ(five(g_spin.posSpecial2), c.tops) << c.bet;
        int32_t paid = 0;
        // Skips the -1 that marks a meter hit, which would otherwise lower the expected coins.
        for (int32_t p : c.pays)
            paid += p > 0 ? p : 0;
        EXPECT_EQ(g_spin.nPay, paid) << "a meter hit adds nothing to the coins";
        EXPECT_EQ(g_spin.bJackpotHit, 0);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], c.w.stop[r] != B ? 0 : c.w.above[r] != B ? 1 : c.w.below[r] != B ? 2 : -1);
    }
    // Still holds the last case's result, the only one that hit meters. The clock has not moved,
    // so they pay their start values and stand at them again.
    EXPECT_EQ(g_spin.nJackpot.inCents(), int64_t(25000 + 50000 + 100000 + 500000 + 5000000)) << "all five meters";
    EXPECT_EQ(meters(), kDefaults);

    // A top below the full bet marks its sub-game for that spin only.
    spin<mchWIZZBOK>(7001, subSymbols({0, 0, 0, -1, -1}), 1, 20, kTopWords);
    EXPECT_EQ(g_spin.posSpecial2[0], 1);
    spin<mchWIZZBOK>(7001, subSymbols({0, 0, 0, -1, -1}), 1, 20, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{-1, -1, -1, -1, -1}));
}

TEST_F(wizzbok, LinesReportInOnScrItem)
{
    window w;
    std::fill(w.stop, w.stop + 5, 0x40u);
    spin<mchWIZZBOK>(7001, w, 2, 20, {});
    EXPECT_EQ(g_spin.onScrItem[0], 4000 * 2);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    EXPECT_EQ(g_spin.g_linewon[0], 0) << "the lines' pays stand in onScrItem";
    window mixed;
    const uint32_t s[5] = {0x20, 0x40, 0x20, 0x40, 0x20};
    std::copy(s, s + 5, mixed.stop);
    spin<mchWIZZBOK>(7001, mixed, 2, 1, {});
    // A mix of 0x20 and 0x40 pays 100 a coin without the top flag; with one line played, nPay is
    // that line alone.
    EXPECT_EQ(g_spin.nPay, 100 * 2);
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

TEST_F(wizzbok, MetersGrowAndAHitRestartsThemAndSaves)
{
    EXPECT_EQ(meters(), kDefaults) << "no file: the defaults";
    // 100 seconds add 500 cents to each meter, 5 a second.
    world().wall += 100;
    std::vector<uint32_t> grown = kDefaults;
    for (uint32_t& v : grown)
        v += 500;
    EXPECT_EQ(meters(), grown);
    world().wall -= 150; // a clock set back before the load never shrinks a meter
    // The clock now stands 50 seconds before the load, and growth counts as zero, not as minus 250
    // cents.
    EXPECT_EQ(meters(), kDefaults);
    world().wall += 150;

    // Bit 0 is the first meter, so this pays the first and third together: 25500 + 100500 = 126000
    // cents. The other three keep their growth.
    EXPECT_EQ(payWizzbokMeters(0b00101).inCents(), int64_t(grown[0]) + grown[2]);
    std::vector<uint32_t> after = grown;
    after[0] = kDefaults[0];
    after[2] = kDefaults[2];
    EXPECT_EQ(meters(), after);
    std::string golden;
    // The file is the machine id followed by the five meters in cents, 24 bytes in all.
    be32(golden, 7001);
    for (uint32_t v : after)
        be32(golden, v);
    EXPECT_EQ(readFile(), golden) << "saved at the hit";

    // Read back after a restart: the saved values grow on.
    forgetWizzbokMeters();
    // The file holds no time, so these 10 seconds before the first reading add nothing; growth
    // starts at the load, and the 2 seconds after it add 10 cents.
    world().wall += 10;
    std::vector<uint32_t> back = after;
    EXPECT_EQ(meters(), back);
    world().wall += 2;
    for (uint32_t& v : back)
        v += 10;
    EXPECT_EQ(meters(), back);
}

// Meters past 2^31 - 1 cents, as an older server may have saved them: read
// as they are, grown, paid together in full and saved back; a meter stops
// at the largest amount its word holds.
TEST_F(wizzbok, MetersPastTheSignedWordArePaidInFull)
{
    // The first value stays just below 2^31 and the second lies above it. The fourth would reach
    // 4294967300 after 2 seconds and must stop at 4294967295.
    const std::vector<uint32_t> saved = {2147483000u, 3000000000u, 100000u, 4294967290u, 5000000u};
    std::string bytes;
    be32(bytes, 7001);
    for (uint32_t v : saved)
        be32(bytes, v);
    writeFile(bytes);
    EXPECT_EQ(meters(), saved);
    world().wall += 2;
    const std::vector<uint32_t> grown = {2147483010u, 3000000010u, 100010u, 4294967295u, 5000010u};
    EXPECT_EQ(meters(), grown);
    // The three meters make 9442450315 cents, more than 32 bits hold, so the sum has to be 64 bits
    // wide.
    EXPECT_EQ(payWizzbokMeters(0b01011).inCents(), int64_t(2147483010) + 3000000010 + 4294967295);
    std::string golden;
    be32(golden, 7001);
    for (uint32_t v : {kDefaults[0], kDefaults[1], grown[2], kDefaults[3], grown[4]})
        be32(golden, v);
    EXPECT_EQ(readFile(), golden);
}

TEST_F(wizzbok, DamagedMeterFilesAreMovedAside)
{
    std::string foreign, shortFile, good;
    // The right length under another machine's id, so the id alone must condemn it.
    be32(foreign, 7002);
    for (int i = 0; i < 5; ++i)
        be32(foreign, 1);
    be32(good, 7001);
    for (uint32_t v : {1u, 2u, 3u, 4u, 5u})
        be32(good, v);
    // 20 of 24 bytes: the last meter is missing.
    shortFile = good.substr(0, 20);
    struct {
        const char* what;
        std::string bytes;
        bool damaged;
        std::vector<uint32_t> values;
    } const cases[] = {
        {"foreign", foreign, true, kDefaults},  {"short", shortFile, true, kDefaults},
        {"empty", "", true, kDefaults},         {"too long", good + good, true, kDefaults},
        {"good", good, false, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // Clears the folder so that a .bad file from the case before cannot pass for this one's.
        std::filesystem::remove_all(dir / "wubrikol", ec);
        world().log.clear();
        forgetWizzbokMeters();
        writeFile(c.bytes);
        EXPECT_EQ(meters(), c.values) << c.what;
        EXPECT_EQ(logHas("ERROR:"), c.damaged) << c.what << "\n" << logText();
        EXPECT_EQ(std::filesystem::exists(dataFile("wizzbok.dat.bad")), c.damaged) << c.what;
        EXPECT_EQ(std::filesystem::exists(dataFile("wizzbok.dat")), !c.damaged) << c.what;
    }
    // A save that cannot be made is logged and changes nothing.
    forgetWizzbokMeters();
    std::filesystem::remove_all(dir / "wubrikol");
    // With a plain file in the folder's place, no file can be created below it.
    std::ofstream(dir / "wubrikol") << "a file where the folder should be";
    world().log.clear();
    EXPECT_FALSE(saveWizzbokMeters());
    EXPECT_TRUE(logHas("ERROR:"));
    EXPECT_EQ(meters(), kDefaults);
}

TEST_F(wizzbok, AnUnreadableMeterFileIsNeverWrittenOver)
{
    // There but unreadable (a link that loops; the tests may run as root,
    // which reads past permissions): its meters may still be owed, so a
    // hit pays from the defaults but leaves the file as it is.
    std::filesystem::create_directories(dir / "wubrikol");
    // The link names itself, so opening it fails although the name exists in the folder.
    std::filesystem::create_symlink("wizzbok.dat", dataFile("wizzbok.dat"));
    EXPECT_EQ(meters(), kDefaults);
    EXPECT_TRUE(logHas("ERROR: could not read the meters of machine 7001")) << logText();
    EXPECT_EQ(payWizzbokMeters(0b00001).inCents(), int64_t(kDefaults[0]));
    // is_symlink looks at the link and does not follow it, so it shows that the hit left the entry
    // in place.
    EXPECT_TRUE(std::filesystem::is_symlink(dataFile("wizzbok.dat")));
    EXPECT_TRUE(logHas("ERROR: could not save the meters of machine 7001")) << logText();
}

TEST_F(wizzbok, PresetsShowTheirLayoutsOnTheAuthoredStrips)
{
    registerAllMachines();
    std::unique_ptr<SlotsMachine> m = machineFactory::create(7001);
    ASSERT_NE(m, nullptr);
    auto subReels = [](int shown) {
        int32_t pos[5];
        // The scan returns a bit per reel that shows one of the symbols; the rows it writes to pos
        // are not needed.
        return scanScatter(g_spin, 0xF80, pos) == shown;
    };
    // -1 means that this part is not checked for the preset.
    struct {
        int preset;
        int line1Sevens; // 0x40 on line 1 from reel 1
        int subReels;    // bits of the reels showing their sub-game symbol
    } const cases[] = {{3, 3, -1},       {4, 4, -1},       {5, 5, -1},      {6, -1, 0b11111},
                       {7, -1, 0b11110}, {8, -1, 0b11001}, {9, -1, 0b11111}};
    for (const auto& c : cases) {
        std::unique_ptr<tag_SLOTS_RESULT> r = m->ChangeConfiguration(c.preset);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->number, 0);
        g_spin.betpl = 1;
        g_spin.lines = 20;
        g_spin.nPay = 0;
        m->CalcResult(g_spin, r.get());
        if (c.line1Sevens > 0) {
            int n = 0;
            // Counts from reel 1 and stops at the first other symbol, so it measures the run and
            // not the total on the line.
            while (n < 5 && g_spin.RR[n] == 0x40)
                ++n;
            EXPECT_EQ(n, c.line1Sevens) << c.preset;
            EXPECT_EQ(g_spin.onScrItem[0], c.line1Sevens == 5 ? 4000 : c.line1Sevens == 4 ? 1000 : 200) << c.preset;
        }
        if (c.subReels > 0) {
            EXPECT_TRUE(subReels(c.subReels)) << c.preset;
        }
        for (int g = 0; c.preset == 9 && g < 5; ++g)
            EXPECT_EQ(g_spin.bnsSpecial[g], kTopPays[g] * 20) << "sub-game " << g;
    }
    // Numbers that have no layout still give a usable result: stops at 0 and words above 0.
    for (int preset : {1, 2, 10, -3}) {
        std::unique_ptr<tag_SLOTS_RESULT> r = m->ChangeConfiguration(preset);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::vector<int16_t>(r->stops, r->stops + 5), std::vector<int16_t>(5, 0)) << preset;
        for (int32_t w : r->words)
            EXPECT_GT(w, 0);
    }
}

} // namespace

} // namespace wizzbok_test_unit
