// mFont2Glyph.h - blending one rendered TrueType glyph into a bitmap of any
// format, and where a glyph's underline goes. Internal to the graphics
// sources.
#pragma once

#include <cstdint>

namespace Qor {
class mBitmap;
}

namespace Qor::ttglyph {

// A rendered glyph: `depth` bits per pixel, most significant first: 1
// (monochrome), 2 or 4 (grey levels of an embedded bitmap) or 8 (one
// coverage byte); rows pitch bytes apart, a negative pitch running upward
// from the last row in memory.
struct Glyph {
    unsigned char const* buffer;
    int width, rows, pitch;
    int depth;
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
Underline underlineOf(int ppem, int unitsPerEm, int thickness, int ascender, int position, int baseline);

} // namespace Qor::ttglyph
