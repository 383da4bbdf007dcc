// The lobby under a crowd: a child `serverhost Hallmoot3` with 1,000 idle
// guests and then with as many as the descriptor limit allows, two chatters
// timing their lines meanwhile. Each run reports the host's memory per
// client, its processor time while idle and the round trips; the second
// states the bounds that must hold, from figures of this same run:
//   RSS per client < 4 KB (a run past it is an error); idle host < 5 % of
//   a core; chat p99 at the large crowd <= 2 x chat p99 at 1,000, and
//   < 50 ms; keep-alive p99 < 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "hostChild.h"
#include "lobbyLoad.h"

namespace {

using namespace lobbyload;

// The host keeps 64 descriptors in reserve below the limit; the chatters and
// this program's own files need a few more.
size_t largestCrowd()
{
    size_t limit = raiseFileLimit();
    return limit > 1000 ? limit - 100 : 0;
}

std::map<int64_t, LoadResult>& results()
{
    static std::map<int64_t, LoadResult> r;
    return r;
}

void statement(const char* what, bool holds)
{
    std::printf("%-64s %s\n", what, holds ? "holds" : "FAILS");
}

void verdict(const LoadResult& small, const LoadResult& large)
{
    std::printf("\nlobby crowd: %zu and %zu guests\n", small.guests, large.guests);
    std::printf("%s\n%s", describe(small).c_str(), describe(large).c_str());
    const double ratio = small.chat.p99 > 0 ? large.chat.p99 / small.chat.p99 : 0;
    std::printf("chat p99 ratio large/1000: %.2f\n", ratio);
    statement("RSS per client < 4 KB (both crowds)", small.rssPerClient < 4096 && large.rssPerClient < 4096);
    statement("idle host CPU < 5 % of a core (both crowds)", small.hostCpu < 0.05 && large.hostCpu < 0.05);
    statement("chat p99 at the large crowd <= 2 x chat p99 at 1,000", ratio <= 2.0);
    statement("chat p99 at the large crowd < 50 ms", large.chat.p99 < 50.0);
    statement("keep-alive p99 < 20 ms (both crowds)",
              small.keepAlive.p99 < kMaxKeepAliveP99Ms && large.keepAlive.p99 < kMaxKeepAliveP99Ms);
    std::fflush(stdout);
}

void BM_LobbyCrowd(benchmark::State& state)
{
    const size_t guests = state.range(0) ? size_t(state.range(0)) : largestCrowd();
    const std::string program = serverhostBesideMe();
    LoadResult r;
    for (auto _ : state) {
        HostChild host;
        if (program.empty() || !host.start(program, {"Hallmoot3"})) {
            state.SkipWithError("no server host");
            return;
        }
        LoadOptions o;
        o.port = host.port();
        o.hostPid = host.pid();
        o.guests = guests;
        o.chatSeconds = 20; // the lobby's chat rate allows some 70 lines in that time
        r = runLoad(o);
    }
    if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // What an idle client costs is a figure of memory, not of speed: a run
    // past the stated bound is an error, so the run under CTest notices a
    // regression (the timings are judged by the statements below).
    static std::string broken;
    broken = brokenBounds(r, false);
    if (!broken.empty()) {
        state.SkipWithError(broken.c_str());
        return;
    }
    state.counters["guests"] = double(r.guests);
    state.counters["rss_per_client_B"] = r.rssPerClient;
    state.counters["host_cpu_pct"] = r.hostCpu * 100;
    state.counters["host_cpu_chatting_pct"] = r.hostCpuChatting * 100;
    state.counters["chat_p50_ms"] = r.chat.median;
    state.counters["chat_p99_ms"] = r.chat.p99;
    state.counters["keepalive_p50_ms"] = r.keepAlive.median;
    state.counters["keepalive_p99_ms"] = r.keepAlive.p99;
    results()[state.range(0)] = r;
    if (state.range(0) == 0 && results().count(1000))
        verdict(results()[1000], r);
}
BENCHMARK(BM_LobbyCrowd)->Arg(1000)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
