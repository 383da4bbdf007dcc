// The layout record every shared-pay machine sends, field by field, against
// the values each machine's art and bet shape fix: the header constants, the
// table sizes and which button table, texts, meters and pay lines, and each
// reel's head, window and stops (heights a row at most, pictures by
// the picture pairs, masks and weights from the strips).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "../../../tests/testSpin.h"
#include "startTimes.h"

namespace sharedPayLayoutValues_test_unit {

namespace {

using namespace QV_SERVER_NS;

// The kind says which machines must point at the same button table. Those marked own need not
// share one among themselves, but may not use a table of another kind.
enum class buttons { shared, pack6, trobnul, own };

// Three pairs, one for each art size, with the height second. A third of that height is the most a
// stop may have: 130, 164 and 208 allow 43, 54 and 69.
constexpr int16_t kW1[6] = {98, 130, 122, 164, 158, 208};
constexpr int16_t kW2[6] = {78, 140, 98, 178, 124, 228};
constexpr int16_t kW3[6] = {106, 223, 132, 279, 168, 357};
// A third of these heights is 72, 91 and 116. The stop heights 72, 88 and 114 of the machine using
// it fit under that and pass uncut.
constexpr int16_t k7[6] = {82, 216, 104, 274, 134, 350};

struct layoutValues {
    uint32_t id;
    int reels, stops;
    int32_t coinsPerLine, lines;
    // The sprite count leaves out the title plate, which the header check adds, so a 12 here
    // stands for 13 in the record.
    int16_t sprites, buttonCount;
    buttons buttonTable;
    int16_t numbers, pairs;
    // Heights before they are cut to the window, one for each art size in the order of the window
    // pairs. What the record holds can be smaller.
    int16_t heights[3];
    const int16_t* window;
    int16_t reelArt[2];
    int16_t fourthReelEntry; // -1: every reel shows reelArt
    uint32_t zeroSizeMask;
    bool meter, payLines;
    int16_t texts;
};

// id, reels, stops, coins a line, lines, sprites, buttons and their table,
// numbers, picture pairs, stop heights, window, reel art, the fourth reel's
// own entry, zero-size mask, meter, pay lines drawn, texts.
const layoutValues kValues[] = {
    {2001, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2002, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {2003, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2004, 3, 22, 5, 1, 12, 19, buttons::shared, 3, 9, {76, 108, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {2005, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2006, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2007, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 10, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000010, false, false, 2},
    {2008, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2009, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {86, 112, 142}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2010, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2011, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2012, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 12, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000554, false, false, 2},
    {2013, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 14, {76, 92, 122}, kW1, {3, 2}, -1, 0x10001FE0, false, false, 2},
    {2014, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 14, {76, 92, 122}, kW1, {3, 2}, -1, 0x10001554, false, false, 2},
    {2015, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2016, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0, false, false, 2},
    {2017, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 9, {41, 52, 66}, kW1, {3, 2}, -1, 0, false, false, 2},
    {2018, 3, 22, 1, 5, 17, 19, buttons::shared, 3, 7, {76, 96, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2019, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2020, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {88, 110, 138}, kW1, {3, 2}, -1, 0x10000060, false, false, 2},
    {2021, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2022, 3, 22, 1, 3, 15, 19, buttons::shared, 3, 7, {80, 98, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2023, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2024, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2025, 3, 22, 1, 5, 17, 19, buttons::shared, 3, 7, {76, 96, 124}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2026, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2027, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2028, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2029, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2030, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2031, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2032, 3, 22, 1, 3, 15, 19, buttons::shared, 3, 9, {80, 98, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2033, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2034, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2035, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 5, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2036, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2037, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2038, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2039, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2040, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2041, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2042, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2043, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 7, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2044, 3, 22, 3, 1, 19, 19, buttons::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2051, 3, 22, 2, 1, 28, 4, buttons::own, 3, 6, {80, 102, 128}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {2052, 3, 22, 2, 1, 28, 4, buttons::own, 3, 7, {76, 92, 122}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {2053, 3, 22, 2, 1, 29, 4, buttons::own, 3, 14, {76, 92, 122}, kW1, {64, 41}, -1, 0x10001FE0, false, false, 2},
    {2054, 3, 22, 1, 5, 37, 4, buttons::own, 3, 7, {76, 96, 124}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {3010, 3, 22, 3, 1, 14, 23, buttons::own, 3, 7, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3011, 3, 22, 3, 1, 14, 23, buttons::own, 3, 6, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3014, 3, 22, 3, 1, 17, 23, buttons::own, 6, 7, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3019, 3, 22, 2, 1, 14, 23, buttons::own, 3, 8, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3020, 3, 22, 3, 1, 14, 23, buttons::own, 3, 8, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3022, 3, 22, 2, 1, 14, 23, buttons::own, 3, 7, {94, 116, 148}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3023, 3, 22, 3, 1, 14, 23, buttons::own, 3, 6, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3024, 3, 22, 3, 1, 14, 23, buttons::own, 3, 6, {88, 108, 140}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3025, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3026, 3, 22, 5, 1, 21, 19, buttons::shared, 4, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {3027, 4, 22, 3, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW2, {1, 10}, -1, 0x10000000, false, false, 2},
    {3028, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3029, 4, 22, 3, 1, 12, 19, buttons::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3030, 4, 22, 3, 1, 12, 19, buttons::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3031, 4, 22, 3, 1, 12, 19, buttons::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3032, 4, 22, 2, 1, 12, 19, buttons::shared, 3, 8, {39, 47, 62}, kW2, {1, 12}, -1, 0, false, false, 2},
    {3033, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 11, {76, 92, 122}, kW1, {3, 2}, -1, 0x100003E0, false, false, 2},
    {3034, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 11, {76, 92, 122}, kW1, {3, 2}, -1, 0x100003E0, false, false, 2},
    {3035, 3, 22, 2, 1, 12, 19, buttons::shared, 3, 12, {76, 92, 122}, kW1, {3, 2}, -1, 0x100007C0, false, false, 2},
    {3036, 3, 22, 1, 5, 17, 19, buttons::shared, 3, 10, {39, 47, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {3037, 3, 22, 3, 1, 18, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3038, 3, 22, 3, 1, 36, 19, buttons::shared, 3, 10, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3039, 3, 22, 3, 1, 36, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {3040, 3, 22, 3, 1, 36, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3041, 3, 22, 3, 1, 18, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3042, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3043, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3044, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000028, true, false, 2},
    {3045, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3046, 3, 22, 3, 1, 12, 19, buttons::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {6001, 3, 22, 3, 3, 15, 19, buttons::pack6, 3, 7, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6002, 4, 22, 3, 1, 12, 19, buttons::pack6, 3, 21, {76, 92, 120}, kW2, {50, 22}, 23, 0x10001FC0, false, false, 2},
    {6003, 3, 22, 1, 5, 17, 19, buttons::pack6, 3, 8, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6004, 3, 22, 3, 1, 12, 19, buttons::pack6, 3, 12, {74, 94, 120}, kW1, {3, 2}, -1, 0x10000076, false, false, 2},
    {6005, 3, 22, 1, 5, 17, 19, buttons::pack6, 3, 7, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6006, 3, 22, 3, 1, 24, 19, buttons::trobnul, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {6007, 5, 40, 3, 9, 13, 23, buttons::own, 5, 7, {72, 88, 114}, k7, {50, 21}, -1, 0, false, true, 4},
};

// The factory is a registry shared by the whole test program. It is emptied before the machines
// are registered, so that leftovers of another test do not count, and emptied again afterwards.
class LayoutValues : public slotstest::SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        machineFactory::clear();
        registerAllMachines();
    }
    // Undoes SetUp in reverse: the machines leave the registry while the base fixture is still up.
    void TearDown() override
    {
        machineFactory::clear();
        SlotsFixture::TearDown();
    }
};

// The caller owns the record that getMachineInfo returns. It goes back through the machine's own
// release routine rather than a plain delete, also when an assertion leaves the test early.
struct recordDeleter {
    void operator()(tag_SLOTS_MACHINEINFO* info) const { SlotsMachine::DeleteMachineInfo(info); }
};
using record = std::unique_ptr<tag_SLOTS_MACHINEINFO, recordDeleter>;

// Compares what does not depend on a reel. A failed ASSERT in here leaves only this function, so
// the caller still goes on to check the reels of the same machine.
void checkHeader(const layoutValues& v, const tag_SLOTS_MACHINEINFO& info)
{
    EXPECT_EQ(info.reelOverlayEntry, 0);
    EXPECT_EQ(info.reelOverlayId, 2000);
    EXPECT_EQ(info.stopSoundSuitcase, 9);
    EXPECT_EQ(info.stopSoundEntry, 3);
    EXPECT_EQ(info.spinSoundSuitcase, 9);
    EXPECT_EQ(info.spinSoundEntry, 6);
    // The record keeps the number in 16 bits, so the expected one is narrowed in the same way. The
    // largest in the table, 6007, fits without loss.
    EXPECT_EQ(info.MachineID, int16_t(v.id));
    EXPECT_EQ(info.mismatchOffsetY[0], 84);
    EXPECT_EQ(info.mismatchOffsetY[1], 144);
    EXPECT_EQ(info.mismatchOffsetY[2], 60);
    EXPECT_EQ(info.maxCoinsPerLine, v.coinsPerLine);
    EXPECT_EQ(info.nLines, v.lines);
    EXPECT_EQ(info.nSprites, v.sprites + 1); // and the title plate
    EXPECT_NE(info.sprites, nullptr);
    EXPECT_EQ(info.nButtons, v.buttonCount);
    EXPECT_NE(info.buttons, nullptr);
    EXPECT_EQ(info.nNumbers, v.numbers);
    EXPECT_EQ(info.nBars, v.meter ? 1 : 0);
    EXPECT_EQ(info.bars != nullptr, v.meter);
    // Both pay line fields follow the one flag: a machine that draws its lines sends 400 and 500,
    // the others 0 for both.
    EXPECT_EQ(info.payLineLayerId, v.payLines ? 400 : 0);
    EXPECT_EQ(info.payLineLayerPriority, v.payLines ? 500 : 0);
    EXPECT_EQ(info.scriptLength, 0);
    EXPECT_EQ(info.scriptData, nullptr);
    // Texts: 157 and 156 only where a machine has four, then 159 and 158.
    ASSERT_EQ(info.nTexts, v.texts);
    // The index counts from the end, so a machine with two texts starts at 4 - 2 = 2 and gets 159
    // and 158, while one with four starts at 0. Counts above 4 would reach outside the array.
    const int16_t four[4] = {157, 156, 159, 158};
    for (int t = 0; t < v.texts; ++t)
        EXPECT_EQ(info.texts[t].sprite.spriteId, four[4 - v.texts + t]) << t;
    // The last text holds the attendant lines and the one before it starts out empty. Both are
    // found from the end because the number of texts differs between machines.
    const char* attendant = info.texts[v.texts - 1].format;
    EXPECT_EQ(std::string(info.texts[v.texts - 2].format), "");
    // The 22 characters are the 21 of the phrase and the separator 0x1A after it, so the first
    // variant must end right there.
    EXPECT_EQ(std::strncmp(attendant, "Waiting for Attendant\x1A", 22), 0);
    // Starts at 1 because separators stand between variants: six of them make seven.
    int variants = 1;
    for (const char* c = attendant; *c; ++c)
        variants += *c == 0x1A;
    // Five attendant lines, then the line SPIN shows when the credits are
    // below the bet.
    EXPECT_EQ(variants, 7);
    // The last separator marks where the final variant begins, so the text after it is compared
    // whole, line break included.
    const char* last = std::strrchr(attendant, 0x1A);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last + 1), "Not enough credits:\r\nadd coins or lower the bet.");
}

// Takes the first pair that names exactly this word. A word without a pair gives -1, the same as a
// pair that says -1, so a missing pair does not show up here; the picture pair test on the data
// covers that.
int16_t pictureOf(const sharedPayData& d, uint32_t mask)
{
    for (int i = 0; i < d.nPairs; ++i)
        if (uint32_t(d.pairs[i][0]) == mask)
            return int16_t(d.pairs[i][1]);
    return -1;
}

// The expected values come from two sources: art, window and heights from the table, words and
// weights from the machine's own strips. The second part therefore proves that the record agrees
// with the strips, not that the strips are right.
void checkReels(const layoutValues& v, const sharedPayMachine& m, const tag_SLOTS_MACHINEINFO& info)
{
    ASSERT_EQ(info.nReels, v.reels);
    ASSERT_NE(info.reels, nullptr);
    for (int r = 0; r < v.reels; ++r) {
        SCOPED_TRACE("reel " + std::to_string(r));
        const tag_SLOTS_REELINFO& reel = info.reels[r];
        EXPECT_EQ(reel.sprite.suitcase, v.reelArt[0]);
        // Only a fourth reel can have an entry of its own. On 6002 reels 0 to 2 show entry 22 and
        // reel 3 shows 23; where the table says -1 a fourth reel looks like the rest.
        EXPECT_EQ(reel.sprite.entry, r == 3 && v.fourthReelEntry >= 0 ? v.fourthReelEntry : v.reelArt[1]);
        // The ids run on from 110 by reel, so a fifth reel has 114.
        EXPECT_EQ(reel.sprite.spriteId, 110 + r);
        EXPECT_EQ(reel.sprite.priority, 20);
        EXPECT_EQ(reel.sprite.flags, 128);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(reel.window[k], v.window[k]) << k;
        ASSERT_EQ(reel.nStops, v.stops);
        // The start position may be any stop, so only its range is checked.
        EXPECT_GE(reel.startStop, 0);
        EXPECT_LT(reel.startStop, v.stops);
        // On 2001 the table says 76, 92 and 122, and the window cuts these to 43, 54 and 69. On
        // 6001 the 38, 48 and 62 stay as they are.
        for (int i = 0; i < v.stops; ++i) {
            // Strips are addressed by the machine's reel capacity and not by the number of stops,
            // as the distance between two reels is set by the former.
            const ReelNode& node = m.reelStrips[r * m.reelCapacity + i];
            const tag_SLOTS_REELSYM& stop = reel.stops[i];
            // Every stop, a blank too, is as high as the table says but
            // never more than a third of the window: a row of three.
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(stop.height[a], std::min<int16_t>(v.heights[a], int16_t(v.window[2 * a + 1] / 3)))
                    << "stop " << i;
            EXPECT_EQ(uint32_t(stop.mask), node.symbol) << "stop " << i;
            // Weights are narrowed to 16 bits in the record, so the comparison narrows the node's
            // weight too.
            EXPECT_EQ(stop.weight, int16_t(node.weight)) << "stop " << i;
            EXPECT_EQ(stop.image, pictureOf(m.machineData(), node.symbol)) << "stop " << i;
        }
    }
}

TEST_F(LayoutValues, EveryMachineFieldByField)
{
    // Guards the table itself: a row lost or added by mistake stops the test before the machines
    // are built.
    ASSERT_EQ(sizeof kValues / sizeof kValues[0], 85u);
    // For each kind, the button table addresses met and how many machines sent each one.
    std::map<buttons, std::map<const void*, int>> tables;
    int built = 0;
    for (const layoutValues& v : kValues) {
        SCOPED_TRACE("machine " + std::to_string(v.id));
        std::unique_ptr<SlotsMachine> made = machineFactory::create(v.id);
        // A machine that cannot be made is tolerated here only if it has no data either. The count
        // after the loop still demands that all 85 are built.
        if (!made) {
            EXPECT_EQ(findSharedPayData(v.id), nullptr) << "a machine with data is made";
            continue;
        }
        // The factory hands out the base class, while the strips and the picture pairs are reached
        // through the shared-pay class.
        auto* m = dynamic_cast<sharedPayMachine*>(made.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->machineData().nPairs, v.pairs);
        record info(m->getMachineInfo(0));
        ASSERT_NE(info, nullptr);
        checkHeader(v, *info);
        checkReels(v, *m, *info);
        // Only the address is kept as a key. The record is deleted at the end of this round, so
        // the pointer must not be followed later.
        ++tables[v.buttonTable][info->buttons];
        ++built;
    }
    EXPECT_EQ(built, 85) << "every machine of the class table is made";
    // Shared button tables are one table each, and no two kinds share one.
    for (buttons kind : {buttons::shared, buttons::pack6, buttons::trobnul})
        EXPECT_LE(tables[kind].size(), 1u) << int(kind);
    // Within one kind an address is a key and turns up once, so meeting it a second time means
    // that another kind uses it. The count is read before it is raised, which makes 0 the right
    // answer on the first visit.
    std::map<const void*, int> owners;
    for (auto& [kind, pointers] : tables)
        for (auto& [pointer, count] : pointers)
            EXPECT_EQ(owners[pointer]++, 0) << "a button table serves two kinds";
}

// The meter starts from the jackpot as it stands, grown 5 cents a second
// since its start; 2001 also sends its start time.
TEST_F(LayoutValues, MetersOfTheProgressiveMachines)
{
    // Time comes from the test world's clock, so the growth of the meter does not depend on how
    // long the test takes.
    const uint32_t now = uint32_t(slotstest::world().wall);
    int meters = 0;
    for (const layoutValues& v : kValues) {
        if (!v.meter)
            continue;
        std::unique_ptr<SlotsMachine> made = machineFactory::create(v.id);
        ASSERT_NE(made, nullptr) << v.id;
        // The start has to be set before the record is asked for, since the amount is worked out
        // from it at that moment. 100 seconds at 5 cents make the 500 cents expected on top of the
        // starting value.
        jackpotStartTime(v.id) = now - 100;
        record info(made->getMachineInfo(0));
        ASSERT_EQ(info->nBars, 1) << v.id;
        EXPECT_EQ(int64_t(info->bars[0].startAmount), made->getJPStartingValue().inCents() + 500) << v.id;
        // Apart from 2001, the machines with a meter must send 0 here and not their real start
        // time.
        EXPECT_EQ(info->bars[0].startTime, v.id == 2001 ? int32_t(now - 100) : 0) << v.id;
        ++meters;
    }
    // Guards against a loop that skips too much: if the flags in the table were lost, the checks
    // above would pass without having run.
    EXPECT_EQ(meters, 13);
}

} // namespace

} // namespace sharedPayLayoutValues_test_unit
