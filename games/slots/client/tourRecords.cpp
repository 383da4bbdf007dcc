// Tournament standings: merged from each list the server sends, emptied by
// an empty list.
#include <lobbyServices.h>

#include "tourRecords.h"

#include <cstring>

#include "slotsSession.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Merges the server's lists into the running session's standings, where a set ordered by round and
// name owns the records and ten lists point at them by position. UpdateTopTen searches the set
// with a temporary record, then updates the match or puts a heap copy in both containers. It,
// GetMyRecord and FreeAllRecords reach the standings through currentStandings and change nothing
// while no session runs.
tourStandings* currentStandings()
{
    SlotsSession* s = currentSession();
    return s ? &s->standings : nullptr;
}

void tourStandings::clear()
{
    // The lists share the set's pointers, so they are emptied before the records are deleted.
    for (auto& l : byPosition)
        l.clear();
    for (TourRecord* r : records)
        delete r;
    records.clear();
}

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

// Leaves round and name alone: they are the set's sort key, and changing them in place would break
// its order.
void TourRecord::Update(TourRecord const& newer)
{
    second = newer.second;
    credit = newer.credit;
    tourStandings* t = currentStandings();
    // This must run while position still holds the old value: a move from 4 to 2 leaves
    // byPosition[4] and joins the end of byPosition[2].
    if (newer.position != position && t) {
        t->byPosition[position].remove(this);
        t->byPosition[newer.position].push_back(this);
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
    tourStandings* standings = currentStandings();
    if (!standings)
        return;
    tourStandings& t = *standings;
    for (uint16_t i = 0; i < list->count; ++i) {
        TourRecord incoming(list->records[i]);
        // The store has a list for positions 0 to 9 only.
        if (incoming.position >= positions)
            continue;
        auto found = t.records.find(&incoming);
        if (found != t.records.end()) {
            (*found)->Update(incoming);
            continue;
        }
        auto* kept = new TourRecord(incoming);
        t.records.insert(kept);
        t.byPosition[kept->position].push_back(kept);
    }
}

TourRecord* TourRecord::GetMyRecord()
{
    char const* me = sessionServices() ? sessionServices()->userName : nullptr;
    tourStandings* t = currentStandings();
    if (!me || !t)
        return nullptr;
    // With several rounds under the user's name, the lowest round is found first.
    for (TourRecord* r : t->records)
        if (r->name == me)
            return r;
    return nullptr;
}

void TourRecord::FreeAllRecords()
{
    if (tourStandings* t = currentStandings())
        t->clear();
}

} // namespace slotsClientNS
