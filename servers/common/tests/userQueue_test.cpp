// User and connection lists: linking, look-ups (with and without the
// optional indexes), name normalisation, time-outs and connection entries.
#include "srvTestEnv.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace userQueue_test_unit {

using namespace srvtest;

namespace {

// The result points at no object, so it serves only where the address is compared or used as a
// key. Tests that send, disconnect or release use a FakeConnection instead.
Connection3* conn(uintptr_t v)
{
    return reinterpret_cast<Connection3*>(v);
}

// Takes a snapshot in list order. The pointers go stale once a record is removed, so call it again
// after each change.
std::vector<userQueue*> listed(userList& users)
{
    std::vector<userQueue*> v;
    for (userQueue* u = users.getHead(); u; u = u->getNext())
        v.push_back(u);
    return v;
}

// Each time-out is noted before onTimeout runs, so the callback may remove the very record it is
// given. The noted pointers may therefore be dangling and are fit only for comparing addresses.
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

// The indexes stay off for these tests unless a test turns them on itself, so the look-ups here
// work without them.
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
    // The setting is remembered after its first reading, so each case resets it first; otherwise
    // the second case would still run with screen names on and give "bigaljones". With them off
    // only the case is folded and the spaces stay.
    for (const Case& c : cases) {
        ctx.users.resetScreenNameCheck();
        world().screenNames = c.screenNames;
        world().iniThrows = c.iniThrows;
        std::string out;
        ctx.users.normalizeName(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // The setting is read once per process.
    ctx.users.resetScreenNameCheck();
    world().screenNames = 1;
    world().iniThrows = false;
    std::string out;
    ctx.users.normalizeName("a b", out);
    // The call above has already read 1, so this change goes unseen and the next call gives "ab"
    // again, not "a b".
    world().screenNames = 0;
    ctx.users.normalizeName("a b", out);
    EXPECT_EQ(out, "ab");
}

TEST_F(UserList, RecordFieldsAtCreation)
{
    FakeConnection c;
    userQueue* u = ctx.users.append("Bob Smith", "GUID-Bob", &c, 7, nullptr, 12u);
    EXPECT_EQ(u->getUserName(), "Bob Smith");
    EXPECT_EQ(u->getNormName(), "bob smith");
    EXPECT_EQ(u->getNormGuidName(), "guid-bob");
    EXPECT_EQ(u->getUniqueID(), "12");
    // A key is the normalised name, a tab, the id and a closing tab. The tab between keeps name
    // "a1" with id 2 apart from name "a" with id 12, which would run together as "a12" without it.
    EXPECT_EQ(u->getNameKey(), "bob smith\t12\t");
    EXPECT_EQ(u->getGuidNameKey(), "guid-bob\t12\t");
    // The route key is the connection's address in decimal, a colon and the routing id: address
    // 0x1000 with id 7 would give "4096:7".
    EXPECT_EQ(*u->getRouteKey(), std::to_string(reinterpret_cast<uintptr_t>(&c)) + ":7");
    EXPECT_EQ(u->dataBits, 0u);
    EXPECT_EQ(u->getTimeoutAt(), 0u);
    EXPECT_EQ(u->abuseReports, 0);
    EXPECT_EQ(u->confirmationCode, nullptr);
    EXPECT_EQ(u->getGroup(), nullptr);
}

TEST_F(UserList, LinkingAndRemoval)
{
    userQueue* a = ctx.users.append("a", "", conn(1), 0, nullptr, "");
    userQueue* b = ctx.users.append("b", "", conn(1), 0, nullptr, "");
    userQueue* c = ctx.users.append("c", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{a, b, c}));
    EXPECT_TRUE(ctx.users.remove(b, true, true));
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{a, c}));
    // Removing the last record must move the tail back to a. If the tail still pointed at c, the
    // append of d below would link it to a record that has left the list, and the walk would never
    // reach it.
    EXPECT_TRUE(ctx.users.remove(c, true, true)); // the tail
    userQueue* d = ctx.users.append("d", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{a, d}));
    EXPECT_TRUE(ctx.users.remove(a, true, true)); // the head
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{d}));
    EXPECT_TRUE(ctx.users.remove(d, true, true));
    EXPECT_EQ(ctx.users.getHead(), nullptr);
    EXPECT_FALSE(ctx.users.remove(d, true, true)) << "empty list";
    // After emptying, a new record is head and tail.
    userQueue* e = ctx.users.append("e", "", conn(1), 0, nullptr, "");
    userQueue* f = ctx.users.append("f", "", conn(1), 0, nullptr, "");
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{e, f}));
    ctx.users.freeAll();
    EXPECT_EQ(ctx.users.getHead(), nullptr);
    EXPECT_EQ(ctx.users.append("g", "", nullptr, 0, nullptr, "")->getNext(), nullptr);
}

