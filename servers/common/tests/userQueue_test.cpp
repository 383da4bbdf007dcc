// User and connection lists: linking, look-ups (with and without the
// optional indexes), name normalisation, time-outs and connection entries.
#include "srvTestEnv.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace userQueue_test_unit {

using namespace srvtest;

namespace {

Connection3* conn(uintptr_t v)
{
    return reinterpret_cast<Connection3*>(v);
}

std::vector<userQueue*> listed()
{
    std::vector<userQueue*> v;
    for (userQueue* u = userQueue::getHead(); u; u = u->getNext())
        v.push_back(u);
    return v;
}

struct Listener final : userMessageListener {
    std::vector<userQueue*> timedOut;
    std::vector<std::pair<userQueue*, groupQueue*>> lost;
    std::function<void(userQueue*)> onTimeout;
    void onGroupLost(userQueue* u, groupQueue* g) override { lost.push_back({u, g}); }
    void onUserTimeout(userQueue* u) override
    {
        timedOut.push_back(u);
        if (onTimeout)
            onTimeout(u);
    }
};

} // namespace

class UserList : public Fixture {};

TEST_F(UserList, NormalisationFollowsScreenNameSetting)
{
    struct Case {
        int screenNames;
        bool iniThrows;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {1, false, "Big Al Jones", "bigaljones"},
        {0, false, "Big Al Jones", "big al jones"},
        {0, true, "Big Al", "big al"}, // an unreadable file leaves screen names off
        {1, false, "MiXeD", "mixed"},
    };
    for (const Case& c : cases) {
        userQueue::resetScreenNameCheck();
        world().screenNames = c.screenNames;
        world().iniThrows = c.iniThrows;
        std::string out;
        userQueue::normalizeName(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // The setting is read once per process.
    userQueue::resetScreenNameCheck();
    world().screenNames = 1;
    world().iniThrows = false;
    std::string out;
    userQueue::normalizeName("a b", out);
    world().screenNames = 0;
    userQueue::normalizeName("a b", out);
    EXPECT_EQ(out, "ab");
}

TEST_F(UserList, RecordFieldsAtCreation)
{
    FakeConnection c;
    userQueue* u = userQueue::append("Bob Smith", "GUID-Bob", &c, 7, nullptr, 12u);
    EXPECT_EQ(u->getUserName(), "Bob Smith");
    EXPECT_EQ(u->getNormName(), "bob smith");
    EXPECT_EQ(u->getNormGuidName(), "guid-bob");
    EXPECT_EQ(u->getUniqueID(), "12");
    EXPECT_EQ(u->getNameKey(), "bob smith\t12\t");
    EXPECT_EQ(u->getGuidNameKey(), "guid-bob\t12\t");
    EXPECT_EQ(*u->getRouteKey(), std::to_string(reinterpret_cast<uintptr_t>(&c)) + ":7");
    EXPECT_EQ(u->dataBits, 0u);
    EXPECT_EQ(u->getTimeoutAt(), 0u);
    EXPECT_EQ(u->abuseReports, 0);
    EXPECT_EQ(u->confirmationCode, nullptr);
    EXPECT_EQ(u->getGroup(), nullptr);
}

TEST_F(UserList, LinkingAndRemoval)
{
    userQueue* a = userQueue::append("a", "", conn(1), 0, nullptr, "");
    userQueue* b = userQueue::append("b", "", conn(1), 0, nullptr, "");
    userQueue* c = userQueue::append("c", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(), (std::vector<userQueue*>{a, b, c}));
    EXPECT_TRUE(userQueue::remove(b, true, true));
    EXPECT_EQ(listed(), (std::vector<userQueue*>{a, c}));
    EXPECT_TRUE(userQueue::remove(c, true, true)); // the tail
    userQueue* d = userQueue::append("d", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(), (std::vector<userQueue*>{a, d}));
    EXPECT_TRUE(userQueue::remove(a, true, true)); // the head
    EXPECT_EQ(listed(), (std::vector<userQueue*>{d}));
    EXPECT_TRUE(userQueue::remove(d, true, true));
    EXPECT_EQ(userQueue::getHead(), nullptr);
    EXPECT_FALSE(userQueue::remove(d, true, true)) << "empty list";
    // After emptying, a new record is head and tail.
    userQueue* e = userQueue::append("e", "", conn(1), 0, nullptr, "");
    userQueue* f = userQueue::append("f", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(), (std::vector<userQueue*>{e, f}));
    userQueue::freeAll();
    EXPECT_EQ(userQueue::getHead(), nullptr);
    EXPECT_EQ(userQueue::append("g", "", nullptr, 0, nullptr, "")->getNext(), nullptr);
}

TEST_F(UserList, DirectDeleteLeavesTheListSound)
{
    userQueue* a = userQueue::append("a", "", conn(1), 0, nullptr, "");
    userQueue* b = userQueue::append("b", "", conn(1), 0, nullptr, "");
    delete a;
    EXPECT_EQ(listed(), (std::vector<userQueue*>{b}));
    delete b;
    EXPECT_EQ(userQueue::getHead(), nullptr);
}

// Look-ups behave the same whether the optional indexes are on or off.
class UserLookup : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        userQueue::enableIndex(GetParam());
    }
    void checkIndex()
    {
        if (GetParam())
            EXPECT_NE(userQueue::validateIndex(), -1);
        else
            EXPECT_EQ(userQueue::validateIndex(), 0);
    }
};

