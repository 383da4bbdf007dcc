// The check both compressed-sound fuzz targets make: a blob of any content
// (behind its 4-byte length) never overreads, and an image, when one comes
// back, is a WAV header followed by exactly the data it states.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

inline int fuzzCodecBlob(const uint8_t* data, size_t size, char* (*decode)(char*), void (*freeImage)(char*))
{
    if (size > 1 << 20)
        return 0;
    std::vector<char> blob(size + 4);
    for (int i = 0; i < 4; i++)
        blob[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    if (size)
        std::memcpy(blob.data() + 4, data, size);
    char* image = decode(blob.data());
    if (image) {
        uint32_t n;
        std::memcpy(&n, image, 4);
        uint32_t stated;
        if (n < 44 || std::memcmp(image + 4, "RIFF", 4) != 0)
            abort();
        std::memcpy(&stated, image + 4 + 40, 4);
        if (stated != n - 44)
            abort();
        freeImage(image);
    }
    return 0;
}
