// mcfidelity ID [--results N] [--steered N] [--seed S]
//
// Plays the machine through its script against the slots server of this
// process and compares every spin (see fidelity.h). Prints one line: "ok"
// with the spins' figures, or the first difference (exit 1). A machine on
// the expected-missing list has no script yet: exit 77; a machine with a
// script still on that list, or one without a script off it, fails, and
// with the list gone every machine without a script fails (gateLists.h).
#include <iostream>
#include <string>

#include "commandLine.h"
#include "fidelity.h"
#include "gateLists.h"

namespace {

char const kUsage[] =
    "usage: mcfidelity ID [--results N] [--steered N] [--seed S]\n"
    "  Plays machine ID through its script against the slots server and compares every spin.\n"
    "  --results N   random spins (default 300)\n"
    "  --steered N   steered spins, at most 100 (the default); at 100 a machine steered by its pay table\n"
    "                shows every entry\n"
    "  --seed S      the seed of the server's and the player's draws (default 1)\n";

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    scriptdesk::FidelityOptions o;
    long long id = 0;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        long long v = 0;
        // An option's value, or nothing when it is missing or out of range.
        auto value = [&](long long low, long long high) {
            return i + 1 < argc && toolcli::parseNumber(argv[++i], low, high, v);
        };
        if (a == "--results" && value(0, 10000000))
            o.results = int(v);
        else if (a == "--steered" && value(0, 100))
            o.steered = int(v);
        else if (a == "--seed" && value(0, 0xFFFFFFFFLL))
            o.seed = std::uint32_t(v);
        else if (id || toolcli::isOption(a.c_str()) || !toolcli::parseNumber(a.c_str(), 1, 0xFFFFFFFFLL, id))
            return toolcli::usage(kUsage);
    }
    if (!id)
        return toolcli::usage(kUsage);
    scriptdesk::ListedVerdict v =
        scriptdesk::listedVerdict(std::uint32_t(id), scriptdesk::listedIds(MCFIDELITY_EXPECTED_MISSING));
    if (v.kind != scriptdesk::ListedVerdict::Kind::play) {
        std::cout << v.line << "\n";
        return v.kind == scriptdesk::ListedVerdict::Kind::skip ? 77 : 1;
    }
    scriptdesk::FidelityReport r = scriptdesk::checkFidelity(std::uint32_t(id), o);
    if (!r.ok) {
        std::cout << id << ": " << r.problem << "\n";
        return 1;
    }
    std::cout << id << ": ok, " << r.spins << " spins, " << r.wins << " wins, " << r.rounds << " with rounds, "
              << r.bonuses << " bonuses played, " << r.bankrollWins << " to the bankroll, " << r.paid
              << " coins paid\n";
    return 0;
}