TEST_F(UserList, DirectDeleteLeavesTheListSound)
{
    userQueue* a = ctx.users.append("a", "", conn(1), 0, nullptr, "");
    userQueue* b = ctx.users.append("b", "", conn(1), 0, nullptr, "");
    // The record has to unlink itself when deleted without remove(), or the list's head would
    // still point at freed memory and the next walk would read it.
    delete a;
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{b}));
    delete b;
    EXPECT_EQ(ctx.users.getHead(), nullptr);
}

// Look-ups behave the same whether the optional indexes are on or off.
class UserLookup : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    // The index is turned on after the base SetUp, because clearLists in there turns it off.
    void SetUp() override
    {
        Fixture::SetUp();
        ctx.users.enableIndex(GetParam());
    }
    // validateIndex gives -1 for an index that disagrees with the list and otherwise the number of
    // keys held, which is 0 while the index is off.
    void checkIndex()
    {
        if (GetParam())
            EXPECT_NE(ctx.users.validateIndex(), -1);
        else
            EXPECT_EQ(ctx.users.validateIndex(), 0);
    }
};

TEST_P(UserLookup, ByConnectionAndRoutingId)
{
    userQueue* p1 = ctx.users.append("p1", "", conn(0x10), 1, nullptr, "");
    userQueue* p2 = ctx.users.append("p2", "", conn(0x10), 2, nullptr, "");
    userQueue* d = ctx.users.append("d", "", conn(0x20), 0, nullptr, "");
    EXPECT_EQ(ctx.users.find(conn(0x10), 2), p2);
    EXPECT_EQ(ctx.users.find(conn(0x10), 1), p1);
    EXPECT_EQ(ctx.users.find(conn(0x20), 0), d);
    EXPECT_EQ(ctx.users.find(conn(0x20), 1), nullptr);
    EXPECT_EQ(ctx.users.find(nullptr, 0), nullptr);
    // Moving a record changes its route key, so the old pair must stop finding it and the new one
    // must start to; the two look-ups below check both halves.
    d->setConnection(conn(0x30), 5);
    EXPECT_EQ(ctx.users.find(conn(0x20), 0), nullptr);
    EXPECT_EQ(ctx.users.find(conn(0x30), 5), d);
    checkIndex();
}

TEST_P(UserLookup, FindFirstPrefersProxiedUsers)
{
    struct Case {
        std::vector<uint32_t> ids;
        int expected; // index into ids, -1 = none
    };
    // A record with a nonzero routing id wins wherever it stands: {0, 3} gives place 1 and {3, 0}
    // gives place 0. If all ids are 0 the last record wins, so {0, 0} gives place 1.
    const Case cases[] = {{{0, 3}, 1}, {{3, 0}, 0}, {{0}, 0}, {{0, 0}, 1}, {{}, -1}};
    for (const Case& c : cases) {
        ctx.users.freeAll();
        // This record has a nonzero routing id but another connection, so a search that forgot to
        // compare connections would return it, most plainly in the case with no ids.
        ctx.users.append("other", "", conn(0x99), 4, nullptr, "");
        std::vector<userQueue*> made;
        for (uint32_t id : c.ids)
            made.push_back(ctx.users.append("u", "", conn(0x50), id, nullptr, ""));
        EXPECT_EQ(ctx.users.findFirst(conn(0x50)), c.expected < 0 ? nullptr : made[c.expected]);
    }
}