TEST_P(UserLookup, ByConnectionAndRoutingId)
{
    userQueue* p1 = userQueue::append("p1", "", conn(0x10), 1, nullptr, "");
    userQueue* p2 = userQueue::append("p2", "", conn(0x10), 2, nullptr, "");
    userQueue* d = userQueue::append("d", "", conn(0x20), 0, nullptr, "");
    EXPECT_EQ(userQueue::find(conn(0x10), 2), p2);
    EXPECT_EQ(userQueue::find(conn(0x10), 1), p1);
    EXPECT_EQ(userQueue::find(conn(0x20), 0), d);
    EXPECT_EQ(userQueue::find(conn(0x20), 1), nullptr);
    EXPECT_EQ(userQueue::find(nullptr, 0), nullptr);
    d->setConnection(conn(0x30), 5);
    EXPECT_EQ(userQueue::find(conn(0x20), 0), nullptr);
    EXPECT_EQ(userQueue::find(conn(0x30), 5), d);
    checkIndex();
}

TEST_P(UserLookup, FindFirstPrefersProxiedUsers)
{
    struct Case {
        std::vector<uint32_t> ids;
        int expected; // index into ids, -1 = none
    };
    const Case cases[] = {{{0, 3}, 1}, {{3, 0}, 0}, {{0}, 0}, {{0, 0}, 1}, {{}, -1}};
    for (const Case& c : cases) {
        userQueue::freeAll();
        userQueue::append("other", "", conn(0x99), 4, nullptr, "");
        std::vector<userQueue*> made;
        for (uint32_t id : c.ids)
            made.push_back(userQueue::append("u", "", conn(0x50), id, nullptr, ""));
        EXPECT_EQ(userQueue::findFirst(conn(0x50)), c.expected < 0 ? nullptr : made[c.expected]);
    }
}

