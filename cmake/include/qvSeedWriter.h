// The seed corpus of one fuzz target is written by a small program of the
// target's own area (<target>_seeds.cpp beside the target), from the
// project's encoders and writers, into the folder named on its command line.
// `cmake --build build --target fuzz_seeds` runs every such program into the
// committed corpus folders.
#pragma once

#include <cstdio>
#include <string>

class qvSeedWriter {
public:
    qvSeedWriter(int argc, char** argv) : dir_(argc > 1 ? argv[1] : "") {}

    // One seed: <folder>/<name> holding exactly `bytes`.
    void put(std::string const& name, std::string const& bytes)
    {
        std::string path = dir_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write seed %s\n", path.c_str());
            failed_ = true;
            return;
        }
        ++count_;
    }

    // The program's exit status; says how many seeds were written.
    int finish() const
    {
        if (dir_.empty()) {
            std::fprintf(stderr, "usage: <seed-writer> <corpus-folder>\n");
            return 2;
        }
        std::printf("%d seeds in %s\n", count_, dir_.c_str());
        return failed_ ? 1 : 0;
    }

private:
    std::string dir_;
    int count_ = 0;
    bool failed_ = false;
};
