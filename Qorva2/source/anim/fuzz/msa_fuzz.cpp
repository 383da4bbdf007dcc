// Control data of archive animations of any content: reading never goes
// past the blob, and every link and entry read is kept as it stands (the
// player checks them against the frame table when it follows them).
#include <cstdint>

#include "mError.h"
#include "mStream.h"
#include "msaControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    Qor::mIMemFile in(data, size, false);
    try {
        Qor::msaControl c = Qor::msaControl::read(in);
        std::size_t entries = 0;
        for (Qor::msaDataFrame const& f : c.frames)
            entries += f.entries.size();
        if (entries * 6 > size)
            __builtin_trap();
    } catch (Qor::mError const&) {
    }
    return 0;
}
