// The script data export reads what the server plays: for every exported
// machine the strips (node by node), the bet limits and the request group
// in the generated source equal those of the factory's machine, and every
// line rule a design reaches is named.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "allMachines.h"
#include "classicMachine.h"
#include "machineFactory.h"
#include "scriptData.h"
#include "sourceConstants.h"
#include "spinGroups.h"

namespace {

TEST(ScriptData, ExportsEqualTheFactorysMachines)
{
    QV_SERVER_NS::registerAllMachines();
    auto ids = slotmath::scriptDataMachines();
    ASSERT_GE(ids.size(), 60u);
    for (uint32_t id : ids) {
        if (slotmath::scriptFamily(id) != "classic")
            continue;
        SCOPED_TRACE(id);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(id, source, why)) << why;
        auto machine = QV_SERVER_NS::machineFactory::create(id);
        ASSERT_TRUE(machine);
        ASSERT_EQ(machine->machineId, id) << "the factory makes the machine itself";
        auto strips = scriptconst::constantOf(source, "STRIPS");
        ASSERT_EQ(strips.size(), size_t(machine->reelCount) * QV_SERVER_NS::kClassicNodes);
        for (size_t i = 0; i < strips.size(); ++i)
            ASSERT_EQ(static_cast<uint32_t>(strips[i]), machine->reelStrips[i].symbol) << "node " << i;
        QV_SERVER_NS::spinGroup group = QV_SERVER_NS::spinGroupOf(id);
        EXPECT_EQ(scriptconst::constantOf(source, "REQUEST_GROUP"),
                  std::vector<long long>{static_cast<long long>(group)});
        long long most = group == QV_SERVER_NS::spinGroup::multiLine ? machine->payLines : machine->maxCoins;
        EXPECT_EQ(scriptconst::constantOf(source, "BET_MIN"), std::vector<long long>{1});
        EXPECT_EQ(scriptconst::constantOf(source, "BET_MAX"), std::vector<long long>{most});
        EXPECT_EQ(scriptconst::constantOf(source, "MOST_COINS"), std::vector<long long>{machine->maxCoins});
        EXPECT_EQ(scriptconst::constantOf(source, "PAY_LINES"), std::vector<long long>{machine->payLines});
        EXPECT_EQ(scriptconst::constantOf(source, "LINE_ROWS").size(), 27u);
    }
}

TEST(ScriptData, EveryRuleADesignReachesIsNamedOnce)
{
    size_t n = 0;
    const QV_SERVER_NS::classicDesign* const* designs = QV_SERVER_NS::classicDesigns(n);
    std::set<std::pair<std::string, std::string>> names;
    std::set<QV_SERVER_NS::classicRule> rules;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(designs[i]->id);
        const QV_SERVER_NS::classicRuleName* name = QV_SERVER_NS::findClassicRuleName(designs[i]->rule);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->rule, designs[i]->rule);
        std::string source, why;
        ASSERT_TRUE(slotmath::scriptData(designs[i]->id, source, why)) << why;
        EXPECT_NE(source.find("return " + std::string(name->name) + "("), std::string::npos);
        EXPECT_NE(source.find("include \"rules/classic/" + std::string(name->file) + ".mcs\""), std::string::npos);
        names.insert({name->file, name->name});
        rules.insert(designs[i]->rule);
    }
    // Each rule its own name (two files may share a short name, never a file and name).
    EXPECT_EQ(names.size(), rules.size());
}

TEST(ScriptData, MachinesWithoutAnExportAreRefused)
{
    std::string source, why;
    // Every listed machine has an export now: an id of no machine has none.
    EXPECT_FALSE(slotmath::scriptData(8031, source, why));
    EXPECT_NE(why.find("8031"), std::string::npos);
}

} // namespace
