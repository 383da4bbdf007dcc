#include "fidelity.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "bonusPlay.h"
#include "gateSteering.h"
#include "machineRun.h"
#include "scriptData.h"
#include "scriptDataLinePay.h"
#include "sharedPayMachine.h"
#include "slotsRandom.h"
#include "scriptEvents.h"

namespace scriptdesk {

namespace {

namespace srv = QV_SERVER_NS;

// The money a machine plays with: its credits at one of the denominations
// players choose, up to 10,000 cents, so the bankroll runs past 2^31 cents.
ServerMoney startMoney(std::uint32_t id)
{
    static constexpr std::int32_t kDenominations[] = {1, 25, 100, 10000};
    std::int32_t denom = kDenominations[id % 4];
    return {5000000, qvMoney::Money::cents(std::int64_t(5000000) * denom + 123), denom};
}

class Gate {
public:
    Gate(std::uint32_t id, FidelityOptions const& o)
        : options(o),
          run(id, o.seed, startMoney(id)),
          replayDir(dir()),
          replay(id, o.seed, replayDir, 10),
          draws(o.seed * 7919u + id)
    {
        replay.junkSeed = o.seed * 104729u + 1;
        replay.setMoney(startMoney(id));
        betLimit = int(run.constant("BET_WORD_MAX"));
        lines = int(run.constant("LINES_WORD_MAX"));
        group = int(run.constant("REQUEST_GROUP"));
        keepsLines = srv::ownLineRulesOf(id) != nullptr;
        choices = int(run.constant("CHOICE_COUNT"));
        payLines = int(run.constant("PAY_LINES"));
        picks = run.constant("DEALS_PICKS") != 0;
        playsBonuses = slotmath::linePayClientBonus(id);
        linesAddUp = run.constant("PAY_IS_LINE_SUM") != 0;
        linePay = run.constant("REPORTS_LINE_CODES") != 0;
        codesInFlags = run.constant("CLEARS_LINE_FLAG") != 0;
        fuse = run.constant("SHARED_FUSE") != 0;
        twoWay = slotmath::scriptFamily(id) == "twoway";
    }

    ~Gate()
    {
        std::error_code ec;
        std::filesystem::remove_all(replayDir, ec);
    }
    Gate(Gate const&) = delete;
    Gate& operator=(Gate const&) = delete;

    FidelityReport check()
    {
        FidelityReport r;
        if (!run.ok()) {
            r.problem = run.why;
            return r;
        }
        run.raise(std::int32_t(slotsvm::scriptEvent::inputBegins), 0);
        SteeredRun const steering(options.steered, run.server->steeringEntries());
        for (int n = 0; n < options.results + steering.count() && r.problem.empty(); ++n) {
            bool steered = n >= options.results;
            int row = n - options.results;
            if (steered)
                steering.aim(run, replay, row);
            steeredTo = steered ? steering.what(row) : std::string();
            spin(r, steered, row, n);
        }
        // The steering rows meet the bonuses players play on the client.
        if (r.problem.empty() && playsBonuses && options.steered >= 100 && r.bonuses == 0)
            r.problem = "no bonus was played on the client";
        r.ok = r.problem.empty();
        return r;
    }

private:
    static std::string dir()
    {
        static int n = 0;
        return "/tmp/mcfidelity-replay-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
    }

    // The bet of a spin: random ones, or (video machines) a cycle through
    // every line count at one coin and at the most a line, under every
    // choice in turn; the steered rows at the most on row 0 and the even
    // rows. The choice button to press comes back ("" for none).
    std::string chooseShape(int n, bool steered, int row)
    {
        bool video = isVideo() && run.sprite("lines") > 0;
        bool most = steered && (row == 0 || row % 2 == 0);
        int wantLines = video ? 1 + int(draws.rand(unsigned(lines))) : 0;
        int want = most ? betLimit : 1 + int(draws.rand(unsigned(betLimit)));
        std::string choice;
        if (video && !steered) {
            wantLines = 1 + n % lines;
            want = (n / lines) % 2 ? betLimit : 1;
        }
        if (choices > 0)
            choice = "choice" + std::to_string((n / (2 * std::max(lines, 1))) % choices);
        else if (picks)
            choice = "choice" + std::to_string(n % 3);
        for (int i = 0; i <= lines + 1 && video && run.global("sh_lines") != wantLines; ++i)
            run.press("lines");
        run.betTo(want);
        return choice;
    }

