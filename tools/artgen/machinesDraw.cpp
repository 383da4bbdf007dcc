/*
 * Paints one planned picture into a fresh canvas of 0xRRGGBB pixels. drawPicture chooses by the
 * picture's kind, looks colours up by name in the pack's style with built-in defaults behind them,
 * and either paints here or hands plates, motifs and face cards to other drawing functions.
 * Nothing is blended on the way: a later fill replaces what lies below, so the order of the calls
 * is the order of the layers. The small helpers for glyphs, colours and mixing are also offered
 * under public names to the rest of the machine art.
 */
#include "machinesDraw.h"

#include "machinesFloor.h"
#include "machinesMotif.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace machineart {

namespace {

// 5x7 letters: seven rows, the leftmost pixel in bit 4.
struct glyph {
    char c;
    uint8_t rows[7];
};
// Letters stand in upper case only, because glyphOf raises its argument before it searches. The
// '?' entry must stay: it is what unknown characters fall back on.
constexpr glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

const uint8_t* glyphOf(char c)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const glyph& g : kGlyphs)
        if (g.c == c)
            return g.rows;
    // Calls itself once at most, as the table holds '?'; without that entry it would never end.
    // Callers therefore never get a null pointer.
    return glyphOf('?');
}

// The colours a style may leave out.
uint32_t colourOf(const packStyle& s, const std::string& name)
{
    // Built once, on the first call. A name is sought in the style, then here, and a name known to
    // neither gives mid grey, so a missing colour shows up but stops nothing.
    static const std::map<std::string, uint32_t> defaults = {
        {"backdrop", 0x183858},       {"backdropLow", 0x0C1C2C}, {"frame", 0xC8A040},
        {"title", 0xF0E0A0},          {"panel", 0x2C4C70},       {"panelText", 0xE8F0F8},
        {"lamp", 0xF0C040},           {"button", 0x3070C0},      {"buttonPressed", 0x1C4880},
        {"buttonDisabled", 0x606870}, {"buttonText", 0xFFFFFF},  {"buttonDisabledText", 0xA0A8B0},
        {"digit", 0xFFE040},          {"digitBack", 0x101010},   {"meter", 0xFF5030},
        {"meterBack", 0x181010},      {"reel", 0xF4F4EC},        {"reelLow", 0xC8C8BC},
        {"symbolText", 0xFFFFFF},
    };
    // The style is asked for a colour only after it is known to have the name.
    if (s.colours.count(name))
        return s.colour(name);
    auto it = defaults.find(name);
    return it != defaults.end() ? it->second : 0x808080;
}

// Mixes the three colour channels and leaves the top byte 0, so kClear loses its mark and counts
// as black. Halfway from 0x183858 to 0x0C1C2C is 0x122A42.
uint32_t mix(uint32_t a, uint32_t b, int num, int den)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        int ca = int((a >> sh) & 0xFF), cb = int((b >> sh) & 0xFF);
        // A den below 1 counts as 1, which keeps a gradient one row high from dividing by zero.
        out |= uint32_t(ca + (cb - ca) * num / std::max(den, 1)) << sh;
    }
    return out;
}

void gradient(canvas& c, uint32_t top, uint32_t bottom)
{
    // The last row is exactly the bottom colour, since y then equals the divisor; a single row
    // takes the top colour.
    for (int y = 0; y < c.height; ++y)
        c.fill(0, y, c.width, 1, mix(top, bottom, y, c.height - 1));
}

void drawButton(canvas& c, const picture& p, const packStyle& s)
{
    // Indexed by the state: 0 normal, 1 pressed, 2 disabled. Another value would read past the
    // array.
    static const char* fills[3] = {"button", "buttonPressed", "buttonDisabled"};
    c.fill(0, 0, c.width, c.height, colourOf(s, fills[p.state]));
    const uint32_t light = 0xFFFFFF, dark = 0x000000;
    // Pressed swaps the two edge colours, dark above and light below, so that the face looks sunk;
    // disabled keeps the raised order in greys.
    if (p.state == 1)
        c.frame(0, 0, c.width, c.height, dark, light);
    else
        c.frame(0, 0, c.width, c.height, p.state == 2 ? 0x909090 : light, p.state == 2 ? 0x404040 : dark);
    // The caption moves one pixel right and down with a pressed face, from 3 to 4, while its box
    // keeps its size and so the letters their scale.
    const int shift = p.state == 1 ? 1 : 0;
    c.text(roleCaption(p.label), 3 + shift, 3 + shift, c.width - 6, c.height - 6,
           colourOf(s, p.state == 2 ? "buttonDisabledText" : "buttonText"));
}

