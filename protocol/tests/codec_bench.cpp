// Encode and decode throughput of a small record (the lobby keep-alive, the
// head alone), a typical one (the lobby user list with 40 users) and a large
// one (the system load with 20,000 server loads), through the codec object. Each reports records and bytes per
// second and "x_memcpy": its time per record divided by the time memcpy
// takes to copy the same frame bytes.
#include "codecTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace lobbyServerNS;

namespace {

struct Sample {
    qvFiller f{42};
    unsigned long id = 0;
    void* record = nullptr;
    std::string frame;
    double memcpyNs = 0; // measured once
};

// The sample, made on first use: `make` builds its record with the sample's
// filler (null for a record without fields) and the frame is its encoding.
template <typename Make>
Sample& sampleOf(Sample& s, unsigned long id, Make make)
{
    if (s.frame.empty()) {
        s.id = id;
        s.record = make(s.f);
        MessageFactory m;
        std::unique_ptr<std::string> w(m.encodeMessage(s.record, s.id));
        s.frame = *w;
    }
    return s;
}

Sample& keepAlive()
{
    static Sample s;
    return sampleOf(s, qvIdOf<tag_lobbyKeepAlive>.wire, [](qvFiller&) -> void* { return nullptr; });
}

Sample& userList()
{
    static Sample s;
    return sampleOf(s, qvIdOf<tag_lobbyUserList>.wire, [](qvFiller& f) -> void* {
        auto* users = f.alloc<tag_lobbyUser>(40);
        for (int i = 0; i < 40; ++i) {
            std::string name = "Player" + std::to_string(i * 37);
            users[i] = {0, f.string(name.c_str()), false, 0x03020109};
        }
        auto* list = f.alloc<tag_lobbyUserList>(1);
        *list = {40, users};
        return list;
    });
}

Sample& systemLoad()
{
    static Sample s;
    return sampleOf(s, qvIdOf<tag_olUserDBSystemLoad>.wire, [](qvFiller& f) -> void* {
        uint32_t const n = 20000;
        auto* servers = f.alloc<tag_olUserDBServerLoad>(n);
        for (uint32_t i = 0; i < n; ++i) {
            std::string name = "gameServer-" + std::to_string(i);
            servers[i] = {f.string(name.c_str()), i * 3};
        }
        auto* load = f.alloc<tag_olUserDBSystemLoad>(1);
        *load = {{1, 2, 3, 4}, n, servers};
        return load;
    });
}

// Nanoseconds memcpy takes for the frame's bytes (best of a few runs).
double memcpyNs(std::string const& frame)
{
    std::vector<char> dst(frame.size() + 1);
    int const reps = frame.size() > 100000 ? 200 : 200000;
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) {
            std::memcpy(dst.data(), frame.data(), frame.size());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
        best = std::min(best, ns);
    }
    return best;
}

void report(benchmark::State& state, Sample& s, double totalNs)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.frame.size()));
    state.counters["frame_bytes"] = static_cast<double>(s.frame.size());
    if (s.memcpyNs == 0)
        s.memcpyNs = memcpyNs(s.frame);
    double perOp = totalNs / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = perOp / s.memcpyNs;
}

void encode(benchmark::State& state, Sample& s)
{
    MessageFactory m;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string* w = m.encodeMessage(s.record, s.id);
        benchmark::DoNotOptimize(w);
        delete w;
    }
    report(state, s, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
}

void decode(benchmark::State& state, Sample& s)
{
    MessageFactory m;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        unsigned long id;
        void* b = m.decodeMessage(&s.frame, &id);
        benchmark::DoNotOptimize(b);
        delete[] static_cast<char*>(b);
    }
    report(state, s, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
}

void BM_Encode_KeepAlive(benchmark::State& st)
{
    encode(st, keepAlive());
}
void BM_Decode_KeepAlive(benchmark::State& st)
{
    decode(st, keepAlive());
}
void BM_Encode_UserList_40(benchmark::State& st)
{
    encode(st, userList());
}
void BM_Decode_UserList_40(benchmark::State& st)
{
    decode(st, userList());
}
void BM_Encode_SystemLoad_20000(benchmark::State& st)
{
    encode(st, systemLoad());
}
void BM_Decode_SystemLoad_20000(benchmark::State& st)
{
    decode(st, systemLoad());
}

BENCHMARK(BM_Encode_KeepAlive);
BENCHMARK(BM_Decode_KeepAlive);
BENCHMARK(BM_Encode_UserList_40);
BENCHMARK(BM_Decode_UserList_40);
BENCHMARK(BM_Encode_SystemLoad_20000);
BENCHMARK(BM_Decode_SystemLoad_20000);

} // namespace
