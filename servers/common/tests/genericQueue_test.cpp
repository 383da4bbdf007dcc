// Generic lists (with and without a comparator index) and lobby ownership
// records.
#include "srvTestEnv.h"

#include <cstring>

namespace genericQueue_test_unit {

using namespace srvtest;

namespace {

struct Rec {
    std::string name;
};

// Ignores letter case, so names that differ only in case count as one key in the index.
int cmpRecNames(const void* a, const void* b)
{
    return strcasecmp(static_cast<const Rec*>(a)->name.c_str(), static_cast<const Rec*>(b)->name.c_str());
}

// Lists, in order, the data pointers that a queue passed to its free callback. Nothing is released
// here, because the tests' records are locals or array elements.
std::vector<void*> freed;
void noteFree(void* d)
{
    // Only the address is stored. It must not be followed, since records declared after a queue
    // are destroyed before it.
    freed.push_back(d);
}

std::vector<void*> contents(genericQueue& q)
{
    std::vector<void*> v;
    for (genericQueueItem* it = q.getHead(); it; it = it->getNext())
        v.push_back(it->getData());
    return v;
}

class Generic : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The list is shared by all tests of this file, so entries left by an earlier one have to
        // go.
        freed.clear();
    }
};

} // namespace

TEST_F(Generic, WithoutComparatorMatchesPointersOnly)
{
    genericQueue q(nullptr, noteFree);
    Rec a{"same"}, b{"same"};
    EXPECT_FALSE(q.append(nullptr));
    EXPECT_TRUE(q.append(&a));
    EXPECT_FALSE(q.append(&a)) << "the same data twice";
    EXPECT_TRUE(q.append(&b)) << "equal contents, other pointer";
    EXPECT_EQ(contents(q), (std::vector<void*>{&a, &b}));
    EXPECT_EQ(q.find(&b)->getData(), &b);
    Rec c{"same"};
    EXPECT_EQ(q.find(&c), nullptr);
    // Without a comparator there is no index, so it counts 0 entries although the list holds two.
    EXPECT_EQ(q.validateIndex(), 0);
    EXPECT_EQ(q.getHead()->getNext()->getHead(), q.getHead());
}

TEST_F(Generic, ComparatorIndexFindsByName)
{
    genericQueue q(cmpRecNames, noteFree);
    Rec a{"Alpha"}, a2{"ALPHA"}, b{"beta"};
    EXPECT_TRUE(q.append(&a));
    EXPECT_FALSE(q.append(&a2)) << "an equal name is refused even as another pointer";
    EXPECT_TRUE(q.append(&b));
    // This record is never appended; it serves as a search key, and only its name counts.
    Rec key{"alpha"};
    ASSERT_NE(q.find(&key), nullptr);
    EXPECT_EQ(q.find(&key)->getData(), &a);
    EXPECT_EQ(q.validateIndex(), 2);

    // Removing the last item frees the index; the next append builds one.
    EXPECT_TRUE(q.remove(&key));
    EXPECT_EQ(freed, (std::vector<void*>{&a}));
    EXPECT_TRUE(q.remove(&b));
    EXPECT_EQ(q.getHead(), nullptr);
    EXPECT_EQ(q.validateIndex(), 0);
    EXPECT_FALSE(q.remove(&b)) << "empty";
    // a2 was refused earlier because of the equal name; with that record gone it is accepted.
    EXPECT_TRUE(q.append(&a2));
    EXPECT_EQ(q.validateIndex(), 1);
    EXPECT_EQ(q.find(&key)->getData(), &a2);
}