// The optional index is never turned on here, so findFirst and checkTimeOuts must avoid the full
// walk by means that work without it.
TEST_F(UserList, LeavesAndDeadlinesCostTheSameWithACrowd)
{
    // Every dropped connection asks whether records of it remain, and every
    // second the deadlines are looked at. With a crowd, each must cost what
    // it costs with a few: a walk through every user would hold the loop
    // for the crowd's size each second, and for its square in a burst of
    // leaves (a ping round's dead, a network's hiccup). Timed against the
    // same calls with a small crowd, in the same run.
    Listener l;
    // Builds a crowd of the given size afresh and returns the seconds taken by 100 pairs of calls.
    // The last crowd stays in the list, and the checks after the timing use it.
    auto timeCalls = [&](size_t crowd) {
        ctx.users.freeAll();
        for (size_t i = 0; i < crowd; ++i)
            ctx.users.append("u" + std::to_string(i), "", conn(0x1000 + i), 0, &l, "");
        // One record with a deadline still to come, as a login in progress.
        ctx.users.getHead()->setTimeoutAt(900000);
        // The shortest of five rounds counts, since a pause of the machine can lengthen a round
        // but not shorten it.
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            size_t found = 0;
            // These calls find nothing, which is the dearest case for a walk: the crowd's
            // connections end at 0x1000 + 39,999 = 0xAC3F, far below 0x900001. The times 1001 to
            // 1100 lie well before the one deadline at 900000, so no listener is called inside the
            // timing.
            for (uintptr_t c = 1; c <= 100; ++c) {
                found += ctx.users.findFirst(conn(0x900000 + c)) != nullptr;
                ctx.users.checkTimeOuts(uint32_t(1000 + c));
            }
            EXPECT_EQ(found, 0u);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    };
    const double small = timeCalls(500);
    const double large = timeCalls(40000);
    // The limit below is eight times the small crowd's time plus 20 microseconds. If the small
    // crowd took 10 us, the limit would be 100 us while a walk would take about 800. The fixed
    // part keeps timer noise from deciding when both times are tiny.
    RecordProperty("ratio", std::to_string(large / small));
    // A walk makes this about 80; a look-up about 1.
    EXPECT_LT(large, small * 8 + 20e-6) << "40,000 users: " << large * 1e6 << " us, 500: " << small * 1e6 << " us";
    EXPECT_TRUE(l.timedOut.empty());
    // And they still find what is there.
    ctx.users.checkTimeOuts(900000);
    // Only the head was given a deadline, and it falls due exactly at 900000, so one record of the
    // 40,000 is reported.
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{ctx.users.getHead()}));
    // The head already uses connection 0x1000 with routing id 0. The new record's id 7 is nonzero,
    // so findFirst prefers it until it is removed, then falls back to the head, and finds nothing
    // once that has gone too.
    userQueue* last = ctx.users.append("late", "", conn(0x1000), 7, nullptr, "");
    EXPECT_EQ(ctx.users.findFirst(conn(0x1000)), last);
    ctx.users.remove(last, true, true);
    EXPECT_NE(ctx.users.findFirst(conn(0x1000)), nullptr);
    ctx.users.remove(ctx.users.findFirst(conn(0x1000)), true, true);
    EXPECT_EQ(ctx.users.findFirst(conn(0x1000)), nullptr);
    // With u0 removed the head is now u1, which came in on 0x1001. After the move it must be found
    // under 0x1000 and no longer under its old connection.
    ctx.users.getHead()->setConnection(conn(0x1000), 0);
    EXPECT_EQ(ctx.users.findFirst(conn(0x1000)), ctx.users.getHead());
    EXPECT_EQ(ctx.users.findFirst(conn(0x1001)), nullptr) << "the record moved to another connection";
}

