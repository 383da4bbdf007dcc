// mLZSS.cpp - LZSS coding with a 4096-byte ring and binary search trees for
// the longest match.
//
// Stream: groups of one flag byte and up to eight items; flag bit set = one
// literal byte, bit clear = a two-byte match reference (12-bit ring position,
// 4-bit length - 3). The encoder's choices are fixed (see InsertNode) so that
// one input always gives the same stream on every machine.

#include "mLZSS.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "mError.h"
#include "mStream.h"

namespace {

constexpr int N = 4096;      // ring size
constexpr int F = 18;        // longest match
constexpr int THRESHOLD = 2; // matches up to this length are sent as literals
constexpr int NIL = N;       // "no node" in the trees

[[noreturn]] void hitEOF()
{
    throw Qor::QorvaError("Hit EOF on decompression", 0, __FILE__, __LINE__, false);
}

} // namespace

namespace Qor {

// The encoder's working object: a ring and its trees, kept for any number
// of streams. A stream starts from exactly the state a new object has; what
// the last stream changed is put back first, which for a short stream is a
// small part of the whole.
class lzssCompressor {
public:
    size_t run(unsigned char const* in, size_t inLen, mDataOutput& out);

private:
    void restore();
    void Encode();
    void InsertNode(short r);
    void DeleteNode(short p);
    void writeGroup(unsigned char const* group, int length);
    void advance(short& s, short& r);

    unsigned char const* input = nullptr;
    size_t left = 0;
    mDataOutput* output = nullptr;
    size_t written = 0;
    size_t taken = 0;
    // Ring positions the last stream may have put into the trees, counted
    // from the first one it inserts (N - 2F); N for every position.
    int touched = N;

    // Ring plus a mirror of its first F-1 bytes, so that comparisons need not
    // wrap. Everything starts as zero: the bytes past the initial spaces are
    // read by the match finder before they are filled.
    unsigned char text[N + F - 1] = {};
    short matchPosition = 0;
    short matchLength = 0;
    short lson[N + 1] = {};
    short rson[N + 257] = {}; // the 256 extra are the roots, one per first byte
    short dad[N + 1] = {};
};

size_t lzssCompressor::run(unsigned char const* in, size_t inLen, mDataOutput& out)
{
    restore();
    input = in;
    left = inLen;
    output = &out;
    written = 0;
    taken = 0;
    Encode();
    return written;
}

// Back to a new object's state. A node's sons are set when it is inserted
// and never read before, so only the fathers (NIL marks a node outside the
// trees), the roots, the ring and the match need it.
void lzssCompressor::restore()
{
    std::memset(text, ' ', N - F);
    std::memset(text + (N - F), 0, 2 * F - 1);
    matchPosition = 0;
    matchLength = 0;
    for (int i = N + 1; i <= N + 256; i++)
        rson[i] = NIL;
    if (touched >= N) {
        for (int i = 0; i < N; i++)
            dad[i] = NIL;
    } else {
        for (int k = 0; k < touched; k++)
            dad[(N - 2 * F + k) & (N - 1)] = NIL;
    }
    touched = 0;
}

void lzssCompressor::writeGroup(unsigned char const* group, int length)
{
    int n = output->writeBytes(group, length);
    if (n != length) {
        throw Qor::QorvaError("Write error on compression", static_cast<long>(written), __FILE__, __LINE__, false);
    }
    written += static_cast<size_t>(length);
}

void lzssCompressor::InsertNode(short r)
{
    int cmp = 1;
    unsigned char const* key = &text[r];
    short p = static_cast<short>(N + 1 + key[0]);
    rson[r] = lson[r] = NIL;
    matchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (rson[p] != NIL) {
                p = rson[p];
            } else {
                rson[p] = r;
                dad[r] = p;
                return;
            }
        } else {
            if (lson[p] != NIL) {
                p = lson[p];
            } else {
                lson[p] = r;
                dad[r] = p;
                return;
            }
        }
        int i;
        for (i = 1; i < F; i++) {
            cmp = static_cast<int>(key[i]) - static_cast<int>(text[p + i]);
            if (cmp != 0)
                break;
        }
        if (i == F)
            cmp = 0;
        // A longer match wins; an equal one found later does not replace it.
        if (i > matchLength) {
            matchPosition = p;
            matchLength = static_cast<short>(i);
            if (i >= F)
                break;
        }
    }
    // Full-length match: r takes p's place, so that a full match always
    // refers to the most recent occurrence.
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p)
        rson[dad[p]] = r;
    else
        lson[dad[p]] = r;
    dad[p] = NIL;
}

