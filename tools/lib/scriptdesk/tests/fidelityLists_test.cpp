// The gate's lists stay true to the server and the scripts: every listed
// machine has a fidelity test, exactly the machines without a script are
// expected missing (none once that list is gone), and the sanitizer sample
// is ten scripted machines. Without the list a machine lacking a script
// fails its test instead of skipping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "allMachines.h"
#include "gateLists.h"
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
    std::set<uint32_t> expected = scriptdesk::listedIds(std::string(MCFIDELITY_DIR) + "/expectedMissing.txt");
    EXPECT_EQ(expected, std::set<uint32_t>(missing.begin(), missing.end()));
    std::vector<uint32_t> sample = idsIn("sanitizerSample.txt");
    EXPECT_EQ(sample.size(), 10u);
    for (uint32_t id : sample)
        EXPECT_TRUE(std::binary_search(scripted.begin(), scripted.end(), id)) << id;
}

TEST(FidelityLists, WithoutTheExpectedMissingListNoMachineMayLackAScript)
{
    QV_SERVER_NS::registerAllMachines();
    using Kind = scriptdesk::ListedVerdict::Kind;
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("fidelityLists-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 9999 is no machine of the server: it has no script and never will.
    struct Case {
        const char* name;
        const char* missing; // the list's text; null: no list
        uint32_t id;
        Kind kind;
        const char* says;
    } const cases[] = {
        {"no list, no script", nullptr, 9999, Kind::fail, "9999: no script"},
        {"notes only, no script", "# nothing is missing\r\n\n", 9999, Kind::fail, "9999: no script"},
        {"listed as missing", "# notes\r\n1002\r\n9999 not yet\r\n", 9999, Kind::skip, "no script yet"},
        {"scripted, still listed", "1001\n", 1001, Kind::fail, "take it off"},
        {"scripted, no list", nullptr, 1001, Kind::play, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path const list = dir / "expectedMissing.txt";
        std::filesystem::remove(list);
        if (c.missing)
            std::ofstream(list) << c.missing;
        scriptdesk::ListedVerdict v = scriptdesk::listedVerdict(c.id, scriptdesk::listedIds(list.string()));
        EXPECT_EQ(int(v.kind), int(c.kind)) << v.line;
        EXPECT_NE(v.line.find(c.says), std::string::npos) << v.line;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
