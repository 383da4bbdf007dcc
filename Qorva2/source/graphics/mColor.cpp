// mColor.cpp - colour conversions.
#include "mColor.h"

#include <algorithm>
#include <cmath>

namespace Qor {

// Keeps the top five bits of each channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
// Bit 15 means transparent and is set just for alpha 0, so alpha 1 packs like 255.
std::uint16_t mColorSpec::getRGB555() const
{
    std::uint16_t word = static_cast<std::uint16_t>(((red() >> 3) << 10) | ((green() >> 3) << 5) | (blue() >> 3));
    if (alpha() == 0)
        word |= 0x8000;
    return word;
}

mColorSpec mColorSpec::colorFromRGB555(std::uint16_t word, std::uint8_t alpha)
{
    // Copies the top three bits into the low ones so the full range is reached: 31 gives 248 | 7 =
    // 255, and 0 stays 0.
    auto widen = [](unsigned v) { return (v << 3) | (v >> 2); };
    unsigned r = widen((word >> 10) & 31);
    unsigned g = widen((word >> 5) & 31);
    unsigned b = widen(word & 31);
    // The transparent bit wins over the alpha passed in.
    unsigned a = (word & 0x8000) ? 0 : alpha;
    return mColorSpec((a << 24) | (r << 16) | (g << 8) | b);
}

int mColorSpec::grayScale() const
{
    // The weights add up to 256, so the shift divides by their sum and white gives exactly 255.
    return (77 * red() + 151 * green() + 28 * blue()) >> 8;
}

} // namespace Qor

namespace Qor {

mColorSpec mColorSpec::colorFromRGB565(std::uint16_t word, std::uint8_t alpha)
{
    unsigned r = (word >> 11) & 31;
    unsigned g = (word >> 5) & 63;
    unsigned b = word & 31;
    r = (r << 3) | (r >> 2);
    // Green has six bits here, so its top two fill the gap: 63 gives 252 | 3 = 255.
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return mColorSpec((std::uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b);
}

// Moves each channel n percent of the way to 255, or to 0 for negative n, and keeps alpha. A
// channel of 100 becomes 177 at 50 and 50 at -50.
mColorSpec mColorSpec::percent(int n) const
{
    auto shade = [n](int v) {
        int r = n > 0 ? v + (255 - v) * n / 100 : v - v * -n / 100;
        // Clamping matters when n lies beyond 100 either way: 100 at -150 would give -50.
        return static_cast<std::uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
    };
    return mColorSpec((value & 0xFF000000u) | (shade(red()) << 16) | (shade(green()) << 8) | shade(blue()));
}

namespace {

// Undoes the sRGB curve per channel before weighting, so black gives 0 and white 1. Alpha plays no
// part.
double luminance(mColorSpec c)
{
    auto channel = [](std::uint8_t v) {
        double const s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double mColorSpec::contrastWith(mColorSpec other) const
{
    // The added 0.05 keeps the divisor above zero and limits the ratio to 1.05 / 0.05 = 21.
    double const a = luminance(*this) + 0.05, b = luminance(other) + 0.05;
    return a > b ? a / b : b / a;
}

mColorSpec mColorSpec::readableOn(mColorSpec ground, double ratio) const
{
    if (contrastWith(ground) >= ratio)
        return *this;
    // The least shade toward black or toward white that reads, the lesser
    // of the two (a shade may first pass the ground's own lightness, so
    // each side is walked, not halved).
    for (int n = 1; n <= 100; ++n)
        for (int toward : {-1, 1})
            if (percent(toward * n).contrastWith(ground) >= ratio)
                return percent(toward * n);
    // Reached when neither pure black nor pure white meets the ratio, as with a ratio above 21.
    // The better of the two is returned, black on a tie.
    return percent(mColorSpec(0xFF000000u).contrastWith(ground) >= mColorSpec(0xFFFFFFFFu).contrastWith(ground) ? -100
                                                                                                                : 100);
}

void mColorSpec::getHLS(int& hue, int& lightness, int& saturation) const
{
    double r = red() / 255.0, g = green() / 255.0, b = blue() / 255.0;
    double mx = std::max(r, std::max(g, b));
    double mn = std::min(r, std::min(g, b));
    double l = (mx + mn) / 2;
    lightness = static_cast<int>(std::floor(l * 240 + 0.5));
    // Grays have no hue, and leaving here keeps d and both divisors below from being zero.
    if (mx == mn) {
        saturation = 0;
        hue = 0;
    } else {
        double d = mx - mn;
        double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        // Counted in sixths of the circle, with red at 0, green at 2 and blue at 4; pure blue
        // becomes 4 * 40 = 160.
        double h;
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        saturation = static_cast<int>(std::floor(s * 240 + 0.5));
        hue = static_cast<int>(std::floor(h * 240 / 6 + 0.5));
    }
    // Reds leaning to blue come out negative: h = -0.5 gives -20, which wraps to 220.
    while (hue < 0)
        hue += 240;
    while (hue >= 240)
        hue -= 240;
    lightness = std::clamp(lightness, 0, 240);
    saturation = std::clamp(saturation, 0, 240);
}

mColorSpec mColorSpec::colorFromHLS(int hue, int lightness, int saturation, std::uint8_t alpha)
{
    hue %= 240;
    // The remainder keeps the sign of hue, so -40 needs this step to become 200.
    if (hue < 0)
        hue += 240;
    lightness = std::clamp(lightness, 0, 240);
    if (saturation > 240)
        saturation = 240;
    auto channel = [](double v) {
        int c = static_cast<int>(std::floor(0.5 + 255 * v));
        return static_cast<std::uint32_t>(std::clamp(c, 0, 255));
    };
    std::uint32_t r, g, b;
    if (saturation <= 0) {
        r = g = b = channel(lightness / 240.0);
    } else {
        double l = lightness / 240.0, s = saturation / 240.0, h = hue * 360.0 / 240.0;
        // m2 is the highest channel value and m1 the lowest; lightness 120 with saturation 240
        // gives 1 and 0.
        double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        double m1 = 2 * l - m2;
        auto value = [m1, m2](double x) {
            while (x < 0)
                x += 360;
            while (x >= 360)
                x -= 360;
            if (x < 60)
                return m1 + (m2 - m1) * x / 60;
            if (x < 180)
                return m2;
            if (x < 240)
                return m1 + (m2 - m1) * (240 - x) / 60;
            return m1;
        };
        // The three channels read one curve, a third of a circle apart. Hue 80 is 120 degrees, so
        // red reads 240 (m1), green 120 (m2) and blue 0 (m1): pure green at full saturation.
        r = channel(value(h + 120));
        g = channel(value(h));
        b = channel(value(h - 120));
    }
    return mColorSpec((std::uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b);
}

} // namespace Qor
