// The tour itself: servers and players for one display size, then every
// machine of the list through the steps a player takes, each judged.
#pragma once

#include <string>
#include <vector>

#include "judge.h"

namespace playertour {

struct tourOptions {
    std::vector<int> machines; // empty with `all`: every machine the list offers
    bool all = false;
    bool offline = false;
    int width = 800, height = 600;
    int tables = 1;  // players side by side, each with a share of the machines
    std::string out; // reports, pictures and the run's homes
    std::string sourceDir;
};

// A machine's thumbnail for the contact sheet.
struct thumb {
    int machine = 0;
    std::string name, size;
    bool ok = false;
    picture shot;
};

// Runs the tour at the options' size; false (with why) when it could not
// start at all (no Xvfb, servers or login), else the verdicts.
bool runTour(tourOptions const& o, std::vector<verdict>& verdicts, std::vector<thumb>& thumbs, std::string& why);

} // namespace playertour
