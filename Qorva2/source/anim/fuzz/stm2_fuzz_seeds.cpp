// Seeds for stm2_fuzz: a step-choice byte, then a small "StM2" file from
// the test kit's writer.
#include <string>

#include "qvSeedWriter.h"
#include "stm2Writer.h"

namespace {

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
    seeds.put("numbered_seek_back", seed(0x3C, stm2::numbered(4)));
    stm2::file types;
    stm2::frame fr;
    stm2::picture indexed;
    indexed.type = 0;
    indexed.w = 2;
    indexed.h = 1;
    indexed.pixels.assign(514, 7);
    fr.pictures.push_back(indexed);
    stm2::picture argb;
    argb.type = 24;
    argb.w = 1;
    argb.h = 1;
    argb.pixels = {1, 2, 3, 4};
    fr.pictures.push_back(argb);
    stm2::picture bgr;
    bgr.type = 25;
    bgr.w = 1;
    bgr.h = 2;
    bgr.pixels = {1, 2, 3, 4, 5, 6};
    bgr.alpha = stm2::bytes{9, 9};
    fr.pictures.push_back(bgr);
    types.frames = {fr, fr};
    seeds.put("picture_types_scaled", seed(0x03, types));
    stm2::file sounds = stm2::numbered(2);
    sounds.globals = {stm2::sound{3, true, stm2::wav(8)}};
    seeds.put("global_sound", seed(0x00, sounds));
    return seeds.finish();
}
