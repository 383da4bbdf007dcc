// Money parser on arbitrary text: never reads past the text, never writes the
// result on failure, and what it accepts formats back to the same amount.
#include "bigAmt.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Qor::bigAmt out(11, 22);
    if (!Qor::bigAmt::parseString(text.c_str(), out)) {
        if (out.low != 11 || out.high != 22)
            abort();
        return 0;
    }
    // A parsed amount is normalized.
    if (out.low > 999999999 || out.low < -999999999 || (out.low < 0 && out.high > 0) || (out.low > 0 && out.high < 0))
        abort();
    Qor::bigAmt back;
    if (!Qor::bigAmt::parseString(out.format(true).c_str(), back) || back.low != out.low || back.high != out.high)
        abort();
    (void)out.formatMillions();
    return 0;
}
