// mSoundXFile.cpp - the growable memory file of the sound decoders and the
// WAV header they write.

#include "mSoundXFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Gives the sound decoders a file in memory whose first four bytes are kept for a little-endian
// data length. Position and length count from the start of the buffer, prefix included, so data
// begins at 4. Writes grow the buffer through _xAssureSize, and _xfretrievedata fills in the
// prefix and hands the buffer to the caller. On top of this sit the writing and checking of WAV
// headers and the conversion of float samples to 16 bits.
std::uint32_t getLE32(char const* p)
{
    auto const* u = reinterpret_cast<unsigned char const*>(p);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16) | (std::uint32_t(u[3]) << 24);
}

void putLE32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<char>(v >> (8 * i));
}

bool writeLE32(XFILE* x, std::uint32_t v)
{
    char b[4];
    putLE32(b, v);
    return _xfwrite(b, 4, 1, x) == 1;
}

bool writeLE16(XFILE* x, std::uint16_t v)
{
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    return _xfwrite(b, 2, 1, x) == 1;
}

} // namespace

// Starts without a buffer; the first write allocates one. Returns null if memory runs out.
XFILE* _xfcreat()
{
    return new (std::nothrow) XFILE{nullptr, 0, 0, 0, false};
}

// Wraps the caller's blob without copying it, so the blob must outlive the file. Its prefix gives
// the number of bytes after it: a prefix of 100 makes a file of 104 bytes, read from position 4.
// The limit keeps that sum within a signed 32-bit value.
XFILE* _xfcreat(void* blob, bool readOnly)
{
    if (!blob)
        return nullptr;
    std::uint32_t n = getLE32(static_cast<char*>(blob));
    if (n > 0x7FFFFFFFu - 4)
        return nullptr;
    auto size = static_cast<std::int32_t>(n + 4);
    return new (std::nothrow) XFILE{static_cast<char*>(blob), size, size, 4, readOnly};
}

bool _xAssureSize(XFILE* x, long n)
{
    if (!x || n < 0 || x->readOnly)
        return false;
    long long need = (long long)x->position + n;
    // The strict comparison means a buffer that would be filled exactly is grown as well.
    if (x->buffer && need < x->capacity)
        return true;
    long long want;
    // The 4 makes room for the prefix, and the size goes up to the next multiple of 1024: for n =
    // 2000, 2004 rounds down to 1024 and the buffer gets 2048 bytes.
    if (!x->buffer)
        want = (((long long)n + 4) & ~1023LL) + 1024;
    else {
        want = (need & ~1023LL) + 1024;
        // Large outputs grow by half again at least, so that writing many
        // small pieces does not copy the whole buffer every 1024 bytes.
        long long step = ((long long)x->capacity + x->capacity / 2) & ~1023LL;
        // At a capacity of 65536 the step is 98304, which wins over a request that needs only a
        // few bytes more.
        if (x->capacity >= 65536 && step > want)
            want = step;
    }
    if (want > 0x7FFFFFFFLL)
        return false;
    // The parentheses zero the new bytes, so a gap left by seeking past the end and writing there
    // reads as zeros.
    char* grown = new (std::nothrow) char[static_cast<std::size_t>(want)]();
    if (!grown)
        return false;
    if (x->buffer) {
        std::memcpy(grown, x->buffer, static_cast<std::size_t>(x->length));
        delete[] x->buffer;
    } else {
        x->position = 4;
        x->length = 4;
    }
    x->buffer = grown;
    x->capacity = static_cast<std::int32_t>(want);
    return true;
}

// Works like fread but returns 0 without moving when not even one whole item is left.
std::size_t _xfread(void* dst, std::size_t size, std::size_t count, XFILE* x)
{
    if (!x || !x->buffer || size == 0 || x->position >= x->length)
        return 0;
    auto remaining = static_cast<std::size_t>(x->length - x->position);
    std::size_t whole = remaining / size;
    if (whole == 0)
        return 0;
    // When fewer items remain than asked for, the broken tail is copied too: with 10 bytes left, 5
    // items of 4 bytes copy all 10, end the file and return 2.
    std::size_t bytes = count <= whole ? size * count : remaining;
    std::memcpy(dst, x->buffer + x->position, bytes);
    x->position += static_cast<std::int32_t>(bytes);
    return count <= whole ? count : whole;
}

