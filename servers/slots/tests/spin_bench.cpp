// Spins end to end (decode the spin request, renew and evaluate, encode the
// new result) against the codec round trip of the same two records alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "encodingConnection.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "moneyJournal.h"
#include "clientConnection.h"
#include "resultStreams.h"
#include "slotsFiles.h"
#include "slotsRandom.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "testMachine.h"

namespace {

using namespace slotstest;

std::unique_ptr<SlotsMachine> benchMachine()
{
    return std::make_unique<testMachine>(1001);
}

// The same machine without its top award, the one win it pays to the
// bankroll (which puts the journal on disk at once).
std::unique_ptr<SlotsMachine> creditsOnlyMachine()
{
    auto m = std::make_unique<testMachine>(1001);
    m->evaluate = [](SpinContext& spin, testMachine& t, const tag_SLOTS_RESULT& r) {
        uint32_t a = t.lineSymbol(r, 0), b = t.lineSymbol(r, 1), c = t.lineSymbol(r, 2);
        if (a == b && b == c && a != kBlankSymbol)
            spin.nPay = 10 * spin.played;
    };
    return m;
}

std::string spinRequest()
{
    int32_t words[3] = {110, 0, 1};
    tag_SLOTS_SCRIPTMSG m{3, words};
    std::unique_ptr<std::string> s(qvEncode(m));
    return *s;
}

// Spins of one player on the test machine through the game manager; with
// a key, the player is kept, its results are keyed and, with journal, its
// money goes through the journal.
void spinThrough(benchmark::State& state, const char* key, bool keyed, bool journal, bool awards = true)
{
    char tmpl[] = "/tmp/slotsSpinBenchXXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    setSlotsDataDir(dir.string());
    srvEnv().logLine = [](const char*) {};
    g_random = new frameworkRandom(3);
    if (keyed)
        setResultSecret(resultSecret{7});
    if (journal)
        openJournal();
    machineFactory::add(1001, awards ? benchMachine : creditsOnlyMachine);
    srvContext ctx;
    slotsSettings settings;
    GameManager gm(settings, ctx.users);
    encodingConnection conn;
    {
        SlotsPlayer player(ctx.users, key, key, &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
        player.setMachine(1001);
        player.refillResults(10);
        std::string request = spinRequest();
        for (auto _ : state) {
            player.setCredit(400);
            unsigned long id = 0;
            std::unique_ptr<char[]> rec(static_cast<char*>(qvDecodeMessage(&request, &id)));
            gm.onMessage(id, rec.get(), &conn, 0);
        }
    }
    closeJournal();
    clearResultSecret();
    benchmark::DoNotOptimize(conn.bytes);
    delete g_random;
    g_random = nullptr;
    std::filesystem::remove_all(dir);
}

void BM_SpinEndToEnd(benchmark::State& state)
{
    spinThrough(state, "", false, false);
}
BENCHMARK(BM_SpinEndToEnd);

// A kept player's spins with keyed results, without (0) and with (1) the
// money journal: the journal's cost is the ratio of the two. With 2, the
// journal without bankroll awards: the grouped flush alone, without the
// immediate ones (one spin in about 1,944 on this machine).
void BM_SpinKeyedJournal(benchmark::State& state)
{
    spinThrough(state, "bench", true, state.range(0) >= 1, state.range(0) != 2);
}
BENCHMARK(BM_SpinKeyedJournal)->Arg(0)->Arg(1)->Arg(2);

void BM_CodecRoundTripOfASpin(benchmark::State& state)
{
    std::string request = spinRequest();
    tag_SLOTS_RESULT result{};
    for (auto _ : state) {
        unsigned long id = 0;
        std::unique_ptr<char[]> rec(static_cast<char*>(qvDecodeMessage(&request, &id)));
        std::unique_ptr<std::string> out(qvEncode(result));
        benchmark::DoNotOptimize(out->size());
    }
}
BENCHMARK(BM_CodecRoundTripOfASpin);

} // namespace
