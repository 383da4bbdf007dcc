// Feeds arbitrary bytes to the slots server's and the slots client's
// decoders, as the body of every known id of the table in turn (or, now and
// then, as a whole message). Whatever decodes must encode again and decode
// again to the same bytes. Any single allocation above 6 MB is reported: a
// decode block never passes 5,242,880 bytes.
#include "codecFuzzKit.h"

namespace slotsServerNS {
qvCodecEntry const* qvCodecTable(size_t* count);
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
} // namespace slotsServerNS
namespace slotsClientNS {
qvCodecEntry const* qvCodecTable(size_t* count);
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
} // namespace slotsClientNS

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return qvFuzzAllocLimit(argc, argv);
}

namespace {

// The table's own decoder lets codec failures pass; the codec object the
// connections use turns them into null, as this does.
template <void* (*decode)(std::string*, unsigned long*)>
void* decodeOrNull(std::string* message, unsigned long* id)
{
    try {
        return decode(message, id);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3)
        return 0;
    const qvFuzzCodec tables[2] = {
        {slotsServerNS::qvCodecTable, slotsServerNS::qvEncodeMessage, decodeOrNull<slotsServerNS::qvDecodeMessage>},
        {slotsClientNS::qvCodecTable, slotsClientNS::qvEncodeMessage, decodeOrNull<slotsClientNS::qvDecodeMessage>},
    };
    const qvFuzzCodec& codec = tables[data[0] & 1];
    if (data[0] == 0xFF || data[0] == 0xFE)
        qvFuzzRoundTrip(codec, std::string(reinterpret_cast<char const*>(data + 1), size - 1));
    else
        qvFuzzRoundTrip(codec, qvFuzzFrame(codec, data + 1, size - 1));
    return 0;
}
