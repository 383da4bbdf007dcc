// mSuitCasePacker.cpp - the .SUI resource archive writer.
//
// Entries accumulate in memory; finish() (or the destructor) lays the
// archive out - through the arranger the graphics area registers: alpha
// planes last, identical planes stored once - and writes
// it in one pass into a temporary file beside the target, which is renamed
// over the target only when every write succeeded. Each payload is stored
// LZSS-compressed when that is strictly shorter, else as it is.

#include "mSuitCase.h"
#include "mSuitCaseInternal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mError.h"
#include "mLZSS.h"
#include "mStream.h"

namespace Qor {

namespace {

constexpr std::uint16_t kPackerType = 55;
constexpr std::uint32_t kFormatVersion = 0x00010001;
constexpr std::size_t kMaxEntries = 0xFFFF;
// Largest payload body: its envelope and prefix must fit the 32-bit fields
// and the stream interface's int counts.
constexpr std::size_t kMaxBody = 0x7FFFFFFF - 16;
// Largest room a memory stream can make at once (whole pages below 2^31).
constexpr std::size_t kMaxRoom = 0x7FFFF000;

[[noreturn]] void writeFailed()
{
    QORVA_THROW("Suitcase write failed", 0, false);
}

void putLE16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Finishes a payload: the placeholder prefix gets the body's length.
void closePayload(mOMemFile* payload)
{
    std::int32_t length = payload->getDataLength();
    payload->seek(0, mFile::fromStart);
    payload->writeLE32(static_cast<std::uint32_t>(length - 4));
    payload->seek(length, mFile::fromStart);
}

// The body length an object entry's record promises (pictures, planes and
// cursors by their size; 0 when the record does not tell), so that a large
// picture's payload is not grown a page at a time, with everything written
// so far copied again at every page.
std::size_t bodyLength(tocEntry const& e)
{
    std::size_t pixels = static_cast<std::size_t>(e.width) * e.height;
    switch (e.type) {
    case tocEntry::image8Bit:
        return 512 + pixels;
    case tocEntry::image16Bit:
        return 2 * pixels;
    case tocEntry::alpha:
        return pixels;
    case tocEntry::cursor:
        return 4 + 2 * pixels;
    case tocEntry::image24Bit:
        return 3 * pixels;
    case tocEntry::image32Bit:
        return 4 * pixels;
    default:
        return 0;
    }
}

// Writes go to the file in pieces of about this size.
constexpr std::size_t kWriteBuffer = 64 * 1024;

} // namespace

// An archive of many small entries would otherwise spend most of its time
// setting up an encoder and two memory streams for each entry, and make two
// system calls for each: one encoder, two streams and a write buffer serve
// every entry.
struct mSuitCasePacker::workspace {
    mLzssEncoder coder;
    mOMemFile payload;                  // an object entry's payload
    mOMemFile packed;                   // the compressed attempt
    std::vector<unsigned char> pending; // written, not yet in the file
};

void IntelMacWriteWords(mOMemFile* stream, void const* words, int count)
{
    stream->writeLE16s(static_cast<std::uint16_t const*>(words), count);
}

// ---- building ---------------------------------------------------------------------

mSuitCasePacker::mSuitCasePacker(char const* path)
    : output(nullptr), indexed(0), finalPath(nullptr), tempPath(nullptr), finished(false), succeeded(false)
{
    thingType = kPackerType;
    auto* version = static_cast<std::uint32_t*>(allocExtension(kPackerType, 4));
    if (version)
        *version = 0;
    // The target's framework path (a relative path lies in the preferences
    // folder); the archive is written beside it and renamed over it.
    mFile target(path);
    std::string finalName = target.getPath();
    std::string temp = finalName + ".tmp";
    finalPath = new char[finalName.size() + 1];
    std::memcpy(finalPath, finalName.c_str(), finalName.size() + 1);
    tempPath = new char[temp.size() + 1];
    std::memcpy(tempPath, temp.c_str(), temp.size() + 1);
    try {
        work = std::make_unique<workspace>();
        output = new mOutputFile(tempPath, true, mFile::outNone);
    } catch (...) {
        delete[] finalPath;
        delete[] tempPath;
        throw;
    }
}

mSuitCasePacker::~mSuitCasePacker()
{
    if (!finished) {
        try {
            finish();
        } catch (...) {
            // A failed write (or memory running out on the way) cannot be
            // reported from a destructor; the old archive (if any) is left
            // as it was.
        }
    }
    releaseAll();
    delete output;
    if (!succeeded)
        std::remove(tempPath);
    delete[] finalPath;
    delete[] tempPath;
}

void mSuitCasePacker::setVersion(std::uint32_t version)
{
    auto* v = static_cast<std::uint32_t*>(getExtension(kPackerType));
    if (v)
        *v = version;
}

std::uint32_t mSuitCasePacker::getVersion() const
{
    auto const* v = static_cast<std::uint32_t const*>(getExtension(kPackerType));
    return v ? *v : 0;
}

void mSuitCasePacker::checkRoom()
{
    if (entries.size() + 1 > kMaxEntries)
        QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(entries.size()), false);
}

