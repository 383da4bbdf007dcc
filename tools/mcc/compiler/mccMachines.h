// Compiling every machine's script at once, as the build does: a listing
// of "<id> <pack>/<code>.mcb" lines names the sources "<id>.mcs" beside it
// and where each compiled script goes; each is compiled and checked.
#pragma once

#include <string>
#include <vector>

#include "mcc.h"

namespace mcc {

struct MachineEntry {
    std::string id;    // the source is <id>.mcs beside the listing
    std::string where; // the compiled script's path below the output folder
};

// The listing's lines; false (and why, with the line) for a malformed one:
// an id that is not a number, or a path that is not two plain names.
bool readMachineListing(std::string const& text, std::vector<MachineEntry>& out, std::string& why);

// Compiles and checks every listed machine on `jobs` threads; the problems
// ("ID: what"), empty when every script was written and keeps every rule.
std::vector<std::string> compileMachines(std::string const& listingPath, std::string const& outDir,
                                         Options const& options, int jobs);

} // namespace mcc
