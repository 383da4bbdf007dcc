// themegen - draws the pictures and colour swatches of the default
// composite theme archive: soft grey frames with a dark border, blue title
// bars, a transparent shadow at the right and bottom of dialogs.
//
//   themegen OUTDIR [palette=lobby]
//   themegen variant MANIFEST OUT [entries=N] [headerversion=N] [headeras=TYPE]
//
// Writes OUTDIR/eNNN.png for every picture and swatch entry of the theme's
// entry table (OUTDIR is made when missing); `palette=lobby` draws the same
// pieces in the lobby's warm browns and sand instead of blue and grey. The
// manifest
// (newlook.manifest.in) names them in order. The second form writes a
// variant of a finished manifest (variant.h).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commandLine.h"
#include "pngio.h"
#include "variant.h"

namespace {

struct picture {
    int w, h;
    std::vector<unsigned char> px;
    picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
    void set(int x, int y, std::uint32_t argb)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = static_cast<unsigned char>(argb >> 16);
        p[1] = static_cast<unsigned char>(argb >> 8);
        p[2] = static_cast<unsigned char>(argb);
        p[3] = static_cast<unsigned char>(argb >> 24);
    }
};

std::uint32_t mix(std::uint32_t a, std::uint32_t b, int num, int den)
{
    if (den <= 0)
        return a;
    std::uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        int ca = static_cast<int>((a >> s) & 0xFF), cb = static_cast<int>((b >> s) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * num / den) << s;
    }
    return out;
}

std::string outDir;
int failures = 0;
bool lobbyPalette = false;

// The lobby's palette: every colour with its red and blue exchanged, which
// turns the blue title bars and grey-blue faces into browns and sand while
// the light and dark steps stay where they were.
void recolour(picture& p)
{
    for (size_t i = 0; i + 3 < p.px.size(); i += 4)
        std::swap(p.px[i], p.px[i + 2]);
}

void write(int entry, picture p)
{
    if (lobbyPalette)
        recolour(p);
    char name[32];
    std::snprintf(name, sizeof name, "/e%03d.png", entry);
    std::string error;
    if (!pngio::writeRGBA(outDir + name, p.w, p.h, p.px.data(), error)) {
        std::fprintf(stderr, "themegen: %s\n", error.c_str());
        failures++;
    }
}

// A vertical blend from top to bottom, optionally bordered on some sides.
picture blend(int w, int h, std::uint32_t top, std::uint32_t bottom)
{
    picture p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.set(x, y, mix(top, bottom, y, h > 1 ? h - 1 : 1));
    return p;
}

void swatch(int entry, std::vector<std::uint32_t> const& colours)
{
    picture p(static_cast<int>(colours.size()), 1);
    for (size_t i = 0; i < colours.size(); i++)
        p.set(static_cast<int>(i), 0, 0xFF000000u | colours[i]);
    write(entry, p);
}

constexpr std::uint32_t kBorder = 0xFF4A5468u, kFace = 0xFFDCDEE6u, kLight = 0xFFF4F5F8u;
constexpr std::uint32_t kShadow = 0x50000000u;

// The length of an edge piece along its edge. Stretched pieces must stay
// wide: a stretch at quality 0 to more than about 50 times a picture's
// width leaves transparent columns, so that a piece of 32 serves dialogs up
// to the width of the display.
constexpr int kRun = 32;

// The width of the dialog frame's edges.
constexpr int kEdge = 4;

void solidPicture(int entry, int w, int h, std::uint32_t c)
{
    picture p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.set(x, y, c);
    write(entry, p);
}

