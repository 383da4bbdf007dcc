// What a long server text costs to lay out and draw: 16,000 and 65,000
// characters of words into a 300-pixel dialog text box with a TrueType
// font, measured and then drawn. Reports each in milliseconds and the time
// per character of the long text against the short ("per_char_ratio",
// about 1 when layout is linear in the length; the first layout took
// minutes for the long one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "mBitmap.h"
#include "mFont.h"
#include "ttfTestKit.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::string words(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += (i % 3 == 0) ? "AVAVA " : (i % 3 == 1) ? "VAV " : "AAVVAAV ";
    s.resize(n);
    return s;
}

double layOutAndDraw(Qor::mBitmap& target, std::string const& text)
{
    auto t0 = clock_type::now();
    Qor::mRect<short> measured(10, 10, 300, 0);
    target.textOut(text.c_str(), measured, Qor::mBitmap::tjLeft, true, 0);
    Qor::mRect<short> area(10, 10, 300, 280);
    target.textOut(text.c_str(), area, Qor::mBitmap::tjLeft, false, 0);
    benchmark::DoNotOptimize(measured.height);
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void LongServerTextInADialog(benchmark::State& state)
{
    ttftest::Bytes face = ttftest::image(ttftest::tinyFace());
    auto* data = new unsigned char[face.size()];
    std::memcpy(data, face.data(), face.size());
    auto* font = new Qor::mFont2(12, 1000, 1000, 0, data, face.size(), false, false, false);
    Qor::mBitmap* target =
        Qor::mBitmap::create(Qor::mSize<short>(320, 300), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    target->setFont(font);
    std::string const shortText = words(16000), longText = words(65000);
    double shortTime = 0, longTime = 0;
    int n = 0;
    for (auto _ : state) {
        shortTime += layOutAndDraw(*target, shortText);
        longTime += layOutAndDraw(*target, longText);
        ++n;
    }
    target->release();
    font->release();
    state.counters["short_ms"] = n ? 1000 * shortTime / n : 0;
    state.counters["long_ms"] = n ? 1000 * longTime / n : 0;
    state.counters["per_char_ratio"] = shortTime > 0 ? (longTime / 65000) / (shortTime / 16000) : 0;
}
BENCHMARK(LongServerTextInADialog)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