TEST_P(UserLookup, ByNameAndUniqueId)
{
    // The first two names normalise to the same text, so only the ids 5 and 6 tell these records
    // apart. Ids may be given as numbers or as text: 6u and "6" find the same record.
    userQueue* a = ctx.users.append("Alice", "GAlice", conn(1), 0, nullptr, 5u);
    userQueue* b = ctx.users.append("alice", "GAlice", conn(2), 0, nullptr, 6u);
    userQueue* x = ctx.users.append("Xavier", "GX", conn(3), 0, nullptr, "AbC");
    EXPECT_EQ(ctx.users.find("ALICE", 5u), a);
    EXPECT_EQ(ctx.users.find("aLiCe", "6"), b);
    EXPECT_EQ(ctx.users.find("alice", 7u), nullptr);
    EXPECT_EQ(ctx.users.find("xavier", "abc"), x) << "ids compare without case";
    // Without an id either of the two records may answer, so the test asks only that one is found.
    EXPECT_NE(ctx.users.findPrivate("alice", nullptr), nullptr);
    EXPECT_EQ(ctx.users.findByGuidName("galice", 6u), b);
    EXPECT_EQ(ctx.users.findByGuidName("galice", 9u), nullptr);
    EXPECT_NE(ctx.users.findAnyByGuidName("GALICE"), nullptr);
    EXPECT_EQ(ctx.users.findAnyByGuidName("nobody"), nullptr);

    // A rename has to rebuild the name key: "alice" with 5 must miss from now on, and "alicia"
    // with 5 must hit.
    a->setName("Alicia");
    EXPECT_EQ(ctx.users.find("alice", 5u), nullptr);
    EXPECT_EQ(ctx.users.find("ALICIA", 5u), a);
    EXPECT_EQ(a->getNameKey(), "alicia\t5\t");
    // The id is part of both the name key and the GUID name key, so both must follow the change;
    // updating just one would leave the other look-up answering to the old id.
    a->setUniqueID(77u);
    EXPECT_EQ(ctx.users.find("alicia", 5u), nullptr);
    EXPECT_EQ(ctx.users.find("alicia", 77u), a);
    EXPECT_EQ(ctx.users.findByGuidName("galice", 77u), a);
    EXPECT_EQ(a->getGuidNameKey(), "galice\t77\t");
    checkIndex();
    EXPECT_TRUE(ctx.users.remove(a, true, true));
    EXPECT_EQ(ctx.users.find("alicia", 77u), nullptr);
    checkIndex();
}

TEST_P(UserLookup, SameKeyTwiceNeverLeavesADanglingEntry)
{
    // A second record with the same name, id and route takes the index entry
    // over; removing the first (even without asking for the name index) must
    // not leave the index pointing into it.
    userQueue* first = ctx.users.append("Dup", "GDup", conn(1), 0, nullptr, 1u);
    userQueue* second = ctx.users.append("dup", "gdup", conn(1), 0, nullptr, 1u);
    // The shared keys belong to second by now. Erasing them by their text alone, without checking
    // which record they point to, would make second impossible to find although it is still
    // listed.
    EXPECT_TRUE(ctx.users.remove(first, false, false));
    EXPECT_EQ(ctx.users.find("DUP", 1u), second);
    EXPECT_EQ(ctx.users.findByGuidName("GDUP", 1u), second);
    EXPECT_EQ(ctx.users.find(conn(1), 0), second);
    checkIndex();
    // Lookups compare against the surviving record's own strings.
    second->setName("renamed");
    EXPECT_EQ(ctx.users.find("renamed", 1u), second);
    checkIndex();
}

TEST_P(UserLookup, ManyUsersStayConsistent)
{
    std::vector<userQueue*> users;
    for (int i = 0; i < 300; ++i)
        users.push_back(ctx.users.append("user" + std::to_string(i), "g" + std::to_string(i), conn(0x1000 + i),
                                         uint32_t(i % 3), nullptr, uint32_t(i)));
    // Removing every other user leaves gaps all through the list, and the look-ups after it check
    // that each survivor is still reached by name and by route.
    for (int i = 0; i < 300; i += 2)
        ASSERT_TRUE(ctx.users.remove(users[i], true, true));
    for (int i = 1; i < 300; i += 2) {
        ASSERT_EQ(ctx.users.find("USER" + std::to_string(i), uint32_t(i)), users[i]);
        ASSERT_EQ(ctx.users.find(conn(0x1000 + i), uint32_t(i % 3)), users[i]);
    }
    // The 150 users left have distinct names, GUID names and routes, so the count is 3 x 150. A
    // key left behind by a removed user would raise it, and one erased by mistake would lower it.
    if (GetParam()) {
        EXPECT_EQ(ctx.users.validateIndex(), 450) << "150 keys in each of three indexes";
    }
}

