// The layout-dump reader of artgen machines on any bytes: no crash, no
// overread, no runaway nesting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machinesJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    machineart::jsonValue v;
    std::string why;
    machineart::parseJson(std::string(reinterpret_cast<const char*>(data), size), v, why);
    return 0;
}
