// The chain of load reports from the user-database service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lobbyServerCodec.h"
#include "systemLoadQueue.h"

namespace systemLoadQueue_test_unit {

using lobbyServerNS::systemLoadQueue;

namespace {

// One decoded block: the record first, then its entries and texts.
template <class Rec, class Entry>
Rec* makeLoadBlock(uint32_t ref, std::vector<std::pair<std::string, uint32_t>> entries, Entry* Rec::*list,
                   uint32_t Rec::*count, char* Entry::*name, uint32_t Entry::*value)
{
    // Record, entries and the texts with their terminators share one allocation, so a single
    // release frees them together; {"lobbyA", 5} and {"SPINDREL", 12} need 7 + 9 bytes of text
    // behind two entries.
    size_t size = sizeof(Rec) + entries.size() * sizeof(Entry);
    for (auto& e : entries)
        size += e.first.size() + 1;
    // The trailing () zeroes the block, so fields not set below read as 0.
    char* block = new char[size]();
    Rec* r = reinterpret_cast<Rec*>(block);
    r->values[0] = ref;
    r->values[3] = uint32_t(entries.size());
    r->*count = uint32_t(entries.size());
    Entry* es = reinterpret_cast<Entry*>(block + sizeof(Rec));
    r->*list = es;
    // Texts begin behind the last entry; the pointer then moves on by size + 1, so that the
    // terminator copied with each name is kept.
    char* text = block + sizeof(Rec) + entries.size() * sizeof(Entry);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(text, entries[i].first.c_str(), entries[i].first.size() + 1);
        es[i].*name = text;
        es[i].*value = entries[i].second;
        text += entries[i].first.size() + 1;
    }
    return r;
}

lobbyServerNS::tag_olUserDBSystemLoad* systemLoad(uint32_t ref, std::vector<std::pair<std::string, uint32_t>> e)
{
    using namespace lobbyServerNS;
    return makeLoadBlock(ref, e, &tag_olUserDBSystemLoad::servers, &tag_olUserDBSystemLoad::serverCount,
                         &tag_olUserDBServerLoad::serverName, &tag_olUserDBServerLoad::load);
}

lobbyServerNS::tag_olUserDBLobbyRoomLoad* roomLoad(uint32_t ref, std::vector<std::pair<std::string, uint32_t>> e)
{
    using namespace lobbyServerNS;
    return makeLoadBlock(ref, e, &tag_olUserDBLobbyRoomLoad::rooms, &tag_olUserDBLobbyRoomLoad::roomCount,
                         &tag_olUserDBRoomCount::roomName, &tag_olUserDBRoomCount::count);
}

} // namespace

// The chain holds 7 (rooms), 8 (servers), 9 (no rooms) and 10 (servers). The search ignores case
// and the earliest match wins, so "Spindrel" gives 12 from node 8, neither the room's 99 nor the
// later 30.
TEST(LoadChain, FindsServerLoads)
{
    // Room-load nodes are skipped even when a room carries the name asked for.
    auto* head = new systemLoadQueue(roomLoad(7, {{"Spindrel", 99}}));
    EXPECT_EQ(head->refNum, 7u);
    head->append(systemLoad(8, {{"lobbyA", 5}, {"SPINDREL", 12}}));
    head->append(roomLoad(9, {}));
    head->append(systemLoad(10, {{"spindrel", 30}}));
    EXPECT_EQ(head->next->refNum, 8u);
    int load = -1;
    EXPECT_TRUE(head->findServerLoad("Spindrel", load));
    EXPECT_EQ(load, 12);
    EXPECT_TRUE(head->findServerLoad("LOBBYA", load));
    EXPECT_EQ(load, 5);
    load = -1;
    // A failed search leaves the output as it was, which the -1 set beforehand makes visible.
    EXPECT_FALSE(head->findServerLoad("nobody", load));
    EXPECT_EQ(load, -1);
    // freeQ() drops the nodes behind the head but not the head itself, which therefore still
    // answers calls and has to be deleted separately.
    head->freeQ();
    EXPECT_EQ(head->next, nullptr);
    EXPECT_FALSE(head->findServerLoad("lobbyA", load));
    delete head;
    // Deleting a chain frees every node and record (checked by the leak checker
    // in sanitizer builds).
    auto* chain = new systemLoadQueue(systemLoad(1, {{"a", 1}}));
    chain->append(roomLoad(2, {{"r", 2}}));
    delete chain;
}

} // namespace systemLoadQueue_test_unit
