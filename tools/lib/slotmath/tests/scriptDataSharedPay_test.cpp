// The shared-pay script data export reads what the server plays: for every
// exported machine the strips (node by node), the bet limits and the request
// group equal those of the factory's machine; a rulebook that reaches a step
// of its rule file without a ported name is refused. Built apart from the
// other slotmath tests: the rule engine's names meet the video engine's.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "machineFactory.h"
#include "payRules.h"
#include "scriptData.h"
#include "scriptDataSharedPay.h"
#include "sharedPayMachine.h"
#include "sourceConstants.h"
#include "spinGroups.h"

namespace {

TEST(ScriptData, SharedPayExportsEqualTheFactorysMachines)
{
    QV_SERVER_NS::registerAllMachines();
    auto ids = slotmath::sharedPayScriptMachines();
    ASSERT_EQ(ids.size(), 81u) << "every listed shared-pay machine";
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(id, source, why)) << why;
        EXPECT_EQ(slotmath::scriptFamily(id), "sharedpay");
        const QV_SERVER_NS::sharedPayClass* c = QV_SERVER_NS::findSharedPayClass(id);
        auto machine = QV_SERVER_NS::machineFactory::create(id);
        ASSERT_TRUE(machine && c);
        ASSERT_EQ(machine->machineId, id);
        auto strips = scriptconst::constantOf(source, "STRIPS");
        auto nodes = scriptconst::constantOf(source, "REEL_NODES");
        long long stride = scriptconst::constantOf(source, "STRIP_STRIDE").at(0);
        ASSERT_EQ(nodes.size(), size_t(machine->reelCount));
        ASSERT_EQ(strips.size(), size_t(machine->reelCount * stride));
        for (int r = 0; r < machine->reelCount; ++r) {
            ASSERT_EQ(nodes[r], machine->reelNodeCounts[r]);
            for (int i = 0; i < machine->reelNodeCounts[r]; ++i)
                ASSERT_EQ(static_cast<uint32_t>(strips[r * stride + i]), machine->getReelSymbol(r, i))
                    << "reel " << r << " node " << i;
        }
        EXPECT_EQ(scriptconst::constantOf(source, "REQUEST_GROUP"),
                  std::vector<long long>{static_cast<long long>(QV_SERVER_NS::spinGroupOf(id))});
        EXPECT_EQ(scriptconst::constantOf(source, "BET_MIN"), std::vector<long long>{1});
        EXPECT_EQ(scriptconst::constantOf(source, "BET_MAX"), std::vector<long long>{c->maxBet});
        long long perLine = c->bet == QV_SERVER_NS::betWord::betplLines ? c->maxBet / c->lines : c->maxBet;
        EXPECT_EQ(machine->maxCoins, perLine);
        EXPECT_EQ(scriptconst::constantOf(source, "PAY_LINES"), std::vector<long long>{machine->payLines});
        EXPECT_NE(source.find("include \"eval/sharedpay.mcs\""), std::string::npos);
    }
}

// Every step and test an exported rulebook reaches is called by its ported
// name; a rulebook reaching one without a port is refused and says why,
// never written with the step left out.
TEST(ScriptData, EveryHookAnExportReachesIsNamed)
{
    namespace srv = QV_SERVER_NS;
    auto ids = slotmath::sharedPayScriptMachines();
    size_t n = 0;
    const srv::sharedPayClass* all = srv::sharedPayClasses(n);
    int refused = 0, named = 0;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(all[i].id);
        const srv::payRulebook* b = srv::sharedPayRulebookOf(all[i].id);
        ASSERT_NE(b, nullptr) << "every class row's routine has its rulebook";
        std::string source, why;
        bool exported = slotmath::scriptData(all[i].id, source, why);
        refused += !exported;
        if (!exported) {
            EXPECT_NE(why.find("ported"), std::string::npos) << why;
            continue;
        }
        auto calls = [&](const srv::ruleHookName* h, std::string const& how) {
            ASSERT_NE(h, nullptr);
            EXPECT_NE(source.find(how), std::string::npos) << how;
            EXPECT_NE(source.find("include \"rules/sharedpay/" + std::string(h->file) + ".mcs\""), std::string::npos);
            ++named;
        };
        if (b->header)
            calls(srv::findRuleHookName(b->header),
                  "bookHeader() { " + std::string(srv::findRuleHookName(b->header)->name) + "(); }");
        if (b->onEntry)
            calls(srv::findRuleHookName(b->onEntry),
                  "bookEntry() { " + std::string(srv::findRuleHookName(b->onEntry)->name) + "(); }");
        if (b->then)
            calls(srv::findRuleHookName(b->then),
                  "bookThen() { " + std::string(srv::findRuleHookName(b->then)->name) + "(); }");
        if (b->linePlays)
            calls(srv::findRuleHookName(b->linePlays),
                  "return " + std::string(srv::findRuleHookName(b->linePlays)->name) + "(line);");
        for (int t = 0; t < b->nTables; ++t)
            for (int r = 0; r < b->tables[t].nRows; ++r)
                if (srv::rowTest test = b->tables[t].rows[r].test)
                    calls(srv::findRuleHookName(test),
                          "return " + std::string(srv::findRuleHookName(test)->name) + "();");
    }
    EXPECT_GT(named, 0);
    EXPECT_EQ(size_t(refused) + ids.size() + 4, n) << "2051-2054 are never listed";
}

} // namespace
