// Feeds arbitrary bytes to the lobby client's dispatchers, as the body of
// every known id of its table in turn (or, now and then, as a whole message),
// through the codec object its connections use. Whatever decodes must encode
// again and decode again to the same bytes. Any single allocation above 6 MB
// is reported: a decode block never passes 5,242,880 bytes.
#include "codecFuzzKit.h"

#include "MessageFactory.h"

namespace lobbyClientNS {
qvCodecEntry const* qvCodecTable(size_t* count);
} // namespace lobbyClientNS

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return qvFuzzAllocLimit(argc, argv);
}

namespace {

MessageFactory factory;

std::string* encode(void* record, unsigned long id)
{
    return factory.encodeMessage(record, id);
}
void* decode(std::string* data, unsigned long* id)
{
    return factory.decodeMessage(data, id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3)
        return 0;
    const qvFuzzCodec codec{lobbyClientNS::qvCodecTable, encode, decode};
    if (data[0] == 0xFE)
        qvFuzzRoundTrip(codec, std::string(reinterpret_cast<char const*>(data + 1), size - 1));
    else
        qvFuzzRoundTrip(codec, qvFuzzFrame(codec, data + 1, size - 1));
    return 0;
}
