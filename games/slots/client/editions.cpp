// The edition: picked at every entry from the game service the lobby names.
#include <strings.h>

#include "slotsSession.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

struct editionRow {
    char const* service;
    char const* title;
    char const* dataDir;
    int32_t edition;
};

// Rows are tried in order and the first match wins; two of them share the folder "wubrik4" and
// edition 16 and differ in title.
constexpr editionRow kEditions[] = {
    {"wubrik1sv", "Tavrel Slots - DRUV", "wubrik1", 2},
    {"wubrik2sv", "Parade of Wubrik II", "wubrik2", 4},
    {"wubrik3sv", "Tavrel Slots from Corvan Gaming", "wubrik3", 8},
    {"wubrik4sv", "Tavrel Video Slots", "wubrik4", 16},
    {"wubrik4qsv", "Parade of Tavrel Video Slots", "wubrik4", 16},
    {"wubrik5Server", "Tavrel Online Slots From Corvan Gaming", "wubrik5", 32},
    {"wubrik101sv", "Tavrel Online - 101 Corvan Slots", "wubrikol", 76},
    {"Spindrel", "Tavrel Slots", "wubrikol", 332},
};
// Kept out of the table so that the loop never hands its null service to strcasecmp.
constexpr editionRow kDefault = {nullptr, "Tavrel Slots", "wubrikol", 62};

} // namespace

SlotsVersionInfo MakeVersionInfo(lobbyServices const* services)
{
    editionRow const* row = &kDefault;
    // Online play, null services or a missing service name leave the default row, edition 62.
    // Otherwise case is ignored, so "SPINDREL" gives 332, and an unknown name also falls back to
    // 62.
    if (services && !services->onlinePlay && services->gameServiceName) {
        for (editionRow const& r : kEditions) {
            if (::strcasecmp(r.service, services->gameServiceName) == 0) {
                row = &r;
                break;
            }
        }
    }
    SlotsVersionInfo v;
    v.title = row->title;
    v.dataDir = row->dataDir;
    v.edition = row->edition;
    return v;
}

} // namespace slotsClientNS
