// Seeds for codec_fuzz: the lobby server's table, each record as the target
// reads it (table index, then the body after the frame head), and two whole
// frames behind the 0xFF marker.
#include "lobbyServerCodec.h"

#include "codecSeedKit.h"

int main(int argc, char** argv)
{
    auto encode = [](void* record, unsigned long id) { return MessageFactory().encodeMessage(record, id); };
    return qvWriteCodecSeeds(argc, argv, lobbyServerNS::qvCodecTable, encode, std::string(), '\xFF');
}