    // A spin pressed as players press it: every other one stopped at once
    // (the client then says each reel rests, moving or not), and on every
    // fourth the results after the one it spins come only once the script
    // waits for them, as a series' rounds wait for the server's answer to
    // the request. The shell must show and settle each as when all its
    // results were in ahead.
    void pressSpin(std::string const& role, int n)
    {
        int id = run.sprite(role);
        if (id <= 0)
            return;
        bool late = n % 4 == 3;
        std::function<void()> between;
        std::deque<SpinResult> held;
        if (late) {
            between = std::move(run.desk->between);
            run.desk->between = nullptr;
            held = run.desk->holdBack(1);
        }
        run.desk->raise(std::int32_t(slotsvm::scriptEvent::pressed), id);
        if (int stop = run.sprite("stop"); stop > 0 && n % 2 == 1)
            run.desk->raise(std::int32_t(slotsvm::scriptEvent::pressed), stop);
        if (late) {
            for (SpinResult const& r : held)
                run.desk->queueResult(r);
            run.desk->between = std::move(between);
        }
        run.desk->settle();
    }

    bool isVideo() const { return group >= 6; }
    // The spin controls spin as they are pressed.
    bool choiceSpins() const { return group == 7; }

    void spin(FidelityReport& r, bool steered, int row, int n)
    {
        std::string choice = chooseShape(n, steered, row);
        // A spin control spins as it is pressed; another choice is made
        // before the spin (7003's strip switch is a request of its own).
        bool spinsAtOnce = choiceSpins() && !choice.empty() && run.sprite(choice) > 0;
        if (!choice.empty() && !spinsAtOnce) {
            run.desk->clearTrace();
            // Now and then (and at once, while the machine's choosing still
            // counts) the choices are pressed back and forth as fast as a
            // player can, past what the server makes anew in a minute.
            for (int i = 0; n % 100 == 0 && i < 11; ++i)
                run.press(i % 2 ? "choice0" : "choice1");
            run.press(choice);
            std::vector<Request> const sent = requests();
            for (Request const& each : sent)
                replay.receive(each.at, each.words);
            // A request of its own (7003's strip switch) leaves the client
            // holding what the server holds; a refused one changes neither.
            if (!sent.empty() && run.desk->queued() != run.server->queued()) {
                r.problem = "spin " + std::to_string(r.spins + 1) + ": after " + std::to_string(sent.size()) +
                            " choice requests the client holds " + std::to_string(run.desk->queued()) +
                            " results, the server " + std::to_string(run.server->queued());
                return;
            }
        }
        std::int32_t takenBefore = run.global("g_resultsTaken");
        int requestsBefore = run.server->requests, resyncsBefore = run.server->resyncs;
        run.desk->clearTrace();
        pressSpin(spinsAtOnce ? choice : "spin", n);
        int bonusPresses = playClientBonus(run, [this](unsigned m) { return draws.rand(m); });
        if (bonusPresses < 0) {
            r.problem = "spin " + std::to_string(r.spins + 1) + ": the bonus play never ended";
            return;
        }
        r.bonuses += bonusPresses > 0;
        if (run.server->requests == requestsBefore)
            return; // the credits did not allow the bet: nothing was sent
        std::ostringstream at;
        at << "spin " << r.spins + 1 << steeredTo << ", bet " << run.global("sh_bet") << " x " << run.global("sh_lines")
           << ": ";
        ++r.spins;
        if (options.afterSpin)
            options.afterSpin(run, r.spins);
        std::int32_t pay = run.server->lastPay();
        // A shared fuse pays the firecrackers every player put on the shared
        // meter: the script's win leaves them out, and the money the server
        // sends after a fuse sets the client's money right.
        std::int32_t scriptPay = fuse ? pay - run.server->lastFeature3() : pay;
        r.wins += pay > 0;
        r.paid += pay;
        r.rounds += run.global("sh_rounds") > 0;
        r.bankrollWins += run.global("g_settledTo") != 0;
        auto differ = [&](char const* what, long long script, long long server) {
            if (r.problem.empty() && script != server) {
                std::ostringstream o;
                o << at.str() << what << ": script " << script << ", server " << server;
                r.problem = o.str();
            }
        };
        differ("win", run.global("g_lastWin"), scriptPay);
        ServerMoney s = run.server->money();
        differ("credit", run.desk->word(word::credit), s.credit);
        differ("bankroll", run.desk->bankroll().inCents(), s.bankroll.inCents());
        std::vector<std::int32_t> const& taken = run.server->lastTaken();
        // A refused request takes no result and answers with the money; a
        // played one may send it too (7001's meter hit).
        differ("refused requests", 0, taken.empty() ? run.server->resyncs - resyncsBefore : 0);
        differ("respins owed", run.global("vs_owed"), run.server->owedRespins());
        if (picks)
            differ("picks dealt", run.global("vs_pickCount"), (long long)run.server->picksDealt());
        differ("results taken", run.global("g_resultsTaken") - takenBefore, (long long)taken.size());
        if (!taken.empty())
            differ("last result taken", run.desk->word(word::seqId), taken.back());
        checkLines(r, at.str(), pay);
        // The same requests (a bonus's reports, then the spin) on the server
        // whose unset spin words hold junk.
        std::vector<Request> sent = requests();
        std::vector<std::int32_t> words = sent.empty() ? std::vector<std::int32_t>() : sent.back().words;
        differ("the request's sub-command", words.empty() ? -1 : words[0], 110);
        for (Request const& each : sent)
            replay.receive(each.at, each.words);
        differ("pay with junk in the unset spin words", replay.lastPay() - (fuse ? replay.lastFeature3() : 0),
               scriptPay);
    }

