// mSoundXFile.h - the growable memory file the speech and Vorbis decoders
// read from and write into, the WAV header they write, and the sample
// conversions of both decoders.
//
// An XFILE holds a length-prefixed blob: a u32 little-endian byte count, then
// the bytes. Positions count from the start of the buffer, so the first byte
// after the prefix is position 4.
#pragma once

#include <cstddef>
#include <cstdint>

struct XFILE {
    char* buffer;
    std::int32_t capacity;
    std::int32_t length;
    std::int32_t position;
    bool readOnly;
};

XFILE* _xfcreat();
// Wraps a caller's blob, whose prefix must be right; the blob is never
// written or freed through the XFILE.
XFILE* _xfcreat(void* blob, bool readOnly);
bool _xAssureSize(XFILE* x, long n);
std::size_t _xfread(void* dst, std::size_t size, std::size_t count, XFILE* x);
std::size_t _xfwrite(const void* src, std::size_t size, std::size_t count, XFILE* x);
int _xfputc(int c, XFILE* x);
int _xfgetc(XFILE* x);
bool _xfeof(XFILE* x);
int _xfseek(XFILE* x, long offset, int whence);
int _xfprintf(XFILE* x, const char* format, ...) __attribute__((format(printf, 2, 3)));
int _xfflush(XFILE* x);
int _xfclose(XFILE* x);
// Stores length - 4 in the prefix and hands the buffer to the caller (new[]);
// the record is left empty and must still be closed.
char* _xfretrievedata(XFILE* x);
void _xfdebugger();

// Writes the 44-byte PCM WAV header (sizes 0x7FFFFFFF until patched).
int write_wav_header(XFILE* out, int rate, int channels);
// Grows `out` by `size` bytes (at most 64 MB reserved) and writes the header.
int out_file_open(XFILE* out, int size, int rate, int channels);
// Reads a WAV header from just after "RIFF", its size and "WAVE": 1 with the
// fields filled, or -1 with a message on standard error.
int read_wav_header(XFILE* in, int* rate, int* channels, int* bits, int* dataSize);

// Speech decoding driver: 0 on success, 1 on failure. A forced mode of -1,
// channels -1 and rate 0 take the stream header's values.
int decompress(XFILE* in, XFILE* out, int enhance, int forceMode, int channels, int rate);
int simply_decompress(XFILE* in, XFILE* out);

void show_error(const char* format);
void show_error(const char* format, int value);

// A decoded speech value as written: clipped to +-32000, rounded half up.
std::int16_t speexToPcm16(float x);
// A decoded Vorbis value as written: times 32767, truncated, clamped.
std::int16_t vorbisToPcm16(float x);

// Neither decoder writes more sample data than this.
constexpr std::int32_t kMaxDecodedSoundBytes = 64 * 1024 * 1024;
