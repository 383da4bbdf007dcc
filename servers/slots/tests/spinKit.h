// A player on a recording connection with the test machine registered
// under the ids a test plays, for the spin driver and game message tests.
#pragma once

#include "machineFactory.h"
#include "clientConnection.h"
#include "slotsPlayer.h"
#include "slotsTestKit.h"
#include "testMachine.h"

namespace slotstest {

// The id is a template argument so that each instantiation is a function without parameters, the
// form passed to machineFactory::add below.
template <uint32_t Id>
std::unique_ptr<SlotsMachine> makeTestMachine()
{
    return std::make_unique<testMachine>(Id);
}

// SetUp registers the machines before it makes the player, and TearDown goes the other way: the
// players are released first, while conn and the factory entries still exist, and the base fixture
// is torn down last.
class SpinFixture : public SlotsFixture {
protected:
    recordingConnection conn;
    SlotsPlayer* p = nullptr;

    void SetUp() override
    {
        SlotsFixture::SetUp();
        machineFactory::clear();
        machineFactory::add(1001, makeTestMachine<1001>);
        machineFactory::add(1017, makeTestMachine<1017>);
        machineFactory::add(1019, makeTestMachine<1019>);
        machineFactory::add(2014, makeTestMachine<2014>);
        machineFactory::add(2018, makeTestMachine<2018>);
        machineFactory::add(2043, makeTestMachine<2043>);
        machineFactory::add(2044, makeTestMachine<2044>);
        machineFactory::add(3001, makeTestMachine<3001>);
        machineFactory::add(3012, makeTestMachine<3012>);
        machineFactory::add(4004, makeTestMachine<4004>);
        machineFactory::add(4012, makeTestMachine<4012>);
        machineFactory::add(7001, makeTestMachine<7001>);
        machineFactory::add(7002, makeTestMachine<7002>);
        machineFactory::add(7003, makeTestMachine<7003>);
        machineFactory::add(8004, makeTestMachine<8004>);
        machineFactory::add(8005, makeTestMachine<8005>);
        machineFactory::add(2045, makeTestMachine<2045>);
        machineFactory::add(3015, makeTestMachine<3015>);
        machineFactory::add(3017, makeTestMachine<3017>);
        machineFactory::add(4002, makeTestMachine<4002>);
        machineFactory::add(8119, makeTestMachine<8119>);
        machineFactory::add(8016, makeTestMachine<8016>);
        machineFactory::add(8017, makeTestMachine<8017>);
        p = newPlayer("Ann", &conn, 0);
    }
    void TearDown() override
    {
        // newPlayer() uses a bare new and the fixture deletes no player itself, so extra players
        // made by a test are left to this call too.
        ctx.users.freeAll();
        machineFactory::clear();
        SlotsFixture::TearDown();
    }
    SlotsPlayer* newPlayer(const char* name, Connection3* c, uint32_t routingId)
    {
        return new SlotsPlayer(ctx.users, name, name, c, routingId, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
    // The player's machine with ten results queued and the sent list empty.
    testMachine& pick(uint32_t id, SlotsPlayer* who = nullptr)
    {
        SlotsPlayer* pl = who ? who : p;
        // The machine is set before the results are queued, and the sent list is cleared last, so
        // a test sees just the messages its own actions cause.
        pl->setMachine(id);
        pl->refillResults(10);
        conn.clear();
        // The cast is unchecked. It holds because each id registered in SetUp makes a testMachine;
        // a test that registers another type must not pick it here.
        auto& m = *static_cast<testMachine*>(pl->machine.get());
        m.payLines = 9;
        return m;
    }
    // Plays the default player p, even after pick() was called for someone else. The words are
    // taken by value because CalcResult is given a pointer to mutable data.
    bool spin(std::vector<int32_t> w) { return p->CalcResult(w.data(), int(w.size())); }
};

} // namespace slotstest
