// The layout record of the line-pay machines: each machine's table counts
// and group, the group's reel window and stop heights, and placeholder
// screen tables the client's own art replaces, handed to the shared layout
// builder.
#include <algorithm>
#include <iterator>

#include "layoutRows.h"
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
    {{78, 228, 98, 288, 126, 381}, {76, 96, 127}},   {{78, 237, 98, 297, 126, 381}, {79, 99, 127}},
    {{78, 228, 126, 345, 126, 366}, {76, 115, 122}}, {{72, 190, 122, 308, 116, 307}, {75, 100, 125}},
    {{0, 228, 111, 336, 0, 366}, {76, 112, 122}},    // 5: 8113
    {{78, 228, 126, 342, 126, 366}, {76, 114, 122}}, // 6: 8114
    {{78, 228, 126, 348, 126, 366}, {76, 116, 122}}, // 7: 8116
    {{78, 228, 113, 339, 126, 366}, {76, 113, 122}}, // 8: 8111
    {{78, 228, 108, 285, 126, 366}, {76, 95, 122}},  // 9: 8119
    {{78, 228, 112, 336, 126, 366}, {76, 112, 122}}, // 10: 8115
    {{0, 228, 152, 324, 0, 366}, {76, 108, 122}},    // 11: 8118
    {{0, 228, 152, 330, 0, 366}, {76, 110, 122}},    // 12: 8120
    {{78, 228, 126, 336, 126, 366}, {76, 112, 122}}, // 13: 8112, 8117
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
    {8113, 92, 27, 7, 13, 5},  {8114, 88, 28, 7, 13, 6},  {8116, 86, 27, 7, 11, 7},  {8111, 75, 26, 7, 13, 8},
    {8119, 40, 30, 7, 14, 9},  {8115, 61, 26, 7, 11, 10}, {8021, 180, 26, 7, 12, 3}, {8022, 184, 26, 7, 13, 3},
    {8026, 184, 26, 7, 13, 3}, {8028, 181, 26, 7, 13, 3}, {8029, 185, 26, 7, 13, 3}, {8118, 99, 26, 7, 11, 11},
    {8120, 68, 26, 7, 13, 12}, {8112, 53, 27, 7, 13, 13}, {8117, 99, 27, 7, 13, 13},
};

using screenTables = placeholderScreen<186, 30, 8>;

// Thirteen buttons a row 47 apart: the last ends inside the 640-pixel art
// (48 apart put its right edge one pixel past it).
screenTables& screen()
{
    static screenTables t({24, 13, 47, 4, 130});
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

// A machine's reel origins: the frame's, but where a window is wider than
// the frame's step less a gap (the groups' windows are up to 126 pixels
// wide at 800x600, 8118's and 8120's 152, and the frames step 107) the
// reels stand a window and a gap apart, centred on the art, so that no
// reel's window reaches over the next.
void reelOrigins(const int16_t* frame, int reels, const int16_t* window, int16_t* out)
{
    constexpr int kGap = 2;
    constexpr int kArtWidths[3] = {640, 800, 1024};
    std::copy(frame, frame + 3 * reels * 2, out);
    for (int a = 0; a < 3 && reels > 1; ++a) {
        int16_t* row = out + 2 * a * reels;
        const int width = window[2 * a], step = width + kGap;
        if (step <= row[2] - row[0])
            continue;
        const int left = (kArtWidths[a] - (reels - 1) * step - width) / 2;
        for (int r = 0; r < reels; ++r)
            row[2 * r] = int16_t(left + r * step);
    }
}

const linePayLayoutValues* findLayout(uint32_t id)
{
    for (const linePayLayoutValues& v : kLayouts)
        if (v.id == id)
            return &v;
    return nullptr;
}

} // namespace

bool linePayGroupValues(uint32_t id, int16_t* window, int16_t* heights)
{
    const linePayLayoutValues* v = findLayout(id);
    if (!v)
        return false;
    const groupValues& g = kGroups[v->group - 1];
    std::copy(g.window, g.window + 6, window);
    std::copy(g.heights, g.heights + 3, heights);
    return true;
}

bool linePayLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers)
{
    const linePayLayoutValues* v = findLayout(id);
    if (!v)
        return false;
    return placeholderRoles(std::min<int>(v->buttons, screenTables::kButtons),
                            std::min<int>(v->numbers, screenTables::kNumbers), buttons, numbers);
}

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
    l.nSprites = std::min<int16_t>(v->sprites, screenTables::kSprites);
    l.buttons = t.buttons;
    l.nButtons = std::min<int16_t>(v->buttons, screenTables::kButtons);
    l.nTexts = twentyFive ? 2 : 3;
    l.texts = layoutTexts(l.nTexts);
    l.numbers = t.numbers;
    l.nNumbers = std::min<int16_t>(v->numbers, screenTables::kNumbers);
    l.symbolMap = stripPictures(*this, 0, l.mapPairs);
    linePayGroupValues(machineId, l.window, l.heights);
    int16_t origins[3 * 5 * 2];
    reelOrigins(reelCount == 3 ? &reelboxpositions3[0][0][0] : &reelboxpositions[0][0][0], reelCount == 3 ? 3 : 5,
                l.window, origins);
    l.reelBoxPositions = origins;
    return buildMachineInfo(*this, l);
}

} // namespace QV_SERVER_NS
