// fontstrip - renders TrueType faces into bitmap fonts for a suitool
// manifest: one grey glyph strip per font (characters 32 to 255 read as
// ISO 8859-1, except the framework's symbols 128, the check mark, and 129,
// the command key; each glyph as wide as its advance) and a "font" line
// naming the strip, its baseline row and the glyph offsets.
//
//   fontstrip OUTDIR FACE.ttf:PIXELS [FACE.ttf:PIXELS ...]
//
// Writes OUTDIR/fontNN.png for the NN-th font and OUTDIR/fonts.manifest;
// OUTDIR is made when missing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "commandLine.h"
#include "pngio.h"

namespace {

constexpr int kFirst = 32;
constexpr int kCount = 224;

// The character a byte stands for; 0 for the C1 controls, which have no
// glyph, except the two framework symbols menus draw.
FT_ULong codePoint(int code)
{
    if (code == 128)
        return 0x221A;
    if (code == 129)
        return 0x2318;
    return (code >= 127 && code < 160) ? 0 : static_cast<FT_ULong>(code);
}

struct Strip {
    int height = 0, baseline = 0;
    std::vector<int> offsets;
    std::vector<unsigned char> px;
    int width() const { return offsets.back(); }
};

// The glyphs of one face at one pixel height; false when the face fails.
bool render(FT_Library lib, std::string const& file, int pixels, Strip& s, std::string& error)
{
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixels)) {
        error = "cannot open " + file + " at " + std::to_string(pixels) + " px";
        if (face)
            FT_Done_Face(face);
        return false;
    }
    s.height = static_cast<int>((face->size->metrics.height + 32) >> 6);
    s.baseline = static_cast<int>(((face->size->metrics.ascender + 32) >> 6) - 1);
    std::vector<int> widths(kCount, 0);
    s.offsets.assign(1, 0);
    for (int i = 0; i < kCount; i++) {
        int code = kFirst + i;
        FT_ULong cp = codePoint(code);
        FT_UInt g = cp ? FT_Get_Char_Index(face, cp) : 0;
        if (g && !FT_Load_Glyph(face, g, FT_LOAD_DEFAULT))
            widths[i] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        s.offsets.push_back(s.offsets.back() + widths[i]);
    }
    s.px.assign(static_cast<std::size_t>(s.width()) * s.height, 0);
    for (int i = 0; i < kCount; i++) {
        int code = kFirst + i;
        if (!widths[i])
            continue;
        FT_UInt g = FT_Get_Char_Index(face, codePoint(code));
        if (FT_Load_Glyph(face, g, FT_LOAD_RENDER))
            continue;
        FT_Bitmap const& b = face->glyph->bitmap;
        int x0 = s.offsets[i] + face->glyph->bitmap_left;
        int y0 = s.baseline + 1 - face->glyph->bitmap_top;
        for (int r = 0; r < static_cast<int>(b.rows); r++)
            for (int c = 0; c < static_cast<int>(b.width); c++) {
                int x = x0 + c, y = y0 + r;
                // Ink outside the glyph's own cell is cut off.
                if (x < s.offsets[i] || x >= s.offsets[i + 1] || y < 0 || y >= s.height)
                    continue;
                unsigned char v = b.buffer[r * b.pitch + c];
                unsigned char& d = s.px[static_cast<std::size_t>(y) * s.width() + x];
                d = v > d ? v : d;
            }
    }
    FT_Done_Face(face);
    return true;
}

} // namespace

constexpr char const* kUsage = "usage: fontstrip OUTDIR FACE.ttf:PIXELS [FACE.ttf:PIXELS ...]\n";

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return toolcli::usage(kUsage);
    if (argc < 3)
        return toolcli::usage(kUsage);
    std::string dir = argv[1];
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
        std::fprintf(stderr, "fontstrip: cannot make %s: %s\n", dir.c_str(), made.message().c_str());
        return 1;
    }
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "fontstrip: FreeType does not start\n");
        return 1;
    }
    std::ofstream manifest(dir + "/fonts.manifest");
    manifest << "# Bitmap fonts rendered by fontstrip; one font per line.\n";
    int status = 0;
    for (int n = 2; n < argc && status == 0; n++) {
        std::string arg = argv[n];
        std::size_t colon = arg.rfind(':');
        int pixels = colon == std::string::npos ? 0 : std::atoi(arg.c_str() + colon + 1);
        Strip s;
        std::string error;
        if (pixels < 1 || pixels > 200 || !render(lib, arg.substr(0, colon), pixels, s, error)) {
            std::fprintf(stderr, "fontstrip: %s\n", error.empty() ? arg.c_str() : error.c_str());
            status = 1;
            break;
        }
        char name[32];
        std::snprintf(name, sizeof name, "font%02d.png", n - 2);
        if (!pngio::writeGrey(dir + "/" + name, s.width(), s.height, s.px.data(), error)) {
            std::fprintf(stderr, "fontstrip: %s\n", error.c_str());
            status = 1;
            break;
        }
        manifest << "font " << name << " " << s.baseline;
        for (int o : s.offsets)
            manifest << " " << o;
        manifest << "\n";
    }
    FT_Done_FreeType(lib);
    if (!manifest.flush()) {
        std::fprintf(stderr, "fontstrip: cannot write %s/fonts.manifest\n", dir.c_str());
        status = 1;
    }
    return status;
}
