// LZSS decoder on arbitrary streams: never writes past its output, and every
// stream the encoder makes decodes back to its input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mError.h"
#include "mLZSS.h"
#include "mStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the raw length the envelope would claim.
    size_t raw = (size_t(data[0]) << 8 | data[1]) % 8192;
    std::vector<unsigned char> out(raw + 64, 0xA5);
    try {
        Qor::mLzss::uncompress(data + 2, out.data(), size - 2, raw);
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    for (size_t i = raw; i < out.size(); i++)
        if (out[i] != 0xA5)
            abort();

    // Round trip of the input itself.
    Qor::mOMemFile packed;
    size_t n = Qor::mLzss::compress(data, packed, size);
    std::vector<unsigned char> back(size);
    Qor::mLzss::uncompress(packed.getData(), back.data(), n, size);
    if (std::memcmp(back.data(), data, size) != 0)
        abort();
    return 0;
}