// Nine pieces of a frame of `edge` pixels with a border line on the outside
// and an optional shadow of `shadow` pixels right and below.
void frame9(int first, int edge, std::uint32_t outer, std::uint32_t inner, std::uint32_t centre, int shadow,
            bool withCentre)
{
    // Order: TL, L, BL, B, BR, R, TR, T, centre.
    struct side {
        bool left, right, top, bottom;
    } const sides[8] = {{true, false, true, false},  {true, false, false, false}, {true, false, false, true},
                        {false, false, false, true}, {false, true, false, true},  {false, true, false, false},
                        {false, true, true, false},  {false, false, true, false}};
    for (int i = 0; i < 8; i++) {
        side s = sides[i];
        int w = (s.left || s.right) ? edge + (s.right ? shadow : 0) : kRun;
        int h = (s.top || s.bottom) ? edge + (s.bottom ? shadow : 0) : kRun;
        picture p(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                bool inShadowX = s.right && x >= edge, inShadowY = s.bottom && y >= edge;
                if (inShadowX || inShadowY) {
                    p.set(x, y, kShadow);
                    continue;
                }
                bool onLine = (s.left && x == 0) || (s.right && x == edge - 1) || (s.top && y == 0) ||
                              (s.bottom && y == edge - 1);
                p.set(x, y, onLine ? outer : inner);
            }
        write(first + i, p);
    }
    if (withCentre)
        solidPicture(first + 8, kRun, kRun, centre);
}

// A mark (radio dot or check box) of 13 x 13 pixels.
void mark(int entry, bool round, bool ticked, bool disabled)
{
    picture p(13, 13);
    std::uint32_t line = disabled ? 0xFF9098A8u : kBorder;
    std::uint32_t fill = disabled ? 0xFFE4E4E8u : 0xFFFFFFFFu;
    std::uint32_t dot = disabled ? 0xFF9098A8u : 0xFF2E5CB8u;
    for (int y = 0; y < 13; y++)
        for (int x = 0; x < 13; x++) {
            int dx = 2 * x - 12, dy = 2 * y - 12, d = dx * dx + dy * dy;
            if (round) {
                if (d <= 144 && d > 100)
                    p.set(x, y, line);
                else if (d <= 100)
                    p.set(x, y, ticked && d <= 30 ? dot : fill);
            } else {
                bool edge = x == 0 || y == 0 || x == 12 || y == 12;
                bool tick = ticked && ((x >= 3 && x <= 5 && y == x + 3) || (x >= 5 && x <= 9 && y == 13 - x) ||
                                       (x >= 3 && x <= 5 && y == x + 2) || (x >= 5 && x <= 9 && y == 12 - x));
                p.set(x, y, edge ? line : tick ? dot : fill);
            }
        }
    write(entry, p);
}

// An arrow of w x h pointing in one of four directions on a button face.
void arrow(int entry, int w, int h, int dir, int state)
{
    picture p = blend(w, h, state == 1 ? 0xFFB8C0D0u : kLight, state == 1 ? 0xFFD8DCE4u : 0xFFC8CCD6u);
    std::uint32_t ink = state == 2 ? 0xFFA0A4B0u : 0xFF303848u;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                p.set(x, y, kBorder);
                continue;
            }
            int cx = w / 2, cy = h / 2, k = std::min(w, h) / 4;
            int along = dir < 2 ? y - cy : x - cx, across = dir < 2 ? x - cx : y - cy;
            if (dir == 0 || dir == 2)
                along = -along; // up and left point toward the start
            // A triangle: its width shrinks toward the tip.
            if (along >= -k && along <= k && (across < 0 ? -across : across) <= k - along)
                p.set(x, y, ink);
        }
    write(entry, p);
}

void buttonPieces(int first, std::uint32_t top, std::uint32_t bottom)
{
    for (int i = 0; i < 3; i++) {
        int w = i == 1 ? kRun : 4; // the middle is stretched over the button
        picture p = blend(w, 22, top, bottom);
        for (int y = 0; y < 22; y++)
            for (int x = 0; x < w; x++) {
                bool line = y == 0 || y == 21 || (i == 0 && x == 0) || (i == 2 && x == 3);
                bool corner = (i != 1) && (y == 0 || y == 21) && (i == 0 ? x == 0 : x == 3);
                p.set(x, y, corner ? 0u : line ? kBorder : p.px[0] ? mix(top, bottom, y, 21) : 0u);
            }
        write(first + i, p);
    }
}

