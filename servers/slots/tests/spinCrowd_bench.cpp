// Spins per processor-second with a crowd: P players, each on a connection
// of its own with one spin in flight, served in turn through the game
// manager (the player found by connection, the spin played, the result
// encoded). The figure at 1,000 players must stay within 0.8 of the figure
// at 100 in the same run; the ratio is printed after the second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "cpuClock.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "srvEnv.h"
#include "testMachine.h"
#include "userQueue.h"

namespace {

using namespace slotstest;

// Encodes what it is sent, as a real connection does, and keeps nothing.
class encodingConnection final : public Connection3 {
public:
    size_t bytes = 0;
    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string*, unsigned long, bool) override { return 1; }
    int sendMessage(unsigned long id, void* record) override { return sendMessage(id, record, 0); }
    int sendMessage(unsigned long id, void* record, unsigned long) override
    {
        std::unique_ptr<std::string> s(qvEncodeMessage(record, id));
        bytes += s ? s->size() : 0;
        return 1;
    }
    bool isTrusted() override { return false; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
};

std::string spinRequest()
{
    int32_t words[3] = {110, 0, 1};
    tag_SLOTS_SCRIPTMSG m{3, words};
    std::unique_ptr<std::string> s(qvEncode(m));
    return *s;
}

std::map<int64_t, double>& spinsPerCpuSecond()
{
    static std::map<int64_t, double> r;
    return r;
}

void BM_SpinsWithACrowd(benchmark::State& state)
{
    const size_t players = size_t(state.range(0));
    char tmpl[] = "/tmp/slotsCrowdBenchXXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    setSlotsDataDir(dir.string());
    srvEnv().logLine = [](const char*) {};
    g_random = new frameworkRandom(3);
    machineFactory::add(1001, [] { return std::unique_ptr<SlotsMachine>(std::make_unique<testMachine>(1001)); });
    slotsSettings settings;
    GameManager gm(settings);
    std::vector<std::unique_ptr<encodingConnection>> conns;
    std::vector<SlotsPlayer*> crowd;
    for (size_t i = 0; i < players; ++i) {
        conns.push_back(std::make_unique<encodingConnection>());
        std::string name = "p" + std::to_string(i);
        auto* p = new SlotsPlayer(name.c_str(), name.c_str(), conns.back().get(), 0, nullptr, nullptr, nullptr,
                                  false, nullptr, 0);
        p->setMachine(1001);
        p->refillResults(10);
        crowd.push_back(p);
    }
    const std::string request = spinRequest();
    size_t spins = 0;
    const double cpu0 = testkit::threadCpuSeconds();
    for (auto _ : state) {
        // One round: every player's spin arrives and is answered.
        for (size_t i = 0; i < players; ++i) {
            crowd[i]->credit = 400;
            unsigned long id = 0;
            std::string bytes = request;
            std::unique_ptr<char[]> rec(static_cast<char*>(qvDecodeMessage(&bytes, &id)));
            gm.onMessage(id, rec.get(), conns[i].get(), 0);
        }
        spins += players;
    }
    const double rate = double(spins) / (testkit::threadCpuSeconds() - cpu0);
    state.counters["spins_per_cpu_s"] = rate;
    spinsPerCpuSecond()[state.range(0)] = rate;
    if (spinsPerCpuSecond().count(100) && spinsPerCpuSecond().count(1000) && state.range(0) == 1000) {
        const double ratio = rate / spinsPerCpuSecond()[100];
        std::printf("\nspins per CPU-second: 100 players %.0f, 1,000 players %.0f, ratio %.3f (floor 0.8: %s)\n",
                    spinsPerCpuSecond()[100], rate, ratio, ratio >= 0.8 ? "holds" : "FAILS");
        std::fflush(stdout);
    }
    userQueue::freeAll();
    machineFactory::clear();
    delete g_random;
    g_random = nullptr;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SpinsWithACrowd)->Arg(100)->Arg(1000)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

} // namespace
