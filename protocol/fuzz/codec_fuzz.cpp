// Feeds arbitrary bytes to the lobby server's decoder, as the body of every
// known id in turn (or, now and then, as a whole message). Whatever decodes
// must encode again and decode again. Any single allocation above 6 MB is
// reported: a decode block never passes 5,242,880 bytes.
#include "lobbyServerCodec.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

void release(void* block)
{
    delete[] static_cast<char*>(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t count = 0;
    qvCodecEntry const* table = lobbyServerNS::qvCodecTable(&count);

    std::string message;
    if (data[0] == 0xFF) {
        message.assign(reinterpret_cast<char const*>(data + 1), size - 1);
    } else {
        uint32_t id = table[((size_t(data[0]) << 8) | data[1]) % count].id;
        char head[8] = {'w', 'K', 'z', 'R', char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        message.assign(head, 8);
        message.append(reinterpret_cast<char const*>(data + 2), size - 2);
    }

    MessageFactory factory;
    unsigned long id = 0;
    void* block = factory.decodeMessage(&message, &id);
    if (!block)
        return 0;
    std::unique_ptr<std::string> again(factory.encodeMessage(block, id));
    if (!again)
        __builtin_trap();  // a decoded record must always encode
    unsigned long id2 = 0;
    void* block2 = factory.decodeMessage(again.get(), &id2);
    if (!block2 || id2 != id)
        __builtin_trap();
    release(block2);
    release(block);
    return 0;
}
