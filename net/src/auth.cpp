/*
 * Makes and checks the keyed proofs of a handshake, with OpenSSL supplying the random bytes, the
 * HMAC and the constant-time compare. A nonce goes into makeProof with the key, name and service;
 * proofMatchesAny repeats that computation for each non-empty key and compares. The functions
 * share no state, and a failing OpenSSL call surfaces as an exception.
 */
#include "auth.h"

#include "wire.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <random>
#include <stdexcept>

namespace vorsk {

std::string makeNonce()
{
    std::string n(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(n.data()), int(n.size())) != 1)
        throw std::runtime_error("no random bytes for a nonce");
    return n;
}

std::string makeProof(std::string_view key, std::string_view nonce, std::string_view name, std::string_view service)
{
    std::string msg = "vorsk-auth-1";
    putStr(msg, nonce);
    putStr(msg, name);
    putStr(msg, service);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(msg.data()), msg.size(),
              out, &outLen) ||
        outLen != kMacSize)
        throw std::runtime_error("HMAC failed");
    return std::string(reinterpret_cast<char*>(out), outLen);
}

bool proofMatchesAny(const std::vector<std::string>& keys, std::string_view proof, std::string_view nonce,
                     std::string_view name, std::string_view service)
{
    // CRYPTO_memcmp below reads kMacSize bytes of proof, so a shorter one would be read past its
    // end.
    if (proof.size() != kMacSize)
        return false;
    int matched = 0;
    for (const auto& k : keys) {
        // Without this skip, a proof made with an empty key would match an empty entry.
        if (k.empty())
            continue;
        std::string expect = makeProof(k, nonce, name, service);
        matched |= CRYPTO_memcmp(expect.data(), proof.data(), kMacSize) == 0;
    }
    return matched != 0;
}

void wipe(std::string& secret)
{
    // clear() alone would reset the length and leave the bytes in the buffer.
    if (!secret.empty())
        OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

} // namespace vorsk