std::size_t _xfwrite(const void* src, std::size_t size, std::size_t count, XFILE* x)
{
    // Dividing the limit by size tests the product before it is formed, so size * count cannot
    // overflow below. A write is all or nothing.
    if (!x || size == 0 || count == 0 || x->readOnly || count > 0x7FFFFFFFu / size)
        return 0;
    std::size_t bytes = size * count;
    if (!_xAssureSize(x, static_cast<long>(bytes)))
        return 0;
    std::memcpy(x->buffer + x->position, src, bytes);
    x->position += static_cast<std::int32_t>(bytes);
    if (x->position > x->length)
        x->length = x->position;
    return count;
}

int _xfputc(int c, XFILE* x)
{
    auto b = static_cast<unsigned char>(c);
    return _xfwrite(&b, 1, 1, x) == 1 ? b : -1;
}

int _xfgetc(XFILE* x)
{
    unsigned char b;
    return _xfread(&b, 1, 1, x) == 1 ? b : -1;
}

bool _xfeof(XFILE* x)
{
    return !x || x->position >= x->length;
}

// Offsets with whence 0 count from the first data byte, so offset 40 lands at buffer position 44.
// Targets inside the prefix are refused. A writable file may seek past its end, and its length
// changes only when something is written there.
int _xfseek(XFILE* x, long offset, int whence)
{
    if (!x)
        return -1;
    long long target;
    switch (whence) {
    case 0:
        target = (long long)offset + 4;
        break;
    case 1:
        target = (long long)x->position + offset;
        break;
    case 2:
        target = (long long)x->length + offset;
        break;
    default:
        return -1;
    }
    if (target < 4 || target > 0x7FFFFFFFLL || (x->readOnly && target > x->capacity))
        return -1;
    x->position = static_cast<std::int32_t>(target);
    return 0;
}

int _xfprintf(XFILE* x, const char* format, ...)
{
    if (!x || x->readOnly)
        return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args, so the real formatting needs its own copy; each way out
    // must end that copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0 || n > 10000) {
        va_end(again);
        return -1;
    }
    // The extra byte is for the terminating zero of vsnprintf, which the position and length below
    // leave out, so the next write replaces it.
    if (n == 0 || !_xAssureSize(x, n + 1)) {
        va_end(again);
        return 0;
    }
    std::vsnprintf(x->buffer + x->position, static_cast<std::size_t>(n) + 1, format, again);
    va_end(again);
    x->position += n;
    if (x->position > x->length)
        x->length = x->position;
    return n;
}

int _xfflush(XFILE*)
{
    return 0;
}

int _xfclose(XFILE* x)
{
    if (!x)
        return 0;
    // A read-only buffer belongs to whoever passed in the blob; only a writable one is freed here.
    if (!x->readOnly)
        delete[] x->buffer;
    delete x;
    return 0;
}

char* _xfretrievedata(XFILE* x)
{
    if (!x || !x->buffer || x->readOnly)
        return nullptr;
    char* b = x->buffer;
    // The prefix counts the data alone. Resetting the file afterwards leaves the caller sole owner
    // of the buffer, to be freed with delete[], and a later _xfclose frees just the XFILE.
    putLE32(b, static_cast<std::uint32_t>(x->length - 4));
    *x = XFILE{nullptr, 0, 0, 0, false};
    return b;
}

void _xfdebugger() {}

// Writes a 44-byte header for 16-bit PCM and returns 1, or 0 as soon as one write fails. Both
// length fields hold 0x7FFFFFFF because the sample count is not yet known; the Vorbis decoder
// replaces them afterwards.
int write_wav_header(XFILE* out, int rate, int channels)
{
    bool ok = _xfwrite("RIFF", 4, 1, out) == 1 && writeLE32(out, 0x7FFFFFFF) && _xfwrite("WAVEfmt ", 8, 1, out) == 1 &&
              writeLE32(out, 16) && writeLE16(out, 1) && writeLE16(out, static_cast<std::uint16_t>(channels)) &&
              writeLE32(out, static_cast<std::uint32_t>(rate)) &&
              writeLE32(out, static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 2) &&
              writeLE16(out, static_cast<std::uint16_t>(channels * 2)) && writeLE16(out, 16) &&
              _xfwrite("data", 4, 1, out) == 1;
    return ok && writeLE32(out, 0x7FFFFFFF) ? 1 : 0;
}

int out_file_open(XFILE* out, int size, int rate, int channels)
{
    // Reserves room up front to avoid regrowing, with at least the header and at most the largest
    // decoded image. A failed reservation shows up when the header is written.
    long reserve = size < 44 ? 44 : size;
    if (reserve > kMaxDecodedSoundBytes + 44L)
        reserve = kMaxDecodedSoundBytes + 44L;
    _xAssureSize(out, reserve);
    return write_wav_header(out, rate, channels);
}

