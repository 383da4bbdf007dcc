// The archive a fuzz target reads: a copy of the input the libFuzzer driver
// hands it (the driver's buffer is only lent for the call), owned by the
// archive's stream.
#ifndef QV_TESTKITS_FUZZARCHIVE_H
#define QV_TESTKITS_FUZZARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "mError.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace testkit {

// The archive over the bytes, or null when it refuses them.
inline std::unique_ptr<Qor::mSuitCase> archiveOf(const uint8_t* data, std::size_t size)
{
    try {
        auto* copy = new unsigned char[size ? size : 1];
        if (size)
            std::memcpy(copy, data, size);
        return std::make_unique<Qor::mSuitCase>(new Qor::mIMemFile(copy, size, true));
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

} // namespace testkit

#endif
