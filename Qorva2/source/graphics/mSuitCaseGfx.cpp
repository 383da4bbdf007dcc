// mSuitCaseGfx.cpp - the archive loaders of the graphics classes: pictures
// of every stored form, alpha planes, palettes, bitmap and TrueType fonts
// and cursors. They register with the archive reader while the library
// loads.
//
// Every size comes from the archive and is checked against the bytes the
// payload holds, in size_t, before anything is allocated or copied.

#include <cstring>
#include <memory>
#include <new>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mJPEG.h"
#include "mPal8.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

char const* const kNotBitmap = "Suitcase Item not Bitmap or Alpha";
char const* const kNotAlpha = "Suitcase Item not alpha or bitmap";

std::uint32_t le32(unsigned char const* p)
{
    // Built byte by byte, so the result depends neither on the byte order of the machine nor on
    // the alignment of p.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

int grey(int r, int g, int b)
{
    // The weights add up to 256, so the shift divides by their sum and 255, 255, 255 stays 255.
    return (77 * r + 151 * g + 28 * b) >> 8;
}

// Grey level of a 16-bit x-R5-G5-B5 word, each 5-bit channel counting as
// (v << 3) | 7.
int grey555(std::uint16_t w)
{
    // Full channels give 255, but a black word gives 7, since each empty channel counts as 7.
    return grey(int(((w >> 10) & 31) << 3) | 7, int(((w >> 5) & 31) << 3) | 7, int((w & 31) << 3) | 7);
}

// Hands out one more reference to a shared object.
template <class T>
T* withRef(T* object)
{
    object->addRef();
    return object;
}

[[noreturn]] void fail(char const* text, std::int32_t value)
{
    // Does not return, so the code after a failed check can rely on what was checked. What the
    // callers own is held by scoped objects and freed as the exception passes.
    throw QorvaError(text, value, __FILE__, __LINE__, false);
}

// A payload held in memory: its bytes and a read position past the prefix.
struct payload {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    std::size_t pos = 0;

    // pos must not pass length, or this unsigned difference would wrap to a huge number.
    // skipPrefix and readU16 test before they move it.
    std::size_t left() const { return length - pos; }
    // Skips the 4-byte length prefix.
    bool skipPrefix()
    {
        // The value of the prefix is not looked at; the bounds come from the real length.
        if (length < 4)
            return false;
        pos = 4;
        return true;
    }
    bool readU16(std::uint16_t& v)
    {
        if (left() < 2)
            return false;
        v = le16(&bytes[pos]);
        pos += 2;
        return true;
    }
    unsigned char const* here() const { return bytes.get() + pos; }
};

// Takes a payload stream's bytes into a payload record (the stream is
// deleted).
bool takePayload(mIMemFile* stream, payload& p)
{
    if (!stream)
        return false;
    // Owns the stream from here on, so it is deleted on every way out.
    std::unique_ptr<mIMemFile> holder(stream);
    std::size_t n = stream->getLength();
    // The non-throwing form turns a length too large for memory into false. An empty payload still
    // gets one byte.
    p.bytes.reset(new (std::nothrow) unsigned char[n ? n : 1]);
    if (!p.bytes)
        return false;
    // memcpy must not be given a null pointer even for 0 bytes.
    if (n)
        std::memcpy(p.bytes.get(), stream->getData(), n);
    p.length = n;
    p.pos = 0;
    return true;
}

// Releases a counted object when it goes out of scope, unless let go.
template <class T>
struct counted {
    // Open to the loaders, which fill it in later or set it to null after releasing the object
    // themselves.
    T* object = nullptr;
    explicit counted(T* o) : object(o) {}
    counted(counted const&) = delete;
    counted& operator=(counted const&) = delete;
    ~counted()
    {
        if (object)
            object->release();
    }
    T* get() const { return object; }
};

// loadBitmap calls this ahead of its definition, for the alpha plane of a picture.
mAlphaMap* loadAlpha(mSuitCase& sc, int index, bool cache);
mFont2* loadTrueType(mSuitCase& sc, int index, short size, std::uint16_t scale, std::uint16_t heightFactor);
mFont2* loadTrueTypeFont(mSuitCase& sc, int index, short size, std::uint16_t scale, std::uint16_t heightFactor);

// ---- pictures -------------------------------------------------------------------

// The record of a picture entry (any stored form, or an alias of one).
tocEntry const& pictureEntry(mSuitCase& sc, int index, char const* notPicture)
{
    tocEntry const* e = sc.getEntry(index);
    // An alias passes here under its own type. The loaders therefore choose the decoding by the
    // type that loadPayload hands back, not by the one in the record.
    if (!e || (!mSuitCase::isPictureType(e->type) && e->type != tocEntry::alias))
        fail(notPicture, index);
    return *e;
}

// One entry caches either its bitmap or its alpha plane: what is cached
// for it, when it is the wanted kind (thing type 1: a plane), else null
// with the other kind dropped.
template <class T>
T* cachedPicture(mSuitCase& sc, int index, bool plane)
{
    mThing* cached = sc.cachedObject(index);
    if (cached && (cached->getThingType() == 1) != plane) {
        // The cast below relies on this: an object of the other kind must not reach it. It is
        // flushed, so the loader decodes the entry again.
        sc.flush(index);
        cached = nullptr;
    }
    return cached ? withRef(static_cast<T*>(cached)) : nullptr;
}

// A picture entry's payload past its prefix, with the size its record gives.
struct picturePayload {
    payload p;
    std::uint16_t type = 0;
    int width = 0;
    int height = 0;
    std::size_t size = 0; // width * height
};

// False when the payload cannot be read; one too short for its prefix, or a
// record wider or taller than 32767, fails with `bad` and `badValue`.
bool openPicture(mSuitCase& sc, int index, tocEntry const& e, char const* notKind, char const* bad,
                 std::int32_t badValue, picturePayload& out)
{
    if (!takePayload(sc.loadPayload(index, out.type, notKind), out.p))
        return false;
    if (!out.p.skipPrefix())
        fail(bad, badValue);
    out.width = e.width;
    out.height = e.height;
    // Bitmap and plane sizes are held in shorts.
    if (out.width > 0x7FFF || out.height > 0x7FFF)
        fail(bad, badValue);
    // With both sides at most 32767, even size * 4 is 4294705156, just below 2^32, so the byte
    // counts derived from it fit a 32-bit size_t.
    out.size = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    return true;
}

// Decodes a picture entry into pixels, adds its alpha plane and hands the caller one reference.
// Malformed data throws through fail, while null means that the payload could not be read, memory
// ran out or a JPEG was not usable.
mBitmap* loadBitmap(mSuitCase& sc, int index, bool cache)
{
    tocEntry const& e = pictureEntry(sc, index, kNotBitmap);
    if (mBitmap* cached = cachedPicture<mBitmap>(sc, index, false))
        return cached;

    picturePayload pic;
    if (!openPicture(sc, index, e, kNotBitmap, "bad bitmap data", 0, pic))
        return nullptr;
    payload& p = pic.p;
    int width = pic.width;
    int height = pic.height;
    std::size_t size = pic.size;

    mBitmap::pixelFormat format = mBitmap::pf8Bit;
    // Owned here until the bitmap is made, so a fail or an early return frees the buffers.
    std::unique_ptr<unsigned char[]> pixels;
    std::unique_ptr<mPal8> palette;
    bool alphaInUse = false;

    auto allocate = [&](std::size_t bytes) {
        pixels.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
        return static_cast<bool>(pixels);
    };

    switch (pic.type) {
    case tocEntry::image8Bit: {
        // 256 palette words take 512 bytes, followed by one byte a pixel: a 10 x 10 picture needs
        // 612. The first test keeps the subtraction from wrapping.
        if (p.left() < 512 || p.left() - 512 < size)
            fail("bad bitmap data", 0);
        std::uint16_t words[256];
        // Reading the words moves the position on, so here() points at the pixels afterwards.
        for (int i = 0; i < 256; i++)
            p.readU16(words[i]);
        if (!allocate(size))
            return nullptr;
        std::memcpy(pixels.get(), p.here(), size);
        palette.reset(mPal8::create(words, false));
        format = mBitmap::pf8Bit;
        break;
    }
    case tocEntry::image16Bit: {
        // Dividing what is left, instead of multiplying the size, cannot overflow. For 100 pixels,
        // 199 bytes give 99 and fail.
        if (p.left() / 2 < size)
            fail("bad bitmap data", 0);
        if (!allocate(size * 2))
            return nullptr;
        auto* out = reinterpret_cast<std::uint16_t*>(pixels.get());
        for (std::size_t i = 0; i < size; i++)
            out[i] = le16(p.here() + 2 * i);
        format = mBitmap::pf16Bit;
        break;
    }
    case tocEntry::alpha: {
        if (p.left() < size)
            fail("bad bitmap data", 0);
        if (!allocate(size))
            return nullptr;
        std::memcpy(pixels.get(), p.here(), size);
        std::uint32_t greys[256];
        // Shows a plane as a grey picture: level 128 becomes 0xFF808080.
        for (std::uint32_t k = 0; k < 256; k++)
            greys[k] = 0xFF000000u + k * 0x010101u;
        palette.reset(mPal8::create(greys, false));
        format = mBitmap::pf8Bit;
        break;
    }
    case tocEntry::jpeg: {
        tag_imgData image;
        image.width = width; // the record's size is the size it must have
        image.height = height;
        if (!convertJPEG(p.here(), p.left(), &image, false))
            return nullptr;
        // The decoder's buffers are taken over at once, so they are freed on each return below;
        // the palette is needed just until mPal8 is created from it.
        pixels.reset(image.pixels);
        std::unique_ptr<std::uint32_t[]> greys(image.palette);
        // The size is read back from the decoder, since the alpha check and the new bitmap use it.
        width = image.width;
        height = image.height;
        size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (image.bitsPerPixel == 8) {
            format = mBitmap::pf8Bit;
            palette.reset(mPal8::create(greys.get(), false));
        } else {
            // A row of 4-byte pixels has to stay within 16 bits: 16383 * 4 = 65532 is the widest
            // allowed. Here a wider picture returns null, whereas the raw 24-bit and 32-bit forms
            // fail.
            if (width > 0xFFFF / 4)
                return nullptr;
            format = mBitmap::pf32Bit;
        }
        break;
    }
    case tocEntry::image32Bit: {
        if (width > 0xFFFF / 4 || p.left() / 4 < size)
            fail("bad bitmap data", 0);
        if (!allocate(size * 4))
            return nullptr;
        auto* out = reinterpret_cast<std::uint32_t*>(pixels.get());
        // The stored top byte is kept as alpha, which is why alphaInUse is set.
        for (std::size_t i = 0; i < size; i++)
            out[i] = le32(p.here() + 4 * i);
        format = mBitmap::pf32Bit;
        alphaInUse = true;
        break;
    }
    case tocEntry::image24Bit: {
        if (width > 0xFFFF / 4 || p.left() / 3 < size)
            fail("bad bitmap data", 0);
        if (!allocate(size * 4))
            return nullptr;
        auto* out = reinterpret_cast<std::uint32_t*>(pixels.get());
        unsigned char const* in = p.here();
        // Three bytes become one opaque word, the first byte lowest: 0x10, 0x20, 0x30 give
        // 0xFF302010.
        for (std::size_t i = 0; i < size; i++, in += 3)
            out[i] = 0xFF000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
        format = mBitmap::pf32Bit;
        alphaInUse = true;
        break;
    }
    default:
        fail(kNotBitmap, index);
    }

    counted<mAlphaMap> plane(nullptr);
    // Index 0 stands for no plane. loadAlpha does not follow the alphaIndex of its own entry, so
    // the nesting ends after one step. If it returns null, the bitmap is made without a plane.
    if (e.alphaIndex != 0) {
        plane.object = loadAlpha(sc, e.alphaIndex, cache);
        if (plane.get()) {
            mSize<short> const& ps = plane.get()->getSize();
            // The plane is read with the same index as the pixels, so both sizes have to agree.
            if (ps.width != width || ps.height != height)
                fail("Invalid Alpha entry!", e.alphaIndex);
            // A 32-bit picture carries alpha in its top byte. The plane replaces whatever was
            // stored there, 0x11223344 with 0x80 becoming 0x80223344, and is then let go, so that
            // the bitmap is created without one.
            if (format == mBitmap::pf32Bit) {
                auto* px = reinterpret_cast<std::uint32_t*>(pixels.get());
                unsigned char const* a = plane.get()->getData();
                for (std::size_t i = 0; i < size; i++)
                    px[i] = (px[i] & 0x00FFFFFFu) | (std::uint32_t(a[i]) << 24);
                alphaInUse = true;
                plane.get()->release();
                plane.object = nullptr;
            }
        }
    }

    mSize<short> bsize(static_cast<short>(width), static_cast<short>(height));
    // The pixels and the palette are handed over here; palette is null for the 16-bit and 32-bit
    // forms.
    mBitmap* bitmap = mBitmap::create(bsize, format, palette.release(), pixels.release(), plane.get());
    if (alphaInUse)
        bitmap->setAlphaInUse(true);
    // The cache gets a reference of its own, apart from the caller's.
    if (cache)
        sc.cacheObject(index, withRef(bitmap));
    return bitmap;
}

// Makes an alpha plane from a stored picture of any form, colours counting by their grey level.
// The caller receives one reference.
mAlphaMap* loadAlpha(mSuitCase& sc, int index, bool cache)
{
    tocEntry const& e = pictureEntry(sc, index, kNotAlpha);
    if (mAlphaMap* cached = cachedPicture<mAlphaMap>(sc, index, true))
        return cached;

    picturePayload pic;
    if (!openPicture(sc, index, e, kNotAlpha, "Invalid Alpha entry!", index, pic))
        return nullptr;
    payload& p = pic.p;
    int width = pic.width;
    int height = pic.height;
    std::size_t size = pic.size;
    std::unique_ptr<unsigned char[]> bytes;
    // Points either at the converted bytes or, for plain planes, straight into the payload. Both
    // buffers belong to this function and are freed when it returns.
    unsigned char const* source = nullptr;
    unsigned char const* in = p.here();

    auto allocate = [&]() {
        bytes.reset(new (std::nothrow) unsigned char[size ? size : 1]);
        return static_cast<bool>(bytes);
    };

    switch (pic.type) {
    case tocEntry::image8Bit: {
        if (p.left() < 512 || p.left() - 512 < size)
            fail("Invalid Alpha (image8Bit) entry!", index);
        if (!allocate())
            return nullptr;
        // The palette is turned into grey levels once, so each pixel needs just a lookup. `in`
        // still points at the palette, hence the 512 added to reach the pixels.
        unsigned char greys[256];
        for (int i = 0; i < 256; i++)
            greys[i] = static_cast<unsigned char>(grey555(le16(in + 2 * i)));
        for (std::size_t i = 0; i < size; i++)
            bytes[i] = greys[in[512 + i]];
        source = bytes.get();
        break;
    }
    case tocEntry::image16Bit:
        if (p.left() / 2 < size)
            fail("Invalid Alpha (image16Bit) entry!", index);
        if (!allocate())
            return nullptr;
        for (std::size_t i = 0; i < size; i++)
            bytes[i] = static_cast<unsigned char>(grey555(le16(in + 2 * i)));
        source = bytes.get();
        break;
    case tocEntry::image32Bit:
        if (p.left() / 4 < size)
            fail("Invalid Alpha (image32Bit) entry!", index);
        if (!allocate())
            return nullptr;
        for (std::size_t i = 0; i < size; i++) {
            std::uint32_t v = le32(in + 4 * i);
            // Red is taken from bits 16-23 and blue from bits 0-7; the stored alpha byte is
            // ignored.
            bytes[i] = static_cast<unsigned char>(grey((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        }
        source = bytes.get();
        break;
    case tocEntry::image24Bit:
        if (p.left() / 3 < size)
            fail("Invalid Alpha (image24Bit) entry!", index);
        if (!allocate())
            return nullptr;
        // The bytes lie in the order blue, green, red.
        for (std::size_t i = 0; i < size; i++)
            bytes[i] = static_cast<unsigned char>(grey(in[3 * i + 2], in[3 * i + 1], in[3 * i]));
        source = bytes.get();
        break;
    case tocEntry::jpeg: {
        tag_imgData image;
        image.width = width;
        image.height = height;
        // Unlike loadBitmap, which returns null, a JPEG that cannot be decoded is an error here.
        if (!convertJPEG(in, p.left(), &image, true))
            fail("Invalid Alpha entry!", index);
        bytes.reset(image.pixels);
        // The grey bytes alone make the plane, so the palette is freed unused.
        delete[] image.palette;
        width = image.width;
        height = image.height;
        source = bytes.get();
        break;
    }
    default:
        // What remains is one byte a pixel and is used without conversion.
        if (p.left() < size)
            fail("Invalid Alpha entry!", index);
        source = in;
        break;
    }

    auto* plane = new mAlphaMap(mSize<short>(static_cast<short>(width), static_cast<short>(height)), source);
    // The archive's own alpha caching setting keeps the plane even when the caller did not ask for
    // it.
    if (cache || sc.alphaCachingOn())
        sc.cacheObject(index, withRef(plane));
    return plane;
}

// ---- palettes, fonts, cursors ---------------------------------------------------------

mPal8* loadPal(mSuitCase& sc, int index)
{
    // The index is tested first, because the entry is used without a null check.
    if (!sc.validIndex(index) || sc.getEntry(index)->type != tocEntry::palette)
        fail("Suitcase Item not palette", index);
    std::uint16_t type;
    std::unique_ptr<mIMemFile> stream(sc.loadPayload(index, type, "Suitcase Item not palette"));
    if (!stream)
        return nullptr;
    std::uint32_t prefix;
    // The prefix must be exactly 1024 and that many bytes must follow, 1028 in all. Reading it
    // also moves the stream to the first colour.
    if (!stream->readLE32(prefix) || prefix != 1024 || stream->getLength() < 4 + 1024)
        fail("Invalid palette data", index);
    return mPal8::create(stream.get(), true);
}

mFont* loadFont(mSuitCase& sc, int index, bool cache)
{
    if (!sc.validIndex(index) ||
        (sc.getEntry(index)->type != tocEntry::font && sc.getEntry(index)->type != tocEntry::ttDescriptor &&
         sc.getEntry(index)->type != tocEntry::ttFontFile))
        fail("Suitcase Item not font", index);
    tocEntry const& e = *sc.getEntry(index);
    // The zeros leave size, scale and line height to the descriptor or the defaults. TrueType
    // fonts leave here before the cache is looked at.
    if (e.type != tocEntry::font)
        return loadTrueTypeFont(sc, index, 0, 0, 0);
    if (sc.cachedObject(index))
        return withRef(static_cast<mFont*>(sc.cachedObject(index)));

    std::uint16_t type;
    payload p;
    if (!takePayload(sc.loadPayload(index, type, "Suitcase Item not font"), p))
        return nullptr;
    std::uint16_t n, baseline;
    if (!p.skipPrefix() || !p.readU16(n) || !p.readU16(baseline))
        fail("Bad Font data", index);
    // One offset more than n, counted in size_t so that n = 65535 does not wrap to 0. For n = 3,
    // at least 8 bytes must be left.
    std::size_t entries = static_cast<std::size_t>(n) + 1;
    if (p.left() / 2 < entries)
        fail("Bad Font data", index);
    std::unique_ptr<std::uint16_t[]> offsets(new std::uint16_t[entries]);
    for (std::size_t i = 0; i < entries; i++) {
        p.readU16(offsets[i]);
        // The offsets may not decrease, which makes the last one the largest; the check against
        // the strip's width below needs to test no other.
        if (i > 0 && offsets[i] < offsets[i - 1])
            fail("Bad Font data", index);
    }
    // The glyph strip: without one the font has nothing to draw from.
    if (e.alphaIndex == 0)
        fail("Bad Font data", index);
    // Held in a counted object so that the strip is released if the width check fails.
    counted<mAlphaMap> strip(loadAlpha(sc, e.alphaIndex, cache));
    if (!strip.get())
        return nullptr;
    if (offsets[n] > strip.get()->getSize().width)
        fail("Bad Font data", index);

    // The font takes over the offset array.
    auto* font = new mFont(strip.get(), n, baseline, offsets.release());
    if (cache)
        sc.cacheObject(index, withRef(font));
    return font;
}

mFont2* loadTrueTypeFont(mSuitCase& sc, int index, short size, std::uint16_t scale, std::uint16_t heightFactor)
{
    // loadTrueType uses the entry without testing it, so index and type are settled here.
    if (!sc.validIndex(index) ||
        (sc.getEntry(index)->type != tocEntry::ttDescriptor && sc.getEntry(index)->type != tocEntry::ttFontFile))
        fail("Suitcase Item not font", index);
    return loadTrueType(sc, index, size, scale, heightFactor);
}

// Collects the settings from a descriptor, or from defaults when the entry is the font file
// itself, and builds the font from the file's bytes. A non-zero argument overrides the setting.
// The font is not cached.
mFont2* loadTrueType(mSuitCase& sc, int index, short size, std::uint16_t scale, std::uint16_t heightFactor)
{
    tocEntry const& e = *sc.getEntry(index);
    int fileIndex = index;
    short pointSize = 12;
    int face = 0;
    std::uint16_t widthScale = 1000;
    std::uint16_t lineHeight = 1000;
    bool noHinting = false, ownHinting = false, mono = false;
    std::uint16_t type;

    if (e.type == tocEntry::ttDescriptor) {
        payload d;
        if (!takePayload(sc.loadPayload(index, type, "Suitcase Item not font"), d))
            return nullptr;
        // The fields read below end at byte 44: three bit tables of 8 bytes each, starting at byte
        // 20.
        if (!d.skipPrefix() || d.left() < 44)
            fail("Bad Font data", index);
        unsigned char const* desc = d.here();
        pointSize = static_cast<short>(le16(desc + 12));
        face = le16(desc + 14);
        widthScale = le16(desc + 16);
        lineHeight = le16(desc + 18);
        // The override comes before the tables are read, so the flags are those of the size
        // finally used.
        if (size != 0)
            pointSize = size;
        if (scale != 0)
            widthScale = scale;
        if (heightFactor != 0)
            lineHeight = heightFactor;
        if (pointSize >= 1 && pointSize <= 64) {
            int bit = pointSize - 1;
            // Each table has one bit for each size from 1 to 64. Size 12 is bit 11, which is bit 3
            // of byte 1 in the table, so table 0 looks at desc[21] and table 1 at desc[29]. For
            // sizes outside that range the three flags stay false.
            auto test = [&](int table) { return (desc[20 + 8 * table + bit / 8] >> (bit % 8)) & 1; };
            noHinting = test(0);
            ownHinting = test(1);
            mono = test(2);
        }
        // The font file is the entry the descriptor names.
        fileIndex = e.alphaIndex;
        // The descriptor's reference comes from the archive, so it has to name a real font file
        // entry; the error reports the descriptor's index.
        if (!sc.validIndex(fileIndex) || sc.getEntry(fileIndex)->type != tocEntry::ttFontFile)
            fail("Suitcase Item not font", index);
    } else {
        if (size != 0)
            pointSize = size;
        if (scale != 0)
            widthScale = scale;
        if (heightFactor != 0)
            lineHeight = heightFactor;
    }

    // The prefix is not skipped here: the font gets the whole payload from its first byte,
    // together with its full length.
    payload f;
    if (!takePayload(sc.loadPayload(fileIndex, type, "Suitcase Item not font"), f))
        return nullptr;
    if (f.length < 4)
        fail("Bad Font data", index);
    std::size_t length = f.length;
    return new mFont2(pointSize, widthScale, lineHeight, face, f.bytes.release(), length, noHinting, ownHinting, mono);
}

mCursor* loadCursor(mSuitCase& sc, int index, bool cache)
{
    if (!sc.validIndex(index) || sc.getEntry(index)->type != tocEntry::cursor)
        fail("SuitCase item not a cursor!", index);
    tocEntry const& e = *sc.getEntry(index);
    if (sc.cachedObject(index))
        return withRef(static_cast<mCursor*>(sc.cachedObject(index)));

    std::uint16_t type;
    payload p;
    if (!takePayload(sc.loadPayload(index, type, "SuitCase item not a cursor!"), p))
        return nullptr;
    std::uint16_t hx, hy;
    // Two words stand between the prefix and the pixels; reading them leaves here() at the first
    // pixel.
    if (!p.skipPrefix() || !p.readU16(hx) || !p.readU16(hy))
        fail("bad cursor data", 0);
    int width = e.width;
    int height = e.height;
    if (width > 0x7FFF || height > 0x7FFF)
        fail("bad cursor data", 0);
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Two bytes a pixel, tested by division so that nothing can overflow; the allocation below
    // relies on it.
    if (p.left() / 2 < size)
        fail("bad cursor data", 0);
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[size ? size * 2 : 1]);
    if (!pixels)
        return nullptr;
    auto* out = reinterpret_cast<std::uint16_t*>(pixels.get());
    for (std::size_t i = 0; i < size; i++)
        out[i] = le16(p.here() + 2 * i);

    counted<mAlphaMap> plane(nullptr);
    if (e.alphaIndex != 0) {
        plane.object = loadAlpha(sc, e.alphaIndex, cache);
        // The plane has to match the cursor picture pixel for pixel, as in loadBitmap.
        if (plane.get() && (plane.get()->getSize().width != width || plane.get()->getSize().height != height))
            fail("Invalid Alpha entry!", e.alphaIndex);
    }
    // The loader's own reference to the bitmap ends with this scope, after the cursor has been
    // created from it.
    counted<mBitmap> bitmap(mBitmap::create(mSize<short>(static_cast<short>(width), static_cast<short>(height)),
                                            mBitmap::pf16Bit, nullptr, pixels.release(), plane.get()));
    mCursor* cursor = mCursor::create(bitmap.get(), mPoint<short>(static_cast<short>(hx), static_cast<short>(hy)));
    if (cache)
        sc.cacheObject(index, withRef(cursor));
    return cursor;
}

// Registered while the library loads; the kinds the archive caches are
// registered with the writer's side (mSuitCasePackerGfx.cpp).
bool const registered = [] {
    // Runs as the initializer of a constant, so the table is filled during static initialization
    // without a call from elsewhere; the returned true merely gives the constant a value.
    archiveLoaders& l = registeredArchiveLoaders();
    l.bitmap = loadBitmap;
    l.alpha = loadAlpha;
    l.palette = loadPal;
    l.font = loadFont;
    l.trueType = loadTrueTypeFont;
    l.cursor = loadCursor;
    return true;
}();

} // namespace

} // namespace Qor
