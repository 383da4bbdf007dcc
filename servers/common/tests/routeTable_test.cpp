// The route table in front of the user index: every set, erase and find
// agrees with an ordered map, through growth and through erasures in the
// middle of probe runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "routeTable.h"

namespace routeTable_test_unit {

using namespace QV_SERVER_NS;

namespace {

// Makes a key from a number; the address is never followed. conn(3) is address 192, and conn(0) is
// address 0, so the random test also uses a null connection as a key.
Connection3* conn(uintptr_t v)
{
    return reinterpret_cast<Connection3*>(v * 64);
}
userQueue* user(uintptr_t v)
{
    // The added 8 keeps the result from being null even for 0, which matters because set takes a
    // null user as an erasure. user(1) is address 24.
    return reinterpret_cast<userQueue*>(v * 16 + 8);
}

using model = std::map<std::pair<Connection3*, uint32_t>, userQueue*>;

::testing::AssertionResult agrees(const routeTable& t, const model& m, uintptr_t conns, uint32_t rids)
{
    if (t.size() != m.size())
        return ::testing::AssertionFailure() << "size " << t.size() << " against " << m.size();
    // Asks for each key in the range, including those the model lacks, so an entry that outlived
    // its erasure is found too.
    for (uintptr_t c = 0; c < conns; ++c)
        for (uint32_t r = 0; r < rids; ++r) {
            auto it = m.find({conn(c), r});
            userQueue* want = it == m.end() ? nullptr : it->second;
            if (t.find(conn(c), r) != want)
                return ::testing::AssertionFailure() << "route " << c << ":" << r;
        }
    // The walk must list what the model holds: listed stays false after one wrong entry, and seen
    // goes past m.size() if an entry comes twice.
    size_t seen = 0;
    bool listed = true;
    t.forEach([&](Connection3* c, uint32_t r, userQueue* u) {
        ++seen;
        auto it = m.find({c, r});
        listed = listed && it != m.end() && it->second == u;
    });
    if (!listed || seen != m.size())
        return ::testing::AssertionFailure() << "the walk lists other routes";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(RouteTable, AgreesWithAnOrderedMapThroughGrowthAndErasures)
{
    // Few keys, many changes: the table fills to its bound, and erasures
    // land inside runs of entries displaced from their home slot.
    struct Case {
        const char* name;
        uintptr_t conns;
        uint32_t rids;
        int steps;
        int erasePercent;
    } const cases[] = {
        {"one connection, many routing ids", 1, 300, 6000, 40},
        {"many connections, id 0", 300, 1, 6000, 40},
        {"a mix, mostly erasures", 40, 8, 6000, 70},
        {"a mix, mostly sets", 40, 8, 6000, 20},
    };
    for (const Case& c : cases) {
        // The same seed for each case, so a failing step can be repeated.
        std::mt19937 rng(7);
        routeTable t;
        model m;
        for (int i = 0; i < c.steps; ++i) {
            Connection3* k = conn(rng() % c.conns);
            uint32_t r = uint32_t(rng() % c.rids);
            if (int(rng() % 100) < c.erasePercent) {
                // The key is often absent, so erasing a missing route must change nothing.
                t.erase(k, r);
                m.erase({k, r});
            } else {
                // The range 1 to 1000 never gives null, so this branch only adds or replaces.
                userQueue* u = user(rng() % 1000 + 1);
                t.set(k, r, u);
                m[{k, r}] = u;
            }
            // A full comparison makes conns * rids lookups, so it runs at every 500th step; the
            // last step, 5999, is covered after the loop.
            if (i % 500 == 0) {
                ASSERT_TRUE(agrees(t, m, c.conns, c.rids)) << c.name << " at step " << i;
            }
        }
        ASSERT_TRUE(agrees(t, m, c.conns, c.rids)) << c.name;
    }
}

TEST(RouteTable, ANullUserTakesTheRouteOutAndClearEmptiesIt)
{
    routeTable t;
    EXPECT_EQ(t.find(conn(1), 0), nullptr) << "an empty table";
    // Nothing is stored yet, so this must do nothing.
    t.erase(conn(1), 0);
    t.set(conn(1), 0, user(1));
    t.set(conn(1), 1, user(2));
    t.set(conn(1), 0, nullptr);
    EXPECT_EQ(t.find(conn(1), 0), nullptr);
    // The other route of the same connection must survive the removal.
    EXPECT_EQ(t.find(conn(1), 1), user(2));
    EXPECT_EQ(t.size(), 1u);
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.find(conn(1), 1), nullptr);
    t.set(conn(2), 5, user(3));
    EXPECT_EQ(t.find(conn(2), 5), user(3)) << "usable after clear";
}

} // namespace routeTable_test_unit