TEST_F(UserList, LeavesAndDeadlinesCostTheSameWithACrowd)
{
    // Every dropped connection asks whether records of it remain, and every
    // second the deadlines are looked at. With a crowd, each must cost what
    // it costs with a few: a walk through every user would hold the loop
    // for the crowd's size each second, and for its square in a burst of
    // leaves (a ping round's dead, a network's hiccup). Timed against the
    // same calls with a small crowd, in the same run.
    Listener l;
    auto timeCalls = [&](size_t crowd) {
        userQueue::freeAll();
        for (size_t i = 0; i < crowd; ++i)
            userQueue::append("u" + std::to_string(i), "", conn(0x1000 + i), 0, &l, "");
        // One record with a deadline still to come, as a login in progress.
        userQueue::getHead()->setTimeoutAt(900000);
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            size_t found = 0;
            for (uintptr_t c = 1; c <= 100; ++c) {
                found += userQueue::findFirst(conn(0x900000 + c)) != nullptr;
                userQueue::checkTimeOuts(uint32_t(1000 + c));
            }
            EXPECT_EQ(found, 0u);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    };
    const double small = timeCalls(500);
    const double large = timeCalls(40000);
    RecordProperty("ratio", std::to_string(large / small));
    // A walk makes this about 80; a look-up about 1.
    EXPECT_LT(large, small * 8 + 20e-6) << "40,000 users: " << large * 1e6 << " us, 500: " << small * 1e6 << " us";
    EXPECT_TRUE(l.timedOut.empty());
    // And they still find what is there.
    userQueue::checkTimeOuts(900000);
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{userQueue::getHead()}));
    userQueue* last = userQueue::append("late", "", conn(0x1000), 7, nullptr, "");
    EXPECT_EQ(userQueue::findFirst(conn(0x1000)), last);
    userQueue::remove(last, true, true);
    EXPECT_NE(userQueue::findFirst(conn(0x1000)), nullptr);
    userQueue::remove(userQueue::findFirst(conn(0x1000)), true, true);
    EXPECT_EQ(userQueue::findFirst(conn(0x1000)), nullptr);
    userQueue::getHead()->setConnection(conn(0x1000), 0);
    EXPECT_EQ(userQueue::findFirst(conn(0x1000)), userQueue::getHead());
    EXPECT_EQ(userQueue::findFirst(conn(0x1001)), nullptr) << "the record moved to another connection";
}

TEST_P(UserLookup, ByNameAndUniqueId)
{
    userQueue* a = userQueue::append("Alice", "GAlice", conn(1), 0, nullptr, 5u);
    userQueue* b = userQueue::append("alice", "GAlice", conn(2), 0, nullptr, 6u);
    userQueue* x = userQueue::append("Xavier", "GX", conn(3), 0, nullptr, "AbC");
    EXPECT_EQ(userQueue::find("ALICE", 5u), a);
    EXPECT_EQ(userQueue::find("aLiCe", "6"), b);
    EXPECT_EQ(userQueue::find("alice", 7u), nullptr);
    EXPECT_EQ(userQueue::find("xavier", "abc"), x) << "ids compare without case";
    EXPECT_NE(userQueue::findPrivate("alice", nullptr), nullptr);
    EXPECT_EQ(userQueue::findByGuidName("galice", 6u), b);
    EXPECT_EQ(userQueue::findByGuidName("galice", 9u), nullptr);
    EXPECT_NE(userQueue::findAnyByGuidName("GALICE"), nullptr);
    EXPECT_EQ(userQueue::findAnyByGuidName("nobody"), nullptr);

    a->setName("Alicia");
    EXPECT_EQ(userQueue::find("alice", 5u), nullptr);
    EXPECT_EQ(userQueue::find("ALICIA", 5u), a);
    EXPECT_EQ(a->getNameKey(), "alicia\t5\t");
    a->setUniqueID(77u);
    EXPECT_EQ(userQueue::find("alicia", 5u), nullptr);
    EXPECT_EQ(userQueue::find("alicia", 77u), a);
    EXPECT_EQ(userQueue::findByGuidName("galice", 77u), a);
    EXPECT_EQ(a->getGuidNameKey(), "galice\t77\t");
    checkIndex();
    EXPECT_TRUE(userQueue::remove(a, true, true));
    EXPECT_EQ(userQueue::find("alicia", 77u), nullptr);
    checkIndex();
}

