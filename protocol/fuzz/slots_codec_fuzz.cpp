// Feeds arbitrary bytes to the slots server's and the slots client's
// decoders, as the body of every known id of the table in turn (or, now and
// then, as a whole message). Whatever decodes must encode again and decode
// again to the same bytes. Any single allocation above 6 MB is reported: a
// decode block never passes 5,242,880 bytes.
#include "codecBase.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace slotsServerNS {
qvCodecEntry const* qvCodecTable(size_t* count);
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
}  // namespace slotsServerNS
namespace slotsClientNS {
qvCodecEntry const* qvCodecTable(size_t* count);
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
}  // namespace slotsClientNS

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char limit[] = "-malloc_limit_mb=6";
    bool given = false;
    for (int i = 0; i < *argc; ++i) {
        args.push_back((*argv)[i]);
        if (std::strncmp((*argv)[i], "-malloc_limit_mb=", 17) == 0)
            given = true;
    }
    if (!given)
        args.push_back(limit);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

namespace {

struct codecTable {
    qvCodecEntry const* (*table)(size_t*);
    std::string* (*encode)(void*, unsigned long);
    void* (*decode)(std::string*, unsigned long*);
};

void* decodeOrNull(const codecTable& t, std::string* message, unsigned long* id)
{
    try {
        return t.decode(message, id);
    } catch (...) {
        return nullptr;
    }
}

void roundTrip(const codecTable& t, std::string message)
{
    unsigned long id = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(decodeOrNull(t, &message, &id)));
    if (!block)
        return;
    std::unique_ptr<std::string> again(t.encode(block.get(), id));
    if (!again)
        __builtin_trap();  // a decoded record must always encode
    unsigned long id2 = 0;
    std::unique_ptr<char[]> block2(static_cast<char*>(decodeOrNull(t, again.get(), &id2)));
    if (!block2 || id2 != id)
        __builtin_trap();
    std::unique_ptr<std::string> third(t.encode(block2.get(), id2));
    if (!third || *third != *again)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3)
        return 0;
    const codecTable tables[2] = {
        {slotsServerNS::qvCodecTable, slotsServerNS::qvEncodeMessage, slotsServerNS::qvDecodeMessage},
        {slotsClientNS::qvCodecTable, slotsClientNS::qvEncodeMessage, slotsClientNS::qvDecodeMessage},
    };
    const codecTable& t = tables[data[0] & 1];
    size_t count = 0;
    qvCodecEntry const* table = t.table(&count);
    std::string message;
    if (data[0] == 0xFF || data[0] == 0xFE) {
        message.assign(reinterpret_cast<char const*>(data + 1), size - 1);
    } else {
        uint32_t id = table[((size_t(data[1]) << 8) | data[2]) % count].id;
        char head[8] = {'w', 'K', 'z', 'R', char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        message.assign(head, 8);
        message.append(reinterpret_cast<char const*>(data + 3), size - 3);
    }
    roundTrip(t, message);
    return 0;
}
