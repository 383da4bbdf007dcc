// The rounds a video spin plays within its request, on the results the
// spin driver takes after it: the script evaluates the spin, then plays
// one round a result until it says the series is over, and must take as
// many results and pay what the server's player paid for the same queue.
// Each machine's series starts from a result that opens it, found among
// its own results and put at the head of the player's queue.
#include <random>

#include "allMachines.h"
#include "machineFactory.h"
#include "mccKit.h"
#include "clientConnection.h"
#include "scriptData.h"
#include "slotsPlayer.h"
#include "slotsTestKit.h"
#include "../../../../servers/slots/tests/testSpin.h"
#include "testSamples.h"

namespace videorounds {

namespace srv = QV_SERVER_NS;

constexpr char const* kRoundsDriver = R"(
include "machine.mcs";
int g_stops[5];
int g_words[20];
int g_more;
on event(15, 1)
{
    videoEvaluate(g_stops, g_words);
    g_more = roundsBegin();
}
on event(15, 2)
{
    g_more = roundsNext(g_stops, g_words);
}
)";

class RoundsScript {
public:
    explicit RoundsScript(uint32_t id)
    {
        std::string source, why;
        EXPECT_TRUE(slotmath::scriptData(id, source, why)) << why;
        m = std::make_unique<mcckit::Loaded>(
            mcckit::compileFiles({{"machine.mcs", source}, {"main.mcs", kRoundsDriver}}));
    }
    bool ok() const { return m->compiled.ok; }
    void set(char const* name, int i, std::int32_t v)
    {
        slotsvm::putLe32(m->vm.globals().plus(m->compiled.globalOffset.at(name) + 4 * i).span(4),
                         static_cast<std::uint32_t>(v));
    }
    std::int32_t get(char const* name) const { return m->g(m->compiled.globalOffset.at(name)); }
    // Evaluates the result (event 1: the spin, 2: a round); whether another round follows.
    bool play(const srv::tag_SLOTS_RESULT& r, int event)
    {
        for (int i = 0; i < 5; ++i)
            set("g_stops", i, r.stops[i]);
        for (int i = 0; i < 20; ++i)
            set("g_words", i, r.words[i]);
        EXPECT_EQ(m->vm.dispatchRTEvent(15, event, 0, 0, 0), 1);
        return get("g_more") != 0;
    }

    // Plays the spin on the first result and its rounds on the next, from
    // the spin words the driver cleared: as many results as the server
    // took, and the same pay.
    void expectSeries(std::vector<srv::tag_SLOTS_RESULT> const& queued, size_t taken, std::int32_t paid)
    {
        for (char const* w : {"nPay", "bHighestPay", "bJackpotHit", "nRespin", "nFeature1", "nFeature2", "nFeature3"})
            set(w, 0, 0);
        size_t used = 1;
        bool more = play(queued[0], 1);
        while (more && used < queued.size())
            more = play(queued[used++], 2);
        EXPECT_FALSE(more) << "the script wants more rounds than the server played";
        EXPECT_EQ(used, taken) << "results taken";
        EXPECT_EQ(get("nPay"), paid) << "the series' pay";
    }

private:
    std::unique_ptr<mcckit::Loaded> m;
};

class VideoRounds : public slotstest::SlotsFixture {
protected:
    slotstest::recordingConnection conn;
    srv::SlotsPlayer* p = nullptr;

