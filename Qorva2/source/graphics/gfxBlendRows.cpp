// gfxBlendRows.cpp - one loop written for the vectoriser, compiled for the
// portable instruction set, for AVX2 and for AVX-512 (byte and word lanes at
// every width), beside an AVX-512 loop written by hand with fewer steps a
// word, and picked at run time by what the processor reports.
#include "gfxBlendRows.h"

#include <iterator>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

__attribute__((target("avx2"))) void blendAvx2(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap,
                                               int w)
{
    blendRow(dp, sp, ap, w);
}

QV_WIDE_512 void blendAvx512(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap, int w)
{
    blendRow(dp, sp, ap, w);
}

// 32 words of the blend, written out by hand: the difference of each channel
// is scaled so that one multiply-high gives (a (s - d)) >> 8 itself, and the
// three results are added to the destination's channels where they stand
// (each sum stays within its 5 bits, so nothing carries into the next).
#define QV_TARGET_512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// One channel's (a (s - d)) >> 8, from the channel's bits where they stand:
// the difference moved to twice its value, then multiplied by a << 7.
template <int Mask, int Down>
QV_TARGET_512 inline __m512i channelStep(__m512i s, __m512i d, __m512i a7)
{
    __m512i const m = _mm512_set1_epi16(static_cast<short>(Mask));
    __m512i diff = _mm512_sub_epi16(_mm512_and_si512(s, m), _mm512_and_si512(d, m));
    if constexpr (Down < 0)
        diff = _mm512_slli_epi16(diff, 1);
    else
        diff = _mm512_srai_epi16(diff, Down);
    return _mm512_mulhi_epi16(diff, a7);
}

QV_TARGET_512 inline __m512i blend32(__m512i s, __m512i d, __m512i a)
{
    __m512i const a7 = _mm512_slli_epi16(a, 7);
    __m512i const b = channelStep<0x001F, -1>(s, d, a7);
    __m512i const g = _mm512_slli_epi16(channelStep<0x03E0, 4>(s, d, a7), 5);
    __m512i const r = _mm512_slli_epi16(channelStep<0x7C00, 9>(s, d, a7), 10);
    __m512i out = _mm512_and_si512(d, _mm512_set1_epi16(0x7FFF));
    out = _mm512_add_epi16(_mm512_add_epi16(out, b), _mm512_add_epi16(g, r));
    out = _mm512_mask_mov_epi16(out, _mm512_cmpeq_epi16_mask(a, _mm512_set1_epi16(255)), s);
    return _mm512_mask_mov_epi16(out, _mm512_testn_epi16_mask(a, a), d);
}

QV_TARGET_512 void blendAvx512Words(std::uint16_t* dp, std::uint16_t const* sp, unsigned char const* ap, int w)
{
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        __m512i s = _mm512_loadu_si512(sp + x), d = _mm512_loadu_si512(dp + x);
        __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(ap + x)));
        _mm512_storeu_si512(dp + x, blend32(s, d, a));
    }
    if (x < w) {
        // The last words under a mask: nothing past the row is read or written.
        __mmask32 k = _cvtu32_mask32((1u << (w - x)) - 1u);
        __m512i s = _mm512_maskz_loadu_epi16(k, sp + x), d = _mm512_maskz_loadu_epi16(k, dp + x);
        __m512i a = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(k, ap + x));
        _mm512_mask_storeu_epi16(dp + x, k, blend32(s, d, a));
    }
}
#endif

blend16Build* builds(std::size_t& count)
{
#ifdef QV_X86_BUILDS
    static bool const avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
    static blend16Build all[] = {
        {"portable", blendPortable, true},
#ifdef QV_X86_BUILDS
        {"avx2", blendAvx2, __builtin_cpu_supports("avx2") != 0},
        {"avx512bw", blendAvx512, avx512},
        {"avx512bw words", blendAvx512Words, avx512},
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
