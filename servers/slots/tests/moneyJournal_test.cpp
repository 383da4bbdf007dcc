// The money journal: replay over the player, stream and start-time files
// (a torn tail, a duplicate, a key the file does not hold, damage, a
// foreign file), and a journalled spin whose money and streams a replay
// brings back without the player ever being saved.
#include <fstream>
#include <iterator>

#include <macIFace.h>
#include <mApp.h>

#include "leaverSaves.h"
#include "moneyJournal.h"
#include "playerFile.h"
#include "playerStreams.h"
#include "resultStreams.h"
#include "spinKit.h"
#include "startTimes.h"

namespace moneyJournal_test_unit {

namespace {

using namespace slotstest;

// A path that cannot be opened gives an empty string, because a failed stream's iterator already
// equals the end iterator. Binary mode keeps the bytes exact for the comparisons below.
std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next call reads it. It makes no folder: the folder must be there already.
void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Credits 40 and denomination 25 are fixed because the replay test checks for exactly those two
// values. The callers vary only the key, the bankroll and the sequence number of the one stream
// {1001, 0}.
journalMoney money(const char* key, int32_t bankroll, uint32_t seq)
{
    journalMoney m;
    m.key = key;
    m.bankroll = Money::cents(bankroll);
    m.credit = 40;
    m.denomination = 25;
    m.streams[{1001u, 0u}] = seq;
    return m;
}

class Journal : public SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        freshFiles();
    }
    // Only Ann's record, with a bankroll of 1000 and machine 2044.
    void freshFiles()
    {
        // Removing the whole data folder also drops the stream file and journal an earlier case
        // left, so a sequence number from one case cannot satisfy the next. The error code
        // overload keeps a missing folder from throwing.
        std::error_code ec;
        std::filesystem::remove_all(dir / "wubrikol", ec);
        PlayerRecord ann = defaultPlayerRecord("ann");
        ann.words[pwBankroll] = 1000;
        ann.words[pwMachine] = 2044;
        // A failed ASSERT in a helper returns from the helper alone; the test that called it is
        // marked failed but goes on running.
        ASSERT_TRUE(savePlayerRecord(ann));
    }
    std::string journalPath() const { return dataFile("druvslots.jnl"); }
    // The result points into the vector passed in, so it is good only while that vector lives
    // unchanged. The first record with the key is taken, and null means there is none.
    static const PlayerRecord* find(const std::vector<PlayerRecord>& all, const std::string& key)
    {
        for (const PlayerRecord& r : all)
            if (r.name == key)
                return &r;
        return nullptr;
    }
    // Parses the file on disk afresh, so the tests see what a replay wrote and not anything held
    // in memory. The version and the count of empty names are outputs the parser needs and these
    // tests ignore.
    std::vector<PlayerRecord> players() const
    {
        std::vector<PlayerRecord> all;
        int version = 0, empty = 0;
        parsePlayerFile(readAll(dataFile("druvslots.db")), version, all, empty);
        return all;
    }
};