void lzssCompressor::DeleteNode(short p)
{
    if (dad[p] == NIL)
        return;
    short q;
    if (rson[p] == NIL) {
        q = lson[p];
    } else if (lson[p] == NIL) {
        q = rson[p];
    } else {
        q = lson[p];
        if (rson[q] != NIL) {
            do {
                q = rson[q];
            } while (rson[q] != NIL);
            rson[dad[q]] = lson[q];
            dad[lson[q]] = dad[q];
            lson[q] = lson[p];
            dad[lson[p]] = q;
        }
        rson[q] = rson[p];
        dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
        rson[dad[p]] = q;
    else
        lson[dad[p]] = q;
    dad[p] = NIL;
}

// The next ring position for both the oldest byte (s) and the newest (r).
void lzssCompressor::advance(short& s, short& r)
{
    s = static_cast<short>((s + 1) & (N - 1));
    r = static_cast<short>((r + 1) & (N - 1));
    if (touched < N)
        touched++;
}

void lzssCompressor::Encode()
{
    unsigned char group[17];
    group[0] = 0;
    int groupLen = 1;
    unsigned char mask = 1;

    short s = 0;
    short r = N - F;
    // r - F to r go into the trees first.
    touched = F + 1;

    int len = 0;
    while (len < F && left > 0) {
        text[r + len] = input[taken++];
        left--;
        len++;
    }
    if (len == 0)
        return;

    for (int i = 1; i <= F; i++)
        InsertNode(static_cast<short>(r - i));
    InsertNode(r);

    do {
        if (matchLength > len)
            matchLength = static_cast<short>(len);
        if (matchLength <= THRESHOLD) {
            matchLength = 1;
            group[0] |= mask;
            group[groupLen++] = text[r];
        } else {
            group[groupLen++] = static_cast<unsigned char>(matchPosition & 0xFF);
            group[groupLen++] =
                static_cast<unsigned char>(((matchPosition >> 4) & 0xF0) | (matchLength - (THRESHOLD + 1)));
        }
        mask = static_cast<unsigned char>(mask << 1);
        if (mask == 0) {
            writeGroup(group, groupLen);
            group[0] = 0;
            groupLen = 1;
            mask = 1;
        }
        int lastMatchLength = matchLength;
        int i;
        for (i = 0; i < lastMatchLength && left > 0; i++) {
            unsigned char c = input[taken++];
            left--;
            DeleteNode(s);
            text[s] = c;
            if (s < F - 1)
                text[s + N] = c;
            advance(s, r);
            InsertNode(r);
        }
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            advance(s, r);
            if (--len)
                InsertNode(r);
        }
    } while (len > 0);

    if (groupLen > 1)
        writeGroup(group, groupLen);
}

size_t mLzss::compress(unsigned char const* input, mDataOutput& output, size_t inputLength)
{
    if (inputLength == 0)
        return 0;
    return mLzssEncoder().compress(input, output, inputLength);
}

// About 29 KB of trees and ring: on the heap, not the stack.
mLzssEncoder::mLzssEncoder() : state(std::make_unique<lzssCompressor>()) {}

mLzssEncoder::~mLzssEncoder() = default;

size_t mLzssEncoder::compress(unsigned char const* input, mDataOutput& output, size_t inputLength)
{
    if (inputLength == 0)
        return 0;
    return state->run(input, inputLength, output);
}

