// The machine factory and the player's machine: fresh objects on every
// choice, the stand-in machine for unknown ids, and result numbering that
// runs on across machine changes.
#include "machineFactory.h"
#include "slotsPlayer.h"
#include "slotsTestKit.h"
#include "testMachine.h"

namespace machineFactory_test_unit {

namespace {

using namespace slotstest;

std::unique_ptr<SlotsMachine> make1001()
{
    return std::make_unique<testMachine>(1001);
}
std::unique_ptr<SlotsMachine> make2044()
{
    return std::make_unique<testMachine>(2044);
}
// Registered below under id 2044, yet its machine carries 4242, so the machine's id shows which
// maker ran.
std::unique_ptr<SlotsMachine> makeOther()
{
    return std::make_unique<testMachine>(4242);
}

// The table of makers outlives a single test, so it is cleared before and after each one;
// otherwise an entry replaced or removed here would still be in force in the next test.
class Factory : public SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        machineFactory::clear();
        machineFactory::add(1001, make1001);
        machineFactory::add(2044, make2044);
    }
    void TearDown() override
    {
        machineFactory::clear();
        SlotsFixture::TearDown();
    }
    // The caller owns the player and has to delete it.
    SlotsPlayer* player()
    {
        return new SlotsPlayer(ctx.users, "", "", nullptr, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
};

TEST_F(Factory, UnknownIdsGetTheStandInMachine)
{
    for (uint32_t id : {0u, 12345u, 1002u, 2052u}) {
        auto m = machineFactory::create(id);
        ASSERT_TRUE(m) << id;
        EXPECT_EQ(m->machineId, 1001u) << id;
    }
    EXPECT_EQ(machineFactory::create(2044)->machineId, 2044u);
}

TEST_F(Factory, WithoutTheStandInAnUnknownIdGetsNothing)
{
    // The fallback is itself an ordinary entry: once it is removed, an unknown id gives null and a
    // warning, while 2044 is still made.
    machineFactory::remove(1001);
    EXPECT_EQ(machineFactory::create(777), nullptr);
    EXPECT_TRUE(logHas("WARNING: no machine for id 777")) << logText();
    EXPECT_NE(machineFactory::create(2044), nullptr);
}

TEST_F(Factory, TestsMayReplaceAnEntry)
{
    machineFactory::add(2044, makeOther);
    EXPECT_EQ(machineFactory::create(2044)->machineId, 4242u);
    machineFactory::add(2044, nullptr); // a null maker changes nothing
    EXPECT_EQ(machineFactory::create(2044)->machineId, 4242u);
}

TEST_F(Factory, EveryChoiceMakesAFreshMachineAndFreesTheOld)
{
    // Counted relative to the start, so machines alive elsewhere don't matter.
    int before = testMachine::alive;
    SlotsPlayer* p = player();
    EXPECT_EQ(p->machine, nullptr);
    p->setMachine(2044);
    SlotsMachine* first = p->machine.get();
    // A mark on the first machine: if the same object were handed out again, the counter would
    // still read 9. The pointer must not be used after the next setMachine, which frees that
    // machine.
    first->bonusCounter = 9;
    p->setMachine(2044);
    EXPECT_EQ(testMachine::alive, before + 1);
    EXPECT_EQ(p->machine->bonusCounter, 0);
    p->setMachine(99);
    EXPECT_EQ(p->machine->machineId, 1001u);
    delete p;
    EXPECT_EQ(testMachine::alive, before);
}

TEST_F(Factory, ResultsAreNumberedWithoutGapsAcrossMachines)
{
    SlotsPlayer* p = player();
    EXPECT_EQ(p->MakeResultItem(), nullptr); // no machine: nothing made, nothing counted
    p->setMachine(1001);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p->MakeResultItem()->number, i);
    // Dropping results 0 to 9 doesn't turn the numbering back: the next machine's first result is
    // 10, and the queue then holds just 10 to 29.
    p->resultQueue.clear();
    p->setMachine(2044);
    for (int i = 10; i < 30; ++i)
        EXPECT_EQ(p->MakeResultItem()->number, i);
    ASSERT_EQ(p->resultQueue.size(), 20u);
    EXPECT_EQ(p->resultQueue.front().number, 10);
    EXPECT_EQ(p->resultQueue.back().number, 29);
    // A result takes the counter's value before it moves on, so INT32_MAX is still given out and
    // the counter then wraps to INT32_MIN.
    p->resultCounter = INT32_MAX;
    EXPECT_EQ(p->MakeResultItem()->number, INT32_MAX);
    EXPECT_EQ(p->resultCounter, INT32_MIN);
    delete p;
}

TEST_F(Factory, ResultsFollowThePlayersHighPayChoice)
{
    SlotsPlayer* p = player();
    p->setMachine(1001);
    // Set after the machine was chosen, so the result has to follow the flag as it stands when the
    // result is made.
    p->bHighPay = 1;
    for (unsigned i = 0; i < 23; ++i)
        rng->push({1});
    rng->push({0, 5, 2, 3, 1}); // top tier: row 0 (0x4, 0x8, 0x2)
    auto r = p->MakeResultItem();
    EXPECT_EQ(r->stops[0], 2);
    EXPECT_EQ(r->stops[1], 3);
    EXPECT_EQ(r->stops[2], 1);
    // 23 single draws and the five after them make 28, so the result used up exactly the scripted
    // numbers.
    EXPECT_EQ(rng->asked.size(), 28u);
    delete p;
}

} // namespace

} // namespace machineFactory_test_unit