TEST_F(Journal, ReplayAppliesWholeRecordsAndDropsTheRest)
{
    // The two records differ in bankroll and in sequence number, so the values left after a replay
    // tell which of them was applied last.
    const std::string a1 = encodeJournalMoney(money("ann", 2000, 3));
    const std::string a2 = encodeJournalMoney(money("ann", 3000, 4));
    std::string badCheck = a2;
    // Flipping one bit of the last payload byte leaves the length right, so the record is still
    // framed whole and only its check fails.
    badCheck.back() ^= 1;
    // A record is a 4-byte length, a 4-byte check, then the payload. The 6-byte tail therefore
    // ends inside the check. Zeros after whole records are quiet room, but after 20 bytes of a2
    // they complete its length with wrong data: those 20 bytes hold the frame and 12 bytes of
    // payload, so the credits of 40 read as 0 and the check fails.
    struct Case {
        const char* what;
        std::string records;
        const char* key;
        int32_t bankroll; // 0: the key has no record
        uint32_t seq;
        const char* logged; // start of a log line, or null for none
    } cases[] = {
        {"two whole records", a1 + a2, "ann", 3000, 4, nullptr},
        {"a torn tail", a1 + a2.substr(0, a2.size() - 3), "ann", 2000, 3, "WARNING: money journal"},
        {"a cut length word", a1 + a2.substr(0, 6), "ann", 2000, 3, "WARNING: money journal"},
        {"a failed check on the last record", a1 + badCheck, "ann", 2000, 3, "WARNING: money journal"},
        {"a duplicate record", a1 + a1, "ann", 2000, 3, nullptr},
        // The damaged record was Ann's, and her later one names its stream.
        {"damage before a whole record", a1 + badCheck + a2, "ann", 3000, 4, "WARNING: money journal"},
        {"room after the records", a1 + a2 + std::string(300, '\0'), "ann", 3000, 4, nullptr},
        {"a torn record before the room", a1 + a2.substr(0, 20) + std::string(300, '\0'), "ann", 2000, 3,
         "WARNING: money journal"},
        {"a key the file does not hold", encodeJournalMoney(money("zed", 5000, 9)), "zed", 5000, 9, nullptr},
        {"no records", "", "ann", 1000, 0, nullptr},
    };
    for (const Case& c : cases) {
        freshFiles();
        // Cleared after the files are made and before the replay, so the log test at the end of
        // the loop judges this case alone.
        world().log.clear();
        writeAll(journalPath(), journalHeader() + c.records);
        // Damage does not make the replay fail: it still returns true, applies what it can and
        // leaves a warning in the log.
        ASSERT_TRUE(replayJournal()) << c.what;
        std::vector<PlayerRecord> all = players();
        const PlayerRecord* r = find(all, c.key);
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->words[pwBankroll], c.bankroll) << c.what;
        // A bankroll of 1000 marks the case with no records, where Ann's credits and denomination
        // are still the defaults and not 40 and 25.
        if (c.bankroll != 1000) {
            EXPECT_EQ(r->words[pwCredits], 40) << c.what;
            EXPECT_EQ(r->words[pwDenomination], 25) << c.what;
        }
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces. A stream that was not stored reads as 0, which is what the case with no
        // records expects.
        EXPECT_EQ((loadPlayerStreams(c.key)[{1001u, 0u}]), c.seq) << c.what;
        // The rest of a known record stays; a new one starts from the defaults.
        EXPECT_EQ(r->words[pwMachine], std::string(c.key) == "ann" ? 2044 : 0) << c.what;
        // Only the header may be left, so that a second replay finds nothing to apply again.
        EXPECT_EQ(readAll(journalPath()), journalHeader()) << c.what << ": emptied";
        EXPECT_EQ(c.logged ? logHas(c.logged) : world().log.empty(), true) << c.what << "\n" << logText();
    }
}

// The bytes do not begin with a journal header, so this is logged as an error and not a warning,
// yet the replay returns true and the server can go on. The whole file is kept under the name with
// .damaged added.
TEST_F(Journal, AForeignFileAppliesNothingAndIsKeptAside)
{
    writeAll(journalPath(), "not a journal at all");
    ASSERT_TRUE(replayJournal());
    EXPECT_TRUE(logHas("ERROR: money journal")) << logText();
    // The vector from players() is a temporary that lives to the end of the full expression, so
    // the pointer is still good while the comparison runs.
    EXPECT_EQ(find(players(), "ann")->words[pwBankroll], 1000);
    EXPECT_EQ(readAll(journalPath() + ".damaged"), "not a journal at all");
}

TEST_F(Journal, StartTimesReplayToTheirFileNewestLast)
{
    // Machine 2001 has two records with another machine's between them: the later time,
    // 1700000200, must win, and 3026 must keep its own.
    writeAll(journalPath(), journalHeader() + encodeJournalStartTime({2001, 1700000000}) +
                                encodeJournalStartTime({3026, 1700000100}) +
                                encodeJournalStartTime({2001, 1700000200}));
    ASSERT_TRUE(replayJournal());
    // The clock is set far from the three journalled times, so a time taken from it could not pass
    // for a replayed one.
    world().wall = 1796000000;
    EXPECT_EQ(getStartingTime(2001), 1700000200u);
    EXPECT_EQ(getStartingTime(3026), 1700000100u);
}

TEST_F(Journal, ParseRefusesRecordsOfNoKnownLayout)
{
    // The length and the check are both right, so the refusal can come only from the leading byte,
    // 9, which is no kind of record the parser knows.
    std::string payload = std::string(1, char(9)) + "abcd";
    std::string framed;
    be32(framed, uint32_t(payload.size()));
    be32(framed, crc32Of(payload.data(), payload.size()));
    journalContents c = parseJournal(journalHeader() + framed + payload);
    EXPECT_EQ(c.end, journalEnd::damaged);
    EXPECT_TRUE(c.money.empty());
    // The published check value of the common CRC-32 for the digits 1 to 9. It pins the checksum
    // itself, which a round trip through the same function would not.
    EXPECT_EQ(crc32Of("123456789", 9), 0xCBF43926u);
}

