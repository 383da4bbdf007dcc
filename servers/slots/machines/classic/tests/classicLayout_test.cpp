// The classic machines as the factory makes them: ids, bet limits, strip
// totals and steering rows, the layout record they send, the bet button of
// the shared first-pack table, and the start positions kept off unwanted
// pictures.
#include <gtest/gtest.h>

#include <memory>

#include "allMachines.h"
#include "classicMachine.h"
#include "machineFactory.h"
#include "slotsRandom.h"
#include "../../../tests/testSpin.h"

namespace classicLayout_test_unit {

namespace {

using namespace QV_SERVER_NS;

constexpr uint32_t B = kBlankSymbol;

// Two loops read this table: the one that checks what the factory makes, and the one that plays
// steering row 0 from every start. A machine left out of the table is reached by neither, so a new
// id needs a row here.
struct machineFacts {
    uint32_t id;
    // In every multi-line row coins equals lines, because those machines take one coin a line.
    // totalWeight holds for each of the three reels alike. sprites leaves out the title plate,
    // which the test adds itself. The figure is 12 for one line and 12 plus the lines otherwise,
    // with ten more for ids above 8000: 8109 has 12 + 9 + 10 = 31.
    int coins, lines, totalWeight, rows, sprites, mapPairs;
};

// From the machine descriptions: bet limits, reel weight totals, steering
// rows, sprites of the layout and pairs of the picture map.
const machineFacts kFacts[] = {
    {1001, 2, 1, 72, 100, 12, 7},  {1002, 3, 1, 72, 100, 12, 7},  {1003, 5, 1, 72, 100, 12, 7},
    {9001, 5, 1, 72, 100, 22, 7},  {1026, 2, 1, 72, 100, 12, 7},  {1027, 3, 1, 72, 100, 12, 7},
    {1017, 2, 1, 64, 100, 12, 14}, {1018, 3, 1, 64, 100, 12, 14}, {1009, 2, 1, 64, 100, 12, 8},
    {1010, 3, 1, 64, 100, 12, 8},  {1029, 2, 1, 72, 100, 12, 7},  {1030, 3, 1, 72, 100, 12, 7},
    {1004, 1, 1, 64, 100, 12, 8},  {1011, 2, 1, 64, 100, 12, 9},  {1012, 3, 1, 90, 100, 12, 8},
    {9002, 3, 1, 90, 100, 22, 8},  {1028, 3, 1, 72, 100, 12, 8},  {1044, 3, 3, 64, 100, 15, 7},
    {1005, 2, 1, 72, 100, 12, 13}, {1006, 3, 1, 72, 100, 12, 13}, {8101, 3, 1, 72, 100, 22, 13},
    {1014, 3, 1, 72, 100, 12, 7},  {8102, 3, 1, 72, 100, 22, 7},  {1015, 5, 1, 72, 100, 12, 13},
    {1013, 3, 1, 64, 100, 12, 6},  {1047, 5, 5, 72, 100, 17, 7},  {9003, 5, 5, 72, 100, 27, 7},
    {1043, 3, 3, 62, 100, 15, 7},  {1016, 5, 1, 90, 100, 12, 8},  {1048, 5, 5, 89, 100, 17, 8},
    {8103, 5, 5, 89, 100, 27, 8},  {1037, 3, 1, 120, 100, 12, 7}, {1038, 5, 1, 120, 100, 12, 7},
    {1007, 3, 1, 72, 99, 12, 6},   {1008, 5, 1, 72, 99, 12, 6},   {8110, 5, 1, 72, 99, 22, 6},
    {1041, 3, 1, 72, 99, 12, 6},   {1042, 5, 1, 72, 99, 12, 6},   {9006, 5, 1, 72, 99, 22, 6},
    {1035, 2, 1, 64, 100, 12, 8},  {1036, 3, 1, 64, 100, 12, 8},  {1019, 2, 1, 64, 100, 12, 12},
    {1020, 3, 1, 64, 100, 12, 12}, {8104, 3, 1, 64, 100, 22, 12}, {1033, 2, 1, 64, 100, 12, 6},
    {1034, 3, 1, 64, 100, 12, 6},  {8108, 3, 1, 64, 100, 22, 6},  {1031, 3, 1, 64, 100, 12, 7},
    {9004, 3, 1, 64, 100, 22, 7},  {1032, 3, 1, 64, 100, 12, 7},  {1045, 3, 3, 64, 100, 15, 7},
    {1021, 3, 1, 72, 100, 12, 8},  {8105, 3, 1, 72, 100, 22, 8},  {1022, 2, 1, 72, 100, 12, 10},
    {1023, 3, 1, 72, 100, 12, 10}, {8106, 2, 1, 72, 100, 22, 10}, {1024, 2, 1, 72, 100, 12, 7},
    {1025, 3, 1, 72, 100, 12, 7},  {8107, 3, 1, 72, 100, 22, 7},  {1039, 2, 1, 72, 100, 12, 6},
    {9005, 2, 1, 72, 100, 22, 6},  {1049, 5, 5, 72, 100, 17, 6},  {1050, 9, 9, 86, 100, 21, 6},
    {8109, 9, 9, 86, 100, 31, 6},  {1040, 3, 1, 200, 100, 12, 7}, {1046, 3, 3, 200, 100, 15, 7},
};

// Hands the three placement draws the starts a test sets.
struct startScript final : slotsRandom {
    // Entry r is meant for reel r, which holds only while the code under test draws once per reel
    // and in reel order.
    int next[3] = {0, 0, 0};
    // Counts the draws taken so far. A test sets it back to 0 before each round, so that the next
    // draw reads next[0] again.
    int at = 0;
    // Walks through next in a circle and reduces each value modulo n. With {5, 9, 21} and n = 22
    // the draws are 5, 9, 21 and then 5 again. A call with n = 0 gives 1 and uses up no entry,
    // which also keeps the modulo away from a zero divisor.
    unsigned int rand(unsigned int n) override { return n ? unsigned(next[at++ % 3]) % n : 1; }
};

// Gives each test its own random source and a freshly filled factory. Both g_random and the
// factory are global, so whatever a test changes in them would otherwise reach the tests that run
// after it.
class ClassicLayout : public ::testing::Test {
protected:
    // Not installed by SetUp; a test that wants scripted starts points g_random at it.
    startScript script;
    // The default source. Its fixed argument keeps the drawn layouts and results the same from run
    // to run.
    frameworkRandom gen{4711};
    // The source that was in place before the test. It is only borrowed here, to be put back and
    // not deleted.
    slotsRandom* saved = nullptr;
    void SetUp() override
    {
        // The old pointer has to be kept before the next line overwrites it.
        saved = g_random;
        g_random = &gen;
        // Clearing first means the registration starts from an empty factory, whatever an earlier
        // test left behind.
        machineFactory::clear();
        registerAllMachines();
    }
    void TearDown() override
    {
        // gen and script are members and die with the fixture, so g_random must stop pointing at
        // them here, even when a test has replaced the source in between.
        g_random = saved;
        machineFactory::clear();
    }
};

using layoutPtr = std::unique_ptr<tag_SLOTS_MACHINEINFO, void (*)(tag_SLOTS_MACHINEINFO*)>;
// Wraps the raw record in a pointer that frees it through DeleteMachineInfo, so a test that leaves
// early on a failed ASSERT still releases it.
layoutPtr layoutOf(SlotsMachine& m)
{
    return layoutPtr(m.getMachineInfo(0), SlotsMachine::DeleteMachineInfo);
}

TEST_F(ClassicLayout, EachIdMakesItsMachine)
{
    for (const machineFacts& f : kFacts) {
        auto m = machineFactory::create(f.id);
        ASSERT_TRUE(m) << f.id;
        // The cast checks that the factory built a classic machine and also opens the way to
        // design(). The ASSERT after it stops the test before a null pointer is used.
        auto* c = dynamic_cast<classicMachine*>(m.get());
        ASSERT_NE(c, nullptr) << f.id;
        EXPECT_EQ(m->machineId, f.id);
        EXPECT_EQ(m->reelCount, 3);
        EXPECT_EQ(m->maxCoins, f.coins) << f.id;
        EXPECT_EQ(m->payLines, f.lines) << f.id;
        EXPECT_EQ(m->steerRows, f.rows) << f.id;
        EXPECT_EQ(c->design().mapPairs, f.mapPairs) << f.id;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(m->reelNodeCounts[r], 22);
            // The strips lie one after another, 22 nodes to a reel, so the last nodes are 21, 43
            // and 65. As the weights are cumulative, the value there is the total of the whole
            // reel.
            EXPECT_EQ(m->reelStrips[r * 22 + 21].cumWeight, f.totalWeight) << f.id << " reel " << r;
        }
        // Declared outside the loop, so all ten results are made with the same four variables.
        int c1 = 0, c2 = 0, c3 = 0, n = 0;
        for (int k = 0; k < 10; ++k) {
            // The flag alternates, giving five results without it and five with it. The 99-row
            // test further down passes true to reach the steering draws.
            auto res = m->MakeResultItem(serverRandom(), k % 2 == 1, c1, c2, c3, n);
            for (int r = 0; r < 3; ++r) {
                EXPECT_GE(res->stops[r], 0);
                EXPECT_LT(res->stops[r], 22);
            }
            // These machines have three reels, so the fourth stop has to stay at zero.
            EXPECT_EQ(res->stops[3], 0);
            // The bet is the highest one allowed: 1050 plays 9 lines, 1001 plays 2 coins.
            g_spin.played = f.lines > 1 ? f.lines : f.coins;
            m->CalcResult(g_spin, res.get());
            EXPECT_GE(g_spin.nPay, 0);
        }
        auto info = layoutOf(*m);
        EXPECT_EQ(info->MachineID, mShort(f.id));
        EXPECT_EQ(info->nSprites, f.sprites + 1) << f.id; // and the title plate
        // A multi-line machine spreads its bet over the lines. 1047 reports 1 coin on 5 lines,
        // while 1001 reports 2 coins on 1 line.
        EXPECT_EQ(info->maxCoinsPerLine, f.lines > 1 ? 1 : f.coins);
        EXPECT_EQ(info->nLines, f.lines);
        // The ids above 8000 have nine buttons, the others twenty. The same border separates the
        // rows of kFacts with ten extra sprites.
        EXPECT_EQ(info->nButtons, f.id > 8000 ? 9 : 20);
        ASSERT_EQ(info->nReels, 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(info->reels[r].nStops, 22);
    }
}

TEST_F(ClassicLayout, RecordOf1001FieldByField)
{
    auto m = machineFactory::create(1001);
    auto info = layoutOf(*m);
    EXPECT_EQ(info->reelOverlayEntry, 0);
    EXPECT_EQ(info->reelOverlayId, 2000);
    EXPECT_EQ(info->stopSoundSuitcase, 9);
    EXPECT_EQ(info->nSprites, 12 + 1); // and the title plate
    EXPECT_EQ(info->MachineID, 1001);
    EXPECT_EQ(info->nButtons, 20);
    // The first button depends on which machine was made last, as BetButtonFollowsTheLastMachine
    // shows. Here only 1001 has been made since SetUp.
    EXPECT_EQ(info->buttons[0].sprite.entry, 17);
    EXPECT_EQ(info->buttons[0].pressedEntry, 18);
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(info->buttons[i].sprite.spriteId, 0) << "the last ten buttons are empty";
    EXPECT_EQ(info->stopSoundEntry, 3);
    // An ASSERT, since both entries are read right below; the same goes for the count of numbers.
    ASSERT_EQ(info->nTexts, 2);
    EXPECT_EQ(info->texts[0].sprite.spriteId, 159);
    EXPECT_EQ(info->texts[1].sprite.spriteId, 158);
    EXPECT_EQ(info->texts[1].options, 0x1C00);
    // Only the first 22 characters are compared: 21 for the words and their spaces, then the
    // closing 0x1A. Whatever follows in the field is not checked.
    EXPECT_EQ(std::string(info->texts[1].format).substr(0, 22), "Waiting for Attendant\x1A");
    EXPECT_EQ(info->mismatchOffsetY[0], 84);
    EXPECT_EQ(info->mismatchOffsetY[1], 144);
    EXPECT_EQ(info->mismatchOffsetY[2], 60);
    ASSERT_EQ(info->nNumbers, 3);
    EXPECT_EQ(info->numbers[0].sprite.spriteId, 135);
    EXPECT_EQ(info->numbers[1].sprite.spriteId, 131);
    EXPECT_EQ(info->numbers[2].sprite.spriteId, 136);
    EXPECT_EQ(info->spinSoundSuitcase, 9);
    EXPECT_EQ(info->nBars, 0);
    EXPECT_EQ(info->maxCoinsPerLine, 2);
    EXPECT_EQ(info->nLines, 1);
    EXPECT_EQ(info->spinSoundEntry, 6);
    EXPECT_EQ(info->payLineLayerId, 0);
    EXPECT_EQ(info->payLineLayerPriority, 0);
    EXPECT_EQ(info->scriptLength, 0);
    // Three pairs for each reel. The second value of a pair is the same on all reels (232, 290,
    // 369), while the first grows by a fixed step from reel to reel: 117, 146 and 187.
    const int16_t origins[3][6] = {
        {154, 232, 193, 290, 234, 369}, {271, 232, 339, 290, 421, 369}, {388, 232, 485, 290, 608, 369}};
    // One window serves all three reels, unlike the origins.
    const int16_t window[6] = {98, 130, 122, 164, 158, 208};
    for (int r = 0; r < 3; ++r) {
        const tag_SLOTS_REELINFO& reel = info->reels[r];
        EXPECT_EQ(reel.sprite.suitcase, 3);
        EXPECT_EQ(reel.sprite.entry, 2);
        EXPECT_EQ(reel.sprite.spriteId, 110 + r);
        EXPECT_EQ(reel.sprite.priority, 20);
        EXPECT_EQ(reel.sprite.flags, 0x80);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(reel.sprite.origin[k], origins[r][k]) << r << "," << k;
            EXPECT_EQ(reel.window[k], window[k]);
        }
    }
    // Reel 0 of the two-coin strips opens "B 2, 8 2, B 4, 4 4".
    const tag_SLOTS_REELSYM* s = info->reels[0].stops;
    const int16_t heights[3] = {39, 47, 62};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s[0].height[k], heights[k]);
    EXPECT_EQ(s[0].image, -1);
    EXPECT_EQ(uint32_t(s[0].mask), B);
    // This is the weight of the single node, not the running sum kept in reelStrips. Node 3 below
    // shows the difference: it reports 4, where the sum so far would be 2 + 2 + 4 + 4 = 12.
    EXPECT_EQ(s[0].weight, 2);
    EXPECT_EQ(s[1].image, 8); // 0x8: the fourth symbol picture from 5
    EXPECT_EQ(s[1].mask, 0x8);
    // Node 3 carries symbol 0x4, the third picture from 5, hence 7.
    EXPECT_EQ(s[3].image, 7);
    EXPECT_EQ(s[3].weight, 4);
}

