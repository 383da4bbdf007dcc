// gfxBlendRows.h - the row blend of a 16-bit source with an alpha plane over
// a 16-bit destination without one, in one build per instruction set; the
// copy kernels call the best build this processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor::gfx {

// dp[x] = the source word where a = 255, the destination where a = 0, else
// each 5-bit channel d + (a (s - d) >> 8); the same words from every build.
using blend16RowFn = void (*)(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap, int w);

struct blend16Build {
    char const* name;
    blend16RowFn row;
    bool usable; // this processor runs it
};

// Every build, the portable one first.
blend16Build const* blend16Builds(std::size_t& count);

// The widest usable build, chosen once.
blend16RowFn blend16Row();

} // namespace Qor::gfx
