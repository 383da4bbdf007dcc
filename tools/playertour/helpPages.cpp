// How a help page's reading went (see helpPages.h).
#include "helpPages.h"

#include <algorithm>

namespace playertour {

// Turns one page's reading into at most one problem, testing in order for a missing bar, a page
// that never stopped, a bar without effect and a bar that stopped short. An empty `moved` means no
// presses. With moved {true, true, false} and endMoved set, the bar is reported as stopping after
// 2 presses.
std::vector<std::string> checkPageReading(pageReading const& r, std::string const& from)
{
    std::string const head = "help from " + from + ": ";
    bool const stopped = !r.moved.empty() && !r.moved.back();
    long const presses = long(std::count(r.moved.begin(), r.moved.end(), true));
    if (!r.bar)
        return r.endMoved ? std::vector<std::string>{head + "the page is longer than its view but shows no scroll bar"}
                          : std::vector<std::string>{};
    if (!r.moved.empty() && !stopped)
        return {head + "the page still moved after " + std::to_string(presses) +
                " presses on its scroll bar: its end never came"};
    if (r.endMoved && presses == 0)
        return {head + "its scroll bar does not move the page (the End key does)"};
    if (r.endMoved)
        return {head + "its scroll bar stopped the page after " + std::to_string(presses) +
                " presses, before its end (the End key moved it further)"};
    return {};
}

} // namespace playertour
