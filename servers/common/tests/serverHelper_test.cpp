// Server names, guest names and reservation strings.
#include "srvTestEnv.h"

namespace serverHelper_test_unit {

using namespace srvtest;

class Names : public Fixture {};

TEST_F(Names, ServerNameFromOverrideProfileOrDefault)
{
    EXPECT_EQ(ctx.helper.getThisServerName("Hallmoot3"), "Hallmoot3");
    // The profile entry is found by the name passed in and replaces it; without an entry, that
    // name comes back unchanged.
    world().profile["Name/Hallmoot3"] = "LobbyEast";
    EXPECT_EQ(ctx.helper.getThisServerName("Hallmoot3"), "LobbyEast");
    // Only the override is logged, so the two lookups before it leave the log empty.
    EXPECT_TRUE(world().log.empty());
    // Set while the profile entry is still there, to show that the override comes first.
    ctx.serverName = "FromHost";
    EXPECT_EQ(ctx.helper.getThisServerName("Hallmoot3"), "FromHost");
    EXPECT_TRUE(logHas("Server name = FromHost"));
    EXPECT_EQ(serverHelper::getThisServerInstanceNumber(), 1);
    EXPECT_EQ(serverHelper::getListenDescription("Spindrel"), "Spindrel");
    world().profile["Servers/Spindrel"] = "slots here";
    EXPECT_EQ(serverHelper::getListenDescription("Spindrel"), "slots here");
}

TEST_F(Names, GuestNameRequests)
{
    // A name is taken only together with its id: guest42 is in use under "0" and guest9 under "7",
    // and either name is free under another id.
    ctx.users.append("guest42", "", nullptr, 0, nullptr, "0");
    ctx.users.append("guest9", "", nullptr, 0, nullptr, "7");
    struct Case {
        std::string requested;
        // Kept apart from id because a null pointer and an empty string are different requests.
        bool nullId;
        const char* id;
        bool keeps;
    };
    // "guest" and 249 digits make 254 characters, the longest name kept; one more digit gets it
    // replaced.
    const std::string longName = "guest" + std::string(249, '1'); // 254 characters
    const Case cases[] = {
        {"guest43", false, "0", true},       {"Guest 7", false, "0", true},   {"GUEST 1 2", false, "0", true},
        {"guest", false, "0", false},        {"guest   ", false, "0", false}, // no digit
        {"guestx1", false, "0", false},      {"guest4a", false, "0", false},  {"gues42", false, "0", false},
        {"guest42", false, "0", false},    // in use under this id
        {"guest42", true, nullptr, false}, // a null id stands for "0"
        {"GUEST42", false, "1", true},     // same name, other id
        {"guest9", false, "7", false},       {"guest9", false, "0", true},    {longName, false, "0", true},
        {longName + "1", false, "0", false}, // 255 characters
    };
    for (const Case& c : cases) {
        // The number goes up before it is used, so starting from 1 makes each replacement
        // "Guest~2".
        ctx.guestNumber = 1;
        std::string out;
        std::string id = c.id ? c.id : "";
        // The result is true whether the name is kept or replaced; only out tells which.
        EXPECT_TRUE(ctx.helper.validateGuestName(c.requested.c_str(), out, c.nullId ? nullptr : &id)) << c.requested;
        if (c.keeps)
            EXPECT_EQ(out, c.requested);
        else
            EXPECT_EQ(out, "Guest~2") << c.requested;
    }
}

TEST_F(Names, NullIdNeverMatchesLobbyRecords)
{
    // Lobby records carry the unique id "": only the empty id finds them.
    ctx.users.append("guest5", "", nullptr, 0, nullptr, "");
    std::string out, empty;
    // The null id searches under "0", where no such record exists, so a name in use in the lobby
    // is let through.
    EXPECT_TRUE(ctx.helper.validateGuestName("guest5", out, nullptr));
    EXPECT_EQ(out, "guest5") << "looks free under id 0";
    EXPECT_TRUE(ctx.helper.validateGuestName("guest5", out, &empty));
    EXPECT_EQ(out, "Guest~2");
}

TEST_F(Names, GeneratedGuestNamesWarnAndGiveUp)
{
    std::string empty, out;
    // Takes the first name the generator will try, so the first attempt fails and the second gives
    // Guest~3 with one warning.
    ctx.users.append("Guest~2", "", nullptr, 0, nullptr, "");
    EXPECT_TRUE(ctx.helper.validateGuestName("nope", out, &empty));
    EXPECT_EQ(out, "Guest~3");
    EXPECT_EQ(logCount("WARNING: Guest name creation failed once."), 1);

    world().log.clear();
    // Both the counter and the list go back to the start, so Guest~2 is free again.
    ctx.guestNumber = 1;
    ctx.users.freeAll();
    EXPECT_TRUE(ctx.helper.validateGuestName("nope", out, &empty));
    EXPECT_EQ(out, "Guest~2");
    EXPECT_TRUE(world().log.empty()) << "no warning on the first try";

    // Guest~2 .. Guest~12 all taken: eleven tries, then failure.
    world().log.clear();
    ctx.guestNumber = 1;
    // Lower case on purpose: the generated "Guest~" names must collide with these whatever the
    // case.
    for (int n = 2; n <= 12; ++n)
        ctx.users.append("guest~" + std::to_string(n), "", nullptr, 0, nullptr, "");
    EXPECT_FALSE(ctx.helper.validateGuestName(nullptr, out, &empty));
    // After a failure out still holds the last name tried, so a caller has to go by the result and
    // not by the text.
    EXPECT_EQ(out, "Guest~12");
    EXPECT_EQ(ctx.guestNumber, 12u);
    // Eleven failed tries give one warning, not eleven.
    EXPECT_EQ(world().log,
              (std::vector<std::string>{"WARNING: Guest name creation failed once.", "ERROR: Guest add failed."}));
    // The next run continues from there.
    EXPECT_TRUE(ctx.helper.validateGuestName(nullptr, out, &empty));
    EXPECT_EQ(out, "Guest~13");
}

TEST_F(Names, GuestNumberWrapsAndStaysPositive)
{
    std::string out, empty;
    // The first row would wrap to 0, which is skipped, so it gives 1. The second passes the
    // largest signed value and must print as a positive number.
    const std::pair<uint32_t, const char*> cases[] = {
        {0xFFFFFFFFu, "Guest~1"}, {0x7FFFFFFFu, "Guest~2147483648"}, {41u, "Guest~42"}};
    for (auto& [start, expected] : cases) {
        ctx.guestNumber = start;
        EXPECT_TRUE(ctx.helper.validateGuestName("x", out, &empty));
        EXPECT_EQ(out, expected);
    }
}

TEST_F(Names, ReservationStrings)
{
    world().now = 1000;
    std::string out;
    // Tabs separate the fields and also end the string. The last argument leaves no trace in it.
    EXPECT_TRUE(serverHelper::createReservationString(&out, "bob", "slots", true, "spare"));
    EXPECT_EQ(out, "bob\tslots\t1\t1000\t42\t");
    world().now = 0xFFFFFFFFu;
    EXPECT_TRUE(serverHelper::createReservationString(&out, "ann", "x", false, nullptr));
    // A false flag adds a p after the random number, and the largest time prints unsigned.
    EXPECT_EQ(out, "ann\tx\t1\t4294967295\t43p\t");
    EXPECT_FALSE(serverHelper::createReservationString(nullptr, "a", "b", true, nullptr));
    // Three calls drew 42, 43 and 44, the last of them without anywhere to write.
    EXPECT_EQ(world().nextRandom, 45u) << "a random number was drawn all the same";
    EXPECT_EQ(resSep, '\t');
}

} // namespace serverHelper_test_unit
