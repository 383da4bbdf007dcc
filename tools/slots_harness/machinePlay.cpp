#include "machinePlay.h"

#include <mRandom.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "layoutDump.h"
#include "sessionScript.h"
#include "slotsClient.h"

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
              lobby = buttonOf(face, "lobby");
    if (!spin || !lobby) {
        line("# machine " + std::to_string(machine) + " has no spin or lobby button");
        return 1;
    }
    Qor::mRandom draws(seed);
    raiseScriptEvent(27, 0);
    auto ready = [] { return g_client && shellWord(kShellState) == 0; };
    int played = 0;
    for (int n = 0; n < spins && g_client; ++n) {
        for (int k = int(draws.rand(3)); k > 0 && betOne; --k)
            raiseScriptEvent(15, betOne);
        int taken = shellWord(kResultsTaken);
        raiseScriptEvent(15, spin);
        if (stop)
            raiseScriptEvent(15, stop);
        runFor(10, [&] { return ready() && shellWord(kResultsTaken) != taken; });
        if (!ready() || shellWord(kResultsTaken) == taken)
            break;
        ++played;
    }
    line("# " + std::to_string(played) + " spins played");
    shown = {true, shellWord(kCredit), shellWord(kBankroll), shellWord(kBillions)};
    line("# shown: credit " + std::to_string(shown.credit) + ", bankroll " + std::to_string(shown.bankroll) +
         ", billions " + std::to_string(shown.billions));
    raiseScriptEvent(15, lobby);
    runFor(2, [] { return !g_client; });
    return played == spins ? 0 : 1;
}

