/*
 * Turns a position given for the smallest art size into complete sprite, button, number, meter and
 * text rows; all of them pass through layoutSprite, so the scaling to the other two sizes is done
 * in one place. The id functions turn a row number into a sprite id, stepping over ranges that
 * other rows use. The role queries ask the families' functions in turn until one claims the
 * machine. The text and picture tables are built on first use, kept in function statics and handed
 * out as pointers, so a caller must not free them.
 */
#include "layoutRows.h"

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <set>

#include "layoutTexts.h"

namespace QV_SERVER_NS {

// The extra characters' words: the character in the low byte, its picture
// entry in the high byte (the entries just after the digits).
int16_t g_digitChars[4] = {int16_t('-' | (kDigitEntry + 10) << 8), int16_t(',' | (kDigitEntry + 11) << 8),
                           int16_t('.' | (kDigitEntry + 12) << 8), int16_t('$' | (kDigitEntry + 13) << 8)};

namespace {

tag_SLOTS_TEXTSPRITEINFO text(int16_t id, int16_t prio, int16_t x, int16_t y, uint16_t options, char* format)
{
    tag_SLOTS_TEXTSPRITEINFO t{};
    t.sprite = layoutSprite(0, -1, id, prio, x, y, 0x402);
    const int16_t layout[6] = {180, 240, 300, 14, 14, 14};
    std::copy(layout, layout + 6, t.layout);
    t.colors[0] = 0xFFFFFFFF;
    t.colors[1] = 0xFFFF;
    t.colors[2] = 0x404040;
    t.options = options;
    t.format = format;
    return t;
}

// The order of the first four rows matters: layoutTexts hands out the tail of them that fits the
// count, so moving a row changes which displays a machine gets.
struct textTables {
    tag_SLOTS_TEXTSPRITEINFO five[5] = {
        text(157, 100, 282, 160, 0, g_creditLineWinText), text(156, 100, 282, 176, 0, g_playCoinsText),
        text(159, 100, 282, 197, 0, g_emptyText),         layoutAttendantText(),
        text(160, 100, 282, 214, 0, g_selectPatronText),
    };
    // Members are initialised in the order they are declared, so five has to stand before three,
    // which copies its rows.
    tag_SLOTS_TEXTSPRITEINFO three[3] = {five[0], five[2], five[3]};
};

} // namespace

tag_SLOTS_TEXTSPRITEINFO layoutAttendantText()
{
    tag_SLOTS_TEXTSPRITEINFO t{};
    t.sprite = layoutSprite(0, -1, 158, 10100, 0, 0, 0x2);
    const int16_t layout[6] = {0, 0, 0, 16, 20, 24};
    std::copy(layout, layout + 6, t.layout);
    t.colors[0] = 0x262626;
    t.colors[1] = 0xFFFFFF;
    t.colors[2] = 0x3F7A18;
    t.options = 0x1C00;
    t.format = g_attendantText;
    return t;
}

tag_SLOTS_SPRITEINFO layoutSprite(int16_t suitcase, int16_t entry, int16_t id, int16_t prio, int16_t x, int16_t y,
                                  uint16_t flags)
{
    tag_SLOTS_SPRITEINFO s{};
    s.suitcase = suitcase;
    s.entry = entry;
    s.spriteId = id;
    s.priority = prio;
    // The products are worked out as int and the division drops the fraction: x = 282 gives 282,
    // 352 and 451. Only the results are narrowed to 16 bits.
    const int16_t o[6] = {x, y, int16_t(x * 5 / 4), int16_t(y * 5 / 4), int16_t(x * 8 / 5), int16_t(y * 8 / 5)};
    std::copy(o, o + 6, s.origin);
    s.flags = flags;
    return s;
}

tag_SLOTS_BTNINFO layoutButton(int16_t suitcase, int16_t entry, int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_BTNINFO b{};
    b.sprite = layoutSprite(suitcase, entry, id, 40, x, y, kButtonRow);
    b.pressedEntry = int16_t(entry + 1);
    b.disabledEntry = int16_t(entry + 2);
    return b;
}

int16_t layoutButtonId(int row)
{
    constexpr int kFirst = 140, kFirstText = 156, kPastTexts = 182;
    // Row 15 gives 155, the last id before the texts; row 16 gives 182 and row 23 gives 189.
    return int16_t(kFirst + row < kFirstText ? kFirst + row : kPastTexts + (kFirst + row - kFirstText));
}

int16_t layoutNumberId(int i)
{
    // The ninth display (i = 8) gets 139 and the tenth gets 180.
    return int16_t(i < 9 ? 131 + i : 180 + (i - 9));
}

int16_t layoutFrameId(int i)
{
    return int16_t(i < 10 ? 100 + i : 200 + (i - 10));
}

std::vector<tag_SLOTS_SPRITEINFO> framesBesideReels(const tag_SLOTS_SPRITEINFO* rows, int count, int cellWidth,
                                                    int cellHeight, const int16_t* boxes, int reels,
                                                    const int16_t* window, int16_t reelPriority, bool under,
                                                    int16_t aside)
{
    // The changes go into a copy, because the family's rows are shared by its machines. A negative
    // count gives an empty result.
    std::vector<tag_SLOTS_SPRITEINFO> shown(rows, rows + std::max(count, 0));
    // Starts at 1 so that the backdrop keeps its picture, although the reels lie over it.
    for (int i = 1; i < count; ++i) {
        // Elements 2 and 3 are the origin at the second art size. The boxes are read from index
        // reels on and the window from element 2 for the same reason: all the measures must be of
        // one size.
        const int x = rows[i].origin[2], y = rows[i].origin[3];
        bool crosses = false;
        for (int r = 0; r < reels && (under || rows[i].priority > reelPriority); ++r) {
            const int rx = boxes[(reels + r) * 2], ry = boxes[(reels + r) * 2 + 1];
            // The comparisons are strict, so a cell that only touches a window's edge does not
            // cross it. With a cell 100 wide at x = 0, a window starting at 100 is beside it and
            // one starting at 99 crosses it.
            crosses =
                crosses || (x < rx + window[2] && rx < x + cellWidth && y < ry + window[3] && ry < y + cellHeight);
        }
        if (crosses)
            shown[size_t(i)].entry = int16_t(aside + i);
    }
    return shown;
}

tag_SLOTS_NUMSPRITEINFO layoutNumber(int16_t suitcase, int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_NUMSPRITEINFO n{};
    n.sprite = layoutSprite(suitcase, kDigitEntry, id, 50, x, y, kNumberRow);
    // Room for nine characters of the digits' width at each art size.
    const int16_t layout[8] = {96, 16, 120, 20, 154, 26, 1, 2};
    std::copy(layout, layout + 8, n.layout);
    // No canvas colour: the digits stand on the machine's own art (a colour
    // here would paint an opaque box over the canvas's unused width).
    n.color = 0xFFFFFFFF;
    // Has to match the length of g_digitChars.
    n.nChars = 4;
    n.chars = g_digitChars;
    return n;
}

tag_SLOTS_PROGRESSIVEBARINFO layoutBar(int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_PROGRESSIVEBARINFO b{};
    b.sprite = layoutSprite(kMeterArchive, -1, id, kMeterPriority, x, y, kMeterRow);
    // Widths, digit heights, then the digits' top: one cell above the '9'
    // holds the '0' a rolling digit turns to.
    const int16_t layout[9] = {200, 250, 320, 20, 25, 32, 20, 25, 32};
    std::copy(layout, layout + 9, b.layout);
    return b;
}

const tag_SLOTS_TEXTSPRITEINFO* layoutTexts(int count)
{
    static const textTables t;
    if (count == 3)
        return t.three;
    if (count == 5)
        return t.five;
    // Counts 0 to 4 end at the attendant's row: 2 starts at index 2 (159, 158) and 4 at index 0. A
    // count of 0 points at the last row, of which the caller should read nothing, and a count
    // above 5 is treated as 4.
    return t.five + (4 - std::clamp(count, 0, 4));
}

void fillPlaceholderScreen(const screenSpacing& s, tag_SLOTS_SPRITEINFO* sprites, int nSprites,
                           tag_SLOTS_BTNINFO* buttons, int nButtons, tag_SLOTS_NUMSPRITEINFO* numbers, int nNumbers)
{
    // The first sprite has priority 0 and lies under the rest, whose priorities cycle through 10
    // to 40. Sprite 13 gets priority 20 and stands at x = 192 in the second row.
    for (int16_t i = 0; i < nSprites; ++i)
        sprites[i] = layoutSprite(4, i, int16_t(200 + i), int16_t(i == 0 ? 0 : 10 + i % 4 * 10), int16_t(i % 10 * 64),
                                  int16_t(i / 10 * s.spriteRowHeight));
    // Entries go up by three because layoutButton takes the two after a button's own as well.
    // buttonsAtFoot must not be zero when there are buttons, since it is a divisor; the same holds
    // for numbersAtFoot and the numbers.
    for (int16_t i = 0; i < nButtons; ++i) {
        buttons[i] =
            layoutButton(4, int16_t(400 + 3 * i), layoutButtonId(i), int16_t(20 + i % s.buttonsAtFoot * s.buttonStep),
                         int16_t(i < s.buttonsAtFoot       ? 440
                                 : i < 2 * s.buttonsAtFoot ? 10
                                                           : 60));
        // The menu row is built like the others first, then given the priority and flags the strip
        // needs; its id and entries stay as its row number sets them.
        if (i == kPlaceholderMenuRow) {
            buttons[i].sprite.priority = kMenuPriority;
            buttons[i].sprite.flags = kMenuFlags;
        }
    }
    for (int16_t i = 0; i < nNumbers; ++i)
        numbers[i] = layoutNumber(4, layoutNumberId(i), int16_t(60 + i % s.numbersAtFoot * s.numberStep),
                                  int16_t(i < s.numbersAtFoot ? 400 : 30));
}

layoutRoles rolesOf(const layoutRoles& table, int count)
{
    // Names past count are dropped, so the result has exactly count rows, or none if count is
    // negative.
    layoutRoles roles;
    for (int i = 0; i < count; ++i)
        roles.push_back(size_t(i) < table.size() ? table[size_t(i)] : "none");
    return roles;
}

namespace {

using familyRoles = bool (*)(uint32_t, layoutRoles&, layoutRoles&);
constexpr familyRoles kFamilies[] = {classicLayoutRoles, sharedPayLayoutRoles, video1LayoutRoles, video2LayoutRoles,
                                     linePayLayoutRoles};

template <bool Buttons>
layoutRoles rolesFor(uint32_t id)
{
    // One pair of lists is passed to each family in turn, so a family that returns false must
    // leave both untouched, or its rows would mix with the next family's. Both are filled even
    // though only one is returned.
    layoutRoles buttons, numbers;
    for (familyRoles f : kFamilies)
        if (f(id, buttons, numbers))
            break;
    return Buttons ? buttons : numbers;
}

} // namespace

layoutRoles layoutButtonRoles(uint32_t machineId)
{
    return rolesFor<true>(machineId);
}
layoutRoles layoutNumberRoles(uint32_t machineId)
{
    return rolesFor<false>(machineId);
}

const int32_t (*bitPictures(int first))[2]
{
    struct table {
        int32_t pairs[kBitPictures][2];
    };
    // One table is kept for each first picture. A map never moves its elements, so pointers given
    // out earlier stay valid when another table is added.
    static std::map<int, table> tables;
    auto [it, fresh] = tables.try_emplace(first);
    if (fresh)
        for (int i = 0; i < kBitPictures; ++i) {
            // With first = 3, row 4 pairs mask 16 with picture 7.
            it->second.pairs[i][0] = int32_t(1u << i);
            it->second.pairs[i][1] = first + i;
        }
    return it->second.pairs;
}

const int32_t (*stripPictures(const SlotsMachine& m, int first, int& count))[2]
{
    struct table {
        std::unique_ptr<int32_t[][2]> pairs;
        int count = 0;
    };
    // The strips are read only on the first call for a machine id and first picture; later calls
    // return the same pairs even if the strips have changed since.
    static std::map<std::pair<uint32_t, int>, table> tables;
    auto [it, fresh] = tables.try_emplace({m.machineId, first});
    if (fresh) {
        // The set drops repeated masks and sorts them as unsigned values, which fixes the order in
        // which the extra pictures are given out.
        std::set<uint32_t> masks;
        for (int r = 0; r < m.reelCount; ++r)
            for (int i = 0; i < m.reelNodeCounts[r]; ++i)
                masks.insert(m.getReelSymbol(r, i));
        table& t = it->second;
        t.pairs.reset(new int32_t[std::max<size_t>(masks.size(), 1)][2]);
        int extra = 0;
        for (uint32_t mask : masks) {
            int bit = std::countr_zero(mask);
            // Mask 0 has no single bit, so it takes an extra picture too. With first = 0, masks 1,
            // 4, 6 and 0x10000000 get pictures 0, 2, 16 and 17.
            bool single = std::has_single_bit(mask) && bit < kBitPictures;
            t.pairs[t.count][0] = int32_t(mask);
            t.pairs[t.count][1] = single ? first + bit : first + kBitPictures + extra++;
            ++t.count;
        }
    }
    count = it->second.count;
    return it->second.pairs.get();
}

int firstSymbolPicture(const int16_t reelArt[2], int count)
{
    // Background entry 0 in archive 1 makes the symbols start at 1. A background in another
    // archive, or at an entry of count or more, leaves them starting at 0.
    return reelArt[0] == 1 && reelArt[1] >= 0 && reelArt[1] < count ? reelArt[1] + 1 : 0;
}

// Always returns true, the answer a family gives for an id it claims, so the caller must have
// checked the id already.
bool placeholderRoles(int nButtons, int nNumbers, layoutRoles& buttons, layoutRoles& numbers)
{
    static const layoutRoles kButtons = {"spin",  "betone", "betmax",  "lines",   "betperline", "stop",    "choose",
                                         "lobby", "help",   "choice0", "choice1", "choice2",    "choice3", "choice4"};
    static const layoutRoles kNumbers = {"credit", "bet", "win"};
    buttons = rolesOf(kButtons, nButtons);
    // The names end at row 13, so rows 14 to 22 are "none" and the menu is set by hand. A machine
    // with 23 buttons or fewer has no such row, and writing it would run past the list.
    if (nButtons > kPlaceholderMenuRow)
        buttons[kPlaceholderMenuRow] = "menu";
    numbers = rolesOf(kNumbers, nNumbers);
    return true;
}

} // namespace QV_SERVER_NS
