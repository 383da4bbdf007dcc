// The video engine script and each ported machine module pay what the
// server's machine evaluates: the machine's data comes from slotmath's
// export, the script runs on the real engine, the server's CalcResult runs
// on the same result and bet, both from the same leftover spin words, and
// every spin word the client is shown must agree: the pay, the top award,
// each line's coins, the feature words, the prize and position arrays.
// Results are random, and steered by every row of the machine's steering
// table.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdlib.h>

#include "allMachines.h"
#include "evalWords.h"
#include "machineFactory.h"
#include "mccKit.h"
#include "scriptData.h"
#include "scriptDataLinePay.h"
#include "scriptDataVideo.h"
#include "slotsFiles.h"
#include "slotsRandom.h"
#include "../../../../servers/slots/tests/testSpin.h"
#include "srvEnv.h"
#include "testSamples.h"
#include "videoEngine.h"

namespace videoeval {

namespace srv = QV_SERVER_NS;

constexpr char const* kVideoDriver = R"(
include "machine.mcs";
int g_stops[5];
int g_words[20];
int g_held[5];
on event(15, 1)
{
    videoEvaluate(g_stops, g_words);
}
)";

struct spinWord {
    char const* name;
    std::int32_t* server;
    int count;
    bool cleared = false; // the spin driver clears it before every evaluation
};

// The words the server's evaluation reads or leaves, by the script's names;
// the bet a line and the lines come first.
const spinWord kWords[] = {
    {"betpl", &srv::g_spin.betpl, 1},
    {"lines", &srv::g_spin.lines, 1},
    {"spinbtn", &srv::g_spin.spinbtn, 1},
    {"selectedP", &srv::g_spin.selectedP, 1},
    {"respin", &srv::g_spin.respin, 1},
    {"nPay", &srv::g_spin.nPay, 1, true},
    {"bHighestPay", &srv::g_spin.bHighestPay, 1, true},
    {"bJackpotHit", &srv::g_spin.bJackpotHit, 1, true},
    {"nRespin", &srv::g_spin.nRespin, 1, true},
    {"nFeature1", &srv::g_spin.nFeature1, 1, true},
    {"nFeature2", &srv::g_spin.nFeature2, 1, true},
    {"nFeature3", &srv::g_spin.nFeature3, 1, true},
    {"randph1", &srv::g_spin.randph1, 1},
    {"randph2", &srv::g_spin.randph2, 1},
    {"firstScrCnt", &srv::g_spin.firstScrCnt, 1},
    {"specialLine1", &srv::g_spin.specialLine1, 1},
    {"specialLine2", &srv::g_spin.specialLine2, 1},
    {"specialLine3", &srv::g_spin.specialLine3, 1},
    {"linewithJP", &srv::g_spin.linewithJP, 1},
    {"competeWinner", &srv::g_spin.competeWinner, 1},
    {"RR", srv::g_spin.RR, 15},
    {"onScrItem", srv::g_spin.onScrItem, 25},
    {"posSpecial", srv::g_spin.posSpecial, 5},
    {"posSpecial2", srv::g_spin.posSpecial2, 5},
    {"posSpecial3", srv::g_spin.posSpecial3, 5},
    {"bnsSpecial", srv::g_spin.bnsSpecial, 5},
    {"compete", srv::g_spin.compete, 15},
    {"randLine", srv::g_spin.randLine, 15},
    {"lineflag", srv::g_spin.lineflag, 15},
    {"bnsSLine", srv::g_spin.bnsSLine, 75},
    {"posSLine", srv::g_spin.posSLine, 75},
    {"g_linewon", srv::g_spin.g_linewon, 15},
};

// The index of a word's first element in a word list.
size_t at(char const* name)
{
    size_t k = 0;
    for (const spinWord& w : kWords) {
        if (!std::strcmp(w.name, name))
            return k;
        k += size_t(w.count);
    }
    return k;
}

using words = std::vector<std::int32_t>;

