// The rulebook behind each class row's pay routine: every row reaches one,
// own routines included, and rows that share a routine share its book.
#include <gtest/gtest.h>

#include <map>

#include "payRules.h"
#include "sharedPayMachine.h"

namespace payoutBooks_test_unit {

namespace {

using namespace QV_SERVER_NS;

TEST(PayoutBooks, EveryClassRowReachesItsRulebook)
{
    size_t n = 0;
    const sharedPayClass* rows = sharedPayClasses(n);
    ASSERT_GT(n, 0u);
    std::map<void (*)(SpinContext&), const payRulebook*> byPayout;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(rows[i].id);
        const payRulebook* book = sharedPayRulebookOf(rows[i].id);
        ASSERT_NE(book, nullptr);
        auto [it, fresh] = byPayout.emplace(rows[i].payout, book);
        EXPECT_TRUE(fresh || it->second == book) << "one routine, one rulebook";
    }
    // The machines with pay routines of their own reach the book they judge with.
    for (uint32_t id : {6001u, 6002u, 6006u, 6007u}) {
        ASSERT_NE(findSharedPayClass(id), nullptr) << id;
        EXPECT_NE(sharedPayRulebookOf(id), nullptr) << id;
    }
    EXPECT_EQ(sharedPayRulebookOf(1001), nullptr);
}

} // namespace

} // namespace payoutBooks_test_unit