namespace {

bool readTag(XFILE* in, char tag[4])
{
    return _xfread(tag, 4, 1, in) == 1;
}

bool readU32(XFILE* in, std::uint32_t& v)
{
    char b[4];
    if (_xfread(b, 4, 1, in) != 1)
        return false;
    v = getLE32(b);
    return true;
}

bool readU16(XFILE* in, std::uint16_t& v)
{
    unsigned char b[2];
    if (_xfread(b, 2, 1, in) != 1)
        return false;
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

// Skips chunks until `want`; false at the end of the input.
bool findChunk(XFILE* in, char const* want, std::uint32_t& size)
{
    char tag[4];
    while (readTag(in, tag) && readU32(in, size)) {
        if (std::memcmp(tag, want, 4) == 0)
            return true;
        // The seek moves by the stated size; on a read-only file a size reaching past the end
        // fails and ends the search.
        if (_xfseek(in, static_cast<long>(size), 1) != 0)
            return false;
    }
    return false;
}

} // namespace

// Expects the position at a chunk header inside the WAVE form, since findChunk has no special case
// for RIFF. Returns 1 with the position at the first sample, or -1 after printing an error, in
// which case the outputs are untouched.
int read_wav_header(XFILE* in, int* rate, int* channels, int* bits, int* dataSize)
{
    std::uint32_t size = 0;
    if (!findChunk(in, "fmt ", size)) {
        show_error("Corrupted WAVE file: no \"fmt \"\n");
        return -1;
    }
    std::uint16_t tag = 0, ch = 0, align = 0, b = 0;
    std::uint32_t r = 0, byteRate = 0;
    if (size < 16 || !readU16(in, tag) || !readU16(in, ch) || !readU32(in, r) || !readU32(in, byteRate) ||
        !readU16(in, align) || !readU16(in, b)) {
        show_error("Corrupted WAVE file: no \"fmt \"\n");
        return -1;
    }
    // The derived fields must agree with the basic ones: 44100 Hz, stereo, 16 bits require a byte
    // rate of 176400 and a block align of 4.
    char const* problem = nullptr;
    if (tag != 1)
        problem = "Only PCM encoding is supported\n";
    else if (ch < 1 || ch > 2)
        problem = "Only mono and (intensity) stereo supported\n";
    else if (r != 8000 && r != 11025 && r != 16000 && r != 22050 && r != 32000 && r != 44100 && r != 48000)
        problem =
            "Only 8 kHz (narrowband) and 16 kHz (wideband) supported (plus 11.025 kHz and 22.05 kHz, but "
            "your mileage may vary)\n";
    else if (b != 8 && b != 16)
        problem = "Only 8/16-bit linear supported\n";
    else if (byteRate != ch * r * b / 8)
        problem = "Corrupted header: ByteRate mismatch\n";
    else if (align != ch * b / 8)
        problem = "Corrupted header: BlockAlign mismatch\n";
    if (problem) {
        show_error(problem);
        return -1;
    }
    if (_xfseek(in, static_cast<long>(size - 16), 1) != 0 || !findChunk(in, "data", size)) {
        show_error("Corrupted WAVE file: no \"data\"\n");
        return -1;
    }
    *rate = static_cast<int>(r);
    *channels = ch;
    *bits = b;
    *dataSize = static_cast<int>(size & 0x7FFFFFFF);
    return 1;
}

void show_error(const char* format)
{
    std::fputs(format, stderr);
}

void show_error(const char* format, int value)
{
    std::fprintf(stderr, format, value); // NOLINT: formats come from this file only
}

// Clamps to 32000 either way and rounds to the nearest integer, halves upward: 2.5 gives 3 and
// -2.5 gives -2. The negated comparison also catches NaN, which becomes 0, before the cast.
std::int16_t speexToPcm16(float x)
{
    if (!(x > -32000.f))
        x = x == x ? -32000.f : 0.f;
    else if (x > 32000.f)
        x = 32000.f;
    return static_cast<std::int16_t>(std::floor(x + 0.5f));
}

// Scales from the range -1 to 1 and cuts toward zero, so 0.5 becomes 16383. NaN gives 0 and values
// out of range are clamped, because casting them would be undefined.
std::int16_t vorbisToPcm16(float x)
{
    float v = x * 32767.f;
    if (v != v)
        return 0;
    if (v >= 32767.f)
        return 32767;
    if (v <= -32768.f)
        return -32768;
    return static_cast<std::int16_t>(static_cast<int>(v));
}
