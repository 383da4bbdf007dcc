// The block cipher of the login challenge (16 rounds, 64-bit blocks, keys of
// 1 to 72 bytes; longer keys act as their first 72) and the length-prefixed
// buffers the lobby's challenge bytes travel in. Each 4-byte half of a block
// is read and written least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lobbyClientNS {

class CBlowFish {
public:
    CBlowFish();
    ~CBlowFish();
    CBlowFish(CBlowFish const&) = delete;
    CBlowFish& operator=(CBlowFish const&) = delete;

    // The key schedule; a key of no bytes leaves the initial tables.
    void Initialize(unsigned char const* key, int length);
    // One block as its two halves, in place.
    void Blowfish_encipher(std::uint32_t* left, std::uint32_t* right);
    void Blowfish_decipher(std::uint32_t* left, std::uint32_t* right);
    // The length rounded up to a multiple of 8.
    static std::uint32_t GetOutputLength(std::uint32_t length);
    // Enciphers n bytes (the last block completed with zeros) into out, which
    // holds GetOutputLength(n) bytes; in and out may be one buffer. Returns
    // the padded length.
    std::uint32_t Encode(unsigned char const* in, unsigned char* out, std::uint32_t n);
    // Deciphers n bytes, n a multiple of 8; in and out may be one buffer.
    void Decode(unsigned char const* in, unsigned char* out, std::uint32_t n);

private:
    std::uint32_t F(std::uint32_t x) const;

    std::uint32_t* PArray;
    std::uint32_t* SBoxes;
};

// Writes n as a 4-byte length (least significant byte first) and the
// enciphered data behind it into out (4 + n rounded up to 8 bytes); returns
// that total.
int encryptData(char const* data, int n, char* out, char const* key);
// Reads an enciphered buffer of `total` bytes: deciphers the bytes behind the
// length word into out (total - 4 bytes) and returns the stored length, or
// -1 when the buffer is not one: shorter than 4 bytes, a ciphertext that is
// not whole blocks, a stored length over the bytes deciphered, or an empty
// key (nothing to key the cipher with).
int decryptData(char const* in, int total, char* out, char const* key);

} // namespace lobbyClientNS