// Corners as wide as the dialog frame's edge (the right one with the
// frame's shadow): the bottom edge of a titled dialog starts after the
// title's left corner, so the frame's bottom-left corner must be as wide.
// The top edge between them is stretched over the dialog's width.
void titlePieces(int first, int h, std::uint32_t top, std::uint32_t bottom, int edge, int shadow)
{
    for (int i = 0; i < 3; i++) {
        int w = i == 1 ? kRun : i == 2 ? edge + shadow : edge;
        picture p = blend(w, h, top, bottom);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (i == 2 && x >= edge)
                    p.set(x, y, y < 3 ? 0u : kShadow);
                else if (y == 0 || (i == 0 && x == 0) || (i == 2 && x == edge - 1))
                    p.set(x, y, kBorder);
        write(first + i, p);
    }
}

void closeBox(int entry, std::uint32_t face)
{
    picture p = blend(14, 14, face, mix(face, 0xFF000000u, 1, 4));
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 14; x++) {
            bool edge = x == 0 || y == 0 || x == 13 || y == 13;
            bool cross = x >= 4 && x <= 9 && (x == y || x == 13 - y);
            if (edge || cross)
                p.set(x, y, edge ? kBorder : 0xFFFFFFFFu);
        }
    write(entry, p);
}

void allEntries()
{
    // Plain titles (switch 2 draws 169-180 instead).
    write(0, blend(kRun, 22, 0xFF5C84D0u, 0xFF2E4E96u));
    write(1, blend(kRun, 22, 0xFFB0B4C0u, 0xFF8C909Cu));
    frame9(2, kEdge, kBorder, kFace, kFace, 3, true);
    swatch(11, {0xFFFFFF, 0xE8E8EC});
    buttonPieces(13, 0xFFF8F9FCu, 0xFFC6CCD8u);
    buttonPieces(16, 0xFFA8B4CCu, 0xFFD0D6E2u);
    buttonPieces(19, 0xFFE4E6EAu, 0xFFD4D6DCu);
    buttonPieces(22, 0xFFC8CCD4u, 0xFFDCDEE2u);
    swatch(25, {0x1C2230, 0x10182C, 0x9098A8, 0x9098A8});
    for (int i = 0; i < 4; i++)
        mark(27 + i, true, i & 1, i >= 2);
    solidPicture(31, 1, 1, 0xFF000000u); // not read
    for (int i = 0; i < 4; i++)
        mark(33 + i, false, i & 1, i >= 2);
    swatch(37, {0x1C2230, 0x1C2230, 0x9098A8, 0x9098A8});
    frame9(39, 2, 0xFF7880A0u, 0xFFB8BECCu, 0, 0, false);
    solidPicture(47, 4, 4, 0xFFFFFFFFu);
    solidPicture(48, 4, 4, 0xFFF0F1F4u);
    solidPicture(49, 4, 4, 0xFFE0E2E6u);
    frame9(50, 3, kBorder, 0xFF9AAAD0u, 0xFF9AAAD0u, 0, true);
    for (int s = 0; s < 4; s++) {
        arrow(59 + s, 16, 16, 0, s);
        arrow(63 + s, 16, 16, 1, s);
        arrow(68 + s, 16, 16, 2, s);
        arrow(72 + s, 16, 16, 3, s);
        arrow(88 + s, 14, 10, 0, s);
        arrow(92 + s, 14, 10, 1, s);
        arrow(96 + s, 10, 14, 2, s);
        arrow(100 + s, 10, 14, 3, s);
        arrow(104 + s, 18, 22, 1, s);
    }
    solidPicture(67, 16, 4, 0xFFE4E6EEu);
    solidPicture(76, 4, 16, 0xFFE4E6EEu);
    frame9(77, 2, 0xFF7880A0u, 0xFFB8BECCu, 0xFFFFFFFFu, 0, true);
    swatch(86, {0x203060, 0, 0x5A6A9A, 0x909090, 0xFFFFFF});
    frame9(108, 3, kBorder, 0xFF6E88C4u, 0xFF6E88C4u, 0, true);
    write(117, blend(8, 6, 0xFFA8ACB8u, 0xFFD8DAE2u));
    write(118, blend(6, 8, 0xFFA8ACB8u, 0xFFA8ACB8u));
    swatch(119, {0x1C2230, 0x1C2230, 0x9098A8, 0x9098A8, 0, 0xF4F5F8});
    frame9(121, 2, 0xFF9AA0B4u, 0xFFF4F5F8u, 0, 0, false);
    swatch(129, {0x2E4E96, 0x2E4E96, 0x9098A8, 0x9098A8});
    frame9(131, 2, kBorder, 0xFFF4F5F8u, 0, 0, false);
    solidPicture(139, kRun, 4, 0xFFF4F5F8u); // menu rows stretch these over their width
    write(140, blend(kRun, 4, 0xFF5C84D0u, 0xFF3E62AEu));
    solidPicture(141, kRun, 4, 0xFFF4F5F8u);
    solidPicture(142, kRun, 4, 0xFFD4D8E0u);
    swatch(143, {0x1C2230, 0xFFFFFF, 0xA0A4B0, 0xA0A4B0});
    solidPicture(145, 4, 2, 0xFF4A5468u);
    for (int s = 0; s < 4; s++) {
        std::uint32_t top = (s & 1) ? 0xFFFFFFFFu : 0xFFDCE0EAu, bottom = (s & 1) ? 0xFFE8ECF4u : 0xFFBCC2D0u;
        write(150 + s, blend(4, 20, top, bottom));
        arrow(158 + s, 14, 20, 2, s == 1 ? 1 : s >= 2 ? 2 : 0);
        arrow(162 + s, 14, 20, 3, s == 1 ? 1 : s >= 2 ? 2 : 0);
    }
    for (int s = 0; s < 4; s++) {
        // Right pieces mirror the left ones' border.
        std::uint32_t top = (s & 1) ? 0xFFFFFFFFu : 0xFFDCE0EAu, bottom = (s & 1) ? 0xFFE8ECF4u : 0xFFBCC2D0u;
        picture p = blend(6, 20, top, bottom);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 6; x++)
                if (y == 0 || x == 5)
                    p.set(x, y, kBorder);
        write(154 + s, p);
        picture l = blend(6, 20, top, bottom);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 6; x++)
                if (y == 0 || x == 0)
                    l.set(x, y, kBorder);
        write(146 + s, l);
    }
    swatch(166, {0x1C2230, 0x10182C, 0x9098A8, 0x9098A8});
    titlePieces(169, 24, 0xFF5C84D0u, 0xFF2E4E96u, kEdge, 3);
    titlePieces(172, 24, 0xFFB0B4C0u, 0xFF8C909Cu, kEdge, 3);
    titlePieces(175, 14, 0xFF5C84D0u, 0xFF2E4E96u, kEdge, 3);
    titlePieces(178, 14, 0xFFB0B4C0u, 0xFF8C909Cu, kEdge, 3);
    closeBox(181, 0xFFD05050u);
    closeBox(182, 0xFF903030u);
    closeBox(183, 0xFFB0B4C0u);
    closeBox(184, 0xFFD05050u);
    closeBox(185, 0xFF903030u);
    closeBox(186, 0xFFB0B4C0u);
    write(187, blend(1, 600, 0xFFF2F3F7u, 0xFFD6D9E2u));
    for (int i = 0; i < 3; i++) {
        int w = i == 1 ? kRun : 4;
        picture p(w, 22);
        for (int y = 2; y < 20; y++)
            for (int x = 0; x < w; x++)
                if (y == 2 || y == 19 || (i == 0 && x == 2) || (i == 2 && x == 1))
                    p.set(x, y, 0xC02E5CB8u);
        write(189 + i, p);
    }
}

} // namespace

constexpr char const* kUsage =
    "usage: themegen OUTDIR [palette=lobby]\n"
    "       themegen variant MANIFEST OUT [entries=N] [headerversion=N] [headeras=TYPE]\n";

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return toolcli::usage(kUsage);
    if (argc >= 2 && std::string(argv[1]) == "variant")
        return makeVariant(argc, argv);
    if (argc == 3 && std::string(argv[2]) == "palette=lobby")
        lobbyPalette = true;
    else if (argc != 2)
        return toolcli::usage(kUsage);
    outDir = argv[1];
    std::error_code made;
    std::filesystem::create_directories(outDir, made);
    if (made) {
        std::fprintf(stderr, "themegen: cannot make %s: %s\n", outDir.c_str(), made.message().c_str());
        return 1;
    }
    allEntries();
    return failures ? 1 : 0;
}
