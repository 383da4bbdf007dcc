// The layout record of the first video series: each machine's header
// constants and table sizes, and the static sprite, button, text, number and
// meter tables they come from, handed to the shared layout builder.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "layoutRows.h"
#include "machineLayout.h"
#include "jackpotField.h"
#include "video1Layout.h"
#include "wizzbokMeters.h"

namespace QV_SERVER_NS {

namespace {

// Windows (width, height for art '6', '8', '1') and their reel origins.
constexpr int16_t kWa[6] = {76, 225, 94, 282, 122, 363};
constexpr int16_t kWb[6] = {76, 228, 96, 286, 120, 364};
constexpr int16_t kWc[6] = {78, 216, 98, 270, 124, 348};
constexpr int16_t kWd[6] = {76, 225, 94, 288, 122, 363};
constexpr int16_t kWe[6] = {76, 228, 94, 288, 122, 366};
constexpr int16_t kWf[6] = {76, 225, 98, 288, 122, 363};
constexpr int16_t kWg[6] = {68, 212, 86, 264, 110, 344};
constexpr int16_t kWh[6] = {78, 216, 102, 270, 124, 348};
constexpr int16_t kWi[6] = {74, 220, 92, 276, 118, 354};
constexpr int16_t kWj[6] = {62, 192, 80, 242, 102, 312};
constexpr int16_t kWk[6] = {85, 213, 107, 267, 137, 345};

namespace offsets {
constexpr uint8_t video = 0, classic = 1;
}

// id, coins a line, lines, sprites, buttons, texts, numbers, stop heights,
// window, reel art, sounds, mismatch offsets, meter bars.
const video1Layout kLayouts[] = {
    {2045, 5, 9, 19, 23, 4, 5, {76, 95, 121}, kWa, {0, 4}, {8, 6, 8, 5}, offsets::video, 0},
    {2046, 5, 9, 11, 17, 5, 5, {64, 80, 104}, kWj, {1, 5}, {17, 10, 17, 11}, offsets::video, 0},
    {2047, 5, 9, 19, 23, 4, 5, {76, 95, 121}, kWa, {0, 4}, {15, 10, 15, 11}, offsets::video, 0},
    {2048, 5, 9, 12, 20, 4, 3, {75, 94, 121}, kWb, {0, 4}, {16, 8, 16, 9}, offsets::video, 0},
    {2049, 5, 9, 14, 20, 4, 3, {76, 95, 121}, kWb, {0, 4}, {14, 8, 14, 9}, offsets::video, 0},
    {2050, 5, 9, 12, 20, 4, 4, {75, 95, 121}, kWb, {0, 4}, {12, 8, 12, 9}, offsets::video, 0},
    {3001, 5, 9, 14, 23, 4, 5, {76, 95, 121}, kWc, {29, 87}, {9, 3, 9, 6}, offsets::video, 1},
    {3002, 5, 9, 16, 23, 4, 5, {76, 95, 121}, kWd, {29, 100}, {9, 3, 9, 6}, offsets::video, 0},
    {3003, 5, 9, 11, 23, 4, 5, {76, 95, 121}, kWd, {29, 100}, {9, 3, 9, 6}, offsets::video, 0},
    {3004, 5, 9, 13, 23, 4, 5, {72, 90, 116}, kWc, {29, 87}, {9, 3, 9, 6}, offsets::video, 1},
    {3005, 5, 9, 12, 23, 4, 5, {72, 90, 116}, kWc, {29, 87}, {9, 3, 9, 6}, offsets::video, 0},
    {3006, 5, 9, 12, 23, 4, 5, {72, 90, 116}, kWc, {29, 87}, {9, 3, 9, 6}, offsets::video, 1},
    {3007, 5, 9, 11, 23, 4, 5, {72, 90, 116}, kWc, {29, 87}, {9, 3, 9, 6}, offsets::video, 0},
    {3008, 5, 9, 13, 21, 4, 3, {76, 95, 121}, kWe, {29, 100}, {9, 3, 9, 6}, offsets::video, 0},
    {3009, 5, 9, 15, 23, 4, 5, {76, 95, 121}, kWf, {29, 100}, {9, 3, 9, 6}, offsets::video, 0},
    {3012, 5, 5, 14, 23, 4, 3, {76, 92, 122}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::classic, 0},
    {3013, 3, 5, 14, 23, 4, 3, {76, 92, 122}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::classic, 0},
    {3015, 5, 9, 14, 23, 4, 3, {76, 92, 122}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::classic, 0},
    {3016, 5, 9, 14, 23, 4, 3, {76, 92, 122}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::classic, 0},
    {3017, 5, 9, 14, 23, 4, 3, {76, 95, 121}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::video, 0},
    {3018, 5, 9, 14, 23, 4, 3, {76, 95, 121}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::video, 0},
    {3021, 5, 9, 14, 23, 4, 3, {76, 95, 121}, kWg, {29, 118}, {9, 3, 9, 6}, offsets::video, 0},
    {5001, 5, 9, 11, 27, 4, 5, {72, 90, 116}, kWc, {1, 85}, {9, 3, 9, 6}, offsets::video, 0},
    {5002, 3, 9, 13, 27, 4, 5, {72, 90, 116}, kWh, {1, 78}, {9, 3, 9, 6}, offsets::video, 1},
    {7001, 5, 20, 94, 24, 2, 5, {73, 92, 118}, kWi, {1, 169}, {0, -1, 0, -1}, offsets::video, 5},
    {7002, 10, 25, 119, 24, 2, 11, {72, 90, 116}, kWc, {1, 513}, {9, 3, 9, 6}, offsets::video, 0},
    {7003, 10, 25, 123, 24, 2, 9, {71, 89, 115}, kWk, {0, -1}, {0, -1, 0, -1}, offsets::video, 0},
};

// The machines' fixed pictures (frame, logo, pay table, feature scenes and
// their pieces); a machine shows the first of them its count names.
constexpr int kSpriteRows = 128;
struct spriteTable {
    tag_SLOTS_SPRITEINFO rows[kSpriteRows];
    spriteTable()
    {
        for (int16_t i = 0; i < kSpriteRows; ++i)
            rows[i] = layoutSprite(29, int16_t(300 + i), int16_t(300 + i), int16_t(i == 0 ? 0 : 10 + i % 4 * 10),
                                   int16_t(i % 8 * 80), int16_t(i / 8 % 6 * 90));
    }
};

// Spin, bet, lines, cash-out, the reel choices and the navigation strip's
// menu; in archive 29 past its reel backgrounds and the pictures.
constexpr int kButtonRows = 27, kMenuRow = 22;
struct buttonTable {
    tag_SLOTS_BTNINFO rows[kButtonRows];
    buttonTable()
    {
        for (int16_t i = 0; i < kButtonRows; ++i)
            rows[i] = layoutButton(29, int16_t(500 + 3 * i), layoutButtonId(i), int16_t(20 + i % 10 * 60),
                                   int16_t(i < 10   ? 440
                                           : i < 20 ? 10
                                                    : 60));
        rows[kMenuRow].sprite.priority = kMenuPriority;
        rows[kMenuRow].sprite.flags = kMenuFlags;
    }
};

const layoutRoles kButtonRoles = {"spin",  "betone", "betmax",  "lines",   "betperline", "stop",    "choose",
                                  "lobby", "help",   "choice0", "choice1", "choice2",    "choice3", "choice4"};

// Credits, bet, paid, lines, bet a line, then the feature displays; five a
// row, 120 apart, so that the fifth (96 wide at 640x480) ends inside the art.
constexpr int kNumberRows = 11;
struct numberTable {
    tag_SLOTS_NUMSPRITEINFO rows[kNumberRows];
    numberTable()
    {
        for (int16_t i = 0; i < kNumberRows; ++i)
            rows[i] = layoutNumber(29, layoutNumberId(i), int16_t(60 + i % 5 * 120), int16_t(i < 5 ? 400 : 30));
    }
};
const layoutRoles kNumberRoles = {"credit", "bet", "win"};

tag_SLOTS_PROGRESSIVEBARINFO bar(int16_t id, int16_t x, int16_t y = 20)
{
    return layoutBar(id, x, y);
}

// One meter row per progressive machine; its start amount is rewritten
// every time the machine's layout is built. The machines' top rows hold
// buttons: the meter stands in the free band between the reels and the
// credit, bet and win meters.
constexpr int16_t kJackpotRow = 330;
const struct meterTable {
    uint32_t id;
    tag_SLOTS_PROGRESSIVEBARINFO row;
} g_progbarinfo[4] = {{3001, bar(170, 200, kJackpotRow)},
                      {3004, bar(170, 200, kJackpotRow)},
                      {3006, bar(170, 200, kJackpotRow)},
                      {5002, bar(170, 200, kJackpotRow)}};

// 7001's five meters in a row in the free band between its reels and the
// credit, bet and win meters (the top rows hold buttons), one a sub-game
// from the left: a narrower box than the one-meter machines' (its pack's
// meter digits are narrow enough for a figure up to 999,999.99 in it),
// 120 apart at 640x480, so that each panel stands clear of the next and
// the fifth ends left of the chat's tab at the window's right edge. Their
// start amounts are the meters' values when the layout is built.
constexpr int16_t kSubGameJackpotRow = 336, kSubGameJackpotStep = 120;
tag_SLOTS_PROGRESSIVEBARINFO subGameBar(int i)
{
    tag_SLOTS_PROGRESSIVEBARINFO b =
        layoutBar(int16_t(171 + i), int16_t(8 + kSubGameJackpotStep * i), kSubGameJackpotRow);
    const int16_t widths[3] = {116, 145, 186};
    std::copy(widths, widths + 3, b.layout);
    return b;
}
const tag_SLOTS_PROGRESSIVEBARINFO g_wizzbokBars[kWizzbokMeters] = {subGameBar(0), subGameBar(1), subGameBar(2),
                                                                    subGameBar(3), subGameBar(4)};

const tag_SLOTS_PROGRESSIVEBARINFO* barOf(uint32_t id)
{
    for (const meterTable& m : g_progbarinfo)
        if (m.id == id)
            return &m.row;
    return nullptr;
}

// Reel origins [art][reel][x, y] of the five-reel and four-reel frames.
constexpr int16_t kFiveReelBoxes[30] = {92,  96,  180, 96,  268, 96,  356, 96,  444, 96,  115, 120, 225, 120, 335,
                                        120, 445, 120, 555, 120, 147, 154, 288, 154, 429, 154, 570, 154, 711, 154};
constexpr int16_t kFourReelBoxes[24] = {120, 96,  210, 96,  300, 96,  390, 96,  150, 120, 262, 120,
                                        375, 120, 488, 120, 192, 154, 336, 154, 480, 154, 624, 154};

// The picture of each symbol: the machine's symbols in bit order, from the
// first entry of the machine's archive that its reel background leaves free.
struct pictureMap {
    int32_t pairs[32][2];
    int count = 0;
};
const pictureMap& picturesOf(const SlotsMachine& m, const video1Layout& v)
{
    static std::map<uint32_t, pictureMap> maps;
    auto [it, fresh] = maps.try_emplace(m.machineId);
    if (fresh) {
        std::set<uint32_t> symbols;
        for (int r = 0; r < m.reelCount; ++r)
            for (int i = 0; i < m.reelNodeCounts[r]; ++i)
                symbols.insert(m.getReelSymbol(r, i));
        const int count = std::min<int>(int(symbols.size()), 32);
        const int first = v.reelArt[0] == 1 && v.reelArt[1] >= 0 && v.reelArt[1] < count ? v.reelArt[1] + 1 : 0;
        for (uint32_t s : symbols)
            if (it->second.count < count) {
                it->second.pairs[it->second.count][0] = int32_t(s);
                it->second.pairs[it->second.count][1] = first + it->second.count;
                ++it->second.count;
            }
    }
    return it->second;
}

} // namespace

const video1Layout* findVideo1Layout(uint32_t id)
{
    for (const video1Layout& l : kLayouts)
        if (l.id == id)
            return &l;
    return nullptr;
}

bool video1LayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers)
{
    const video1Layout* v = findVideo1Layout(id);
    if (!v)
        return false;
    buttons = rolesOf(kButtonRoles, v->buttons);
    if (v->buttons > kMenuRow)
        buttons[kMenuRow] = "menu";
    numbers = rolesOf(kNumberRoles, v->numbers);
    return true;
}