    // Without rounds, each line's coins add up to the pay, and equal the
    // server's where the machine keeps them.
    void checkLines(FidelityReport& r, std::string const& at, std::int32_t pay)
    {
        if (run.global("sh_rounds") > 0 || !r.problem.empty())
            return;
        long long sum = 0;
        for (int i = 0; i < 25; ++i)
            sum += run.desk->word(word::lineWon + 4 * i);
        if (keepsLines) {
            std::vector<std::int32_t> server = run.server->lineWon();
            for (int i = 0; i < 15 && r.problem.empty(); ++i)
                if (run.desk->word(word::lineWon + 4 * i) != server[size_t(i)])
                    r.problem = at + "line " + std::to_string(i + 1) + ": script " +
                                std::to_string(run.desk->word(word::lineWon + 4 * i)) + ", server " +
                                std::to_string(server[size_t(i)]);
        } else if (isVideo()) {
            // The lines played, as the server's line loop left them; past
            // fifteen lines in onScrItem.
            bool wide = payLines > 15;
            std::vector<std::int32_t> server = wide ? run.server->screenItems() : run.server->lineWon();
            int played = std::min(int(run.global("sh_lines")), wide ? 25 : 15);
            for (int i = 0; i < played && r.problem.empty(); ++i)
                if (run.desk->word(word::lineWon + 4 * i) != server[size_t(i)])
                    r.problem = at + "line " + std::to_string(i + 1) + ": script " +
                                std::to_string(run.desk->word(word::lineWon + 4 * i)) + ", server " +
                                std::to_string(server[size_t(i)]);
        } else if (linesAddUp && sum != pay) {
            r.problem =
                at + "the lines' coins add up to " + std::to_string(sum) + ", the pay is " + std::to_string(pay);
        }
        checkLineCodes(r, at);
    }

    // The line codes as the server's walk left them: on the two-way
    // machines all of bnsSLine (the codes and the feature words kept beside
    // them); on the line-pay machines each played line's code (lineflag on
    // the left-to-right machines, bnsSLine on the others).
    void checkLineCodes(FidelityReport& r, std::string const& at)
    {
        if (twoWay) {
            std::vector<std::int32_t> server = run.server->lineCodes();
            for (int i = 0; i < 75 && r.problem.empty(); ++i)
                if (run.global("bnsSLine", i) != server[size_t(i)])
                    r.problem = at + "bnsSLine word " + std::to_string(i) + ": script " +
                                std::to_string(run.global("bnsSLine", i)) + ", server " +
                                std::to_string(server[size_t(i)]);
        }
        if (!linePay)
            return;
        char const* name = codesInFlags ? "lineflag" : "bnsSLine";
        std::vector<std::int32_t> server = codesInFlags ? run.server->lineFlags() : run.server->lineCodes();
        int played = std::min(int(run.global("sh_lines")), codesInFlags ? 15 : 25);
        for (int i = 0; i < played && r.problem.empty(); ++i)
            if (run.global(name, i) != server[size_t(i)])
                r.problem = at + "line " + std::to_string(i + 1) + "'s code (" + name + "): script " +
                            std::to_string(run.global(name, i)) + ", server " + std::to_string(server[size_t(i)]);
    }

    // A script message and the desk's time it was sent at.
    struct Request {
        std::uint32_t at = 0;
        std::vector<std::int32_t> words;
    };

    // The script's messages since the trace was cleared, in order.
    std::vector<Request> requests() const
    {
        std::vector<Request> all;
        for (std::string const& line : run.desk->trace) {
            if (line.find(" client.SendMsgToServer ") == std::string::npos)
                continue;
            Request r;
            r.at = std::uint32_t(std::stoul(line));
            std::vector<std::int32_t>& words = r.words;
            std::string body = line.substr(line.find('[') + 1);
            body = body.substr(0, body.find(']'));
            std::istringstream in(body);
            for (long v; in >> v;)
                words.push_back(std::int32_t(v));
            all.push_back(r);
        }
        return all;
    }

    FidelityOptions options;
    MachineRun run;
    std::string replayDir;
    ServerSide replay;
    srv::frameworkRandom draws;
    int betLimit = 1, lines = 1, group = 0;
    bool keepsLines = false, linesAddUp = false, picks = false, twoWay = false;
    bool linePay = false, codesInFlags = false, fuse = false, playsBonuses = false;
    int choices = 0, payLines = 0;
    std::string steeredTo; // what the spin is steered to, for the problem's text
};

} // namespace

FidelityReport checkFidelity(std::uint32_t machineId, FidelityOptions const& options)
{
    Gate gate(machineId, options);
    return gate.check();
}

} // namespace scriptdesk
