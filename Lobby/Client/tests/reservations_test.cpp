// Reservations on file and in memory, their refresh timer, and the pace of
// pretty-name checks, on the manual clock and a wall clock of the test's.
#include "sessionKit.h"

#include "mIniFile.h"
#include "mTimer.h"
#include "runState.h"

namespace reservations_test_unit {

using namespace sessionkit;
using testkit::advance;
using testkit::readFile;
using testkit::writeFile;

namespace {

// Seconds, moved only by hand and separately from the manual clock that advance() drives. SetUp
// doesn't reset it, so the 100 one test adds carries into later ones in the same process;
// expectations are therefore written relative to wallNow.
std::int64_t wallNow = 1700000000;
std::int64_t wall()
{
    return wallNow;
}

class Reservations : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Must follow the base SetUp, which replaces the whole seams() table and would drop this
        // hook.
        seams().wallClock = wall;
    }
    std::string stored(char const* key)
    {
        Qor::mIniFile f("Lobby/reservations.pref");
        return f.getStr("Ann", key, "<none>");
    }
    // Writes only the file, without going through saveReservationString, so a test can give a
    // reservation any age in seconds.
    void store(std::string const& text, std::int64_t age)
    {
        writeFile(app.prefsPath("Lobby/reservations.pref"),
                  "[Ann]\nreservation=" + text + "\ntime=" + std::to_string(wallNow - age) + "\n");
    }
};

TEST_F(Reservations, TabsAreStoredAsEAAndReadBack)
{
    Client::saveReservationString("A\tB", "Ann");
    // The literal is split because B is a hex digit and would otherwise be read as part of the \x
    // escape. The file holds 0xEA where the copy in memory keeps the tab.
    EXPECT_EQ(stored("reservation"),
              "A\xEA"
              "B");
    EXPECT_EQ(stored("time"), std::to_string(wallNow));
    ASSERT_NE(heldReservation(), nullptr);
    EXPECT_EQ(*heldReservation(), "A\tB");
    // A found reservation is appended to what the string already holds, hence "x" in front of the
    // result.
    std::string out = "x";
    EXPECT_TRUE(Client::getReservationString("Ann", &out));
    EXPECT_EQ(out, "xA\tB");
}

TEST_F(Reservations, StoredOnesLastAnHourLessASecond)
{
    // The limit is exclusive: at 3599 seconds "old" becomes "oldseat", at 3600 the look-up fails
    // and the string is emptied, not left as "old".
    struct {
        std::int64_t age;
        bool kept;
        char const* out;
    } const cases[] = {{0, true, "seat"}, {3599, true, "seat"}, {3600, false, ""}};
    for (auto const& c : cases) {
        store("seat", c.age);
        std::string out = "old";
        EXPECT_EQ(Client::getReservationString("Ann", &out), c.kept) << c.age;
        EXPECT_EQ(out, c.kept ? std::string("old") + c.out : std::string(c.out)) << c.age;
    }
    std::string out = "old";
    EXPECT_FALSE(Client::getReservationString("Nobody", &out));
    EXPECT_EQ(out, "");
}

TEST_F(Reservations, OneRefreshTimerRenewsTheTime)
{
    Client::saveReservationString("r1", "Ann");
    Qor::mTimer* timer = run().reservationRefresh;
    Client::saveReservationString("r2", "Ann");
    EXPECT_EQ(run().reservationRefresh, timer);
    client = new Client(program(), seams(), "Ann", "", false, nullptr, "");
    // Both clocks move: the wall clock by 100 seconds, then the manual one by 60,000 ms to fire
    // the timer. The save wrote a time 100 lower, so only a rewrite by the timer can match.
    wallNow += 100;
    advance(60000);
    EXPECT_EQ(stored("time"), std::to_string(wallNow));
    EXPECT_EQ(stored("reservation"), "r2");
}

TEST_F(Reservations, FreeingKeepsOrForgets)
{
    Client::saveReservationString("seat", "Ann");
    // With false, the timer stops but the text stays both in memory and on file.
    Client::freeReservationString("Ann", false);
    EXPECT_EQ(run().reservationRefresh, nullptr);
    ASSERT_NE(heldReservation(), nullptr);
    EXPECT_EQ(stored("reservation"), "seat");

    // While the session's last connect failed, the file keeps it.
    startRecorded(true)->onConnectionFailed(vorskUnreachable);
    Client::freeReservationString("Ann", true, client->connectFailed());
    EXPECT_EQ(heldReservation(), nullptr);
    EXPECT_EQ(stored("reservation"), "seat");

    replaceSession();
    Client::saveReservationString("seat", "Ann");
    Client::freeReservationString("Ann", true);
    // Forgetting zeroes the stored time, which makes the reservation far older than an hour, so
    // the look-up below fails and empties its output.
    EXPECT_EQ(stored("time"), "0");
    std::string out;
    EXPECT_FALSE(Client::getReservationString("Ann", &out));
    EXPECT_EQ(out, "");
}

TEST_F(Reservations, AnOnlineLoginClaimsAStoredReservation)
{
    store(
        "seat\xEA"
        "9",
        10);
    startRecorded(true);
    client->onConnectionSucceeded(client->connection(), 0, nullptr);
    ASSERT_FALSE(calls.empty());
    // The login record is the last call logged. The spaces around the text pin the whole field,
    // and the stored 0xEA has become a tab again.
    EXPECT_NE(calls.back().find(" res=seat\t9 "), std::string::npos) << calls.back();
}

} // namespace

} // namespace reservations_test_unit
