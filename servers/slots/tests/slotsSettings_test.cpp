// The operator's settings read from text: chat bounds, chat logging, the
// denominations offered and the largest bet, each bad value kept at its
// default with a warning.
#include <map>

#include "slotsSettings.h"
#include "slotsTestKit.h"

namespace slotsSettings_test_unit {

namespace {

using namespace slotstest;

// Runs readOperatorSettings over a table of key-value maps and compares the filled slotsSettings
// with the expected fields. The look-up lambda answers an absent key with an empty string, which
// leaves the default in place without a warning. A refused value also leaves the default but logs
// a warning, and the test checks the log both for that line and for silence when all is valid.
class OperatorSettings : public SlotsFixture {};

TEST_F(OperatorSettings, ReadOrKeptAtTheirDefaultsWithAWarning)
{
    // The full known list is what stays when no list is given or the given one is refused.
    const std::vector<int32_t> known = betLimits::knownDenominations();
    struct Case {
        std::map<std::string, std::string> values;
        size_t lineBytes, windowBytes;
        bool logChat;
        // A list is taken whole or not at all: "5,7,30" does not keep its 5. An accepted one comes
        // out sorted, so "100, 5,25" gives 5, 25, 100.
        std::vector<int32_t> denominations;
        int64_t maxBet;
        const char* warning; // a part of the warning, or null
    } cases[] = {
        {{}, 512, 4096, false, known, 0, nullptr},
        {{{"chatLineBytes", "200"}, {"chatWindowBytes", "1000"}, {"logChat", "1"}}, 200, 1000, true, known, 0, nullptr},
        {{{"denominations", "100, 5,25"}, {"maxBetCents", "2500"}}, 512, 4096, false, {5, 25, 100}, 2500, nullptr},
        {{{"chatLineBytes", "0"}}, 512, 4096, false, known, 0, "chatLineBytes = \"0\" ignored"},
        {{{"chatWindowBytes", "lots"}}, 512, 4096, false, known, 0, "chatWindowBytes = \"lots\" ignored"},
        {{{"logChat", "yes"}}, 512, 4096, false, known, 0, "logChat = \"yes\" ignored"},
        {{{"denominations", "5,7,30"}}, 512, 4096, false, known, 0, "denominations = \"5,7,30\" ignored"},
        {{{"denominations", "5,,25"}}, 512, 4096, false, known, 0, "denominations = \"5,,25\" ignored"},
        {{{"maxBetCents", "-1"}}, 512, 4096, false, known, 0, "maxBetCents = \"-1\" ignored"},
    };
    for (const Case& c : cases) {
        // The log outlives a case, so an earlier warning would otherwise satisfy or spoil a later
        // check.
        world().log.clear();
        slotsSettings s;
        readOperatorSettings(s, [&](const char* key) {
            auto it = c.values.find(key);
            return it == c.values.end() ? std::string() : it->second;
        });
        const std::string what = c.warning ? c.warning : "valid";
        EXPECT_EQ(s.chat.lineBytes, c.lineBytes) << what;
        EXPECT_EQ(s.chat.windowBytes, c.windowBytes) << what;
        EXPECT_EQ(s.logChat, c.logChat) << what;
        EXPECT_EQ(s.bets.denominations, c.denominations) << what;
        EXPECT_EQ(s.bets.maxBetCents, c.maxBet) << what;
        if (c.warning)
            EXPECT_TRUE(logHas(std::string("WARNING: SlotsServ ") + c.warning)) << logText();
        else
            EXPECT_TRUE(world().log.empty()) << logText();
    }
}

} // namespace

} // namespace slotsSettings_test_unit
