// The help window's page read to its end as a player reads it: screenful by
// screenful under the scroll bar, and what the tour makes of how it went.
#pragma once

#include <string>
#include <vector>

namespace playertour {

// One page's reading: whether each screenful's press on the scroll bar
// moved the page (a click on the track below the thumb, and where that
// moves nothing, clicks on the down arrow while each moves it; the reading
// stops at the first that moves nothing, or at the tour's limit), and
// whether the End key, pressed after them, moved it further.
struct pageReading {
    bool bar = true; // the help view shows a scroll bar
    std::vector<bool> moved;
    bool endMoved = false;
};

// The problems of a reading, named for `from` (how the help was opened):
// a page End moves where the bar moved it not at all or stopped short of
// its end, a page still moving at the limit, a long page without a bar.
std::vector<std::string> checkPageReading(pageReading const& r, std::string const& from);

} // namespace playertour
