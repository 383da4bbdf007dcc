// mColor.cpp - colour conversions.
#include "mColor.h"

namespace Qor {

std::uint16_t mColorSpec::getRGB555() const
{
    std::uint16_t word = static_cast<std::uint16_t>(((red() >> 3) << 10) | ((green() >> 3) << 5) |
                                                    (blue() >> 3));
    if (alpha() == 0)
        word |= 0x8000;
    return word;
}

mColorSpec mColorSpec::colorFromRGB555(std::uint16_t word, std::uint8_t alpha)
{
    auto widen = [](unsigned v) { return (v << 3) | (v >> 2); };
    unsigned r = widen((word >> 10) & 31);
    unsigned g = widen((word >> 5) & 31);
    unsigned b = widen(word & 31);
    unsigned a = (word & 0x8000) ? 0 : alpha;
    return mColorSpec((a << 24) | (r << 16) | (g << 8) | b);
}

int mColorSpec::grayScale() const
{
    return (77 * red() + 151 * green() + 28 * blue()) >> 8;
}

} // namespace Qor
