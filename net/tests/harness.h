// Shared pieces of the transport tests: a listener that records every
// callback, and a fixture that runs a server side and a client side either in
// one in-process core or as two TCP cores on loopback.
#ifndef NET_HARNESS_H
#define NET_HARNESS_H

#include "core.h"
#include "testcodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testWait.h"

struct Recorder final : MessageListener3, ConnectionListener3 {
    std::vector<std::string> events;
    std::vector<std::string> infos; // info texts of the succeeded callbacks
    std::vector<Connection3*> up;   // connections reported as succeeded (rid 0)
    Connection3* last = nullptr;
    bool echo = false;
    int keepRecords = 0; // return 0 from the record handler this many times
    std::vector<char*> kept;
    MessageCodec* keptCodec = nullptr; // frees the kept blocks (null: one array delete)
    std::function<void(Connection3*, unsigned long)> onUp;
    std::function<void(Connection3*)> onRecord;

    ~Recorder()
    {
        for (char* k : kept) {
            if (keptCodec)
                keptCodec->releaseMessage(k);
            else
                delete[] k;
        }
    }
    void onMessageReceived(std::string* text, Connection3* c, unsigned long rid) override
    {
        events.push_back("text " + std::to_string(rid) + " " + *text);
        if (echo)
            c->sendMessage(new std::string(*text), rid, true);
    }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        auto* r = static_cast<TestRec*>(rec);
        events.push_back("rec " + std::to_string(rid) + " " + std::to_string(id) + " " + std::to_string(r->seq) + " " +
                         std::string(r->text, r->length));
        if (echo)
            c->sendMessage(id, rec, rid);
        if (onRecord)
            onRecord(c);
        if (keepRecords > 0) {
            --keepRecords;
            kept.push_back(static_cast<char*>(rec));
            return 0;
        }
        return 1;
    }
    void onConnectionSucceeded(Connection3* c, unsigned long rid, std::string const* info) override
    {
        events.push_back("up " + std::to_string(rid));
        EXPECT_NE(info, nullptr);
        if (info)
            infos.push_back(*info);
        if (rid == 0)
            up.push_back(c);
        last = c;
        if (onUp)
            onUp(c, rid);
    }
    void onConnectionFailed(int reason) override { events.push_back("failed " + std::to_string(reason)); }
    void onConnectionDropped(int reason, Connection3* c, unsigned long rid) override
    {
        (void)c;
        events.push_back("down " + std::to_string(reason) + " " + std::to_string(rid));
    }
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (auto& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    // The latest event of a kind; events of different connections may come
    // in any order within one pump.
    std::string latest(const std::string& prefix) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return *it;
        return {};
    }
};

// Runs pumps until pred holds; a bounded wait on real time (sockets): the
// tests' wait deadline (testWait.h), or `ms` where a test asks that nothing
// happens for that long.
inline bool pumpUntil(std::vector<vorsk::Core*> cores, const std::function<bool()>& pred, int ms = 0)
{
    auto end = std::chrono::steady_clock::now() + (ms > 0 ? std::chrono::milliseconds(ms) : testwait::budget());
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (auto* c : cores)
            c->pump(cores.size() == 1 ? 10 : 1);
    }
    return true;
}

enum class Setup { inProcess, tcp };

class PairFixture : public ::testing::TestWithParam<Setup> {
protected:
    // The server keys of the fixture's profile: the library has none of its own.
    static constexpr const char* kServerKeys = "Qvantorp,Marnivex";

    void SetUp() override
    {
        if (GetParam() == Setup::inProcess) {
            server = std::make_unique<vorsk::Core>(vorsk::Mode::offline);
            client = server.get();
            cores = {server.get()};
        } else {
            server = std::make_unique<vorsk::Core>(vorsk::Mode::online);
            clientOwned = std::make_unique<vorsk::Core>(vorsk::Mode::online);
            client = clientOwned.get();
            server->setListenPort(0);
            cores = {server.get(), client};
        }
        server->settings.serverKeys = vorsk::splitKeys(kServerKeys);
    }
    // The server listens on `service` (after which the client knows where to look).
    Connection3* listen(const char* service, Recorder& rec, const char* key = "Qvantorp", MessageCodec* codec = nullptr)
    {
        Connection3* l = server->newConnection();
        l->setName("#Test");
        l->setKey(key);
        EXPECT_EQ(l->listen(service, &rec, 0, codec ? codec : &serverCodec, &rec), 1);
        if (clientOwned)
            client->setNameServer("127.0.0.1", server->boundPort());
        return l;
    }
    Connection3* connect(const char* service, Recorder& rec, const char* name = "player", const char* key = "pw")
    {
        Connection3* c = client->newConnection();
        c->setName(name);
        c->setKey(key);
        EXPECT_EQ(c->connect(service, &rec, &clientCodec, &rec, 0, 0), 1);
        return c;
    }
    bool until(const std::function<bool()>& pred, int ms = 5000) { return pumpUntil(cores, pred, ms); }

    std::unique_ptr<vorsk::Core> server, clientOwned;
    vorsk::Core* client = nullptr;
    std::vector<vorsk::Core*> cores;
    MessageFactory serverCodec, clientCodec;
};

#endif
