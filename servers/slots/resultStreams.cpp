/*
 * Makes random words from a secret and a label, and holds the secret in use. A generator hashes
 * its label once; for each block it copies that state, adds the block counter and finishes the
 * HMAC, which gives eight words for rand to draw from. The secret and the key prepared from it are
 * set and cleared together.
 */
#include "resultStreams.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "slotsFiles.h"

namespace QV_SERVER_NS {

namespace {

std::unique_ptr<resultSecret> secretHeld;
std::unique_ptr<hmacKey> secretKey;

void appendU32(std::string& s, uint32_t v)
{
    char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    s.append(b, 4);
}

void updateU32(sha256Stream& s, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    s.update(b, 4);
}

} // namespace

// key points into this object's own ownKey, which is declared first and so is built before key and
// labelTaken use it. A member-wise copy would still point into the original.
keyedRandom::keyedRandom(const resultSecret& k, std::string_view label)
    : ownKey(std::in_place, k.data(), k.size()), key(&*ownKey), labelTaken(ownKey->inner())
{
    labelTaken.update(label.data(), label.size());
}

keyedRandom::keyedRandom(const hmacKey& k, const std::string& playerKey, uint32_t machine, uint32_t mode, uint32_t seq)
    : key(&k), labelTaken(k.inner())
{
    // The bytes of resultLabel, taken piece by piece.
    labelTaken.update("result", 6);
    updateU32(labelTaken, uint32_t(playerKey.size()));
    labelTaken.update(playerKey.data(), playerKey.size());
    updateU32(labelTaken, machine);
    updateU32(labelTaken, mode);
    updateU32(labelTaken, seq);
}

uint32_t keyedRandom::next()
{
    // used starts at 8, so the first call makes block 0. The label's state is copied because the
    // next block starts from it again.
    if (used == 8) {
        sha256Stream msg = labelTaken;
        updateU32(msg, block++);
        unsigned char mac[32];
        key->finish(msg, mac);
        for (int i = 0; i < 8; ++i)
            words[i] = uint32_t(mac[4 * i]) << 24 | uint32_t(mac[4 * i + 1]) << 16 | uint32_t(mac[4 * i + 2]) << 8 |
                       uint32_t(mac[4 * i + 3]);
        used = 0;
    }
    return words[used++];
}

unsigned int keyedRandom::rand(unsigned int n)
{
    if (n == 0) {
        for (;;) {
            uint32_t w = next() & 0x7FFFFFFFu;
            if (w != 0 && w != 0x7FFFFFFFu)
                return w;
        }
    }
    // The largest multiple of n that fits: words at or above it are drawn again.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % n);
    // For n = 10 the limit is 4294967290; the six words from there up would favour the remainders
    // 0 to 5. For a power of two the limit is 2^32 itself, hence the 64 bits.
    for (;;) {
        uint32_t w = next();
        if (w < limit)
            return w % n;
    }
}

// Must stay byte for byte what the keyedRandom constructor for a prepared key hashes, or the two
// would give different streams. Key "ab" and machine 1 give "result", 00 00 00 02, "ab", 00 00 00
// 01, then mode and sequence number.
std::string resultLabel(const std::string& playerKey, uint32_t machine, uint32_t mode, uint32_t seq)
{
    std::string s = "result";
    appendU32(s, uint32_t(playerKey.size()));
    s += playerKey;
    appendU32(s, machine);
    appendU32(s, mode);
    appendU32(s, seq);
    return s;
}

// The old key is freed here, so a pointer from currentResultKey, or a generator built on it, must
// not be used afterwards.
void setResultSecret(const resultSecret& secret)
{
    secretHeld = std::make_unique<resultSecret>(secret);
    secretKey = std::make_unique<hmacKey>(secret.data(), secret.size());
}

void clearResultSecret()
{
    secretHeld.reset();
    secretKey.reset();
}

const hmacKey* currentResultKey()
{
    return secretKey.get();
}

bool systemRandomBytes(uint8_t* out, size_t n)
{
    return RAND_bytes(out, int(n)) == 1;
}

bool loadOrCreateSecret(const std::string& path, resultSecret& out, std::string& why)
{
    std::string bytes;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::failed)
        return false;
    if (r == fileRead::ok) {
        // A file of the wrong size is refused, not replaced: a new secret would change the results
        // still to come in every stream.
        if (bytes.size() != out.size()) {
            why = "the key file holds " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(out.size());
            return false;
        }
        std::memcpy(out.data(), bytes.data(), out.size());
        // Whoever else can read it could foresee every player's results.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077))
            ::chmod(path.c_str(), 0600);
        return true;
    }
    if (!systemRandomBytes(out.data(), out.size())) {
        why = "the system's random generator failed";
        return false;
    }
    return replaceFile(path, std::string(reinterpret_cast<const char*>(out.data()), out.size()), why, 0600);
}

} // namespace QV_SERVER_NS
