// The bonuses players play on the client (8019, 8022, 8025, 8026, 8027),
// through the shipped scripts with the slots server of this process behind
// them: a result holding the bonus is put first in both queues, the bonus
// is played with random presses of the bonus buttons, and the trace of
// that spin is read: the reset and the reports, every one inside the
// server's bounds, then the spin, and nothing after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "bonusPlay.h"
#include "machineRun.h"
#include "shellTrace.h"
#include "spinContext.h"

namespace clientBonus_test_unit {

namespace srv = QV_SERVER_NS;
using scriptdesk::MachineRun;
using shelltrace::Call;
using shelltrace::callsIn;
using shelltrace::expectSameMoney;

// The first word of a spin message. Bonus messages begin with 130 to 139, so the first word tells
// the two apart.
constexpr std::int32_t kSpin = 110;

// Brings a machine up ready to spin: the money, then event 27, then the bet. A run that failed to
// start is returned all the same, because a fatal assertion cannot be used in a function that
// returns a value; the callers check ok() themselves.
std::unique_ptr<MachineRun> started(std::uint32_t id, std::uint32_t seed, int bet)
{
    auto run =
        std::make_unique<MachineRun>(id, seed, scriptdesk::ServerMoney{10000000, qvMoney::Money::cents(10000000), 1});
    EXPECT_TRUE(run->ok()) << run->why;
    if (!run->ok())
        return run;
    run->raise(27, 0);
    EXPECT_TRUE(run->betTo(bet));
    return run;
}

// A repeatable source of presses. The state lives in the returned function, so its draws follow
// one another, while a new drawsFrom with the same seed starts over. The upper half of the state
// is used: seed 1, asked for one of 5, first gives 17079 % 5 = 4. `n` must not be 0.
std::function<unsigned(unsigned)> drawsFrom(std::uint32_t seed)
{
    return [state = seed * 2654435761u + 7](unsigned n) mutable {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % n;
    };
}

// A printing stage's limit as the server draws it from the result's word.
std::int32_t stageLimit(int stage, std::int32_t word)
{
    // The stage must be 0 to 6. The word is taken as unsigned so that a negative one cannot lower
    // the limit below the minimum: word 8 leaves 2, so 5 at stage 0 and 3 at stage 6; word -1
    // leaves 0, so 3 at stage 0, where a signed remainder would give 2.
    static constexpr int kMin[7] = {3, 3, 2, 2, 2, 1, 1};
    return std::int32_t(std::uint32_t(word) % 3u) + kMin[stage];
}

struct Case {
    std::uint32_t id;
    std::int32_t reset; // 0: the machine's report replaces the last
    std::function<bool(const QV_SERVER_NS::SpinContext&)> holds;
    // Checks the reports (between the reset and the spin) against the
    // server's bounds; the result's words for bounds drawn from them.
    std::function<void(std::vector<Call> const&, std::int32_t const* words, QV_SERVER_NS::SpinContext const&)> inBounds;
};

// The checks get the reports without the reset and the spin. A failed ASSERT inside one ends that
// check only; the test that called it goes on.
std::vector<Case> cases()
{
    return {
        {8019, 130, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 > 0; },
         [](std::vector<Call> const& reports, std::int32_t const*, QV_SERVER_NS::SpinContext const&) {
             EXPECT_LE(reports.size(), 8u) << "a ninth move overwrites the first";
             // A move is told by its first word alone, so a report with a further word fails too.
             for (Call const& c : reports)
                 EXPECT_TRUE(c.words == std::vector<std::int32_t>{131} || c.words == std::vector<std::int32_t>{132});
         }},
        {8022, 135, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature1 == 1; },
         [](std::vector<Call> const& reports, std::int32_t const*, QV_SERVER_NS::SpinContext const&) {
             EXPECT_LE(reports.size(), 6u) << "a seventh pick is ignored";
             for (Call const& c : reports) {
                 // Fatal, because the words are indexed below.
                 ASSERT_EQ(c.words.size(), 3u);
                 EXPECT_EQ(c.words[0], 136);
                 EXPECT_TRUE(c.words[1] >= 1 && c.words[1] <= 18) << c.words[1];
                 EXPECT_TRUE(c.words[2] >= 0 && c.words[2] <= 60) << c.words[2];
             }
         }},
        {8025, 133, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature1 > 0; },
         [](std::vector<Call> const& reports, std::int32_t const* words, QV_SERVER_NS::SpinContext const&) {
             EXPECT_LE(reports.size(), 7u);
             // The limit changes with stage and result, so report i is held against word i of the
             // result. With words[2] = 7, stage 2 allows 7 % 3 + 2 = 3, and the report may say 1
             // to 3.
             for (size_t i = 0; i < reports.size(); ++i) {
                 std::vector<std::int32_t> const& w = reports[i].words;
                 ASSERT_EQ(w.size(), 3u);
                 EXPECT_EQ(w[0], 134);
                 EXPECT_EQ(w[1], std::int32_t(i)) << "stages in order from the first";
                 EXPECT_TRUE(w[2] >= 1 && w[2] <= stageLimit(int(i), words[i])) << "stage " << i << ": " << w[2];
             }
         }},
        {8026, 137, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 > 0; },
         [](std::vector<Call> const& reports, std::int32_t const*, QV_SERVER_NS::SpinContext const&) {
             EXPECT_LE(reports.size(), 8u);
             for (size_t i = 0; i < reports.size(); ++i) {
                 // The same shape as 8025's reports, a stage counted from 0 and a value, but with
                 // one fixed range for all stages.
                 std::vector<std::int32_t> const& w = reports[i].words;
                 ASSERT_EQ(w.size(), 3u);
                 EXPECT_EQ(w[0], 138);
                 EXPECT_EQ(w[1], std::int32_t(i));
                 EXPECT_TRUE(w[2] >= 1 && w[2] <= 35) << w[2];
             }
         }},
        {8027, 0, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 > 0; },
         [](std::vector<Call> const& reports, std::int32_t const*, QV_SERVER_NS::SpinContext const& s) {
             // Exactly one report is needed even when its value is 0, which is within the bounds.
             ASSERT_EQ(reports.size(), 1u);
             ASSERT_EQ(reports[0].words.size(), 2u);
             EXPECT_EQ(reports[0].words[0], 139);
             // The allowance of the spin just played.
             EXPECT_TRUE(reports[0].words[1] >= 0 && reports[0].words[1] <= s.nFeature2) << reports[0].words[1];
         }},
    };
}