class VideoScript {
public:
    explicit VideoScript(uint32_t id, std::string const& more = "")
    {
        std::string source, why;
        EXPECT_TRUE(slotmath::scriptData(id, source, why)) << why;
        m = std::make_unique<mcckit::Loaded>(
            mcckit::compileFiles({{"machine.mcs", source}, {"main.mcs", kVideoDriver + more}}));
        // Every result is hundreds of word reads and writes: their places
        // are looked up by name once.
        stops = offsetOf("g_stops");
        resultWords = offsetOf("g_words");
        for (const spinWord& w : kWords)
            spinOffsets.push_back(offsetOf(w.name));
    }
    // Compiled, with every spin word the comparison reads.
    bool ok() const
    {
        return m->compiled.ok && stops >= 0 && resultWords >= 0 &&
               std::find(spinOffsets.begin(), spinOffsets.end(), -1) == spinOffsets.end();
    }
    void set(std::string const& name, int i, std::int32_t v) { put(m->compiled.globalOffset.at(name), i, v); }
    void dispatch(int event) { EXPECT_EQ(m->vm.dispatchRTEvent(15, event, 0, 0, 0), 1); }
    std::int32_t get(std::string const& name, int i) const { return m->g(m->compiled.globalOffset.at(name) + 4 * i); }
    // Evaluates the result (event 15:1; 15:2 a respin of the reels not held).
    words run(const srv::tag_SLOTS_RESULT& r, words const& start, int event = 1)
    {
        for (int i = 0; i < 5; ++i)
            put(stops, i, r.stops[i]);
        for (int i = 0; i < 20; ++i)
            put(resultWords, i, std::int32_t(r.words[i]));
        size_t k = 0;
        for (size_t w = 0; w < std::size(kWords); ++w)
            for (int i = 0; i < kWords[w].count; ++i)
                put(spinOffsets[w], i, start[k++]);
        EXPECT_EQ(m->vm.dispatchRTEvent(15, event, 0, 0, 0), 1);
        words out;
        out.reserve(start.size());
        for (size_t w = 0; w < std::size(kWords); ++w)
            for (int i = 0; i < kWords[w].count; ++i)
                out.push_back(m->g(spinOffsets[w] + 4 * i));
        return out;
    }

private:
    int offsetOf(char const* name) const
    {
        auto it = m->compiled.globalOffset.find(name);
        return it == m->compiled.globalOffset.end() ? -1 : it->second;
    }
    void put(int offset, int i, std::int32_t v)
    {
        slotsvm::putLe32(m->vm.globals().plus(offset + 4 * i).span(4), static_cast<std::uint32_t>(v));
    }

    std::unique_ptr<mcckit::Loaded> m;
    int stops = -1, resultWords = -1;
    std::vector<int> spinOffsets; // by kWords
};

words serverEvaluates(srv::SlotsMachine& machine, srv::tag_SLOTS_RESULT r, words const& start)
{
    size_t k = 0;
    for (const spinWord& w : kWords)
        for (int i = 0; i < w.count; ++i)
            w.server[i] = start[k++];
    machine.CalcResult(srv::g_spin, &r);
    words out;
    for (const spinWord& w : kWords)
        out.insert(out.end(), w.server, w.server + w.count);
    return out;
}

// Where two word lists first differ, by the script's names.
std::string firstDifference(words const& got, words const& want)
{
    size_t k = 0;
    for (const spinWord& w : kWords)
        for (int i = 0; i < w.count; ++i, ++k)
            if (got[k] != want[k])
                return std::string(w.name) + "[" + std::to_string(i) + "]: script " + std::to_string(got[k]) +
                       ", server " + std::to_string(want[k]);
    return "";
}

using evalwords::someWord;

// The spin words before an evaluation: a played bet, the words the driver
// clears at 0, and leftovers of an earlier spin everywhere else.
words startWords(std::mt19937& g, const srv::SlotsMachine& m)
{
    words start;
    for (const spinWord& w : kWords)
        for (int i = 0; i < w.count; ++i)
            start.push_back(w.cleared ? 0 : g() % 2 ? someWord(g) : std::int32_t(g() % 4) - 1);
    start[0] = 1 + std::int32_t(g() % uint32_t(std::max(1, int(m.coinsPerLine))));
    start[1] = 1 + std::int32_t(g() % uint32_t(std::max(1, int(m.payLines))));
    // The spin control and the player's pick: mostly the machines' own
    // choices, sometimes any word.
    if (g() % 4)
        start[at("spinbtn")] = std::int32_t(g() % 7) - 1;
    if (g() % 4)
        start[at("selectedP")] = std::int32_t(g() % 6);
    return start;
}

