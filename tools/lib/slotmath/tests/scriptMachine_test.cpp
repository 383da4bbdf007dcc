// A machine's whole script names its buttons and number displays by the
// ids the server's layout gives the rows of each role, and is placed where
// the client looks for it: every listed classic and shared-pay machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "allMachines.h"
#include "layoutRows.h"
#include "machineFactory.h"
#include "machineList.h"
#include "scriptData.h"
#include "slotsFiles.h"
#include "slotsRandom.h"
#include "sourceConstants.h"
#include "stopChances.h"
#include "videoMath.h"

namespace {

namespace srv = QV_SERVER_NS;

struct roleName {
    const char* role;
    const char* constant;
    bool button;
};
constexpr roleName kRoles[] = {
    {"spin", "SPRITE_SPIN", true},      {"stop", "SPRITE_STOP", true},   {"betone", "SPRITE_BETONE", true},
    {"betmax", "SPRITE_BETMAX", true},  {"lines", "SPRITE_LINES", true}, {"betperline", "SPRITE_BETPERLINE", true},
    {"choose", "SPRITE_CHOOSE", true},  {"lobby", "SPRITE_LOBBY", true}, {"help", "SPRITE_HELP", true},
    {"credit", "NUMBER_CREDIT", false}, {"win", "NUMBER_WIN", false},    {"bet", "NUMBER_BET", false},
};

TEST(ScriptMachine, NamesTheLayoutsRowsByRoleAndLivesWhereTheClientLooks)
{
    srv::registerAllMachines();
    slotmath::privateDataDir data;
    srv::frameworkRandom draws(1);
    srv::slotsRandom* saved = srv::g_random;
    srv::g_random = &draws;
    size_t n = 0;
    const srv::machineListEntry* listed = srv::allMachines(n);
    int scripts = 0;
    for (uint32_t id : slotmath::scriptDataMachines()) {
        SCOPED_TRACE(id);
        std::string source, where, why;
        ASSERT_TRUE(slotmath::machineScript(id, source, where, why)) << why;
        // Every machine played by the video shell names its choice buttons'
        // words (none for most).
        std::string family = slotmath::scriptFamily(id);
        ++scripts;
        if (family != "classic" && family != "sharedpay") {
            std::vector<int> choices = slotmath::videoChoices(id);
            EXPECT_EQ(scriptconst::constantOf(source, "CHOICE_COUNT"),
                      std::vector<long long>{static_cast<long long>(choices.size())});
            std::vector<long long> values = scriptconst::constantOf(source, "CHOICE_VALUES");
            ASSERT_EQ(values.size(), 5u);
            for (size_t i = 0; i < choices.size(); ++i)
                EXPECT_EQ(values[i], choices[i]) << "choice " << i;
        }
        const srv::machineListEntry* entry =
            std::find_if(listed, listed + n, [id](auto const& e) { return e.id == id; });
        ASSERT_NE(entry, listed + n) << "only listed machines get a script";
        std::string code = entry->code;
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        EXPECT_EQ(where, std::string(srv::findMachineClass(id)->pack) + "/" + code + ".mcb");
        auto machine = srv::machineFactory::create(id);
        ASSERT_TRUE(machine);
        std::unique_ptr<srv::tag_SLOTS_MACHINEINFO, void (*)(srv::tag_SLOTS_MACHINEINFO*)> info(
            machine->getMachineInfo(0), srv::SlotsMachine::DeleteMachineInfo);
        ASSERT_TRUE(info);
        srv::layoutRoles buttons = srv::layoutButtonRoles(id), numbers = srv::layoutNumberRoles(id);
        std::set<long long> missing;
        long long lastMissing = 0;
        for (roleName const& r : kRoles) {
            long long want = 0;
            srv::layoutRoles const& roles = r.button ? buttons : numbers;
            for (size_t i = 0; i < roles.size() && !want; ++i) {
                int16_t sprite = r.button ? info->buttons[i].sprite.spriteId : info->numbers[i].sprite.spriteId;
                if (std::string(roles[i]) == r.role && sprite > 0)
                    want = sprite;
            }
            std::vector<long long> got = scriptconst::constantOf(source, r.constant);
            ASSERT_EQ(got.size(), 1u) << r.constant;
            if (want) {
                EXPECT_EQ(got[0], want) << r.constant;
            } else {
                EXPECT_LT(got[0], 0) << r.constant;
                EXPECT_TRUE(missing.insert(got[0]).second) << r.constant << ": a role the machine lacks has its own id";
                // ... handed out in the order the constants are written, so
                // that every compiler's build writes the same script.
                EXPECT_LT(got[0], lastMissing) << r.constant;
                lastMissing = got[0];
            }
        }
        EXPECT_NE(source.find("include \"shell.mcs\";"), std::string::npos);
    }
    EXPECT_EQ(scripts, 239); // every listed machine has an export
    srv::g_random = saved;
}

// The math's folder is its own and thrown away, so its saves skip the
// flushes to disk; the server's folder, and its flushes, come back after,
// also from folders taken one inside the other.
TEST(PrivateDataDir, ItsSavesAreScratchAndTheServersFolderComesBackWhole)
{
    const std::string before = srv::slotsDataDir();
    const bool beforeScratch = srv::slotsDataIsScratch();
    srv::setSlotsDataDir("server-folder");
    {
        slotmath::privateDataDir data;
        EXPECT_NE(srv::slotsDataDir(), "server-folder");
        EXPECT_TRUE(srv::slotsDataIsScratch());
        std::string why, back;
        ASSERT_TRUE(srv::replaceFile(srv::slotsDataPath("saved.dat"), "whole", why)) << why;
        ASSERT_EQ(srv::readWholeFile(srv::slotsDataPath("saved.dat"), back, why), srv::fileRead::ok) << why;
        EXPECT_EQ(back, "whole");
        const std::string outer = srv::slotsDataDir();
        {
            slotmath::privateDataDir inner;
            EXPECT_NE(srv::slotsDataDir(), outer);
        }
        EXPECT_EQ(srv::slotsDataDir(), outer);
        EXPECT_TRUE(srv::slotsDataIsScratch());
    }
    EXPECT_EQ(srv::slotsDataDir(), "server-folder");
    EXPECT_FALSE(srv::slotsDataIsScratch());
    srv::setSlotsDataDir(before, beforeScratch);
}

} // namespace
