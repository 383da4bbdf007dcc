// What slotmath prints: one row shape in the JSON of every machine family,
// and machines worked side by side coming back in catalogue order.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "allMachines.h"
#include "machineFactory.h"
#include "sharedPayMath.h"
#include "sideBySide.h"
#include "slotmathCore.h"
#include "video2Machine.h"
#include "video2Math.h"
#include "videoMath.h"
#include "testWait.h"

namespace slotmath_output_test {

namespace {

using namespace slotmath;

// The rows of the array that follows "group": each row's keys in order
// and its text.
struct row {
    std::vector<std::string> keys;
    std::string text;
};

// A text search, not a JSON parser: a row ends at the first closing brace after its opening one,
// so rows must be flat objects. A missing group gives an empty list, which the caller's row count
// check turns into a failure.
std::vector<row> rowsOf(const std::string& json, const std::string& group)
{
    std::vector<row> rows;
    size_t at = json.find("\"" + group + "\": [");
    if (at == std::string::npos)
        return rows;
    at = json.find('[', at) + 1;
    // Matches a quoted name followed by a colon, so string values such as the method's are not
    // taken for keys.
    static const std::regex key("\"([a-z_]+)\":");
    while (at < json.size() && json[at] != ']') {
        size_t open = json.find('{', at), close = json.find('}', open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        row r;
        r.text = json.substr(open, close - open + 1);
        for (std::sregex_iterator k(r.text.begin(), r.text.end(), key), end; k != end; ++k)
            r.keys.push_back((*k)[1]);
        rows.push_back(r);
        at = close + 1;
        // Steps over the separators, so that the loop condition sees the closing bracket after the
        // last row and does not run on into a later array.
        while (at < json.size() && (json[at] == ',' || json[at] == ' '))
            ++at;
    }
    return rows;
}

// Reads the first number under the key, or -1 if the key is absent. The quotes in the search keep
// "bet" from matching "betpl". The 4 counts two quotes, the colon and the space: for "bet" the
// number starts 3 + 4 = 7 characters on. Decimals are cut off, so this suits whole numbers only.
long long numberAt(const std::string& text, const std::string& key)
{
    size_t at = text.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size() + 4);
}

struct familyCase {
    const char* family;
    // A function rather than a string, so each family's figures are worked out inside the loop,
    // under its own trace.
    std::function<std::string()> json;
    const char* group;  // today's grouping name
    const char* betKey; // "played" on the classic machines, else "bet"
    const char* method;
};

TEST(SlotmathJson, EveryFamilyWritesTheSameRowKeys)
{
    QV_SERVER_NS::registerAllMachines();
    const familyCase cases[] = {
        {"classic",
         [] {
             auto* d = QV_SERVER_NS::findClassicDesign(1044);
             // An unknown design gives an empty text, which fails the row count check below
             // instead of dereferencing null.
             return d ? figuresJson(*d, exactFigures(*d)) : std::string();
         },
         "by_played", "played", "exact"},
        {"shared pay", [] { return sharedFiguresJson(2001, sharedExactFigures(2001)); }, "by_bet", "bet", "exact"},
        {"first video series",
         [] {
             return videoJson(3001, {simulateVideo(3001, 1, 1, 300, 5), simulateVideo(3001, 9, 5, 300, 5)});
         },
         "by_bet", "bet", "simulated"},
        {"second video series",
         [] {
             auto* d = QV_SERVER_NS::findVideo2Data(4001);
             return d ? video2Report(*d, 0, 0, 300, 5, true) : std::string();
         },
         "by_betpl", "bet", "simulated"},
    };
    for (const familyCase& c : cases) {
        SCOPED_TRACE(c.family);
        std::string json = c.json();
        std::vector<row> rows = rowsOf(json, c.group);
        ASSERT_GE(rows.size(), 2u) << json;
        const std::vector<std::string> shape = {c.betKey,      "lines",       "betpl",       "rtp",   "hit",
                                                "rtp_steered", "hit_steered", "jackpot_hit", "spins", "method"};
        for (const row& r : rows) {
            // Must come before the comparison, which takes the first shape.size() keys and would
            // otherwise run past the end. A family may add keys of its own after the common ones.
            ASSERT_GE(r.keys.size(), shape.size()) << r.text;
            EXPECT_EQ(std::vector<std::string>(r.keys.begin(), r.keys.begin() + long(shape.size())), shape) << r.text;
            EXPECT_NE(r.text.find(std::string("\"method\": \"") + c.method + "\""), std::string::npos) << r.text;
            // Checks both directions: an exact row must say 0 spins, and a simulated row must not.
            EXPECT_EQ(numberAt(r.text, "spins") == 0, std::string(c.method) == "exact") << r.text;
            long long lines = numberAt(r.text, "lines"), betpl = numberAt(r.text, "betpl");
            EXPECT_GE(lines, 1) << r.text;
            EXPECT_GE(betpl, 1) << r.text;
            // Shared pay is left out because its coins need not fill the lines evenly: 4 coins on
            // machine 6001 are 3 lines with at most 2 on one, and 3 x 2 is not 4.
            if (std::string(c.betKey) == "bet" && std::string(c.family) != "shared pay") {
                EXPECT_EQ(numberAt(r.text, "bet"), lines * betpl) << r.text;
            }
        }
    }
}

// The shared-pay bet word, read as lines and coins a line.
TEST(SlotmathJson, SharedPayBetShape)
{
    // On 6001 the coins go round the lines: 4 coins lie 2, 1, 1, so betpl is the largest share,
    // while 2 coins reach only two lines with 1 each.
    struct shapeCase {
        uint32_t id; // a machine of the bet word
        sharedBet bet;
        int lines, betpl;
    } const cases[] = {
        {2001, {2, 0, 2}, 1, 2}, // coins played on one line
        {6001, {4, 0, 4}, 3, 2}, // coins filling three lines: at most 2 on one
        {6001, {2, 0, 2}, 2, 1},
        {3010, {3, 0, 3}, 1, 3}, // coins a line
    };
    for (const shapeCase& c : cases) {
        int lines = 0, betpl = 0;
        betShape(c.id, c.bet, lines, betpl);
        EXPECT_EQ(lines, c.lines) << c.id << " bet " << c.bet.word2;
        EXPECT_EQ(betpl, c.betpl) << c.id << " bet " << c.bet.word2;
    }
}

// A run of pieces that say which piece they are.
sideBySide numbered(int jobs, std::vector<std::string>& shown)
{
    // The done callback keeps a reference to shown, so the caller's vector must outlive the run.
    // The process id is read inside work, so the text tells which process did the piece.
    sideBySide run;
    run.jobs = jobs;
    run.work = [](size_t i) {
        return pieceResult{0, "piece " + std::to_string(i) + " in " + std::to_string(::getpid())};
    };
    run.done = [&shown](size_t i, const pieceResult& r) {
        // A search from position 0 is a starts-with test, and the space after the number keeps
        // piece 1 from matching piece 10.
        EXPECT_EQ(r.text.rfind("piece " + std::to_string(i) + " ", 0), 0u) << r.text;
        shown.push_back(r.text);
    };
    return run;
}

TEST(SideBySide, ResultsComeBackInPieceOrder)
{
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> shown;
        sideBySide run = numbered(jobs, shown);
        // Starts the pieces last to first, so that the order of starting differs from the order of
        // the indexes.
        if (jobs > 1)
            run.startOrder = {6, 5, 4, 3, 2, 1, 0};
        ASSERT_TRUE(runSideBySide(7, run));
        ASSERT_EQ(shown.size(), 7u);
        const std::string self = " in " + std::to_string(::getpid());
        // With one job the pieces run in the test's own process; with three, each must carry
        // another process id. The size test comes first because the unsigned subtraction would
        // wrap on a shorter text and compare would throw.
        for (const std::string& s : shown)
            EXPECT_EQ(s.size() > self.size() && s.compare(s.size() - self.size(), self.size(), self) == 0, jobs == 1)
                << s;
    }
}

// Each piece waits until every piece has begun: one by one, the first would
// wait in vain.
TEST(SideBySide, PiecesRunAtTheSameTime)
{
    std::string dir = testing::TempDir() + "sideBySide" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    sideBySide run;
    // Must be no less than the four pieces: with three jobs the fourth could not begin until
    // another ended, and the others would wait for it.
    run.jobs = 4;
    run.work = [&dir](size_t i) {
        // The sign of having begun is a file, since pieces in separate processes do not see each
        // other's memory. The process id in the folder's name keeps test runs at the same time
        // apart.
        std::FILE* f = std::fopen((dir + "/" + std::to_string(i)).c_str(), "w");
        if (f)
            std::fclose(f);
        bool const met = testwait::poll(
            [&dir] {
                size_t begun = 0;
                for (size_t k = 0; k < 4; ++k)
                    begun += std::filesystem::exists(dir + "/" + std::to_string(k));
                return begun == 4;
            },
            10);
        return met ? pieceResult{0, "met"} : pieceResult{1, "alone"};
    };
    std::vector<std::string> texts;
    run.done = [&texts](size_t, const pieceResult& r) { texts.push_back(r.text); };
    EXPECT_TRUE(runSideBySide(4, run));
    EXPECT_EQ(texts, std::vector<std::string>(4, "met"));
    // Reached even when the checks above fail, as they are EXPECTs and do not leave the test.
    std::filesystem::remove_all(dir);
}

// A failed piece, one that dies and one with more output than a pipe holds:
// the run says it failed, and every other piece still comes back whole.
TEST(SideBySide, FailuresAreReportedAndTheRestDelivered)
{
    // 1 << 20 is 1048576 bytes, while a Linux pipe holds 65536 by default. The piece can finish
    // writing only if the parent reads while it runs; waiting for its exit first would hang both.
    const std::string big(1 << 20, 'x');
    sideBySide run;
    // More than one job is essential: a single job runs the work in this process, and the SIGKILL
    // below would end the test itself.
    run.jobs = 2;
    run.work = [&big](size_t i) {
        if (i == 1)
            return pieceResult{3, "refused"};
        if (i == 2)
            std::raise(SIGKILL);
        return pieceResult{0, i == 3 ? big : "fine"};
    };
    std::vector<pieceResult> got;
    size_t endedCalls = 0;
    run.done = [&got](size_t, const pieceResult& r) { got.push_back(r); };
    // Keeps the count from the latest call, so a final 5 shows that the refused and the killed
    // piece are counted as ended too.
    run.ended = [&endedCalls](size_t, const pieceResult&, size_t ended) { endedCalls = ended; };
    EXPECT_FALSE(runSideBySide(5, run));
    // Stops here if a piece is lost, since the checks below index got directly.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(endedCalls, 5u);
    EXPECT_EQ(got[0].status, 0);
    EXPECT_EQ(got[1].status, 3);
    EXPECT_EQ(got[1].text, "refused");
    EXPECT_NE(got[2].status, 0);
    // SIGKILL cannot be caught, so the piece returns no text of its own; the message naming the
    // signal has to come from the runner.
    EXPECT_NE(got[2].text.find("signal 9"), std::string::npos) << got[2].text;
    EXPECT_EQ(got[3].status, 0);
    EXPECT_EQ(got[3].text, big);
    EXPECT_EQ(got[4].text, "fine");
}

} // namespace

} // namespace slotmath_output_test