TEST_F(ClassicLayout, BetButtonFollowsTheLastMachine)
{
    // The order matters, as each machine made changes the button in a table they share. 1017 comes
    // first and last, so its 17 must return after four other machines, two of which set 13.
    struct {
        uint32_t id;
        int16_t entry;
    } order[] = {{1017, 17}, {1018, 13}, {1004, 15}, {1003, 19}, {1044, 13}, {1017, 17}};
    for (const auto& o : order) {
        auto m = machineFactory::create(o.id);
        // The record is taken while this machine is still the last one made; making the next one
        // first would change what the button shows.
        auto info = layoutOf(*m);
        EXPECT_EQ(info->buttons[0].sprite.entry, o.entry) << o.id;
        EXPECT_EQ(info->buttons[0].pressedEntry, o.entry + 1) << o.id;
    }
}

// The authored strips keep what the machine description fixes: alternating
// blanks, the opening nodes of 1005, the per-symbol sums and wild nodes.
TEST_F(ClassicLayout, MelpoStripsKeepTheirFixedParts)
{
    // Pairs of symbol and weight for the first ten nodes of reel 0. Their weights add to 35 of the
    // reel's 72.
    const uint32_t opening[10][2] = {{B, 3},     {0x1, 1}, {B, 5},     {0x4, 3}, {B, 7},
                                     {0x800, 2}, {B, 5},   {0x400, 1}, {B, 5},   {0x2, 3}};
    // Points at one flat array for all three reels, so node i of reel r is m2[r * 22 + i].
    const ReelNode* m2 = findClassicDesign(1005)->strips;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m2[i].symbol, opening[i][0]) << i;
        EXPECT_EQ(m2[i].weight, opening[i][1]) << i;
    }
    // Sums per symbol on reels 0 / 1 / 2: 1005, then 1006 (8101 shares its strips).
    struct sums {
        uint32_t symbol;
        // Expected sums on reels 0, 1 and 2. Each column of the table adds up to 72, the total of
        // a reel, so no weight is left for a symbol that is not listed. On reel 0 of 1005 that is
        // 2 + 5 + 3 + 3 + 2 + 2 + 2 + 2 = 21, plus 51 for blanks.
        int m2[3], m3[3];
    } table[] = {
        {0x1, {2, 2, 2}, {2, 2, 2}},   {0x2, {5, 2, 4}, {6, 2, 4}},   {0x4, {3, 0, 2}, {3, 0, 2}},
        {0x8, {3, 1, 2}, {3, 2, 2}},   {0x10, {0, 4, 0}, {0, 4, 0}},  {0x20, {0, 2, 0}, {0, 2, 0}},
        {0x40, {2, 2, 2}, {2, 2, 2}},  {0x100, {2, 2, 1}, {1, 1, 1}}, {0x200, {0, 1, 0}, {0, 1, 0}},
        {0x400, {2, 2, 2}, {2, 2, 2}}, {0x800, {2, 1, 1}, {2, 1, 1}}, {B, {51, 53, 56}, {51, 53, 56}},
    };
    const ReelNode* m3 = findClassicDesign(1006)->strips;
    // Compares addresses: the twin has to use the very same array, so the sums checked for 1006
    // cover it as well.
    EXPECT_EQ(findClassicDesign(8101)->strips, m3);
    for (const sums& t : table)
        for (int r = 0; r < 3; ++r) {
            int a = 0, b = 0;
            for (int i = 0; i < 22; ++i) {
                a += m2[r * 22 + i].symbol == t.symbol ? m2[r * 22 + i].weight : 0;
                b += m3[r * 22 + i].symbol == t.symbol ? m3[r * 22 + i].weight : 0;
                // Does not depend on the table row, so it is repeated for each symbol; a misplaced
                // blank therefore reports many times over.
                EXPECT_EQ(m2[r * 22 + i].symbol == B, i % 2 == 0);
                EXPECT_EQ(m3[r * 22 + i].symbol == B, i % 2 == 0);
                EXPECT_EQ(m2[r * 22 + i].symbol, m3[r * 22 + i].symbol) << "one order of symbols";
            }
            EXPECT_EQ(a, t.m2[r]) << std::hex << t.symbol << " reel " << r;
            EXPECT_EQ(b, t.m3[r]) << std::hex << t.symbol << " reel " << r;
        }
    // The wild: two nodes of weight 1 on reels 0 and 2, one of weight 2 on reel 1.
    for (int r = 0; r < 3; ++r) {
        // The table above only gives the wild a sum of 2 on every reel. Counting nodes tells two
        // nodes of weight 1 from one node of weight 2.
        int nodes = 0;
        for (int i = 0; i < 22; ++i)
            nodes += m2[r * 22 + i].symbol == 0x400;
        EXPECT_EQ(nodes, r == 1 ? 1 : 2) << r;
    }
    const int32_t* rows = findClassicDesign(1005)->steer;
    // Row number first, then the cells of reels 0 to 2. Row 34 starts at rows[102]. The stored
    // cells are signed, so they are cast before comparing: 0x80000200 and 0xFFFFF3FF would be
    // negative. The latter is every bit except 0x400 and 0x800.
    const uint32_t quoted[][4] = {{0, 0x400, 0x400, 0x400},
                                  {1, 0x400, 0x400, 0x1},
                                  {10, 0x80000200, 0x400, 0x400},
                                  {34, 0x380, 0x380, 0x380},
                                  {58, 0x800, 0x800, 0x800},
                                  {59, 0x400, 0x400, 0x800},
                                  {69, 0x40000004, 0x40000120, 0x40000024},
                                  {85, 0x800, 0x800, 0xFFFFF3FF}};
    for (const auto& q : quoted)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(uint32_t(rows[q[0] * 3 + r]), q[r + 1]) << "row " << q[0];
}

