// The challenge cipher: published vectors (each 4-byte half in the other
// byte order), padding, the length-prefixed buffers and long keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blowfish.h"

namespace cipher_test_unit {

using lobbyClientNS::CBlowFish;
using lobbyClientNS::decryptData;
using lobbyClientNS::encryptData;

namespace {

// Takes two digits at a time and stops at the terminator, so an odd last digit is dropped: "ABC"
// gives the one byte AB.
std::vector<unsigned char> fromHex(char const* hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// The block's halves with their bytes reversed.
std::vector<unsigned char> swapHalves(std::vector<unsigned char> b)
{
    // Needs at least eight bytes. Swapping twice gives the block back, so the same helper serves
    // on the way in and on the way out.
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
    std::swap(b[4], b[7]);
    std::swap(b[5], b[6]);
    return b;
}

TEST(Cipher, PublishedVectorsWithHalvesReversed)
{
    struct {
        char const* key;
        char const* plain;
        char const* cipher;
    } const vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (auto const& v : vectors) {
        std::vector<unsigned char> key = fromHex(v.key);
        // Just the block is reordered; the key goes in as published. The plaintext
        // 0123456789ABCDEF enters as 67452301EFCDAB89.
        std::vector<unsigned char> block = swapHalves(fromHex(v.plain));
        CBlowFish fish;
        fish.Initialize(key.data(), static_cast<int>(key.size()));
        EXPECT_EQ(fish.Encode(block.data(), block.data(), 8), 8u);
        EXPECT_EQ(swapHalves(block), fromHex(v.cipher)) << v.key;
        // Works on the ciphertext that Encode left in the same buffer, so this checks the round
        // trip as well as decoding in place.
        fish.Decode(block.data(), block.data(), 8);
        EXPECT_EQ(swapHalves(block), fromHex(v.plain)) << v.key;
    }
    // The zero vector as the bytes stand.
    std::vector<unsigned char> zero(8, 0);
    CBlowFish fish;
    fish.Initialize(zero.data(), 8);
    fish.Encode(zero.data(), zero.data(), 8);
    // The first vector's ciphertext without swapHalves: 4EF99745 read backwards by bytes is
    // 4597F94E, and 6198DD78 is 78DD9861.
    EXPECT_EQ(zero, fromHex("4597F94E78DD9861"));
}

TEST(Cipher, PaddingAndBlocks)
{
    // Lengths round up to whole blocks of eight, and zero stays zero: 9 bytes need 16.
    for (auto [in, out] : {std::pair{0u, 0u}, {1u, 8u}, {8u, 8u}, {9u, 16u}})
        EXPECT_EQ(CBlowFish::GetOutputLength(in), out) << in;
    CBlowFish fish;
    unsigned char const key[] = "k";
    // Length 1 leaves the literal's terminator out of the key.
    fish.Initialize(key, 1);
    // Five bytes are enciphered as the block they start, zero-filled; the
    // same in place.
    unsigned char five[8] = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
    unsigned char padded[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    unsigned char a[8], b[8];
    // The return value is the padded length, so the output needs room for 8 bytes though 5 went
    // in. The 0xEE bytes after the fifth must not reach the cipher, or a would differ from b.
    EXPECT_EQ(fish.Encode(five, a, 5), 8u);
    fish.Encode(padded, b, 8);
    EXPECT_EQ(std::memcmp(a, b, 8), 0);
    EXPECT_EQ(fish.Encode(five, five, 5), 8u);
    EXPECT_EQ(std::memcmp(five, b, 8), 0);
    // No chaining: equal blocks, equal ciphertext.
    unsigned char twice[16] = {9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    fish.Encode(twice, twice, 16);
    EXPECT_EQ(std::memcmp(twice, twice + 8, 8), 0);
}

TEST(Cipher, LengthPrefixedBuffersRoundTrip)
{
    // No block, a part of one, exactly one, one byte over, and 47, which pads to 48.
    for (int n : {0, 1, 8, 9, 47}) {
        std::string plain;
        for (int i = 0; i < n; ++i)
            plain += static_cast<char>('a' + i % 26);
        // The longest case takes 4 + 48 = 52 of these 60 bytes.
        std::vector<char> buf(4 + 56);
        int total = encryptData(plain.data(), n, buf.data(), "secret");
        EXPECT_EQ(total, 4 + static_cast<int>(CBlowFish::GetOutputLength(static_cast<uint32_t>(n)))) << n;
        // The prefix holds the length before padding. Looking at its lowest byte is enough while n
        // stays below 256.
        EXPECT_EQ(static_cast<unsigned char>(buf[0]), n);
        // Filled with 'X' so that the zeros looked for below must have been written by
        // decryptData. For n = 9 the total is 20 and bytes 9 to 15 of the output are padding.
        std::vector<char> out(static_cast<size_t>(total), 'X');
        EXPECT_EQ(decryptData(buf.data(), total, out.data(), "secret"), n);
        EXPECT_EQ(std::string(out.data(), static_cast<size_t>(n)), plain) << n;
        for (int i = n; i < total - 4; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], 0) << n;
    }
    std::vector<char> buf(64);
    EXPECT_EQ(encryptData(std::string(47, 'z').data(), 47, buf.data(), "k"), 52);
    // 47 is 0x2F, stored lowest byte first. The explicit count of 4 keeps the zero bytes in the
    // expected string.
    EXPECT_EQ(std::string(buf.data(), 4), std::string("\x2F\x00\x00\x00", 4));
}

TEST(Cipher, KeysPastSeventyTwoBytesChangeNothing)
{
    std::string key100(100, 'a');
    // The characters run from '!' to 'z' and none is zero, so c_str() hands over the full 100
    // bytes.
    for (int i = 0; i < 100; ++i)
        key100[static_cast<size_t>(i)] = static_cast<char>('!' + i % 90);
    std::string key72 = key100.substr(0, 72);
    std::vector<char> a(12), b(12), c(12);
    encryptData("12345678", 8, a.data(), key100.c_str());
    encryptData("12345678", 8, b.data(), key72.c_str());
    // One byte short of 72 must give another result, which shows that the 72nd byte still counts.
    encryptData("12345678", 8, c.data(), key100.substr(0, 71).c_str());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Cipher, BuffersThatAreNotOnesAreRefused)
{
    std::vector<char> buf(20);
    // Five bytes pad to one block, so total is 4 + 8 = 12.
    int total = encryptData("hello", 5, buf.data(), "key");
    std::vector<char> out(32);
    EXPECT_EQ(decryptData(buf.data(), 3, out.data(), "key"), -1);
    EXPECT_EQ(decryptData(buf.data(), total - 1, out.data(), "key"), -1);
    EXPECT_EQ(decryptData(buf.data(), total, out.data(), ""), -1);
    // A length of 9 would need 16 bytes of ciphertext, and 8 are there.
    buf[0] = 9;
    EXPECT_EQ(decryptData(buf.data(), total, out.data(), "key"), -1);
    // A length of 8 fits the one block, so it is accepted, and the three padding bytes come back
    // as part of the text.
    buf[0] = 8;
    EXPECT_EQ(decryptData(buf.data(), total, out.data(), "key"), 8);
}

} // namespace

} // namespace cipher_test_unit