// What a machine only stages is compared as a set: the order safes open
// (3009) and pick screens reveal (2049, 2050) in, from onScrItem[2] as many
// as onScrItem[0], 2049's balloons burst in, bnsSpecial up to
// firstScrCnt, and 2046's darts land in are the client's own.
void sortRange(words& w, size_t from, std::int32_t count, std::int32_t most)
{
    size_t k = size_t(std::clamp(count, 0, most));
    std::sort(w.begin() + std::ptrdiff_t(from), w.begin() + std::ptrdiff_t(from + k));
}

void normalise(uint32_t id, words& w)
{
    if (id == 3009 || id == 2049 || id == 2050)
        sortRange(w, at("onScrItem") + 2, w[at("onScrItem")], 23);
    if (id == 2049)
        sortRange(w, at("bnsSpecial"), w[at("firstScrCnt")], 5);
    // 2046's darts land in an order of the client's own, each line's four.
    for (size_t line = 0; id == 2046 && line < 9; ++line)
        sortRange(w, at("bnsSLine") + 5 * line, 4, 4);
    // 8016's fuse pays the machine's shared meter, which only the server
    // counts (its money resync follows): the script's win leaves it out.
    if (id == 8016)
        w[at("nFeature3")] = 0;
}

// The server's words as the script leaves them: without 8016's fuse coins.
void withoutServersOwn(uint32_t id, words& w)
{
    if (id == 8016)
        w[at("nPay")] -= w[at("nFeature3")];
}

