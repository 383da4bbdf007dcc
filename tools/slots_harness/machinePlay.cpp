#include "machinePlay.h"
#include "testWait.h"

#include <mRandom.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "layoutDump.h"
#include "scriptData.h"
#include "scriptDataLinePay.h"
#include "scriptEvents.h"
#include "sessionScript.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "spriteUtil.h"

using namespace slotsClientNS;

int shellWord(int offset)
{
    if (!g_client || !g_client->script)
        return 0;
    std::uint8_t const* p = g_client->script->vm.globals().plus(offset).span(4);
    return p ? int(slotsvm::le32(p)) : 0;
}

void raiseScriptEvent(int kind, int id)
{
    if (g_client && g_client->script)
        g_client->script->onEvent(kind, id);
}

int buttonOf(slotmath::machineFace const& face, std::string const& role)
{
    for (auto const& [name, id] : face.buttons)
        if (name == role && id > 0)
            return id;
    return 0;
}

namespace {

// The longest a spin may take, its rounds included: the tests' one wait
// deadline (testWait.h), the same for every wait of the harness.
double const kMostSpinSeconds = testwait::budgetMs() / 1000.0;
// Between two looks at a spin's rounds.
constexpr double kRoundLook = 0.2;
// The shell's state while it shows the rounds.
constexpr int kShellRounds = 2;

// Most presses of a bonus the player plays before the spin that holds it.
constexpr int kMostBonusPresses = 200;

bool anyEnabled(std::vector<int> const& sprites)
{
    for (int id : sprites)
        if (IsSpriteEnabled(short(id)))
            return true;
    return false;
}

// A bonus the script shows before sending the spin is played with random
// presses of its buttons while they are up; whether one was.
bool playBonus(std::vector<int> const& bonus, Qor::mRandom& draws,
               std::function<void(double, std::function<bool()>)> const& runFor, std::function<bool()> const& done)
{
    if (bonus.empty())
        return false;
    runFor(testwait::budgetMs() / 1000.0, [&] { return done() || anyEnabled(bonus); });
    int n = 0;
    for (; n < kMostBonusPresses && g_client && !done() && anyEnabled(bonus); ++n) {
        raiseScriptEvent(int(slotsvm::scriptEvent::pressed), bonus[draws.rand(unsigned(bonus.size()))]);
        runFor(0.1, [&] { return done() || !anyEnabled(bonus); });
    }
    return n > 0;
}

// The results the server sends ahead after a machine's choosing or a
// strip switch.
constexpr std::size_t kResultsAhead = 10;
// The longest the results of a choosing or a switch may take to come.
double const kMostSwitchSeconds = testwait::budgetMs() / 1000.0;

// The quick switches (g_quickSwitches): each one the server takes makes its
// ten results anew under the next numbers. 0 when the queue is as the
// server left it afterwards.
int quickSwitches(slotmath::machineFace const& face, std::function<void(double, std::function<bool()>)> const& runFor,
                  std::function<void(std::string const&)> const& line)
{
    int const choices[] = {buttonOf(face, "choice1"), buttonOf(face, "choice0")};
    if (!choices[0] || !choices[1]) {
        line("# the machine has no two choice buttons to switch with");
        return 1;
    }
    auto ready = [] { return g_client && shellWord(kShellState) == 0; };
    // Every choosing answered (each with its layout), then the last one's
    // results all in.
    auto allIn = [] { return g_layoutsReceived > g_earlierChoosings && queuedResults().size() >= kResultsAhead; };
    // A loaded machine may take seconds for what takes milliseconds alone.
    runFor(kMostSwitchSeconds, allIn);
    if (queuedResults().empty()) {
        line("# no results came with the machine");
        return 1;
    }
    // The first of the last choosing's ten (the queue may still hold an
    // earlier choosing's until its layout is shown).
    std::int32_t const first = queuedResults().back().number - std::int32_t(kResultsAhead) + 1;
    for (int i = 0; i < g_quickSwitches && g_client; ++i) {
        raiseScriptEvent(int(slotsvm::scriptEvent::pressed), choices[i % 2]);
        runFor(kMostSwitchSeconds, [&] { return ready() && allIn(); });
    }
    // Nothing more comes after the last answer.
    runFor(0.5, [] { return false; });
    std::size_t const queued = queuedResults().size();
    std::int32_t const taken = queued ? (queuedResults().front().number - first) / std::int32_t(kResultsAhead) : -1;
    line("# " + std::to_string(g_quickSwitches) + " quick switches: " + std::to_string(taken) +
         " made the results anew, " + std::to_string(queued) + " results queued");
    // The server takes ten discards a minute: the choosings, then switches.
    int const expected = std::clamp(std::min(g_quickSwitches, 9 - g_earlierChoosings), 0, 9);
    return queued == kResultsAhead && taken == expected ? 0 : 1;
}

} // namespace

int g_restSpeed = -1;
int g_quickSwitches = 0;
int g_earlierChoosings = 0;
int g_layoutsReceived = 0;