void drawMeterStrip(canvas& c, const picture& p, const packStyle& s)
{
    // The state moves the ink in sixths towards white: 0 leaves the meter colour, and 3 turns
    // 0xFF5030 into 0xFFA797.
    const uint32_t ink = mix(colourOf(s, "meter"), 0xFFFFFF, p.state, 6);
    // The cell above the 9 shows the 0 a carry rolls to.
    for (int cell = -1; cell < 10; ++cell) {
        // Digits fall from 9 in cell 0 to 0 in cell 9, and cell -1 repeats the 0.
        const int d = cell < 0 ? 0 : 9 - cell;
        // With cellTop and cellHeight both 20, the extra 0 sits at y 0, the 9 at 20 and the last 0
        // at 200.
        const int y = p.cellTop + cell * p.cellHeight;
        // A cell that starts above the strip is left out whole; the extra 0 thus needs a cellTop
        // of at least one cellHeight.
        if (y < 0)
            continue;
        smoothText(c, std::string(1, char('0' + d)), 1, y + 1, c.width - 2, std::max(p.cellShown - 2, 1), ink);
    }
}

void drawMark(canvas& c, const picture& p, const packStyle& s)
{
    const uint32_t ink = colourOf(s, "meter");
    // The point takes the two rows above the last one, which leaves that row free for the comma's
    // tail. Any label but a comma gets the point alone.
    c.fill(2, c.height - 3, 2, 2, ink);
    if (p.label == ",")
        c.fill(2, c.height - 1, 1, 1, ink);
}

} // namespace

const uint8_t* glyphRows(char c)
{
    // The rows lie in the static table, so the pointer stays valid and the caller must not free
    // it.
    return glyphOf(c);
}
uint32_t styleColour(const packStyle& s, const std::string& name)
{
    return colourOf(s, name);
}
uint32_t blendColour(uint32_t a, uint32_t b, int num, int den)
{
    return mix(a, b, num, den);
}

void canvas::fill(int x, int y, int w, int h, uint32_t colour)
{
    // Clipped before the loops, so boxes that hang over an edge or lie outside are fine, and an
    // empty or negative size draws nothing. Filling with kClear cuts a hole.
    for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
            px[size_t(yy) * size_t(width) + size_t(xx)] = colour;
}

void canvas::frame(int x, int y, int w, int h, uint32_t light, uint32_t dark)
{
    // The dark sides come last and take the top right and bottom left corners.
    fill(x, y, w, 1, light);
    fill(x, y, 1, h, light);
    fill(x, y + h - 1, w, 1, dark);
    fill(x + w - 1, y, 1, h, dark);
}

void canvas::text(const std::string& s, int x, int y, int w, int h, uint32_t colour)
{
    // A letter needs 6 pixels, its 5 columns and a gap, even at scale 1. Text too long for that is
    // cut at the end: a box 40 wide holds 6 letters. A box under 7 high stays empty.
    size_t n = std::min(s.size(), size_t(std::max(w, 0) / 6));
    if (n == 0 || h < 7)
        return;
    // The largest whole scale that fits both ways: 4 letters in a box of 60 by 20 give min(60 /
    // 24, 20 / 8) = 2.
    const int scale = std::max(1, std::min(w / int(n * 6), h / 8));
    // The gap after the last letter is not counted, or the text would sit left of the middle. In
    // the same case the text is 46 by 14 and starts 7 right and 3 down.
    const int tw = int(n) * 6 * scale - scale, th = 7 * scale;
    const int x0 = x + (w - tw) / 2, y0 = y + (h - th) / 2;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* rows = glyphOf(s[i]);
        for (int r = 0; r < 7; ++r)
            for (int b = 0; b < 5; ++b)
                if (rows[r] & (0x10 >> b))
                    fill(x0 + (int(i) * 6 + b) * scale, y0 + r * scale, scale, scale, colour);
    }
}

// The fixed captions win over the prefixes. An empty result, as for "none" or a bare "bonus:",
// makes drawPicture leave the button out.
std::string roleCaption(const std::string& role)
{
    static const std::map<std::string, std::string> captions = {
        {"spin", "SPIN"},       {"stop", "STOP"},   {"betone", "BET 1"},
        {"betmax", "BET MAX"},  {"lines", "LINES"}, {"betperline", "BET/LN"},
        {"choose", "MACHINES"}, {"lobby", "LOBBY"}, {"help", "HELP"},
        {"menu", "MENU"},       {"none", ""}};
    auto it = captions.find(role);
    if (it != captions.end())
        return it->second;
    // Choices count from 0 in the role but from 1 on the button: "choice0" reads "PICK 1".
    if (role.rfind("choice", 0) == 0 && role.size() == 7)
        return std::string("PICK ") + char(role[6] + 1);
    // A button of a bonus played on the client: its words in that play.
    if (role.rfind("bonus:", 0) == 0)
        return role.substr(6);
    // An unknown role is written as it stands, so its button is still drawn.
    return role;
}

