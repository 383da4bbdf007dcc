// The server's side of a played machine: its buttons by role, its lines, and the
// player's record the server saved.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "allMachines.h"
#include "machineFactory.h"
#include "machinePlay.h"
#include "playerFile.h"
#include "video2Data.h"

// Looks up what the server's code knows of a machine, its buttons and its line count, and checks
// the money the server saved after play. The check walks the home folder for the player file,
// parses it and compares its one record with the figures the client showed last.
bool machineFace(int machine, slotmath::machineFace& face, std::string& why)
{
    slotsServerNS::registerAllMachines();
    return slotmath::machineFaceOf(uint32_t(machine), face, why);
}

int playLines(int machine)
{
    // A machine without an entry gives 0, and playMachine then presses no lines button.
    slotsServerNS::v2Data const* d = slotsServerNS::findVideo2Data(std::uint32_t(machine));
    return d ? int(d->lines) : 0;
}

int checkSavedMoney(std::string const& home, shownMoney const& shown,
                    std::function<void(std::string const&)> const& line)
{
    namespace fs = std::filesystem;
    // With the error code, a home that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (auto const& e : fs::recursive_directory_iterator(home, ec)) {
        // Both the file name and its folder must match; the first match decides the result.
        if (e.path().filename() != "druvslots.db" || e.path().parent_path().filename() != "wubrikol")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int version = 0, empty = 0;
        std::vector<slotsServerNS::PlayerRecord> records;
        // Exactly one record is required, as records[0] is taken for the player who played.
        if (slotsServerNS::parsePlayerFile(bytes, version, records, empty) != slotsServerNS::playerFileState::ok ||
            records.size() != 1) {
            line("# " + e.path().string() + " does not hold one player");
            return 1;
        }
        auto const& w = records[0].words;
        line("# saved: credit " + std::to_string(w[slotsServerNS::pwCredits]) + ", bankroll " +
             std::to_string(w[slotsServerNS::pwBankroll]) + ", billions " +
             std::to_string(w[slotsServerNS::pwBillions]));
        qvMoney::Money saved = qvMoney::Money::fromWords(w[slotsServerNS::pwBankroll], w[slotsServerNS::pwBillions]);
        // Credit and bankroll must both agree: a saved credit of 399 against 400 shown gives 1.
        return w[slotsServerNS::pwCredits] == shown.credit && saved == shown.bankroll ? 0 : 1;
    }
    line("# no druvslots.db below " + home);
    return 1;
}
