// Test surroundings for the server framework: a controllable clock and wall
// clock, a captured log, an in-memory profile and screen-name setting, a
// scripted random generator and captured text files. Each test has a server
// context of its own, with empty lists.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <Connection3.h>
#include <mError.h>

#include "genericQueue.h"
#include "groupQueue.h"
#include "serverHelper.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace srvtest {

using namespace QV_SERVER_NS;

// The hooks set by install() read and write this state through world(), so a test moves the clock
// or changes a setting by assigning a field, with no need to install anything again.
struct World {
    uint32_t now = 1000;
    time_t wall = 1796000000; // a fixed moment
    std::vector<std::string> log;
    std::map<std::string, std::string> profile; // "section/key" -> value
    int screenNames = 0;
    bool iniThrows = false;
    uint32_t nextRandom = 42;
    std::map<std::string, std::vector<std::string>> files;
};

inline World& world()
{
    // Built on first use, and as the function is inline the whole test program shares this one
    // object.
    static World w;
    return w;
}

inline void install()
{
    // A whole new World replaces the old one, so log lines, profile entries and files of an
    // earlier test are gone before the hooks are used again.
    world() = World();
    serverEnv& e = srvEnv();
    e.curTime = [] { return world().now; };
    e.logLine = [](const char* t) { world().log.push_back(t); };
    // A missing key gives the caller's default, and a null default becomes an empty string, since
    // std::string can't be built from null.
    e.profileString = [](const char* s, const char* k, const char* d) {
        auto it = world().profile.find(std::string(s) + "/" + k);
        return it == world().profile.end() ? std::string(d ? d : "") : it->second;
    };
    e.iniInt = [](const char* f, const char* s, const char* k, int d) {
        if (world().iniThrows)
            QORVA_THROW("no such file", 0, false);
        if (std::string(f) == "screennames.pref" && std::string(s) == "screennames" && std::string(k) == "screennames")
            return world().screenNames;
        return d;
    };
    // Post-increment makes the sequence predictable: 42, 43, 44 and so on after each install().
    e.random = [] { return world().nextRandom++; };
    e.wallTime = [] { return world().wall; };
    e.writeTextFile = [](const std::string& name, const std::vector<std::string>& lines) {
        world().files[name] = lines;
    };
}

// Empties the context's lists and leaves their indexes off.
inline void clearLists(srvContext& ctx)
{
    ctx.groups.freeAll();
    ctx.users.freeAll();
    ctx.connections.freeAll();
    ctx.users.enableIndex(false);
    ctx.groups.enableIndex(false);
    ctx.connections.enableIndex(false);
}

// A derived fixture that overrides SetUp must call this one first, because it installs the hooks
// and turns the indexes off.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        install();
        clearLists(ctx);
    }
    void TearDown() override
    {
        // The lists are emptied while the hooks still stand, so whatever runs as the records go
        // sees the test's clock and log; only then is the environment reset.
        clearLists(ctx);
        srvEnvReset();
    }

    srvContext ctx;

    static bool logHas(const std::string& text)
    {
        for (auto& l : world().log)
            if (l == text)
                return true;
        return false;
    }
    static int logCount(const std::string& text)
    {
        int n = 0;
        for (auto& l : world().log)
            n += l == text;
        return n;
    }
};

// A connection that records what the framework does with it.
class FakeConnection final : public Connection3 {
public:
    int disconnects = 0;
    // Starts at a value other than 0, so that a disconnect of id 0 can be told from no disconnect
    // at all.
    unsigned long lastDisconnectId = 99;
    int releases = 0;
    std::vector<std::string> texts;
    std::vector<unsigned long> textIds;
    std::vector<unsigned long> records;
    std::vector<unsigned long> recordIds;
    int result = 1;
    ~FakeConnection() = default;

    // Counts without deleting, which lets tests keep these connections on the stack and read the
    // counters afterwards.
    void release() override { ++releases; }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long id) override
    {
        ++disconnects;
        lastDisconnectId = id;
    }
    int sendMessage(std::string* text, unsigned long id, bool own) override
    {
        // The text is copied before the delete below; with own set, the string belongs to this
        // call.
        texts.push_back(*text);
        textIds.push_back(id);
        if (own)
            delete text;
        return result;
    }
    int sendMessage(unsigned long id, void*) override
    {
        records.push_back(id);
        // Storing 0 for the missing routing id keeps records and recordIds in step, entry for
        // entry.
        recordIds.push_back(0);
        return result;
    }
    int sendMessage(unsigned long id, void*, unsigned long connId) override
    {
        records.push_back(id);
        recordIds.push_back(connId);
        return result;
    }
    bool isTrusted() override { return false; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
};

} // namespace srvtest
