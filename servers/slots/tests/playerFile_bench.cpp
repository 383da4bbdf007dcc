// Speed of the per-player file with 10,000 players: loading the last
// player against a plain read of the file, and a save against writing the
// same bytes through a flushed temporary file and a rename.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "playerFile.h"
#include "slotsFiles.h"

namespace {

using namespace QV_SERVER_NS;

// Makes a folder of its own, points the data directory at it and fills the player file once. The
// image is kept so that the plain write puts out the same bytes. The destructor removes the folder
// and ignores errors.
struct benchFolder {
    std::filesystem::path dir;
    std::string file;
    std::string image;
    benchFolder()
    {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/slotsBenchXXXXXX";
        dir = mkdtemp(tmpl);
        setSlotsDataDir(dir.string());
        file = slotsDataPath("druvslots.db");
        std::vector<PlayerRecord> records(10000);
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].name = "player" + std::to_string(i);
            for (int w = 0; w < kPlayerWords; ++w)
                records[i].words[w] = int32_t(i * 17 + size_t(w));
        }
        image = serializePlayerFile(records);
        std::string why;
        replaceFile(file, image, why);
    }
    ~benchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built at the first call and shared by the benchmarks; it is destroyed when the program exits.
benchFolder& folder()
{
    static benchFolder f;
    return f;
}

void BM_PlainRead(benchmark::State& state)
{
    std::string why;
    for (auto _ : state) {
        std::string bytes;
        readWholeFile(folder().file, bytes, why);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_PlainRead);

void BM_LoadLastPlayer(benchmark::State& state)
{
    // Called before the loop so that building the 10000 records is not timed as part of a load.
    folder();
    PlayerRecord rec;
    int version = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPlayerRecord("player9999", rec, version));
}
BENCHMARK(BM_LoadLastPlayer);

void BM_WriteSameBytes(benchmark::State& state)
{
    std::string why;
    // The same image goes out on each pass, so the file keeps its size and contents.
    for (auto _ : state)
        replaceFile(folder().file, folder().image, why);
}
BENCHMARK(BM_WriteSameBytes);

void BM_SavePlayer(benchmark::State& state)
{
    folder();
    PlayerRecord rec;
    // The key already exists in the file, so a save replaces a record and the count stays at
    // 10000.
    rec.name = "player5000";
    for (auto _ : state)
        savePlayerRecord(rec);
}
BENCHMARK(BM_SavePlayer);

} // namespace
