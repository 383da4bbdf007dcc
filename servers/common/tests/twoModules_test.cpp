// Two server modules in one process (the offline lobby client holds the lobby
// and the slots server) each keep their own framework lists and counters:
// the framework is compiled into each module in the module's namespace and
// hidden from its exports. This program holds three copies: its own and the
// two probe modules'.
#include "srvTestEnv.h"

#include <cstring>

namespace twoModules_test_unit {

extern "C" {
void srvprobeA_addUser(const char*);
int srvprobeA_userCount();
bool srvprobeA_findUser(const char*);
void srvprobeA_freeAll();
void srvprobeA_nextGuest(char*, int);
uint32_t srvprobeA_guestNumber();
void srvprobeB_addUser(const char*);
int srvprobeB_userCount();
bool srvprobeB_findUser(const char*);
void srvprobeB_freeAll();
void srvprobeB_nextGuest(char*, int);
uint32_t srvprobeB_guestNumber();
}

using namespace srvtest;

class TwoModules : public Fixture {
protected:
    void TearDown() override
    {
        srvprobeA_freeAll();
        srvprobeB_freeAll();
        Fixture::TearDown();
    }
};

TEST_F(TwoModules, ListsAndCountersAreSeparate)
{
    srvprobeA_addUser("alice");
    srvprobeA_addUser("bob");
    srvprobeB_addUser("carol");
    userQueue::append("dave", "", nullptr, 0, nullptr, "");
    EXPECT_EQ(srvprobeA_userCount(), 2);
    EXPECT_EQ(srvprobeB_userCount(), 1);
    EXPECT_TRUE(srvprobeA_findUser("alice"));
    EXPECT_FALSE(srvprobeB_findUser("alice"));
    EXPECT_FALSE(srvprobeA_findUser("dave"));
    EXPECT_EQ(userQueue::find("carol", ""), nullptr);
    EXPECT_NE(userQueue::find("dave", ""), nullptr);

    char name[32];
    srvprobeA_nextGuest(name, sizeof name);
    EXPECT_STREQ(name, "Guest~2");
    srvprobeA_nextGuest(name, sizeof name);
    EXPECT_STREQ(name, "Guest~3");
    srvprobeB_nextGuest(name, sizeof name);
    EXPECT_STREQ(name, "Guest~2") << "the other module counts on its own";
    EXPECT_EQ(srvprobeA_guestNumber(), 3u);
    EXPECT_EQ(srvprobeB_guestNumber(), 2u);
    EXPECT_EQ(guestNumber, 1u);

    srvprobeA_freeAll();
    EXPECT_EQ(srvprobeA_userCount(), 0);
    EXPECT_EQ(srvprobeB_userCount(), 1);
    EXPECT_NE(userQueue::getHead(), nullptr);
}

} // namespace twoModules_test_unit