// A progressive hit saves the jackpot's start time: into a folder of the
// test's own, on a clock that stands still, for as long as a test runs.
struct jackpotFolder {
    std::filesystem::path dir;
    std::string wasDir = srv::slotsDataDir();
    uint32_t (*wasClock)() = srv::srvEnv().curTime;
    jackpotFolder()
    {
        std::string tmpl = ::testing::TempDir() + "/videoEvalXXXXXX";
        if (mkdtemp(tmpl.data()))
            dir = tmpl;
        srv::setSlotsDataDir((dir / "wubrikol").string());
        srv::srvEnv().curTime = [] { return 600000u; };
    }
    ~jackpotFolder()
    {
        srv::setSlotsDataDir(wasDir);
        srv::srvEnv().curTime = wasClock;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    jackpotFolder(const jackpotFolder&) = delete;
    jackpotFolder& operator=(const jackpotFolder&) = delete;
};

// The server's generator, seeded, for as long as a test runs.
struct seededDraws {
    srv::frameworkRandom gen;
    srv::slotsRandom* was = srv::g_random;
    explicit seededDraws(uint32_t seed) : gen(seed) { srv::g_random = &gen; }
    ~seededDraws() { srv::g_random = was; }
    seededDraws(const seededDraws&) = delete;
    seededDraws& operator=(const seededDraws&) = delete;
};

// A result to evaluate: the first `randomResults` at random stops, then one
// steered by every step-th row of the machine's steering table; how many
// there are in all.
int resultCount(const srv::SlotsMachine& m, int randomResults, int step)
{
    return randomResults + (m.steerTable ? (m.steerRows + step - 1) / step : 0);
}

srv::tag_SLOTS_RESULT resultAt(srv::SlotsMachine& m, int n, int randomResults, int step, std::mt19937& g)
{
    srv::tag_SLOTS_RESULT r{};
    int32_t used = 0;
    const int32_t* row = n >= randomResults && m.steerTable
                             ? m.steerTable + size_t(n - randomResults) * size_t(step) * m.reelCount
                             : nullptr;
    for (int i = 0; i < m.reelCount && i < 5; ++i)
        r.stops[i] = std::int16_t(row ? m.getPositionRand(srv::serverRandom(), i, row, used)
                                      : m.randomPosition(srv::serverRandom(), i));
    for (auto& w : r.words)
        w = someWord(g);
    return r;
}

// The sanitizer build steers by every third row: every machine and trigger
// still comes, in a third of the time.
constexpr int kSteerStep = qvtest::sample(1, 3);

// The machines of a family ("video", "video2") whose module is ported.
std::vector<uint32_t> portedMachines(std::string const& family)
{
    std::vector<uint32_t> ids;
    for (uint32_t id : slotmath::scriptDataMachines())
        if (slotmath::scriptFamily(id) == family &&
            std::filesystem::exists(std::filesystem::path(MCC_SCRIPTS_DIR) / slotmath::scriptRuleModule(id)))
            ids.push_back(id);
    return ids;
}

// Every machine evaluates random results and results steered by each row
// of its steering table (rows of pay entries on machines steered by entry)
// as the server does. The sanitizer build keeps every steered row, where
// the features and top pays sit, and takes fewer random results.
void expectServersPays(std::vector<uint32_t> const& ids, std::vector<uint32_t> const& required,
                       int const randomResults = qvtest::sample(1000, 50), int const steerStep = 1)
{
    int const perSteerRow = 1;
    srv::registerAllMachines();
    seededDraws seeded(11);
    jackpotFolder jackpots;
    for (uint32_t id : required)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is ported";
    std::mt19937 g(7);
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        auto machine = srv::machineFactory::create(id);
        ASSERT_TRUE(machine);
        VideoScript script(id);
        ASSERT_TRUE(script.ok()) << "compiled, with every spin word";
        int wins = 0;
        int const steered = (machine->steerTable ? (machine->steerRows + steerStep - 1) / steerStep : 0) * perSteerRow;
        for (int n = 0; n < randomResults + steered; ++n) {
            srv::tag_SLOTS_RESULT r{};
            for (auto& w : r.words)
                w = someWord(g);
            // 7003 plays a result marked so (words 18 and 19 both 2) on its second strips.
            if (id == 7003 && n % 4 == 0)
                r.words[18] = r.words[19] = 2;
            int32_t used = 0;
            const int32_t* row = n >= randomResults ? machine->steerTable + size_t((n - randomResults) / perSteerRow) *
                                                                                size_t(steerStep) * machine->reelCount
                                                    : nullptr;
            for (int i = 0; i < machine->reelCount && i < 5; ++i)
                r.stops[i] = std::int16_t(row ? machine->getPositionRand(srv::serverRandom(), i, row, used)
                                              : machine->randomPosition(srv::serverRandom(), i));
            words start = startWords(g, *machine);
            words want = serverEvaluates(*machine, r, start);
            words got = script.run(r, start);
            withoutServersOwn(id, want);
            normalise(id, want);
            normalise(id, got);
            ASSERT_EQ(got, want) << firstDifference(got, want) << "; stops " << r.stops[0] << " " << r.stops[1] << " "
                                 << r.stops[2] << " " << r.stops[3] << " " << r.stops[4] << " betpl " << start[0]
                                 << " lines " << start[1] << (row ? " steered" : "");
            wins += want[at("nPay")] > 0;
        }
        EXPECT_GT(wins, 0);
    }
}

TEST(VideoEvaluator, PaysWhatTheServerPaysOnRandomAndSteeredResults)
{
    expectServersPays(portedMachines("video"),
                      {2045, 2046, 2047, 2048, 2049, 2050, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008,
                       3009, 3012, 7001, 7002, 7003, 3013, 3015, 3016, 3017, 3018, 3021, 5001, 5002});
}

TEST(Video2Evaluator, PaysWhatTheServerPaysOnRandomAndSteeredResults)
{
    expectServersPays(portedMachines("video2"),
                      {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015,
                       4016, 4017, 4018, 4019, 4020, 4021, 4022, 4023, 4024, 4025, 8001, 8002, 8003, 8004, 8005});
}

TEST(TwoWayEvaluator, PaysWhatTheServerPaysOnRandomAndSteeredResults)
{
    std::vector<uint32_t> ids = portedMachines("twoway");
    // Twenty-five lines of rows tried from both ends make these the
    // slowest to evaluate: fewer random results.
    expectServersPays(ids, {8006, 8007, 8008, 8009, 8010, 8011, 8012, 8013}, qvtest::sample(400, 60), kSteerStep);
    for (uint32_t id : ids)
        EXPECT_TRUE(slotmath::scriptShipped(id, MCC_SCRIPTS_DIR)) << id;
}

