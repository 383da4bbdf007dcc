// Seeds for slots_codec_fuzz: the slots server's table, each record as the
// target reads it (0 for the server's table, the table index, then the body
// after the frame head), and two whole frames behind the 0xFE marker.
#include "slotsServerCodec.h"

#include "codecSeedKit.h"

int main(int argc, char** argv)
{
    return qvWriteCodecSeeds(argc, argv, slotsServerNS::qvCodecTable, slotsServerNS::qvEncodeMessage,
                             std::string(1, '\0'), '\xFE');
}
