// Randomized message sequences against the server: whatever arrives in
// whatever order, nothing crashes, every record sent encodes, and once the
// connections are gone no user record, group or count is left.
#include "lobbyTestKit.h"
#include "messageDriver.h"

#include <random>
#include "sourceEnvironment.h"

namespace messages_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

class Messages : public ServerFixture {
protected:
    void beforeEntry() override
    {
        writeFile(prefsPath("Lobby/addon3Drive.txt"),
                  "2\nDriveGame\nmod\nDrive\n0\n0\n\n\n0\n\n0\nOther\nmod2\nOther Game\n0\n0\n\n\n0\n\n0\n");
    }
};

TEST_F(Messages, RandomSequencesLeaveNothingBehind)
{
    std::mt19937 rng(20261214);
    // Bytes biased towards small values, so that short valid records and the
    // interesting operations come up often.
    std::uniform_int_distribution<int> small(0, 15), any(0, 255), coin(0, 3);
    size_t loggedIn = 0;
    for (int run = 0; run < 1500; ++run) {
        std::vector<uint8_t> bytes(size_t(50 + any(rng) * 4));
        for (auto& b : bytes)
            b = uint8_t(coin(rng) ? small(rng) | (any(rng) & 0xF0) : any(rng));
        bool clean =
            lobbydrive::drive(bytes.data(), bytes.size(), [](uint32_t ms) { lobbytest::clock()->advance(ms); });
        ASSERT_TRUE(clean) << "run " << run;
        loggedIn += countLog("PINGSTAT");
        logLines().clear();
    }
    // The sequences do reach logged-in users (their records log statistics).
    EXPECT_GT(loggedIn, 200u);
    std::cout << "users logged in over all runs: " << loggedIn << "\n";
}

} // namespace

} // namespace messages_test_unit
