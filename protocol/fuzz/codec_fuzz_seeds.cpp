// Seeds for codec_fuzz: records of about thirty kinds of the lobby server's
// table, pattern-filled by the codec tests' filler and encoded by the codec,
// each as the target reads it (table index, then the body after the frame
// head), and two whole frames behind the 0xFF marker.
#include "lobbyServerCodec.h"
#include "qvSeedWriter.h"

#include "../tests/codecTestSupport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    size_t count = 0;
    qvCodecEntry const* table = lobbyServerNS::qvCodecTable(&count);
    MessageFactory factory;
    int wholeFrames = 0;
    // About thirty kinds, spread over the whole table.
    size_t const step = count / 30 + 1;
    for (size_t i = 0; i < count; i += step) {
        qvTestEntry const* e = qvTestFind(table[i].id);
        if (!e)
            continue;
        std::vector<std::max_align_t> record(e->size / sizeof(std::max_align_t) + 1);
        qvFiller filler(table[i].id, 2, 8);
        e->fill(record.data(), filler);
        std::unique_ptr<std::string> frame(factory.encodeMessage(record.data(), table[i].id));
        if (!frame || frame->size() < 8)
            continue;
        std::string name = std::to_string(table[i].id) + "_" + e->name;
        seeds.put(name, std::string{char(i >> 8), char(i & 0xFF)} + frame->substr(8));
        if (wholeFrames < 2 && frame->size() > 8) {
            seeds.put(name + "_frame", "\xFF" + *frame);
            ++wholeFrames;
        }
    }
    return seeds.finish();
}
