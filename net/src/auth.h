// Key proofs: the key never leaves its owner. The side that accepts a
// connection sends a fresh random nonce; the connecting side answers with
// HMAC-SHA-256(key, nonce, name, service); the accepting side recomputes the
// proof for each server key it knows and compares in constant time.
#ifndef VORSK_AUTH_H
#define VORSK_AUTH_H

#include <string>
#include <string_view>
#include <vector>

namespace vorsk {

std::string makeNonce();
std::string makeProof(std::string_view key, std::string_view nonce, std::string_view name, std::string_view service);
// True when proof matches one of the keys. Every key is tried, so the time
// taken does not tell which one matched.
bool proofMatchesAny(const std::vector<std::string>& keys, std::string_view proof, std::string_view nonce,
                     std::string_view name, std::string_view service);
// Overwrites a secret before its memory is given back.
void wipe(std::string& secret);

} // namespace vorsk

#endif
