// Feeds arbitrary bytes to the lobby server's decoder, as the body of every
// known id in turn (or, now and then, as a whole message). Whatever decodes
// must encode again and decode again to the same bytes. Any single
// allocation above 6 MB is reported: a decode block never passes 5,242,880
// bytes.
#include "lobbyServerCodec.h"

#include "codecFuzzKit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return qvFuzzAllocLimit(argc, argv);
}

namespace {

// The codec object the connections use: it lets no exception out.
std::string* encode(void* record, unsigned long id)
{
    return MessageFactory().encodeMessage(record, id);
}

void* decode(std::string* data, unsigned long* id)
{
    return MessageFactory().decodeMessage(data, id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 2)
        return 0;
    const qvFuzzCodec codec{lobbyServerNS::qvCodecTable, encode, decode};
    if (data[0] == 0xFF)
        qvFuzzRoundTrip(codec, std::string(reinterpret_cast<char const*>(data + 1), size - 1));
    else
        qvFuzzRoundTrip(codec, qvFuzzFrame(codec, data, size));
    return 0;
}
