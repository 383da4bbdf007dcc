// The layout a classic machine sends when a player picks it: sprites,
// buttons, text and number fields from the pack's static tables, handed to
// the shared layout builder with the family's start rule, which keeps the
// first picture clean.
#include <algorithm>
#include <vector>

#include "classicMachine.h"
#include "layoutRows.h"
#include "layoutTexts.h"
#include "machineLayout.h"
#include "machineHelpers.h"

namespace QV_SERVER_NS {

namespace {

using sprite = tag_SLOTS_SPRITEINFO;

constexpr sprite sp(int16_t suitcase, int16_t entry, int16_t id, int16_t prio, std::initializer_list<int16_t> o,
                    uint16_t flags)
{
    sprite s{};
    s.suitcase = suitcase;
    s.entry = entry;
    s.spriteId = id;
    s.priority = prio;
    int i = 0;
    for (int16_t v : o)
        s.origin[i++] = v;
    s.flags = flags;
    return s;
}

// The one-line picture of the first pack; multi-line machines add a line
// marker per line (sprites 171 onward). The top edge above the display is
// sprite 101, the place the map's "Top" brings into view.
const sprite kWubrikSprites[] = {
    sp(3, 0, 100, 0, {0, 0, 0, 0, 0, 0}, 0x1),
    sp(3, 3, 108, 30, {140, 180, 175, 225, 220, 290}, 0x1),
    sp(1, 1, 102, 10, {60, 191, 75, 240, 82, 305}, 0x2001),
    sp(1, 2, 103, 10, {559, 191, 699, 240, 884, 305}, 0x4001),
    sp(3, 4, 104, 10, {150, 20, 188, 25, 236, 32}, 0x1),
    sp(3, 1, 105, 40, {580, 213, 725, 266, 918, 339}, 0x1),
    sp(3, 5, 106, 40, {493, 380, 617, 475, 776, 600}, 0x1),
    sp(3, 6, 107, 40, {40, 380, 50, 475, 63, 600}, 0x1),
    sp(26, 0, 101, 10, {284, -297, 355, -371, 442, -481}, 0x101),
    sp(3, 59, 109, 40, {493, 283, 617, 354, 776, 450}, 0x1),
    sp(3, 7, 120, 40, {250, 400, 313, 500, 394, 633}, 0x1),
    sp(3, 8, 121, 40, {380, 400, 475, 500, 599, 633}, 0x1),
};

// The second pack's one-line picture: frame, meters, lamps and labels.
// The lamps run in one row along the frame's top: the row of buttons takes
// the room under the meters.
std::vector<sprite> druvBase()
{
    std::vector<sprite> v;
    for (int16_t i = 0; i < 22; ++i) {
        int16_t x = int16_t(20 + 27 * i), y = 20;
        v.push_back(sp(73, int16_t(i), layoutFrameId(i), int16_t(i < 2 ? 0 : 40),
                       {x, y, int16_t(x * 5 / 4), int16_t(y * 5 / 4), int16_t(x * 8 / 5), int16_t(y * 8 / 5)}, 0x1));
    }
    return v;
}

const std::vector<sprite>& spritesFor(classicPack pack, int lines)
{
    static std::vector<sprite> tables[2][10];
    std::vector<sprite>& t = tables[pack == classicPack::druv][lines];
    if (t.empty()) {
        t = pack == classicPack::druv ? druvBase()
                                      : std::vector<sprite>(std::begin(kWubrikSprites), std::end(kWubrikSprites));
        for (int16_t k = 0; lines > 1 && k < lines; ++k) {
            int16_t y = int16_t(180 + 24 * k);
            t.push_back(sp(26, int16_t(1 + k), int16_t(171 + k), 40,
                           {120, y, 150, int16_t(y * 5 / 4), 190, int16_t(y * 8 / 5)}, 0x1));
        }
    }
    return t;
}

tag_SLOTS_BTNINFO button(int16_t entry, int16_t id, int16_t x, int16_t pressed, int16_t disabled)
{
    tag_SLOTS_BTNINFO b{};
    b.sprite = sp(3, entry, id, 40, {x, 440, int16_t(x * 5 / 4), 550, int16_t(x * 8 / 5), 704}, kButtonRow);
    b.pressedEntry = pressed;
    b.disabledEntry = disabled;
    return b;
}

// Shared by the fifty machines of the first pack; its first entry is the
// bet button of the machine that built a layout last.
tag_SLOTS_BTNINFO g_wubrik1btninfo[20] = {
    button(15, 140, 20, 16, 23),  button(24, 141, 80, 25, 26),  button(27, 142, 140, 28, 29),
    button(30, 143, 200, 31, 32), button(33, 144, 260, 34, 35), button(36, 145, 320, 37, 38),
    button(39, 146, 380, 40, 41), button(42, 147, 440, 43, 44), button(45, 148, 500, 46, 47),
    button(48, 149, 560, 49, 50),
};

// The second pack's buttons, on its own archive, past its reel background:
// nine in a row inside the frame, under the meters.
tag_SLOTS_BTNINFO druvButton(int16_t row)
{
    tag_SLOTS_BTNINFO b = button(int16_t(100 + 3 * row), layoutButtonId(row), int16_t(20 + 66 * row),
                                 int16_t(101 + 3 * row), int16_t(102 + 3 * row));
    constexpr int16_t y = 424;
    b.sprite.origin[1] = y;
    b.sprite.origin[3] = int16_t(y * 5 / 4);
    b.sprite.origin[5] = int16_t(y * 8 / 5);
    b.sprite.suitcase = 73;
    return b;
}

tag_SLOTS_BTNINFO g_druvbtninfo[9] = {druvButton(0), druvButton(1), druvButton(2), druvButton(3), druvButton(4),
                                      druvButton(5), druvButton(6), druvButton(7), druvButton(8)};

// Roles by row. The first pack's machines play 1, 3, 5 or 9 lines from
// their last three buttons.
const layoutRoles kWubrikRoles = {"betone", "betmax", "spin",    "stop",    "choose",
                                  "lobby",  "help",   "choice0", "choice1", "choice2"};
const layoutRoles kDruvRoles = {"betone", "betmax", "spin", "stop", "lines", "choose", "lobby", "help", "choice0"};

tag_SLOTS_TEXTSPRITEINFO textField(sprite s, std::initializer_list<int16_t> layout, uint32_t c0, uint32_t c1,
                                   uint32_t c2, uint16_t options, char* text)
{
    tag_SLOTS_TEXTSPRITEINFO t{};
    t.sprite = s;
    int i = 0;
    for (int16_t v : layout)
        t.layout[i++] = v;
    t.colors[0] = c0;
    t.colors[1] = c1;
    t.colors[2] = c2;
    t.options = options;
    t.format = text;
    return t;
}

tag_SLOTS_TEXTSPRITEINFO g_TextInfo[2] = {
    textField(sp(0, -1, 159, 100, {282, 197, 345, 244, 434, 308}, 0x402), {180, 240, 300, 14, 14, 14}, 0xFFFFFFFF,
              0xFFFF, 0x404040, 0, g_emptyText),
    layoutAttendantText(),
};

// Credits, bet, paid. The digits stand at a display's right edge, and each
// display lies on its captioned panel (the first pack's sprites 107, 120
// and 121): the paid one ends inside its panel as the bet's does, not on
// the plain plate (106) beside it.
tag_SLOTS_NUMSPRITEINFO g_numspriteinfo[3] = {layoutNumber(3, 135, 60, 400), layoutNumber(3, 131, 260, 400),
                                              layoutNumber(3, 136, 390, 400)};
const layoutRoles kNumberRoles = {"credit", "bet", "win"};

// Reel origins: for art size a and reel r, x then y at 6a + 2r.
constexpr int16_t kReelBoxPositions[18] = {154, 232, 271, 232, 388, 232, 193, 290, 339,
                                           290, 485, 290, 234, 369, 421, 369, 608, 369};

// The bet button's picture and its pressed picture by the most coins.
void setBetButton(int coins)
{
    int16_t entry = coins == 1 ? 15 : coins == 2 ? 17 : coins == 3 ? 13 : coins == 5 ? 19 : 21;
    g_wubrik1btninfo[0].sprite.entry = entry;
    g_wubrik1btninfo[0].pressedEntry = int16_t(entry + 1);
}

// A reel shows three rows, the pay line on the middle one: a stop taller
// than a third of the window would rest cut at the window's edges (the
// second pack's table heights of 112 pixels fill two thirds of some of its
// windows), so every stop is at most a row high.
void symbolHeights(uint32_t id, const int16_t* window, int16_t* h)
{
    int16_t mid = id >= 9001 ? 112 : id == 8103 ? 54 : 53;
    h[0] = id < 8000 ? 39 : 112;
    h[1] = id < 8000 ? 47 : mid;
    h[2] = id < 8000 ? 62 : 112;
    for (int a = 0; a < 3; ++a)
        h[a] = std::min<int16_t>(h[a], int16_t(window[2 * a + 1] / 3));
}

} // namespace

bool classicLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers)
{
    const classicDesign* d = findClassicDesign(id);
    if (!d)
        return false;
    bool wubrik = d->pack == classicPack::wubrik1;
    buttons = rolesOf(wubrik ? kWubrikRoles : kDruvRoles, wubrik ? 20 : 9);
    numbers = rolesOf(kNumberRoles, 3);
    return true;
}

