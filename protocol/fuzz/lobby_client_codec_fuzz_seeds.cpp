// Seeds for lobby_client_codec_fuzz: the lobby client's table, each record as
// the target reads it (a selector byte, the table index, then the body after
// the frame head), two whole frames behind the 0xFE marker, and the golden
// frames of the client's codec tests (keep-alive, login, chunk
// acknowledgement) whole.
#include "lobbyClientCodec.h"

#include "codecSeedKit.h"

int main(int argc, char** argv)
{
    int status = qvWriteCodecSeeds(argc, argv, lobbyClientNS::qvCodecTable, lobbyClientNS::qvEncodeMessage,
                                   std::string(1, '\0'), '\xFE');
    if (status != 0)
        return status;
    qvSeedWriter seeds(argc, argv);
    std::string const head = "\xFEwKzR";
    seeds.put("golden_keepalive", head + std::string("\x00\x00\x04\x23", 4));
    seeds.put("golden_login", head +
                                  std::string("\x00\x00\x04\x1F\x00\x00\x00\x00\x00\x03"
                                              "Ann"
                                              "\x00\x00"
                                              "\x03\x02\x01\x09\x00\x02",
                                              21) +
                                  std::string(12, '\0'));
    seeds.put("golden_chunk_ack", head + std::string("\x00\x00\x00\x6C\x00\x00\x00\x07\x00\x02", 10));
    return seeds.finish();
}