// One scenario of joins, leaves, renames, new ids and moves to another
// connection, played once through the indexes and once by walking the list:
// after every step each look-up finds the same record (by its place in the
// list) both ways.
TEST_F(UserList, IndexedFindsAgreeWithTheWalk)
{
    enum Kind { joins, leaves, renames, newIds, moves };
    // Fields a step has no use for are 0 or empty. The place counts from the head at the time of
    // that step, so it shifts whenever an earlier record leaves.
    struct Step {
        Kind kind;
        int user; // place in the list for leave/rename/newId/move
        std::string name;
        uintptr_t connection;
        uint32_t route, id;
    };
    // The steps make keys clash: the fifth gives "ann" with id 10 a second owner, and the eighth
    // removes the first owner. Later joins, renames and moves do the same with routes and other
    // names. Adding or dropping a step shifts the places that later steps refer to.
    const Step steps[] = {
        {joins, 0, "Ann", 1, 0, 10}, {joins, 0, "bob", 1, 1, 11},  {joins, 0, "ANN", 2, 0, 12},
        {joins, 0, "Cy", 3, 0, 10},  {joins, 0, "ann", 4, 2, 10},  {renames, 1, "Cy", 0, 0, 0},
        {newIds, 3, "", 0, 0, 11},   {leaves, 0, "", 0, 0, 0},     {moves, 2, "", 1, 0, 0},
        {joins, 0, "Dee", 1, 1, 13}, {renames, 0, "Ann", 0, 0, 0}, {leaves, 2, "", 0, 0, 0},
        {moves, 0, "", 5, 7, 0},     {joins, 0, "bob", 5, 7, 11},  {newIds, 1, "", 0, 0, 10},
        {leaves, 0, "", 0, 0, 0},    {renames, 2, "ann", 0, 0, 0}, {joins, 0, "Eve", 2, 0, 12},
    };
    // Nobody is ever called "zed", so its look-ups must miss throughout, while the mixed case of
    // the others checks that names are folded. Each step makes 6 x 4 look-ups by name and 5 x 4 by
    // route, 44 in all.
    const std::string names[] = {"ann", "BOB", "cy", "dee", "eve", "zed"};
    const uint32_t ids[] = {10, 11, 12, 13};
    const uintptr_t connections[] = {1, 2, 3, 4, 5};
    const uint32_t routes[] = {0, 1, 2, 7};
    // The two plays create different records, so their addresses can't be compared; places in the
    // list can. No record gives -1.
    auto place = [this](userQueue* u) {
        std::vector<userQueue*> all = listed(ctx.users);
        auto at = std::find(all.begin(), all.end(), u);
        return u ? int(at - all.begin()) : -1;
    };
    auto play = [&](bool indexed) {
        // Besides emptying the lists this turns the index off, so both plays start from the same
        // state and differ only in the next line.
        clearLists(ctx);
        ctx.users.enableIndex(indexed);
        std::vector<std::vector<int>> found;
        for (const Step& s : steps) {
            // Listed anew for each step, since the step before may have removed a record. A place
            // beyond the end makes at() throw rather than hand out a bad pointer.
            std::vector<userQueue*> all = listed(ctx.users);
            userQueue* u = s.kind == joins ? nullptr : all.at(size_t(s.user));
            switch (s.kind) {
            case joins:
                ctx.users.append(s.name, "G" + s.name, conn(s.connection), s.route, nullptr, s.id);
                break;
            case leaves:
                EXPECT_TRUE(ctx.users.remove(u, true, true));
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
                    row.push_back(place(ctx.users.find(n, id)));
            for (uintptr_t c : connections)
                for (uint32_t r : routes)
                    row.push_back(place(ctx.users.find(conn(c), r)));
            found.push_back(row);
        }
        return found;
    };
    std::vector<std::vector<int>> walked = play(false), indexed = play(true);
    ASSERT_EQ(walked.size(), indexed.size());
    int hits = 0;
    // Rows are compared step by step, so a failure names the first step at which the two ways
    // part.
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(indexed[i], walked[i]) << "after step " << i;
        hits += int(std::count_if(walked[i].begin(), walked[i].end(), [](int p) { return p >= 0; }));
    }
    EXPECT_GT(hits, 100) << "the scenario finds users, not only misses";
}

