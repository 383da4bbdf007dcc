// Compiling every machine at once: the listing is outside input to the
// build step (folders and files are plain names), each script is compiled
// and checked, and a refusal names its machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mccMachines.h"

namespace {

namespace fs = std::filesystem;

// Blank lines, CRLF endings and a last line without a newline are accepted, and an empty listing
// succeeds with zero entries. The refused rows cover parent folders, an absolute path, a file with
// no folder, a letter inside the id, a trailing word and a space in the folder name.
TEST(MccMachines, ReadsOnlyPlainListingLines)
{
    struct Case {
        const char* text;
        bool ok;
        size_t entries;
    };
    const Case cases[] = {
        {"1001 wubrik1/zobkin2.mcb\n2014 wubrik3/abc.mcb\n", true, 2},
        {"1001 wubrik1/zobkin2.mcb\r\n\r\n2014 wubrik3/abc.mcb", true, 2},
        {"", true, 0},
        {"1001 ../x.mcb\n", false, 0},
        {"1001 wubrik1/../x.mcb\n", false, 0},
        {"1001 /etc/x.mcb\n", false, 0},
        {"1001 x.mcb\n", false, 0},
        {"10a1 wubrik1/x.mcb\n", false, 0},
        {"1001 wubrik1/x.mcb extra\n", false, 0},
        {"1001 wu brik1/x.mcb\n", false, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<mcc::MachineEntry> out;
        std::string why;
        EXPECT_EQ(mcc::readMachineListing(c.text, out, why), c.ok) << why;
        if (c.ok)
            EXPECT_EQ(out.size(), c.entries);
        else
            EXPECT_NE(why.find("line "), std::string::npos);
    }
}

TEST(MccMachines, CompilesChecksAndPlacesEachScript)
{
    // The process id keeps test runs going on at the same time out of each other's folders, and
    // the removal clears whatever an earlier run with the same id left.
    fs::path dir = fs::temp_directory_path() / ("mccMachines" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    auto write = [](fs::path const& p, std::string const& text) { std::ofstream(p, std::ios::binary) << text; };
    write(dir / "src" / "7.mcs", "int g;\non event(15, 1) { g = 2; }\n");
    // This script calls a function nobody defines, so it can't compile; the first listing leaves
    // it out.
    write(dir / "src" / "8.mcs", "int g;\non event(15, 1) { g = nothing(); }\n");
    write(dir / "src" / "list.txt", "7 packa/seven.mcb\n");
    mcc::Options options;
    EXPECT_TRUE(mcc::compileMachines((dir / "src" / "list.txt").string(), (dir / "out").string(), options, 2).empty());
    EXPECT_TRUE(fs::exists(dir / "out" / "packa" / "seven.mcb"));
    write(dir / "src" / "list.txt", "7 packa/seven.mcb\n8 packb/eight.mcb\n");
    std::vector<std::string> problems =
        mcc::compileMachines((dir / "src" / "list.txt").string(), (dir / "out").string(), options, 2);
    ASSERT_EQ(problems.size(), 1u);
    // A find from position 0 going backwards matches only at the start, so the machine id must
    // lead the message.
    EXPECT_EQ(problems[0].rfind("8: ", 0), 0u) << problems[0];
    EXPECT_FALSE(fs::exists(dir / "out" / "packb" / "eight.mcb"));
    // A listing that can't be opened has to come back as a problem, since an empty list means
    // success.
    EXPECT_FALSE(mcc::compileMachines((dir / "missing.txt").string(), (dir / "out").string(), options, 1).empty());
    fs::remove_all(dir);
}

} // namespace
