// Seeds for speex_fuzz: speech blobs of a sine from the codec's encoder
// (without their length prefix, which the target adds).
#include "qvSeedWriter.h"
#include "soundCodecFixtures.h"

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    auto packets = soundfx::speechPackets(440, 6);
    seeds.put("sine", soundfx::speechBlob(1920, packets).substr(4));
    seeds.put("cut_by_total", soundfx::speechBlob(700, packets).substr(4));
    seeds.put("skipped_block", soundfx::speechBlob(1920, packets, 0, "comment").substr(4));
    seeds.put("mode3", soundfx::speechBlob(1920, packets, 3).substr(4));
    return seeds.finish();
}