// The 99-row tables: a tier-4 draw of row 99 keeps the random stops and
// draws nothing more; row 98 is placed as usual.
TEST_F(ClassicLayout, RowPastA99RowTableKeepsTheRandomStops)
{
    // Plays back a list of draws and counts the calls, so a test can tell how many draws a spin
    // made and not only where it stopped.
    struct queued final : slotsRandom {
        std::vector<unsigned> values;
        size_t next = 0, asked = 0;
        unsigned int rand(unsigned int n) override
        {
            // Counted before the zero check, so calls with n = 0 are in the total although they
            // take nothing from the list.
            ++asked;
            if (n == 0)
                return 7;
            // Once the list is used up, each further draw is 0.
            return next < values.size() ? values[next++] % n : 0;
        }
    };
    auto m = machineFactory::create(1007);
    ASSERT_EQ(m->steerRows, 99);
    // 67 + 32 = 99 is the first row past a table whose last row is 98, and 67 + 31 = 98 is that
    // last row. The pair tests both sides of the border.
    for (unsigned row : {32u, 31u}) {
        queued q;
        // Three stops (weights 1 of 72 at the strip's start), then the tier
        // draws: no tier 1-3, tier 4, row 67 + row.
        q.values = {0, 0, 0, 1, 1, 1, 0, row, 11, 11, 11};
        g_random = &q;
        int c1 = 0, c2 = 0, c3 = 0, n = 0;
        auto res = m->MakeResultItem(serverRandom(), true, c1, c2, c3, n);
        // q lives for one pass of the loop, so the fixture's source has to be back before q is
        // destroyed.
        g_random = &gen;
        if (row == 32) {
            // Three stop draws and five tier draws (1, 1, 1, 0 and the row) plus 20 further calls
            // make 28. The other case comes to 31, one more draw for each reel.
            EXPECT_EQ(q.asked, 20u + 3 + 5) << "row 99 draws no placement";
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(res->stops[r], 0) << r;
        } else {
            EXPECT_EQ(q.asked, 20u + 3 + 5 + 3) << "row 98 places three reels";
        }
    }
}

