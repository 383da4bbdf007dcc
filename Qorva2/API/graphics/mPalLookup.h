// mPalLookup.h - colour to palette index.
//
// A 4096-entry table keyed by the top 4 bits of red, green and blue gives
// the nearest palette entry. The dithered look-ups diffuse the error along a
// scan line: three quarters to the next pixel, one quarter one pixel later.
// startOfScan() seeds the error with small random values so that flat areas
// do not show the same pattern on every line.
#pragma once

#include <cstdint>

namespace Qor {

class mPal8;

class mPalLookup {
public:
    explicit mPalLookup(mPal8& palette);

    // Seeds the six error values from the process-wide random generator.
    void startOfScan();

    // Dithered look-up of a colour 0xAARRGGBB (alpha ignored).
    unsigned char getIx32(std::uint32_t colour);
    unsigned char getIx32(std::uint32_t colour, bool dither)
    {
        if (dither)
            return getIx32(colour);
        return table[((colour >> 20) & 15) << 8 | ((colour >> 12) & 15) << 4 | ((colour >> 4) & 15)];
    }
    // Dithered look-up of a 16-bit pixel word (bit 15 ignored).
    unsigned char getIx16(std::uint16_t word);
    unsigned char getIx16(std::uint16_t word, bool dither)
    {
        if (dither)
            return getIx16(word);
        return table[((word >> 11) & 15) << 8 | ((word >> 6) & 15) << 4 | ((word >> 1) & 15)];
    }

    unsigned char const* getTable() const { return table; }
    std::int32_t const* getErrors() const { return err; }

private:
    unsigned char dithered(int r, int g, int b);

    unsigned char table[4096];
    std::uint32_t colours[256];
    // current red, green, blue; carried red, green, blue
    std::int32_t err[6];
};

// The 32-bit to 16-bit pixel conversion of the copy kernels.
class mDitherTo16 {
public:
    static std::uint16_t dither(std::uint32_t colour)
    {
        std::uint16_t w =
            static_cast<std::uint16_t>(((colour >> 9) & 0x7C00) | ((colour >> 6) & 0x03E0) | ((colour >> 3) & 0x001F));
        return (colour >> 24) == 0 ? static_cast<std::uint16_t>(w | 0x8000) : w;
    }
};

} // namespace Qor
