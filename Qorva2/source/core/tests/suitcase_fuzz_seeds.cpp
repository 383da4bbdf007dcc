// Seeds for suitcase_fuzz: small archives made by the archive writer, one
// with every kind of object the loaders read, and a few with one kind each
// so that mutations stay near a single loader.
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mFont.h"
#include "mPal8.h"
#include "mSuitCase.h"
#include "qvSeedWriter.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Qor;

namespace {

// Fills the plane with a ramp that wraps at 256: plane(3, 2, 10) holds 10, 13, 16, 19, 22, 25.
mAlphaMap* plane(short w, short h, unsigned char seed)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<unsigned char>(seed + i * 3);
    return new mAlphaMap(mSize<short>(w, h), bytes.data());
}

mBitmap* bitmap16(short w, short h, uint16_t seed, mAlphaMap* alpha)
{
    // Unlike the vector in plane(), this array is handed to create() and not freed here.
    auto* px = new uint16_t[static_cast<size_t>(w) * h];
    for (int i = 0; i < w * h; i++)
        px[i] = static_cast<uint16_t>(seed + i * 1111);
    return mBitmap::create(mSize<short>(w, h), mBitmap::pf16Bit, nullptr, px, alpha);
}

// Each packer call adds its entries; the archive's bytes come back.
std::string archive(std::function<void(mSuitCasePacker&)> const& fill)
{
    // The process id keeps generators running side by side apart; within one run each archive
    // reuses the path, so it is removed after reading.
    std::string path = "/tmp/qv_sui_seeds_" + std::to_string(::getpid()) + ".sui";
    {
        // The inner block ends the packer's life before the file is opened for reading.
        mSuitCasePacker p(path.c_str());
        p.setVersion(0x01020304);
        fill(p);
        p.finish();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    return bytes.str();
}

void pictures(mSuitCasePacker& p)
{
    uint32_t colours[256];
    // Each entry differs: entry 250 becomes 0xFFFA057D, from 250, 255 - 250 and 250 / 2.
    for (uint32_t i = 0; i < 256; i++)
        colours[i] = 0xFF000000 | (i << 16) | ((255 - i) << 8) | (i / 2);
    mAlphaMap* a8 = plane(3, 2, 10);
    // Six indices for 3 x 2 pixels, reaching both ends of the palette, 0 and 255.
    mBitmap* pic8 = mBitmap::create(mSize<short>(3, 2), mBitmap::pf8Bit, mPal8::create(colours, false),
                                    new unsigned char[6]{0, 1, 2, 250, 251, 255}, a8);
    mAlphaMap* a16 = plane(2, 2, 50);
    mBitmap* pic16 = bitmap16(2, 2, 0x1234, a16);
    mBitmap* pic32 = mBitmap::create(mSize<short>(2, 2), mBitmap::pf32Bit, nullptr,
                                     new uint32_t[4]{0x80112233, 0xFF445566, 0x00778899, 0x12ABCDEF}, nullptr);
    p.add(pic8);
    p.add(pic16);
    p.add(pic32);
    pic8->release();
    pic16->release();
    pic32->release();
    // The planes are released only after the bitmaps created with them.
    a8->release();
    a16->release();
}

void palette(mSuitCasePacker& p)
{
    uint32_t colours[256];
    // From i = 128 on the low bytes carry upwards (128 gives 0xFF810180); a carry into the top
    // byte vanishes in the 0xFF already there.
    for (uint32_t i = 0; i < 256; i++)
        colours[i] = 0xFF000000 | (i * 0x010203u);
    mPal8* pal = mPal8::create(colours, true);
    p.add(pal);
    delete pal;
}

void fontAndCursor(mSuitCasePacker& p)
{
    mAlphaMap* strip = plane(12, 5, 0);
    // The offsets rise by 3, 4 and 5 and end at 12, the width of the strip.
    mFont* font = new mFont(strip, 3, 4, new uint16_t[4]{0, 3, 7, 12});
    mAlphaMap* ca = plane(2, 3, 200);
    mBitmap* bits = bitmap16(2, 3, 0x7C00, ca);
    // The point (1, 2) is the last column and row of the 2 x 3 picture, so still inside it.
    mCursor* cursor = mCursor::create(bits, mPoint<short>(1, 2));
    p.add(font);
    p.add(cursor);
    font->release();
    cursor->release();
    bits->release();
    ca->release();
    strip->release();
}

void rawEntries(mSuitCasePacker& p)
{
    std::string html = "<html>hello</html>";
    std::string blob(200, 'b');
    // The length is passed explicitly, so the 18 characters go in without a terminating zero.
    p.add(html.data(), html.size(), tocEntry::html);
    p.add(blob.data(), blob.size(), tocEntry::rawData);
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    // The packer still gets its version and finish(), so this is a complete archive to which
    // nothing was added.
    seeds.put("empty", archive([](mSuitCasePacker&) {}));
    seeds.put("pictures", archive(pictures));
    seeds.put("palette", archive(palette));
    seeds.put("font_and_cursor", archive(fontAndCursor));
    seeds.put("raw_entries", archive(rawEntries));
    seeds.put("everything", archive([](mSuitCasePacker& p) {
                  pictures(p);
                  palette(p);
                  fontAndCursor(p);
                  rawEntries(p);
              }));
    return seeds.finish();
}