// Each TEST_P of UserLookup runs twice, and the suffix Walk or Indexed in the test's name tells
// which way failed.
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
    // Deadlines are judged by their distance on the 32-bit clock, not by size: seen from
    // 0xFFFFFFF0, a deadline of 10 is 26 ms ahead, and seen from 10, one of 0xFFFFFFF0 is 26 ms
    // past. As 0 means no deadline, a computed deadline that lands on 0 would not fire.
    const Case cases[] = {
        {5000, 5000, true},       // due exactly now
        {5001, 5000, false},      // a millisecond later
        {4000, 5000, true},       // past
        {0, 5000, false},         // no deadline
        {10, 0xFFFFFFF0u, false}, // wrapped past zero: still in the future
        {0xFFFFFFF0u, 10, true},  // set before the wrap: overdue
    };
    for (const Case& c : cases) {
        ctx.users.freeAll();
        l.timedOut.clear();
        userQueue* u = ctx.users.append("t", "", nullptr, 0, &l, "");
        u->setTimeoutAt(c.deadline);
        ctx.users.checkTimeOuts(c.now);
        EXPECT_EQ(l.timedOut.size(), c.fires ? 1u : 0u) << c.deadline << " at " << c.now;
        // Firing clears the deadline, so a later check does not report the same record again.
        if (c.fires) {
            EXPECT_EQ(u->getTimeoutAt(), 0u);
        }
    }
}

TEST_F(UserList, TimeOutWalkRestartsWhenNextRecordIsDeleted)
{
    Listener l;
    userQueue* a = ctx.users.append("a", "", nullptr, 0, &l, "");
    userQueue* b = ctx.users.append("b", "", nullptr, 0, &l, "");
    userQueue* c = ctx.users.append("c", "", nullptr, 0, &l, "");
    userQueue* d = ctx.users.append("d", "", nullptr, 0, &l, "");
    // All four are overdue at 200, so b and d would be reported too if the callbacks did not
    // remove them first.
    for (userQueue* u : {a, b, c, d})
        u->setTimeoutAt(100);
    // a's callback deletes b (the next record) and itself; c's deletes d.
    l.onTimeout = [&](userQueue* u) {
        if (u == a) {
            ctx.users.remove(b, true, true);
            ctx.users.remove(a, true, true);
        } else if (u == c) {
            ctx.users.remove(d, true, true);
        }
    };
    // After a's callback both a and b are gone, so the walk can't go on from either and has to
    // begin again at the head, now c. Then c fires and removes d. The deadline of c must be
    // cleared by then, or another restart would report it twice.
    ctx.users.checkTimeOuts(200);
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{a, c})) << "each listener call once, none on freed records";
    EXPECT_EQ(listed(ctx.users), (std::vector<userQueue*>{c}));
}

TEST_F(UserList, TimeOutWalkReachesRecordsAfterARestart)
{
    Listener l;
    userQueue* a = ctx.users.append("a", "", nullptr, 0, &l, "");
    userQueue* b = ctx.users.append("b", "", nullptr, 0, &l, "");
    userQueue* c = ctx.users.append("c", "", nullptr, 0, &l, "");
    // Only a and c get deadlines. When a's callback removes b, the walk must still reach c beyond
    // the gap, and a, which stays in the list this time, must not fire again.
    a->setTimeoutAt(50);
    c->setTimeoutAt(50);
    l.onTimeout = [&](userQueue* u) {
        if (u == a)
            ctx.users.remove(b, true, true);
    };
    ctx.users.checkTimeOuts(60);
    EXPECT_EQ(l.timedOut, (std::vector<userQueue*>{a, c}));
}