int mSuitCasePacker::add(void const* data, std::size_t length, tocEntry::scObjType type, std::uint16_t link)
{
    switch (type) {
    case tocEntry::image8Bit:
    case tocEntry::image16Bit:
    case tocEntry::alpha:
    case tocEntry::font:
    case tocEntry::cursor:
    case tocEntry::alias:
    case tocEntry::image32Bit:
    case tocEntry::image24Bit:
        // These are written from objects (or, for an alias, carry no payload).
        QORVA_THROW("Invalid Suitcase entry type", type, false);
    default:
        break;
    }
    if (length > kMaxBody || (length && !data))
        QORVA_THROW("Suitcase entry too large", 0, false);
    checkRoom();
    auto* payload = new mOMemFile();
    payload->writeLE32(static_cast<std::uint32_t>(length));
    if (length)
        payload->writeBytes(data, static_cast<int>(length));
    tocEntry e;
    e.type = type;
    e.alphaIndex = link;
    e.object = payload;
    entries.push_back(e);
    return indexed++;
}

// ---- writing ------------------------------------------------------------------------

void mSuitCasePacker::writeChecked(void const* data, std::size_t length)
{
    auto const* p = static_cast<unsigned char const*>(data);
    std::vector<unsigned char>& pending = work->pending;
    if (pending.size() + length <= kWriteBuffer) {
        pending.insert(pending.end(), p, p + length);
        return;
    }
    flushPending();
    if (length < kWriteBuffer) {
        pending.assign(p, p + length);
        return;
    }
    writeThrough(p, length);
}

// The position in the archive the next write lands at.
std::int32_t mSuitCasePacker::writePosition()
{
    std::int32_t here = output->getCurrentPosition();
    if (here < 0 || work->pending.size() > static_cast<std::size_t>(INT32_MAX - here))
        writeFailed();
    return here + static_cast<std::int32_t>(work->pending.size());
}

void mSuitCasePacker::flushPending()
{
    std::vector<unsigned char>& pending = work->pending;
    if (!pending.empty())
        writeThrough(pending.data(), pending.size());
    pending.clear();
}

void mSuitCasePacker::writeThrough(unsigned char const* p, std::size_t length)
{
    while (length > 0) {
        int chunk = length > (1u << 30) ? (1 << 30) : static_cast<int>(length);
        if (output->writeBytes(p, chunk) != chunk)
            writeFailed();
        p += chunk;
        length -= static_cast<std::size_t>(chunk);
    }
}

