// Spin requests with any words and count, as a client's script sends them,
// to a player on each second-series machine. Every request either plays
// (the money moves by the pay less the charge, the charge being the bet or
// nothing for an owed respin) or is refused and moves nothing.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../../tests/clientConnection.h"
#include "allMachines.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "srvContext.h"
#include "srvEnv.h"

using namespace slotstest;
using namespace QV_SERVER_NS;

namespace {

constexpr uint32_t kIds[] = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013,
                             4014, 4015, 4016, 4017, 4018, 4019, 4020, 4021, 4022, 4023, 4024, 4025, 8001,
                             8002, 8003, 8004, 8005, 8006, 8007, 8008, 8009, 8010, 8011, 8012, 8013};

uint32_t clockMs = 1000;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/video2FuzzXXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    setSlotsDataDir(std::string(tmpl) + "/wubrikol");
    srvEnv().curTime = [] { return clockMs; };
    srvEnv().logLine = [](const char*) {};
    g_random = new frameworkRandom(7);
    registerAllMachines();
}

int32_t wordAt(const uint8_t* data, size_t size, size_t& pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(pos < size ? data[pos++] : 0) << (8 * i);
    return int32_t(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    if (size < 1)
        return 0;
    srvContext ctx;
    slotsSettings settings;
    GameManager gm(settings, ctx.users);
    recordingConnection conn;
    auto* p = new SlotsPlayer(ctx.users, "fuzz", "fuzz", &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    clockMs += 60000;
    tag_SLOTS_REQMCHARTWORK choice{kIds[data[0] % (sizeof kIds / sizeof kIds[0])], 0};
    gm.onMessage(slotsMsg::SLOTS_REQMCHARTWORK.wire, &choice, &conn, 0);
    if (!p->machine || p->machine->machineId != choice.machineId) {
        ctx.users.freeAll(); // a machine not built yet
        return 0;
    }
    size_t pos = 1;
    while (pos < size && p->machine) {
        int count = 1 + data[pos++] % 12;
        std::vector<int32_t> words(size_t(count), 0);
        words[0] = 110;
        for (int i = 1; i < count; ++i)
            words[size_t(i)] = wordAt(data, size, pos);
        p->setMoney({slotsServerNS::Money::cents(100000000), 1000000, p->denomination()});
        conn.clear();
        const int64_t before = p->bankrollCents();
        const int spinsBefore = p->spinCount;
        const bool respinOwed = p->ledger.respins > 0;
        p->spin.nPay = 0;
        p->spin.nJackpot = qvMoney::Money();
        tag_SLOTS_SCRIPTMSG msg{int16_t(count), words.data()};
        gm.onMessage(slotsMsg::SLOTS_SCRIPTMSG.wire, &msg, &conn, 0);
        const int64_t moved = p->bankrollCents() - before;
        if (p->spinCount == spinsBefore) {
            if (moved != 0)
                __builtin_trap(); // a refused request moved money
            continue;
        }
        if (p->spin.nPay < 0)
            __builtin_trap();
        const int64_t won =
            int64_t(p->spin.nPay) * p->denomination() + (p->spin.bJackpotHit ? p->spin.nJackpot.inCents() : 0);
        const int64_t bet = int64_t(words[2]) * words[3] * p->denomination();
        const bool free = moved == won && respinOwed && count > 4 && words[4] != 0;
        if (moved != won - bet && !free)
            __builtin_trap(); // money the server's evaluation did not account for
    }
    ctx.users.freeAll();
    return 0;
}