namespace {

// The ring is never built: output byte j went to ring position
// (4078 + j) mod 4096, so a ring position holds the latest output byte
// written there, or a space when none was. A match at ring position pos
// while the write position is r therefore copies from distance
// d = (r - pos) mod 4096 (4096 for 0) back in the output.
inline size_t matchDistance(size_t out, unsigned pos)
{
    unsigned r = static_cast<unsigned>((N - F + out) & (N - 1));
    return ((r - pos - 1) & (N - 1)) + 1;
}

// A match that reaches back before the first output byte reads the spaces
// the ring started with.
void copyFromStart(unsigned char* output, size_t out, size_t d, size_t length)
{
    for (size_t k = 0; k < length; k++)
        output[out + k] = (out + k >= d) ? output[out + k - d] : ' ';
}

// Copies in moves of Step bytes; each move reads only bytes already
// written when d >= Step. Writes up to Step - 1 bytes past length.
template <size_t Step>
inline void copyInSteps(unsigned char* dst, size_t d, size_t length)
{
    unsigned char const* src = dst - d;
    for (size_t k = 0; k < length; k += Step)
        std::memcpy(dst + k, src + k, Step);
}

// One match inside the output, at least 32 bytes of room after it.
inline void copyMatchFast(unsigned char* output, size_t out, size_t d, size_t length)
{
    unsigned char* dst = output + out;
    if (d >= 16) {
        copyInSteps<16>(dst, d, length);
    } else if (d >= 8) {
        copyInSteps<8>(dst, d, length);
    } else if (d == 1) {
        std::memset(dst, dst[-1], length);
    } else {
        unsigned char const* src = dst - d;
        for (size_t k = 0; k < length; k++)
            dst[k] = src[k]; // overlaps its own output
    }
}

// One whole group of eight items where the input holds all of it plus eight
// bytes and the output room for eight longest matches plus a 16-byte move:
// no bound is checked per item, and a run of literals moves as one block.
constexpr size_t kGroupInput = 1 + 16 + 8;
constexpr size_t kGroupOutput = 8 * 18 + 16;

inline void decodeGroup(unsigned char const* input, size_t& in, unsigned char* output, size_t& out)
{
    unsigned flags = input[in++];
    int items = 8;
    while (items > 0) {
        if (flags & 1) {
            int run = std::countr_one(flags);
            if (run > items)
                run = items;
            std::memcpy(output + out, input + in, 8);
            in += static_cast<size_t>(run);
            out += static_cast<size_t>(run);
            flags >>= run;
            items -= run;
            continue;
        }
        unsigned pos = input[in] | ((input[in + 1] & 0xF0u) << 4);
        size_t length = (input[in + 1] & 0x0Fu) + THRESHOLD + 1;
        in += 2;
        size_t d = matchDistance(out, pos);
        if (d <= out)
            copyMatchFast(output, out, d, length);
        else
            copyFromStart(output, out, d, length);
        out += length;
        flags >>= 1;
        items--;
    }
}

} // namespace

void mLzss::uncompress(unsigned char const* input, unsigned char* output, size_t inputLength, size_t outputLength)
{
    unsigned flags = 0;
    size_t in = 0;
    size_t out = 0;

    while (in < inputLength) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            // At a group's start: the whole group at once where it fits.
            if (inputLength - in >= kGroupInput && outputLength - out >= kGroupOutput) {
                decodeGroup(input, in, output, out);
                flags = 0;
                continue;
            }
            flags = input[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= inputLength || out >= outputLength)
                hitEOF();
            output[out++] = input[in++];
        } else {
            if (inputLength - in < 2)
                hitEOF();
            unsigned pos = input[in] | ((input[in + 1] & 0xF0u) << 4);
            size_t length = (input[in + 1] & 0x0Fu) + THRESHOLD + 1;
            in += 2;
            if (outputLength - out < length)
                hitEOF();
            size_t d = matchDistance(out, pos);
            if (d <= out) {
                unsigned char* dst = output + out;
                unsigned char const* src = dst - d;
                for (size_t k = 0; k < length; k++)
                    dst[k] = src[k]; // may overlap its own output
            } else {
                copyFromStart(output, out, d, length);
            }
            out += length;
        }
    }
    if (out != outputLength)
        hitEOF();
}

} // namespace Qor
