// The line-pay machines the tests play, ascending.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> linePayTestIds()
{
    return {8014, 8015, 8016, 8017, 8018, 8019, 8020, 8021, 8022, 8023, 8024, 8025, 8026, 8027,
            8028, 8029, 8030, 8111, 8112, 8113, 8114, 8115, 8116, 8117, 8118, 8119, 8120};
}
