/*
 * Implements the Blowfish cipher and the length-prefixed buffers built on it. Initialize must run
 * before any data is processed, because it mixes the key into the tables that F and both block
 * functions read. Encode and Decode cut a buffer into 8-byte blocks and convert each half with
 * readLE32 and writeLE32. encryptData and decryptData use a new CBlowFish for each call, so no key
 * state passes from one buffer to the next.
 */
#include "blowfish.h"

#include <cstring>

#include "blowfishInit.h"

namespace lobbyClientNS {

namespace {

std::uint32_t readLE32(unsigned char const* p)
{
    // The bytes 01 02 00 00 give 0x0201, that is 513, whatever the byte order of the machine.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeLE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

CBlowFish::CBlowFish() : PArray(new std::uint32_t[18]), SBoxes(new std::uint32_t[1024])
{
    std::memcpy(PArray, kBlowfishInitP, sizeof kBlowfishInitP);
    std::memcpy(SBoxes, kBlowfishInitS, sizeof kBlowfishInitS);
}

CBlowFish::~CBlowFish()
{
    // The tables are key material: nothing of them stays in freed memory.
    volatile std::uint32_t* p = PArray;
    // The writes go through volatile pointers because the optimiser could drop plain stores to
    // memory that is about to be freed.
    for (int i = 0; i < 18; ++i)
        p[i] = 0;
    volatile std::uint32_t* s = SBoxes;
    for (int i = 0; i < 1024; ++i)
        s[i] = 0;
    delete[] PArray;
    delete[] SBoxes;
}

std::uint32_t CBlowFish::F(std::uint32_t x) const
{
    // The four tables of 256 entries lie one after another in SBoxes, hence the offsets 256, 512
    // and 768. The additions wrap at 32 bits, which the cipher relies on.
    return ((SBoxes[x >> 24] + SBoxes[256 + ((x >> 16) & 0xFF)]) ^ SBoxes[512 + ((x >> 8) & 0xFF)]) +
           SBoxes[768 + (x & 0xFF)];
}

void CBlowFish::Blowfish_encipher(std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left ^ PArray[0];
    std::uint32_t r = *right;
    // Each pass does two rounds with the halves in exchanged roles, which saves a swap per round.
    // The crossed assignment after the loop makes up for it.
    for (int i = 1; i <= 16; i += 2) {
        r ^= F(l) ^ PArray[i];
        l ^= F(r) ^ PArray[i + 1];
    }
    *left = r ^ PArray[17];
    *right = l;
}

void CBlowFish::Blowfish_decipher(std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left ^ PArray[17];
    std::uint32_t r = *right;
    // The same rounds with PArray read from 17 down to 0, which undoes Blowfish_encipher.
    for (int i = 16; i >= 1; i -= 2) {
        r ^= F(l) ^ PArray[i];
        l ^= F(r) ^ PArray[i - 1];
    }
    *left = r ^ PArray[0];
    *right = l;
}

void CBlowFish::Initialize(unsigned char const* key, int length)
{
    // Starting from the initial tables lets an object be keyed again without traces of the
    // previous key.
    std::memcpy(PArray, kBlowfishInitP, sizeof kBlowfishInitP);
    std::memcpy(SBoxes, kBlowfishInitS, sizeof kBlowfishInitS);
    if (!key || length <= 0)
        return;
    int at = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            word = word << 8 | key[at];
            // The key repeats until 72 bytes are used: the key 01 02 03 gives the words 01020301,
            // 02030102 and so on.
            at = (at + 1) % length;
        }
        PArray[i] ^= word;
    }
    // Each enciphered pair replaces table entries that the next call already uses, and l and r
    // carry on into the second loop. The order of these steps is therefore part of the result.
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        Blowfish_encipher(&l, &r);
        PArray[i] = l;
        PArray[i + 1] = r;
    }
    for (int i = 0; i < 1024; i += 2) {
        Blowfish_encipher(&l, &r);
        SBoxes[i] = l;
        SBoxes[i + 1] = r;
    }
}

std::uint32_t CBlowFish::GetOutputLength(std::uint32_t length)
{
    // 13 becomes 16, while 8 and 0 stay as they are.
    return (length + 7) & ~std::uint32_t(7);
}

std::uint32_t CBlowFish::Encode(unsigned char const* in, unsigned char* out, std::uint32_t n)
{
    std::uint32_t padded = GetOutputLength(n);
    for (std::uint32_t at = 0; at < padded; at += 8) {
        unsigned char block[8] = {};
        // For n = 13 the second block takes 5 bytes and keeps three zeros. Copying into block
        // first is what allows in and out to be the same buffer.
        std::memcpy(block, in + at, n - at < 8 ? n - at : 8);
        std::uint32_t l = readLE32(block), r = readLE32(block + 4);
        Blowfish_encipher(&l, &r);
        writeLE32(out + at, l);
        writeLE32(out + at + 4, r);
    }
    return padded;
}

void CBlowFish::Decode(unsigned char const* in, unsigned char* out, std::uint32_t n)
{
    for (std::uint32_t at = 0; at + 8 <= n; at += 8) {
        std::uint32_t l = readLE32(in + at), r = readLE32(in + at + 4);
        Blowfish_decipher(&l, &r);
        writeLE32(out + at, l);
        writeLE32(out + at + 4, r);
    }
}

int encryptData(char const* data, int n, char* out, char const* key)
{
    if (n < 0)
        return -1;
    CBlowFish fish;
    fish.Initialize(reinterpret_cast<unsigned char const*>(key), static_cast<int>(std::strlen(key)));
    auto* o = reinterpret_cast<unsigned char*>(out);
    // The length before padding is stored, so the reader can drop the added zeros: 13 bytes of
    // data give 4 + 16 = 20 bytes with 13 in front.
    writeLE32(o, static_cast<std::uint32_t>(n));
    std::uint32_t padded =
        fish.Encode(reinterpret_cast<unsigned char const*>(data), o + 4, static_cast<std::uint32_t>(n));
    return static_cast<int>(4 + padded);
}

int decryptData(char const* in, int total, char* out, char const* key)
{
    // The buffer comes from the peer: every length in it is checked against
    // the bytes actually there.
    if (!in || !key || !*key || total < 4 || (total - 4) % 8 != 0)
        return -1;
    auto const* i = reinterpret_cast<unsigned char const*>(in);
    std::uint32_t stored = readLE32(i);
    // A buffer of 20 bytes holds 16 deciphered bytes, so a stored length of 13 passes and 17 is
    // refused.
    if (stored > static_cast<std::uint32_t>(total - 4))
        return -1;
    CBlowFish fish;
    fish.Initialize(reinterpret_cast<unsigned char const*>(key), static_cast<int>(std::strlen(key)));
    fish.Decode(i + 4, reinterpret_cast<unsigned char*>(out), static_cast<std::uint32_t>(total - 4));
    return static_cast<int>(stored);
}

} // namespace lobbyClientNS
