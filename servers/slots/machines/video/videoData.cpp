// Look-ups over the generated video machine tables.
#include "videoData.h"

#include <algorithm>
#include <cstring>

namespace QV_SERVER_NS {

const videoData* findVideoData(uint32_t id)
{
    size_t n = 0;
    const videoData* all = videoDataList(n);
    // The binary search relies on videoDataList handing out its entries in ascending id order.
    auto it = std::lower_bound(all, all + n, id, [](const videoData& d, uint32_t v) { return d.id < v; });
    return it != all + n && it->id == id ? it : nullptr;
}

const videoStripSet* findVideoStrips(const videoData& d, const char* name)
{
    // A null name matches nothing and so ends in null. If two sets shared a name, the earlier one
    // would win.
    for (int i = 0; i < d.setCount; ++i)
        if (name && std::strcmp(d.sets[i].name, name) == 0)
            return &d.sets[i];
    return nullptr;
}

const videoTable* findVideoTable(const videoData& d, const char* name)
{
    for (int i = 0; i < d.tableCount; ++i)
        if (name && std::strcmp(d.tables[i].name, name) == 0)
            return &d.tables[i];
    return nullptr;
}

const videoTable& videoTableOf(uint32_t id, const char* name)
{
    // Static, so the returned reference outlives the call. Its values pointer is null, so callers
    // must check rows before reading.
    static const videoTable none{"", nullptr, 0, 0};
    const videoData* d = findVideoData(id);
    const videoTable* t = d ? findVideoTable(*d, name) : nullptr;
    return t ? *t : none;
}

} // namespace QV_SERVER_NS