TEST(LinePayEvaluator, PaysWhatTheServerPaysOnRandomAndSteeredResults)
{
    std::vector<uint32_t> ids = portedMachines("linepay");
    expectServersPays(ids, {8014, 8015, 8016, 8017, 8018, 8019, 8020, 8021, 8022, 8023, 8024, 8025, 8026, 8027,
                            8028, 8029, 8030, 8111, 8112, 8113, 8114, 8115, 8116, 8117, 8118, 8119, 8120},
                      qvtest::sample(500, 60), kSteerStep);
    // Every line-pay machine ships; those whose player plays a bonus on
    // the client with its bonus play.
    for (uint32_t id : ids)
        EXPECT_TRUE(slotmath::scriptShipped(id, MCC_SCRIPTS_DIR)) << id;
}

TEST(TwoWayEvaluator, GrantsTheRespinsTheServerGrants)
{
    // Owed spins come from the words the evaluation leaves: 8010 one a
    // respin line, 8011 its drawn free games when nFeature1 ends as 4 (not
    // on a free game), 8012 the last run line's free spins.
    srv::registerAllMachines();
    seededDraws seeded(17);
    for (uint32_t id : {8010u, 8011u, 8012u}) {
        SCOPED_TRACE(id);
        auto machine = srv::machineFactory::create(id);
        ASSERT_TRUE(machine);
        VideoScript script(id, "int g_was;\nint g_granted;\non event(15, 4) { g_granted = respinsGranted(g_was); }\n");
        ASSERT_TRUE(script.ok());
        std::mt19937 g(id);
        int granted = 0;
        // Random results, then one steered by every row, where the rare
        // triggers sit.
        int const randomResults = qvtest::sample(600, 30);
        for (int n = 0; n < resultCount(*machine, randomResults, 1); ++n) {
            srv::tag_SLOTS_RESULT r = resultAt(*machine, n, randomResults, 1, g);
            words start = startWords(g, *machine);
            start[at("respin")] = n % 3 == 0;
            words want = serverEvaluates(*machine, r, start);
            ASSERT_EQ(script.run(r, start), want);
            bool was = n % 2;
            script.set("g_was", 0, was);
            script.dispatch(4);
            ASSERT_EQ(script.get("g_granted", 0), machine->respinsGranted(srv::g_spin, was)) << "was a respin: " << was;
            granted += machine->respinsGranted(srv::g_spin, was) > 0;
        }
        EXPECT_GT(granted, 0);
    }
}

TEST(LinePayEvaluator, ClientReportsPayAsTheServerCountsThem)
{
    // The client plays 8019's, 8022's, 8025's, 8026's and 8027's bonuses and
    // reports them before the spin that holds them. The same reports, in
    // and out of the server's bounds and with resets between, reach the
    // script and the server's machine; each spin then pays the same, and
    // the reports are gone after it.
    struct Case {
        uint32_t id;
        int reset, report; // sub-commands
        char const* handler;
        char const* feature; // the spin word that says the bonus was held
    } const cases[] = {
        {8019, 130, 131, "if (g_sub == 130) clearMoves(); else recordMove(g_sub);", "nFeature2"},
        {8022, 135, 136, "if (g_sub == 135) clearPickReports(); else reportPick(g_a, g_b);", "nFeature1"},
        {8025, 133, 134, "if (g_sub == 133) clearPrintStages(); else reportPrintStage(g_a, g_b);", "nFeature1"},
        {8026, 137, 138, "if (g_sub == 137) clearSurvivalRounds(); else reportSurvivalRound(g_a, g_b);", "nFeature2"},
        {8027, 139, 139, "plantSpores(g_a);", "nFeature2"},
    };
    srv::registerAllMachines();
    seededDraws seeded(23);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto machine = srv::machineFactory::create(c.id);
        ASSERT_TRUE(machine);
        VideoScript script(c.id,
                           std::string("int g_sub;\nint g_a;\nint g_b;\non event(15, 5) { ") + c.handler + " }\n");
        ASSERT_TRUE(script.ok());
        std::mt19937 g(c.id);
        int held = 0;
        int const randomResults = qvtest::sample(400, 20);
        for (int n = 0; n < resultCount(*machine, randomResults, 1); ++n) {
            // A few reports: stages, picks and rounds around their bounds,
            // now and then a word of any value, and 8019's two moves.
            for (int k = int(g() % 9); k > 0; --k) {
                int sub = g() % 8 == 0 ? c.reset : c.report;
                if (c.id == 8019 && sub != c.reset)
                    sub = g() % 2 ? 131 : 132;
                int32_t a = g() % 10 ? std::int32_t(g() % 23) - 2 : someWord(g);
                int32_t b = g() % 10 ? std::int32_t(g() % (g() % 2 ? 45 : 70)) - 4 : someWord(g);
                script.set("g_sub", 0, sub);
                script.set("g_a", 0, a);
                script.set("g_b", 0, b);
                script.dispatch(5);
                machine->UpdateSomeValues(sub, a, b, 0, 0);
            }
            srv::tag_SLOTS_RESULT r = resultAt(*machine, n, randomResults, 1, g);
            words start = startWords(g, *machine);
            words want = serverEvaluates(*machine, r, start);
            words got = script.run(r, start);
            ASSERT_EQ(got, want) << firstDifference(got, want) << " on spin " << n;
            held += want[at(c.feature)] > 0;
        }
        EXPECT_GT(held, 2) << "spins held the bonus";
    }
}

