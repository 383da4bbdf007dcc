// What the codec fuzz targets share: the allocation limit they run under, the
// frame they build from their input, and the round trip every decoded record
// must survive.
#pragma once

#include "codecBase.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One table's codec. `decode` lets no exception out.
struct qvFuzzCodec {
    qvCodecEntry const* (*table)(size_t*);
    std::string* (*encode)(void*, unsigned long);
    void* (*decode)(std::string*, unsigned long*);
};

// Any single allocation above 6 MB is reported (a decode block never passes
// 5,242,880 bytes), unless the command line sets its own limit.
inline int qvFuzzAllocLimit(int* argc, char*** argv)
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

// A frame for the id the first two bytes pick from the table, with the rest
// as its body (at least two bytes given).
inline std::string qvFuzzFrame(const qvFuzzCodec& c, uint8_t const* data, size_t size)
{
    size_t count = 0;
    qvCodecEntry const* table = c.table(&count);
    uint32_t id = table[((size_t(data[0]) << 8) | data[1]) % count].id;
    char head[8] = {'w', 'K', 'z', 'R', char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    std::string message(head, 8);
    message.append(reinterpret_cast<char const*>(data + 2), size - 2);
    return message;
}

// Whatever decodes must encode again, decode again to the same id and encode
// to the same bytes.
inline void qvFuzzRoundTrip(const qvFuzzCodec& c, std::string message)
{
    unsigned long id = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(c.decode(&message, &id)));
    if (!block)
        return;
    std::unique_ptr<std::string> again(c.encode(block.get(), id));
    if (!again)
        __builtin_trap(); // a decoded record must always encode
    unsigned long id2 = 0;
    std::unique_ptr<char[]> block2(static_cast<char*>(c.decode(again.get(), &id2)));
    if (!block2 || id2 != id)
        __builtin_trap();
    std::unique_ptr<std::string> third(c.encode(block2.get(), id2));
    if (!third || *third != *again)
        __builtin_trap();
}
