// The machine catalogue against the figures it is defined by: which ids it
// offers, in which order, and how flags and packs are spread.
#include <map>
#include <set>

#include "machineList.h"
#include "slotsTestKit.h"

namespace machineList_test_unit {

namespace {

using namespace slotstest;

TEST(MachineList, OffersEachMachineOnceInTheListedOrder)
{
    size_t n = 0;
    const machineListEntry* list = allMachines(n);
    ASSERT_EQ(n, 239u);
    // The list isn't in order of id: it opens with 8101 and 8111 and ends with 2027. Code that
    // relies on a position has to go by the list itself.
    EXPECT_EQ(list[0].id, 8101u);
    EXPECT_STREQ(list[0].code, "DRUV08_MELPO");
    EXPECT_EQ(list[1].id, 8111u);
    EXPECT_EQ(list[238].id, 2027u);
    EXPECT_STREQ(list[238].title, "Gvilm Bloom");

    // A set would hide an id listed twice, but the ranges below hold 239 ids, as many as the list
    // has entries, so equal sets also mean that no id repeats.
    std::set<uint32_t> ids;
    for (size_t i = 0; i < n; ++i)
        ids.insert(list[i].id);
    std::set<uint32_t> wanted;
    // Both ends of a range belong to it: 5001 to 5002 is two machines.
    const std::pair<uint32_t, uint32_t> ranges[] = {{1001, 1050}, {2001, 2050}, {3001, 3046}, {4001, 4025},
                                                    {5001, 5002}, {6001, 6007}, {7001, 7003}, {8001, 8030},
                                                    {8101, 8120}, {9001, 9006}};
    for (auto [lo, hi] : ranges)
        for (uint32_t id = lo; id <= hi; ++id)
            wanted.insert(id);
    EXPECT_EQ(ids, wanted);
}

TEST(MachineList, FlagsByPackMatchTheCatalogueSummary)
{
    size_t n = 0;
    const machineListEntry* list = allMachines(n);
    // Flags come from the list and the pack from the class record, joined by id. A change in
    // either table moves a machine to another count.
    std::map<std::pair<std::string, uint16_t>, int> counts;
    for (size_t i = 0; i < n; ++i) {
        const machineClassInfo* c = findMachineClass(list[i].id);
        ASSERT_NE(c, nullptr) << list[i].id;
        ++counts[{c->pack, list[i].flags}];
    }
    // The counts add up to 239, the length of the list. Since whole maps are compared, a new pair
    // of pack and flags fails the test just as a wrong count does, so adding or moving a machine
    // means changing this table too.
    std::map<std::pair<std::string, uint16_t>, int> expect = {
        {{"DRUVSlots", 0x7E9F}, 10}, {{"DRUVSlots", 0x7E2F}, 15}, {{"DRUVSlots", 0x1E2F}, 1}, {{"pemlix", 0x9F}, 42},
        {{"pemlix", 0x27}, 6},       {{"pemlix", 0x98}, 2},       {{"wubrik1", 0x9F}, 49},    {{"wubrik1", 0x98}, 1},
        {{"wubrik3", 0x9F}, 19},     {{"wubrik3", 0x2F}, 9},      {{"wubrik3", 0xCF}, 8},     {{"wubrik3", 0x4F}, 7},
        {{"wubrik3", 0x94}, 3},      {{"wubrik4", 0x2F}, 25},     {{"wubrik5", 0x2F}, 2},     {{"wubrik6", 0x9F}, 6},
        {{"wubrik6", 0x2F}, 1},      {{"wubrik7", 0x400}, 2},     {{"wubrik7", 0x1}, 1},      {{"wubrik8", 0x7E2F}, 20},
        {{"wubrik8", 0x2F}, 10},
    };
    EXPECT_EQ(counts, expect);
    // The one DRUVSlots machine counted under 0x1E2F above, pinned here by its place in the list
    // and its id.
    EXPECT_EQ(list[7].id, 8116u);
    EXPECT_EQ(list[7].flags, 0x1E2F);
}

TEST(MachineList, ClassRecordsCoverUnlistedMachinesToo)
{
    // More than the 239 machines on offer: a class record may exist for an id that the list leaves
    // out, so finding one doesn't mean the machine is offered.
    EXPECT_EQ(machineClassCount(), 243u);
    struct Case {
        uint32_t id;
        const char* classCode;
        const char* pack;
    } cases[] = {
        {1001, "ZOBBLEKINS2", "wubrik1"},
        {1050, "PESKAVASKO9L", "wubrik1"},
        {1004, "TROSKWILL", "wubrik1"},
        {2052, "NOXTUK", "pemlix"},
        {2051, "KWIB7AK", "pemlix"},
        {8116, "DRUV08_MIFFLORT", "DRUVSlots"},
        {9006, "DRUV09_GLOSSVARN", "DRUVSlots"},
        {3025, "3VZ", "wubrik3"},
        {7002, "MORQUIL2", "wubrik7"},
    };
    for (const Case& c : cases) {
        const machineClassInfo* info = findMachineClass(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_STREQ(info->classCode, c.classCode);
        EXPECT_STREQ(info->pack, c.pack);
    }
    // An id without a record gives null, even one close to known ids, so callers have to check
    // before they read the pack or the class code.
    EXPECT_EQ(findMachineClass(2055), nullptr);
    EXPECT_EQ(findMachineClass(0), nullptr);
}

} // namespace

} // namespace machineList_test_unit
