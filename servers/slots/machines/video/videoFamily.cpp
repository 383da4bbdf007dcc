// The kept video machine entries.
#include "videoFamily.h"

#include <map>

namespace QV_SERVER_NS {

namespace {

// Keeps one entry per id in a map that addVideoMachines fills, handing each maker to the machine
// factory as it goes, and that the two lookups read; mainVideoTables stands apart and reads the
// embedded machine data.
std::map<uint32_t, videoMachineEntry>& kept()
{
    // Built on the first call, so families may register during static initialisation in any order.
    static std::map<uint32_t, videoMachineEntry> entries;
    return entries;
}

} // namespace

void addVideoMachines(const videoMachineEntry* entries, size_t count)
{
    for (size_t i = 0; entries && i < count; ++i) {
        kept()[entries[i].id] = entries[i];
        machineFactory::add(entries[i].id, entries[i].make);
    }
}

const videoMachineEntry* findVideoMachine(uint32_t id)
{
    auto it = kept().find(id);
    return it == kept().end() ? nullptr : &it->second;
}

size_t videoMachineIds(uint32_t* out, size_t capacity)
{
    size_t n = 0;
    for (const auto& [id, e] : kept()) {
        if (out && n < capacity)
            out[n] = id;
        ++n;
    }
    return n;
}

videoTables mainVideoTables(uint32_t id)
{
    videoTables t;
    if (const videoData* d = findVideoData(id)) {
        if (const videoStripSet* s = findVideoStrips(*d, "main"))
            t.strips = s->nodes;
        t.steer = d->steer;
    }
    return t;
}

} // namespace QV_SERVER_NS
