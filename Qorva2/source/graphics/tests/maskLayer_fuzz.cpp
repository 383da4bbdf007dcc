// Mask entries on arbitrary archives: a mask layer is made from every entry
// or refused with a framework error; the mask it keeps lies inside its entry.
#include <cstdint>
#include <cstring>
#include <memory>

#include "mError.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"

#include "fuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Qor::mSuitCase> archive = testkit::archiveOf(data, size);
    if (!archive)
        return 0;
    int count = archive->count < 32 ? archive->count : 32;
    for (int i = -1; i <= count; i++) {
        try {
            Qor::mMaskLayer mask(1, *archive, i, 0, 0);
            unsigned char const* bytes = mask.getMask();
            std::size_t n = static_cast<std::size_t>(mask.getMaskWidth()) * mask.getMaskHeight();
            unsigned sum = 0;
            for (std::size_t k = 0; k < n; k++)
                sum += bytes[k]; // every byte must be readable
            (void)sum;
        } catch (Qor::mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
    }
    return 0;
}
