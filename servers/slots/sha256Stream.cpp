/*
 * Input is hashed in blocks of 64 bytes: update folds whole blocks into the eight state words and
 * keeps the remainder in buffer, and finish pads that remainder and writes the digest. The byte
 * count alone tells how full buffer is. All of a stream's state lies in plain members, so a copy
 * goes on from the same point without touching the original. hmacKey builds on that: it hashes its
 * two pads once, and each MAC then works on copies.
 */
#include "sha256Stream.h"

#include <cstring>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotr(uint32_t x, int n)
{
    // n must stay within 1 to 31: with 0 the left shift would be by 32, which is undefined for a
    // 32-bit value.
    return x >> n | x << (32 - n);
}

uint32_t loadBE(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void storeBE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

sha256Stream::sha256Stream()
    : h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, buffer{}
{
}

void sha256Stream::compress(const uint8_t block[64])
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = loadBE(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

void sha256Stream::update(const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Read before total grows, since it is the fill left by earlier calls: after 70 bytes, 6 are
    // waiting in buffer.
    size_t held = size_t(total % 64);
    total += n;
    if (held != 0) {
        size_t take = n < 64 - held ? n : 64 - held;
        std::memcpy(buffer + held, p, take);
        p += take;
        n -= take;
        // A piece that does not fill the block just waits. With 60 held and 10 arriving, 4
        // complete the block and 6 go on to the copy at the end.
        if (held + take < 64)
            return;
        compress(buffer);
    }
    for (; n >= 64; p += 64, n -= 64)
        compress(p);
    // Fewer than 64 bytes are left and buffer holds nothing pending here, so they go to its start.
    std::memcpy(buffer, p, n);
}

void sha256Stream::finish(uint8_t out[32])
{
    const uint64_t bits = total * 8;
    size_t held = size_t(total % 64);
    buffer[held++] = 0x80;
    // The length needs the last 8 bytes. 55 held bytes and the marker make 56 and just fit; 56
    // make 57, so this block is filled with zeros and the length goes into another.
    if (held > 56) {
        std::memset(buffer + held, 0, 64 - held);
        compress(buffer);
        held = 0;
    }
    std::memset(buffer + held, 0, 56 - held);
    storeBE(buffer + 56, uint32_t(bits >> 32));
    storeBE(buffer + 60, uint32_t(bits));
    compress(buffer);
    for (int i = 0; i < 8; ++i)
        storeBE(out + 4 * i, h[i]);
}

hmacKey::hmacKey(const uint8_t* key, size_t n)
{
    uint8_t padded[64] = {};
    if (n > 64) {
        sha256Stream s;
        s.update(key, n);
        s.finish(padded);
    } else {
        std::memcpy(padded, key, n);
    }
    uint8_t pad[64];
    for (int i = 0; i < 64; ++i)
        pad[i] = padded[i] ^ 0x36;
    innerPad.update(pad, 64);
    for (int i = 0; i < 64; ++i)
        pad[i] = padded[i] ^ 0x5c;
    outerPad.update(pad, 64);
}

// message comes by value, so finishing it leaves the caller's stream usable; outerPad is copied
// for the same reason.
void hmacKey::finish(sha256Stream message, uint8_t mac[32]) const
{
    uint8_t innerDigest[32];
    message.finish(innerDigest);
    sha256Stream outer = outerPad;
    outer.update(innerDigest, sizeof innerDigest);
    outer.finish(mac);
}

} // namespace QV_SERVER_NS