TEST_P(UserLookup, SameKeyTwiceNeverLeavesADanglingEntry)
{
    // A second record with the same name, id and route takes the index entry
    // over; removing the first (even without asking for the name index) must
    // not leave the index pointing into it.
    userQueue* first = userQueue::append("Dup", "GDup", conn(1), 0, nullptr, 1u);
    userQueue* second = userQueue::append("dup", "gdup", conn(1), 0, nullptr, 1u);
    EXPECT_TRUE(userQueue::remove(first, false, false));
    EXPECT_EQ(userQueue::find("DUP", 1u), second);
    EXPECT_EQ(userQueue::findByGuidName("GDUP", 1u), second);
    EXPECT_EQ(userQueue::find(conn(1), 0), second);
    checkIndex();
    // Lookups compare against the surviving record's own strings.
    second->setName("renamed");
    EXPECT_EQ(userQueue::find("renamed", 1u), second);
    checkIndex();
}

TEST_P(UserLookup, ManyUsersStayConsistent)
{
    std::vector<userQueue*> users;
    for (int i = 0; i < 300; ++i)
        users.push_back(userQueue::append("user" + std::to_string(i), "g" + std::to_string(i), conn(0x1000 + i),
                                          uint32_t(i % 3), nullptr, uint32_t(i)));
    for (int i = 0; i < 300; i += 2)
        ASSERT_TRUE(userQueue::remove(users[i], true, true));
    for (int i = 1; i < 300; i += 2) {
        ASSERT_EQ(userQueue::find("USER" + std::to_string(i), uint32_t(i)), users[i]);
        ASSERT_EQ(userQueue::find(conn(0x1000 + i), uint32_t(i % 3)), users[i]);
    }
    if (GetParam()) {
        EXPECT_EQ(userQueue::validateIndex(), 450) << "150 keys in each of three indexes";
    }
}

// One scenario of joins, leaves, renames, new ids and moves to another
// connection, played once through the indexes and once by walking the list:
// after every step each look-up finds the same record (by its place in the
// list) both ways.
TEST_F(UserList, IndexedFindsAgreeWithTheWalk)
{
    enum Kind { joins, leaves, renames, newIds, moves };
    struct Step {
        Kind kind;
        int user; // place in the list for leave/rename/newId/move
        std::string name;
        uintptr_t connection;
        uint32_t route, id;
    };
    const Step steps[] = {
        {joins, 0, "Ann", 1, 0, 10}, {joins, 0, "bob", 1, 1, 11},  {joins, 0, "ANN", 2, 0, 12},
        {joins, 0, "Cy", 3, 0, 10},  {joins, 0, "ann", 4, 2, 10},  {renames, 1, "Cy", 0, 0, 0},
        {newIds, 3, "", 0, 0, 11},   {leaves, 0, "", 0, 0, 0},     {moves, 2, "", 1, 0, 0},
        {joins, 0, "Dee", 1, 1, 13}, {renames, 0, "Ann", 0, 0, 0}, {leaves, 2, "", 0, 0, 0},
        {moves, 0, "", 5, 7, 0},     {joins, 0, "bob", 5, 7, 11},  {newIds, 1, "", 0, 0, 10},
        {leaves, 0, "", 0, 0, 0},    {renames, 2, "ann", 0, 0, 0}, {joins, 0, "Eve", 2, 0, 12},
    };
    const std::string names[] = {"ann", "BOB", "cy", "dee", "eve", "zed"};
    const uint32_t ids[] = {10, 11, 12, 13};
    const uintptr_t connections[] = {1, 2, 3, 4, 5};
    const uint32_t routes[] = {0, 1, 2, 7};
    auto place = [](userQueue* u) {
        std::vector<userQueue*> all = listed();
        auto at = std::find(all.begin(), all.end(), u);
        return u ? int(at - all.begin()) : -1;
    };
    auto play = [&](bool indexed) {
        clearLists();
        userQueue::enableIndex(indexed);
        std::vector<std::vector<int>> found;
        for (const Step& s : steps) {
            std::vector<userQueue*> all = listed();
            userQueue* u = s.kind == joins ? nullptr : all.at(size_t(s.user));
            switch (s.kind) {
            case joins:
                userQueue::append(s.name, "G" + s.name, conn(s.connection), s.route, nullptr, s.id);
                break;
            case leaves:
                EXPECT_TRUE(userQueue::remove(u, true, true));
                break;
            case renames:
                u->setName(s.name);
                break;
            case newIds:
                u->setUniqueID(s.id);
                break;
            case moves:
                u->setConnection(conn(s.connection), s.route);
                break;
            }
            std::vector<int> row;
            for (const std::string& n : names)
                for (uint32_t id : ids)
                    row.push_back(place(userQueue::find(n, id)));
            for (uintptr_t c : connections)
                for (uint32_t r : routes)
                    row.push_back(place(userQueue::find(conn(c), r)));
            found.push_back(row);
        }
        return found;
    };
    std::vector<std::vector<int>> walked = play(false), indexed = play(true);
    ASSERT_EQ(walked.size(), indexed.size());
    int hits = 0;
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(indexed[i], walked[i]) << "after step " << i;
        hits += int(std::count_if(walked[i].begin(), walked[i].end(), [](int p) { return p >= 0; }));
    }
    EXPECT_GT(hits, 100) << "the scenario finds users, not only misses";
}

