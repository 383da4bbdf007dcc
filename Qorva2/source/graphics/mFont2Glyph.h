// mFont2Glyph.h - blending one rendered TrueType glyph into a bitmap of any
// format, and where a glyph's underline goes. Internal to the graphics
// sources.
#pragma once

#include <cstdint>

namespace Qor {
class mBitmap;
}

namespace Qor::ttglyph {

// A rendered glyph: monochrome (1 bit per pixel, most significant first)
// or grey (one coverage byte per pixel), rows pitch bytes apart.
struct Glyph {
    unsigned char const* buffer;
    int width, rows, pitch;
    bool mono;
};

// Blends the glyph in the bitmap's text colour with its top-left at (x, y),
// inside the clip rectangle (or the bitmap). data: the locked pixels.
void blend(mBitmap& target, unsigned char* data, int x, int y, Glyph const& g);

// The underline's first row below the pen's y and its width in rows.
struct Underline {
    int row;
    int width;
};
// From the face's metrics in font units; a face without units per em gets
// a 1-pixel line just below the baseline.
Underline underlineOf(int ppem, int unitsPerEm, int thickness, int ascender, int position,
                      int baseline);

} // namespace Qor::ttglyph
