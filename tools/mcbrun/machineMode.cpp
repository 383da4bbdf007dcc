// mcbrun --machine ID [--seed S] [--spins N] [--bet B] [--credit C]
//
// Plays a listed machine through its script, made and compiled as the build
// makes it, with the slots server of this process behind it (its generator
// seeded with S): the shell's first event, the bet pressed up to B, then N
// presses of the spin button, each run until the reels rest (a bonus the
// player plays on the client played with choices drawn from S). Prints the
// trace (every built-in call, library call and event) and the money of
// both sides at the end.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bonusPlay.h"
#include "commandLine.h"
#include "machineRun.h"
#include "scriptEvents.h"

extern char const kMcbrunUsage[];

int runMachine(int argc, char** argv)
{
    long long id = 0, seed = 1, spins = 1, bet = 1, credit = 100;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        long long v = 0;
        if (i + 1 >= argc || !toolcli::parseNumber(argv[++i], INT32_MIN, UINT32_MAX, v, 0)) {
            std::cerr << "mcbrun: " << a << " needs a number\n";
            return toolcli::usage(kMcbrunUsage);
        }
        if (a == "--machine")
            id = v;
        else if (a == "--seed")
            seed = v;
        else if (a == "--spins")
            spins = v;
        else if (a == "--bet")
            bet = v;
        else if (a == "--credit")
            credit = v;
        else {
            std::cerr << "mcbrun: unknown option " << a << "\n";
            return toolcli::usage(kMcbrunUsage);
        }
    }
    if (id <= 0 || spins < 0 || spins > 100000 || credit < 0 || credit > INT32_MAX)
        return toolcli::usage(kMcbrunUsage);
    scriptdesk::MachineRun run(std::uint32_t(id), std::uint32_t(seed),
                               {std::int32_t(credit), qvMoney::Money::cents(std::int32_t(credit)), 1});
    if (!run.ok()) {
        std::cerr << "mcbrun: " << run.why << "\n";
        return 2;
    }
    run.raise(std::int32_t(slotsvm::scriptEvent::inputBegins), 0);
    int status = 0;
    if (!run.betTo(int(bet))) {
        std::cerr << "mcbrun: the shell takes no bet of " << bet << "\n";
        status = 1;
    }
    // A bonus the player plays on the client is played with choices drawn
    // from the seed.
    std::uint32_t draws = std::uint32_t(seed) * 2654435761u + 1;
    auto pick = [&draws](unsigned n) {
        draws = draws * 1664525u + 1013904223u;
        return (draws >> 16) % n;
    };
    for (long n = 0; n < spins && status == 0; ++n) {
        run.press("spin");
        if (scriptdesk::playClientBonus(run, pick) < 0) {
            std::cerr << "mcbrun: the bonus play never ended\n";
            status = 1;
        }
    }
    for (std::string const& line : run.desk->trace)
        std::cout << line << "\n";
    scriptdesk::ServerMoney s = run.server->money();
    qvMoney::Money::words shown = run.desk->bankroll().toWords();
    std::cout << "client credit " << run.desk->word(scriptdesk::word::credit) << " bankroll " << shown.units
              << " billions " << shown.billions << "\n";
    qvMoney::Money::words bankroll = s.bankroll.toWords();
    std::cout << "server credit " << s.credit << " bankroll " << bankroll.units << " billions " << bankroll.billions
              << "\n";
    return status;
}
