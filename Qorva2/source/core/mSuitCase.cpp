// mSuitCase.cpp - the .SUI resource archive reader: header, table of
// contents, envelopes, aliases, blobs, the version trailer and the cache of
// objects made from entries.
//
// Entries are read on demand, one payload at a time, from the stream the
// archive keeps open. Everything read from the archive is checked against
// what is there: every size is computed in size_t and compared with the
// bytes the stream holds before anything is allocated or copied. The
// objects themselves (pictures, fonts, sounds) are made by loaders that
// their own areas register.

#include "mSuitCase.h"
#include "mSuitCaseInternal.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "mError.h"
#include "mLZSS.h"
#include "mFile.h"
#include "mStream.h"

namespace Qor {

namespace {

constexpr std::uint16_t kSuitCaseType = 54;
constexpr std::uint32_t kFormatVersion = 0x00010001;
// The longest LZSS expansion: a group of 17 bytes gives at most 8 x 18.
constexpr std::size_t kMaxLzssGrowth = 9;

std::uint32_t le32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

[[noreturn]] void fail(char const* text, std::int32_t value)
{
    throw QorvaError(text, value, __FILE__, __LINE__, false);
}

// Registered object kinds: a handful (pictures, planes, fonts, cursors,
// sounds), so a fixed table filled while the library loads.
constexpr std::size_t kMaxKinds = 32;
std::array<archiveObjectKind, kMaxKinds> kinds{};
std::size_t kindCount = 0;
archiveLoaders loaders{};
archiveArrangeProc arranger = nullptr;

// A loader that was never registered.
template <class F>
F need(F loader, int index)
{
    if (!loader)
        fail("Suitcase Item kind not supported", index);
    return loader;
}

} // namespace

// ---- registration ------------------------------------------------------------------

archiveLoaders& registeredArchiveLoaders()
{
    return loaders;
}

void registerArchiveKind(archiveObjectKind const& kind)
{
    for (std::size_t i = 0; i < kindCount; i++) {
        if (kinds[i].thingType == kind.thingType) {
            kinds[i] = kind;
            return;
        }
    }
    if (kindCount == kMaxKinds)
        fail("Too many Suitcase object kinds", static_cast<std::int32_t>(kindCount));
    kinds[kindCount++] = kind;
}

archiveObjectKind const* findArchiveKind(std::uint16_t thingType)
{
    for (std::size_t i = 0; i < kindCount; i++)
        if (kinds[i].thingType == thingType)
            return &kinds[i];
    return nullptr;
}

void registerArchiveArranger(archiveArrangeProc arrange)
{
    arranger = arrange;
}

void arrangeArchiveEntries(std::vector<tocEntry>& entries)
{
    if (arranger)
        arranger(entries);
}

void releaseArchiveObject(mThing* object)
{
    archiveObjectKind const* kind = findArchiveKind(object->getThingType());
    if (kind && kind->release)
        kind->release(object);
    else
        delete object; // a raw payload's memory stream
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
    // A raw length that the stored bytes cannot possibly give is no payload;
    // nor is one past what the memory streams' 32-bit positions can reach.
    if (raw > 0x7FFFFFFFu || static_cast<std::size_t>(raw) > static_cast<std::size_t>(stored) * kMaxLzssGrowth)
        return nullptr;
    std::unique_ptr<unsigned char[]> rawBytes(new (std::nothrow) unsigned char[raw ? raw : 1]);
    if (!rawBytes)
        return nullptr;
    mLzss::uncompress(storedBytes.get(), rawBytes.get(), stored, raw);
    length = raw;
    return rawBytes.release();
}

} // namespace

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

std::string mSuitCase::getFilePath() const
{
    auto const* f = dynamic_cast<mFile const*>(input);
    return f && f->getPath() ? std::string(f->getPath()) : std::string();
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
    if (input->readBytes(magic, 4) != 4 || std::memcmp(magic, "SuIt", 4) != 0 || !input->readLE32(version) ||
        version != kFormatVersion || !input->readLE16(n))
        fail("Invalid Suitcase File", 0);
    toc = new tocEntry[n ? n : 1];
    for (int i = 0; i < n; i++) {
        tocEntry& e = toc[i];
        if (!input->readLE32(e.offset) || !input->readLE16(e.type) || !input->readLE16(e.alphaIndex) ||
            !input->readLE16(e.width) || !input->readLE16(e.height))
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
    static unsigned char const kinds[26] = {1, 1, 5,  2, 3, 4, 6,  7,  8, 9,  10, 11, 12,
                                            1, 1, 13, 7, 7, 0, 14, 15, 0, 16, 17, 1,  1};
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
    return validIndex(index) && (toc[index].type == tocEntry::ttDescriptor || toc[index].type == tocEntry::ttFontFile);
}

bool mSuitCase::isPictureType(std::uint16_t t)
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

// ---- the object cache --------------------------------------------------------------

void mSuitCase::cacheObject(int index, mThing* object)
{
    if (!validIndex(index)) {
        if (object)
            releaseArchiveObject(object);
        return;
    }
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

// For an alias the target's payload and raw type are used (one level: the
// target must be a picture or alpha plane); the alias keeps its own size and
// alpha index.
mIMemFile* mSuitCase::loadPayload(int index, std::uint16_t& type, char const* notPictureError)
{
    if (!validIndex(index))
        fail(notPictureError, index);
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

// ---- objects, through the registered loaders ---------------------------------------

mBitmap* mSuitCase::loadBitmap(int index, bool cache)
{
    return need(loaders.bitmap, index)(*this, index, cache);
}

mAlphaMap* mSuitCase::loadAlpha(int index, bool cache)
{
    return need(loaders.alpha, index)(*this, index, cache);
}

mPal8* mSuitCase::loadPal(int index, bool)
{
    return need(loaders.palette, index)(*this, index);
}

mFont* mSuitCase::loadFont(int index, bool cache)
{
    return need(loaders.font, index)(*this, index, cache);
}

mFont2* mSuitCase::loadFont(int index, short size, std::uint16_t scale, std::uint16_t heightFactor)
{
    return need(loaders.trueType, index)(*this, index, size, scale, heightFactor);
}

mCursor* mSuitCase::loadCursor(int index, bool cache)
{
    return need(loaders.cursor, index)(*this, index, cache);
}

mSoundEffect* mSuitCase::loadSound(int index, bool cache)
{
    return need(loaders.sound, index)(*this, index, cache);
}

} // namespace Qor
