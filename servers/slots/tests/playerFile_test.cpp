// The per-player file byte for byte: what a player reads on arrival, what it
// writes when it goes, old and damaged files, and failed saves.
#include <filesystem>
#include <functional>
#include <fstream>

#include "playerFile.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsTestKit.h"

namespace playerFile_test_unit {

namespace {

using namespace slotstest;

// Turns pairs of hex digits into bytes. Spaces may stand between pairs but not inside one, because
// two characters are taken at a time.
std::string hex(const char* text)
{
    std::string out;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(char(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// A record: name, CR, the words.
std::string rec(const std::string& name, std::vector<int32_t> words, char end = '\r')
{
    // The words are written as given, with no check of their count, so the same helper also builds
    // the 16-word records of version one. The end byte can be a line feed instead of CR.
    std::string b = name;
    b.push_back(end);
    for (int32_t w : words)
        be32(b, uint32_t(w));
    return b;
}

// Each pair is a word's index and its new value: {2, 77} gives a record with 77 credits and
// defaults elsewhere.
std::vector<int32_t> words17(std::initializer_list<std::pair<int, int32_t>> set = {})
{
    // The defaults of a new player.
    std::vector<int32_t> w = {2500000, 0, 400, 100, 0, 0, 0, 1, 15, 1, 1, 0, 1, 1, 0, 0, 1};
    for (auto& s : set)
        w[size_t(s.first)] = s.second;
    return w;
}

// The length is given because the literal begins with a zero byte and would otherwise be cut to
// nothing. The second byte is the version.
const std::string kHeader2("\x00\x02JTX", 5);
const std::string kHeader1("\x00\x01JTX", 5);

class PlayerFile : public SlotsFixture {
protected:
    std::string read()
    {
        std::ifstream in(dataFile("druvslots.db"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& bytes)
    {
        // An output stream does not create folders, so the data folder is made first. Opening for
        // output also truncates, so a test can write over the previous case's file.
        std::filesystem::create_directories(dir / "wubrikol");
        std::ofstream(dataFile("druvslots.db"), std::ios::binary) << bytes;
    }
    // Without a guid the name is also the key; an empty guid gives a player without one. The
    // caller ends the player with delete or through ctx.users.remove, and either way leads to a
    // save.
    SlotsPlayer* player(const char* name, const char* guid = nullptr)
    {
        return new SlotsPlayer(ctx.users, name, guid ? guid : name, nullptr, 0, nullptr, nullptr, nullptr, false,
                               nullptr, 0);
    }
};

// Saves cut short (kill -9, a full disk) leave their temporary files; the
// next start removes them, each with a log line, and nothing else.
TEST_F(PlayerFile, LeftoversOfCutSavesAreRemovedAtStart)
{
    std::filesystem::create_directories(dataFile(""));
    // A leftover is a file name, then .tmp, two decimal numbers and eight lower-case hex digits.
    // The kept names each miss one part of that: capital digits, a letter where a number belongs,
    // nothing before .tmp, or no such ending at all.
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"druvslots.seq.tmp.4242.0.0badf00d", true},
        {"druvslots.db.tmp.17.12.00c0ffee", true},
        {"pemjp.dat.tmp.1.1.abcdef01", true},
        {"druvslots.db", false},
        {"notes.tmp", false},
        {"druvslots.db.tmp.17.12.00C0FFEE", false}, // not a name a save gives
        {"druvslots.db.tmp.x.12.00c0ffee", false},
        {".tmp.1.2.abcdef01", false},
        {"druvslots.db.bad", false},
    };
    for (const auto& f : files)
        std::ofstream(dataFile(f.name)) << "x";
    // The name fits the pattern but it is a folder, so it is neither removed nor counted among the
    // three.
    std::filesystem::create_directory(dataFile("folder.tmp.1.2.abcdef01"));
    EXPECT_EQ(removeSaveLeftovers(), 3u);
    for (const auto& f : files) {
        EXPECT_EQ(std::filesystem::exists(dataFile(f.name)), !f.removed) << f.name;
        // Compared with the flag and not only expected true, so a kept file that was logged as
        // removed also fails.
        EXPECT_EQ(logHas(std::string("removed ") + dataFile(f.name) + ", left by a save that was cut short"), f.removed)
            << f.name << "\n"
            << logText();
    }
    EXPECT_TRUE(std::filesystem::is_directory(dataFile("folder.tmp.1.2.abcdef01")));
}

TEST_F(PlayerFile, NewPlayerStartsWithDefaultsAndWritesOneRecord)
{
    SlotsPlayer* p = player("Ann");
    // False means that no record was found; the player then has the defaults checked below.
    EXPECT_FALSE(p->getInfofromDB());
    EXPECT_EQ(p->bankrollCents(), 2500000);
    EXPECT_EQ(p->credit(), 400);
    EXPECT_EQ(p->denomination(), 100);
    delete p;
    // The key is stored in lower case, 61 6E 6E. Words are big-endian: 00 26 25 A0 is 2500000, the
    // bankroll in cents, and 00 00 01 90 is 400 credits.
    EXPECT_EQ(read(), hex("00 02 4A 54 58  61 6E 6E 0D"
                          " 00 26 25 A0  00 00 00 00  00 00 01 90  00 00 00 64  00 00 00 00  00 00 00 00"
                          " 00 00 00 00  00 00 00 01  00 00 00 0F  00 00 00 01  00 00 00 01  00 00 00 00"
                          " 00 00 00 01  00 00 00 01  00 00 00 00  00 00 00 00  00 00 00 01"));
}

TEST_F(PlayerFile, OldVersionIsRewrittenNewestLastInReverseOrder)
{
    // Sixteen words, as version one has no magnify hint. The 9 credits at 100 are worth exactly
    // the bankroll of 900, so they are kept.
    std::vector<int32_t> p16 = {900, 0, 9, 100, 7, 1005, 0x31, 40, 3, 2, 5, 9, 9, 3, -4, 6};
    write(kHeader1 + rec("p", p16) + rec("q", p16) + rec("r", p16));
    delete player("S");
    // Words 4, 10 and 11 are switches, so 7, 5 and 9 come back as 1. The seventeenth word, the
    // magnify hint, is added with its default of 1.
    std::vector<int32_t> stored = {900, 0, 9, 100, 1, 1005, 0x31, 40, 3, 2, 1, 1, 9, 3, -4, 6, 1};
    // A save writes the other records in reverse of their old order and puts the saved player
    // last, so p, q, r becomes r, q, p and then s.
    EXPECT_EQ(read(), kHeader2 + rec("r", stored) + rec("q", stored) + rec("p", stored) + rec("s", words17()));
}

TEST_F(PlayerFile, EachWordIsTakenOnlyWhenItPassesItsTest)
{
    // Money is read through getters and settings are public fields; these two helpers give both
    // the same callable type so that one table can hold them.
    auto moneyWord = [](int32_t (SlotsPlayer::*getter)() const) {
        return [getter](const SlotsPlayer& p) { return (p.*getter)(); };
    };
    auto setting = [](int32_t SlotsPlayer::*field) { return [field](const SlotsPlayer& p) { return p.*field; }; };
    // A word that fails its test falls back to its own default and leaves the others alone.
    // Credits must also fit the bankroll: 400 at 100 are worth 40000 cents against 500, so they
    // become 0. That is why the row with 99999 credits raises the bankroll and lowers the
    // denomination to 1.
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        std::function<int32_t(const SlotsPlayer&)> field;
        int32_t expect;
    } cases[] = {
        {"credits too many", words17({{2, 100000}}), moneyWord(&SlotsPlayer::credit), 400},
        {"credits zero", words17({{2, 0}}), moneyWord(&SlotsPlayer::credit), 400},
        {"credits at the top", words17({{0, 999999999}, {2, 99999}, {3, 1}}), moneyWord(&SlotsPlayer::credit), 99999},
        {"denomination 20", words17({{3, 20}}), moneyWord(&SlotsPlayer::denomination), 100},
        {"denomination 25", words17({{3, 25}}), moneyWord(&SlotsPlayer::denomination), 25},
        {"denomination 10000", words17({{3, 10000}}), moneyWord(&SlotsPlayer::denomination), 10000},
        {"art letter 0x37", words17({{6, 0x37}}), setting(&SlotsPlayer::artLetter), 0},
        {"art letter 0x38", words17({{6, 0x38}}), setting(&SlotsPlayer::artLetter), 0x38},
        {"credits worth more than the bankroll", words17({{0, 500}, {2, 400}, {3, 100}}),
         moneyWord(&SlotsPlayer::credit), 0},
        {"negative lines", words17({{12, -2}}), setting(&SlotsPlayer::lastLines), 1},
        {"display offset", words17({{14, -9}}), setting(&SlotsPlayer::displayOffset), -9},
        {"machine", words17({{5, 2014}}), setting(&SlotsPlayer::machineChoice), 2014},
        {"high pay", words17({{4, 77}}), setting(&SlotsPlayer::bHighPay), 1},
        {"magnify hint off", words17({{16, 0}}), setting(&SlotsPlayer::bMagnifyHint), 0},
    };
    for (const Case& c : cases) {
        // Another record stands first, so the load has to step over its whole length to reach
        // Ann's.
        write(kHeader2 + rec("x", words17()) + rec("ann", c.words));
        SlotsPlayer* p = player("Ann");
        EXPECT_EQ(c.field(*p), c.expect) << c.what;
        ctx.users.remove(p, true, true);
        // Leaving has written the file again, so it is deleted to keep one case's saved record out
        // of the next.
        std::filesystem::remove(dataFile("druvslots.db"));
    }
}

TEST_F(PlayerFile, TheBankrollWordsAreOneAmountWrittenBackInNormalForm)
{
    // Each word replaces its part of the default bankroll (2 500 000 cents)
    // only when positive; the two make one amount, saved as the normal pair.
    struct Case {
        const char* what;
        int32_t units, billions;
        int64_t cents;
        int32_t savedUnits, savedBillions;
    } cases[] = {
        {"units 0 keep the default's", 0, 3, INT64_C(3002500000), 2500000, 3},
        {"units beginning with a line feed byte", 0x0A0B0C0D, 0, 0x0A0B0C0D, 0x0A0B0C0D, 0},
        {"negative words keep the default's", -5, -1, 2500000, 2500000, 0},
        {"units past a billion carry", 1500000000, 2, INT64_C(3500000000), 500000000, 3},
        {"the largest pair", 999999999, INT32_MAX, INT64_C(2147483647999999999), 999999999, INT32_MAX},
        {"past the largest pair", 1000000000, INT32_MAX, 2500000, 2500000, 0},
    };
    for (const Case& c : cases) {
        // One credit at denomination 1 fits any of these bankrolls, so the rule on credits worth
        // more than the bankroll stays out of the way.
        write(kHeader2 + rec("ann", words17({{0, c.units}, {1, c.billions}, {2, 1}, {3, 1}})));
        SlotsPlayer* p = player("Ann");
        EXPECT_EQ(p->bankrollCents(), c.cents) << c.what;
        ctx.users.remove(p, true, true);
        PlayerRecord saved;
        int version = 0;
        // Removing the player saved it, so this reads what was written back: 1500000000 units and
        // 2 billions went in, 500000000 and 3 come out.
        ASSERT_TRUE(loadPlayerRecord("ann", saved, version)) << c.what;
        EXPECT_EQ(saved.words[pwBankroll], c.savedUnits) << c.what;
        EXPECT_EQ(saved.words[pwBillions], c.savedBillions) << c.what;
        std::filesystem::remove(dataFile("druvslots.db"));
    }
}

TEST_F(PlayerFile, SixteenBitSettingsCompareUnsigned)
{
    // The whole 32-bit word is tested before it is narrowed. -65534 is 0xFFFF0002, whose low 16
    // bits are 2, a speed that would pass; read as unsigned it is far too large, so the default 1
    // is used. In the same way -1 is refused, although a signed test of the upper bound would let
    // it through.
    struct Case {
        int word;
        int32_t value;
        uint16_t SlotsPlayer::*field;
        uint16_t expect;
    } cases[] = {{8, -1, &SlotsPlayer::soundFlags, 15},  {8, 15, &SlotsPlayer::soundFlags, 15},
                 {8, 6, &SlotsPlayer::soundFlags, 6},    {8, 16, &SlotsPlayer::soundFlags, 15},
                 {9, 2, &SlotsPlayer::spinSpeed, 2},     {9, 3, &SlotsPlayer::spinSpeed, 1},
                 {9, -65534, &SlotsPlayer::spinSpeed, 1}};
    for (const Case& c : cases) {
        write(kHeader2 + rec("ann", words17({{c.word, c.value}})));
        SlotsPlayer* p = player("Ann");
        EXPECT_EQ(p->*c.field, c.expect) << "word " << c.word << " = " << c.value;
        ctx.users.remove(p, true, true);
    }
}

TEST_F(PlayerFile, VersionOneLeavesTheMagnifyHintAndNameMayEndInLineFeed)
{
    std::vector<int32_t> w = words17({{2, 77}});
    // Drops the seventeenth word, so that the record has the length of version one.
    w.pop_back();
    // Bob's record is cut to 68 bytes: a 3-letter name, its end byte and 16 words of 4 bytes. One
    // word too many would shift the start of Ann's record.
    write(kHeader1 + rec("bob", words17({{2, 5}}), '\n').substr(0, 4 + 16 * 4) + rec("ann", w, '\n'));
    SlotsPlayer* p = player("Ann");
    EXPECT_EQ(p->credit(), 77);
    // The file has no such word in this version, so the default stays.
    EXPECT_EQ(p->bMagnifyHint, 1);
    ctx.users.remove(p, true, true);
}

TEST_F(PlayerFile, FirstOfTwoRecordsWinsAndASaveKeepsOne)
{
    write(kHeader2 + rec("ann", words17({{2, 11}})) + rec("bob", words17()) + rec("ann", words17({{2, 22}})));
    SlotsPlayer* p = player("Ann");
    EXPECT_EQ(p->credit(), 11);
    p->setCredit(33);
    delete p;
    // Both of Ann's old records are gone, and the new one is written once at the end. The second,
    // with 22 credits, does not come back.
    EXPECT_EQ(read(), kHeader2 + rec("bob", words17()) + rec("ann", words17({{2, 33}})));
}

TEST_F(PlayerFile, EmptyNameLineIsSkippedAndDroppedAlone)
{
    // The record without a name still has its 17 words. They must be skipped as well, or Ann's
    // record after it would be read from the wrong place.
    write(kHeader2 + rec("bob", words17()) + rec("", words17({{2, 9}})) + rec("ann", words17({{2, 44}})) +
          rec("cy", words17()));
    SlotsPlayer* p = player("Ann");
    EXPECT_EQ(p->credit(), 44);
    delete p;
    // The nameless record is dropped by the save, while bob and cy survive in reversed order with
    // Ann last.
    EXPECT_EQ(read(), kHeader2 + rec("cy", words17()) + rec("bob", words17()) + rec("ann", words17({{2, 44}})));
    EXPECT_TRUE(logHas("WARNING: player file")) << logText();
}

TEST_F(PlayerFile, DamagedFilesAreMovedAsideAndTreatedAsAbsent)
{
    // Damage anywhere counts against the whole file. In the fifth case Ann's record is cut to 40
    // of its 72 bytes, and bob's whole record before it is not carried over either; it stays only
    // in the file moved aside.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"first byte", std::string("\x01\x02JTX", 5) + rec("ann", words17({{2, 5}}))},
        {"tag", std::string("\x00\x02JTY", 5) + rec("ann", words17({{2, 5}}))},
        {"version 0", std::string("\x00\x00JTX", 5) + rec("ann", words17({{2, 5}}))},
        {"too short for a header", std::string("\x00\x02J", 3)},
        {"last record cut short", kHeader2 + rec("bob", words17()) + rec("ann", words17({{2, 5}})).substr(0, 40)},
        {"name without its end", kHeader2 + rec("bob", words17()) + "ann"},
    };
    for (const Case& c : cases) {
        world().log.clear();
        write(c.bytes);
        SlotsPlayer* p = player("Ann");
        // The first three cases hold a complete record for Ann with 5 credits, so 400 shows that
        // nothing was taken from the damaged file.
        EXPECT_EQ(p->credit(), 400) << c.what;
        delete p;
        EXPECT_TRUE(logHas("ERROR: player file")) << c.what << "\n" << logText();
        EXPECT_EQ(read(), kHeader2 + rec("ann", words17())) << c.what;
        std::ifstream bad(dataFile("druvslots.db.bad"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), c.bytes) << c.what;
        // Removed so that the next case cannot pass on a copy this one left.
        std::filesystem::remove(dataFile("druvslots.db.bad"));
    }
}

TEST_F(PlayerFile, FailedSaveIsLoggedAndKeepsTheOldFile)
{
    const std::string old = kHeader2 + rec("bob", words17());
    write(old);
    SlotsPlayer* p = player("Ann");
    {
        // The new file would hold bob and Ann, which is more than the old size, so the write fails
        // part of the way. The limit lasts for this block, so that the delete, which tries to save
        // again, fails too.
        fileSizeLimit full(old.size()); // the new file cannot be written whole
        EXPECT_FALSE(p->saveInfotoDB());
        delete p;
    }
    EXPECT_EQ(read(), old);
    EXPECT_TRUE(logHas("ERROR: could not save player \"ann\"")) << logText();
}

TEST_F(PlayerFile, UnreadableFileIsNeverWrittenOver)
{
    // A file that is there but cannot be read (here a link that loops):
    // writing it anew would keep one record and lose all the others.
    const std::string held = kHeader2 + rec("ann", words17({{0, 500}, {2, 5}})) + rec("bob", words17());
    write(held);
    // The link points to itself, so opening it fails although the name exists. The real file waits
    // under another name, and readable() puts it back.
    auto unreadable = [&] {
        std::filesystem::rename(dataFile("druvslots.db"), dataFile("kept"));
        std::filesystem::create_symlink("druvslots.db", dataFile("druvslots.db"));
    };
    auto readable = [&] {
        std::filesystem::remove(dataFile("druvslots.db"));
        std::filesystem::rename(dataFile("kept"), dataFile("druvslots.db"));
    };
    SlotsPlayer* ann = player("Ann");
    EXPECT_EQ(ann->credit(), 5);
    unreadable();
    EXPECT_FALSE(ann->saveInfotoDB());
    delete ann;
    // A save that ended in a rename would have replaced the link with an ordinary file, so the
    // link still being there shows that nothing was written.
    EXPECT_TRUE(std::filesystem::is_symlink(dataFile("druvslots.db")));
    EXPECT_TRUE(logHas("ERROR: player \"ann\" not saved")) << logText();

    // Unreadable when she arrives, readable again when she leaves: her
    // record was never read, so the defaults she played with must not
    // replace it.
    world().log.clear();
    ann = player("Ann");
    // The load failed, so she plays with the default 400 and not her stored 5. The player has to
    // remember that failure until she leaves, because by then the file looks normal.
    EXPECT_EQ(ann->credit(), 400);
    readable();
    delete ann;
    EXPECT_EQ(read(), held);
    EXPECT_TRUE(logHas("ERROR: player \"ann\" not saved")) << logText();
}

TEST_F(PlayerFile, RecordsWithoutAStorableKeyAreNeverWritten)
{
    delete player("Guest~4", "");    // a guest has no key
    delete player("", "");           // a connection placeholder
    delete player("Eve", "E\x01ve"); // a key the file cannot hold
    // A CR ends the name in a record, so this key would be read back as "Rob" with the rest taken
    // for words.
    delete player("Rob", "Rob\rbob");
    // None of the four creates the file, not even one with only a header.
    EXPECT_FALSE(std::filesystem::exists(dataFile("druvslots.db")));
}

TEST_F(PlayerFile, MachineAndSettingsRoundTrip)
{
    SlotsPlayer* p = player("Ann");
    p->setCredit(123);
    // Changes the denomination to 5 and keeps the count at 123. Their worth of 615 cents is well
    // inside the bankroll, so the load below keeps them.
    p->setCreditAt(p->credit(), 5);
    p->bHighPay = 1;
    p->spinCount = 4567;
    p->soundFlags = 9;
    p->spinSpeed = 2;
    p->bNavCollapsed = 1;
    p->lastLines = 9;
    p->lastBetPerLine = 5;
    p->machineDisplayOffset = 12;
    p->bMagnifyHint = 0;
    delete p;
    // The key is lower-cased, so another spelling of the name finds the same record.
    p = player("ANN");
    EXPECT_EQ(p->credit(), 123);
    EXPECT_EQ(p->denomination(), 5);
    EXPECT_EQ(p->bHighPay, 1);
    EXPECT_EQ(p->spinCount, 4567);
    EXPECT_EQ(p->soundFlags, 9);
    EXPECT_EQ(p->spinSpeed, 2);
    EXPECT_EQ(p->bNavCollapsed, 1);
    EXPECT_EQ(p->lastLines, 9);
    EXPECT_EQ(p->lastBetPerLine, 5);
    EXPECT_EQ(p->machineDisplayOffset, 12);
    EXPECT_EQ(p->bMagnifyHint, 0);
    ctx.users.remove(p, true, true);
}

} // namespace

} // namespace playerFile_test_unit
