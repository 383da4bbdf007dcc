// Stream interfaces' byte-order helpers and the memory streams.
#include "mStream.h"

#include <cstring>
#include <new>

#include "mFileInternal.h"

namespace Qor {

// ---------------------------------------------------------------------------
// Named byte-order helpers. They work on bytes, so they never depend on the
// host's order or on what the swap flag means on it.

bool mDataInput::readU8(uint8_t& v)
{
    return readBytes(&v, 1) == 1;
}

// On false v may already be half overwritten: mIMemFile copies the odd byte before it steps back.
// The value counts only when the result is true.
bool mDataInput::readLE16(uint16_t& v)
{
    return readLE16s(&v, 1) == 1;
}

bool mDataInput::readBE16(uint16_t& v)
{
    return readBE16s(&v, 1) == 1;
}

bool mDataInput::readLE32(uint32_t& v)
{
    return readLE32s(&v, 1) == 1;
}

bool mDataInput::readBE32(uint32_t& v)
{
    return readBE32s(&v, 1) == 1;
}

namespace {

// Reads n values of the given width through readWords/readLongs without
// swapping, then puts each value into host order from the stated file order.
template <typename T>
int readOrdered(mDataInput& in, T* v, int n, bool bigEndian)
{
    if (n <= 0 || !v)
        return 0;
    // May be less than n at the end of the data; only the values that arrived whole are converted.
    int got;
    if constexpr (sizeof(T) == 2)
        got = in.readWords(v, n, false);
    else
        got = in.readLongs(v, n, false);
    for (int i = 0; i < got; ++i) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v[i], sizeof(T));
        T x = 0;
        for (size_t k = 0; k < sizeof(T); ++k) {
            // Takes the most significant byte first. Bytes 12 34 (hex) give 0x1234 in big-endian
            // order and 0x3412 in little-endian order.
            size_t idx = bigEndian ? k : sizeof(T) - 1 - k;
            x = static_cast<T>((x << 8) | b[idx]);
        }
        v[i] = x;
    }
    return got;
}

// Returns how many whole values were written. The caller's array is never changed, as the bytes
// are arranged in buf.
template <typename T>
int writeOrdered(mDataOutput& out, T const* v, int n, bool bigEndian)
{
    if (n <= 0 || !v)
        return 0;
    // Encode in pieces so that a large array needs no large temporary.
    constexpr int kChunk = 256;
    unsigned char buf[kChunk * sizeof(T)];
    int done = 0;
    while (done < n) {
        // 600 values go out as 256, 256 and 88.
        int cnt = n - done < kChunk ? n - done : kChunk;
        for (int i = 0; i < cnt; ++i) {
            T x = v[done + i];
            for (size_t k = 0; k < sizeof(T); ++k) {
                // k counts from the lowest byte. For 0x1234 in big-endian order, 0x34 lands at
                // index 1 and 0x12 at index 0.
                size_t idx = bigEndian ? sizeof(T) - 1 - k : k;
                buf[i * sizeof(T) + idx] = static_cast<unsigned char>(x >> (8 * k));
            }
        }
        int bytes = cnt * static_cast<int>(sizeof(T));
        int wrote = out.writeBytes(buf, bytes);
        // A short write ends the run. If 10 bytes of 32-bit values went out, two values are
        // counted, though two bytes of the third are already in the stream.
        if (wrote != bytes)
            return done + (wrote > 0 ? wrote / static_cast<int>(sizeof(T)) : 0);
        done += cnt;
    }
    return done;
}

} // namespace

int mDataInput::readLE16s(uint16_t* v, int n)
{
    return readOrdered(*this, v, n, false);
}
int mDataInput::readBE16s(uint16_t* v, int n)
{
    return readOrdered(*this, v, n, true);
}
int mDataInput::readLE32s(uint32_t* v, int n)
{
    return readOrdered(*this, v, n, false);
}
int mDataInput::readBE32s(uint32_t* v, int n)
{
    return readOrdered(*this, v, n, true);
}

bool mDataOutput::writeU8(uint8_t v)
{
    return writeBytes(&v, 1) == 1;
}

bool mDataOutput::writeLE16(uint16_t v)
{
    return writeLE16s(&v, 1) == 1;
}
bool mDataOutput::writeBE16(uint16_t v)
{
    return writeBE16s(&v, 1) == 1;
}
bool mDataOutput::writeLE32(uint32_t v)
{
    return writeLE32s(&v, 1) == 1;
}
bool mDataOutput::writeBE32(uint32_t v)
{
    return writeBE32s(&v, 1) == 1;
}

