// Rows of the screen tables the machine families hand to the layout
// builder, in the client's fixed formats: a picture placed for the three art
// sizes, a button, a number display, a meter bar, and the text displays the
// families choose from.
#pragma once

#include <cstdint>
#include <vector>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

// Role names of a table's rows, in row order (see layoutButtonRoles).
using layoutRoles = std::vector<const char*>;

// A picture at (x, y) for art '6'; art '8' and '1' scale it by 5/4 and 8/5.
tag_SLOTS_SPRITEINFO layoutSprite(int16_t suitcase, int16_t entry, int16_t id, int16_t prio, int16_t x, int16_t y,
                                  uint16_t flags = 0x1);
// The kind bits the client's classes require of a row (a drawn row without
// the reloadable bit: a reload would lay the archive picture over the
// canvas the class draws).
constexpr uint16_t kButtonRow = 0x20, kNumberRow = 0x4, kMeterRow = 0x8;
// A menu button of the navigation strip: left out of the machine's buttons,
// made by the strip from this priority, anchored to the top right corner.
constexpr int16_t kMenuPriority = 31001;
constexpr uint16_t kMenuFlags = kButtonRow | 0x40 | 0x4000 | 0x100;

// A button; its pressed and disabled pictures are the two entries after its own.
tag_SLOTS_BTNINFO layoutButton(int16_t suitcase, int16_t entry, int16_t id, int16_t x, int16_t y);

// The sprite id of a machine's button row `row`: 140 and up, but past the
// text displays' ids (156 to 160, the attendant's and the short credit's
// words among them) the rows go on from 182, where no other sprite of any
// layout stands. The client keeps one sprite an id: a button under a text's
// id would take the text's place.
int16_t layoutButtonId(int row);
// Every number display draws its digits '0' to '9' from this entry on, and
// '-', ',', '.', '$' from the four entries after '9' (the client reads an
// extra character's entry from one byte: they stay below 256).
constexpr int16_t kDigitEntry = 240;
extern int16_t g_digitChars[4];
// A number display of the family's digits.
tag_SLOTS_NUMSPRITEINFO layoutNumber(int16_t suitcase, int16_t id, int16_t x, int16_t y);
// A progressive meter of archive 6's seven pictures (entry -1), growing 5
// cents a second like the server's jackpot; its start amount is set when a
// layout is built. The client stands it on its captioned panel (archive 6's
// eighth picture), which reaches kMeterCaptionRoom (at 640x480) above the
// meter's origin and is drawn just under the meter's priority.
constexpr int16_t kMeterArchive = 6;
constexpr int16_t kMeterCaptionRoom = 15, kMeterPriority = 42;
tag_SLOTS_PROGRESSIVEBARINFO layoutBar(int16_t id, int16_t x, int16_t y);

// The sprite id of a machine's number display `i`: the first nine from
// 131, the rest past the buttons' ids (140 and up), which the client finds
// its SPIN and bet buttons by.
int16_t layoutNumberId(int i);

// The sprite id of a family's frame picture `i` (its tiles, lamps and
// plates): 100 to 109, then from 200 on. The ids between are the reel heads'
// (110 and up, one a reel), the number displays', buttons' and texts'; the
// client keeps one sprite an id, so a frame picture under a reel's id was
// taken away when the reel was made (3027's tiles 110 and 111).
int16_t layoutFrameId(int i);

// The frame pictures of a grid a machine shows: the first `count` rows,
// where each row whose grid cell (cellWidth x cellHeight at 800x600, from the
// row's origin) a reel window crosses, drawn over the reels or, with `under`,
// at or under their priority too, shows the picture `aside` + its row
// instead of its own. The machines of a family share each frame picture,
// drawn once for all of them: a tile over one machine's reels is drawn
// clear, one under them bare, and every other machine showed it so (3027's
// tiles lost their lozenges to 3010's reels, 7003's to 7002's); the tiles by
// the reels are pictures of their own. The backdrop (the first row) stays.
// `boxes` are the reel origins [art][reel][x, y], `window` the reel
// windows' sizes a size.
std::vector<tag_SLOTS_SPRITEINFO> framesBesideReels(const tag_SLOTS_SPRITEINFO* rows, int count, int cellWidth,
                                                    int cellHeight, const int16_t* boxes, int reels,
                                                    const int16_t* window, int16_t reelPriority, bool under,
                                                    int16_t aside);

// The first of `count` text displays: two show 159, 158; three 157, 159,
// 158; four 157, 156, 159, 158; five add 160.
const tag_SLOTS_TEXTSPRITEINFO* layoutTexts(int count);

// Text display 158, the machine's words to the player (the attendant, a
// winner paid to the bankroll, too few credits for the bet): made with the
// machine (the other text displays are not), white on a dark plate,
// centred over the machine's reels and above its parts.
tag_SLOTS_TEXTSPRITEINFO layoutAttendantText();

// The placeholder screen of the suitcase-4 machines (the second video
// series and the line-pay machines), whose own art the client lays over it:
// sprites ten a row, 64 apart; buttons along the foot, the next row along
// the top and any more in a row below it; number displays likewise. A machine shows the first rows its counts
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

// (mask, picture) pairs that give symbol bit i picture first + i, for the
// families whose pictures follow their symbols' bits.
constexpr int kBitPictures = 16;
const int32_t (*bitPictures(int first = 0))[2];
// The (mask, picture) pairs of every mask on the machine's strips, so that
// no stop of a family without blank gaps comes to rest as an empty cell:
// a single bit i below kBitPictures keeps picture first + i (as
// bitPictures gives it); any other mask on a strip (a higher bit such as
// the blank 0x10000000, or a mask of several bits) takes the pictures
// after those, in ascending order. `count` is the number of pairs.
const int32_t (*stripPictures(const SlotsMachine& m, int first, int& count))[2];
// The first picture of a machine's symbols: past its reel background when
// that lies in its own archive (1) among the `count` symbol pictures.
int firstSymbolPicture(const int16_t reelArt[2], int count);

// The row of the placeholder screen's buttons that is the navigation
// strip's menu, and the roles of the screen's rows.
constexpr int kPlaceholderMenuRow = 23;
bool placeholderRoles(int nButtons, int nNumbers, layoutRoles& buttons, layoutRoles& numbers);

// Roles of a machine's button and number rows, by row, as many as the
// machine's layout sends. Never sent: the tools that draw a machine's art
// and the machine scripts find the rows by these names. Buttons: "spin",
// "stop", "betone", "betmax", "lines", "betperline", "choice0" to "choice4"
// (the spin controls and picks a machine's script tells apart by its own
// word), "choose" (select a machine), "lobby", "help", "menu" (the
// navigation strip's), "none" (no picture, or never pressed). Numbers:
// "credit", "win", "bet", "none". Empty for an id no family lays out.
layoutRoles layoutButtonRoles(uint32_t machineId);
layoutRoles layoutNumberRoles(uint32_t machineId);

// Each family's own: false for an id of another family.
bool classicLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers);
bool sharedPayLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers);
bool video1LayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers);
bool video2LayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers);
bool linePayLayoutRoles(uint32_t id, layoutRoles& buttons, layoutRoles& numbers);

// The roles of the first `count` rows of a family's table whose rows carry
// `table` in order; rows past the table are "none".
layoutRoles rolesOf(const layoutRoles& table, int count);

} // namespace QV_SERVER_NS
