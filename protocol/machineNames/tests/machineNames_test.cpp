// The names machines go by: titles alone where they are the only ones,
// titles with the number where several machines carry one.
#include <gtest/gtest.h>

#include <set>

#include "machineNames.h"

namespace {

using machinenames::distinctNames;
using machinenames::listedMachine;

TEST(MachineNames, SharedTitlesCarryTheNumberOthersStayAsTheyAre)
{
    // The ids are out of order, so the result must follow the list and not the numbers. "Grundel"
    // and "grundel vasko" stay bare because titles count as shared only when they match in full
    // and in case.
    std::vector<listedMachine> const list{{8102, "Grundel Vasko"}, {8101, "Aurel Spin"},   {9003, "Grundel Vasko"},
                                          {1014, "Grundel Vasko"}, {8109, "Peska Vasko"},  {1039, "Peska Vasko"},
                                          {2001, "Grundel"},       {2002, "grundel vasko"}};
    std::vector<std::string> const want{"Grundel Vasko (machine 8102)",
                                        "Aurel Spin",
                                        "Grundel Vasko (machine 9003)",
                                        "Grundel Vasko (machine 1014)",
                                        "Peska Vasko (machine 8109)",
                                        "Peska Vasko (machine 1039)",
                                        "Grundel",
                                        "grundel vasko"};
    EXPECT_EQ(distinctNames(list), want);
}

TEST(MachineNames, NoTwoNamesOfAListAreAlike)
{
    std::vector<listedMachine> list;
    // Ids run from 100 to 105, so the first "A" becomes "A (machine 100)" and the next "A (machine
    // 102)", while "C" occurs once and stays bare.
    char const* titles[] = {"A", "B", "A", "C", "A", "B"};
    std::uint32_t id = 100;
    for (char const* t : titles)
        list.push_back({id++, t});
    std::vector<std::string> const names = distinctNames(list);
    // A set keeps one copy of equal names, so it matches the list in size only when all differ.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[3], "C");
    EXPECT_TRUE(distinctNames({}).empty());
}

} // namespace
