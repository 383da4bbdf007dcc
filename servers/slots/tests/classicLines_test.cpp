// The real multi-line classic machines behind the spin driver: a request
// for more lines than a machine has is refused before anything is drawn or
// charged, so the evaluation never reads past the machine's lines; the
// machine's own line count is charged and played.
#include <gtest/gtest.h>

#include "classicMachine.h"
#include "spinKit.h"

namespace classicLines_test_unit {

namespace {

using namespace slotstest;

class ClassicLines : public SpinFixture {
protected:
    void SetUp() override
    {
        SpinFixture::SetUp();
        machineFactory::clear();
        registerClassicMachines();
        p->setCredit(400);
    }
};

TEST_F(ClassicLines, MoreLinesThanTheMachineHasAreRefused)
{
    struct {
        uint32_t id;
        int32_t lines;
        bool played;
    } cases[] = {
        {1050, 10, false}, {8109, 10, false}, {1045, 4, false}, {1046, 4, false},
        {1049, 6, false},  {1050, 9, true},   {1046, 3, true},  {1044, 3, true},
    };
    for (const auto& c : cases) {
        p->setMachine(c.id);
        p->refillResults(10);
        conn.clear();
        ASSERT_NE(dynamic_cast<classicMachine*>(p->machine.get()), nullptr) << c.id;
        int32_t credits = p->credit();
        p->spin.played = -1;
        ASSERT_TRUE(spin({110, 0, c.lines})) << c.id;
        if (c.played) {
            EXPECT_EQ(p->spin.played, c.lines) << c.id;
            EXPECT_EQ(p->credit(), credits - c.lines + p->spin.nPay) << c.id;
        } else {
            EXPECT_EQ(p->spin.played, -1) << c.id << ": nothing evaluated";
            EXPECT_EQ(p->credit(), credits) << c.id << ": nothing charged";
        }
    }
}

} // namespace

} // namespace classicLines_test_unit
