// mTrap.h - a trapezoid with horizontal top and bottom edges, in
// destination pixels, onto which a whole bitmap is mapped.
#pragma once

#include <cstdint>

namespace Qor {

struct mTrap {
    std::int32_t top = 0;     // first row
    std::int32_t bottom = 0;  // row after the last
    std::int32_t topLeft = 0; // x of the top edge's ends
    std::int32_t topRight = 0;
    std::int32_t bottomLeft = 0; // x of the bottom edge's ends
    std::int32_t bottomRight = 0;
};

} // namespace Qor