    void SetUp() override
    {
        SlotsFixture::SetUp();
        srv::registerAllMachines();
        p = new srv::SlotsPlayer(ctx.users, "Ann", "Ann", &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    }

    // A result of the machine that opens its rounds at the bet.
    srv::tag_SLOTS_RESULT opener(uint32_t id, std::int32_t perLine, std::int32_t lineCount)
    {
        int c1 = 0, c2 = 0, c3 = 0, spins = 0;
        for (int tries = 0; tries < 200000; ++tries) {
            std::unique_ptr<srv::tag_SLOTS_RESULT> r =
                p->machine->MakeResultItem(srv::serverRandom(), tries % 2 == 0, c1, c2, c3, spins);
            srv::g_spin.betpl = perLine;
            srv::g_spin.lines = lineCount;
            srv::g_spin.nPay = srv::g_spin.nRespin = srv::g_spin.nFeature1 = srv::g_spin.nFeature2 =
                srv::g_spin.nFeature3 = 0;
            p->machine->CalcResult(srv::g_spin, r.get());
            if (id == 7002 ? srv::g_spin.nFeature2 != 0 : srv::g_spin.nRespin > 0)
                return *r;
        }
        ADD_FAILURE() << "no result of " << id << " opens its rounds";
        return {};
    }
};

TEST_F(VideoRounds, ScriptPlaysTheSeriesTheServerPlays)
{
    struct Case {
        uint32_t id;
        std::int32_t perLine, lineCount;
    } const cases[] = {
        {3012, 2, 5},  {3015, 1, 9}, {3017, 3, 9}, {4002, 1, 9}, {4003, 2, 15},
        {7002, 2, 25}, {8111, 2, 9}, {8115, 1, 9}, {8119, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        p->setMachine(c.id);
        ASSERT_TRUE(p->machine);
        RoundsScript script(c.id);
        ASSERT_TRUE(script.ok());
        script.set("betpl", 0, c.perLine);
        script.set("lines", 0, c.lineCount);
        for (int n = 0; n < qvtest::sample(12, 3); ++n) {
            p->refillResults(10);
            // Every other series starts from an opener; the rest from whatever comes.
            if (n % 2 == 0) {
                srv::tag_SLOTS_RESULT first = opener(c.id, c.perLine, c.lineCount);
                first.number = p->resultQueue.front().number;
                p->resultQueue.front() = first;
            }
            std::vector<srv::tag_SLOTS_RESULT> queued(p->resultQueue.begin(), p->resultQueue.end());
            p->setCredit(1000000);
            conn.clear();
            std::vector<std::int32_t> request = {110, 0, c.perLine, c.lineCount, 0, 0, 0, 0, 0, 0};
            ASSERT_TRUE(p->CalcResult(request.data(), int(request.size())));
            const std::int32_t paid = p->spin.nPay;
            // The results taken: the queue's, then those made while the series ran.
            size_t taken = conn.count(slotsMsg::SLOTS_RESULT);
            for (size_t i = 0; i < taken; ++i)
                queued.push_back(*conn.get<srv::tag_SLOTS_RESULT>(i));
            script.expectSeries(queued, taken, paid);
        }
    }
}

TEST_F(VideoRounds, SeriesStopAtAThousandRounds)
{
    // 7002's free games on a queue of results that each win fifteen more:
    // the server stops the series after 1000 games, and so must the script,
    // having taken as many results and paid the same (a total past the
    // largest word pays the largest word). A thousand games on the engine
    // take the sanitizer build over a minute: it runs in the normal build.
    if (qvtest::sample(false, true))
        GTEST_SKIP() << "the thousand-game series runs in the normal build";
    p->setMachine(7002);
    ASSERT_TRUE(p->machine);
    RoundsScript script(7002);
    ASSERT_TRUE(script.ok());
    script.set("betpl", 0, 10);
    script.set("lines", 0, 25);
    p->refillResults(10);
    srv::tag_SLOTS_RESULT first = opener(7002, 10, 25);
    // A free game that wins fifteen more.
    srv::tag_SLOTS_RESULT again{};
    bool found = false;
    int c1 = 0, c2 = 0, c3 = 0, spins = 0;
    for (int tries = 0; tries < 400000 && !found; ++tries) {
        std::unique_ptr<srv::tag_SLOTS_RESULT> r =
            p->machine->MakeResultItem(srv::serverRandom(), false, c1, c2, c3, spins);
        srv::g_spin.nPay = srv::g_spin.nFeature2 = 0;
        int held[6] = {};
        p->machine->CalcRespinResult(srv::g_spin, r.get(), held);
        if (srv::g_spin.nFeature2 != 0) {
            again = *r;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    p->resultQueue.clear();
    p->resultQueue.push_back(first);
    for (int i = 0; i < 1100; ++i)
        p->resultQueue.push_back(again);
    std::vector<srv::tag_SLOTS_RESULT> queued(p->resultQueue.begin(), p->resultQueue.end());
    p->setCredit(1000000);
    conn.clear();
    std::vector<std::int32_t> request = {110, 0, 10, 25};
    ASSERT_TRUE(p->CalcResult(request.data(), int(request.size())));
    const std::int32_t paid = p->spin.nPay;
    size_t taken = conn.count(slotsMsg::SLOTS_RESULT);
    ASSERT_EQ(taken, 1001u) << "the spin and a thousand free games";
    script.expectSeries(queued, taken, paid);
}

} // namespace videorounds