// Picture map of a design: the blank first, then the symbol bits from 0x1
// upward with consecutive pictures; a bit past the map has none (-1).
int classicPictureMap(const classicDesign& d, int32_t (*map)[2])
{
    int pairs = d.mapPairs > 16 ? 16 : d.mapPairs;
    int base = d.pack == classicPack::druv ? 2 : 5;
    map[0][0] = int32_t(kBlankSymbol);
    map[0][1] = -1;
    for (int k = 1; k < pairs; ++k) {
        map[k][0] = int32_t(1u << (k - 1));
        map[k][1] = base + k - 1;
    }
    // The paired-bit machines draw 0x40 to 0x400 with the pictures of 0x1
    // to 0x10; their second blank 0x20 has none.
    if (pairs == 12)
        for (int k = 6; k < pairs; ++k)
            map[k][1] = k == 6 ? -1 : base + k - 7;
    return pairs;
}

int classicPictureIndex(const classicDesign& d, uint32_t symbol)
{
    int32_t map[16][2];
    int pairs = classicPictureMap(d, map);
    return GetReelSymbolIndex(int32_t(symbol), map, pairs);
}

tag_SLOTS_MACHINEINFO* classicMachine::getMachineInfo(unsigned long)
{
    bool wubrik = d.pack == classicPack::wubrik1;
    const std::vector<sprite>& sprites = spritesFor(d.pack, d.payLines);
    if (wubrik)
        setBetButton(d.payLines > 1 ? d.payLines : d.maxCoins);
    static const int16_t wubrikWindow[6] = {98, 130, 122, 164, 158, 208};
    static const int16_t druvWindow[6] = {98, 130, 140, 189, 158, 208};
    int32_t map[16][2];
    machineLayout l;
    l.sprites = sprites.data();
    l.nSprites = mShort(sprites.size());
    l.buttons = wubrik ? g_wubrik1btninfo : g_druvbtninfo;
    l.nButtons = wubrik ? 20 : 9;
    l.texts = g_TextInfo;
    l.nTexts = 2;
    l.numbers = g_numspriteinfo;
    l.nNumbers = 3;
    l.maxCoinsPerLine = d.payLines > 1 ? 1 : d.maxCoins;
    l.nLines = d.payLines;
    l.reelArt[0] = wubrik ? 3 : 73;
    l.reelArt[1] = wubrik ? 2 : 44;
    l.reelBoxPositions = kReelBoxPositions;
    for (int k = 0; k < 6; ++k)
        l.window[k] = wubrik ? wubrikWindow[k] : druvWindow[k];
    symbolHeights(d.id, l.window, l.heights);
    l.mapPairs = classicPictureMap(d, map);
    l.symbolMap = map;
    l.redraw = d.redraw;
    return buildMachineInfo(*this, l);
}

} // namespace QV_SERVER_NS