TEST_F(UserList, SendMessageGoesToTheRoutingId)
{
    // The queue forwards any record id as it is; it reads nothing of the record.
    constexpr unsigned long someRecordId = 1002;
    FakeConnection c;
    userQueue* u = ctx.users.append("u", "", &c, 4, nullptr, "");
    userQueue* none = ctx.users.append("v", "", nullptr, 0, nullptr, "");
    // The heap string is handed over with true and the connection deletes it. The next one lives
    // on the stack, so it must go with false.
    EXPECT_TRUE(u->sendMessage(new std::string("~!$hello"), true));
    std::string kept = "kept";
    EXPECT_TRUE(u->sendMessage(&kept, false));
    EXPECT_TRUE(u->sendMessage(someRecordId, &kept));
    EXPECT_EQ(c.texts, (std::vector<std::string>{"~!$hello", "kept"}));
    EXPECT_EQ(c.textIds, (std::vector<unsigned long>{4, 4}));
    EXPECT_EQ(c.records, (std::vector<unsigned long>{someRecordId}));
    EXPECT_EQ(c.recordIds, (std::vector<unsigned long>{4}));
    // The connection's result is passed on as the answer, so 0 makes the send fail although the
    // user has a connection.
    c.result = 0;
    EXPECT_FALSE(u->sendMessage(someRecordId, &kept)) << "the library's result";
    // A user without a connection can't be sent anything: both kinds of send must answer false
    // rather than go through the null pointer.
    EXPECT_FALSE(none->sendMessage(&kept, false));
    EXPECT_FALSE(none->sendMessage(1, &kept));
}

class ConnectionList : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ctx.connections.enableIndex(GetParam());
    }
};

TEST_P(ConnectionList, EntriesOwnTheirConnections)
{
    // The entries keep pointers to these locals, while ctx belongs to the fixture and outlives
    // them, so the list has to be empty before the test returns.
    FakeConnection c1, c2, c3;
    EXPECT_FALSE(ctx.connections.remove(&c1, true)) << "empty list";
    connectionQueue* e1 = ctx.connections.append(&c1);
    connectionQueue* e2 = ctx.connections.append(&c2);
    connectionQueue* e3 = ctx.connections.append(&c3);
    EXPECT_EQ(ctx.connections.getHead(), e1);
    EXPECT_EQ(e1->getNext(), e2);
    EXPECT_EQ(ctx.connections.find(&c3), e3);
    EXPECT_EQ(ctx.connections.find(nullptr), nullptr);
    FakeConnection stranger;
    // An unknown connection must be left alone: remove answers false and does not release what the
    // list never held.
    EXPECT_FALSE(ctx.connections.remove(&stranger, true));
    EXPECT_EQ(stranger.releases, 0);

    // With false the connection is first disconnected under id 0, which stands for the connection
    // itself here, and is released as the entry goes.
    EXPECT_TRUE(ctx.connections.remove(&c2, false));
    EXPECT_EQ(c2.disconnects, 1);
    EXPECT_EQ(c2.lastDisconnectId, 0u);
    EXPECT_EQ(c2.releases, 1);
    EXPECT_EQ(ctx.connections.find(&c2), nullptr);
    EXPECT_EQ(e1->getNext(), e3);

    ctx.connections.freeAll();
    EXPECT_EQ(ctx.connections.getHead(), nullptr);
    EXPECT_EQ(c1.releases, 1);
    EXPECT_EQ(c3.releases, 1);
    EXPECT_EQ(c2.releases, 1) << "released once only";

    // The list was just emptied by freeAll, so this entry must become head and tail anew; the same
    // is checked below after a removal of the last entry.
    connectionQueue* only = ctx.connections.append(&c1);
    EXPECT_EQ(ctx.connections.getHead(), only);
    EXPECT_TRUE(ctx.connections.remove(&c1, true));
    EXPECT_EQ(ctx.connections.getHead(), nullptr);
    connectionQueue* again = ctx.connections.append(&c2);
    EXPECT_EQ(ctx.connections.getHead(), again);
    EXPECT_EQ(again->getNext(), nullptr);
    // The entry releases c2 when it goes: do it while c2 still exists.
    ctx.connections.freeAll();
    // c2 was in the list twice, one entry after the other, and each entry released it once as it
    // went, which makes 2.
    EXPECT_EQ(c2.releases, 2);
}

INSTANTIATE_TEST_SUITE_P(Index, ConnectionList, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Indexed" : "Walk"; });

} // namespace userQueue_test_unit
