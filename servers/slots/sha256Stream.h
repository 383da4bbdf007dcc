// SHA-256 as a stream of pieces whose state can be copied part-way, so that
// an HMAC key's padded blocks and a label's leading bytes are hashed once
// and then reused for every block a generator draws. The result draws make
// thousands of short MACs a second under one key; a one-shot MAC would
// re-key and set itself up for every one of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

class sha256Stream {
public:
    sha256Stream();
    void update(const void* data, size_t n);
    // The digest of everything taken so far; the stream is spent after it.
    void finish(uint8_t out[32]);

private:
    void compress(const uint8_t block[64]);
    uint32_t h[8];
    uint64_t total = 0; // bytes taken
    uint8_t buffer[64];
};

// HMAC-SHA-256 with the key's inner and outer pads hashed in advance.
class hmacKey {
public:
    hmacKey(const uint8_t* key, size_t n);
    // A stream that has taken the inner pad: update it with the message and
    // hand it to finish.
    const sha256Stream& inner() const { return innerPad; }
    void finish(sha256Stream message, uint8_t mac[32]) const;

private:
    sha256Stream innerPad, outerPad;
};

} // namespace QV_SERVER_NS
