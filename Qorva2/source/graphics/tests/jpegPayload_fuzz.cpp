// A JPEG archive entry of arbitrary bytes through the bitmap loader: the
// first four bytes are the size the entry's record states (0 = the
// picture's own), the rest the picture. It loads or fails with a framework
// error; never a crash, an overread or a leak.
#include <cstdint>
#include <cstring>
#include <memory>

#include "../../core/tests/suiTestKit.h"
#include "mBitmap.h"
#include "mError.h"
#include "mSuitCase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    auto w = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    auto h = static_cast<std::uint16_t>(data[2] | data[3] << 8);
    suikit::Bytes picture(data + 4, data + size);
    suikit::entry e(Qor::tocEntry::jpeg, 0, w, h, suikit::payload(picture));
    std::unique_ptr<Qor::mSuitCase> archive(suikit::open(suikit::build({e})));
    for (int cache = 0; cache < 2; cache++) {
        try {
            if (Qor::mBitmap* b = archive->loadBitmap(0, cache != 0))
                b->release();
        } catch (Qor::mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
    }
    return 0;
}
