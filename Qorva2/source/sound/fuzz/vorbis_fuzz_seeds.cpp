// Seeds for vorbis_fuzz: short Ogg Vorbis streams of a sine from the
// codec's encoder (without their length prefix, which the target adds).
#include "qvSeedWriter.h"
#include "soundCodecFixtures.h"

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    seeds.put("mono", soundfx::vorbisStream(440, 8000, 1, 800));
    seeds.put("stereo", soundfx::vorbisStream(440, 11025, 2, 600));
    std::string s = soundfx::vorbisStream(300, 8000, 1, 400);
    seeds.put("cut", s.substr(0, s.size() * 3 / 4));
    return seeds.finish();
}