int mDataOutput::writeLE16s(uint16_t const* v, int n)
{
    return writeOrdered(*this, v, n, false);
}
int mDataOutput::writeBE16s(uint16_t const* v, int n)
{
    return writeOrdered(*this, v, n, true);
}
int mDataOutput::writeLE32s(uint32_t const* v, int n)
{
    return writeOrdered(*this, v, n, false);
}
int mDataOutput::writeBE32s(uint32_t const* v, int n)
{
    return writeOrdered(*this, v, n, true);
}

// ---------------------------------------------------------------------------
// Memory input

mIMemFile::mIMemFile(void const* data, size_t length, bool own)
{
    thingType = 13;
    start = static_cast<unsigned char const*>(data);
    // A null block is read as empty, whatever length was passed.
    if (!start)
        length = 0;
    current = start;
    end = start + length;
    // An owned block must come from new unsigned char[], because the destructor releases it with
    // delete[].
    owns = own && start != nullptr;
}

mIMemFile::mIMemFile()
{
    thingType = 13;
}

mIMemFile::~mIMemFile()
{
    if (owns)
        delete[] start;
}

int32_t mIMemFile::getCurrentPosition()
{
    return static_cast<int32_t>(current - start);
}

bool mIMemFile::seek(int32_t offset, mFile::mSeekPos origin)
{
    // Positions are checked as numbers so that no pointer ever leaves the block.
    int64_t base;
    switch (origin) {
    case mFile::fromStart:
        base = 0;
        break;
    case mFile::fromCurrent:
        base = current - start;
        break;
    case mFile::fromEnd:
        base = end - start;
        break;
    default:
        return false;
    }
    // 64 bits wide, so the sum cannot overflow. The end itself is a valid target: in 10 bytes, -4
    // from the end gives 6, while +1 is refused and the position stays put.
    int64_t target = base + offset;
    if (target < 0 || target > end - start)
        return false;
    current = start + target;
    return true;
}

int mIMemFile::readBytes(void* buf, int n)
{
    // This also catches the null block, so memcpy never sees a null source.
    if (n <= 0 || current >= end)
        return 0;
    size_t left = static_cast<size_t>(end - current);
    size_t cnt = static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left;
    std::memcpy(buf, current, cnt);
    current += cnt;
    return static_cast<int>(cnt);
}

int mIMemFile::readWords(uint16_t* buf, int n, bool swap)
{
    // The upper limit keeps n * 2 within an int.
    if (n <= 0 || n > INT32_MAX / 2)
        return 0;
    int got = readBytes(buf, n * 2);
    // With 5 bytes left and 4 words asked for, 2 words are returned and the fifth byte can be read
    // again.
    if (got & 1) {
        --current; // the half word stays unread
        --got;
    }
    int words = got / 2;
    if (swap)
        swapWords(buf, words);
    return words;
}

int mIMemFile::readLongs(uint32_t* buf, int n, bool swap)
{
    if (n <= 0 || n > INT32_MAX / 4)
        return 0;
    int got = readBytes(buf, n * 4);
    // With 11 bytes left and 3 values asked for, 2 are returned and the last 3 bytes stay unread.
    int rest = got & 3;
    current -= rest; // an incomplete value stays unread
    int longs = got / 4;
    if (swap)
        swapLongs(buf, longs);
    return longs;
}

// Ends a line at CR, LF or CR LF and leaves the ending out. An empty result can be an empty line
// or the end of the data, so callers need atEOF() to tell them apart.
std::string mIMemFile::readLine()
{
    if (current >= end)
        return std::string();
    unsigned char const* p = current;
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    std::string line(reinterpret_cast<char const*>(current), static_cast<size_t>(p - current));
    if (p < end) {
        // The bound is tested before p[1] is read, since a CR may be the very last byte.
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            p += 2;
        else
            p += 1;
    }
    current = p;
    return line;
}

bool mIMemFile::atEOF()
{
    return current >= end;
}

mDir* mIMemFile::getBasePath()
{
    // A memory block has no folder of its own, so the preferences folder stands in.
    return appPrefsDir();
}

// ---------------------------------------------------------------------------
// Memory output

mOMemFile::mOMemFile()
{
    thingType = 14;
}

