// gfxBlendRows.cpp - one loop written for the vectoriser, compiled for the
// portable instruction set, for AVX2 and for AVX-512 (byte and word lanes at
// every width), and picked at run time by what the processor reports.
#include "gfxBlendRows.h"

#include <iterator>

namespace Qor::gfx {

namespace {

// a (s - d) stays within 16 bits (255 x 31), so the arithmetic runs on
// 16-bit lanes; >> on a negative value rounds toward minus infinity.
[[gnu::always_inline]] inline void blendRow(std::uint16_t* __restrict dp, std::uint16_t const* __restrict sp,
                                            unsigned char const* __restrict ap, int w)
{
    for (int x = 0; x < w; x++) {
        std::int16_t a = ap[x];
        std::uint16_t s = sp[x], d = dp[x];
        std::int16_t sr = (s >> 10) & 31, sg = (s >> 5) & 31, sb = s & 31;
        std::int16_t dr = (d >> 10) & 31, dg = (d >> 5) & 31, db = d & 31;
        std::int16_t r = static_cast<std::int16_t>(dr + (static_cast<std::int16_t>(a * (sr - dr)) >> 8));
        std::int16_t g = static_cast<std::int16_t>(dg + (static_cast<std::int16_t>(a * (sg - dg)) >> 8));
        std::int16_t b = static_cast<std::int16_t>(db + (static_cast<std::int16_t>(a * (sb - db)) >> 8));
        std::uint16_t out = static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
        out = a == 255 ? s : out;
        out = a == 0 ? d : out;
        dp[x] = out;
    }
}

void blendPortable(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap, int w)
{
    blendRow(dp, sp, ap, w);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_X86_BUILDS 1
#if defined(__clang__)
#define QV_WIDE_512 __attribute__((target("avx512f,avx512bw,avx512vl"), min_vector_width(512)))
#else
#define QV_WIDE_512 __attribute__((target("avx512f,avx512bw,avx512vl,prefer-vector-width=512")))
#endif

__attribute__((target("avx2"))) void blendAvx2(std::uint16_t* dp, std::uint16_t const* sp,
                                               unsigned char const* ap, int w)
{
    blendRow(dp, sp, ap, w);
}

QV_WIDE_512 void blendAvx512(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap, int w)
{
    blendRow(dp, sp, ap, w);
}
#endif

blend16Build* builds(std::size_t& count)
{
    static blend16Build all[] = {
        {"portable", blendPortable, true},
#ifdef QV_X86_BUILDS
        {"avx2", blendAvx2, __builtin_cpu_supports("avx2") != 0},
        {"avx512bw", blendAvx512,
         __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl")},
#endif
    };
    count = std::size(all);
    return all;
}

} // namespace

blend16Build const* blend16Builds(std::size_t& count)
{
    return builds(count);
}

blend16RowFn blend16Row()
{
    static blend16RowFn const best = [] {
        std::size_t n = 0;
        blend16Build const* all = builds(n);
        blend16RowFn f = all[0].row;
        for (std::size_t i = 1; i < n; i++)
            if (all[i].usable)
                f = all[i].row;
        return f;
    }();
    return best;
}

} // namespace Qor::gfx
