/*
 * Gathers the saves of leaving players in two parallel holders, records and streams, matched by
 * name, and writes both in one flush. The first save held while a main loop runs arms one timer,
 * and later saves join it. A direct call to flushLeaverSaves disarms that timer and writes at
 * once.
 */
#include "leaverSaves.h"

#include <vector>

#include <mApp.h>
#include <mTimer.h>

namespace QV_SERVER_NS {

namespace {

std::vector<PlayerRecord> heldRecords;
streamFile heldStreams;

// Fires once, at the timer service after the pass that armed it.
class flushTimer final : public Qor::mTimer {
public:
    flushTimer() : Qor::mTimer(0, false, nullptr) {}
    void timerPopped(uint32_t) override;
};

flushTimer* armed = nullptr;

void flushTimer::timerPopped(uint32_t)
{
    // Cleared first, or the flush would cancel the timer that is firing.
    armed = nullptr;
    flushLeaverSaves();
}

} // namespace

void queueLeaverSave(const PlayerRecord& record, const streamTable& streams)
{
    for (auto it = heldRecords.begin(); it != heldRecords.end(); ++it)
        if (it->name == record.name) {
            heldRecords.erase(it);
            break;
        }
    heldRecords.push_back(record);
    heldStreams[record.name] = streams;
    // Without a main loop no pass ends to write them after.
    if (!Qor::mApp::sys)
        flushLeaverSaves();
    else if (!armed)
        armed = new flushTimer;
}

bool flushLeaverSaves()
{
    if (armed) {
        armed->cancel();
        armed = nullptr;
    }
    if (heldRecords.empty())
        return true;
    std::vector<PlayerRecord> records;
    records.swap(heldRecords);
    streamFile streams;
    streams.swap(heldStreams);
    bool saved = savePlayerRecords(records);
    // The stream save stands left of && so that it runs even when the records failed.
    return savePlayersStreams(streams) && saved;
}

size_t leaverSavesHeld()
{
    return heldRecords.size();
}

} // namespace QV_SERVER_NS
