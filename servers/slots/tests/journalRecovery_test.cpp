// The money journal when things go wrong. A damaged record is skipped to the
// next whole one and every whole record is applied, unless the damage lost
// money or a stream that no later record has: then the replay refuses and
// leaves everything as it was. A journal that cannot be written (an
// injected flush failure, a real file-size limit) refuses spins and money
// changes, tells the player once, logs once a minute and comes back by
// itself; the results played before stay played.
#include <fstream>
#include <iterator>

#include "gameManager.h"
#include "moneyJournal.h"
#include "playerFile.h"
#include "playerStreams.h"
#include "resultStreams.h"
#include "spinKit.h"
#include "startTimes.h"
#include "testWait.h"

namespace journalRecovery_test_unit {

namespace {

using namespace slotstest;

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string moneyRecord(const char* key, int32_t bankroll, std::vector<std::pair<uint32_t, uint32_t>> streams)
{
    journalMoney m;
    m.key = key;
    m.bankroll = Money::cents(bankroll);
    m.credit = 40;
    m.denomination = 25;
    for (auto [machine, seq] : streams)
        m.streams[{machine, 0u}] = seq;
    return encodeJournalMoney(m);
}

// The record with one payload byte changed: its length holds, its check fails.
std::string damaged(std::string record)
{
    record[record.size() - 2] ^= 0x40;
    return record;
}

class Recovery : public SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        freshFiles();
    }
    // Only Ann's record, with a bankroll of 1000.
    void freshFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir / "wubrikol", ec);
        PlayerRecord ann = defaultPlayerRecord("ann");
        ann.words[pwBankroll] = 1000;
        ASSERT_TRUE(savePlayerRecord(ann));
    }
    std::string journalPath() const { return dataFile("druvslots.jnl"); }
    int32_t bankrollOf(const std::string& key) const
    {
        PlayerRecord r;
        int version = 0;
        return loadPlayerRecord(key, r, version) ? r.words[pwBankroll] : -1;
    }
};

TEST_F(Recovery, DamageIsSkippedAndRefusedOnlyWhenItLostWhatNoLaterRecordHas)
{
    const std::string a1 = moneyRecord("ann", 2000, {{1001, 3}});
    const std::string a2 = moneyRecord("ann", 3000, {{1001, 4}});
    const std::string a3 = moneyRecord("ann", 3500, {{1001, 5}});
    const std::string b1 = moneyRecord("bob", 5000, {{1001, 7}});
    const std::string b2 = moneyRecord("bob", 6000, {{1001, 8}});
    const std::string annTwo = moneyRecord("ann", 2500, {{1001, 4}, {2044, 9}});
    std::string badLength = a2;
    badLength[1] ^= 0x10;
    const std::string t1 = encodeJournalStartTime({2001, 1700000000});
    const std::string t2 = encodeJournalStartTime({2001, 1700000200});
    struct Case {
        const char* what;
        std::string records;
        bool starts;
        int32_t ann, bob; // bankrolls after the replay (-1: no record)
        const char* logged;
    } cases[] = {
        {"a damaged record of a player written again later", a1 + damaged(a2) + b1 + a3, true, 3500, 5000,
         "WARNING: money journal"},
        {"whole records on both sides of two damaged ones", damaged(a1) + b1 + damaged(a2) + a3 + b2, true, 3500, 6000,
         "WARNING: money journal"},
        {"a start time written again later", t1 + damaged(t1) + t2 + a1, true, 2000, -1, "WARNING: money journal"},
        {"the damaged record was a player's last", a1 + damaged(b1) + a2, false, 1000, -1, "ERROR: money journal"},
        {"a stream only the damaged record names", damaged(annTwo) + a3, false, 1000, -1, "ERROR: money journal"},
        {"a length the damage changed", a1 + badLength + a3, false, 1000, -1, "ERROR: money journal"},
        {"bytes that are no record between two", a1 + "garbage!" + a3, false, 1000, -1, "ERROR: money journal"},
        {"a damaged last record", a1 + damaged(a2), true, 2000, -1, "WARNING: money journal"},
    };
    for (const Case& c : cases) {
        freshFiles();
        world().log.clear();
        const std::string bytes = journalHeader() + c.records;
        writeAll(journalPath(), bytes);
        EXPECT_EQ(replayJournal(), c.starts) << c.what << "\n" << logText();
        EXPECT_EQ(bankrollOf("ann"), c.ann) << c.what;
        EXPECT_EQ(bankrollOf("bob"), c.bob) << c.what;
        EXPECT_TRUE(logHas(c.logged)) << c.what << "\n" << logText();
        // A refused journal is left for the operator as it was.
        EXPECT_EQ(readAll(journalPath()), c.starts ? journalHeader() : bytes) << c.what;
        if (c.starts && std::string(c.what) == "a damaged record of a player written again later") {
            EXPECT_EQ((loadPlayerStreams("ann")[{1001u, 0u}]), 5u);
        }
    }
}

TEST_F(Recovery, TheLossIsNamedAndEachDamagedStartKeepsItsOwnCopy)
{
    const std::string bytes = journalHeader() + moneyRecord("ann", 2000, {{1001, 3}}) +
                              damaged(moneyRecord("bob", 5000, {{1001, 7}})) + moneyRecord("ann", 3000, {{1001, 4}});
    writeAll(journalPath(), bytes);
    writeAll(journalPath() + ".damaged", "an operator's earlier copy");
    EXPECT_FALSE(replayJournal());
    EXPECT_FALSE(replayJournal());
    EXPECT_TRUE(logHas("ERROR: money journal " + journalPath() + ": damaged bytes")) << logText();
    bool named = false;
    for (const std::string& l : world().log)
        named |= l.find("players named: bob") != std::string::npos;
    EXPECT_TRUE(named) << logText();
    EXPECT_EQ(readAll(journalPath() + ".damaged"), "an operator's earlier copy");
    EXPECT_EQ(readAll(journalPath() + ".damaged.1"), bytes);
    EXPECT_EQ(readAll(journalPath() + ".damaged.2"), bytes);
    // The operator's choice to start with what is left applies every whole record.
    EXPECT_TRUE(replayJournal(true));
    EXPECT_EQ(bankrollOf("ann"), 3000);
    EXPECT_EQ(bankrollOf("bob"), -1);
    EXPECT_EQ(readAll(journalPath()), journalHeader());
}

