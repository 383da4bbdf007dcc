// The slots server in the host refuses to start on a journal whose damage
// lost money that no later record has: the host stops with the reason in
// its log, and the journal and player file stay as they were. The operator's
// acceptJournalLoss starts it with every whole record applied.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace journalStart_test_unit {

namespace {

using namespace slotsmodtest;

uint32_t crc32(const std::string& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A money record of the journal's layout: a player's bankroll, one stream.
std::string moneyRecord(const std::string& key, uint32_t bankroll)
{
    std::string p = std::string(1, '\1') + u16(uint16_t(key.size())) + key + u32(bankroll) + u32(0) + u32(40) +
                    u32(25) + u16(1) + u32(1001) + u32(0) + u32(3);
    return u32(uint32_t(p.size())) + u32(crc32(p)) + p;
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(SlotsOverTcp, AJournalThatLostMoneyStopsTheSlotsServer)
{
    const std::string data = host.dir + "/config/Tavrel/wubrikol";
    std::filesystem::create_directories(data);
    std::string lost = moneyRecord("bob", 5000);
    lost[lost.size() - 2] ^= 0x40; // its check fails; nothing later is Bob's
    const std::string journal = std::string("SJNL\1") + moneyRecord("ann", 2000) + lost + moneyRecord("ann", 3000);
    std::ofstream(data + "/druvslots.jnl", std::ios::binary) << journal;

    std::vector<std::string> args = {"--port", "0", "SpindrelTest"};
    EXPECT_EQ(host.start(args), 0) << host.printed;
    EXPECT_EQ(host.waitExit(), 1);
    const std::string log = hostFile("serverhost.log");
    EXPECT_NE(log.find("lost records that no later record replaces"), std::string::npos) << log;
    EXPECT_NE(log.find("players named: bob"), std::string::npos) << log;
    EXPECT_EQ(readAll(data + "/druvslots.jnl"), journal);
    EXPECT_FALSE(std::filesystem::exists(data + "/druvslots.db"));
    EXPECT_EQ(readAll(data + "/druvslots.jnl.damaged"), journal);

    // The operator accepts the loss for one start.
    std::ofstream(host.dir + "/config/Tavrel/serverhost.pref", std::ios::app) << "[SlotsServ]\nacceptJournalLoss=1\n";
    host.printed.clear();
    EXPECT_GT(host.start(args), 0) << host.printed;
    const std::string db = readAll(data + "/druvslots.db");
    const size_t at = db.find("ann\r");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(read32(db, at + 4), 3000u);
    EXPECT_EQ(db.find("bob\r"), std::string::npos);
    // The start says so in the log and on the console, and the setting is
    // back to 0: the next damage stops the start again.
    EXPECT_NE(hostFile("serverhost.log").find("WARNING: acceptJournalLoss=1 in [SlotsServ]"), std::string::npos);
    EXPECT_NE(host.printed.find("WARNING: acceptJournalLoss=1"), std::string::npos) << host.printed;
    const std::string pref = hostFile("serverhost.pref");
    EXPECT_NE(pref.find("acceptJournalLoss=0"), std::string::npos) << pref;
    EXPECT_EQ(pref.find("acceptJournalLoss=1"), std::string::npos) << pref;
    EXPECT_NE(pref.find("serverKeys="), std::string::npos) << pref;
    ASSERT_EQ(kill(host.pid, SIGTERM), 0);
    ASSERT_EQ(host.waitExit(), 0);
    std::ofstream(data + "/druvslots.jnl", std::ios::binary) << journal;
    host.printed.clear();
    EXPECT_EQ(host.start(args), 0) << host.printed;
    EXPECT_EQ(host.waitExit(), 1);
}

} // namespace

} // namespace journalStart_test_unit
