// The layout record of the line-pay machines: each machine's table counts
// and group, the group's reel window and stop heights, and placeholder
// screen tables the client's own art replaces, handed to the shared layout
// builder.
#include <algorithm>
#include <iterator>

#include "layoutTexts.h"
#include "linePayEngine.h"
#include "machineLayout.h"

namespace QV_SERVER_NS {

namespace {

struct groupValues {
    int16_t window[6];
    int16_t heights[3];
};

// Groups 1 to 4, then the 81xx machines' own values.
constexpr groupValues kGroups[] = {
    {{78, 228, 98, 288, 126, 381}, {76, 96, 127}},
    {{78, 237, 98, 297, 126, 381}, {79, 99, 127}},
    {{78, 228, 126, 345, 126, 366}, {76, 115, 122}},
    {{72, 190, 122, 308, 116, 307}, {75, 100, 125}},
    {{0, 228, 111, 336, 0, 366}, {76, 112, 122}},     // 5: 8113
    {{78, 228, 126, 342, 126, 366}, {76, 114, 122}},  // 6: 8114
    {{78, 228, 126, 348, 126, 366}, {76, 116, 122}},  // 7: 8116
    {{78, 228, 113, 339, 126, 366}, {76, 113, 122}},  // 8: 8111
    {{78, 228, 108, 285, 126, 366}, {76, 95, 122}},   // 9: 8119
    {{78, 228, 112, 336, 126, 366}, {76, 112, 122}},  // 10: 8115
    {{0, 228, 152, 324, 0, 366}, {76, 108, 122}},     // 11: 8118
    {{0, 228, 152, 330, 0, 366}, {76, 110, 122}},     // 12: 8120
    {{78, 228, 126, 336, 126, 366}, {76, 112, 122}},  // 13: 8112, 8117
};

struct linePayLayoutValues {
    uint32_t id;
    int16_t sprites, buttons, numbers, pairs;
    int group;
};

constexpr linePayLayoutValues kLayouts[] = {
    {8014, 138, 24, 7, 10, 1}, {8015, 163, 24, 7, 13, 2}, {8016, 57, 26, 7, 13, 4},  {8017, 79, 26, 7, 12, 4},
    {8018, 78, 26, 7, 11, 4},  {8019, 79, 26, 7, 15, 4},  {8020, 78, 26, 7, 11, 4},  {8023, 182, 26, 7, 15, 3},
    {8024, 183, 26, 7, 15, 3}, {8025, 180, 26, 7, 11, 3}, {8027, 180, 26, 7, 13, 3}, {8030, 186, 26, 8, 11, 3},
    {8113, 92, 27, 7, 13, 5},  {8114, 88, 28, 7, 13, 6},  {8116, 86, 27, 7, 11, 7},
    {8111, 75, 26, 7, 13, 8},  {8119, 40, 30, 7, 14, 9},  {8115, 61, 26, 7, 11, 10},
    {8021, 180, 26, 7, 12, 3}, {8022, 184, 26, 7, 13, 3}, {8026, 184, 26, 7, 13, 3}, {8028, 181, 26, 7, 13, 3},
    {8029, 185, 26, 7, 13, 3},
    {8118, 99, 26, 7, 11, 11}, {8120, 68, 26, 7, 13, 12},
    {8112, 53, 27, 7, 13, 13}, {8117, 99, 27, 7, 13, 13},
};

constexpr int kMaxSprites = 186, kMaxButtons = 30, kMaxNumbers = 8, kMaxPairs = 16;

tag_SLOTS_SPRITEINFO sprite(int16_t entry, int16_t id, int16_t prio, int16_t x, int16_t y)
{
    tag_SLOTS_SPRITEINFO s{};
    s.suitcase = 4;
    s.entry = entry;
    s.spriteId = id;
    s.priority = prio;
    const int16_t o[6] = {x, y, int16_t(x * 5 / 4), int16_t(y * 5 / 4), int16_t(x * 8 / 5), int16_t(y * 8 / 5)};
    std::copy(o, o + 6, s.origin);
    s.flags = 0x1;
    return s;
}

struct screenTables {
    tag_SLOTS_SPRITEINFO sprites[kMaxSprites];
    tag_SLOTS_BTNINFO buttons[kMaxButtons];
    tag_SLOTS_NUMSPRITEINFO numbers[kMaxNumbers];
    int32_t pairs[kMaxPairs][2];
    int16_t digits[12] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
    tag_SLOTS_TEXTSPRITEINFO texts[3];
    screenTables()
    {
        for (int16_t i = 0; i < kMaxSprites; ++i)
            sprites[i] = sprite(i, int16_t(200 + i), int16_t(i == 0 ? 0 : 10 + i % 4 * 10), int16_t(i % 10 * 64),
                                int16_t(i / 10 * 24));
        for (int16_t i = 0; i < kMaxButtons; ++i) {
            buttons[i].sprite = sprite(int16_t(400 + 3 * i), int16_t(140 + i), 40, int16_t(20 + i % 13 * 48),
                                       int16_t(i < 13 ? 440 : 10));
            buttons[i].pressedEntry = int16_t(401 + 3 * i);
            buttons[i].disabledEntry = int16_t(402 + 3 * i);
        }
        for (int16_t i = 0; i < kMaxNumbers; ++i) {
            numbers[i].sprite = sprite(9, int16_t(131 + i), 50, int16_t(60 + i % 4 * 130), int16_t(i < 4 ? 400 : 30));
            const int16_t layout[8] = {9, 14, 11, 18, 14, 23, 1, 2};
            std::copy(layout, layout + 8, numbers[i].layout);
            numbers[i].color = 0xFFFF00;
            numbers[i].nChars = 12;
            numbers[i].chars = digits;
        }
        for (int i = 0; i < kMaxPairs; ++i) {
            pairs[i][0] = int32_t(1u << i);
            pairs[i][1] = i;
        }
        // Three texts: line win, coins played, attendant; the two-text
        // machines show the last two.
        const struct {
            int16_t id, prio, y;
            uint16_t options;
            char* format;
        } t[3] = {{157, 100, 160, 0, g_creditLineWinText},
                  {159, 100, 197, 0, g_emptyText},
                  {158, 10100, 0, 0x1C00, g_attendantText}};
        for (int i = 0; i < 3; ++i) {
            texts[i] = {};
            texts[i].sprite = sprite(-1, t[i].id, t[i].prio, t[i].options ? 0 : 282, t[i].y);
            texts[i].sprite.suitcase = 0;
            texts[i].sprite.flags = 0x402;
            const int16_t layout[6] = {180, 240, 300, 14, 14, 14};
            std::copy(layout, layout + 6, texts[i].layout);
            texts[i].colors[0] = 0xFFFFFFFF;
            texts[i].colors[1] = 0xFFFF;
            texts[i].colors[2] = 0x404040;
            texts[i].options = t[i].options;
            texts[i].format = t[i].format;
        }
    }
};

screenTables& screen()
{
    static screenTables t;
    return t;
}

// Reel origins [size][reel][x, y].
constexpr int16_t reelboxpositions[3][5][2] = {
    {{111, 62}, {196, 62}, {281, 62}, {366, 62}, {451, 62}},
    {{137, 76}, {244, 76}, {351, 76}, {458, 76}, {565, 76}},
    {{175, 98}, {312, 98}, {449, 98}, {587, 98}, {722, 98}},
};

// Reel origins of the three-reel frame [size][reel][x, y].
constexpr int16_t reelboxpositions3[3][3][2] = {
    {{196, 62}, {281, 62}, {366, 62}},
    {{244, 76}, {351, 76}, {458, 76}},
    {{312, 98}, {449, 98}, {587, 98}},
};

const linePayLayoutValues* findLayout(uint32_t id)
{
    for (const linePayLayoutValues& v : kLayouts)
        if (v.id == id)
            return &v;
    return nullptr;
}

} // namespace

linePayMachine::linePayMachine(uint32_t id) : video2Machine(id)
{
    // The client offers at most the layout's coins a line; more is refused.
    coinsPerLine = data().coinsPerLine;
}

tag_SLOTS_MACHINEINFO* linePayMachine::getMachineInfo(unsigned long)
{
    machineLayout l;
    l.mismatchOffsetY[0] = 42;
    l.mismatchOffsetY[1] = 91;
    l.mismatchOffsetY[2] = 61;
    l.payLineLayer[0] = 400;
    l.payLineLayer[1] = 500;
    l.maxCoinsPerLine = data().coinsPerLine;
    l.nLines = data().lines;
    const linePayLayoutValues* v = findLayout(machineId);
    if (!v)
        return buildMachineInfo(*this, l);
    screenTables& t = screen();
    // The 81xx machines show two texts over reels of priority 20 whatever
    // their lines, as the twenty-five-line machines do.
    const bool twentyFive = data().lines == 25 || machineId >= 8111;
    l.reelPriority = twentyFive ? 20 : 8;
    l.reelArt[0] = 0;
    l.reelArt[1] = -1;
    l.sprites = t.sprites;
    l.nSprites = std::min<int16_t>(v->sprites, kMaxSprites);
    l.buttons = t.buttons;
    l.nButtons = std::min<int16_t>(v->buttons, kMaxButtons);
    l.texts = twentyFive ? t.texts + 1 : t.texts;
    l.nTexts = twentyFive ? 2 : 3;
    l.numbers = t.numbers;
    l.nNumbers = std::min<int16_t>(v->numbers, kMaxNumbers);
    l.symbolMap = t.pairs;
    l.mapPairs = std::min<int>(v->pairs, kMaxPairs);
    l.reelBoxPositions = reelCount == 3 ? &reelboxpositions3[0][0][0] : &reelboxpositions[0][0][0];
    const groupValues& g = kGroups[v->group - 1];
    std::copy(g.window, g.window + 6, l.window);
    std::copy(g.heights, g.heights + 3, l.heights);
    return buildMachineInfo(*this, l);
}

} // namespace QV_SERVER_NS
