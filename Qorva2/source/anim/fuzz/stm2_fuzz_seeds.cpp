// Seeds for stm2_fuzz: a step-choice byte, then a small "StM2" file from
// the test kit's writer.
#include <string>

#include "qvSeedWriter.h"
#include "stm2Writer.h"

namespace {

// The step byte comes first because the fuzz target takes data[0] off before it writes the rest
// out as the file.
std::string seed(unsigned ops, stm2::file const& f)
{
    stm2::bytes b = f.write();
    return std::string(1, static_cast<char>(ops)) + std::string(b.begin(), b.end());
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    seeds.put("numbered", seed(0x24, stm2::numbered(4)));
    // 0x3C steps the clock by 250, seeks to frame 3 and then back to 0, and sets the frame time to
    // 60. 0x24 above takes the same clock steps without seeking.
    seeds.put("numbered_seek_back", seed(0x3C, stm2::numbered(4)));
    stm2::file types;
    stm2::frame fr;
    fr.pictures.push_back(stm2::sized(0, 2, 1, stm2::bytes(514, 7)));
    fr.pictures.push_back(stm2::sized(24, 1, 1, {1, 2, 3, 4}));
    fr.pictures.push_back(stm2::sized(25, 1, 2, {1, 2, 3, 4, 5, 6}, stm2::bytes{9, 9}));
    types.frames = {fr, fr};
    // 0x03 sets the scale to 50, so each of these pictures also goes through scaling.
    seeds.put("picture_types_scaled", seed(0x03, types));
    stm2::file sounds = stm2::numbered(2);
    sounds.globals = {stm2::sound{3, true, stm2::wav(8)}};
    seeds.put("global_sound", seed(0x00, sounds));
    return seeds.finish();
}