namespace {

// The grid's pictures a machine shows (cells of 100 x 112 at 800x600): those
// drawn over its reels are pictures of their own, from entry 700 on, see
// framesBesideReels; those under the reels are the bare frame between them.
// One list a machine, kept for the life of the process.
const tag_SLOTS_SPRITEINFO* frameRows(uint32_t id, const tag_SLOTS_SPRITEINFO* rows, int count, const int16_t* boxes,
                                      int reels, const int16_t* window, int16_t& kept)
{
    static std::mutex guard;
    static std::map<uint32_t, std::vector<tag_SLOTS_SPRITEINFO>> lists;
    std::lock_guard<std::mutex> lock(guard);
    auto [at, fresh] = lists.try_emplace(id);
    if (fresh)
        at->second = framesBesideReels(rows, count, 100, 112, boxes, reels, window, 20, false, 700);
    kept = int16_t(at->second.size());
    return at->second.data();
}

} // namespace

tag_SLOTS_MACHINEINFO* video1MachineInfo(const SlotsMachine& m)
{
    static const spriteTable sprites;
    static const buttonTable buttons;
    static const numberTable numbers;
    const video1Layout* v = findVideo1Layout(m.machineId);
    machineLayout l;
    if (!v)
        return buildMachineInfo(m, l);
    std::copy(v->sounds, v->sounds + 2, l.stopSound);
    std::copy(v->sounds + 2, v->sounds + 4, l.spinSound);
    static constexpr int16_t kVideoOffsets[3] = {42, 91, 61}, kClassicOffsets[3] = {84, 144, 60};
    const int16_t* offsets = v->offsets == offsets::classic ? kClassicOffsets : kVideoOffsets;
    std::copy(offsets, offsets + 3, l.mismatchOffsetY);
    l.payLineLayer[0] = 400;
    l.payLineLayer[1] = 500;
    l.maxCoinsPerLine = v->coinsPerLine;
    l.nLines = v->lines;
    l.reelBoxPositions = m.reelCount == 4 ? kFourReelBoxes : kFiveReelBoxes;
    l.sprites =
        frameRows(m.machineId, sprites.rows, v->sprites, l.reelBoxPositions, m.reelCount, v->window, l.nSprites);
    l.buttons = buttons.rows;
    l.nButtons = v->buttons;
    l.texts = layoutTexts(v->texts);
    l.nTexts = v->texts;
    l.numbers = numbers.rows;
    l.nNumbers = v->numbers;
    uint32_t values[kWizzbokMeters];
    if (v->meters == kWizzbokMeters) {
        const wizzbokAmounts amounts = wizzbokMeterValues();
        for (int i = 0; i < kWizzbokMeters; ++i)
            values[i] = jackpotField(amounts[size_t(i)]);
        l.barStartAmounts = values;
        l.bars = g_wizzbokBars;
        l.nBars = kWizzbokMeters;
    }
    if (v->meters == 1) {
        l.bars = barOf(m.machineId);
        l.nBars = l.bars ? 1 : 0;
        l.meterMachine = m.machineId;
    }
    std::copy(v->reelArt, v->reelArt + 2, l.reelArt);
    std::copy(v->window, v->window + 6, l.window);
    std::copy(v->heights, v->heights + 3, l.heights);
    const pictureMap& pictures = picturesOf(m, *v);
    l.symbolMap = pictures.pairs;
    l.mapPairs = pictures.count;
    return buildMachineInfo(m, l);
}

} // namespace QV_SERVER_NS
