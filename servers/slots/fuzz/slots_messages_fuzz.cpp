// Drives the slots server object with arbitrary connections, messages (as
// bytes through the server's decoder), drops and clock ticks, with the test
// machine playing every machine id. After each step every player holds
// 0 <= credits x denomination <= bankroll, and no record outlives its
// connection.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

#include "../tests/clientConnection.h"
#include "../tests/testMachine.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "slotsRandom.h"
#include "slotsServer.h"
#include "srvEnv.h"

using namespace slotstest;
using namespace QV_SERVER_NS;

namespace {

// Shared by every input of the process and only moved forward, so a run starts at whatever time
// the last one reached.
uint32_t clockMs = 1000;

std::unique_ptr<SlotsMachine> anyMachine()
{
    return std::make_unique<testMachine>(1001);
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/slotsFuzzXXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    setSlotsDataDir(std::string(tmpl) + "/wubrikol");
    srvEnv().curTime = [] { return clockMs; };
    srvEnv().logLine = [](const char*) {};
    slotsConsole = nullptr;
    // The fixed seed makes the same sequence of inputs draw the same numbers in each process.
    g_random = new frameworkRandom(7);
    machineFactory::add(1001, anyMachine);
}

void checkPlayers(userList& users, const std::deque<recordingConnection>& conns, const std::vector<bool>& open)
{
    for (userQueue* u = users.getHead(); u; u = u->getNext()) {
        auto* p = dynamic_cast<SlotsPlayer*>(u);
        if (!p)
            abort();
        // The product is taken in 64 bits so that a large credit cannot overflow: 398 credits at
        // 100 cents need a bankroll of at least 39800.
        if (p->credit() < 0 || int64_t(p->credit()) * p->denomination() > p->bankrollCents())
            __builtin_trap();
        Connection3* c = u->getConnection();
        // A record without a connection is accepted; only a pointer to a closed or unknown one is
        // an error.
        if (!c)
            continue;
        bool known = false;
        for (size_t i = 0; i < conns.size(); ++i)
            known |= &conns[i] == c && open[i];
        if (!known)
            __builtin_trap(); // a record outlived its connection
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    slotsSettings settings;
    settings.allowSteering = (size & 1) != 0;
    // A deque keeps its elements in place when it grows at the end, which matters because the
    // server holds pointers to them. It is declared outside the server's block so that the
    // connections outlive the server.
    std::deque<recordingConnection> conns;
    std::vector<bool> open;
    {
        Server server(settings, serverLinks{});
        size_t pos = 0;
        while (pos + 2 <= size) {
            uint8_t op = data[pos], arg = data[pos + 1];
            pos += 2;
            // The first step opens a connection whatever its op says, so the modulo by
            // conns.size() below never divides by zero.
            if (op % 4 == 0 || conns.empty()) {
                conns.emplace_back();
                conns.back().trusted = arg & 1;
                open.push_back(true);
                server.onConnectionSucceeded(&conns.back(), 0, nullptr);
            } else if (op % 4 == 1) {
                // The length byte is cut to what is left: with size 10, pos 4 and a length of 200,
                // five bytes are taken and pos moves to 10.
                size_t len = pos < size ? std::min<size_t>(data[pos], size - pos - 1) : 0;
                std::string bytes(reinterpret_cast<const char*>(data + pos + 1), pos < size ? len : 0);
                pos += len + 1;
                size_t k = arg % conns.size();
                if (!open[k])
                    continue;
                unsigned long id = 0;
                void* rec = nullptr;
                try {
                    rec = slotsServerNS::qvDecodeMessage(&bytes, &id);
                } catch (...) {
                    // Bytes that decode to no record are not delivered.
                }
                if (rec)
                    server.onMessageReceived(id, rec, &conns[k], 0);
                // The decoded record is freed here as a char array, after the server has returned;
                // deleting null is harmless.
                delete[] static_cast<char*>(rec);
            } else if (op % 4 == 2) {
                size_t k = arg % conns.size();
                if (open[k]) {
                    open[k] = false;
                    server.onConnectionDropped(1, &conns[k], 0);
                }
            } else {
                clockMs += uint32_t(arg) * 1000;
                server.heartBeat(clockMs);
            }
            // The server may release a connection by itself during a step; it counts as closed
            // from then on, so checkPlayers traps if a record still points to it.
            for (size_t i = 0; i < conns.size(); ++i)
                if (open[i] && conns[i].releases)
                    open[i] = false;
            checkPlayers(server.ctx.users, conns, open);
        }
    }
    return 0;
}
