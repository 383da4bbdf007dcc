// Joining a group and stepping through its members, at 100 and at 10,000
// members, timed in the same run: 10,000 joins (each followed by a step from
// the new member and its leave, so the group keeps its size) into a group of
// each size. Reports small_ns/join, large_ns/join and ratio = large / small;
// a join or step that walked the member list would grow the ratio with the
// group (about 100 here), a constant cost keeps it near 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "groupQueue.h"
#include "srvContext.h"
#include "userQueue.h"

using namespace QV_SERVER_NS;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kJoins = 10000;

// Seconds for kJoins joins into a group that already has `size` members.
double joinSeconds(int size)
{
    srvContext ctx;
    groupQueue* g = ctx.groups.append("bench group " + std::to_string(size), "");
    std::vector<userQueue*> users;
    for (int i = 0; i < size + kJoins; ++i)
        users.push_back(ctx.users.append("u" + std::to_string(i), "", nullptr, 0, nullptr, 0u));
    for (int i = 0; i < size; ++i)
        g->addUser(users[size_t(i)]);
    auto t0 = Clock::now();
    for (int i = size; i < size + kJoins; ++i) {
        userQueue* u = users[size_t(i)];
        g->addUser(u);
        benchmark::DoNotOptimize(g->getNextUser(u));
        benchmark::DoNotOptimize(g->getNextUser(users[size_t(size / 2)]));
        g->removeUser(u);
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    ctx.groups.freeAll();
    ctx.users.freeAll();
    return s;
}

void BM_GroupJoin(benchmark::State& state)
{
    double small = 0, large = 0;
    for (auto _ : state) {
        small += joinSeconds(100);
        large += joinSeconds(10000);
    }
    double joins = double(state.iterations()) * kJoins;
    state.counters["small_ns/join"] = small * 1e9 / joins;
    state.counters["large_ns/join"] = large * 1e9 / joins;
    state.counters["ratio"] = large / small;
}

} // namespace

BENCHMARK(BM_GroupJoin)->Unit(benchmark::kMillisecond);