TEST_F(Generic, RemoveKeepOrDeleteAndFreeAll)
{
    genericQueue q(nullptr, noteFree);
    int d[5];
    for (int& x : d)
        q.append(&x);
    genericQueueItem* second = q.find(&d[1]);
    // With false the item goes to the caller, who must delete it. Its owner is cleared, so that
    // later delete touches neither the queue nor the data.
    EXPECT_TRUE(q.remove(second, false)); // unlinked, kept, data untouched
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(second->getHead(), nullptr);
    EXPECT_TRUE(freed.empty());
    delete second; // an unlinked item frees nothing
    EXPECT_TRUE(freed.empty());

    genericQueueItem* tail = q.find(&d[4]);
    // Unlike the item above, this one still belongs to the queue, so deleting it has to repair the
    // list and release the data.
    delete tail; // deleted from outside: unlinks itself, data freed
    EXPECT_EQ(freed, (std::vector<void*>{&d[4]}));
    EXPECT_EQ(contents(q), (std::vector<void*>{&d[0], &d[2], &d[3]}));
    // The append lands after d[3] only if deleting the last item moved the queue's tail back to
    // it.
    EXPECT_TRUE(q.append(&d[4])) << "tail fixed";
    EXPECT_EQ(contents(q), (std::vector<void*>{&d[0], &d[2], &d[3], &d[4]}));

    freed.clear();
    q.freeAll();
    EXPECT_EQ(freed, (std::vector<void*>{&d[0], &d[2], &d[3], &d[4]})) << "each once";
    EXPECT_EQ(q.getHead(), nullptr);
    // The head is null by now, so this checks that removing a null item is refused.
    EXPECT_FALSE(q.remove(q.getHead(), true));
}

TEST_F(Generic, IndexStaysSoundUnderChurn)
{
    genericQueue q(cmpRecNames, nullptr);
    // Sized before the loop, because the queue keeps pointers to the elements and a growing vector
    // would move them.
    std::vector<Rec> recs(200);
    for (int i = 0; i < 200; ++i) {
        recs[i].name = "r" + std::to_string(i);
        ASSERT_TRUE(q.append(&recs[i]));
    }
    for (int i = 0; i < 200; i += 3)
        ASSERT_TRUE(q.remove(&recs[i]));
    // The multiples of 3 from 0 to 198 are 67 records, which leaves 133 in the index.
    EXPECT_EQ(q.validateIndex(), 200 - 67);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(q.find(&recs[i]) != nullptr, i % 3 != 0);
}

TEST_F(Generic, LobbyOwnershipTable)
{
    EXPECT_EQ(ctx.lobbies.findByName("east"), nullptr) << "no table";
    // With false as the last argument a record enters itself into the table when constructed,
    // creating the table if needed, and takes itself out when deleted. The third argument true
    // makes a temporary record that stays outside.
    auto* east = new owningLobbyInfo(&ctx.lobbies, "East", false);
    auto* west = new owningLobbyInfo(&ctx.lobbies, "West", false);
    owningLobbyInfo temp(&ctx.lobbies, "North", true);
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoCount, 2);
    EXPECT_EQ(ctx.lobbies.findByName("EAST"), east);
    EXPECT_EQ(ctx.lobbies.findByName("north"), nullptr) << "temporary records are not entered";

    // A known name, in any letter case, has its record updated in place; an unknown one such as
    // "South" below gets a new record, which raises the count to 3.
    ctx.lobbies.updateOwningLobbyInfo("west", "d1", "d2", reinterpret_cast<Connection3*>(0x10), 3);
    EXPECT_EQ(west->details1, "d1");
    EXPECT_EQ(west->routingID, 3u);
    ctx.lobbies.updateOwningLobbyInfo("South", "s1", "s2", nullptr, 0);
    owningLobbyInfo* south = ctx.lobbies.findByName("south");
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(south->details2, "s2");
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoCount, 3);

    // A second record of a taken name is refused, and deleting it must not
    // take the first one's entry away.
    auto* dup = new owningLobbyInfo(&ctx.lobbies, "east", false);
    EXPECT_TRUE(logHas("ERROR: failed to insert owningLobbyInfo item into queue."));
    delete dup;
    EXPECT_TRUE(logHas("ERROR: failed to remove owningLobbyInfo item from queue."));
    EXPECT_EQ(ctx.lobbies.findByName("east"), east);
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoCount, 3);

    delete east;
    delete west;
    // South is still entered, so the table has to outlive the other two records.
    EXPECT_NE(ctx.lobbies.owningLobbyInfoQ, nullptr);
    delete south;
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoQ, nullptr) << "the last record takes the table";
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoCount, 0);

    // The pointers are not kept, because the records are reachable through the table and freeAll
    // deletes them along with it.
    new owningLobbyInfo(&ctx.lobbies, "Again", false);
    new owningLobbyInfo(&ctx.lobbies, "More", false);
    EXPECT_NE(ctx.lobbies.owningLobbyInfoQ, nullptr);
    ctx.lobbies.freeAll();
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoQ, nullptr);
    EXPECT_EQ(ctx.lobbies.owningLobbyInfoCount, 0);
}

} // namespace genericQueue_test_unit
