// A record for many users is encoded once and the same bytes reach each;
// a connection that takes no bytes, or a codec that fails, still gets the
// record through the ordinary send.
#include "srvTestEnv.h"

#include <MessageFactory.h>

#include "srvConnection.h"

namespace srvSharedRecord_test_unit {

namespace {

using namespace qvsrv;
using srvtest::FakeConnection;

class countingCodec final : public MessageCodec {
public:
    int encodings = 0;
    bool fail = false;
    std::string* encodeMessage(void*, unsigned long id) override
    {
        ++encodings;
        return fail ? nullptr : new std::string("bytes of " + std::to_string(id));
    }
    void* decodeMessage(std::string*, unsigned long*) override { return nullptr; }
    void releaseMessage(void*) override {}
};

// Takes bytes as they stand and keeps them with their routing id.
class bytesConnection final : public Connection3 {
public:
    std::vector<std::pair<std::string, unsigned long>> got;
    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string*, unsigned long, bool) override { return 1; }
    int sendMessage(unsigned long, void*) override { return 0; }
    int sendMessage(unsigned long, void*, unsigned long) override { return 0; } // never encodes here
    int sendEncoded(unsigned long, void*, std::string const& bytes, unsigned long rid) override
    {
        got.emplace_back(bytes, rid);
        return 1;
    }
    bool isTrusted() override { return false; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
};

TEST(SharedRecord, EncodedOnceForEveryRecipient)
{
    countingCodec codec;
    int record = 0;
    bytesConnection a, b;
    FakeConnection plain;
    srvSharedRecord line(&codec, 1002, &record);
    EXPECT_TRUE(line.sendTo(&a, 0));
    EXPECT_TRUE(line.sendTo(&b, 7));
    EXPECT_TRUE(line.sendTo(&a, 9));
    EXPECT_TRUE(line.sendTo(&plain, 4)); // no bytes taken: its own send
    EXPECT_FALSE(line.sendTo(nullptr, 0));
    EXPECT_EQ(codec.encodings, 1);
    EXPECT_EQ(line.encodings(), 1);
    using Got = std::vector<std::pair<std::string, unsigned long>>;
    EXPECT_EQ(a.got, (Got{{"bytes of 1002", 0}, {"bytes of 1002", 9}}));
    EXPECT_EQ(b.got, (Got{{"bytes of 1002", 7}}));
    EXPECT_EQ(plain.records, std::vector<unsigned long>{1002});
    EXPECT_EQ(plain.recordIds, std::vector<unsigned long>{4});
}

TEST(SharedRecord, AFailedEncodingIsTriedOnceAndEachSendReportsItself)
{
    countingCodec codec;
    codec.fail = true;
    int record = 0;
    bytesConnection a;
    srvSharedRecord line(&codec, 1003, &record);
    // The connection's own codec is asked, and this one refuses the record.
    EXPECT_FALSE(line.sendTo(&a, 0));
    EXPECT_FALSE(line.sendTo(&a, 1));
    EXPECT_EQ(codec.encodings, 1);
    EXPECT_TRUE(a.got.empty());
}

} // namespace

} // namespace srvSharedRecord_test_unit
