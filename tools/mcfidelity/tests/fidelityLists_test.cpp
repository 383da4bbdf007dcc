// The gate's lists stay true to the server and the scripts: every listed
// machine has a fidelity test, exactly the machines without a script are
// expected missing, and the sanitizer sample is ten scripted machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "layoutDump.h"
#include "machineFactory.h"
#include "scriptData.h"

namespace {

std::vector<uint32_t> idsIn(std::string const& name)
{
    std::ifstream in(std::string(MCFIDELITY_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<uint32_t> ids;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        uint32_t id = 0;
        if (words >> id)
            ids.push_back(id);
    }
    return ids;
}

TEST(FidelityLists, FollowTheServersListAndTheScripts)
{
    QV_SERVER_NS::registerAllMachines();
    std::vector<uint32_t> listed = slotmath::listedMachineIds();
    EXPECT_EQ(idsIn("listedMachines.txt"), listed);
    std::vector<uint32_t> scripted;
    for (uint32_t id : slotmath::scriptDataMachines())
        if (slotmath::scriptShipped(id, MCC_SCRIPTS_DIR))
            scripted.push_back(id);
    std::vector<uint32_t> missing;
    for (uint32_t id : listed)
        if (!std::binary_search(scripted.begin(), scripted.end(), id))
            missing.push_back(id);
    EXPECT_EQ(idsIn("expectedMissing.txt"), missing);
    std::vector<uint32_t> sample = idsIn("sanitizerSample.txt");
    EXPECT_EQ(sample.size(), 10u);
    for (uint32_t id : sample)
        EXPECT_TRUE(std::binary_search(scripted.begin(), scripted.end(), id)) << id;
}

} // namespace
