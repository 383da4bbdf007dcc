// Compiling test sources from memory (the tree's scripts from the disk) and
// running them on the real engine.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "mcc.h"
#include "scriptKit.h"

namespace mcckit {

// Sources by name; anything else is read from the disk (the shipped library).
inline mcc::Result compileFiles(std::map<std::string, std::string> const& files, std::string const& main = "main.mcs",
                                bool debug = false)
{
    mcc::Options o;
    o.includeDirs.push_back(MCC_SCRIPTS_DIR);
    o.debug = debug;
    auto disk = mcc::diskReader();
    mcc::FileReader reader = [&files, disk](std::string const& path) -> std::optional<std::string> {
        std::string name = path.rfind("./", 0) == 0 ? path.substr(2) : path;
        auto it = files.find(name);
        if (it != files.end())
            return it->second;
        return disk(path);
    };
    return mcc::compile(main, o, reader);
}

inline mcc::Result compileText(std::string const& source)
{
    return compileFiles({{"main.mcs", source}});
}

// A compiled script loaded on the engine, its initialiser run.
struct Loaded : scriptkit::Machine {
    mcc::Result compiled;

    explicit Loaded(std::string const& source) : Loaded(compileText(source)) {}
    explicit Loaded(mcc::Result r) : compiled(std::move(r))
    {
        EXPECT_TRUE(compiled.ok) << compiled.error;
        if (compiled.ok) {
            EXPECT_EQ(vm.LoadMCB(compiled.image.data(), compiled.image.size()), 1);
        }
    }
    // A global's word (its first element for arrays).
    std::int32_t word(std::string const& name) const
    {
        auto it = compiled.globalOffset.find(name);
        EXPECT_NE(it, compiled.globalOffset.end()) << name;
        return it == compiled.globalOffset.end() ? 0 : g(it->second);
    }
};

} // namespace mcckit
