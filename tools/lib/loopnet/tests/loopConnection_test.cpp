// The loop connection frees every record block it decoded through the codec
// that made it, even when the program handed it another codec since: a
// module's codec allocates with the module's own allocator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "loopConnection.h"

namespace loopConnection_test_unit {

struct pingRecord {
    int32_t n;
};

} // namespace loopConnection_test_unit

template <>
struct qvRecordInfo<loopConnection_test_unit::pingRecord> {
    static constexpr uint32_t id = 77;
};

namespace loopConnection_test_unit {

namespace {

// Frames are the record's word; blocks come from the codec's own allocator
// (array new or malloc). A block the codec did not make is counted and left
// alone, so that the wrong codec freeing it shows as a count here and as a
// leak under the sanitizers, never as a silent success.
class ownAllocatorCodec final : public MessageCodec {
public:
    explicit ownAllocatorCodec(bool useMalloc) : malloced(useMalloc) {}
    std::string* encodeMessage(void* record, unsigned long) override
    {
        return new std::string(reinterpret_cast<char const*>(record), sizeof(pingRecord));
    }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        if (data->size() != sizeof(pingRecord))
            return nullptr;
        *id = qvIdOf<pingRecord>.wire;
        void* block = malloced ? std::malloc(sizeof(pingRecord)) : new char[sizeof(pingRecord)];
        std::memcpy(block, data->data(), sizeof(pingRecord));
        made.insert(block);
        return block;
    }
    void releaseMessage(void* block) override
    {
        if (!made.erase(block)) {
            ++foreign;
            return;
        }
        ++freed;
        if (malloced)
            std::free(block);
        else
            delete[] static_cast<char*>(block);
    }
    bool malloced;
    std::set<void*> made;
    int freed = 0, foreign = 0;
};

TEST(LoopConnection, EachDecodedBlockIsFreedByTheCodecThatMadeIt)
{
    ownAllocatorCodec first(false), second(true);
    {
        loopnet::LoopConnection3 conn(&first);
        pingRecord sent{5};
        ASSERT_EQ(conn.sendMessage(qvIdOf<pingRecord>.wire, &sent), 1);
        pingRecord* a = conn.get<pingRecord>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->n, 5);
        // The program connects again with a codec of its own.
        conn.connect("Spindrel", nullptr, &second, nullptr, 0, 0);
        pingRecord* b = conn.get<pingRecord>();
        ASSERT_NE(b, nullptr);
        pingRecord* c = conn.get<pingRecord>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(first.made.count(a) + second.made.count(b) + second.made.count(c), 3u);
    }
    EXPECT_EQ(first.freed, 1);
    EXPECT_EQ(second.freed, 2);
    EXPECT_EQ(first.foreign + second.foreign, 0);
    EXPECT_TRUE(first.made.empty() && second.made.empty());
}

} // namespace

} // namespace loopConnection_test_unit
