// Seeds for slots_layout_fuzz: layout bodies from the client's codec: an
// empty layout, and one with edge sprites, a shared picture, buttons (one of
// them the navigation's), a number and two text displays, a meter and a
// reel, and a script image; and one with three reels at the edges.
#include "qvSeedWriter.h"

#include <memory>
#include <string>

#include "slotsClientCodec.h"

using namespace slotsClientNS;

namespace {

tag_SLOTS_SPRITEINFO info(short id, short suitcase, short entry, uint16_t flags, short x, short y)
{
    tag_SLOTS_SPRITEINFO r{};
    r.suitcase = suitcase;
    r.entry = entry;
    r.spriteId = id;
    r.priority = 10;
    for (int i = 0; i < 3; ++i) {
        r.origin[2 * i] = x;
        r.origin[2 * i + 1] = y;
    }
    r.flags = flags;
    return r;
}

// The record's body: the frame less its 8-byte head.
std::string body(tag_SLOTS_MACHINEINFO& r)
{
    std::unique_ptr<std::string> bytes(qvEncode(r));
    return bytes && bytes->size() > 8 ? bytes->substr(8) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    tag_SLOTS_MACHINEINFO empty{};
    seeds.put("empty", body(empty));

    tag_SLOTS_SPRITEINFO sprites[] = {info(102, 1, 0, 0x2001, 0, 0), info(103, 1, 1, 0x4001, 700, 0),
                                      info(108, 1, 2, 0x0101, 0, 10), info(110, 1, 2, 0x0001, 0, 300),
                                      info(111, 3, 0, 0x0010, 0, 0)};
    tag_SLOTS_BTNINFO buttons[2]{};
    buttons[0].sprite = info(120, 1, 3, 0x20, 200, 500);
    buttons[0].pressedEntry = 4;
    buttons[0].disabledEntry = 5;
    buttons[1].sprite = info(121, 1, 3, 0x60, 300, 500);
    buttons[1].disabledEntry = -1;
    short chars[] = {short(',' | (10 << 8))};
    tag_SLOTS_NUMSPRITEINFO number{};
    number.sprite = info(130, 1, 6, 0x4, 400, 500);
    for (int i = 0; i < 3; ++i) {
        number.layout[2 * i] = 80;
        number.layout[2 * i + 1] = 20;
    }
    number.layout[6] = 2;
    number.layout[7] = 2;
    number.color = 0x00FF00u;
    number.nChars = 1;
    number.chars = chars;
    char format[] = "%s";
    tag_SLOTS_TEXTSPRITEINFO texts[2]{};
    texts[0].sprite = info(140, 0, -1, 0x2, 10, 10);
    texts[0].layout[1] = 100;
    texts[0].colors[0] = 0xFFFFFFFFu;
    texts[0].options = 0x0800 | 0x1000;
    texts[0].format = format;
    texts[1].sprite = info(141, 0, -1, 0x402, 10, 10);
    texts[1].format = format;
    tag_SLOTS_PROGRESSIVEBARINFO bar{};
    bar.sprite = info(150, 6, -1, 0x8, 300, 20);
    tag_SLOTS_REELSYM stops[2]{};
    stops[0].height[1] = 100;
    stops[1].height[1] = 100;
    tag_SLOTS_REELINFO reel{};
    reel.sprite = info(160, 1, 2, 0x1, 100, 100);
    reel.window[2] = 120;
    reel.window[3] = 300;
    reel.nStops = 2;
    reel.stops = stops;
    uint8_t script[] = {'M', 'C', 'B', 0, 1, 2, 3};
    tag_SLOTS_MACHINEINFO full{};
    full.MachineID = 1001;
    full.nSprites = 5;
    full.sprites = sprites;
    full.nButtons = 2;
    full.buttons = buttons;
    full.nNumbers = 1;
    full.numbers = &number;
    full.nTexts = 2;
    full.texts = texts;
    full.nBars = 1;
    full.bars = &bar;
    full.nReels = 1;
    full.reels = &reel;
    full.maxCoinsPerLine = 5;
    full.nLines = 9;
    full.stopSoundSuitcase = 9;
    full.payLineLayerId = 3000;
    full.scriptLength = int32_t(sizeof script);
    full.scriptData = script;
    seeds.put("machine", body(full));
    // Reels at the edges of the design: one without stops, one whose
    // entries take no room, one with a start outside its strip; overlays
    // from archive 3.
    tag_SLOTS_REELSYM flat[3]{};
    tag_SLOTS_REELINFO reels[3] = {reel, reel, reel};
    reels[0].nStops = 0;
    reels[0].stops = nullptr;
    reels[1].nStops = 3;
    reels[1].stops = flat;
    reels[2].startStop = 7;
    for (int i = 0; i < 3; ++i)
        reels[i].sprite.spriteId = short(160 + i);
    full.nReels = 3;
    full.reels = reels;
    full.reelOverlayEntry = 1;
    full.reelOverlayId = 4000;
    seeds.put("reels", body(full));
    full.nReels = 1;
    full.reels = &reel;
    full.reelOverlayEntry = 0;
    full.reelOverlayId = 0;
    number.layout[0] = 32767; // a canvas larger than any display
    number.layout[1] = 32767;
    seeds.put("huge_number", body(full));
    number.layout[0] = 80;
    number.layout[1] = 20;
    tag_SLOTS_REELINFO two[2] = {reel, reel};
    two[1].sprite = info(161, 1, 2, 0x1, 230, 100);
    full.nReels = 2;
    full.reels = two;
    seeds.put("two_reels_lines", body(full));
    bar.sprite.entry = 0; // a single-picture meter
    full.nLines = 25;
    full.MachineID = 2046;
    seeds.put("single_meter_25_lines", body(full));
    return seeds.finish();
}
