// Two servers in one process (offline play holds the lobby and the slots
// server, each a module over the one framework library) keep separate lists
// and counters: each owns them in its own context, and nothing one does is
// seen by the other.
#include "srvTestEnv.h"

namespace twoModules_test_unit {

using namespace srvtest;

Connection3* conn(uintptr_t v)
{
    return reinterpret_cast<Connection3*>(v);
}

int userCount(srvContext& c)
{
    int n = 0;
    for (userQueue* u = c.users.getHead(); u; u = u->getNext())
        ++n;
    return n;
}

class TwoModules : public Fixture {
protected:
    srvContext other;
};

TEST_F(TwoModules, UsersAndGuestCountersAreSeparate)
{
    ctx.users.append("alice", "", conn(1), 1, nullptr, "");
    ctx.users.append("bob", "", conn(1), 2, nullptr, "");
    other.users.append("carol", "", conn(1), 1, nullptr, "");
    EXPECT_EQ(userCount(ctx), 2);
    EXPECT_EQ(userCount(other), 1);
    EXPECT_NE(ctx.users.find("alice", ""), nullptr);
    EXPECT_EQ(other.users.find("alice", ""), nullptr);
    EXPECT_EQ(ctx.users.find("carol", ""), nullptr);
    // The same connection and routing id is a different user in each.
    EXPECT_EQ(ctx.users.find(conn(1), 1)->getUserName(), "alice");
    EXPECT_EQ(other.users.find(conn(1), 1)->getUserName(), "carol");
    EXPECT_EQ(other.users.findFirst(conn(1))->getUserName(), "carol");

    std::string name;
    const std::string empty;
    ASSERT_TRUE(ctx.helper.validateGuestName("x", name, &empty));
    EXPECT_EQ(name, "Guest~2");
    ASSERT_TRUE(ctx.helper.validateGuestName("x", name, &empty));
    EXPECT_EQ(name, "Guest~3");
    ASSERT_TRUE(other.helper.validateGuestName("x", name, &empty));
    EXPECT_EQ(name, "Guest~2") << "the other server counts on its own";

    // One server's guest name is free in the other.
    ctx.users.append("Guest~4", "", nullptr, 0, nullptr, "0");
    ASSERT_TRUE(other.helper.validateGuestName("x", name, nullptr));
    EXPECT_EQ(name, "Guest~3");

    ctx.users.freeAll();
    EXPECT_EQ(userCount(ctx), 0);
    EXPECT_EQ(userCount(other), 1);
}

TEST_F(TwoModules, GroupsConnectionsAndLobbyRecordsAreSeparate)
{
    FakeConnection a, b;
    ctx.connections.append(&a);
    other.connections.append(&b);
    EXPECT_NE(ctx.connections.find(&a), nullptr);
    EXPECT_EQ(ctx.connections.find(&b), nullptr);
    EXPECT_EQ(other.connections.find(&a), nullptr);
    // Closing one server's connections leaves the other's open.
    ctx.connections.freeAll();
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 0);
    EXPECT_NE(other.connections.find(&b), nullptr);

    groupQueue* table = ctx.groups.append("Table 1", "");
    other.groups.append("Table 1", "");
    userQueue* ann = ctx.users.append("ann", "", nullptr, 0, nullptr, "");
    table->addUser(ann);
    EXPECT_EQ(ctx.groups.find("Table 1"), table);
    EXPECT_NE(other.groups.find("Table 1"), table);
    // A group that goes clears only its own server's members.
    other.groups.remove("Table 1");
    EXPECT_EQ(ann->getGroup(), table);
    EXPECT_EQ(ctx.groups.find("Table 1"), table);

    ctx.lobbies.updateOwningLobbyInfo("Hall", "one", "", nullptr, 0);
    EXPECT_NE(ctx.lobbies.findByName("hall"), nullptr);
    EXPECT_EQ(other.lobbies.findByName("hall"), nullptr);
}

TEST_F(TwoModules, NamesWordListsAndSettingsAreSeparate)
{
    ctx.serverName = "Hallmoot3";
    world().profile["Name/Spindrel"] = "Spindrel";
    EXPECT_EQ(ctx.helper.getThisServerName("Spindrel"), "Hallmoot3");
    EXPECT_EQ(other.helper.getThisServerName("Spindrel"), "Spindrel");

    ctx.helper.filterList['d' - 'a'] = new chatFilterList("darn");
    ctx.helper.chatFilteringEnabled = true;
    std::unique_ptr<char[]> masked(ctx.helper.filterChat("darn it"));
    EXPECT_NE(masked, nullptr);
    EXPECT_EQ(std::unique_ptr<char[]>(other.helper.filterChat("darn it")), nullptr);
    EXPECT_FALSE(ctx.helper.validateName("darn"));
    EXPECT_TRUE(other.helper.validateName("darn"));

    // Each server reads the screen-name setting when it first needs it.
    world().screenNames = 1;
    std::string out;
    ctx.users.normalizeName("a b", out);
    EXPECT_EQ(out, "ab");
    world().screenNames = 0;
    other.users.normalizeName("a b", out);
    EXPECT_EQ(out, "a b");
    ctx.users.normalizeName("a b", out);
    EXPECT_EQ(out, "ab");
}

} // namespace twoModules_test_unit