TEST(ClientBonus, TheResetAndTheReportsGoJustBeforeTheSpinHoldingTheBonus)
{
    for (Case const& c : cases())
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.id << " seed " << seed);
            auto run = started(c.id, seed, 2);
            ASSERT_TRUE(run->ok());
            std::int32_t lines = run->global("sh_lines");
            scriptdesk::SpinResult made;
            // The bet and the lines must be those the script will spin with, or the server could
            // evaluate the spin differently from the result `holds` accepted.
            ASSERT_TRUE(run->server->makeFirst(2, lines, c.holds, 400000, made)) << "no result holds the bonus";
            // The server's queue already has this result in front; the desk's must match it, or
            // script and server would play different results.
            run->desk->replaceFront(made);
            run->desk->clearTrace();
            run->press("spin");
            // The press alone must send nothing: the spin waits until the bonus has been played.
            EXPECT_EQ(run->server->requests, 0) << "sent before the play";
            ASSERT_GT(scriptdesk::playClientBonus(*run, drawsFrom(seed)), 0);
            std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
            // Fatal, because the range of reports below needs a message before the closing spin,
            // and a reset where the machine has one.
            ASSERT_GE(sent.size(), 2u);
            for (Call const& s : sent)
                EXPECT_TRUE(!s.words.empty() && (s.words[0] == kSpin || (s.words[0] >= 130 && s.words[0] <= 139)));
            EXPECT_EQ(sent.back().words.at(0), kSpin) << "nothing once the spin is sent";
            size_t first = 0;
            if (c.reset) {
                EXPECT_EQ(sent.front().words, std::vector<std::int32_t>{c.reset});
                first = 1;
            }
            // What lies between the reset and the spin. For 8022, messages {135}, {136, 4, 20} and
            // {110 ...} leave the one report {136, 4, 20}; 8027 has no reset, so its range starts
            // at the first message.
            std::vector<Call> reports(sent.begin() + std::ptrdiff_t(first), sent.end() - 1);
            for (Call const& r : reports)
                EXPECT_NE(r.words.at(0), kSpin) << "one spin only";
            // Read after the play, when the server has evaluated the spin, so that bounds taken
            // from the spin context belong to this bonus.
            c.inBounds(reports, made.words, run->server->lastSpin());
            EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
            expectSameMoney(*run);
            // The next spin reports nothing unless it holds a bonus of its own.
            run->desk->clearTrace();
            run->press("spin");
            // A return of 0 means no bonus was waiting. The second result is drawn freely and may
            // hold one by chance; its messages are then left unchecked, but the money is still
            // compared.
            if (scriptdesk::playClientBonus(*run, drawsFrom(seed)) == 0) {
                sent = callsIn(run->desk->trace, "SendMsgToServer");
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0].words.at(0), kSpin);
            }
            expectSameMoney(*run);
        }
}

// Whether each of `ids` is shown after the trace's setVisible calls: a
// layout's buttons are made shown.
std::map<std::int32_t, bool> shownAfter(std::vector<std::string> const& trace, std::vector<std::int32_t> const& ids,
                                        std::map<std::int32_t, bool> shown = {})
{
    // emplace leaves ids already in the map alone, so a state read from an earlier trace carries
    // on after that trace is cleared.
    for (std::int32_t id : ids)
        shown.emplace(id, true);
    // The first word is the flag, the rest are sprites, and a later call overrides an earlier one.
    // With only 40 tracked, the words 0 40 41 hide 40 and pass over 41.
    for (Call const& c : callsIn(trace, "setVisible"))
        for (size_t i = 1; i < c.words.size(); ++i)
            if (shown.count(c.words[i]))
                shown[c.words[i]] = c.words[0] != 0;
    return shown;
}

