// A TrueType archive entry of arbitrary bytes: opened through the archive's
// font loader (a plain font file, or a descriptor naming one), measured and
// drawn into 8-, 16- and 32-bit bitmaps, with and without alpha and clip.
// Input: a selector byte, the pixel size, the text (8 bytes), a 44-byte
// descriptor when selected, then the font file.
#include <cstdint>
#include <cstring>
#include <memory>

#include "../../core/tests/suiTestKit.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mFont.h"
#include "mPal8.h"
#include "mSuitCase.h"

using namespace Qor;

namespace {

void draw(mFont2& font, char const* text, int n, std::uint32_t flags, std::uint8_t how)
{
    static mBitmap::pixelFormat const formats[] = {mBitmap::pf8Bit, mBitmap::pf16Bit, mBitmap::pf32Bit};
    for (mBitmap::pixelFormat f : formats) {
        mSize<short> size(40, 24);
        mAlphaMap* plane = (how & 1) ? new mAlphaMap(size, nullptr) : nullptr;
        std::uint32_t grey[256];
        for (std::uint32_t i = 0; i < 256; i++)
            grey[i] = 0xFF000000u | i * 0x010101u;
        mBitmap* b =
            mBitmap::create(size, f, f == mBitmap::pf8Bit ? mPal8::create(grey, false) : nullptr, nullptr, plane);
        if (plane)
            plane->release();
        b->setAlphaInUse(how & 2);
        if (how & 4)
            b->setClip(mRect<short>(5, 3, 20, 10));
        b->setTextColor(mColorSpec(0x80402010u | std::uint32_t(how) << 24));
        font.render(b, mPoint<short>(static_cast<short>((how >> 4) - 8), -4), text, n, flags);
        b->setFont(&font);
        b->textOut(text, flags);
        b->release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    std::uint8_t select = data[0];
    short pixels = static_cast<short>(data[1] % 80);
    char text[9] = {};
    std::memcpy(text, data + 2, 8);
    data += 10;
    size -= 10;
    std::vector<suikit::entry> entries;
    if ((select & 1) && size >= 44) {
        // The descriptor's alpha index field names the font file (entry 1).
        entries.emplace_back(Qor::tocEntry::ttDescriptor, 1, 0, 0, suikit::payload(suikit::Bytes(data, data + 44)));
        data += 44;
        size -= 44;
    }
    entries.emplace_back(Qor::tocEntry::ttFontFile, 0, 0, 0, suikit::payload(suikit::Bytes(data, data + size)));
    std::unique_ptr<mSuitCase> archive(suikit::open(suikit::build(entries)));
    std::uint32_t flags = select >> 1 & 3;
    try {
        std::unique_ptr<mFont2> font(archive->loadFont(0, pixels, 0, 0));
        if (font) {
            font->getWidth(text, 8, flags);
            draw(*font, text, 8, flags, select);
        }
    } catch (mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    // Each run starts a fresh engine, so that faces do not pile up.
    mFont2::internalTerminate();
    return 0;
}
