// Test surroundings of the slots core: a scripted random generator that
// records what each draw asked for, a private data folder per test, a
// captured log and a settable wall clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "choosingLimits.h"
#include "slotsFiles.h"
#include "slotsRandom.h"
#include "testSpin.h"
#include "srvEnv.h"
#include "srvContext.h"
#include "userQueue.h"

namespace slotstest {

using namespace QV_SERVER_NS;

// Hands out the queued values in order (each must suit the draw that takes
// it); with the queue empty it falls back on a seeded generator.
class scriptedRandom final : public slotsRandom {
public:
    std::deque<unsigned int> script;
    std::vector<unsigned int> asked; // n of every draw, in order
    frameworkRandom fallback{12345};

    unsigned int rand(unsigned int n) override
    {
        asked.push_back(n);
        if (script.empty())
            return fallback.rand(n);
        unsigned int v = script.front();
        script.pop_front();
        EXPECT_TRUE(n == 0 || v < n) << "scripted " << v << " for rand(" << n << ")";
        return n ? v % n : v;
    }
    void push(std::initializer_list<unsigned int> values) { script.insert(script.end(), values); }
};

struct slotsWorld {
    time_t wall = 1796000000;
    uint32_t now = 5000;
    std::vector<std::string> log;
};

inline slotsWorld& world()
{
    static slotsWorld w;
    return w;
}

class SlotsFixture : public ::testing::Test {
protected:
    // The lists of the records a test makes without a server.
    srvContext ctx;
    scriptedRandom* rng = nullptr;
    std::filesystem::path dir;

    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        world() = slotsWorld();
        serverEnv& e = srvEnv();
        e.wallTime = [] { return world().wall; };
        e.curTime = [] { return world().now; };
        e.logLine = [](const char* t) { world().log.push_back(t); };
        e.iniInt = [](const char*, const char*, const char*, int d) { return d; };
        char tmpl[] = "/tmp/slotsTestXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setSlotsDataDir((dir / "wubrikol").string());
        rng = new scriptedRandom;
        g_random = rng;
        clearSpin();
        clearChoosings();
    }
    void TearDown() override
    {
        ctx.users.freeAll();
        ctx.connections.freeAll();
        g_random = nullptr;
        delete rng;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        srvEnvReset();
    }

    std::string dataFile(const char* name) const { return (dir / "wubrikol" / name).string(); }

    static bool logHas(const std::string& prefix)
    {
        for (const std::string& l : world().log)
            if (l.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    static std::string logText()
    {
        std::string all;
        for (const std::string& l : world().log)
            all += l + "\n";
        return all;
    }
};

// While it lives, no file of this process grows past `bytes`, as on a full
// disk: a write past it fails (EFBIG) instead of raising a signal.
class fileSizeLimit {
public:
    explicit fileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~fileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    fileSizeLimit(const fileSizeLimit&) = delete;
    fileSizeLimit& operator=(const fileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*oldHandler)(int) = SIG_DFL;
};

// Bytes helpers for golden files.
inline void be32(std::string& b, uint32_t v)
{
    b.push_back(char(v >> 24));
    b.push_back(char(v >> 16));
    b.push_back(char(v >> 8));
    b.push_back(char(v));
}

} // namespace slotstest
