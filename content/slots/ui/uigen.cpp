// Draws the pictures of the slots client's dialog archives, of the casino
// floor and of its animation streams into a folder, as PNG files named as
// the manifests beside this file expect. Pictures are plain panels: a fill,
// a border, a stripe and a number in a small block font, so that each entry
// is told apart on the screen and in the golden pictures; the lobby's
// start-up splash is art of its own, its name set in the lobby's face.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "commandLine.h"
#include "pngio.h"

namespace {

struct canvas {
    int w, h;
    std::vector<unsigned char> px;
    canvas(int width, int height) : w(width), h(height), px(std::size_t(width) * std::size_t(height) * 4, 0) {}
    void set(int x, int y, uint32_t c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        unsigned char* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        p[0] = static_cast<unsigned char>(c >> 16);
        p[1] = static_cast<unsigned char>(c >> 8);
        p[2] = static_cast<unsigned char>(c);
        p[3] = static_cast<unsigned char>(c >> 24);
    }
    void fill(int x0, int y0, int x1, int y1, uint32_t c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set(x, y, c);
    }
    void frame(int t, uint32_t c)
    {
        fill(0, 0, w, t, c);
        fill(0, h - t, w, h, c);
        fill(0, 0, t, h, c);
        fill(w - t, 0, w, h, c);
    }
};

// 3 x 5 digits, one row of three bits per line.
constexpr unsigned char kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                          {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                          {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// 3 x 5 capitals.
constexpr unsigned char kLetters[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};

// A word in capitals, centred across the canvas, its top at `top` (centred
// up and down when negative).
void word(canvas& c, std::string const& w, int scale, uint32_t colour, int top = -1)
{
    int width = int(w.size()) * 4 * scale - scale;
    int x = (c.w - width) / 2, y = top >= 0 ? top : (c.h - 5 * scale) / 2;
    for (char ch : w) {
        if (ch >= 'A' && ch <= 'Z')
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if (kLetters[ch - 'A'][r] & (4 >> b))
                        c.fill(x + b * scale, y + r * scale, x + (b + 1) * scale, y + (r + 1) * scale, colour);
        x += 4 * scale;
    }
}

void number(canvas& c, int n, int x, int y, int scale, uint32_t colour)
{
    std::string s = std::to_string(n);
    for (char ch : s) {
        int d = ch - '0';
        for (int r = 0; r < 5; ++r)
            for (int b = 0; b < 3; ++b)
                if (kDigits[d][r] & (4 >> b))
                    c.fill(x + b * scale, y + r * scale, x + (b + 1) * scale, y + (r + 1) * scale, colour);
        x += 4 * scale;
    }
}

uint32_t hue(int n)
{
    static constexpr uint32_t kColours[] = {0xFF3060C0, 0xFFC04040, 0xFF30A050, 0xFFC0A020, 0xFF8040B0,
                                            0xFF20A0B0, 0xFFD07030, 0xFF607080, 0xFFB03070, 0xFF409040};
    return kColours[static_cast<unsigned>(n) % 10];
}

std::string g_dir;
int g_failures = 0;

void save(canvas const& c, std::string const& name)
{
    std::string error;
    if (!pngio::writeRGBA(g_dir + "/" + name, c.w, c.h, c.px.data(), error)) {
        std::fprintf(stderr, "uigen: %s: %s\n", name.c_str(), error.c_str());
        ++g_failures;
    }
}

// A labelled button picture.
void button(std::string const& name, int w, int h, uint32_t colour, std::string const& label, uint32_t ink)
{
    canvas c(w, h);
    c.fill(0, 0, w, h, colour);
    c.fill(0, 0, w, h / 3, colour | 0x00303030);
    c.frame(1, 0xFF202020);
    word(c, label, 2, ink);
    save(c, name);
}

// A labelled panel: fill, border, a light stripe along the top, the number.
void panel(std::string const& name, int w, int h, uint32_t colour, int label, uint32_t border = 0xFF202020)
{
    canvas c(w, h);
    c.fill(0, 0, w, h, colour);
    c.fill(0, 0, w, h / 4, colour | 0x00404040);
    c.frame(w > 40 && h > 40 ? 3 : 1, border);
    int scale = h >= 60 ? h / 20 : 1;
    if (label >= 0 && h >= 9)
        number(c, label, 4 + scale, (h - 5 * scale) / 2, scale, 0xFFFFFFFF);
    save(c, name);
}

// The about box's picture: a row of lamps over three reels showing sevens
// and the word SLOTS, in the floor's gold on purple.
void splash(std::string const& name)
{
    constexpr uint32_t kPurple = 0xFF602080, kGold = 0xFFE0C040, kReel = 0xFFF4F0E0, kRed = 0xFFD03030;
    canvas c(220, 120);
    c.fill(0, 0, c.w, c.h, kPurple);
    c.fill(0, 0, c.w, c.h / 4, kPurple | 0x00404040);
    c.frame(3, kGold);
    for (int i = 0; i < 11; ++i)
        c.fill(22 + i * 17, 14, 22 + i * 17 + 8, 22, i % 2 ? kRed : kGold);
    for (int i = 0; i < 3; ++i) {
        int x = 38 + i * 50;
        c.fill(x, 42, x + 44, 84, kReel);
        number(c, 7, x + 13, 48, 6, kRed);
    }
    word(c, "SLOTS", 4, kGold, 92);
    save(c, name);
}

// A line of text in the face at `px` pixels, centred across the canvas with
// its baseline at `baseline`, blended in `colour` (RRGGBB); false when the
// face could not be used.
bool drawName(canvas& c, char const* font, std::string const& text, int px, int baseline, uint32_t colour)
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    bool ok = FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, font, 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) == 0;
    if (ok) {
        int width = 0;
        for (unsigned char ch : text)
            if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0)
                width += int(face->glyph->advance.x >> 6);
        int pen = (c.w - width) / 2;
        for (unsigned char ch : text) {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
                continue;
            FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    int a = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                    int x = pen + g->bitmap_left + int(col), y = baseline - g->bitmap_top + int(row);
                    if (a == 0 || x < 0 || y < 0 || x >= c.w || y >= c.h)
                        continue;
                    unsigned char* p = &c.px[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4];
                    for (int k = 0; k < 3; ++k) {
                        int want = int((colour >> (16 - 8 * k)) & 0xFF);
                        p[k] = static_cast<unsigned char>((p[k] * (255 - a) + want * a) / 255);
                    }
                }
            pen += int(g->advance.x >> 6);
        }
    }
    if (face)
        FT_Done_Face(face);
    if (lib)
        FT_Done_FreeType(lib);
    return ok;
}