TEST_F(ClassicLayout, SymbolsOutsideTheMapHaveNoPicture)
{
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(1001), 0x40), -1);
    // Bit 5 counted from picture 5 gives 10. In the same way 0x1000 on 1017 is bit 12 and gives
    // 17.
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(1001), 0x20), 10);
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(1017), 0x1000), 17);
    // On 9001 the pictures start at 2 and not at 5.
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(9001), 0x1), 2);
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(1044), B), -1);
    // Paired bits share pictures; the second blank has none.
    const classicDesign& q = *findClassicDesign(1019);
    // Index k is the bit number of the symbol. Bits 6 to 10 repeat the pictures of bits 0 to 4,
    // and bit 5 between them has no picture.
    const int pictures[11] = {5, 6, 7, 8, 9, -1, 5, 6, 7, 8, 9};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(classicPictureIndex(q, 1u << k), pictures[k]) << k;
    // On 1019 the same symbol has picture 9; here it is three lower, the same shift as on 9001.
    EXPECT_EQ(classicPictureIndex(*findClassicDesign(8104), 0x400), 6);
}

// A thousand layouts of each machine with a start rule: the first picture
// never shows what the rule keeps away.
TEST_F(ClassicLayout, StartPositionsKeepTheirRule)
{
    struct {
        uint32_t id;
        // Returns true for a forbidden start and is given the symbols above, on and below the
        // middle line. Rules with & treat the number as a set: 0x248 is 0x200, 0x40 and 0x8, while
        // 0x124 is 0x100, 0x20 and 0x4. 1015 uses these two sets the other way round from 1005.
        bool (*bad)(uint32_t above, uint32_t on, uint32_t below);
    } rules[] = {
        {1001, [](uint32_t, uint32_t, uint32_t below) { return below == 0x10; }},
        {1005, [](uint32_t above, uint32_t, uint32_t below) { return (below & 0x248) || (above & 0x124); }},
        {8101, [](uint32_t above, uint32_t, uint32_t below) { return (below & 0x248) || (above & 0x124); }},
        {1015, [](uint32_t above, uint32_t, uint32_t below) { return (below & 0x124) || (above & 0x248); }},
        {9001, [](uint32_t, uint32_t, uint32_t below) { return below == 0x10; }},
        {1027, [](uint32_t, uint32_t, uint32_t below) { return below == 0x10; }},
        {1022, [](uint32_t, uint32_t, uint32_t below) { return (below & 0x54) != 0; }},
        {8106, [](uint32_t, uint32_t, uint32_t below) { return (below & 0x54) != 0; }},
        {1023, [](uint32_t, uint32_t, uint32_t below) { return (below & 0x54) != 0; }},
        {1024, [](uint32_t above, uint32_t, uint32_t) { return (above & 0x10) != 0; }},
        {1025, [](uint32_t above, uint32_t, uint32_t) { return (above & 0x10) != 0; }},
        {8107, [](uint32_t above, uint32_t, uint32_t) { return (above & 0x10) != 0; }},
        {1017,
         [](uint32_t above, uint32_t on, uint32_t below) { return (below & 0x1240) || (above & 0x920) || on == 0x1; }},
    };
    for (const auto& rule : rules) {
        auto m = machineFactory::create(rule.id);
        for (int k = 0; k < 1000; ++k) {
            auto info = layoutOf(*m);
            for (int r = 0; r < 3; ++r) {
                int s = info->reels[r].startStop;
                // The neighbours are asked for without wrapping: start 0 asks for node -1 and
                // start 21 for node 22. The test relies on getReelSymbol to take both as going
                // round the reel.
                ASSERT_FALSE(rule.bad(m->getReelSymbol(r, s - 1), m->getReelSymbol(r, s), m->getReelSymbol(r, s + 1)))
                    << rule.id << " reel " << r << " start " << s;
            }
        }
    }
}

