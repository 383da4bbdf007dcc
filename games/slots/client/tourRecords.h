// Tournament standings as the client has seen them: one ordered set of
// records (by round, then name) that owns them, and ten lists by position.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include "slotsClientCodec.h"

namespace slotsClientNS {

class TourRecord {
public:
    TourRecord() = default;
    explicit TourRecord(tag_SLOTS_TNMT_RECORDWPOS const& r) { *this = r; }
    TourRecord(TourRecord const&) = default;
    TourRecord& operator=(TourRecord const&) = default;
    TourRecord& operator=(tag_SLOTS_TNMT_RECORDWPOS const& r);

    int Compare(TourRecord const& other) const;
    void Update(TourRecord const& newer);

    static void UpdateTopTen(tag_SLOTS_TNMT_RECORDSWPOS const* list);
    static TourRecord* GetMyRecord();
    static void FreeAllRecords();

    static constexpr uint32_t positions = 10;

    std::string name;
    uint16_t round = 65535;
    uint16_t second = 0;
    int32_t credit = 0;
    uint32_t position = 0;
    bool flag = false;
};

struct tourRecordOrder {
    bool operator()(TourRecord const* a, TourRecord const* b) const { return a->Compare(*b) < 0; }
};

// The standings of one session: the set owns the records, the lists hold
// them by position. Freed with the session.
struct tourStandings {
    tourStandings() = default;
    ~tourStandings() { clear(); }
    tourStandings(tourStandings const&) = delete;
    tourStandings& operator=(tourStandings const&) = delete;
    void clear();

    std::set<TourRecord*, tourRecordOrder> records;
    std::list<TourRecord*> byPosition[TourRecord::positions];
};

// The running session's standings; null while no session runs.
tourStandings* currentStandings();

} // namespace slotsClientNS
