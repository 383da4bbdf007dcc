// mSuitCase.cpp - the .SUI resource archive reader.
//
// Entries are read on demand, one payload at a time, from the stream the
// archive keeps open. Everything read from the archive is checked against
// what is there: every size is computed in size_t and compared with the
// bytes the payload holds before anything is allocated or copied.

#include "mSuitCase.h"
#include "mSuitCaseInternal.h"

#include <cstring>
#include <memory>
#include <new>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mJPEG.h"
#include "mLZSS.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"

namespace Qor {

namespace {

constexpr std::uint16_t kSuitCaseType = 54;
constexpr std::uint32_t kFormatVersion = 0x00010001;
// The longest LZSS expansion: a group of 17 bytes gives at most 8 x 18.
constexpr std::size_t kMaxLzssGrowth = 9;

char const* const kNotBitmap = "Suitcase Item not Bitmap or Alpha";
char const* const kNotAlpha = "Suitcase Item not alpha or bitmap";

std::uint32_t le32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

int grey(int r, int g, int b)
{
    return (77 * r + 151 * g + 28 * b) >> 8;
}

// Grey level of a 16-bit x-R5-G5-B5 word, each 5-bit channel counting as
// (v << 3) | 7.
int grey555(std::uint16_t w)
{
    return grey(int(((w >> 10) & 31) << 3) | 7, int(((w >> 5) & 31) << 3) | 7,
                int((w & 31) << 3) | 7);
}

bool isPictureType(std::uint16_t t)
{
    switch (t) {
    case tocEntry::image8Bit:
    case tocEntry::image16Bit:
    case tocEntry::alpha:
    case tocEntry::jpeg:
    case tocEntry::image32Bit:
    case tocEntry::image24Bit:
        return true;
    default:
        return false;
    }
}

// Hands out one more reference to a shared object.
template <class T>
T* withRef(T* object)
{
    object->addRef();
    return object;
}

} // namespace

void releaseArchiveObject(mThing* object)
{
    switch (object->getThingType()) {
    case 1:
        static_cast<mAlphaMap*>(object)->release();
        break;
    case 3:
        static_cast<mBitmap*>(object)->release();
        break;
    case 4:
        static_cast<mCursor*>(object)->release();
        break;
    case 7:
    case 64:
        static_cast<mFont*>(object)->release();
        break;
    case 51:
    case 52:
    case 53:
        static_cast<mSoundObj*>(object)->release();
        break;
    default:
        delete object;
        break;
    }
}

namespace {

// Bytes left in a stream from its current position, or SIZE_MAX when the
// stream cannot tell.
std::size_t bytesLeft(mDataInput* in)
{
    std::int32_t here = in->getCurrentPosition();
    if (here < 0 || !in->seek(0, mFile::fromEnd))
        return SIZE_MAX;
    std::int32_t end = in->getCurrentPosition();
    in->seek(here, mFile::fromStart);
    return end >= here ? static_cast<std::size_t>(end - here) : 0;
}

// Reads one envelope at the stream's position into a new[] buffer holding
// the raw payload. Null when the envelope cannot be read.
unsigned char* readEnvelope(mDataInput* in, std::size_t& length)
{
    std::uint32_t raw, stored, method;
    if (!in->readLE32(raw) || !in->readLE32(stored) || !in->readLE32(method))
        return nullptr;
    if (method > 1)
        return nullptr;
    if (stored > 0x7FFFFFFFu || stored > bytesLeft(in))
        return nullptr;
    std::unique_ptr<unsigned char[]> storedBytes(new (std::nothrow) unsigned char[stored ? stored : 1]);
    if (!storedBytes)
        return nullptr;
    if (stored && in->readBytes(storedBytes.get(), static_cast<int>(stored)) != static_cast<int>(stored))
        return nullptr;
    if (method == 0) {
        length = stored;
        return storedBytes.release();
    }
    // A raw length that the stored bytes cannot possibly give is no payload.
    if (static_cast<std::size_t>(raw) > static_cast<std::size_t>(stored) * kMaxLzssGrowth)
        return nullptr;
    std::unique_ptr<unsigned char[]> rawBytes(new (std::nothrow) unsigned char[raw ? raw : 1]);
    if (!rawBytes)
        return nullptr;
    mLzss::uncompress(storedBytes.get(), rawBytes.get(), stored, raw);
    length = raw;
    return rawBytes.release();
}

// A payload held in memory: its bytes and a read position past the prefix.
struct payload {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    std::size_t pos = 0;