// Vorpanteko keeps only its third reel's lone low symbol off the line.
TEST_F(ClassicLayout, ThirdReelStartAvoidsTheLowSymbol)
{
    for (uint32_t id : {1035u, 1036u}) {
        auto m = machineFactory::create(id);
        // Counts how often reel 0 starts on node 0. With even draws over 22 nodes, about 45 of
        // 1000 would, so a count of zero means that the rule for the third reel has spread to this
        // one.
        int seenOnReel0 = 0;
        for (int k = 0; k < 1000; ++k) {
            auto info = layoutOf(*m);
            ASSERT_FALSE(m->getReelSymbol(2, info->reels[2].startStop) & 0x40) << id;
            seenOnReel0 += info->reels[0].startStop == 0;
        }
        EXPECT_GT(seenOnReel0, 0) << "the other reels keep their first draw";
    }
}

// At the top bet, steering row 0 pays the top award from every start the
// placement may draw.
TEST_F(ClassicLayout, RowZeroHitsTheTopAwardFromEveryStart)
{
    g_random = &script;
    for (const machineFacts& f : kFacts) {
        const classicDesign* d = findClassicDesign(f.id);
        ASSERT_NE(d, nullptr);
        // Built straight from the design, without the factory, since only the placement and the
        // evaluation are needed.
        classicMachine m(*d);
        // 22 * 22 * 22 = 10648 passes cover each combination of three starts once.
        for (int k = 0; k < 22 * 22 * 22; ++k) {
            // k is split into three digits of base 22. For k = 10000 they are 20, 14 and 12, as 20
            // * 484 + 14 * 22 + 12 = 10000.
            script.next[0] = k / 484;
            script.next[1] = (k / 22) % 22;
            script.next[2] = k % 22;
            // Without this a pass would begin wherever the previous one left off, and the starts
            // could reach the wrong reels.
            script.at = 0;
            // One variable goes through all three reels of a spin, and each spin begins again with
            // zero.
            int32_t used = 0;
            int stops[3];
            for (int r = 0; r < 3; ++r)
                stops[r] = m.getPositionRand(serverRandom(), r, d->steer, used);
            // Evaluated at the top bet, because a line such as the ninth of 1050 counts only when
            // it is played.
            linePay p = classicEvaluate(*d, stops, f.lines > 1 ? f.lines : f.coins);
            ASSERT_TRUE(p.top) << f.id << " from starts " << script.next[0] << "," << script.next[1] << ","
                               << script.next[2];
        }
    }
}

} // namespace

} // namespace classicLayout_test_unit