mOMemFile::~mOMemFile()
{
    delete[] start;
}

// Makes room for n bytes or throws; it does not return false. A request for 1 byte gives 4096 and
// one for 4097 gives 8192. The largest block is 2147479552 bytes, as the next multiple no longer
// fits an int32.
bool mOMemFile::ensureLength(int32_t n)
{
    int32_t capacity = getCapacity();
    if (n <= capacity)
        return true;
    // Round up to the next multiple of 4096; never beyond what an int32
    // position can address.
    int64_t want = (static_cast<int64_t>(n) + 4095) / 4096 * 4096;
    if (want > INT32_MAX)
        throw std::bad_alloc();
    // The new bytes are zeroed: a gap left by a seek beyond the end must not
    // carry old heap contents into data that may end up in a file.
    unsigned char* buf = new unsigned char[static_cast<size_t>(want)]();
    // Kept as offsets, because pointers into the old block mean nothing once it is deleted. The
    // new block was allocated first, so a throw leaves the stream as it was.
    int32_t pos = getCurrentPosition();
    int32_t len = getDataLength();
    if (start)
        std::memcpy(buf, start, static_cast<size_t>(capacity));
    delete[] start;
    start = buf;
    current = buf + pos;
    mark = buf + len;
    cap = buf + want;
    return true;
}

// Writes all n bytes or none. src must not point into this stream's own block, since growing
// deletes that block before the copy.
int mOMemFile::writeBytes(void const* src, int n)
{
    if (n <= 0)
        return 0;
    int32_t pos = getCurrentPosition();
    if (static_cast<int64_t>(pos) + n > INT32_MAX)
        return 0;
    ensureLength(pos + n);
    std::memcpy(current, src, static_cast<size_t>(n));
    current += n;
    // The end of the data only moves forward: overwriting earlier bytes does not shorten it, and a
    // write after a gap takes the zeroed gap in.
    if (current > mark)
        mark = current;
    return n;
}

// Values go out in the host's byte order; writeLE16s() and writeBE16s() fix the order.
int mOMemFile::writeWords(uint16_t const* v, int n)
{
    if (n <= 0 || n > INT32_MAX / 2)
        return 0;
    return writeBytes(v, n * 2) / 2;
}

int mOMemFile::writeLongs(uint32_t const* v, int n)
{
    if (n <= 0 || n > INT32_MAX / 4)
        return 0;
    return writeBytes(v, n * 4) / 4;
}

bool mOMemFile::writeLine(char const* text)
{
    if (!text)
        text = "";
    int len = static_cast<int>(std::strlen(text));
    char const* eol = appStdEOL();
    int eolLen = static_cast<int>(std::strlen(eol));
    // An empty text is tested apart because writeBytes() returns 0 for it. The line ending is
    // written even when the text failed.
    bool ok = len == 0 || writeBytes(text, len) == len;
    return writeBytes(eol, eolLen) == eolLen && ok;
}

int32_t mOMemFile::getCurrentPosition()
{
    return start ? static_cast<int32_t>(current - start) : 0;
}

bool mOMemFile::seek(int32_t offset, mFile::mSeekPos origin)
{
    int64_t base;
    switch (origin) {
    case mFile::fromStart:
        base = 0;
        break;
    case mFile::fromCurrent:
        base = getCurrentPosition();
        break;
    case mFile::fromEnd:
        base = getDataLength();
        break;
    default:
        return false;
    }
    int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX)
        return false;
    // Seeking past the end reserves room but does not move mark, so the data grows only with the
    // next write.
    ensureLength(static_cast<int32_t>(target));
    // A seek to 0 on a fresh stream allocates nothing, and start is still null.
    if (start)
        current = start + target;
    return true;
}

mDir* mOMemFile::getBasePath()
{
    return appPrefsDir();
}

void mOMemFile::reset()
{
    // The block is kept for reuse. Zeroing the used part keeps the promise that a later gap reads
    // as zeros.
    if (start)
        std::memset(start, 0, static_cast<size_t>(mark - start));
    current = mark = start;
}

// Hands the block to the caller, who must release it with delete[]; it is null if nothing was
// allocated. Take the data length first, because mark is cleared too. The stream can then be
// written afresh.
unsigned char* mOMemFile::releaseData()
{
    unsigned char* data = start;
    start = current = mark = cap = nullptr;
    return data;
}

} // namespace Qor
