// mSuitCasePackerGfx.cpp - what the archive writer knows of the graphics
// classes: adding palettes, bitmaps, fonts, cursors and alpha planes, the
// payloads written for them, and the arrangement that stores every alpha
// plane once, after all other entries. The object kinds (with how the
// archive drops its reference) register while the library loads.

#include <cstring>
#include <vector>

#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mPal8.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// Bounds the index of an alpha plane: arrangePlanes accepts indexes up to 0xFFFE and throws at
// 0xFFFF, so that last value is never stored in alphaIndex here.
constexpr std::size_t kMaxEntries = 0xFFFF;

// The casts rely on type and object matching, as the add methods set them. A font's plane is its
// glyph strip and a cursor's is that of its bitmap; other types, 32-bit images among them, link to
// no plane and give null.
mAlphaMap* alphaOf(tocEntry const& e)
{
    if (!e.object)
        return nullptr;
    switch (e.type) {
    case tocEntry::image8Bit:
    case tocEntry::image16Bit:
        return static_cast<mBitmap*>(e.object)->getAlphaMap();
    case tocEntry::font:
        return static_cast<mFont*>(e.object)->getStrip();
    case tocEntry::cursor: {
        mBitmap* b = static_cast<mCursor*>(e.object)->getBitmap();
        return b ? b->getAlphaMap() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Compares pointers, then sizes, then bytes, so two separate planes with equal contents count as
// one. The length is read from a alone, which relies on equal sizes meaning equal lengths. Both
// pointers must be non-null.
bool samePlane(mAlphaMap* a, mAlphaMap* b)
{
    if (a == b)
        return true;
    if (a->getSize().width != b->getSize().width || a->getSize().height != b->getSize().height)
        return false;
    std::size_t n = a->getDataLength();
    return n == 0 || std::memcmp(a->getData(), b->getData(), n) == 0;
}

// Alpha planes go last; each distinct plane (explicitly added or linked from
// a picture, font or cursor) is stored once, and the entries linking to it
// get its index. The writer's entries always hold every reference taken, so
// that the writer releases them whatever happens.
void arrangePlanes(std::vector<tocEntry>& entries)
{
    // Splitting keeps the relative order within both lists. The object pointers are copied without
    // addRef: the references still belong to entries, which is rebuilt from the two lists by
    // keepAll.
    std::vector<tocEntry> main;
    std::vector<tocEntry> planes;
    for (tocEntry& e : entries)
        (e.type == tocEntry::alpha ? planes : main).push_back(e);
    std::size_t m = main.size();
    auto keepAll = [&] {
        entries = main;
        entries.insert(entries.end(), planes.begin(), planes.end());
    };
    for (tocEntry& e : main) {
        mAlphaMap* plane = alphaOf(e);
        if (!plane)
            continue;
        // An index is m plus the place in planes: with 3 other entries and 1 explicitly added
        // plane, that plane is 3 and the first new one found through a link is 4. Planes are only
        // appended, so indexes already handed out stay valid.
        std::size_t i = 0;
        while (i < planes.size() && !samePlane(static_cast<mAlphaMap*>(planes[i].object), plane))
            i++;
        if (i == planes.size()) {
            tocEntry a;
            a.type = tocEntry::alpha;
            a.width = static_cast<std::uint16_t>(plane->getSize().width);
            a.height = static_cast<std::uint16_t>(plane->getSize().height);
            // The new entry needs a reference of its own, besides the one through which the
            // picture, font or cursor reaches the plane.
            plane->addRef();
            a.object = plane;
            planes.push_back(a);
        }
        if (m + i > kMaxEntries - 1) {
            // The list is rebuilt before the throw; otherwise the references taken for new planes
            // would be known only to the local vector and never be released.
            keepAll();
            QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(m + i), false);
        }
        e.alphaIndex = static_cast<std::uint16_t>(m + i);
    }
    // This also carries the alphaIndex values back, as they were set only on the copies in main.
    keepAll();
}

// The pixels of a bitmap about to be written; one with an area but no
// pixels cannot be written.
unsigned char const* pixelsToWrite(mBitmap* bitmap)
{
    auto const* pixels = static_cast<unsigned char const*>(bitmap->getData());
    // A null result can therefore reach the caller only when the width or the height is not
    // positive.
    if (!pixels && bitmap->getSize().width > 0 && bitmap->getSize().height > 0)
        QORVA_THROW("Suitcase write failed", 0, false);
    return pixels;
}

// The rows of a 16-bit bitmap, little-endian words without the row padding.
void write16BitRows(mOMemFile* payload, mBitmap* bitmap, unsigned char const* pixels)
{
    int width = bitmap->getSize().width;
    int height = bitmap->getSize().height;
    // Clearing the low bit makes each row start at an even offset. Only width words are taken from
    // a row: at width 3 and stride 8, six bytes are written and two are skipped.
    std::size_t stride = bitmap->getStride() & ~1u;
    for (int y = 0; y < height; y++)
        IntelMacWriteWords(payload, pixels + y * stride, width);
}

void writeBitmap(mThing* object, mOMemFile& payload)
{
    auto* bitmap = static_cast<mBitmap*>(object);
    int width = bitmap->getSize().width;
    int height = bitmap->getSize().height;
    auto const* pixels = pixelsToWrite(bitmap);
    switch (bitmap->getPixelFormat()) {
    case mBitmap::pf16Bit:
        write16BitRows(&payload, bitmap, pixels);
        break;
    case mBitmap::pf32Bit: {
        std::size_t stride = bitmap->getStride() & ~3u;
        for (int y = 0; y < height; y++)
            payload.writeLE32s(reinterpret_cast<std::uint32_t const*>(pixels + y * stride), width);
        break;
    }
    default: {
        // The 8-bit payload is 256 colours of 16 bits, 512 bytes, then width bytes for each row,
        // so 10 by 4 pixels take 552. A bitmap without a palette of its own borrows the
        // application's; with neither, the throw comes before anything is written.
        mPal8* palette = bitmap->getPalette();
        if (!palette && mApp::app)
            palette = mApp::app->getAppPalette();
        if (!palette)
            QORVA_THROW("Invalid Palette!", 0, false);
        IntelMacWriteWords(&payload, palette->getIx2rgb16(), 256);
        std::size_t stride = bitmap->getStride();
        for (int y = 0; y < height; y++)
            payload.writeBytes(pixels + y * stride, width);
        break;
    }
    }
}

void writeAlpha(mThing* object, mOMemFile& payload)
{
    auto* plane = static_cast<mAlphaMap*>(object);
    // Only the raw plane bytes go into the payload; its width and height are kept in the entry.
    std::size_t n = plane->getDataLength();
    if (n)
        payload.writeBytes(plane->getData(), static_cast<int>(n));
}

void writeFont(mThing* object, mOMemFile& payload)
{
    auto* font = static_cast<mFont*>(object);
    payload.writeLE16(font->getGlyphCount());
    payload.writeLE16(font->getBaseline());
    // There is one offset more than glyphs, because a glyph's width is the difference between two
    // neighbours: 96 glyphs give 4 + 97 * 2 = 198 bytes. The glyph pixels are not written here;
    // they are in the strip, which arrangePlanes stores as an alpha plane.
    if (font->getOffsets())
        IntelMacWriteWords(&payload, font->getOffsets(), font->getGlyphCount() + 1);
}

void writeCursor(mThing* object, mOMemFile& payload)
{
    auto* cursor = static_cast<mCursor*>(object);
    mBitmap* bitmap = cursor->getBitmap();
    // The word rows below depend on add(mCursor*), which accepts only a cursor that has a 16-bit
    // bitmap.
    auto const* pixels = pixelsToWrite(bitmap);
    payload.writeLE16(static_cast<std::uint16_t>(cursor->getHotSpot().x));
    payload.writeLE16(static_cast<std::uint16_t>(cursor->getHotSpot().y));
    write16BitRows(&payload, bitmap, pixels);
}

// Gives the release of each class the one signature an archive kind holds. T must fit the object's
// real class, since the static cast checks nothing.
template <class T>
void releaseAs(mThing* object)
{
    static_cast<T*>(object)->release();
}

void registerKind(std::uint16_t thingType, void (*release)(mThing*), void (*writeBody)(mThing*, mOMemFile&))
{
    archiveObjectKind k;
    k.thingType = thingType;
    k.release = release;
    k.writeBody = writeBody;
    registerArchiveKind(k);
}

// By thing type: alpha plane, bitmap, cursor, bitmap font, TrueType font.
bool const registered = [] {
    // The lambda runs for its side effects; the bool only gives it something to initialise. The
    // number must match the class named in releaseAs and the cast inside the body writer.
    registerKind(1, releaseAs<mAlphaMap>, writeAlpha);
    registerKind(3, releaseAs<mBitmap>, writeBitmap);
    registerKind(4, releaseAs<mCursor>, writeCursor);
    registerKind(7, releaseAs<mFont>, writeFont);
    // This kind has a release function but no body writer; add(mFont*) turns down every font that
    // is not type 7.
    registerKind(64, releaseAs<mFont>, nullptr);
    registerArchiveArranger(arrangePlanes);
    return true;
}();

} // namespace

// ---- adding graphics objects ---------------------------------------------------------

int mSuitCasePacker::add(mPal8* palette)
{
    // Holds 256 groups of red, green, blue and a fourth byte that stays 0. For a reserved palette
    // only kFirstFree to kLastFree, both included, are copied, and the other groups stay all zero.
    unsigned char block[1024] = {};
    std::uint32_t const* colours = palette->getIx2rgb32();
    int first = palette->isReserved() ? mPal8::kFirstFree : 0;
    int last = palette->isReserved() ? mPal8::kLastFree : mPal8::kEntries - 1;
    for (int i = first; i <= last; i++) {
        mColorSpec c(colours[i]);
        block[4 * i] = c.red();
        block[4 * i + 1] = c.green();
        block[4 * i + 2] = c.blue();
    }
    return add(block, sizeof block, tocEntry::palette);
}

int mSuitCasePacker::add(mBitmap* bitmap)
{
    tocEntry e;
    switch (bitmap->getPixelFormat()) {
    case mBitmap::pf8Bit:
        e.type = tocEntry::image8Bit;
        break;
    case mBitmap::pf16Bit:
        e.type = tocEntry::image16Bit;
        break;
    case mBitmap::pf32Bit:
        e.type = tocEntry::image32Bit;
        break;
    default:
        QORVA_THROW("Invalid Suitcase entry type", bitmap->getPixelFormat(), false);
    }
    // The format is checked, and room asked for, before addRef, so a throw up to here leaves the
    // bitmap's reference count as it was.
    checkRoom();
    e.width = static_cast<std::uint16_t>(bitmap->getSize().width);
    e.height = static_cast<std::uint16_t>(bitmap->getSize().height);
    bitmap->addRef();
    e.object = bitmap;
    entries.push_back(e);
    // Alpha planes do not count in indexed, and arrangePlanes moves them behind everything else,
    // so adding planes in between does not shift this index.
    return indexed++;
}

int mSuitCasePacker::add(mFont* font)
{
    if (font->getThingType() != 7)
        QORVA_THROW("Invalid Suitcase entry type", font->getThingType(), false);
    checkRoom();
    tocEntry e;
    e.type = tocEntry::font;
    font->addRef();
    e.object = font;
    entries.push_back(e);
    return indexed++;
}

int mSuitCasePacker::add(mCursor* cursor)
{
    mBitmap* b = cursor->getBitmap();
    if (!b || b->getPixelFormat() != mBitmap::pf16Bit)
        QORVA_THROW("Invalid Suitcase entry type", tocEntry::cursor, false);
    checkRoom();
    tocEntry e;
    e.type = tocEntry::cursor;
    e.width = static_cast<std::uint16_t>(b->getSize().width);
    e.height = static_cast<std::uint16_t>(b->getSize().height);
    cursor->addRef();
    e.object = cursor;
    entries.push_back(e);
    return indexed++;
}

void mSuitCasePacker::add(mAlphaMap* alpha)
{
    // Nothing is returned because a plane's index depends on how many other entries there are,
    // which is settled only when arrangePlanes runs.
    checkRoom();
    tocEntry e;
    e.type = tocEntry::alpha;
    e.width = static_cast<std::uint16_t>(alpha->getSize().width);
    e.height = static_cast<std::uint16_t>(alpha->getSize().height);
    alpha->addRef();
    e.object = alpha;
    entries.push_back(e);
}

} // namespace Qor