// The lobby's start-up splash, frame t of five: the product's name in gold
// on the casino's green baize inside a gold frame, over three reels that
// come to rest one by one on sevens, while the lamps along the top chase.
void titleSplash(int t)
{
    constexpr uint32_t kBaize = 0xFF0E4A2A, kDeep = 0xFF08301A, kGold = 0xFFE8C040, kDim = 0xFF6A5420;
    constexpr uint32_t kReel = 0xFFF4F0E0, kBlur = 0xFFB8B4A8, kRed = 0xFFD03030, kShade = 0xFF202020;
    canvas c(400, 150);
    c.fill(0, 0, c.w, c.h, kBaize);
    c.fill(0, c.h - 40, c.w, c.h, kDeep);
    c.frame(4, kGold);
    for (int i = 0; i < 18; ++i)
        c.fill(16 + i * 21, 10, 16 + i * 21 + 10, 16, (i + t) % 3 == 0 ? kGold : kDim);
    // The name in the lobby's own face, with a shadow; the block letters
    // when the face is missing.
    if (!drawName(c, QV_SPLASH_FONT, "Tavrel", 50, 68, 0x202020) ||
        !drawName(c, QV_SPLASH_FONT, "Tavrel", 50, 66, kGold & 0xFFFFFF) ||
        !drawName(c, QV_SPLASH_FONT, "L O B B Y", 14, 84, kGold & 0xFFFFFF)) {
        word(c, "TAVREL", 8, kShade, 26);
        word(c, "TAVREL", 8, kGold, 24);
        word(c, "LOBBY", 3, kGold, 70);
    }
    for (int i = 0; i < 3; ++i) {
        int x = 122 + i * 54;
        c.fill(x - 2, 88, x + 46, 136, kShade);
        c.fill(x, 90, x + 44, 134, kReel);
        if (t > i) {
            number(c, 7, x + 16, 98, 4, kRed);
        } else {
            for (int y = 92 + (t * 7 + i * 5) % 10; y < 132; y += 10)
                c.fill(x + 8, y, x + 36, y + 4, kBlur);
        }
    }
    save(c, "title" + std::to_string(t) + ".png");
}

// The 26 places' rectangles on the floor's seven banks (left, top, right, bottom).
constexpr int kPlaces[26][4] = {{36, 36, 200, 401},   {240, 46, 378, 380},  {405, 59, 526, 363}, {542, 70, 649, 349},
                                {48, 23, 147, 262},   {180, 33, 285, 294},  {272, 36, 397, 355}, {373, 37, 559, 455},
                                {84, 80, 168, 329},   {181, 73, 286, 358},  {305, 56, 443, 395}, {481, 35, 678, 451},
                                {138, 101, 207, 335}, {197, 92, 286, 368},  {275, 80, 395, 414}, {386, 62, 566, 483},
                                {101, 95, 189, 360},  {186, 88, 297, 396},  {293, 78, 446, 448}, {453, 63, 684, 526},
                                {183, 174, 281, 421}, {315, 145, 427, 434}, {484, 90, 627, 452}, {91, 99, 194, 333},
                                {245, 92, 359, 354},  {400, 60, 533, 394}};