// The journal's flush fails until the test lets it work again.
std::atomic<int> flushFault{0};
int faultySync(int fd)
{
    return flushFault ? flushFault.load() : ::fdatasync(fd);
}

class JournalDown : public SpinFixture {
protected:
    slotsSettings settings;
    GameManager gm{settings, ctx.users};

    void SetUp() override
    {
        SpinFixture::SetUp();
        setResultSecret(resultSecret{});
        flushFault = 0;
        journalDiskCalls().sync = faultySync;
    }
    void TearDown() override
    {
        closeJournal();
        journalDiskCalls().sync = +[](int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; };
        clearResultSecret();
        SpinFixture::TearDown();
    }
    void script(std::vector<int32_t> words)
    {
        tag_SLOTS_SCRIPTMSG m{int16_t(words.size()), words.data()};
        gm.onMessage(slotsMsg::SLOTS_SCRIPTMSG.wire, &m, &conn, 0);
    }
    size_t errorsLogged() const
    {
        size_t n = 0;
        for (const std::string& l : world().log)
            n += l.find("ERROR: the money journal") == 0;
        return n;
    }
    // What the heartbeat does each second.
    bool heartbeat() { return journalDown() && journalTryResume() && SlotsPlayer::journalEveryPlayer(ctx.users); }
    // A crash now: the replay brings back what the journal holds.
    uint32_t playedAfterCrash()
    {
        closeJournal();
        EXPECT_TRUE(replayJournal());
        return loadPlayerStreams("ann")[{1001u, 0u}];
    }
};

TEST_F(JournalDown, AFailedFlushRefusesMoneyUntilTheJournalWritesAgain)
{
    ASSERT_TRUE(openJournal());
    pick(1001);
    ASSERT_TRUE(spin({110, 0, 2}));
    const int32_t credits = p->credit();
    const Money bankroll = p->bankroll();
    flushFault = EIO;
    // The background flush finds the failure at its next flush.
    ASSERT_TRUE(journalAppend(std::string(), false));
    ASSERT_TRUE(testwait::poll([] { return journalDown(); }, 5));
    const uint32_t played = p->streams.playedOf(1001, 0);
    const size_t errorsBefore = errorsLogged();
    conn.clear();
    conn.texts.clear();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(spin({110, 0, 2}));
    script({101, 3});
    script({102, 5});
    tag_SLOTS_USERINFO settingsRecord{};
    settingsRecord.flags = (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination |
                            slotsUserInfoFlag::credit); // credits and denomination
    settingsRecord.credit = 2;
    settingsRecord.denomination = 25;
    char empty[] = "";
    settingsRecord.text1 = settingsRecord.text2 = empty;
    gm.onMessage(slotsMsg::SLOTS_USERINFO.wire, &settingsRecord, &conn, 0);
    // Nothing moved: no bet, no result played, no credits set.
    EXPECT_EQ(p->credit(), credits);
    EXPECT_EQ(p->denomination(), 100);
    EXPECT_EQ(p->bankroll(), bankroll);
    EXPECT_EQ(p->streams.playedOf(1001, 0), played);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 6u) << "each refusal resyncs the money";
    ASSERT_EQ(conn.texts.size(), 1u) << "the player is told once";
    EXPECT_EQ(conn.texts[0], kJournalDownText);
    EXPECT_EQ(errorsLogged(), errorsBefore + 1) << logText();
    world().now += 60000;
    ASSERT_TRUE(spin({110, 0, 2}));
    EXPECT_EQ(errorsLogged(), errorsBefore + 2) << "once a minute";
    EXPECT_FALSE(heartbeat()) << "still failing";
    // The disk works again: the heartbeat brings the journal back with every
    // player's whole state, and play goes on.
    flushFault = 0;
    EXPECT_TRUE(heartbeat());
    EXPECT_FALSE(journalDown());
    ASSERT_TRUE(spin({110, 0, 2}));
    EXPECT_NE(p->credit(), credits);
    EXPECT_EQ(p->streams.playedOf(1001, 0), played + 1);
    // What was played stays played after a crash.
    EXPECT_EQ(playedAfterCrash(), played + 1);
}

TEST_F(JournalDown, AFileSizeLimitStopsPlayUntilItIsLifted)
{
    pick(1001);
    {
        // The journal's first room (1 MiB) is past the limit: a real EFBIG.
        fileSizeLimit full(64 << 10);
        EXPECT_FALSE(openJournal());
        EXPECT_TRUE(journalDown());
        const int32_t credits = p->credit();
        conn.texts.clear();
        ASSERT_TRUE(spin({110, 0, 2}));
        EXPECT_EQ(p->credit(), credits);
        EXPECT_EQ(conn.texts.size(), 1u);
        EXPECT_FALSE(heartbeat());
    }
    EXPECT_TRUE(heartbeat());
    const int32_t credits = p->credit();
    ASSERT_TRUE(spin({110, 0, 2}));
    EXPECT_NE(p->credit(), credits);
    EXPECT_EQ(playedAfterCrash(), 1u);
}

} // namespace

} // namespace journalRecovery_test_unit
