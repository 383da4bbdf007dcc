// The classic evaluator and the ported line rules pay, stop for stop and
// bet for bet, what the server's classicEvaluate pays: the machine's data
// comes from slotmath's export, the script runs on the real engine. Every
// machine whose rule module exists is checked at every bet from 0 to one
// past its most.
#include <algorithm>
#include <map>
#include <filesystem>

#include "classicMachine.h"
#include "mccKit.h"
#include "scriptData.h"
#include "slotmathCore.h"
#include "testSamples.h"

namespace {

constexpr char const* kDriver = R"(
include "machine.mcs";
int g_stops[3];
int g_bet;
int g_pay;
int g_top;
on event(15, 1)
{
    g_pay = classicEvaluate(g_stops, g_bet);
    g_top = g_topAward;
}
)";

class Evaluator {
public:
    explicit Evaluator(uint32_t id)
    {
        std::string source, why;
        EXPECT_TRUE(slotmath::scriptData(id, source, why)) << why;
        m = std::make_unique<mcckit::Loaded>(mcckit::compileFiles({{"machine.mcs", source}, {"main.mcs", kDriver}}));
    }
    bool ok() const { return m->compiled.ok; }
    void set(char const* name, int i, std::int32_t v)
    {
        slotsvm::putLe32(m->vm.globals().plus(m->compiled.globalOffset.at(name) + 4 * i).span(4),
                         static_cast<std::uint32_t>(v));
    }
    QV_SERVER_NS::linePay run(int const* stops, int bet)
    {
        for (int r = 0; r < 3; ++r)
            set("g_stops", r, stops[r]);
        set("g_bet", 0, bet);
        EXPECT_EQ(m->vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
        return {m->word("g_pay"), m->word("g_top") != 0};
    }

private:
    std::unique_ptr<mcckit::Loaded> m;
};

// The machines whose rule module has been ported so far.
std::vector<uint32_t> portedMachines()
{
    std::vector<uint32_t> ids;
    for (uint32_t id : slotmath::scriptDataMachines())
        if (slotmath::scriptFamily(id) == "classic" &&
            std::filesystem::exists(std::filesystem::path(MCC_SCRIPTS_DIR) / slotmath::scriptRuleModule(id)))
            ids.push_back(id);
    return ids;
}

TEST(ClassicEvaluator, PaysWhatTheServerPaysOnEveryStopAndBet)
{
    // Every window the server pays differently from the ones before is run
    // (the first few of each pay and top award, so every rule branch the
    // strips can reach), and a regular sample of the rest.
    int const perPay = qvtest::sample(6, 1);
    int const every = qvtest::sample(97, 1009);
    int const firstReelStep = qvtest::sample(1, 5);
    std::vector<uint32_t> ids = portedMachines();
    for (uint32_t id : {1001u, 1004u, 1011u, 1012u, 1028u, 1044u, 9001u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is ported";
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        const QV_SERVER_NS::classicDesign* d = QV_SERVER_NS::findClassicDesign(id);
        ASSERT_NE(d, nullptr);
        Evaluator e(id);
        ASSERT_TRUE(e.ok());
        int wins = 0;
        for (int bet = 0; bet <= slotmath::maxPlayed(*d) + 1; ++bet) {
            std::map<std::pair<int32_t, bool>, int> seen;
            int n = 0;
            for (int a = 0; a < QV_SERVER_NS::kClassicNodes; a += firstReelStep)
                for (int b = 0; b < QV_SERVER_NS::kClassicNodes; ++b)
                    for (int c = 0; c < QV_SERVER_NS::kClassicNodes; ++c, ++n) {
                        int stops[3] = {a, b, c};
                        QV_SERVER_NS::linePay want = QV_SERVER_NS::classicEvaluate(*d, stops, bet);
                        if (seen[{want.pay, want.top}]++ >= perPay && n % every != 0)
                            continue;
                        QV_SERVER_NS::linePay got = e.run(stops, bet);
                        ASSERT_EQ(got.pay, want.pay) << "stops " << a << " " << b << " " << c << " bet " << bet;
                        ASSERT_EQ(got.top, want.top) << "stops " << a << " " << b << " " << c << " bet " << bet;
                        wins += want.pay > 0;
                    }
        }
        EXPECT_GT(wins, 0);
    }
}

} // namespace
