// Every machine the factory offers and a player on a recording connection,
// for the tests that play machines through the server's spin driver; the
// managed form puts the game manager between them, as a client meets it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../../../tests/clientConnection.h"
#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "slotsPlayer.h"
#include "../../../tests/testSpin.h"

namespace slotstest {

class DriverFixture : public SlotsFixture {
protected:
    recordingConnection conn;
    SlotsPlayer* p = nullptr; // freed with the user queue

    void SetUp() override
    {
        SlotsFixture::SetUp();
        machineFactory::clear();
        registerAllMachines();
        p = newPlayer("Ann", 0);
    }
    void TearDown() override
    {
        ctx.users.freeAll();
        machineFactory::clear();
        SlotsFixture::TearDown();
    }
    SlotsPlayer* newPlayer(const char* name, uint32_t routingId)
    {
        return new SlotsPlayer(ctx.users, name, name, &conn, routingId, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
    // Sits at the machine with ten results queued, the money given and
    // nothing sent; false when the factory made another machine (or none).
    bool choose(uint32_t id, int32_t credit = 100000000, int32_t bankroll = 900000000)
    {
        p->setMachine(id);
        if (!p->machine || p->machine->machineId != id)
            return false;
        p->refillResults(10);
        p->setMoney({slotsServerNS::Money::cents(bankroll), credit, p->denomination()});
        conn.clear();
        return true;
    }
    bool spin(std::vector<int32_t> w) { return p->CalcResult(w.data(), int(w.size())); }
    // The driver takes the request and refuses it before anything is
    // charged: no money moves and the machine never runs.
    void expectRefused(std::vector<int32_t> w, const std::string& what)
    {
        const int64_t cents = p->bankrollCents();
        const int32_t credit = p->credit();
        p->spin.nPay = 12345;
        EXPECT_TRUE(spin(std::move(w))) << what;
        EXPECT_EQ(p->credit(), credit) << what;
        EXPECT_EQ(p->bankrollCents(), cents) << what;
        EXPECT_EQ(p->spin.nPay, 12345) << what << ": the machine never ran";
    }
};

class ManagedDriverFixture : public DriverFixture {
protected:
    slotsSettings settings;
    GameManager gm{settings, ctx.users};

    // Asks for the machine as the player at that routing id, a minute after
    // the last ask so that no discard limit refuses it; what it sent is all
    // that stays recorded.
    void ask(uint32_t id, uint32_t routingId = 0)
    {
        world().now += 60000;
        conn.clear();
        tag_SLOTS_REQMCHARTWORK r{id, 0};
        gm.onMessage(slotsMsg::SLOTS_REQMCHARTWORK.wire, &r, &conn, routingId);
    }
};

} // namespace slotstest
