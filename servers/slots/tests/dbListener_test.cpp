// The database link: one connection object taken and never used, chat
// levels queued as encoded messages, the queue's bound, and the release.
#include "dbListener.h"
#include "clientConnection.h"
#include "slotsTestKit.h"

namespace dbListener_test_unit {

namespace {

using namespace slotstest;

// Kept at file scope because obtain and obtainNothing take no arguments; SetUp renews both, so no
// count carries over between tests.
recordingConnection* made = nullptr;
int asked = 0;
Connection3* obtain()
{
    ++asked;
    return made;
}
Connection3* obtainNothing()
{
    ++asked;
    return nullptr;
}

class DbLink : public SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        asked = 0;
        made = new recordingConnection;
    }
    // A link local to a test body is destroyed before this runs, so its destructor still finds the
    // connection alive.
    void TearDown() override
    {
        delete made;
        made = nullptr;
        SlotsFixture::TearDown();
    }
};

// Builds the expected bytes by hand: 16 fixed bytes, the name's length high byte first, the name,
// a zero the length leaves out, then the level high byte first. "Ann" at level 3 gives 16 + 2 + 3
// + 1 + 2 = 24 bytes.
std::string chatLevelMessage(const std::string& name, uint16_t level)
{
    // The explicit length 8 keeps the zero bytes inside the literal, which would otherwise end the
    // string.
    std::string b = std::string("wKzR\x00\x00\x01\x31", 8) + std::string(8, '\0');
    b.push_back(char(name.size() >> 8));
    b.push_back(char(name.size()));
    b += name;
    b.push_back('\0');
    b.push_back(char(level >> 8));
    b.push_back(char(level));
    return b;
}

TEST_F(DbLink, TakesOneConnectionAndQueuesChatLevelsInOrder)
{
    {
        dbListener link(obtain);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(link.connectionObject(), made);
        link.updateChatLevel("Ann", 3);
        link.updateChatLevel("Bo", 0);
        link.updateChatLevel("Ann", 65535);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(made->sent.empty());
        ASSERT_EQ(link.pendingMessages().size(), 3u);
        EXPECT_EQ(*link.pendingMessages()[0], chatLevelMessage("Ann", 3));
        EXPECT_EQ(*link.pendingMessages()[1], chatLevelMessage("Bo", 0));
        EXPECT_EQ(*link.pendingMessages()[2], chatLevelMessage("Ann", 65535));
    }
    // The inner block has ended the link's life, so these count what its destructor did.
    EXPECT_EQ(made->disconnects, 1);
    EXPECT_EQ(made->releases, 1);
}

TEST_F(DbLink, WithoutAConnectionObjectItStillQueues)
{
    dbListener link(obtainNothing);
    link.updateChatLevel("Ann", 1);
    // A null answer is not asked about again when a message is queued.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(link.pendingMessages().size(), 1u);
}

TEST_F(DbLink, QueueKeepsTheNewestAndWarns)
{
    dbListener link(obtain);
    for (int i = 0; i < 300; ++i)
        link.updateChatLevel(("p" + std::to_string(i)).c_str(), uint16_t(i));
    ASSERT_EQ(link.pendingMessages().size(), dbListener::kPendingLimit);
    // Of 300 messages the newest 256 stay, so p0 to p43 are gone and p44 is the oldest.
    EXPECT_EQ(*link.pendingMessages().front(), chatLevelMessage("p44", 44));
    EXPECT_EQ(*link.pendingMessages().back(), chatLevelMessage("p299", 299));
    EXPECT_TRUE(logHas("WARNING: database link holds 256 unsent messages")) << logText();
}

} // namespace

} // namespace dbListener_test_unit