void mSuitCasePacker::compressAndWrite(mOMemFile* payload)
{
    std::size_t raw = static_cast<std::size_t>(payload->getDataLength());
    unsigned char const* bytes = payload->getData();
    // The compressed attempt is made in memory, so the file only ever
    // receives the form that is kept. Its room is made at once (at most one
    // flag byte per eight bytes and one group more): grown page by page, the
    // attempt would be copied whole at every page.
    mOMemFile& packed = work->packed;
    packed.reset();
    std::size_t room = raw + raw / 8 + 18;
    if (room <= kMaxRoom)
        packed.ensureLength(static_cast<std::int32_t>(room));
    std::size_t stored = raw ? work->coder.compress(bytes, packed, raw) : 0;
    unsigned char envelope[12];
    putLE32(envelope, static_cast<std::uint32_t>(raw));
    if (stored < raw) {
        putLE32(envelope + 4, static_cast<std::uint32_t>(stored));
        putLE32(envelope + 8, 1);
        writeChecked(envelope, 12);
        writeChecked(packed.getData(), stored);
    } else {
        putLE32(envelope + 4, static_cast<std::uint32_t>(raw));
        putLE32(envelope + 8, 0);
        writeChecked(envelope, 12);
        if (raw)
            writeChecked(bytes, raw);
    }
}

// An object entry's payload is written by its kind; anything else is a
// raw payload kept as it was added.
void mSuitCasePacker::writeEntry(tocEntry& e)
{
    archiveObjectKind const* kind = e.object ? findArchiveKind(e.object->getThingType()) : nullptr;
    if (!kind || !kind->writeBody) {
        compressAndWrite(static_cast<mOMemFile*>(e.object));
        return;
    }
    mOMemFile& payload = work->payload;
    payload.reset();
    std::size_t room = 4 + bodyLength(e);
    if (room <= kMaxRoom)
        payload.ensureLength(static_cast<std::int32_t>(room));
    payload.writeLE32(0);
    kind->writeBody(e.object, payload);
    closePayload(&payload);
    compressAndWrite(&payload);
}

void mSuitCasePacker::finish()
{
    if (finished)
        return;
    finished = true;
    // 1-3: entries that refer to others are linked (alpha planes last,
    // each distinct plane stored once).
    arrangeArchiveEntries(entries);
    if (entries.size() > kMaxEntries)
        QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(entries.size()), false);

    // 4: header and room for the table of contents.
    std::size_t n = entries.size();
    unsigned char header[10];
    std::memcpy(header, "SuIt", 4);
    putLE32(header + 4, kFormatVersion);
    putLE16(header + 8, static_cast<std::uint16_t>(n));
    writeChecked(header, 10);
    std::vector<unsigned char> table(12 * n);
    if (n)
        writeChecked(table.data(), table.size());

    // 5: the envelopes, in entry order.
    for (tocEntry& e : entries) {
        e.offset = static_cast<std::uint32_t>(writePosition());
        writeEntry(e);
    }

    // 6: the version trailer.
    std::uint32_t version = getVersion();
    if (version != 0) {
        unsigned char trailer[8];
        std::memcpy(trailer, "VeRs", 4);
        putLE32(trailer + 4, version);
        writeChecked(trailer, 8);
    }

    flushPending();

    // 7: the table of contents.
    for (std::size_t i = 0; i < n; i++) {
        unsigned char* r = &table[12 * i];
        putLE32(r, entries[i].offset);
        putLE16(r + 4, entries[i].type);
        putLE16(r + 6, entries[i].alphaIndex);
        putLE16(r + 8, entries[i].width);
        putLE16(r + 10, entries[i].height);
    }
    if (!output->seek(10, mFile::fromStart))
        writeFailed();
    if (n)
        writeChecked(table.data(), table.size());
    flushPending();

    // 8: close, then put the archive in place.
    bool ok = output->flush() && !output->hadError();
    delete output;
    output = nullptr;
    if (!ok || std::rename(tempPath, finalPath) != 0) {
        std::remove(tempPath);
        writeFailed();
    }
    succeeded = true;
}

void mSuitCasePacker::releaseAll()
{
    for (tocEntry& e : entries) {
        if (e.object)
            releaseArchiveObject(e.object);
        e.object = nullptr;
    }
    entries.clear();
}

} // namespace Qor
