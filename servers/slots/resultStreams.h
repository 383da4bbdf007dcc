// Results that can be neither skipped nor foreseen. Every result a player
// gets is a pure function of the server's secret, the player's key, the
// machine, the kind of result the machine makes (its mode: high pay, a
// second strip set, free games) and that stream's sequence number, which
// only a played result advances. Emptying and refilling a queue therefore
// makes the same results again, and no one without the secret can compute
// another player's next result. The draws come from HMAC-SHA-256 of the
// secret over the stream and a block counter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sha256Stream.h"
#include "slotsRandom.h"

namespace QV_SERVER_NS {

using resultSecret = std::array<uint8_t, 32>;

// A generator over HMAC-SHA-256(key, label | block counter): eight 32-bit
// words a block; rand(n) is uniform on 0 .. n - 1 and rand(0) on
// 1 .. 2^31 - 2, both by rejection so that no value is favoured.
class keyedRandom final : public slotsRandom {
public:
    keyedRandom(const resultSecret& key, std::string_view label);
    // The stream of one result (the label resultLabel gives) under a key
    // set up in advance, which must outlive the generator. Takes no memory
    // of its own, so a result made costs no allocation for its stream.
    keyedRandom(const hmacKey& key, const std::string& playerKey, uint32_t machine, uint32_t mode, uint32_t seq);
    keyedRandom(const keyedRandom&) = delete;
    keyedRandom& operator=(const keyedRandom&) = delete;
    unsigned int rand(unsigned int n) override;

private:
    uint32_t next();
    std::optional<hmacKey> ownKey;
    const hmacKey* key;
    sha256Stream labelTaken; // the inner hash with the label taken
    uint32_t block = 0;
    uint32_t words[8] = {};
    int used = 8;
};

// The label of one result: the player's key, the machine, the mode and the
// sequence number, each length-safe so that no two streams share a label.
std::string resultLabel(const std::string& playerKey, uint32_t machine, uint32_t mode, uint32_t seq);

// The secret results are made from. Without one (tools and tests that keep
// their seeded generator) results come from the server's generator.
void setResultSecret(const resultSecret& secret);
void clearResultSecret();
// The secret's pads hashed once, for the result streams; null without one.
const hmacKey* currentResultKey();

// Reads the secret from path, or creates it there (32 random bytes, mode
// 0600, written safely) when there is none. False with why when the file
// exists but cannot be read or is damaged, or cannot be created.
bool loadOrCreateSecret(const std::string& path, resultSecret& out, std::string& why);

// 32 bytes from the system's generator.
bool systemRandomBytes(uint8_t* out, size_t n);

} // namespace QV_SERVER_NS