TEST_F(Journal, AMoneyRecordsBankrollIsOneAmountAPairHolds)
{
    // The writer puts every bankroll in normal form: a pair no normal pair
    // holds is damage, a pair in another form is its amount.
    struct Case {
        // The amount is billions * 1000000000 + units: 1 and 1500000000 make 2500000000 cents.
        // With billions at INT32_MAX, units of 1000000000 would carry one more billion, which no
        // 32-bit word holds, so the record counts as damage.
        const char* what;
        int32_t units, billions;
        bool whole;
        int64_t cents;
    } cases[] = {
        {"normal", 5, 1, true, INT64_C(1000000005)},
        {"units past a billion", 1500000000, 1, true, INT64_C(2500000000)},
        {"the largest pair", 999999999, INT32_MAX, true, INT64_C(2147483647999999999)},
        {"past the largest pair", 1000000000, INT32_MAX, false, 0},
    };
    for (const Case& c : cases) {
        // Built by hand because the encoder writes only normal pairs. The order is the kind byte
        // 1, a two-byte key length, the key, units, billions, credits, denomination and two zero
        // bytes. The explicit length 5 is needed because the literal starts with a zero byte.
        std::string payload = std::string(1, char(1)) + std::string("\0\3ann", 5);
        be32(payload, uint32_t(c.units));
        be32(payload, uint32_t(c.billions));
        be32(payload, 40);
        be32(payload, 25);
        payload += std::string(2, '\0');
        std::string framed;
        be32(framed, uint32_t(payload.size()));
        be32(framed, crc32Of(payload.data(), payload.size()));
        journalContents j = parseJournal(journalHeader() + framed + payload);
        ASSERT_EQ(j.money.size(), c.whole ? 1u : 0u) << c.what;
        EXPECT_EQ(j.end, c.whole ? journalEnd::clean : journalEnd::damaged) << c.what;
        if (c.whole) {
            EXPECT_EQ(j.money[0].bankroll, Money::cents(c.cents)) << c.what;
        }
    }
}

class JournalledSpins : public SpinFixture {};

TEST_F(JournalledSpins, ACrashedServersMoneyComesBackFromTheJournal)
{
    setResultSecret(resultSecret{});
    ASSERT_TRUE(openJournal());
    testMachine& m = pick(1001);
    int spins = 0;
    // The journal holds each spin's money before the spin's messages leave.
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // The third spin hits a jackpot and sets no pay, and the other three pay 7 credits each,
        // so the sums at the end can tell the two kinds of win apart.
        if (++spins == 3) {
            spin.bJackpotHit = 1;
            spin.nJackpot = Money::cents(123456);
        } else {
            spin.nPay = 7;
        }
    };
    for (int i = 0; i < 4; ++i) {
        size_t before = conn.sent.size();
        ASSERT_TRUE(spin({110, 0, 2}));
        // The journal is read back while it is still open, so this also shows that the record
        // reaches the file during the spin and does not wait for the close.
        journalContents c = parseJournal(readAll(dataFile("druvslots.jnl")));
        ASSERT_FALSE(c.money.empty());
        EXPECT_EQ(c.money.back().bankroll, p->bankroll()) << i;
        EXPECT_EQ(c.money.back().credit, p->credit()) << i;
        EXPECT_GT(conn.sent.size(), before);
    }
    // The limit is 1048576 bytes and four spins write far less, so the checkpoint declines and the
    // journal keeps its records for the replay below.
    EXPECT_FALSE(checkpointJournal(1 << 20)) << "not past the size yet";
    closeJournal();
    // Taken from the live player before the replay, as the values the file must show afterwards.
    const int32_t credits = p->credit();
    const int64_t bankroll = p->bankrollCents();
    // The player is never saved: the journal alone brings the money back.
    ASSERT_TRUE(replayJournal());
    PlayerRecord rec;
    int version = 0;
    ASSERT_TRUE(loadPlayerRecord("ann", rec, version));
    EXPECT_EQ(rec.words[pwCredits], credits);
    EXPECT_EQ(rec.words[pwBankroll], bankroll);
    // Four spins cost 2 credits each and three of them pay 7: 400 - 8 + 21 = 413. The jackpot adds
    // no credits.
    EXPECT_EQ(credits, 400 - 8 + 7 * 3);
    // Credits are part of the bankroll at 100 cents each, so it loses 800 and gains 2100; the
    // jackpot goes straight in as cents. The result is 2624756, under a billion, so the units word
    // alone equals the whole amount.
    EXPECT_EQ(bankroll, 2500000 - 800 + 2100 + 123456);
    EXPECT_EQ((loadPlayerStreams("ann")[{1001u, 0u}]), 4u);
    clearResultSecret();
}