INSTANTIATE_TEST_SUITE_P(Index, UserLookup, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Indexed" : "Walk"; });

TEST_F(UserList, TimeOutsAtDeadlineAndWrapSafe)
{
    Listener l;
    struct Case {
        uint32_t deadline;
        uint32_t now;
        bool fires;
    };
    const Case cases[] = {
        {5000, 5000, true},       // due exactly now
        {5001, 5000, false},      // a millisecond later
        {4000, 5000, true},       // past
        {0, 5000, false},         // no deadline
        {10, 0xFFFFFFF0u, false}, // wrapped past zero: still in the future
        {0xFFFFFFF0u, 10, true},  // set before the wrap: overdue
    };
    for (const Case& c : cases) {
        userQueue::freeAll();
        l.timedOut.clear();
        userQueue* u = userQueue::append("t", "", nullptr, 0, &l, "");
        u->setTimeoutAt(c.deadline);
        userQueue::checkTimeOuts(c.now);
        EXPECT_EQ(l.timedOut.size(), c.fires ? 1u : 0u) << c.deadline << " at " << c.now;
        if (c.fires) {
            EXPECT_EQ(u->getTimeoutAt(), 0u);
        }
    }
}

TEST_F(UserList, TimeOutWalkRestartsWhenNextRecordIsDeleted)
{
    Listener l;
    userQueue* a = userQueue::append("a", "", nullptr, 0, &l, "");
    userQueue* b = userQueue::append("b", "", nullptr, 0, &l, "");
    userQueue* c = userQueue::append("c", "", nullptr, 0, &l, "");
    userQueue* d = userQueue::append("d", "", nullptr, 0, &l, "");
    for (userQueue* u : {a, b, c, d})
        u->setTimeoutAt(100);
    // a's callback deletes b (the next record) and itself; c's deletes d.
    l.onTimeout = [&](userQueue* u) {
        if (u == a) {
            userQueue::remove(b, true, true);
            userQueue::remove(a, true, true);
        } else if (u == c) {
            userQueue::remove(d, true, true);
        }
    };
    userQueue::checkTimeOuts(200);
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{a, c})) << "each listener call once, none on freed records";
    EXPECT_EQ(listed(), (std::vector<userQueue*>{c}));
}

TEST_F(UserList, TimeOutWalkReachesRecordsAfterARestart)
{
    Listener l;
    userQueue* a = userQueue::append("a", "", nullptr, 0, &l, "");
    userQueue* b = userQueue::append("b", "", nullptr, 0, &l, "");
    userQueue* c = userQueue::append("c", "", nullptr, 0, &l, "");
    a->setTimeoutAt(50);
    c->setTimeoutAt(50);
    l.onTimeout = [&](userQueue* u) {
        if (u == a)
            userQueue::remove(b, true, true);
    };
    userQueue::checkTimeOuts(60);
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{a, c}));
}