TEST(LinePayEvaluator, RespinSeriesStandOnTheTriggersStops)
{
    // The driver plays a trigger's respins at once, each on a new result
    // with the trigger's five stops held (and 8119's held count): 8111 is
    // evaluated again and paid triple, 8115 holds reels 2-4, 8119 reels 1
    // and 2 and more as the count says. A respin's own trigger sets
    // nRespin again; the series' length stays the trigger's.
    srv::registerAllMachines();
    seededDraws seeded(29);
    for (uint32_t id : {8111u, 8115u, 8119u}) {
        SCOPED_TRACE(id);
        auto machine = srv::machineFactory::create(id);
        ASSERT_TRUE(machine);
        VideoScript script(id, "int g_held6[6];\non event(15, 6) { respinResult(g_stops, g_words, g_held6); }\n");
        ASSERT_TRUE(script.ok());
        std::mt19937 g(id);
        int series = 0;
        int const randomResults = qvtest::sample(1200, 100);
        for (int n = 0; n < resultCount(*machine, randomResults, kSteerStep); ++n) {
            srv::tag_SLOTS_RESULT r = resultAt(*machine, n, randomResults, kSteerStep, g);
            words start = startWords(g, *machine);
            words want = serverEvaluates(*machine, r, start);
            ASSERT_EQ(script.run(r, start), want) << firstDifference(script.run(r, start), want);
            if (srv::g_spin.nRespin == 0)
                continue;
            ++series;
            int held[6];
            for (int i = 0; i < 5; ++i)
                held[i] = r.stops[i];
            held[5] = id == 8119 ? srv::g_spin.nFeature2 : 0;
            for (int i = 0; i < 6; ++i)
                script.set("g_held6", i, held[i]);
            words round = want;
            for (int32_t count = srv::g_spin.nRespin; count > 0; --count) {
                srv::tag_SLOTS_RESULT next{};
                for (int i = 0; i < 5; ++i)
                    next.stops[i] = std::int16_t(machine->randomPosition(srv::serverRandom(), i));
                for (auto& w : next.words)
                    w = someWord(g);
                round[at("nPay")] = 0;
                for (size_t k = 0, i = 0; i < std::size(kWords); k += size_t(kWords[i].count), ++i)
                    for (int j = 0; j < kWords[i].count; ++j)
                        kWords[i].server[j] = round[k + size_t(j)];
                machine->CalcRespinResult(srv::g_spin, &next, held);
                words wantRound;
                for (const spinWord& w : kWords)
                    wantRound.insert(wantRound.end(), w.server, w.server + w.count);
                words got = script.run(next, round, 6);
                ASSERT_EQ(got, wantRound) << firstDifference(got, wantRound) << " with " << count << " to go";
                round = wantRound;
            }
        }
        EXPECT_GT(series, 0);
    }
}

