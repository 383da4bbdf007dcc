// The machines' pay tables as help pages, for the machines whose layout has
// no pay-table picture of their own (most have none; the first classic
// pack's is shared by fifty machines that pay differently): one archive
// whose entry 0 lists every machine by pack, one page per machine with its
// symbols drawn small, the coins for one coin and for the most coins, and
// what its feature and progressive rows do, then the symbol pictures, and
// last a text entry of "ID ENTRY" lines (a machine's page). The slots
// help's contents link to it; a machine's HELP button opens its page.
#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "machinesJson.h"
#include "machinesPlan.h"

namespace machineart {

struct payPages {
    std::vector<std::string> pages;    // entry 0 the index, then a machine each
    std::map<uint32_t, size_t> pageOf; // machine id -> its page's entry
    // The pictures after the pages, in entry order, each drawn at the side
    // its pages show it at (the page view clips a picture, it does not scale it).
    struct picture {
        std::string pack, motif;
        int side = 0;
        bool operator<(const picture& o) const
        {
            return std::tie(pack, motif, side) < std::tie(o.pack, o.motif, o.side);
        }
    };
    std::vector<picture> pictures;
};

payPages planPayPages(const jsonValue& dump);

// Writes the archive; false (and why) when it cannot be written.
bool writePayPages(const payPages& p, const std::string& path,
                   const std::function<const packStyle&(const std::string&)>& styles, std::string& why);

} // namespace machineart