void floorPictures()
{
    for (int b = 0; b < 7; ++b)
        panel("bank" + std::to_string(b) + ".png", 720, 540, 0xFF183018 + uint32_t(b) * 0x00080008, b);
    static char const* const kRuns[3] = {"hover", "press", "normal"};
    static constexpr uint32_t kRunColour[3] = {0xFFE0C040, 0xFFA08020, 0xFF8090A0};
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 26; ++p)
            panel(std::string(kRuns[r]) + std::to_string(p) + ".png", kPlaces[p][2] - kPlaces[p][0],
                  kPlaces[p][3] - kPlaces[p][1], kRunColour[r], p);
    panel("floorbg.png", 800, 600, 0xFF101828, -1, 0xFF404860);
}

// The floor's buttons 1-6.
char const* const kFloor[6] = {"LIST", "NEXT", "OPTIONS", "PREV", "QUIT", "BACK"};
// Their hover (13-18) and pressed (19-24) pictures in the statics stand in
// the order the floor takes them: buttons 1, 3, 4, 2, 6, 5.
char const* const kFloorStatics[6] = {"LIST", "OPTIONS", "PREV", "NEXT", "BACK", "QUIT"};

void statics()
{
    // Buttons of the selection dialog (UI2_statics) and of the floor (UI1_statics).
    static char const* const kSelection[5] = {"OPTIONS", "QUIT", "CLOSE", "PLAY", "RESET"};
    for (int i = 0; i < 5; ++i) {
        button("sel_press" + std::to_string(i) + ".png", 90, 28, 0xFF806010, kSelection[i], 0xFFFFFFFF);
        button("sel_hover" + std::to_string(i) + ".png", 90, 28, 0xFFE0C040, kSelection[i], 0xFF202020);
    }
    panel("bar_narrow.png", 175, 19, 0xFF2050A0, -1);
    panel("bar_wide.png", 190, 19, 0xFF2050A0, -1);
    panel("icon_plain.png", 16, 16, 0xFF909090, -1);
    panel("icon_hot.png", 16, 16, 0xFFE04020, -1);
    for (int i = 0; i < 6; ++i) {
        button("floor_hover" + std::to_string(i) + ".png", 100, 30, 0xFFE0C040, kFloorStatics[i], 0xFF202020);
        button("floor_press" + std::to_string(i) + ".png", 100, 30, 0xFF806010, kFloorStatics[i], 0xFFFFFFFF);
    }
    for (int b = 0; b < 7; ++b)
        panel("mark" + std::to_string(b) + ".png", 120, 24, 0xFF305070, b);
}

void dialogPictures()
{
    // Normal, pressed and disabled states of the image-theme buttons.
    static char const* const kSelection[9] = {"", "OPTIONS", "QUIT", "", "CLOSE", "", "", "PLAY", "RESET"};
    for (int i = 1; i < 9; ++i)
        if (*kSelection[i]) {
            button("button" + std::to_string(i) + ".png", 90, 28, 0xFF3050A0, kSelection[i], 0xFFFFFFFF);
            button("button_pressed" + std::to_string(i) + ".png", 90, 28, 0xFF203060, kSelection[i], 0xFFFFFFFF);
            button("button_disabled" + std::to_string(i) + ".png", 90, 28, 0xFFB0B0B0, kSelection[i], 0xFF808080);
        }
    for (int i = 0; i < 6; ++i) {
        button("floor_button" + std::to_string(i) + ".png", 100, 30, 0xFF3050A0, kFloor[i], 0xFFFFFFFF);
        button("floor_button_disabled" + std::to_string(i) + ".png", 100, 30, 0xFF707070, kFloor[i], 0xFFA0A0A0);
    }
    panel("floor_mark.png", 120, 24, 0xFF305070, -1);
    button("opt_hover_cancel.png", 80, 26, 0xFFE0C040, "CANCEL", 0xFF202020);
    button("opt_press_cancel.png", 80, 26, 0xFF806010, "CANCEL", 0xFFFFFFFF);
    button("opt_hover_ok.png", 80, 26, 0xFFE0C040, "OK", 0xFF202020);
    button("opt_press_ok.png", 80, 26, 0xFF806010, "OK", 0xFFFFFFFF);
    panel("opt_bar.png", 150, 18, 0xFF2050A0, -1);
    panel("opt_bar_narrow.png", 134, 18, 0xFF2050A0, -1);
    splash("splash.png");
}

void animCards()
{
    for (int s = 0; s < 15; ++s)
        panel("move" + std::to_string(s) + ".png", 720, 540, 0xFF203040 + uint32_t(s) * 0x00060402, s);
    for (int s = 0; s < 43; ++s)
        panel("card" + std::to_string(s) + ".png", 200, 150, s >= 21 && s <= 41 ? 0xFF404040 : hue(s), s);
    for (int t = 0; t < 5; ++t)
        titleSplash(t);
}

} // namespace

int main(int argc, char** argv)
{
    constexpr char kUsage[] =
        "usage: slots_uigen FOLDER\n"
        "  Draws the slots client's dialog, floor and animation pictures into FOLDER.\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (argc != 2 || toolcli::isOption(argv[1]))
        return toolcli::usage(kUsage);
    g_dir = argv[1];
    floorPictures();
    statics();
    dialogPictures();
    animCards();
    return g_failures ? 1 : 0;
}