    std::size_t left() const { return length - pos; }
    // Skips the 4-byte length prefix.
    bool skipPrefix()
    {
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
    bool readU32(std::uint32_t& v)
    {
        if (left() < 4)
            return false;
        v = le32(&bytes[pos]);
        pos += 4;
        return true;
    }
    unsigned char const* here() const { return bytes.get() + pos; }
};

// The JPEG conversion's context.
struct jpegContext {
    int rowsDone = 0;
    std::size_t writePos = 0;
    std::size_t bytesPerRow = 0;
    bool grey = false;
    tag_imgData* image = nullptr;
};

[[noreturn]] void fail(char const* text, std::int32_t value)
{
    throw QorvaError(text, value, __FILE__, __LINE__, false);
}

} // namespace

// ---- JPEG conversion ----------------------------------------------------------

void handleScanline(void* row, void* ctx, int width, int height, int components)
{
    auto* c = static_cast<jpegContext*>(ctx);
    tag_imgData* img = c->image;
    if (c->rowsDone == 0) {
        if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
            throw "Couldn't allocate memory for the destination DIB.";
        img->width = width;
        img->height = height;
        if (components == 1 || c->grey) {
            img->bitsPerPixel = 8;
            img->palette = new (std::nothrow) std::uint32_t[256];
            if (!img->palette)
                throw "Couldn't allocate memory for the destination DIB.";
            for (std::uint32_t k = 0; k < 256; k++)
                img->palette[k] = 0xFF000000u + k * 0x010101u;
            c->bytesPerRow = static_cast<std::size_t>(width);
        } else {
            img->bitsPerPixel = 32;
            c->bytesPerRow = static_cast<std::size_t>(width) * 4;
        }
        std::size_t total = c->bytesPerRow * static_cast<std::size_t>(height);
        img->pixels = new (std::nothrow) unsigned char[total]();
        if (!img->pixels)
            throw "Couldn't allocate memory for the destination DIB.";
        c->writePos = 0;
    }
    if (c->rowsDone < img->height && width == img->width) {
        auto const* in = static_cast<unsigned char const*>(row);
        unsigned char* out = img->pixels + c->writePos;
        if (components == 1) {
            for (int x = 0; x < width; x++)
                out[x] = in[x] <= 7 ? 0 : in[x];
        } else if (components == 3 && c->grey) {
            for (int x = 0; x < width; x++) {
                int g = grey(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                out[x] = static_cast<unsigned char>(g <= 7 ? 0 : g);
            }
        } else if (components == 3) {
            for (int x = 0; x < width; x++) {
                std::uint32_t v = 0xFF000000u | (std::uint32_t(in[3 * x]) << 16) |
                                  (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x + 2];
                std::memcpy(out + 4 * x, &v, 4);
            }
        }
        // Lines of another component count stay as allocated (zero).
    }
    c->writePos += c->bytesPerRow;
    c->rowsDone++;
    if (c->rowsDone >= height) {
        c->rowsDone = 0;
        c->writePos = 0;
    }
}

bool convertJPEG(unsigned char const* data, std::size_t length, tag_imgData* image, bool grey)
{
    // A size given on entry is the size the picture must have: checked from
    // its header before anything is decoded.
    if (image->width != 0 || image->height != 0) {
        int w = 0, h = 0;
        if (length > 0x7FFFFFFF ||
            !jpegPictureSize(data, static_cast<long>(length), w, h) || w != image->width ||
            h != image->height)
            return false;
    }
    jpegContext context;
    context.grey = grey;
    context.image = image;
    bool ok = false;
    try {
        if (length > 0x7FFFFFFF)
            return false;
        ok = decompressMemoryJPEG(const_cast<unsigned char*>(data), static_cast<long>(length),
                                  handleScanline, &context) == 1;
    } catch (...) {
        ok = false;
    }
    if (ok && !image->pixels)
        ok = false;
    if (!ok) {
        delete[] image->pixels;
        delete[] image->palette;
        image->pixels = nullptr;
        image->palette = nullptr;
    }
    return ok;
}

// ---- opening --------------------------------------------------------------------

mSuitCase::mSuitCase(char const* path) : count(0), toc(nullptr), input(nullptr)
{
    thingType = kSuitCaseType;
    input = new mInputFile(path, true);
    try {
        init();
    } catch (...) {
        delete[] toc;
        delete input;
        throw;
    }
}

mSuitCase::mSuitCase(mDataInput* in) : count(0), toc(nullptr), input(in)
{
    thingType = kSuitCaseType;
    try {
        init();
    } catch (...) {
        delete[] toc;
        delete input;
        throw;
    }
}

void mSuitCase::init()
{
    thingType = kSuitCaseType;
    char magic[4];
    std::uint32_t version;
    std::uint16_t n;
    if (input->readBytes(magic, 4) != 4 || std::memcmp(magic, "SuIt", 4) != 0 ||
        !input->readLE32(version) || version != kFormatVersion || !input->readLE16(n))
        fail("Invalid Suitcase File", 0);
    toc = new tocEntry[n ? n : 1];
    for (int i = 0; i < n; i++) {
        tocEntry& e = toc[i];
        if (!input->readLE32(e.offset) || !input->readLE16(e.type) ||
            !input->readLE16(e.alphaIndex) || !input->readLE16(e.width) ||
            !input->readLE16(e.height))
            fail("Invalid Suitcase TOC", i);
    }
    count = n;
    auto* option = static_cast<std::uint8_t*>(allocExtension(kSuitCaseType, 1));
    if (option)
        *option = alphaCacheOn;
}

mSuitCase::~mSuitCase()
{
    flushAll();
    delete[] toc;
    delete input;
}

// ---- queries --------------------------------------------------------------------

unsigned mSuitCase::getType(int index) const
{
    static unsigned char const kinds[26] = {1, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12,
                                            1, 1, 13, 7, 7, 0, 14, 15, 0, 16, 17, 1, 1};
    if (!validIndex(index))
        return 0;
    std::uint16_t t = toc[index].type;
    return t < 26 ? kinds[t] : 0;
}

int mSuitCase::getCountType(tocEntry::scObjType type) const
{
    int n = 0;
    for (int i = 0; i < count; i++)
        if (toc[i].type == type)
            n++;
    return n;
}

std::uint32_t mSuitCase::getVersion()
{
    unsigned char trailer[8];
    if (!input->seek(-8, mFile::fromEnd) || input->readBytes(trailer, 8) != 8)
        return 0;
    if (std::memcmp(trailer, "VeRs", 4) != 0)
        return 0;
    return le32(trailer + 4);
}

bool mSuitCase::isTrueTypeFont(int index) const
{
    return validIndex(index) &&
           (toc[index].type == tocEntry::ttDescriptor || toc[index].type == tocEntry::ttFontFile);
}

tocEntry const* mSuitCase::getEntry(int index) const
{
    return validIndex(index) ? &toc[index] : nullptr;
}

void mSuitCase::setAlphaCaching(alphaCache mode)
{
    auto* option = static_cast<std::uint8_t*>(getExtension(kSuitCaseType));
    if (option)
        *option = mode;
}

bool mSuitCase::alphaCachingOn() const
{
    auto const* option = static_cast<std::uint8_t const*>(getExtension(kSuitCaseType));
    return option && *option == alphaCacheOn;
}

void mSuitCase::slotObject(int index, mThing* object)
{
    mThing*& slot = toc[index].object;
    if (slot == object)
        return;
    if (slot)
        releaseArchiveObject(slot);
    slot = object;
}

void mSuitCase::flush(int index)
{
    if (!validIndex(index))
        return;
    if (toc[index].object) {
        mThing* object = toc[index].object;
        toc[index].object = nullptr;
        releaseArchiveObject(object);
    }
}

void mSuitCase::flushAll()
{
    for (int i = 0; i < count; i++)
        flush(i);
}

// ---- payloads -------------------------------------------------------------------

mIMemFile* mSuitCase::internalLoadASWObject(mDataInput* in)
{
    std::size_t length = 0;
    unsigned char* bytes = readEnvelope(in, length);
    if (!bytes)
        return nullptr;
    return new mIMemFile(bytes, length, true);
}

// Reads the payload of an entry. For an alias the target's payload and raw
// type are used (one level: the target must be a picture or alpha plane);
// the alias keeps its own size and alpha index.
mIMemFile* mSuitCase::loadPayload(int index, std::uint16_t& type, char const* notPictureError)
{
    int at = index;
    type = toc[index].type;
    if (type == tocEntry::alias) {
        std::uint32_t target = toc[index].offset;
        if (target >= static_cast<std::uint32_t>(count) || !isPictureType(toc[target].type))
            fail(notPictureError, index);
        at = static_cast<int>(target);
        type = toc[at].type;
    }
    std::uint32_t offset = toc[at].offset;
    if (offset > 0x7FFFFFFFu || !input->seek(static_cast<std::int32_t>(offset), mFile::fromStart))
        fail("Bad Suitcase!", index);
    return internalLoadASWObject(input);
}

mIMemFile* mSuitCase::loadBlob(int index, bool)
{
    if (!validIndex(index))
        fail("Bad Suitcase!", index);
    std::uint16_t type;
    return loadPayload(index, type, "Bad Suitcase!");
}

namespace {

// Takes a payload stream's bytes into a payload record (the stream is
// deleted).
bool takePayload(mIMemFile* stream, payload& p)
{
    if (!stream)
        return false;
    std::unique_ptr<mIMemFile> holder(stream);
    std::size_t n = stream->getLength();
    p.bytes.reset(new (std::nothrow) unsigned char[n ? n : 1]);
    if (!p.bytes)
        return false;
    if (n)
        std::memcpy(p.bytes.get(), stream->getData(), n);
    p.length = n;
    p.pos = 0;
    return true;
}

// Releases a counted object when it goes out of scope, unless let go.
template <class T>
struct counted {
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
    T* letGo()
    {
        T* o = object;
        object = nullptr;
        return o;
    }
};

} // namespace

// ---- pictures -------------------------------------------------------------------

mBitmap* mSuitCase::loadBitmap(int index, bool cache)
{
    if (!validIndex(index) || (!isPictureType(toc[index].type) && toc[index].type != tocEntry::alias))
        fail(kNotBitmap, index);
    tocEntry& e = toc[index];
    if (e.object) {
        if (e.object->getThingType() == 1) {
            flush(index);
        } else {
            return withRef(static_cast<mBitmap*>(e.object));
        }
    }

    std::uint16_t type;
    payload p;
    if (!takePayload(loadPayload(index, type, kNotBitmap), p))
        return nullptr;
    if (!p.skipPrefix())
        fail("bad bitmap data", 0);

    int width = e.width;
    int height = e.height;
    if (width > 0x7FFF || height > 0x7FFF)
        fail("bad bitmap data", 0);
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

    mBitmap::pixelFormat format = mBitmap::pf8Bit;
    std::unique_ptr<unsigned char[]> pixels;
    std::unique_ptr<mPal8> palette;
    bool alphaInUse = false;

    auto allocate = [&](std::size_t bytes) {
        pixels.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
        return static_cast<bool>(pixels);
    };

    switch (type) {
    case tocEntry::image8Bit: {
        if (p.left() < 512 || p.left() - 512 < size)
            fail("bad bitmap data", 0);
        std::uint16_t words[256];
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
        for (std::uint32_t k = 0; k < 256; k++)
            greys[k] = 0xFF000000u + k * 0x010101u;
        palette.reset(mPal8::create(greys, false));
        format = mBitmap::pf8Bit;
        break;
    }
    case tocEntry::jpeg: {
        tag_imgData image;
        image.width = width;     // the record's size is the size it must have
        image.height = height;
        if (!convertJPEG(p.here(), p.left(), &image, false))
            return nullptr;
        pixels.reset(image.pixels);
        std::unique_ptr<std::uint32_t[]> greys(image.palette);
        width = image.width;
        height = image.height;
        size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (image.bitsPerPixel == 8) {
            format = mBitmap::pf8Bit;
            palette.reset(mPal8::create(greys.get(), false));
        } else {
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
    if (e.alphaIndex != 0) {
        plane.object = loadAlpha(e.alphaIndex, cache);
        if (plane.get()) {
            mSize<short> const& ps = plane.get()->getSize();
            if (ps.width != width || ps.height != height)
                fail("Invalid Alpha entry!", e.alphaIndex);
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
    mBitmap* bitmap = mBitmap::create(bsize, format, palette.release(), pixels.release(), plane.get());
    if (alphaInUse)
        bitmap->setAlphaInUse(true);
    if (cache)
        slotObject(index, withRef(bitmap));
    return bitmap;
}

mAlphaMap* mSuitCase::loadAlpha(int index, bool cache)
{
    if (!validIndex(index) || (!isPictureType(toc[index].type) && toc[index].type != tocEntry::alias))
        fail(kNotAlpha, index);
    tocEntry& e = toc[index];
    if (e.object && e.object->getThingType() != 1)
        flush(index);
    if (e.object)
        return withRef(static_cast<mAlphaMap*>(e.object));

    std::uint16_t type;
    payload p;
    if (!takePayload(loadPayload(index, type, kNotAlpha), p))
        return nullptr;
    if (!p.skipPrefix())
        fail("Invalid Alpha entry!", index);

    int width = e.width;
    int height = e.height;
    if (width > 0x7FFF || height > 0x7FFF)
        fail("Invalid Alpha entry!", index);
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<unsigned char[]> bytes;
    unsigned char const* source = nullptr;
    unsigned char const* in = p.here();

    auto allocate = [&]() {
        bytes.reset(new (std::nothrow) unsigned char[size ? size : 1]);
        return static_cast<bool>(bytes);
    };

    switch (type) {
    case tocEntry::image8Bit: {
        if (p.left() < 512 || p.left() - 512 < size)
            fail("Invalid Alpha (image8Bit) entry!", index);
        if (!allocate())
            return nullptr;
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
            bytes[i] = static_cast<unsigned char>(grey((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        }
        source = bytes.get();
        break;
    case tocEntry::image24Bit:
        if (p.left() / 3 < size)
            fail("Invalid Alpha (image24Bit) entry!", index);
        if (!allocate())
            return nullptr;
        for (std::size_t i = 0; i < size; i++)
            bytes[i] = static_cast<unsigned char>(grey(in[3 * i + 2], in[3 * i + 1], in[3 * i]));
        source = bytes.get();
        break;
    case tocEntry::jpeg: {
        tag_imgData image;
        image.width = width;
        image.height = height;
        if (!convertJPEG(in, p.left(), &image, true))
            fail("Invalid Alpha entry!", index);
        bytes.reset(image.pixels);
        delete[] image.palette;
        width = image.width;
        height = image.height;
        source = bytes.get();
        break;
    }
    default:
        if (p.left() < size)
            fail("Invalid Alpha entry!", index);
        source = in;
        break;
    }

    auto* plane = new mAlphaMap(mSize<short>(static_cast<short>(width), static_cast<short>(height)),
                                source);
    if (cache || alphaCachingOn())
        slotObject(index, withRef(plane));
    return plane;
}

// ---- palettes, fonts, cursors ---------------------------------------------------------

mPal8* mSuitCase::loadPal(int index, bool)
{
    if (!validIndex(index) || toc[index].type != tocEntry::palette)
        fail("Suitcase Item not palette", index);
    std::uint16_t type;
    std::unique_ptr<mIMemFile> stream(loadPayload(index, type, "Suitcase Item not palette"));
    if (!stream)
        return nullptr;
    std::uint32_t prefix;
    if (!stream->readLE32(prefix) || prefix != 1024 || stream->getLength() < 4 + 1024)
        fail("Invalid palette data", index);
    return mPal8::create(stream.get(), true);
}

mFont* mSuitCase::loadFont(int index, bool cache)
{
    if (!validIndex(index) || (toc[index].type != tocEntry::font &&
                               toc[index].type != tocEntry::ttDescriptor &&
                               toc[index].type != tocEntry::ttFontFile))
        fail("Suitcase Item not font", index);
    tocEntry& e = toc[index];
    if (e.type != tocEntry::font)
        return loadFont(index, 0, 0, 0);
    if (e.object)
        return withRef(static_cast<mFont*>(e.object));

    std::uint16_t type;
    payload p;
    if (!takePayload(loadPayload(index, type, "Suitcase Item not font"), p))
        return nullptr;
    std::uint16_t n, baseline;
    if (!p.skipPrefix() || !p.readU16(n) || !p.readU16(baseline))
        fail("Bad Font data", index);
    std::size_t entries = static_cast<std::size_t>(n) + 1;
    if (p.left() / 2 < entries)
        fail("Bad Font data", index);
    std::unique_ptr<std::uint16_t[]> offsets(new std::uint16_t[entries]);
    for (std::size_t i = 0; i < entries; i++) {
        p.readU16(offsets[i]);
        if (i > 0 && offsets[i] < offsets[i - 1])
            fail("Bad Font data", index);
    }
    // The glyph strip: without one the font has nothing to draw from.
    if (e.alphaIndex == 0)
        fail("Bad Font data", index);
    counted<mAlphaMap> strip(loadAlpha(e.alphaIndex, cache));
    if (!strip.get())
        return nullptr;
    if (offsets[n] > strip.get()->getSize().width)
        fail("Bad Font data", index);

    auto* font = new mFont(strip.get(), n, baseline, offsets.release());
    if (cache)
        slotObject(index, withRef(font));
    return font;
}

mFont2* mSuitCase::loadFont(int index, short size, std::uint16_t scale, std::uint16_t heightFactor)
{
    if (!validIndex(index) || (toc[index].type != tocEntry::ttDescriptor &&
                               toc[index].type != tocEntry::ttFontFile))
        fail("Suitcase Item not font", index);
    return loadTrueType(index, size, scale, heightFactor);
}

mFont2* mSuitCase::loadTrueType(int index, short size, std::uint16_t scale, std::uint16_t heightFactor)
{
    tocEntry& e = toc[index];
    int fileIndex = index;
    short pointSize = 12;
    int face = 0;
    std::uint16_t widthScale = 1000;
    std::uint16_t lineHeight = 1000;
    bool noHinting = false, ownHinting = false, mono = false;
    std::uint16_t type;

    if (e.type == tocEntry::ttDescriptor) {
        payload d;
        if (!takePayload(loadPayload(index, type, "Suitcase Item not font"), d))
            return nullptr;
        if (!d.skipPrefix() || d.left() < 44)
            fail("Bad Font data", index);
        unsigned char const* desc = d.here();
        pointSize = static_cast<short>(le16(desc + 12));
        face = le16(desc + 14);
        widthScale = le16(desc + 16);
        lineHeight = le16(desc + 18);
        if (size != 0)
            pointSize = size;
        if (scale != 0)
            widthScale = scale;
        if (heightFactor != 0)
            lineHeight = heightFactor;
        if (pointSize >= 1 && pointSize <= 64) {
            int bit = pointSize - 1;
            auto test = [&](int table) {
                return (desc[20 + 8 * table + bit / 8] >> (bit % 8)) & 1;
            };
            noHinting = test(0);
            ownHinting = test(1);
            mono = test(2);
        }
        // The font file is the entry the descriptor names.
        fileIndex = e.alphaIndex;
        if (!validIndex(fileIndex) || toc[fileIndex].type != tocEntry::ttFontFile)
            fail("Suitcase Item not font", index);
    } else {
        if (size != 0)
            pointSize = size;
        if (scale != 0)
            widthScale = scale;
        if (heightFactor != 0)
            lineHeight = heightFactor;
    }

    payload f;
    if (!takePayload(loadPayload(fileIndex, type, "Suitcase Item not font"), f))
        return nullptr;
    if (f.length < 4)
        fail("Bad Font data", index);
    std::size_t length = f.length;
    return new mFont2(pointSize, widthScale, lineHeight, face, f.bytes.release(), length, noHinting,
                      ownHinting, mono);
}

mCursor* mSuitCase::loadCursor(int index, bool cache)
{
    if (!validIndex(index) || toc[index].type != tocEntry::cursor)
        fail("SuitCase item not a cursor!", index);
    tocEntry& e = toc[index];
    if (e.object)
        return withRef(static_cast<mCursor*>(e.object));

    std::uint16_t type;
    payload p;
    if (!takePayload(loadPayload(index, type, "SuitCase item not a cursor!"), p))
        return nullptr;
    std::uint16_t hx, hy;
    if (!p.skipPrefix() || !p.readU16(hx) || !p.readU16(hy))
        fail("bad cursor data", 0);
    int width = e.width;
    int height = e.height;
    if (width > 0x7FFF || height > 0x7FFF)
        fail("bad cursor data", 0);
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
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
        plane.object = loadAlpha(e.alphaIndex, cache);
        if (plane.get() && (plane.get()->getSize().width != width ||
                            plane.get()->getSize().height != height))
            fail("Invalid Alpha entry!", e.alphaIndex);
    }
    counted<mBitmap> bitmap(mBitmap::create(mSize<short>(static_cast<short>(width),
                                                         static_cast<short>(height)),
                                            mBitmap::pf16Bit, nullptr, pixels.release(), plane.get()));
    mCursor* cursor = mCursor::create(bitmap.get(), mPoint<short>(static_cast<short>(hx),
                                                                  static_cast<short>(hy)));
    if (cache)
        slotObject(index, withRef(cursor));
    return cursor;
}

// ---- sounds ------------------------------------------------------------------------

namespace {

mIMemFile* decompressWith(mIMemFile* stream, unsigned char*& decoded, char* (*decoder)(char*))
{
    decoded = nullptr;
    std::unique_ptr<mIMemFile> holder(stream);
    std::size_t n = stream->getLength();
    if (n < 4 || le32(stream->getData()) != n - 4)
        return nullptr;
    std::unique_ptr<char[]> encoded(new (std::nothrow) char[n]);
    if (!encoded)
        return nullptr;
    std::memcpy(encoded.get(), stream->getData(), n);
    holder.reset();
    char* wave = decoder(encoded.get());
    if (!wave)
        return nullptr;
    decoded = reinterpret_cast<unsigned char*>(wave);
    std::uint32_t length = le32(decoded);
    return new mIMemFile(decoded, static_cast<std::size_t>(length) + 4, false);
}

} // namespace

mIMemFile* mSuitCase::internalDecompressSpeex(mIMemFile* stream, unsigned char*& decoded)
{
    return decompressWith(stream, decoded, deCompressSpeex);
}

mIMemFile* mSuitCase::internalDecompressVorbis(mIMemFile* stream, unsigned char*& decoded)
{
    return decompressWith(stream, decoded, deCompressVorbis);
}

mSoundEffect* mSuitCase::loadSound(int index, bool cache)
{
    if (!validIndex(index) || (toc[index].type != tocEntry::sound &&
                               toc[index].type != tocEntry::speex &&
                               toc[index].type != tocEntry::vorbis))
        fail("Suitcase Item not sound", index);
    tocEntry& e = toc[index];
    if (e.object)
        return withRef(static_cast<mSoundEffect*>(e.object));

    std::uint16_t type;
    mIMemFile* stream = loadPayload(index, type, "Suitcase Item not sound");
    if (!stream)
        return nullptr;
    unsigned char* decoded = nullptr;
    void (*freer)(char*) = nullptr;
    if (type == tocEntry::speex) {
        stream = internalDecompressSpeex(stream, decoded);
        freer = freeSpeexMem;
    } else if (type == tocEntry::vorbis) {
        stream = internalDecompressVorbis(stream, decoded);
        freer = freeVorbisMem;
    }
    if (!stream)
        return nullptr;
    std::unique_ptr<mIMemFile> holder(stream);
    struct waveFree {
        unsigned char* p;
        void (*f)(char*);
        ~waveFree()
        {
            if (p && f)
                f(reinterpret_cast<char*>(p));
        }
    } freeDecoded{decoded, freer};

    std::uint32_t prefix;
    if (!stream->readLE32(prefix))
        QORVA_THROW("Invalid wav data", 0, false);
    int rate = 0, channels = 0, bits = 0;
    std::uint32_t stated = mSoundObj::internalParseWav(stream, rate, channels, bits);
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0)
        QORVA_THROW("Invalid wav data", 0, false);
    // The data chunk's stated length is clamped to the bytes that are there.
    std::size_t present = stream->getLength() - static_cast<std::size_t>(stream->getCurrentPosition());
    std::size_t length = stated < present ? stated : present;
    if (bits == 16)
        length &= ~static_cast<std::size_t>(1);
    std::unique_ptr<unsigned char[]> samples(new (std::nothrow) unsigned char[length ? length : 1]);
    if (!samples)
        return nullptr;
    if (bits == 8) {
        stream->readBytes(samples.get(), static_cast<int>(length));
    } else {
        stream->readLE16s(reinterpret_cast<std::uint16_t*>(samples.get()), static_cast<int>(length / 2));
    }
    auto* sound = new mSoundEffect(rate, channels, bits, samples.release(), length);
    if (cache)
        slotObject(index, withRef(sound));
    return sound;
}

} // namespace Qor