TEST_F(UserList, SendMessageGoesToTheRoutingId)
{
    // The queue forwards any record id as it is; it reads nothing of the record.
    constexpr unsigned long someRecordId = 1002;
    FakeConnection c;
    userQueue* u = userQueue::append("u", "", &c, 4, nullptr, "");
    userQueue* none = userQueue::append("v", "", nullptr, 0, nullptr, "");
    EXPECT_TRUE(u->sendMessage(new std::string("~!$hello"), true));
    std::string kept = "kept";
    EXPECT_TRUE(u->sendMessage(&kept, false));
    EXPECT_TRUE(u->sendMessage(someRecordId, &kept));
    EXPECT_EQ(c.texts, (std::vector<std::string>{"~!$hello", "kept"}));
    EXPECT_EQ(c.textIds, (std::vector<unsigned long>{4, 4}));
    EXPECT_EQ(c.records, (std::vector<unsigned long>{someRecordId}));
    EXPECT_EQ(c.recordIds, (std::vector<unsigned long>{4}));
    c.result = 0;
    EXPECT_FALSE(u->sendMessage(someRecordId, &kept)) << "the library's result";
    EXPECT_FALSE(none->sendMessage(&kept, false));
    EXPECT_FALSE(none->sendMessage(1, &kept));
}

class ConnectionList : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        connectionQueue::enableIndex(GetParam());
    }
};

TEST_P(ConnectionList, EntriesOwnTheirConnections)
{
    FakeConnection c1, c2, c3;
    EXPECT_FALSE(connectionQueue::remove(&c1, true)) << "empty list";
    connectionQueue* e1 = connectionQueue::append(&c1);
    connectionQueue* e2 = connectionQueue::append(&c2);
    connectionQueue* e3 = connectionQueue::append(&c3);
    EXPECT_EQ(connectionQueue::getHead(), e1);
    EXPECT_EQ(e1->getNext(), e2);
    EXPECT_EQ(connectionQueue::find(&c3), e3);
    EXPECT_EQ(connectionQueue::find(nullptr), nullptr);
    FakeConnection stranger;
    EXPECT_FALSE(connectionQueue::remove(&stranger, true));
    EXPECT_EQ(stranger.releases, 0);

    EXPECT_TRUE(connectionQueue::remove(&c2, false));
    EXPECT_EQ(c2.disconnects, 1);
    EXPECT_EQ(c2.lastDisconnectId, 0u);
    EXPECT_EQ(c2.releases, 1);
    EXPECT_EQ(connectionQueue::find(&c2), nullptr);
    EXPECT_EQ(e1->getNext(), e3);

    connectionQueue::freeAll();
    EXPECT_EQ(connectionQueue::getHead(), nullptr);
    EXPECT_EQ(c1.releases, 1);
    EXPECT_EQ(c3.releases, 1);
    EXPECT_EQ(c2.releases, 1) << "released once only";

    connectionQueue* only = connectionQueue::append(&c1);
    EXPECT_EQ(connectionQueue::getHead(), only);
    EXPECT_TRUE(connectionQueue::remove(&c1, true));
    EXPECT_EQ(connectionQueue::getHead(), nullptr);
    connectionQueue* again = connectionQueue::append(&c2);
    EXPECT_EQ(connectionQueue::getHead(), again);
    EXPECT_EQ(again->getNext(), nullptr);
    // The entry releases c2 when it goes: do it while c2 still exists.
    connectionQueue::freeAll();
    EXPECT_EQ(c2.releases, 2);
}

INSTANTIATE_TEST_SUITE_P(Index, ConnectionList, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Indexed" : "Walk"; });

} // namespace userQueue_test_unit