canvas drawPicture(const picture& p, const packStyle& s)
{
    // Starts out black, not clear; kinds that leave pixels open must fill with kClear first.
    canvas c(p.width, p.height, 0);
    switch (p.kind) {
    case pictureKind::backdrop:
        gradient(c, colourOf(s, "backdrop"), colourOf(s, "backdropLow"));
        c.frame(0, 0, c.width, c.height, colourOf(s, "frame"), colourOf(s, "frame"));
        c.frame(3, 3, c.width - 6, c.height - 6, colourOf(s, "frame"), colourOf(s, "frame"));
        // Wells come after the gradient and frames, which would otherwise paint over them.
        drawWells(c, p.wells, s);
        break;
    case pictureKind::sprite:
        if (p.label == "clear")
            c.fill(0, 0, c.width, c.height, kClear);
        else if (isPaysLabel(p.label))
            drawPayTable(c, p.label, s);
        else if (p.plateWidth > 0 && p.plateWidth < p.width) {
            // The plate on its own part only; the rest shows what lies beneath.
            canvas plate(p.plateWidth, p.height, 0);
            // Drawn on a canvas of its own so that the plate is laid out for its narrow width, not
            // for the whole sprite.
            drawPlate(plate, p.label, s);
            c.fill(0, 0, c.width, c.height, kClear);
            // Row by row, because the two canvases differ in width. The copy does not clip:
            // plateLeft + plateWidth must not exceed the picture's width, or a row runs into the
            // next one.
            for (int y = 0; y < c.height; ++y)
                std::copy_n(plate.px.begin() + ptrdiff_t(y) * plate.width, plate.width,
                            c.px.begin() + ptrdiff_t(y) * c.width + p.plateLeft);
        } else if (p.nameHeight > 0 && p.label.rfind("name:", 0) == 0)
            drawNamePlate(c, p.label.substr(5), s, p.nameTop, p.nameHeight);
        else {
            // The plain plate fills the whole sprite; the trim's ornament goes on top and so has
            // to follow it.
            drawPlate(c, p.label, s);
            if (p.label == "trim")
                drawTrimOrnament(c, s);
        }
        // Runs for every sprite, the clear one included.
        drawWells(c, p.wells, s);
        break;
    case pictureKind::lamp:
        // A lamp the layout sets over a reel window is left out: the reels show.
        c.fill(0, 0, c.width, c.height, kClear);
        if (p.label != "lamp:clear")
            drawLamp(c, s);
        break;
    case pictureKind::button:
        // A button shows what it does: one with no role does nothing, and is
        // left out (a blank face would read as a button that is broken).
        if (roleCaption(p.label).empty())
            c.fill(0, 0, c.width, c.height, kClear);
        else
            drawButton(c, p, s);
        break;
    case pictureKind::digit:
        // The digit alone, rimmed in the well's colour: the panel's dark well
        // shows around it, and it stays readable where there is none.
        c.fill(0, 0, c.width, c.height, kClear);
        smoothText(c, p.label, 1, 1, c.width - 2, c.height - 2, colourOf(s, "digit"), colourOf(s, "digitBack"));
        break;
    case pictureKind::meterStrip:
        c.fill(0, 0, c.width, c.height, colourOf(s, "meterBack"));
        drawMeterStrip(c, p, s);
        break;
    case pictureKind::meterMark:
        c.fill(0, 0, c.width, c.height, colourOf(s, "meterBack"));
        drawMark(c, p, s);
        break;
    case pictureKind::reel:
        gradient(c, colourOf(s, "reel"), colourOf(s, "reelLow"));
        c.frame(0, 0, c.width, c.height, 0x000000, 0x000000);
        break;
    case pictureKind::face: {
        machineFace f;
        f.title = p.label;
        // Motifs the picture does not name become "seven"; those beyond the face's own number are
        // ignored.
        for (size_t i = 0; i < f.motifs.size(); ++i)
            f.motifs[i] = i < p.motifs.size() ? p.motifs[i] : "seven";
        drawFaceCard(c, f, s, false);
        break;
    }
    case pictureKind::symbol:
        if (p.reach) {
            // One picture over the two rows the symbol covers; the third,
            // the neighbour's, stays clear.
            const int row = (p.height - 1) / 3;
            canvas tall(p.width, 2 * row + 1, 0);
            drawMotif(tall, p.label, s);
            c.fill(0, 0, c.width, c.height, kClear);
            std::copy(tall.px.begin(), tall.px.end(), c.px.begin() + (p.reach > 0 ? 0 : row) * c.width);
        } else
            drawMotif(c, p.label, s);
        break;
    }
    return c;
}

} // namespace machineart
