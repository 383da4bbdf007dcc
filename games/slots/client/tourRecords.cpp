// Tournament standings: merged from each list the server sends, emptied by
// an empty list.
#include "tourRecords.h"

#include <cstring>

#include "slotsClient.h"

namespace slotsClientNS {

std::set<TourRecord*, tourRecordOrder> g_recordset;
std::list<TourRecord*> g_recordlist[TourRecord::positions];

TourRecord& TourRecord::operator=(tag_SLOTS_TNMT_RECORDWPOS const& r)
{
    name = r.playerName ? r.playerName : "";
    round = r.round;
    second = r.value;
    credit = r.credit;
    position = r.position;
    flag = r.flag;
    return *this;
}

int TourRecord::Compare(TourRecord const& other) const
{
    if (round != other.round)
        return int(round) - int(other.round);
    if (name.empty())
        return other.name.empty() ? 0 : -1;
    if (other.name.empty())
        return 1;
    int c = std::strcmp(name.c_str(), other.name.c_str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TourRecord::Update(TourRecord const& newer)
{
    second = newer.second;
    credit = newer.credit;
    if (newer.position != position) {
        g_recordlist[position].remove(this);
        g_recordlist[newer.position].push_back(this);
    }
    position = newer.position;
    flag = newer.flag;
}

void TourRecord::UpdateTopTen(tag_SLOTS_TNMT_RECORDSWPOS const* list)
{
    if (!list || list->count == 0 || !list->records) {
        FreeAllRecords();
        return;
    }
    for (uint16_t i = 0; i < list->count; ++i) {
        TourRecord incoming(list->records[i]);
        // The store has a list for positions 0 to 9 only.
        if (incoming.position >= positions)
            continue;
        auto found = g_recordset.find(&incoming);
        if (found != g_recordset.end()) {
            (*found)->Update(incoming);
            continue;
        }
        auto* kept = new TourRecord(incoming);
        g_recordset.insert(kept);
        g_recordlist[kept->position].push_back(kept);
    }
}

TourRecord* TourRecord::GetMyRecord()
{
    char const* me = g_client && g_client->services ? g_client->services->userName : nullptr;
    if (!me)
        return nullptr;
    for (TourRecord* r : g_recordset)
        if (r->name == me)
            return r;
    return nullptr;
}

void TourRecord::FreeAllRecords()
{
    for (auto& l : g_recordlist)
        l.clear();
    for (TourRecord* r : g_recordset)
        delete r;
    g_recordset.clear();
}

} // namespace slotsClientNS
