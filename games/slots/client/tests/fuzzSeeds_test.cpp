// The committed fuzz seeds do what they were written for: each built-ins
// seed first calls the built-in its file name starts with (so a change to
// how steps pick names cannot quietly turn a seed into calls of others),
// and the built-ins seeds with the script engine's seeds reach every row
// of the built-in table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "builtinNames.h"
#include "builtinsFuzzSteps.h"
#include "fuzzHost.h"
#include "mcAssembler.h"

namespace fuzzseeds_unit {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> seedsIn(std::string const& dir)
{
    std::vector<fs::path> out;
    for (auto const& e : fs::directory_iterator(dir))
        if (e.is_regular_file())
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string const kBuiltinsSeeds = std::string(SLOTS_CLIENT_SOURCE) + "/fuzz/slots_builtins_fuzz_corpus";
std::string const kVmSeeds = std::string(SLOTS_SCRIPT_FUZZ) + "/vm_fuzz_corpus";

// The built-ins a built-ins seed calls, in order.
std::vector<std::string> callsOf(std::vector<std::uint8_t> const& seed)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    builtinsfuzz::step st;
    while (builtinsfuzz::nextStep(seed.data(), seed.size(), pos, st))
        if (st.kind == builtinsfuzz::step::call)
            out.push_back(st.name());
    return out;
}

TEST(FuzzSeeds, EachBuiltinsSeedFirstCallsTheBuiltinItIsNamedFor)
{
    std::vector<fs::path> seeds = seedsIn(kBuiltinsSeeds);
    EXPECT_GE(seeds.size(), 20u);
    for (fs::path const& p : seeds) {
        std::string file = p.filename().string();
        std::string named = file.substr(0, file.find('-'));
        EXPECT_GE(slotsvm::findClientBuiltin(named), 0) << file << ": not a built-in's name";
        std::vector<std::string> calls = callsOf(bytesOf(p));
        ASSERT_FALSE(calls.empty()) << file;
        EXPECT_EQ(calls.front(), named) << file;
    }
}

TEST(FuzzSeeds, BuiltinsAndEngineSeedsReachEveryRow)
{
    std::set<std::string> reached;
    for (fs::path const& p : seedsIn(kBuiltinsSeeds))
        for (std::string const& name : callsOf(bytesOf(p)))
            reached.insert("client." + name);
    std::regex const call(R"(\b(lib|client)\.(\w+))");
    for (fs::path const& p : seedsIn(kVmSeeds)) {
        std::vector<std::uint8_t> seed = bytesOf(p);
        std::vector<std::uint8_t> image = scriptfuzz::segmentsImage(seed.data(), seed.size());
        // The engine runs these images without a version trailer, which the
        // disassembler asks for; the code before it is read all the same.
        std::string text, error;
        slotsvm::disassemble(image.data(), image.size(), text, error);
        EXPECT_NE(text.find(".func"), std::string::npos) << p << ": " << error;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            reached.insert((*it)[1].str() + "." + (*it)[2].str());
    }
    std::vector<std::string> unreached;
    for (int i = 0; i < slotsvm::kLibraryBuiltinCount; ++i)
        if (!reached.count(std::string("lib.") + slotsvm::kLibraryBuiltins[i].name))
            unreached.push_back(std::string("lib.") + slotsvm::kLibraryBuiltins[i].name);
    for (int i = 0; i < slotsvm::kClientBuiltinCount; ++i)
        if (!reached.count(std::string("client.") + slotsvm::kClientBuiltins[i].name))
            unreached.push_back(std::string("client.") + slotsvm::kClientBuiltins[i].name);
    std::string list;
    for (std::string const& row : unreached)
        list += " " + row;
    EXPECT_TRUE(unreached.empty()) << unreached.size() << " rows no seed calls:" << list;
}

} // namespace fuzzseeds_unit
