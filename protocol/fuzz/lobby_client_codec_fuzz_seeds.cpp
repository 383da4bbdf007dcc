// Seeds for lobby_client_codec_fuzz: the lobby client's table, each record as
// the target reads it (a selector byte, the table index, then the body after
// the frame head), and two whole frames behind the 0xFE marker.
#include "lobbyClientCodec.h"

#include "codecSeedKit.h"

int main(int argc, char** argv)
{
    return qvWriteCodecSeeds(argc, argv, lobbyClientNS::qvCodecTable, lobbyClientNS::qvEncodeMessage,
                             std::string(1, '\0'), '\xFE');
}