int playMachine(int machine, int spins, unsigned seed, std::function<void(double, std::function<bool()>)> const& runFor,
                std::function<void(std::string const&)> const& line, shownMoney& shown)
{
    slotmath::machineFace face;
    std::string why;
    if (!machineFace(machine, face, why)) {
        line("# " + why);
        return 1;
    }
    int const spin = buttonOf(face, "spin"), stop = buttonOf(face, "stop"), betOne = buttonOf(face, "betone"),
              lobby = buttonOf(face, "lobby"), linesButton = buttonOf(face, "lines");
    if (!spin || !lobby) {
        line("# machine " + std::to_string(machine) + " has no spin or lobby button");
        return 1;
    }
    std::vector<int> const bonus = slotmath::linePayClientBonus(std::uint32_t(machine))
                                       ? slotmath::bonusButtonSprites(face.buttons)
                                       : std::vector<int>();
    Qor::mRandom draws(seed);
    raiseScriptEvent(int(slotsvm::scriptEvent::inputBegins), 0);
    // A bonus on the client comes from the lines: a machine with one is
    // played at one coin on as many lines as the credits pay for every
    // spin (from the most, the lines button goes round to one).
    int const mostLines = playLines(machine), wantLines = std::min(mostLines, shellWord(kCredit) / std::max(spins, 1));
    if (!bonus.empty() && wantLines < mostLines)
        for (int k = 0; k < wantLines && linesButton; ++k)
            raiseScriptEvent(int(slotsvm::scriptEvent::pressed), linesButton);
    line("# start: credit " + std::to_string(shellWord(kCredit)));
    if (g_quickSwitches > 0 && quickSwitches(face, runFor, line) != 0)
        return 1;
    if (g_restSpeed >= 0)
        session().userinfo.spinSpeed = int16_t(g_restSpeed);
    bool const pressStop = g_restSpeed < 0;
    auto ready = [] { return g_client && shellWord(kShellState) == 0; };
    int played = 0, bonuses = 0;
    bool spent = false;
    for (int n = 0; n < spins && g_client; ++n) {
        for (int k = int(draws.rand(3)); k > 0 && betOne && bonus.empty(); --k)
            raiseScriptEvent(int(slotsvm::scriptEvent::pressed), betOne);
        int taken = shellWord(kResultsTaken);
        auto done = [&] { return ready() && shellWord(kResultsTaken) != taken; };
        // A bet above the credits is refused and the shell stays ready.
        auto pressSpin = [&] {
            raiseScriptEvent(int(slotsvm::scriptEvent::pressed), spin);
            runFor(1, [&] { return !ready() || done(); });
            return !ready() || done();
        };
        auto const pressed = std::chrono::steady_clock::now();
        if (!pressSpin() && bonus.empty()) {
            // The player goes down to one line and a bet the credits cover,
            // as a player short of credits would.
            line("# spin " + std::to_string(n + 1) + " refused at credit " + std::to_string(shellWord(kCredit)) +
                 ": a smaller bet");
            if (linesButton)
                raiseScriptEvent(int(slotsvm::scriptEvent::pressed), linesButton);
            if (betOne)
                raiseScriptEvent(int(slotsvm::scriptEvent::pressed), betOne);
            if (!pressSpin()) {
                // Not even that is covered: the money check below still
                // holds for what was played.
                line("# the credits are spent after " + std::to_string(played) + " spins");
                spent = true;
                break;
            }
        }
        if (stop && pressStop)
            raiseScriptEvent(int(slotsvm::scriptEvent::pressed), stop);
        if (playBonus(bonus, draws, runFor, done)) {
            ++bonuses;
            if (stop)
                raiseScriptEvent(int(slotsvm::scriptEvent::pressed), stop);
        }
        // A spin with a respin series or free games plays every round on the
        // wall clock first: eleven rounds take more than ten seconds on a
        // busy machine, and a minute when the reels' ticks come late. The
        // player stops each round's reels as they start, as the spin's own.
        auto const until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMostSpinSeconds);
        while (!done() && g_client && std::chrono::steady_clock::now() < until) {
            runFor(kRoundLook, [&] { return done() || (stop && shellWord(kShellState) == kShellRounds); });
            if (stop && shellWord(kShellState) == kShellRounds) {
                raiseScriptEvent(int(slotsvm::scriptEvent::pressed), stop);
                runFor(kRoundLook, done);
            }
        }
        if (!ready() || shellWord(kResultsTaken) == taken) {
            line("# spin " + std::to_string(n + 1) + " not played: credit " + std::to_string(shellWord(kCredit)) +
                 ", shell state " + std::to_string(shellWord(kShellState)));
            break;
        }
        ++played;
        line("# spin " + std::to_string(n + 1) + ": credit " + std::to_string(shellWord(kCredit)) + ", win " +
             std::to_string(shellWord(kShellLastWin)) + ", bankroll " + std::to_string(shellWord(kBankroll)));
        if (!pressStop)
            line("# spin " + std::to_string(n + 1) + " rested after " +
                 std::to_string(
                     std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed)
                         .count()) +
                 " ms at speed setting " + std::to_string(g_restSpeed));
    }
    line("# " + std::to_string(played) + " spins played");
    if (!bonus.empty())
        line("# " + std::to_string(bonuses) + " bonuses played on the client");
    shown = {true, shellWord(kCredit), qvMoney::Money::fromWords(shellWord(kBankroll), shellWord(kBillions))};
    line("# shown: credit " + std::to_string(shown.credit) + ", bankroll " +
         std::to_string(shown.bankroll.toWords().units) + ", billions " +
         std::to_string(shown.bankroll.toWords().billions));
    raiseScriptEvent(int(slotsvm::scriptEvent::pressed), lobby);
    runFor(testwait::budgetMs() / 1000.0, [] { return !g_client; });
    return played == spins || spent ? 0 : 1;
}
