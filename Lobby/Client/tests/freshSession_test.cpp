// What a session keeps ends with it, and what a run keeps across its
// sessions ends with the run: each value is made through the product's own
// operations, then the session (or the run) ends, and the next one behaves
// as a first.
#include "sessionKit.h"

#include "mIniFile.h"

namespace freshSession_test_unit {

using namespace sessionkit;

namespace {

char const* const kCantLocate = "message:The Tavrel games server can't be located.";
char const* const kStillCantLocate = "message:The Tavrel games server still can't be located.";

class NextSession : public SessionTest {
protected:
    // A session that has not connected: no networking library loads.
    void unconnected(bool online)
    {
        replaceSession();
        seams().loadNetLibrary = [](char const*) -> Qor::mModule* { return nullptr; };
        client = new Client(program(), seams(), "Ann", "pw", online, nullptr, "");
        seams().loadNetLibrary = productSeams().loadNetLibrary;
    }
    std::string storedTime()
    {
        Qor::mIniFile f("Lobby/reservations.pref");
        return f.getStr("Ann", "time", "<none>");
    }
};

// A failed connect of one session does not make the next one keep its
// reservation on file at its end, as if the lobby could not be reached.
TEST_F(NextSession, DoesNotTakeTheEndedSessionsFailedConnect)
{
    struct {
        char const* what;
        bool earlierFailed;
    } const cases[] = {{"no earlier session failed", false}, {"an earlier session failed", true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.earlierFailed) {
            startRecorded(true)->onConnectionFailed(vorskUnreachable);
            replaceSession();
        }
        unconnected(true);
        Client::saveReservationString("seat", "Ann");
        ASSERT_NE(storedTime(), "0");
        replaceSession();
        EXPECT_EQ(storedTime(), "0") << "the session's end keeps the reservation on file";
        endSession();
        watchSession();
    }
}

class NextRun : public SessionTest {};

// Within a run the second failure to find the lobby says "still"; a new run
// starts as the first did.
TEST_F(NextRun, FindsTheLobbyAsTheFirstDid)
{
    std::string const first(kCantLocate), still(kStillCantLocate);
    startRecorded(true)->onConnectionFailed(vorskUnreachable);
    startRecorded(true)->onConnectionFailed(vorskUnreachable);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].substr(0, first.size()), first);
    EXPECT_EQ(texts[1].substr(0, still.size()), still);

    endSession();
    watchSession();
    startRecorded(true)->onConnectionFailed(vorskUnreachable);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].substr(0, first.size()), first) << "the new run says the lobby still can't be found";
}

// A reservation a game handed over while no session ran is claimed by this
// run's next login only: a new run claims what is on file, if anything.
TEST_F(NextRun, ClaimsNoReservationTheEndedRunHeld)
{
    Client::saveReservationString("seat", "Ann");
    endSession();
    watchSession();
    {
        Qor::mIniFile f("Lobby/reservations.pref");
        f.setStr("Ann", "reservation", "");
        f.setStr("Ann", "time", "0");
    }
    startRecorded(true);
    client->onConnectionSucceeded(client->connection(), 0, nullptr);
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.back().find(" res= "), std::string::npos) << calls.back();
}

} // namespace

} // namespace freshSession_test_unit
