// The layout record of the second-series machines: each machine's header
// values and table sizes, handed with the series' static sprite, button,
// text and number tables and its reel origins to the shared layout builder.
#include <algorithm>
#include <iterator>

#include "layoutRows.h"
#include "machineLayout.h"
#include "video2Machine.h"

namespace QV_SERVER_NS {

namespace {

// Turns a machine id into its layout record. findLayout looks the id up in kLayouts, and
// getMachineInfo combines that row with the machine's own data and the tables shared by the whole
// series, then passes the result to buildMachineInfo. video2LayoutRoles uses the same row and the
// same limits to give button and number roles, so both see equal counts. An id without a row is
// handled by each caller in its own way.
struct video2LayoutValues {
    uint32_t id;
    int16_t sprites, buttons, texts, numbers, pairs;
    int16_t heights[3];
    int16_t window[6];
    int16_t reelArt[2];
    bool ownSounds; // the sound suitcase 63 and reel priority 8 of 8001-8005
};

// Window values that several machines share, as three pairs, one for each stop height. The second
// number of a pair stays within two of three stop heights: 3 * 77 = 231 against 232, and 3 * 97 =
// 291.
constexpr int16_t kWa[6] = {80, 232, 100, 291, 126, 372};
constexpr int16_t kWb[6] = {78, 228, 98, 287, 126, 366};
constexpr int16_t kWc[6] = {78, 228, 98, 286, 126, 366};

// An array member cannot be initialised from another array, so the macro spells out the six
// elements.
#define W6(w)                              \
    {                                      \
        w[0], w[1], w[2], w[3], w[4], w[5] \
    }

// id, sprites, buttons, texts, numbers, picture pairs, stop heights, window,
// reel art, own sounds.
constexpr video2LayoutValues kLayouts[] = {
    {4001, 11, 23, 4, 5, 9, {77, 97, 124}, W6(kWa), {1, 5}, false},
    {4002, 11, 23, 4, 5, 12, {72, 92, 118}, {84, 216, 106, 278, 134, 354}, {1, 8}, false},
    {4003, 11, 23, 4, 5, 13, {72, 90, 116}, {82, 216, 104, 270, 134, 348}, {1, 8}, false},
    {4004, 11, 23, 4, 5, 21, {72, 90, 116}, {82, 216, 104, 270, 132, 348}, {1, 9}, false},
    {4005, 11, 23, 4, 5, 7, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {1, 9}, false},
    {4006, 11, 23, 4, 5, 8, {72, 90, 116}, {82, 216, 104, 270, 132, 348}, {1, 8}, false},
    {4007, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4008, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4009, 11, 23, 4, 5, 11, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {4010, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4011, 11, 23, 4, 5, 10, {76, 95, 123}, {78, 228, 98, 286, 126, 369}, {1, 5}, false},
    {4012, 11, 23, 4, 5, 10, {76, 96, 123}, {78, 228, 98, 288, 126, 369}, {1, 5}, false},
    {4013, 11, 23, 4, 5, 10, {76, 96, 122}, {78, 228, 98, 288, 126, 368}, {1, 5}, false},
    {4014, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {4015, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4016, 11, 23, 4, 5, 10, {76, 96, 123}, {78, 228, 98, 288, 126, 369}, {1, 5}, false},
    {4017, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4018, 11, 23, 4, 5, 10, {76, 96, 122}, {78, 228, 98, 288, 126, 366}, {1, 5}, false},
    {4019, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWb), {1, 5}, false},
    {4020, 11, 23, 4, 5, 11, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {4021, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {4022, 11, 23, 4, 5, 10, {76, 96, 123}, {78, 228, 98, 288, 126, 369}, {1, 5}, false},
    {4023, 11, 23, 4, 5, 11, {77, 97, 124}, W6(kWa), {1, 5}, false},
    {4024, 11, 23, 4, 5, 11, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {4025, 11, 23, 4, 5, 10, {76, 95, 122}, W6(kWc), {1, 5}, false},
    {8001, 67, 24, 3, 5, 11, {64, 80, 103}, {72, 190, 90, 240, 116, 307}, {60, 266}, true},
    {8002, 65, 24, 3, 5, 11, {64, 80, 103}, {72, 190, 90, 240, 116, 307}, {60, 266}, true},
    {8003, 66, 24, 3, 5, 10, {64, 80, 103}, {72, 190, 90, 240, 116, 307}, {60, 266}, true},
    {8004, 68, 24, 3, 5, 13, {64, 80, 103}, {72, 190, 90, 240, 116, 307}, {60, 266}, true},
    {8005, 70, 24, 3, 5, 13, {64, 80, 103}, {73, 190, 91, 240, 117, 307}, {60, 266}, true},
    {8006, 163, 24, 2, 9, 12, {76, 96, 122}, {78, 228, 98, 288, 126, 366}, {0, -1}, false},
    {8007, 138, 24, 3, 10, 11, {76, 96, 127}, {78, 228, 98, 288, 126, 381}, {0, 266}, false},
    {8008, 163, 24, 2, 7, 11, {79, 99, 127}, {78, 237, 98, 297, 126, 381}, {0, -1}, false},
    {8009, 163, 24, 2, 8, 12, {79, 99, 127}, {78, 237, 98, 297, 126, 381}, {0, -1}, false},
    {8010, 163, 24, 2, 7, 13, {76, 96, 126}, {78, 228, 98, 288, 126, 378}, {0, -1}, false},
    {8011, 163, 24, 4, 7, 16, {76, 96, 127}, {78, 228, 98, 288, 126, 381}, {0, -1}, false},
    {8012, 163, 24, 2, 9, 12, {76, 96, 127}, {78, 228, 98, 288, 126, 381}, {0, -1}, false},
    {8013, 163, 24, 4, 7, 11, {76, 96, 127}, {78, 228, 98, 288, 126, 381}, {0, -1}, false},
};

#undef W6

// Frame, logo, pay-table pages and the feature pictures.
using seriesTables = placeholderScreen<163, 24, 10>;

// Built on the first call and kept for the life of the program. Every machine gets the same
// object, so a change made through this reference shows up in all of them.
seriesTables& tables()
{
    static seriesTables t({28, 12, 52, 5, 110});
    return t;
}

// Reel origins [art][reel][x, y] of the five-reel frame.
constexpr int16_t reelboxpositions[3][5][2] = {
    {{111, 62}, {196, 62}, {281, 62}, {366, 62}, {451, 62}},
    {{137, 76}, {244, 76}, {351, 76}, {458, 76}, {565, 76}},
    {{175, 98}, {312, 98}, {449, 98}, {587, 98}, {722, 98}},
};

// Returns a pointer into the constant table, which stays valid, or null for an unknown id; both
// callers test for null.
const video2LayoutValues* findLayout(uint32_t id)
{
    for (const video2LayoutValues& v : kLayouts)
        if (v.id == id)
            return &v;
    return nullptr;
}

} // namespace

// Returns false for an id without a layout row and leaves both role arguments as they were.
bool video2LayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers)
{
    const video2LayoutValues* v = findLayout(id);
    if (!v)
        return false;
    return placeholderRoles(std::min<int>(v->buttons, seriesTables::kButtons),
                            std::min<int>(v->numbers, seriesTables::kNumbers), buttons, numbers);
}

tag_SLOTS_MACHINEINFO* video2Machine::getMachineInfo(unsigned long)
{
    machineLayout l;
    l.mismatchOffsetY[0] = 42;
    l.mismatchOffsetY[1] = 91;
    l.mismatchOffsetY[2] = 61;
    l.payLineLayer[0] = 400;
    l.payLineLayer[1] = 500;
    // Coins and lines come from the machine's data, not from kLayouts, so they are set even for a
    // machine without a layout row.
    l.maxCoinsPerLine = d.coinsPerLine;
    l.nLines = d.lines;
    const video2LayoutValues* v = findLayout(machineId);
    // Without a row the record is still built, from the values set so far and the defaults of
    // machineLayout.
    if (!v)
        return buildMachineInfo(*this, l);
    if (v->ownSounds) {
        l.stopSound[0] = l.spinSound[0] = 63;
        l.stopSound[1] = 4;
        l.spinSound[1] = 3;
        l.reelPriority = 8;
    }
    // The tables are shared and only the counts differ by machine, so each machine shows the
    // leading entries.
    seriesTables& t = tables();
    l.sprites = t.sprites;
    // The limit keeps the count within the shared table; a row asking for more than kSprites would
    // otherwise run past its end. Buttons and numbers are limited in the same way.
    l.nSprites = std::min<int16_t>(v->sprites, seriesTables::kSprites);
    l.buttons = t.buttons;
    l.nButtons = std::min<int16_t>(v->buttons, seriesTables::kButtons);
    // The text count is not limited here, because layoutTexts is asked for the table by that very
    // count.
    l.texts = layoutTexts(v->texts);
    l.nTexts = v->texts;
    l.numbers = t.numbers;
    l.nNumbers = std::min<int16_t>(v->numbers, seriesTables::kNumbers);
    // The number of picture pairs is capped at kBitPictures before the first picture is chosen.
    l.symbolMap =
        stripPictures(*this, firstSymbolPicture(v->reelArt, std::min<int>(v->pairs, kBitPictures)), l.mapPairs);
    l.reelArt[0] = v->reelArt[0];
    l.reelArt[1] = v->reelArt[1];
    // Passes the 3 * 5 * 2 = 30 values as one flat run: art first, then reel, then x and y. The
    // third reel of the second art starts at 1 * 10 + 2 * 2 = 14 and reads 351, 76.
    l.reelBoxPositions = &reelboxpositions[0][0][0];
    // Window and heights are copied by value; the lengths 6 and 3 must match the arrays in
    // video2LayoutValues.
    std::copy(v->window, v->window + 6, l.window);
    std::copy(v->heights, v->heights + 3, l.heights);
    return buildMachineInfo(*this, l);
}

} // namespace QV_SERVER_NS