// The pack of the client-played bonuses draws its first five buttons
// without a role as "BONUS 1-5" on every machine of it; a machine shows
// them only while its player plays its bonus, and only those it is played
// with: never a button greyed for good.
TEST(ClientBonus, ABonusButtonIsSeenOnlyWhileItActs)
{
    std::vector<Case> const bonuses = cases();
    for (std::uint32_t id = 8001; id <= 8030; ++id) {
        SCOPED_TRACE(id);
        auto run = started(id, 1, 1);
        ASSERT_TRUE(run->ok());
        std::vector<std::int32_t> roleless, acting;
        for (auto const& [role, sprite] : run->face.buttons)
            if (role == "none" && sprite > 0)
                roleless.push_back(sprite);
        ASSERT_FALSE(roleless.empty());
        // The script's own constants tell which buttons the bonus is played with; one that is not
        // positive is left out.
        for (int k = 0; k < 5; ++k)
            if (long long b = run->constant("SPRITE_BONUS" + std::to_string(k)); b > 0)
                acting.push_back(std::int32_t(b));
        // Needs the trace from the load on, not yet cleared: a button counts as shown until some
        // call hides it.
        std::map<std::int32_t, bool> shown = shownAfter(run->desk->trace, roleless);
        for (std::int32_t b : roleless)
            EXPECT_FALSE(shown[b]) << "button " << b << " shown with the shell at rest";
        auto bonus = std::find_if(bonuses.begin(), bonuses.end(), [id](Case const& c) { return c.id == id; });
        // Holds both ways: a machine with such constants must be in cases(), and one in cases()
        // must have them.
        EXPECT_EQ(!acting.empty(), bonus != bonuses.end());
        if (bonus == bonuses.end())
            continue;
        scriptdesk::SpinResult made;
        ASSERT_TRUE(run->server->makeFirst(1, run->global("sh_lines"), bonus->holds, 400000, made));
        run->desk->replaceFront(made);
        run->desk->clearTrace();
        run->press("spin");
        ASSERT_TRUE(scriptdesk::bonusWaiting(*run));
        // The trace was cleared before the press, so the state at rest is handed on; a button that
        // no call has touched since keeps it.
        shown = shownAfter(run->desk->trace, roleless, shown);
        std::set<std::int32_t> enabled;
        // Gathers the sprites switched on since the press, which are the calls whose first word is
        // 1.
        for (Call const& c : callsIn(run->desk->trace, "enable_sprites"))
            if (!c.words.empty() && c.words.front() == 1)
                enabled.insert(c.words.begin() + 1, c.words.end());
        for (std::int32_t b : roleless) {
            bool acts = std::find(acting.begin(), acting.end(), b) != acting.end();
            // Being shown and being enabled are checked apart, so a button that is visible but
            // greyed fails, as does one enabled without a part in the bonus.
            EXPECT_EQ(shown[b], acts) << "button " << b << " in the play";
            EXPECT_EQ(enabled.count(b) != 0, acts) << "button " << b << " in the play";
        }
        run->desk->clearTrace();
        ASSERT_GT(scriptdesk::playClientBonus(*run, drawsFrom(1)), 0);
        shown = shownAfter(run->desk->trace, roleless, shown);
        for (std::int32_t b : roleless)
            EXPECT_FALSE(shown[b]) << "button " << b << " shown after the play";
    }
}

// Leaves while the spin is still held back for the bonus, so both the reports and the spin itself
// must be dropped.
TEST(ClientBonus, AMachineLeftDuringThePlaySendsNothing)
{
    auto run = started(8026, 5, 1);
    ASSERT_TRUE(run->ok());
    scriptdesk::SpinResult made;
    ASSERT_TRUE(run->server->makeFirst(
        1, run->global("sh_lines"), [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 > 0; }, 400000, made));
    run->desk->replaceFront(made);
    run->desk->clearTrace();
    run->press("spin");
    ASSERT_TRUE(scriptdesk::bonusWaiting(*run));
    run->raise(20, 8026);
    // Presses that come after the leaving must not take the bonus up again and so release the held
    // spin.
    for (int k = 0; k < 5; ++k)
        run->raise(15, std::int32_t(run->constant("SPRITE_BONUS" + std::to_string(k))));
    EXPECT_TRUE(callsIn(run->desk->trace, "SendMsgToServer").empty());
    // The trace shows what the script tried to send, this count what reached the server.
    EXPECT_EQ(run->server->requests, 0);
}

TEST(ClientBonus, OtherLinePayMachinesWaitForNoPlay)
{
    // 8014 has no client-played bonus: every spin goes at once.
    auto run = started(8014, 1, 1);
    ASSERT_TRUE(run->ok());
    for (int i = 0; i < 20; ++i) {
        // Cleared for each spin, so that the count of one message below is for this spin alone.
        run->desk->clearTrace();
        run->press("spin");
        EXPECT_FALSE(scriptdesk::bonusWaiting(*run));
        std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words.at(0), kSpin);
    }
}

} // namespace clientBonus_test_unit
