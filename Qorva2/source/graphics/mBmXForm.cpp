// mBmXForm.cpp - colour transforms ("tXfT"): reading the record and
// recolouring a bitmap in place as tinted greys along a tone curve.
#include "mBmXForm.h"

#include <cstring>
#include <vector>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mPal8.h"
#include "mStream.h"

namespace Qor {

// Skips 4 bytes from the current position, then expects the tag, a little-endian version of 1,
// three tint bytes and the curve. Any mismatch or short read gives null; otherwise the caller owns
// the record.
mBmXForm* mBmXForm::create(mDataInput& input)
{
    char tag[4];
    std::uint32_t version = 0;
    if (!input.seek(4, mFile::fromCurrent) || input.readBytes(tag, 4) != 4 || std::memcmp(tag, "tXfT", 4) != 0 ||
        !input.readLE32(version) || version != 1)
        return nullptr;
    auto* x = new mBmXForm;
    x->version = version;
    if (input.readBytes(&x->tintRed, 1) != 1 || input.readBytes(&x->tintGreen, 1) != 1 ||
        input.readBytes(&x->tintBlue, 1) != 1 || input.readBytes(x->curve, kCurveLength) != kCurveLength) {
        delete x;
        return nullptr;
    }
    return x;
}

namespace {

// The new colour of 8-bit channels (r, g, b); alpha is the caller's.
void recolour(mBmXForm const& x, int& r, int& g, int& b)
{
    // A tint whose own brightness rounds down to 0 turns everything black: (3, 0, 0) gives 231 >>
    // 8 = 0.
    if (((77 * x.tintRed + 151 * x.tintGreen + 28 * x.tintBlue) >> 8) == 0) {
        r = g = b = 0;
        return;
    }
    // The weights add up to 256, so the shift keeps brightness within 0 to 255; white gives
    // exactly 255.
    int lum = (77 * r + 151 * g + 28 * b) >> 8;
    // Brightness is scaled to a curve index, which stays below kCurveLength as lum is at most 255.
    // The value read is then scaled back up by the same ratio.
    int v = x.curve[lum * mBmXForm::kCurveLength / 256] * 256 / mBmXForm::kCurveLength;
    auto tint = [v](int t) {
        // With v = 174 a tint of 100 gives 17400 / 87 = 200; with v = 200 a tint of 200 gives 459
        // and is held at 255.
        int c = v * t / 87;
        return c > 255 ? 255 : c;
    };
    r = tint(x.tintRed);
    g = tint(x.tintGreen);
    b = tint(x.tintBlue);
}

void recolourPalette(mPal8& pal, mBmXForm const& x)
{
    // Works from a local copy of the entries while the palette is being changed. Entries with
    // alpha 0 keep their colour, the others their alpha.
    std::vector<mColorSpec> entries = pal.getEntries();
    for (int i = 0; i < 256; i++) {
        std::uint32_t c = entries[static_cast<std::size_t>(i)];
        if ((c >> 24) == 0)
            continue;
        int r = gfx::r8(c), g = gfx::g8(c), b = gfx::b8(c);
        recolour(x, r, g, b);
        pal.setEntry(static_cast<unsigned char>(i), mColorSpec(gfx::pack8(int(c >> 24), r, g, b)));
    }
}

} // namespace

// Returns the same bitmap, changed in place, or null for missing arguments or a record without the
// tag. A format or bitmap that cannot be recoloured comes back untouched.
mBitmap* mBitmap::doXForm(mBitmap* bitmap, mBmXForm* x)
{
    if (!bitmap || !x || std::memcmp(x->tag, "tXfT", 4) != 0)
        return nullptr;
    mBitmap& b = *bitmap;
    int w = b.size.width, h = b.size.height;
    if (b.format == pf8Bit) {
        // Pixels stay as they are and the palette is recoloured. When that is the application's
        // palette, other bitmaps that use it change as well.
        if (mPal8* pal = b.getEffectivePalette())
            recolourPalette(*pal, *x);
        return bitmap;
    }
    if ((b.format != pf16Bit && b.format != pf32Bit) || !b.getData() || w <= 0 || h <= 0)
        return bitmap;
    auto* base = static_cast<unsigned char*>(b.lockData());
    unsigned char const* plane = b.format == pf16Bit && b.alpha ? b.alpha->getData() : nullptr;
    bool alphaBytes = b.format == pf32Bit && b.alphaInUse;
    for (int y = 0; y < h; y++) {
        unsigned char* row = base + static_cast<std::size_t>(y) * b.stride;
        for (int i = 0; i < w; i++) {
            if (b.format == pf16Bit) {
                auto& px = reinterpret_cast<std::uint16_t*>(row)[i];
                // A hidden pixel keeps its word, so a transparency mark in bit 15 is not lost.
                if ((px & 0x8000) || (plane && plane[static_cast<std::size_t>(y) * w + i] == 0))
                    continue;
                // 5-bit channels are raised to the 8-bit scale for recolour, 31 becoming 248. Its
                // results end at 255, so shifting back by 3 gives at most 31 and fits the field.
                int r = gfx::r5(px) * 8, g = gfx::g5(px) * 8, bl = gfx::b5(px) * 8;
                recolour(*x, r, g, bl);
                px = gfx::pack5(r >> 3, g >> 3, bl >> 3);
            } else {
                auto& px = reinterpret_cast<std::uint32_t*>(row)[i];
                if (alphaBytes && (px >> 24) == 0)
                    continue;
                int r = gfx::r8(px), g = gfx::g8(px), bl = gfx::b8(px);
                recolour(*x, r, g, bl);
                // The top byte is carried over even when alpha is not in use.
                px = gfx::pack8(int(px >> 24), r, g, bl);
            }
        }
    }
    b.unlockData();
    return bitmap;
}

} // namespace Qor