TEST(VideoEvaluator, RespinsAsTheServerRespins)
{
    // A respin follows the spin that won it: 3017 holds the scatters' run
    // from reel 1 (bnsSpecial) and reads new stops only for the reels not
    // held, keeping the rest of the window; 4002 and 4003 stop on their
    // respin strips, 4003 paying by its respin table, and so does 8004;
    // 7002's free games stop on its second strips.
    struct Case {
        uint32_t id;
        char const* call;
    } const cases[] = {
        {3017, "respin3017(g_stops, g_words, g_held);"}, {4002, "respinLines(g_stops, g_words);"},
        {4003, "respinLines(g_stops, g_words);"},        {8004, "respinLines(g_stops, g_words);"},
        {7002, "freeGame7002(g_stops, g_words);"},
    };
    srv::registerAllMachines();
    seededDraws seeded(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto machine = srv::machineFactory::create(c.id);
        ASSERT_TRUE(machine);
        VideoScript script(c.id, std::string("on event(15, 2) { ") + c.call + " }\n");
        ASSERT_TRUE(script.ok());
        std::mt19937 g(3);
        int respins = 0;
        for (int n = 0; n < qvtest::sample(2000, 300); ++n) {
            srv::tag_SLOTS_RESULT r{};
            for (int i = 0; i < 5; ++i)
                r.stops[i] = std::int16_t(machine->randomPosition(srv::serverRandom(), i));
            for (auto& w : r.words)
                w = someWord(g);
            words start = startWords(g, *machine);
            words want = serverEvaluates(*machine, r, start);
            ASSERT_EQ(script.run(r, start), want) << "the spin before the respin";
            if (srv::g_spin.nRespin == 0 && n % 10)
                continue;
            int held[5];
            for (int i = 0; i < 5; ++i) {
                held[i] = srv::g_spin.bnsSpecial[i];
                script.set("g_held", i, held[i]);
                r.stops[i] = std::int16_t(machine->randomPosition(srv::serverRandom(), i));
            }
            words again = want;
            for (size_t i = at("nPay"); i <= at("nFeature3"); ++i)
                again[i] = 0;
            for (size_t k = 0, i = 0; i < std::size(kWords); k += size_t(kWords[i].count), ++i)
                for (int j = 0; j < kWords[i].count; ++j)
                    kWords[i].server[j] = again[k + size_t(j)];
            machine->CalcRespinResult(srv::g_spin, &r, held);
            words wantRespin;
            for (const spinWord& w : kWords)
                wantRespin.insert(wantRespin.end(), w.server, w.server + w.count);
            words got = script.run(r, again, 2);
            ASSERT_EQ(got, wantRespin) << firstDifference(got, wantRespin);
            respins += srv::g_spin.nPay > 0;
        }
        EXPECT_GT(respins, 0);
    }
}

TEST(VideoEvaluator, StripSetsSwitchAsTheServerSwitches)
{
    // 7003's reels stand on the set the client switched in (103): the
    // script reloads the same set and reads the window from it.
    srv::registerAllMachines();
    seededDraws seeded(9);
    auto machine = srv::machineFactory::create(7003);
    ASSERT_TRUE(machine);
    VideoScript script(7003, "int g_set;\non event(15, 3) { reloadReelStrip7003(g_set); }\n");
    ASSERT_TRUE(script.ok());
    std::mt19937 g(13);
    for (int n = 0; n < qvtest::sample(600, 100); ++n) {
        int set = n / 50 % 2;
        machine->ReloadReelStrip(set);
        script.set("g_set", 0, set);
        script.dispatch(3);
        srv::tag_SLOTS_RESULT r{};
        for (int i = 0; i < 4; ++i)
            r.stops[i] = std::int16_t(machine->randomPosition(srv::serverRandom(), i));
        for (auto& w : r.words)
            w = someWord(g);
        words start = startWords(g, *machine);
        words want = serverEvaluates(*machine, r, start);
        words got = script.run(r, start);
        ASSERT_EQ(got, want) << firstDifference(got, want) << " on set " << set;
    }
}

} // namespace videoeval
