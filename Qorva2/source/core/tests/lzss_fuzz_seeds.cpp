// Seeds for lzss_fuzz: streams made by the LZSS encoder, each behind the two
// bytes of the raw length the fuzz target reads first.
#include "mLZSS.h"
#include "mStream.h"
#include "qvSeedWriter.h"

#include <string>

namespace {

std::string packed(std::string const& raw)
{
    Qor::mOMemFile out;
    size_t n = Qor::mLzss::compress(reinterpret_cast<unsigned char const*>(raw.data()), out, raw.size());
    std::string s;
    s += char(raw.size() >> 8);
    s += char(raw.size() & 0xFF);
    s.append(reinterpret_cast<char const*>(out.getData()), n);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string ramp;
    for (int i = 0; i < 256; ++i)
        ramp += char(i);
    std::string runs(300, 'a');
    runs += std::string(200, '\0') + "tail";
    seeds.put("text", packed("the quick brown fox jumps over the lazy dog; the quick brown fox again"));
    seeds.put("long_runs", packed(runs));
    seeds.put("no_repeats", packed(ramp));
    seeds.put("one_byte", packed("x"));
    seeds.put("empty", packed(""));
    return seeds.finish();
}
