// Progressive start times and their file, byte for byte (TZ=UTC: the oldest
// accepted start time is then 999345600, noon UTC on 1 September 2001).
#include <fstream>

#include "machineHelpers.h"
#include "slotsTestKit.h"
#include "startTimes.h"

namespace startTimes_test_unit {

namespace {

using namespace slotstest;

// Tests write the file as raw bytes and compare it as raw bytes, so the order of records and the
// field layout are checked along with the values.
class StartTimes : public SlotsFixture {
protected:
    // A file that can't be opened reads as an empty string, so a test that must tell absent from
    // empty has to ask the file system.
    std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& bytes)
    {
        std::filesystem::create_directories(dir / "wubrikol");
        // Replaces the whole file. The temporary stream closes at the end of the statement, so the
        // bytes are in the file before the code under test opens it.
        std::ofstream(dataFile("pemjp.dat"), std::ios::binary) << bytes;
    }
    // Builds the expected file: machine id, then start time, for each record, with no header or
    // count.
    static std::string recs(std::initializer_list<std::pair<uint32_t, uint32_t>> list)
    {
        std::string b;
        for (auto& p : list) {
            be32(b, p.first);
            be32(b, p.second);
        }
        return b;
    }
};

// Both ends of the window are excluded: 999345601 and now - 1 are returned as stored, while
// 999345600 and now itself fall outside. Outside the window the answer is the current time.
TEST_F(StartTimes, StoredTimeIsTakenOnlyInsideItsWindow)
{
    const uint32_t now = uint32_t(world().wall);
    struct Case {
        uint32_t stored, expect;
    } cases[] = {
        {999345600, now}, // exactly noon on the oldest day
        {999345601, 999345601},
        {now - 1, now - 1},
        {now, now},        // not earlier than now
        {now + 3600, now}, // clock set back
        {5, now},
    };
    // The file is rewritten on each turn, so the lookup has to read it afresh each time.
    for (const Case& c : cases) {
        write(recs({{2044, c.stored}}));
        EXPECT_EQ(getStartingTime(2044), c.expect) << c.stored;
    }
}

// With 2001 stored twice, the lookup returns 1600000000, the earlier place in the file and not the
// later time. Saving treats repeats differently: there the last value is kept. A machine without a
// record gets the current time.
TEST_F(StartTimes, FirstRecordOfTheMachineWinsAndOthersAreNotRead)
{
    write(recs({{3026, 1500000000}, {2001, 1600000000}, {2001, 1700000000}}));
    EXPECT_EQ(getStartingTime(2001), 1600000000u);
    EXPECT_EQ(getStartingTime(3026), 1500000000u);
    EXPECT_EQ(getStartingTime(6006), uint32_t(world().wall));
}

// 1017 is not progressive, so both the lookup and the save must leave the three bytes alone; the
// empty log shows that the damage was not even noticed.
TEST_F(StartTimes, NonProgressiveMachineNeverTouchesTheFile)
{
    write("\x01\x02\x03"); // damaged: would be moved aside if read
    EXPECT_EQ(getStartingTime(1017), uint32_t(world().wall));
    saveStartingTime(1017, 1234);
    EXPECT_EQ(read(dataFile("pemjp.dat")), "\x01\x02\x03");
    EXPECT_TRUE(world().log.empty());
}

TEST_F(StartTimes, SavesKeepNewestFirstAndOneRecordPerMachine)
{
    saveStartingTime(2001, 1111111111);
    EXPECT_EQ(read(dataFile("pemjp.dat")), recs({{2001, 1111111111}}));
    saveStartingTime(3026, 1222222222);
    saveStartingTime(2001, 1333333333);
    // Saving 2001 again moves it ahead of 3026 and drops its old record.
    EXPECT_EQ(read(dataFile("pemjp.dat")), recs({{2001, 1333333333}, {3026, 1222222222}}));
}

// The second 3026 record overwrites the first in place, giving 3026:30, 2002:20, 2001:40. The save
// then removes the old 2001 record and puts the new one in front.
TEST_F(StartTimes, SaveMergesRepeatedRecordsAtTheFirstPlace)
{
    write(recs({{3026, 10}, {2002, 20}, {3026, 30}, {2001, 40}}));
    saveStartingTime(2001, 50);
    EXPECT_EQ(read(dataFile("pemjp.dat")), recs({{2001, 50}, {3026, 30}, {2002, 20}}));
}

TEST_F(StartTimes, DamagedFileIsMovedAsideAndTreatedAsAbsent)
{
    // Three bytes after a whole record make the file damaged, and then even the good record before
    // them is not used.
    write(recs({{2001, 1600000000}}) + "xyz");
    EXPECT_EQ(getStartingTime(2001), uint32_t(world().wall));
    EXPECT_TRUE(logHas("ERROR: jackpot start-time file")) << logText();
    EXPECT_FALSE(std::filesystem::exists(dataFile("pemjp.dat")));
    EXPECT_EQ(read(dataFile("pemjp.dat.bad")), recs({{2001, 1600000000}}) + "xyz");

    write("12345"); // a second damaged file gets a new name
    saveStartingTime(2003, 77);
    EXPECT_EQ(read(dataFile("pemjp.dat.bad1")), "12345");
    // The damaged bytes were moved away before the save, so the new file starts with no earlier
    // records.
    EXPECT_EQ(read(dataFile("pemjp.dat")), recs({{2003, 77}}));
}

TEST_F(StartTimes, FailedSaveIsLoggedAndLeavesTheOldFile)
{
    write(recs({{2001, 1600000000}}));
    {
        // The limit leaves room for one record and the save needs two. It ends with the block,
        // before the results are checked.
        fileSizeLimit full(recs({{2001, 1600000000}}).size()); // the new file cannot be written whole
        saveStartingTime(2002, 1650000000);
    }
    EXPECT_EQ(read(dataFile("pemjp.dat")), recs({{2001, 1600000000}}));
    EXPECT_TRUE(logHas("ERROR: could not save the jackpot start time of machine 2002")) << logText();
}

TEST_F(StartTimes, UnreadableFileIsNeverWrittenOver)
{
    // There but unreadable (a link that loops): a save would keep its own
    // record and lose every other machine's.
    std::filesystem::create_directories(dir / "wubrikol");
    // The relative target resolves in the link's own directory, so the link points to itself.
    // Opening it fails, but not because the file is absent, and the save must tell the two apart.
    std::filesystem::create_symlink("pemjp.dat", dataFile("pemjp.dat"));
    saveStartingTime(2002, 1650000000);
    // is_symlink looks at the link without following it; a save that put a new file in its place
    // would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(dataFile("pemjp.dat")));
    EXPECT_TRUE(logHas("ERROR: could not save the jackpot start time of machine 2002")) << logText();
}

// Machine 1 keeps its place at the front when its time changes from 10 to 11; machine 3 is new and
// goes to the end.
TEST_F(StartTimes, PushrecReplacesInPlaceOrAppends)
{
    std::list<jppair> l{{1, 10}, {2, 20}};
    pushrec(l, {1, 11});
    pushrec(l, {3, 30});
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (auto& r : l)
        got.push_back({r.machine, r.startTime});
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 11}, {2, 20}, {3, 30}}));
}

TEST_F(StartTimes, StartUpFillsTheSharedTable)
{
    write(recs({{3044, 1700000000}, {1001, 1700000001}}));
    loadJackpotStartTimes();
    EXPECT_EQ(jackpotStartTime(3044), 1700000000u);
    EXPECT_EQ(jackpotStartTime(2001), uint32_t(world().wall));
    // jackpotStartTime returns a reference. Ids without a slot of their own share one, even 1001,
    // which has a record in the file, so a write through one such id shows through the others.
    EXPECT_EQ(&jackpotStartTime(1001), &jackpotStartTime(4242)); // both the spare slot
    EXPECT_NE(&jackpotStartTime(3044), &jackpotStartTime(2001));
}

} // namespace

} // namespace startTimes_test_unit
