// slotmath scriptdata MACHINE_ID
// slotmath scriptdata --all --dir DIR [--scripts SRC]
//
// Prints one machine's whole script source (its data, the sprite ids of its
// buttons and number displays by role, the shell), or writes DIR/<id>.mcs
// for every machine whose family's evaluator (SRC/eval/<family>.mcs), shell
// (SRC/shell/<family>.mcs) and ported rule module (SRC/rules/...) exist, so
// each file written
// compiles, and DIR/machines.txt: "<id> <pack>/<code>.mcb" a line, where
// the client looks for each compiled script.
#include "scriptDataCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "scriptData.h"

namespace slotmath {

namespace {

constexpr char const* kScriptUsage =
    "usage: slotmath scriptdata MACHINE_ID\n"
    "       slotmath scriptdata --all --dir DIR [--scripts SRC]\n";

int scriptUsage()
{
    std::fputs(kScriptUsage, stderr);
    return 2;
}

// A file already holding the bytes is left alone (no rewrite, no new time).
// These are build outputs, made again from the tree at will: written beside
// and renamed over, without waiting for the disk.
bool writeChanged(std::string const& path, std::string const& bytes, std::string& why)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        std::string old;
        char buf[8192];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && old.size() <= bytes.size())
            old.append(buf, n);
        std::fclose(f);
        if (old == bytes)
            return true;
    }
    std::string temp = path + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        why = "cannot be written";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int writeAll(std::string const& dir, std::string const& scripts)
{
    namespace fs = std::filesystem;
    int written = 0;
    std::string listing;
    for (uint32_t id : scriptDataMachines()) {
        if (!scriptShipped(id, scripts))
            continue;
        std::string source, where, why;
        if (!machineScript(id, source, where, why)) {
            std::fprintf(stderr, "slotmath: %s\n", why.c_str());
            return 1;
        }
        listing += std::to_string(id) + " " + where + "\n";
        std::string path = (fs::path(dir) / (std::to_string(id) + ".mcs")).string();
        if (!writeChanged(path, source, why)) {
            std::fprintf(stderr, "slotmath: %s: %s\n", path.c_str(), why.c_str());
            return 1;
        }
        ++written;
    }
    std::string why, path = (fs::path(dir) / "machines.txt").string();
    if (!writeChanged(path, listing, why)) {
        std::fprintf(stderr, "slotmath: %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::printf("%d machine scripts' data written to %s\n", written, dir.c_str());
    return 0;
}

} // namespace

int runScriptData(int argc, char** argv, char const* defaultScripts)
{
    bool all = false;
    std::string dir, scripts = defaultScripts;
    long long id = 0;
    for (int i = 2; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--all"))
            all = true;
        else if (!std::strcmp(argv[i], "--dir") && more)
            dir = argv[++i];
        else if (!std::strcmp(argv[i], "--scripts") && more)
            scripts = argv[++i];
        else if (!id && argv[i][0] >= '1' && argv[i][0] <= '9')
            id = std::strtoll(argv[i], nullptr, 10);
        else
            return scriptUsage();
    }
    if (all)
        return (dir.empty() || id) ? scriptUsage() : writeAll(dir, scripts);
    if (!id || id > 0xFFFFFFFFLL || !dir.empty())
        return scriptUsage();
    std::string source, where, why;
    if (!machineScript(uint32_t(id), source, where, why)) {
        std::fprintf(stderr, "slotmath: %s\n", why.c_str());
        return 1;
    }
    std::fputs(source.c_str(), stdout);
    return 0;
}

} // namespace slotmath
