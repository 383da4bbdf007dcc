// The layout record of the shared-pay machines: each machine's header
// constants and table sizes, and the static sprite, button, text, number and
// meter tables they come from, handed to the shared layout builder.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "layoutRows.h"
#include "machineHelpers.h"
#include "machineLayout.h"
#include "sharedPayLayout.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr int16_t kW1[6] = {98, 130, 122, 164, 158, 208};
constexpr int16_t kW2[6] = {78, 140, 98, 178, 124, 228};
constexpr int16_t kW3[6] = {106, 223, 132, 279, 168, 357};
constexpr int16_t kW7[6] = {82, 216, 104, 274, 134, 350};

// id, coins a line, lines, sprites, buttons and their table, numbers,
// picture pairs, stop heights, window, reel art (suitcase, entry), entry of
// the fourth reel when it differs, zero-size mask, meter, pay lines drawn,
// texts.
const sharedPayLayout kLayouts[] = {
    {2001, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2002, 3, 1, 12, 19, buttonSet::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {2003, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2004, 5, 1, 12, 19, buttonSet::shared, 3, 9, {76, 108, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {2005, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2006, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2007, 3, 1, 12, 19, buttonSet::shared, 3, 10, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000010, false, false, 2},
    {2008, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2009, 3, 1, 12, 19, buttonSet::shared, 3, 8, {86, 112, 142}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2010, 2, 1, 12, 19, buttonSet::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2011, 2, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2012, 3, 1, 12, 19, buttonSet::shared, 3, 12, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000554, false, false, 2},
    {2013, 2, 1, 12, 19, buttonSet::shared, 3, 14, {76, 92, 122}, kW1, {3, 2}, -1, 0x10001FE0, false, false, 2},
    {2014, 3, 1, 12, 19, buttonSet::shared, 3, 14, {76, 92, 122}, kW1, {3, 2}, -1, 0x10001554, false, false, 2},
    {2015, 3, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2016, 3, 1, 12, 19, buttonSet::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0, false, false, 2},
    {2017, 3, 1, 12, 19, buttonSet::shared, 3, 9, {41, 52, 66}, kW1, {3, 2}, -1, 0, false, false, 2},
    {2018, 1, 5, 17, 19, buttonSet::shared, 3, 7, {76, 96, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2019, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2020, 3, 1, 12, 19, buttonSet::shared, 3, 8, {88, 110, 138}, kW1, {3, 2}, -1, 0x10000060, false, false, 2},
    {2021, 2, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2022, 1, 3, 15, 19, buttonSet::shared, 3, 7, {80, 98, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2023, 2, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2024, 3, 1, 12, 19, buttonSet::shared, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, false, false, 2},
    {2025, 1, 5, 17, 19, buttonSet::shared, 3, 7, {76, 96, 124}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2026, 2, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2027, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2028, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2029, 2, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2030, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2031, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2032, 1, 3, 15, 19, buttonSet::shared, 3, 9, {80, 98, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2033, 2, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2034, 2, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2035, 2, 1, 12, 19, buttonSet::shared, 3, 5, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2036, 3, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2037, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2038, 2, 1, 12, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2039, 2, 1, 12, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2040, 3, 1, 12, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2041, 3, 1, 12, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2042, 2, 1, 12, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2043, 3, 1, 12, 19, buttonSet::shared, 3, 7, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {2044, 3, 1, 19, 19, buttonSet::shared, 3, 6, {80, 102, 128}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {2051, 2, 1, 28, 4, buttonSet::own, 3, 6, {80, 102, 128}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {2052, 2, 1, 28, 4, buttonSet::own, 3, 7, {76, 92, 122}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {2053, 2, 1, 29, 4, buttonSet::own, 3, 14, {76, 92, 122}, kW1, {64, 41}, -1, 0x10001FE0, false, false, 2},
    {2054, 1, 5, 37, 4, buttonSet::own, 3, 7, {76, 96, 124}, kW1, {64, 41}, -1, 0x10000000, false, false, 2},
    {3010, 3, 1, 14, 23, buttonSet::own, 3, 7, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3011, 3, 1, 14, 23, buttonSet::own, 3, 6, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3014, 3, 1, 17, 23, buttonSet::own, 6, 7, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3019, 2, 1, 14, 23, buttonSet::own, 3, 8, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3020, 3, 1, 14, 23, buttonSet::own, 3, 8, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3022, 2, 1, 14, 23, buttonSet::own, 3, 7, {94, 116, 148}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3023, 3, 1, 14, 23, buttonSet::own, 3, 6, {44, 54, 70}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3024, 3, 1, 14, 23, buttonSet::own, 3, 6, {88, 108, 140}, kW3, {29, 41}, -1, 0, false, true, 2},
    {3025, 2, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3026, 5, 1, 21, 19, buttonSet::shared, 4, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {3027, 3, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW2, {1, 10}, -1, 0x10000000, false, false, 2},
    {3028, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3029, 3, 1, 12, 19, buttonSet::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3030, 3, 1, 12, 19, buttonSet::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3031, 3, 1, 12, 19, buttonSet::shared, 3, 12, {76, 92, 122}, kW2, {1, 16}, -1, 0x10000000, false, false, 2},
    {3032, 2, 1, 12, 19, buttonSet::shared, 3, 8, {39, 47, 62}, kW2, {1, 12}, -1, 0, false, false, 2},
    {3033, 2, 1, 12, 19, buttonSet::shared, 3, 11, {76, 92, 122}, kW1, {3, 2}, -1, 0x100003E0, false, false, 2},
    {3034, 2, 1, 12, 19, buttonSet::shared, 3, 11, {76, 92, 122}, kW1, {3, 2}, -1, 0x100003E0, false, false, 2},
    {3035, 2, 1, 12, 19, buttonSet::shared, 3, 12, {76, 92, 122}, kW1, {3, 2}, -1, 0x100007C0, false, false, 2},
    {3036, 1, 5, 17, 19, buttonSet::shared, 3, 10, {39, 47, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {3037, 3, 1, 18, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3038, 3, 1, 36, 19, buttonSet::shared, 3, 10, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3039, 3, 1, 36, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000020, true, false, 2},
    {3040, 3, 1, 36, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {3041, 3, 1, 18, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3042, 3, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3043, 3, 1, 12, 19, buttonSet::shared, 3, 7, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3044, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000028, true, false, 2},
    {3045, 3, 1, 12, 19, buttonSet::shared, 3, 8, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {3046, 3, 1, 12, 19, buttonSet::shared, 3, 6, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, false, false, 2},
    {6001, 3, 3, 15, 19, buttonSet::pack6, 3, 7, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6002, 3, 1, 12, 19, buttonSet::pack6, 3, 21, {76, 92, 120}, kW2, {50, 22}, 23, 0x10001FC0, false, false, 2},
    {6003, 1, 5, 17, 19, buttonSet::pack6, 3, 8, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6004, 3, 1, 12, 19, buttonSet::pack6, 3, 12, {74, 94, 120}, kW1, {3, 2}, -1, 0x10000076, false, false, 2},
    {6005, 1, 5, 17, 19, buttonSet::pack6, 3, 7, {38, 48, 62}, kW1, {3, 2}, -1, 0, false, false, 2},
    {6006, 3, 1, 24, 19, buttonSet::trobnul, 3, 9, {76, 92, 122}, kW1, {3, 2}, -1, 0x10000000, true, false, 2},
    {6007, 3, 9, 13, 23, buttonSet::own, 5, 7, {72, 88, 114}, kW7, {50, 21}, -1, 0, false, true, 4},
};

// The machines' fixed pictures: frame, logo, pay table, meters' frames and
// lamps; a machine shows the first of them its count names. They follow the
// reel background the archive's first entries hold.
constexpr int16_t kFirstPicture = 10;
struct spriteTable {
    tag_SLOTS_SPRITEINFO rows[40];
    spriteTable()
    {
        for (int16_t i = 0; i < 40; ++i)
            rows[i] = layoutSprite(3, int16_t(kFirstPicture + i), layoutFrameId(i),
                                   int16_t(i == 0 ? 0 : 10 + i % 4 * 10), int16_t(i % 8 * 80), int16_t(i / 8 * 90));
    }
};
const tag_SLOTS_SPRITEINFO* g_spriteinfo()
{
    static const spriteTable t;
    return t.rows;
}

// The button rows: spin, bet, cash-out, and the last the navigation strip's
// menu; ten a row, the foot's first, then the top's and a third row below it
// (a third row on the top's would hide the top's first three buttons). The
// machines with buttons of their own find them in archive 29.
constexpr int kButtonRows = 23, kMenuRow = 22;
struct buttonTable {
    tag_SLOTS_BTNINFO rows[kButtonRows];
    buttonTable(int16_t suitcase, int16_t firstEntry)
    {
        for (int16_t i = 0; i < kButtonRows; ++i)
            rows[i] = layoutButton(suitcase, int16_t(firstEntry + 3 * i), layoutButtonId(i), int16_t(20 + i % 10 * 60),
                                   int16_t(i < 10   ? 440
                                           : i < 20 ? 10
                                                    : 60));
        rows[kMenuRow].sprite.priority = kMenuPriority;
        rows[kMenuRow].sprite.flags = kMenuFlags;
    }
};
const tag_SLOTS_BTNINFO* buttonsOf(buttonSet set)
{
    static const buttonTable g_btninfo(3, 100), g_wubrik6_btninfo(50, 30), trobnul_btninfo(51, 30), buttoninfo(29, 600);
    switch (set) {
    case buttonSet::shared:
        return g_btninfo.rows;
    case buttonSet::pack6:
        return g_wubrik6_btninfo.rows;
    case buttonSet::trobnul:
        return trobnul_btninfo.rows;
    case buttonSet::own:
        break;
    }
    return buttoninfo.rows;
}

const layoutRoles kButtonRoles = {"spin",  "betone", "betmax",  "stop",    "lines",   "betperline", "choose",
                                  "lobby", "help",   "choice0", "choice1", "choice2", "choice3",    "choice4"};
const layoutRoles kNumberRoles = {"credit", "bet", "win"};

// Credits, bet, paid, then the feature displays of the machines that have them.
const tag_SLOTS_NUMSPRITEINFO g_numspriteinfo[6] = {layoutNumber(3, 135, 60, 400),  layoutNumber(3, 131, 260, 400),
                                                    layoutNumber(3, 136, 460, 400), layoutNumber(3, 137, 60, 30),
                                                    layoutNumber(3, 138, 260, 30),  layoutNumber(3, 139, 460, 30)};

// The machines' top rows hold buttons and the reels reach down to the
// credit, bet and paid displays: the meter and its caption stand in the
// band between the top row and the name plate over the reels.
tag_SLOTS_PROGRESSIVEBARINFO bar()
{
    return layoutBar(170, 220, 148);
}

// One meter row per progressive machine (each record takes a copy and sets
// its start amount).
const tag_SLOTS_PROGRESSIVEBARINFO g_progbarinfo[13] = {bar(), bar(), bar(), bar(), bar(), bar(), bar(),
                                                        bar(), bar(), bar(), bar(), bar(), bar()};

const tag_SLOTS_PROGRESSIVEBARINFO* barOf(uint32_t id)
{
    static const uint32_t ids[13] = {2001, 2002, 2003, 2004, 2005, 2044, 3026, 3028, 3038, 3039, 3040, 3044, 6006};
    for (int i = 0; i < 13; ++i)
        if (ids[i] == id)
            return &g_progbarinfo[i];
    return nullptr;
}

// Reel origins [art][reel][x, y]: three-reel, four-reel and five-reel frames.
constexpr int16_t kThreeReelBoxes[18] = {141, 236, 271, 236, 401, 236, 177, 295, 339,
                                         295, 501, 295, 212, 376, 421, 376, 630, 376};
constexpr int16_t kPaylineReelBoxes[18] = {130, 120, 252, 120, 374, 120, 162, 150, 315,
                                           150, 468, 150, 208, 192, 403, 192, 598, 192};
// The four-reel frame's reels (kW2 windows: 78, 98 and 124 wide) stand 90,
// 112 and 144 apart, centred on the art of each size.
constexpr int16_t kFourReelBoxes[24] = {146, 230, 236, 230, 326, 230, 416, 230, 183, 288, 295, 288,
                                        407, 288, 519, 288, 234, 368, 378, 368, 522, 368, 666, 368};
constexpr int16_t kFiveReelBoxes[30] = {92,  96,  180, 96,  268, 96,  356, 96,  444, 96,  115, 120, 225, 120, 335,
                                        120, 445, 120, 555, 120, 147, 154, 288, 154, 429, 154, 570, 154, 711, 154};

const int16_t* reelBoxes(int reels, const int16_t* window)
{
    if (reels == 5)
        return kFiveReelBoxes;
    if (reels == 4)
        return kFourReelBoxes;
    return window == kW3 ? kPaylineReelBoxes : kThreeReelBoxes;
}

// The frame's tiles a machine shows (the grid's cells are 100 x 112 at
// 800x600): those over or under its reels are pictures of their own, from
// entry 50 on, see framesBesideReels. One list a machine, kept for the life
// of the process.
const tag_SLOTS_SPRITEINFO* frameRows(uint32_t id, int count, const int16_t* boxes, int reels, const int16_t* window,
                                      int16_t& kept)
{
    static std::mutex guard;
    static std::map<uint32_t, std::vector<tag_SLOTS_SPRITEINFO>> lists;
    std::lock_guard<std::mutex> lock(guard);
    auto [at, fresh] = lists.try_emplace(id);
    if (fresh)
        at->second = framesBesideReels(g_spriteinfo(), count, 100, 112, boxes, reels, window, 20, true, 50);
    kept = int16_t(at->second.size());
    return at->second.data();
}

// A stepper reel shows three rows, the pay line on the middle one, and the
// server reads its window as the stops above, on and below the line, blanks
// among them. A stop taller than a row would rest cut at the window's edges,
// and a blank that takes no room (the machines' stops without a picture, the
// zero-size mask) would rest as the seam of two symbols on the line, half a
// row out of line with a reel resting on a symbol: every stop is at most a
// row high, and a blank is an empty stop as high as the others.
void stopRows(const sharedPayLayout& v, int16_t heights[3])
{
    for (int a = 0; a < 3; ++a)
        heights[a] = std::min<int16_t>(v.heights[a], int16_t(v.window[2 * a + 1] / 3));
}

} // namespace

const sharedPayLayout* findSharedPayLayout(uint32_t id)
{
    for (const sharedPayLayout& l : kLayouts)
        if (l.id == id)
            return &l;
    return nullptr;
}

bool sharedPayLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers)
{
    const sharedPayLayout* v = findSharedPayLayout(id);
    if (!v)
        return false;
    buttons = rolesOf(kButtonRoles, v->buttons);
    if (v->buttons > kMenuRow)
        buttons[kMenuRow] = "menu";
    numbers = rolesOf(kNumberRoles, v->numbers);
    return true;
}

tag_SLOTS_MACHINEINFO* sharedPayMachine::getMachineInfo(unsigned long)
{
    const sharedPayLayout* v = findSharedPayLayout(machineId);
    machineLayout l;
    if (!v)
        return buildMachineInfo(*this, l);
    l.maxCoinsPerLine = v->coinsPerLine;
    l.nLines = v->lines;
    if (v->payLinesDrawn) {
        l.payLineLayer[0] = 400;
        l.payLineLayer[1] = 500;
    }
    l.reelBoxPositions = reelBoxes(reelCount, v->window);
    l.sprites = frameRows(machineId, v->sprites, l.reelBoxPositions, reelCount, v->window, l.nSprites);
    l.buttons = buttonsOf(v->buttonTable);
    l.nButtons = v->buttons;
    l.texts = layoutTexts(v->texts);
    l.nTexts = v->texts;
    l.numbers = g_numspriteinfo;
    l.nNumbers = v->numbers;
    if (v->meter) {
        l.bars = barOf(machineId);
        l.nBars = l.bars ? 1 : 0;
        l.meterMachine = machineId;
        l.meterStartTime = machineId == 2001;
    }
    l.reelArt[0] = v->reelArt[0];
    l.reelArt[1] = v->reelArt[1];
    if (v->fourthReelArt >= 0) {
        l.lateReel = 3;
        l.reelArtLate = v->fourthReelArt;
    }
    std::copy(v->window, v->window + 6, l.window);
    stopRows(*v, l.heights);
    l.symbolMap = machineData().pairs;
    l.mapPairs = machineData().nPairs;
    return buildMachineInfo(*this, l);
}

} // namespace QV_SERVER_NS
