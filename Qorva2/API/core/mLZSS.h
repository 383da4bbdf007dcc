// mLZSS.h - the framework's LZSS codec (4096-byte ring, matches of 3 to 18
// bytes, ring pre-filled with spaces). Archive payloads stored with method 1
// are streams of this form.
#pragma once

#include <cstddef>
#include <memory>

namespace Qor {

class mDataOutput;
class lzssCompressor;

class mLzss {
public:
    // Decodes the inputLength bytes of a stream into output, which holds
    // exactly outputLength bytes (the raw length of the envelope). Every
    // output byte is bounded by outputLength: a stream that would write more,
    // that ends in the middle of an item, or that decodes to fewer bytes
    // throws QorvaError "Hit EOF on decompression" (value 0).
    static void uncompress(unsigned char const* input, unsigned char* output, size_t inputLength, size_t outputLength);

    // Encodes inputLength bytes and writes the stream to output as it goes,
    // one group (flag byte and up to eight items) per writeBytes call.
    // Returns the number of bytes written. A short write throws QorvaError
    // "Write error on compression" (value = bytes written so far).
    // (Each call sets up an encoder of its own; see mLzssEncoder.)
    static size_t compress(unsigned char const* input, mDataOutput& output, size_t inputLength);
};

// An encoder kept for many streams, as mLzss::compress writes them. Its
// ring and trees are set up once; a stream then clears only what the one
// before it used, so many short streams (an archive's small entries) do
// not each pay for setting up the whole ring.
class mLzssEncoder {
public:
    mLzssEncoder();
    ~mLzssEncoder();
    mLzssEncoder(mLzssEncoder const&) = delete;
    mLzssEncoder& operator=(mLzssEncoder const&) = delete;

    size_t compress(unsigned char const* input, mDataOutput& output, size_t inputLength);

private:
    std::unique_ptr<lzssCompressor> state;
};

} // namespace Qor
