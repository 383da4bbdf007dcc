// Checks the sound demo's --out file: 44,100 Hz stereo 16-bit, as long as
// its longest sound, and each of the four pitches clearly present (its
// energy well above that of a pitch no sound has).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commandLine.h"

namespace {

double power(std::vector<double> const& x, double hz)
{
    double w = 2 * M_PI * hz / 44100, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (double v : x) {
        double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(x.size());
}

} // namespace

int main(int argc, char** argv)
{
    static constexpr char const* kUsage = "usage: sounddemo_check FILE.wav\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (argc != 2 || toolcli::isOption(argv[1]))
        return toolcli::usage(kUsage);
    std::ifstream in(argv[1], std::ios::binary);
    std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(f[at])) | unsigned(std::uint8_t(f[at + 1])) << 8; };
    if (f.size() < 44 || f.compare(0, 4, "RIFF") || f.compare(8, 4, "WAVE") || u16(22) != 2 || u16(24) != 44100 ||
        u16(34) != 16) {
        std::fprintf(stderr, "not 44,100 Hz stereo 16-bit WAV\n");
        return 1;
    }
    std::vector<double> left;
    for (std::size_t at = 44; at + 3 < f.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(u16(at)));
    double seconds = static_cast<double>(left.size()) / 44100;
    std::printf("%.2f s\n", seconds);
    // The stream is 1.5 s long; the loop adds at most a few blocks.
    if (seconds < 1.5 || seconds > 2.0) {
        std::fprintf(stderr, "length %.2f s\n", seconds);
        return 1;
    }
    double quiet = power(left, 3000);
    int status = 0;
    for (double hz : {440.0, 700.0, 1100.0, 1600.0}) {
        double p = power(left, hz);
        std::printf("%6.0f Hz: %.3g (silent pitch %.3g)\n", hz, p, quiet);
        if (!(p > 100 * quiet && p > 1e5))
            status = 1;
    }
    return status;
}
