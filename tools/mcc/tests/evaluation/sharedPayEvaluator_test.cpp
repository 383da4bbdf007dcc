// The shared-pay engine script pays what the server's shared-pay machine
// judges: the machine's class row, strips and rulebook come from slotmath's
// export, the script runs on the real engine, the server's judgement runs
// on the same stops, result words and bet words (any values, in range or
// not), and every spin word the judgement leaves must agree.
#include <cstdlib>
#include <map>
#include <random>

#include "evalWords.h"
#include "mccKit.h"
#include "scriptData.h"
#include "scriptDataSharedPay.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "../../../../servers/slots/tests/testSpin.h"
#include "testSamples.h"

namespace sharedpayeval {

namespace srv = QV_SERVER_NS;

constexpr char const* kSharedPayDriver = R"(
include "machine.mcs";
int g_stops[5];
int g_words[2];
on event(15, 1)
{
    sharedPayEvaluate(g_stops, g_words[0], g_words[1]);
}
)";

// The server's spin words, in the script's g_spin order.
std::int32_t* const kSpinWords[] = {&srv::g_spin.played,  &srv::g_spin.lines,       &srv::g_spin.betpl,
                                    &srv::g_spin.nPay,    &srv::g_spin.bHighestPay, &srv::g_spin.bJackpotHit,
                                    &srv::g_spin.nRespin, &srv::g_spin.nFeature1,   &srv::g_spin.nFeature2,
                                    &srv::g_spin.randph1, &srv::g_spin.randph2,     &srv::g_spin.nFeature3};
constexpr int kSpinCount = int(sizeof kSpinWords / sizeof *kSpinWords);

class SharedPayScript {
public:
    explicit SharedPayScript(uint32_t id)
    {
        std::string source, why;
        EXPECT_TRUE(slotmath::scriptData(id, source, why)) << why;
        m = std::make_unique<mcckit::Loaded>(
            mcckit::compileFiles({{"machine.mcs", source}, {"main.mcs", kSharedPayDriver}}));
    }
    bool ok() const { return m->compiled.ok; }
    void set(char const* name, int i, std::int32_t v)
    {
        slotsvm::putLe32(m->vm.globals().plus(m->compiled.globalOffset.at(name) + 4 * i).span(4),
                         static_cast<std::uint32_t>(v));
    }
    std::int32_t get(char const* name, int i) const { return m->g(m->compiled.globalOffset.at(name) + 4 * i); }
    // Runs the script from the spin words `start`; returns the words it leaves.
    std::vector<std::int32_t> run(const srv::tag_SLOTS_RESULT& r, std::vector<std::int32_t> const& start)
    {
        for (int i = 0; i < 5; ++i)
            set("g_stops", i, r.stops[i]);
        for (int i = 0; i < 2; ++i)
            set("g_words", i, static_cast<std::int32_t>(r.words[i]));
        for (int i = 0; i < kSpinCount; ++i)
            set("g_spin", i, start[i]);
        EXPECT_EQ(m->vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
        std::vector<std::int32_t> out;
        for (int i = 0; i < kSpinCount; ++i)
            out.push_back(get("g_spin", i));
        return out;
    }

private:
    std::unique_ptr<mcckit::Loaded> m;
};

std::vector<std::int32_t> serverJudges(const srv::sharedPayMachine& machine, const srv::tag_SLOTS_RESULT& r,
                                       std::vector<std::int32_t> const& start)
{
    std::fill(std::begin(srv::g_spin.RR), std::end(srv::g_spin.RR), 0);
    for (int i = 0; i < kSpinCount; ++i)
        *kSpinWords[i] = start[i];
    machine.judge(srv::g_spin, r);
    std::vector<std::int32_t> out;
    for (std::int32_t* w : kSpinWords)
        out.push_back(*w);
    return out;
}

using evalwords::someWord;

TEST(SharedPayEvaluator, PaysWhatTheServerPaysForStopsWordsAndBets)
{
    // The server judges many spins; the script runs the first few of every
    // distinct outcome (so the rare rows, draws and steps the strips reach)
    // and a regular sample of the rest.
    int const spins = qvtest::sample(15000, 1500);
    int const perOutcome = qvtest::sample(3, 1);
    int const every = qvtest::sample(200, 1000);
    std::vector<uint32_t> ids = slotmath::sharedPayScriptMachines();
    EXPECT_EQ(ids.size(), 81u) << "every listed shared-pay machine";
    // The sanitizer build takes every third machine.
    size_t const machineStep = size_t(qvtest::sample(1, 3));
    std::mt19937 g(42);
    for (size_t k = 0; k < ids.size(); k += machineStep) {
        uint32_t const id = ids[k];
        SCOPED_TRACE(id);
        const srv::sharedPayClass* c = srv::findSharedPayClass(id);
        const srv::sharedPayData* d = srv::findSharedPayData(id);
        ASSERT_TRUE(c && d);
        srv::sharedPayMachine machine(*c, *d);
        SharedPayScript e(id);
        ASSERT_TRUE(e.ok());
        int wins = 0;
        std::map<std::vector<std::int32_t>, int> seen;
        for (int n = 0; n < spins; ++n) {
            srv::tag_SLOTS_RESULT r{};
            for (int i = 0; i < d->reels && i < 5; ++i)
                r.stops[i] = mShort(g() % uint32_t(std::max(1, d->counts[i])));
            r.words[0] = mLong(someWord(g));
            r.words[1] = mLong(someWord(g));
            // Bet words from none to one past the most; the spin words a
            // spin starts from are 0.
            std::vector<std::int32_t> start(kSpinCount, 0);
            start[0] = std::int32_t(g() % (c->maxBet + 2u));
            start[1] = std::int32_t(g() % (c->lines + 2u));
            start[2] = std::int32_t(g() % (c->maxBet + 2u));
            for (int i = 6; i < kSpinCount; ++i)
                start[i] = n % 2 ? someWord(g) : 0;
            std::vector<std::int32_t> want = serverJudges(machine, r, start);
            // The outcome: the words the judgement set (a word it left as it
            // came counts as untouched, whatever junk it held; a reduced
            // pre-drawn word counts only as large).
            std::vector<std::int32_t> outcome;
            for (int i = 3; i < kSpinCount; ++i)
                outcome.push_back(want[i] == start[i] ? INT32_MIN : std::abs(want[i]) > 9999 ? INT32_MAX : want[i]);
            if (seen[outcome]++ >= perOutcome && n % every != 0)
                continue;
            std::vector<std::int32_t> got = e.run(r, start);
            ASSERT_EQ(got, want) << "stops " << r.stops[0] << " " << r.stops[1] << " " << r.stops[2] << " played "
                                 << start[0] << " lines " << start[1] << " betpl " << start[2];
            wins += want[3] > 0;
            // A machine paid line by line leaves each line's coins.
            for (int i = 0; srv::ownLineRulesOf(id) && i < 15; ++i)
                ASSERT_EQ(e.get("g_linewon", i), srv::g_spin.g_linewon[i]) << "line " << i + 1;
        }
        EXPECT_GT(wins, 0);
    }
}

} // namespace sharedpayeval
