// Seeds for wav_fuzz: a format choice byte, then a small WAV image.
#include <string>

#include "qvSeedWriter.h"

namespace {

// Emits the lowest byte first: le(0x1234, 2) gives 34 12. n must stay at or below 4, as a longer
// count would shift a 32-bit value by its full width.
std::string le(unsigned v, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

std::string wave(int channels, unsigned rate, int bits, std::string const& data, std::string const& extra = "")
{
    return "RIFF" + le(0, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(static_cast<unsigned>(channels), 2) +
           le(rate, 4) + le(rate * static_cast<unsigned>(channels * bits / 8), 4) +
           le(static_cast<unsigned>(channels * bits / 8), 2) + le(static_cast<unsigned>(bits), 2) + extra + "data" +
           le(static_cast<unsigned>(data.size()), 4) + data;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    // The target reads 0x0D as rate index 1 (11025), two channels (bit 2 set) and 16 bits (bit 3
    // set).
    seeds.put("mono8_to_stereo16", std::string(1, char(0x0D)) + wave(1, 11025, 8, "\x80\xff\x00\x10\x20"));
    seeds.put("stereo16_down", std::string(1, char(0x00)) + wave(2, 44100, 16, std::string(48, '\x11')));
    // 0x06 asks for 22050, stereo, 8 bits, and the LIST chunk makes the parser step over a chunk
    // between fmt and data.
    seeds.put("chunk_between", std::string(1, char(0x06)) + wave(1, 22050, 16, "abcdef", "LIST" + le(2, 4) + "xy"));
    seeds.put("data_first", std::string(1, char(0x01)) + "RIFF" + le(0, 4) + "WAVE" + "data" + le(2, 4) + "ab");
    return seeds.finish();
}
