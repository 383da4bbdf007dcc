// Drawing one picture of the machine art: plain, readable pictures (a
// backdrop with its pack's name, labelled panels and lamps, buttons in
// their three states with the role written on them, digits, the meter's
// rolling strips, reel backgrounds and symbols labelled by their mask) in
// the colours of the pack's style, as 0xRRGGBB pixels row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "machinesPlan.h"

namespace machineart {

// A canvas pixel that shows what lies beneath the sprite (the archive's
// transparent bit); shapes drawn over it keep their edges where they cover
// at least half the pixel.
constexpr uint32_t kClear = 0xFF000000;

struct canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    canvas(int w, int h, uint32_t colour) : width(w), height(h), px(size_t(w) * size_t(h), colour) {}
    void fill(int x, int y, int w, int h, uint32_t colour);
    void frame(int x, int y, int w, int h, uint32_t light, uint32_t dark);
    // Text in the built-in 5x7 letters, scaled to fit the box and centred.
    void text(const std::string& s, int x, int y, int w, int h, uint32_t colour);
};

canvas drawPicture(const picture& p, const packStyle& style);

// The words written on a button of a role.
std::string roleCaption(const std::string& role);

// The built-in 5x7 letter of a character: seven rows, leftmost pixel in bit 4.
const uint8_t* glyphRows(char c);
// A style's colour, or the default of the name when the style leaves it out.
uint32_t styleColour(const packStyle& s, const std::string& name);
// a + (b - a) * num / den, channel by channel.
uint32_t blendColour(uint32_t a, uint32_t b, int num, int den);

} // namespace machineart
