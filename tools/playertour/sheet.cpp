// Drawing the contact sheet (see sheet.h).
#include "sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "pngio.h"

namespace playertour {

namespace {

// Pixels. A cell is 248 wide and 222 high (a 240x180 picture, 34 of caption, 8 of gap), so a full
// row of four makes a sheet 4 * 248 + 8 = 1000 wide.
constexpr int kThumbWidth = 240, kColumns = 4, kCaption = 34, kGap = 8;

struct canvas {
    int width, height;
    std::vector<unsigned char> px;
    canvas(int w, int h) : width(w), height(h), px(std::size_t(w) * std::size_t(h) * 4, 0)
    {
        // Alpha starts at 255 and put() leaves it alone, so the sheet stays opaque.
        for (std::size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
    }
    void put(int x, int y, unsigned char r, unsigned char g, unsigned char b, int alpha = 255)
    {
        // Clipping here lets callers pass glyph pixels that fall off the sheet.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &px[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        // Alpha 0 keeps the old colour and 255 replaces it; white at 128 over 40 gives (40 * 127 +
        // 255 * 128) / 255 = 147.
        p[0] = static_cast<unsigned char>((p[0] * (255 - alpha) + r * alpha) / 255);
        p[1] = static_cast<unsigned char>((p[1] * (255 - alpha) + g * alpha) / 255);
        p[2] = static_cast<unsigned char>((p[2] * (255 - alpha) + b * alpha) / 255);
    }
};

// The picture scaled down to the thumbnail's width (box filter).
void drawThumb(canvas& c, picture const& shot, int x0, int y0, int w, int h)
{
    // Without a picture the frame colour already filled in by writeSheet stays as a solid block.
    if (shot.empty())
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source columns averaged into x: 800 scaled to 240 gives 0-2, 3-5, then 6-9. The
            // max keeps at least one column when the picture is smaller than the thumbnail, so n
            // is never zero below.
            int const sx0 = x * shot.width / w, sx1 = std::max(sx0 + 1, (x + 1) * shot.width / w);
            int const sy0 = y * shot.height / h, sy1 = std::max(sy0 + 1, (y + 1) * shot.height / h);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    unsigned char const* p =
                        &shot.rgba[(std::size_t(sy) * std::size_t(shot.width) + std::size_t(sx)) * 4];
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], ++n;
                }
            c.put(x0 + x, y0 + y, static_cast<unsigned char>(sum[0] / n), static_cast<unsigned char>(sum[1] / n),
                  static_cast<unsigned char>(sum[2] / n));
        }
}

void drawText(canvas& c, FT_Face face, std::string const& text, int x, int baseline, int maxWidth)
{
    int pen = x;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot g = face->glyph;
        // Advances are in 1/64 pixel. Text that would pass maxWidth is cut before the first glyph
        // that does not fit.
        if (pen + int(g->advance.x >> 6) > x + maxWidth)
            break;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // The glyph's coverage serves as alpha, which keeps its edges smooth over the
                // frame colour.
                int const a = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                c.put(pen + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), 255, 255, 255, a);
            }
        pen += int(g->advance.x >> 6);
    }
}

} // namespace

bool writeSheet(std::vector<thumb> const& thumbs, std::string const& font, std::string const& path, std::string& why)
{
    int thumbHeight = kThumbWidth * 3 / 4;
    int const cellW = kThumbWidth + kGap, cellH = thumbHeight + kCaption + kGap;
    // An empty list still gives a sheet of one black cell.
    int const n = std::max<int>(1, int(thumbs.size()));
    int const cols = std::min(kColumns, n), rows = (n + kColumns - 1) / kColumns;
    canvas c(cols * cellW + kGap, rows * cellH + kGap);
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // A font that fails to load costs only the captions; the sheet is still written.
    bool const text = FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, font.c_str(), 0, &face) == 0 &&
                      FT_Set_Pixel_Sizes(face, 0, 12) == 0;
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        thumb const& t = thumbs[i];
        int const x = kGap + int(i % kColumns) * cellW, y = kGap + int(i / kColumns) * cellH;
        unsigned char const r = t.ok ? 40 : 200, g = t.ok ? 160 : 40;
        // Fills the whole cell first; the thumbnail then covers all but a 2-pixel rim and the
        // caption band.
        for (int yy = y - 2; yy < y + thumbHeight + kCaption; ++yy)
            for (int xx = x - 2; xx < x + kThumbWidth + 2; ++xx)
                c.put(xx, yy, r, g, 40);
        drawThumb(c, t.shot, x, y, kThumbWidth, thumbHeight);
        if (text) {
            drawText(c, face, std::to_string(t.machine) + " " + t.size + (t.ok ? " ok" : " FAILED"), x + 3,
                     y + thumbHeight + 13, kThumbWidth - 6);
            drawText(c, face, t.name, x + 3, y + thumbHeight + 28, kThumbWidth - 6);
        }
    }
    // Tested by pointer, not by `text`, since a face may be open though setting its size failed.
    // It goes before the library, which would free its faces itself.
    if (face)
        FT_Done_Face(face);
    if (lib)
        FT_Done_FreeType(lib);
    return pngio::writeRGBA(path, c.width, c.height, c.px.data(), why);
}

} // namespace playertour
