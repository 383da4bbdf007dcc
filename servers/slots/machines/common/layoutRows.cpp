#include "layoutRows.h"

#include <algorithm>

#include "layoutTexts.h"

namespace QV_SERVER_NS {

namespace {

int16_t g_digitEntries[12] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};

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

struct textTables {
    tag_SLOTS_TEXTSPRITEINFO five[5] = {
        text(157, 100, 282, 160, 0, g_creditLineWinText), text(156, 100, 282, 176, 0, g_playCoinsText),
        text(159, 100, 282, 197, 0, g_emptyText),         text(158, 10100, 0, 0, 0x1C00, g_attendantText),
        text(160, 100, 282, 214, 0, g_selectPatronText),
    };
    tag_SLOTS_TEXTSPRITEINFO three[3] = {five[0], five[2], five[3]};
};

} // namespace

tag_SLOTS_SPRITEINFO layoutSprite(int16_t suitcase, int16_t entry, int16_t id, int16_t prio, int16_t x, int16_t y,
                                  uint16_t flags)
{
    tag_SLOTS_SPRITEINFO s{};
    s.suitcase = suitcase;
    s.entry = entry;
    s.spriteId = id;
    s.priority = prio;
    const int16_t o[6] = {x, y, int16_t(x * 5 / 4), int16_t(y * 5 / 4), int16_t(x * 8 / 5), int16_t(y * 8 / 5)};
    std::copy(o, o + 6, s.origin);
    s.flags = flags;
    return s;
}

tag_SLOTS_BTNINFO layoutButton(int16_t suitcase, int16_t entry, int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_BTNINFO b{};
    b.sprite = layoutSprite(suitcase, entry, id, 40, x, y);
    b.pressedEntry = int16_t(entry + 1);
    b.disabledEntry = int16_t(entry + 2);
    return b;
}

tag_SLOTS_NUMSPRITEINFO layoutNumber(int16_t suitcase, int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_NUMSPRITEINFO n{};
    n.sprite = layoutSprite(suitcase, 9, id, 50, x, y);
    const int16_t layout[8] = {9, 14, 11, 18, 14, 23, 1, 2};
    std::copy(layout, layout + 8, n.layout);
    n.color = 0xFFFF00;
    n.nChars = 12;
    n.chars = g_digitEntries;
    return n;
}

tag_SLOTS_PROGRESSIVEBARINFO layoutBar(int16_t suitcase, int16_t id, int16_t x, int16_t y)
{
    tag_SLOTS_PROGRESSIVEBARINFO b{};
    b.sprite = layoutSprite(suitcase, 58, id, 40, x, y);
    const int16_t layout[9] = {200, 250, 320, 20, 25, 32, 4, 5, 6};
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
    return t.five + (4 - std::clamp(count, 0, 4));
}

void fillPlaceholderScreen(const screenSpacing& s, tag_SLOTS_SPRITEINFO* sprites, int nSprites,
                           tag_SLOTS_BTNINFO* buttons, int nButtons, tag_SLOTS_NUMSPRITEINFO* numbers, int nNumbers)
{
    for (int16_t i = 0; i < nSprites; ++i)
        sprites[i] = layoutSprite(4, i, int16_t(200 + i), int16_t(i == 0 ? 0 : 10 + i % 4 * 10), int16_t(i % 10 * 64),
                                  int16_t(i / 10 * s.spriteRowHeight));
    for (int16_t i = 0; i < nButtons; ++i)
        buttons[i] = layoutButton(4, int16_t(400 + 3 * i), int16_t(140 + i),
                                  int16_t(20 + i % s.buttonsAtFoot * s.buttonStep), int16_t(i < s.buttonsAtFoot ? 440 : 10));
    for (int16_t i = 0; i < nNumbers; ++i)
        numbers[i] = layoutNumber(4, int16_t(131 + i), int16_t(60 + i % s.numbersAtFoot * s.numberStep),
                                  int16_t(i < s.numbersAtFoot ? 400 : 30));
}

const int32_t (*bitPictures())[2]
{
    static const struct table {
        int32_t pairs[kBitPictures][2];
        table()
        {
            for (int i = 0; i < kBitPictures; ++i) {
                pairs[i][0] = int32_t(1u << i);
                pairs[i][1] = i;
            }
        }
    } t;
    return t.pairs;
}

} // namespace QV_SERVER_NS
