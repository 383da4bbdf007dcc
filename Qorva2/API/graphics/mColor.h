// mColor.h - the colour value: one 32-bit 0xAARRGGBB, host order.
#pragma once

#include <cstdint>

namespace Qor {

class mColorSpec {
public:
    constexpr mColorSpec() : value(0) {}
    constexpr mColorSpec(std::uint32_t argb) : value(argb) {}
    constexpr operator std::uint32_t() const { return value; }

    constexpr std::uint8_t alpha() const { return static_cast<std::uint8_t>(value >> 24); }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value >> 16); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(value >> 8); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(value); }

    // The 16-bit pixel word x-R5-G5-B5: bit 15 set when alpha is 0.
    std::uint16_t getRGB555() const;
    // Each 5-bit channel v becomes (v << 3) | (v >> 2); alpha 0 when bit 15
    // of the word is set, else the given alpha.
    static mColorSpec colorFromRGB555(std::uint16_t word, std::uint8_t alpha);
    // Red and blue 5 bits widened as above, the 6-bit green g (bits 10-5)
    // as (g << 2) | (g >> 4); the given alpha.
    static mColorSpec colorFromRGB565(std::uint16_t word, std::uint8_t alpha);
    // (77 R + 151 G + 28 B) >> 8.
    int grayScale() const;
    // Shades toward white (n > 0: v + (255 - v) * n / 100) or black
    // (n <= 0: v - v * -n / 100), each channel clamped to 0-255; alpha kept.
    mColorSpec percent(int n) const;
    // Hue 0-239, lightness and saturation 0-240.
    void getHLS(int& hue, int& lightness, int& saturation) const;
    static mColorSpec colorFromHLS(int hue, int lightness, int saturation, std::uint8_t alpha);
    // How far apart two colours are for reading: the ratio of their relative
    // luminances (sRGB, each plus 0.05), from 1 (the same) to 21 (black and
    // white); alpha is not looked at.
    double contrastWith(mColorSpec other) const;
    // This colour when it has `ratio` contrast with `ground`; else the
    // nearest shade of it (percent) toward black or white, whichever stands
    // further from the ground, that has. Any ratio up to 4.5 is reached on
    // every ground.
    mColorSpec readableOn(mColorSpec ground, double ratio) const;

    std::uint32_t value;
};

} // namespace Qor
