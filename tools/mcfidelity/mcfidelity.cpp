// mcfidelity ID [--results N] [--steered N] [--seed S]
//
// Plays the machine through its script against the slots server of this
// process and compares every spin (see fidelity.h). Prints one line: "ok"
// with the spins' figures, or the first difference (exit 1). A machine on
// the expected-missing list has no script yet: exit 77; a machine with a
// script still on that list, or one without a script off it, fails.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "fidelity.h"
#include "scriptData.h"

namespace {

std::set<long> readIds(char const* path)
{
    std::set<long> ids;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long id = 0;
        if (words >> id)
            ids.insert(id);
    }
    return ids;
}

} // namespace

int main(int argc, char** argv)
{
    scriptdesk::FidelityOptions o;
    long id = 0;
    for (int i = 1; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--results") && more)
            o.results = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--steered") && more)
            o.steered = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && more)
            o.seed = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (!id && argv[i][0] >= '1' && argv[i][0] <= '9')
            id = std::atol(argv[i]);
        else
            id = -1;
    }
    if (id <= 0 || o.results < 0 || o.steered < 0 || o.steered > 100) {
        std::cerr << "usage: mcfidelity ID [--results N] [--steered N (at most 100)] [--seed S]\n";
        return 2;
    }
    std::set<long> missing = readIds(MCFIDELITY_EXPECTED_MISSING);
    std::string source, why;
    bool scripted = slotmath::scriptShipped(std::uint32_t(id), MCC_SCRIPTS_DIR) &&
                    slotmath::scriptData(std::uint32_t(id), source, why);
    if (!scripted && why.empty())
        why = "its family has no shell";
    if (!scripted) {
        if (missing.count(id)) {
            std::cout << id << ": no script yet (expected)\n";
            return 77;
        }
        std::cout << id << ": no script: " << why << "\n";
        return 1;
    }
    if (missing.count(id)) {
        std::cout << id << ": has a script now: take it off the expected-missing list\n";
        return 1;
    }
    scriptdesk::FidelityReport r = scriptdesk::checkFidelity(std::uint32_t(id), o);
    if (!r.ok) {
        std::cout << id << ": " << r.problem << "\n";
        return 1;
    }
    std::cout << id << ": ok, " << r.spins << " spins, " << r.wins << " wins, " << r.rounds << " with rounds, "
              << r.bonuses << " bonuses played, "
              << r.bankrollWins << " to the bankroll, " << r.paid << " coins paid\n";
    return 0;
}
