// Rows of the screen tables the machine families hand to the layout
// builder, in the client's fixed formats: a picture placed for the three art
// sizes, a button, a number display, a meter bar, and the text displays the
// families choose from.
#pragma once

#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

// A picture at (x, y) for art '6'; art '8' and '1' scale it by 5/4 and 8/5.
tag_SLOTS_SPRITEINFO layoutSprite(int16_t suitcase, int16_t entry, int16_t id, int16_t prio, int16_t x, int16_t y,
                                  uint16_t flags = 0x1);
// A button; its pressed and disabled pictures are the two entries after its own.
tag_SLOTS_BTNINFO layoutButton(int16_t suitcase, int16_t entry, int16_t id, int16_t x, int16_t y);
// A number display drawn with entry 9's digits.
tag_SLOTS_NUMSPRITEINFO layoutNumber(int16_t suitcase, int16_t id, int16_t x, int16_t y);
// A progressive meter on entry 58; its start amount is set when a layout
// is built.
tag_SLOTS_PROGRESSIVEBARINFO layoutBar(int16_t suitcase, int16_t id, int16_t x, int16_t y);

// The first of `count` text displays: two show 159, 158; three 157, 159,
// 158; four 157, 156, 159, 158; five add 160.
const tag_SLOTS_TEXTSPRITEINFO* layoutTexts(int count);

// The placeholder screen of the suitcase-4 machines (the second video
// series and the line-pay machines), whose own art the client lays over it:
// sprites ten a row, 64 apart; buttons along the foot, the rest along the
// top; number displays likewise. A machine shows the first rows its counts
// name.
struct screenSpacing {
    int16_t spriteRowHeight;
    int16_t buttonsAtFoot, buttonStep;
    int16_t numbersAtFoot, numberStep;
};
void fillPlaceholderScreen(const screenSpacing& s, tag_SLOTS_SPRITEINFO* sprites, int nSprites,
                           tag_SLOTS_BTNINFO* buttons, int nButtons, tag_SLOTS_NUMSPRITEINFO* numbers, int nNumbers);

template <int Sprites, int Buttons, int Numbers>
struct placeholderScreen {
    static constexpr int kSprites = Sprites, kButtons = Buttons, kNumbers = Numbers;
    tag_SLOTS_SPRITEINFO sprites[Sprites];
    tag_SLOTS_BTNINFO buttons[Buttons];
    tag_SLOTS_NUMSPRITEINFO numbers[Numbers];
    explicit placeholderScreen(const screenSpacing& s)
    {
        fillPlaceholderScreen(s, sprites, Sprites, buttons, Buttons, numbers, Numbers);
    }
};

// (mask, picture) pairs that give symbol bit i picture i, for the families
// whose pictures follow their symbols' bits.
constexpr int kBitPictures = 16;
const int32_t (*bitPictures())[2];

} // namespace QV_SERVER_NS