TEST_F(JournalledSpins, ACheckpointAppliesTheJournalAndStartsItAfresh)
{
    setResultSecret(resultSecret{});
    ASSERT_TRUE(openJournal());
    pick(1001);
    ASSERT_TRUE(spin({110, 0, 2}));
    // With a limit of 0 the one journalled spin is already past the size, so the checkpoint runs
    // at once.
    ASSERT_TRUE(checkpointJournal(0));
    EXPECT_TRUE(journalIsOpen());
    // Only the first five bytes, the header, are compared, because a journal may have zero-filled
    // room behind its records. The parse on the next line shows that no record is left.
    EXPECT_EQ(readAll(dataFile("druvslots.jnl")).substr(0, 5), journalHeader());
    EXPECT_TRUE(parseJournal(readAll(dataFile("druvslots.jnl"))).money.empty());
    PlayerRecord rec;
    int version = 0;
    ASSERT_TRUE(loadPlayerRecord("ann", rec, version));
    EXPECT_EQ(rec.words[pwCredits], p->credit());
    // Appends go on after the checkpoint.
    ASSERT_TRUE(spin({110, 0, 2}));
    EXPECT_EQ(parseJournal(readAll(dataFile("druvslots.jnl"))).money.back().credit, p->credit());
    closeJournal();
    clearResultSecret();
}

// Players who leave in one pass cost one rewrite of the player file, at the
// timer service after the pass; until then the journal holds their money.
TEST_F(JournalledSpins, PlayersWhoLeaveTogetherCostOneRewrite)
{
    Qor::testIFace loop(1000);
    Qor::mApp::sys = &loop;
    // A record that belongs to none of the leavers; the single rewrite must carry it over.
    ASSERT_TRUE(savePlayerRecord(defaultPlayerRecord("zed")));
    ASSERT_TRUE(openJournal());
    const int kLeavers = 40;
    for (int i = 0; i < kLeavers; ++i) {
        SlotsPlayer* pl = newPlayer(("crowd" + std::to_string(i)).c_str(), &conn, uint32_t(i + 1));
        ASSERT_TRUE(pl->setCredit(100 + i));
    }
    // Counted after zed's save, so that rewrite is not charged to the leavers.
    const size_t before = playerFileRewrites();
    for (int i = 0; i < kLeavers; ++i)
        delete ctx.users.find("crowd" + std::to_string(i), 0u);
    EXPECT_EQ(playerFileRewrites(), before);
    EXPECT_EQ(leaverSavesHeld(), size_t(kLeavers));
    // A crash now: the journal alone has each leaver's money.
    std::map<std::string, int32_t> journalled;
    // Records are read in file order and later ones overwrite earlier ones, so the map ends with
    // the last credits journalled for each key.
    for (const journalMoney& m : parseJournal(readAll(dataFile("druvslots.jnl"))).money)
        journalled[m.key] = m.credit;
    for (int i = 0; i < kLeavers; ++i)
        EXPECT_EQ(journalled["crowd" + std::to_string(i)], 100 + i) << i;

    // Runs the timer service by hand. All 40 held saves go out here in one rewrite, and none stays
    // held.
    loop.hrTimerPop();
    EXPECT_EQ(playerFileRewrites(), before + 1);
    EXPECT_EQ(leaverSavesHeld(), 0u);
    std::map<std::string, int32_t> saved;
    std::vector<PlayerRecord> all;
    int version = 0, empty = 0;
    parsePlayerFile(readAll(dataFile("druvslots.db")), version, all, empty);
    for (const PlayerRecord& r : all)
        saved[r.name] = r.words[pwCredits];
    for (int i = 0; i < kLeavers; ++i)
        EXPECT_EQ(saved["crowd" + std::to_string(i)], 100 + i) << i;
    EXPECT_EQ(saved.count("zed"), 1u) << "the others' records stay";
    // A pass with nothing held writes nothing.
    loop.hrTimerPop();
    EXPECT_EQ(playerFileRewrites(), before + 1);
    closeJournal();
    // The loop is a local object, so the global pointer to it must be cleared before the test
    // returns.
    Qor::mApp::sys = nullptr;
}

} // namespace

} // namespace moneyJournal_test_unit
