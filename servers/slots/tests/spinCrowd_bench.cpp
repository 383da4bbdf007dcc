// Spins per processor-second with a crowd: P players, each on a connection
// of its own with one spin in flight, served in turn through the game
// manager (the player found by connection, the spin played, the result
// encoded). The figure at 1,000 players must stay within 0.8 of the figure
// at 100 in the same run, both with results drawn from keyed streams (as
// the server draws them) and on the bare driver (where a crowd's cache
// misses weigh most, the draws being cheap). The pair without the user
// indexes shows what the indexes save. The players play the server's own
// machine 1001, whose strips every player shares as on a running server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "allMachines.h"
#include "cpuClock.h"
#include "encodingConnection.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "resultStreams.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace {

using namespace QV_SERVER_NS;
using namespace slotstest;

std::string spinRequest()
{
    int32_t words[3] = {110, 0, 1};
    tag_SLOTS_SCRIPTMSG m{3, words};
    std::unique_ptr<std::string> s(qvEncode(m));
    return *s;
}

void serveRound(GameManager& gm, const std::vector<SlotsPlayer*>& crowd,
                const std::vector<std::unique_ptr<encodingConnection>>& conns, const std::string& request)
{
    for (size_t i = 0; i < crowd.size(); ++i) {
        crowd[i]->setCredit(400);
        unsigned long id = 0;
        std::string bytes = request;
        std::unique_ptr<char[]> rec(static_cast<char*>(qvDecodeMessage(&bytes, &id)));
        gm.onMessage(id, rec.get(), conns[i].get(), 0);
    }
}

// Spins per processor-second of one crowd over `spins` spins in all, with
// or without the user indexes.
double crowdRate(size_t players, size_t spins, bool indexed)
{
    srvContext ctx;
    ctx.users.enableIndex(indexed);
    slotsSettings settings;
    GameManager gm(settings, ctx.users);
    std::vector<std::unique_ptr<encodingConnection>> conns;
    std::vector<SlotsPlayer*> crowd;
    for (size_t i = 0; i < players; ++i) {
        conns.push_back(std::make_unique<encodingConnection>());
        std::string name = "p" + std::to_string(i);
        // Without a GUID name: a player that is not kept, so that the crowd
        // leaves without a save each.
        auto* p = new SlotsPlayer(ctx.users, name.c_str(), "", conns.back().get(), 0, nullptr, nullptr, nullptr, false,
                                  nullptr, 0);
        p->setMachine(1001);
        p->refillResults(10);
        crowd.push_back(p);
    }
    const std::string request = spinRequest();
    serveRound(gm, crowd, conns, request); // the first spins fill the caches
    const size_t rounds = spins / players;
    const double cpu0 = testkit::threadCpuSeconds();
    for (size_t r = 0; r < rounds; ++r)
        serveRound(gm, crowd, conns, request);
    const double rate = double(rounds * players) / (testkit::threadCpuSeconds() - cpu0);
    ctx.users.freeAll();
    return rate;
}

struct crowdPair {
    double small = 0, large = 0;
    void take(size_t spins, bool indexed)
    {
        small = std::max(small, crowdRate(100, spins, indexed));
        large = std::max(large, crowdRate(1000, spins, indexed));
    }
    double ratio() const { return large / small; }
};

void useSecret(bool keyed)
{
    if (!keyed) {
        clearResultSecret();
        return;
    }
    resultSecret secret{};
    systemRandomBytes(secret.data(), secret.size());
    setResultSecret(secret);
}

void report(benchmark::State& state, const char* kind, const char* counter, const crowdPair& pair, bool floor)
{
    state.counters[std::string("ratio") + counter] = pair.ratio();
    std::printf("spins per CPU-second%s: 100 players %.0f, 1,000 players %.0f, ratio %.3f", kind, pair.small,
                pair.large, pair.ratio());
    if (floor)
        std::printf(" (floor 0.8: %s)", pair.ratio() >= 0.8 ? "holds" : "FAILS");
    std::printf("\n");
    std::fflush(stdout);
}

// Arg 0: the user indexes on (1) or off (0). With the indexes on, keyed
// streams and the bare driver take turns in the same run; each crowd keeps
// its best turn: other work on the host slows a turn, never speeds it, and
// many short turns give a loaded host more chances of a quiet one.
void BM_SpinsWithACrowd(benchmark::State& state)
{
    const bool indexed = state.range(0) != 0;
    char tmpl[] = "/tmp/slotsCrowdBenchXXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    setSlotsDataDir(dir.string());
    srvEnv().logLine = [](const char*) {};
    g_random = new frameworkRandom(3);
    registerAllMachines();
    crowdPair keyed, bare;
    for (auto _ : state) {
        for (int turn = 0; turn < 12; ++turn) {
            useSecret(true);
            keyed.take(20000, indexed);
            if (indexed) {
                useSecret(false);
                bare.take(50000, indexed);
            }
        }
    }
    if (indexed) {
        report(state, "", "", keyed, true);
        report(state, " without keyed streams", "_bare", bare, true);
    } else {
        report(state, " without the user indexes", "", keyed, false);
    }
    clearResultSecret();
    machineFactory::clear();
    delete g_random;
    g_random = nullptr;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SpinsWithACrowd)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
