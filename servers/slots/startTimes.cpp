/*
 * Keeps jackpot start times in a small binary file and in a table in memory. Loading fills the
 * table from the file, replacing unusable times with the current one. Saving tries the money
 * journal first and falls back to rewriting the file, which begins by reading the old records so
 * that other machines' times are carried over. Saving does not touch the table; callers change
 * that through the reference jackpotStartTime returns.
 */
#include "startTimes.h"

#include <ctime>
#include <string>

#include "machineHelpers.h"
#include "moneyJournal.h"
#include "slotsFiles.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

const char* const kStartTimeFile = "pemjp.dat";

// The caller must ensure four bytes from at. Going through uint8_t stops a signed char of 0x80 or
// more from spreading ones into the higher bits. Bytes 00 00 07 FC read as 2044.
uint32_t readBE32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

void appendBE32(std::string& b, uint32_t v)
{
    b.push_back(char(v >> 24));
    b.push_back(char(v >> 16));
    b.push_back(char(v >> 8));
    b.push_back(char(v));
}

enum class timesFile { ok, absent, unreadable };

// The file's records. absent (nothing read): no file, or a damaged one now
// moved aside so the next save starts clean; unreadable (logged): a file
// that is there but could not be read or moved aside, which a save must
// not write over.
timesFile readStartTimes(std::list<jppair>& out, uint32_t forMachine)
{
    std::string path = slotsDataPath(kStartTimeFile);
    std::string bytes, why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return timesFile::absent;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read the jackpot start times (machine %u) from %s: %s", forMachine, path.c_str(),
               why.c_str());
        return timesFile::unreadable;
    }
    // Records are 8 bytes, so 16 bytes pass as two records and 20 are damaged. An empty file
    // passes and yields none.
    if (bytes.size() % 8 != 0) {
        std::string aside = moveAside(path);
        srvLog(
            "ERROR: jackpot start-time file %s (machine %u) is damaged: %zu bytes is not a whole "
            "number of records; moved to %s",
            path.c_str(), forMachine, bytes.size(), aside.empty() ? "(could not move it)" : aside.c_str());
        return aside.empty() ? timesFile::unreadable : timesFile::absent;
    }
    for (size_t at = 0; at < bytes.size(); at += 8)
        out.push_back(jppair{readBE32(bytes, at), readBE32(bytes, at + 4)});
    return timesFile::ok;
}

// Noon on 1 September 2001, local time with summer time off: start times
// before it predate every progressive machine and are taken as unset.
uint32_t oldestStartTime()
{
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so month 8 is September.
    t.tm_year = 2001 - 1900;
    t.tm_mon = 8;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = 0;
    return uint32_t(mktime(&t));
}

// Slots 0 to 16 follow the order of kProgressiveMachines; slot 17 is the spare.
uint32_t startTimeTable[18];

} // namespace

bool isProgressiveMachine(uint32_t id)
{
    for (uint32_t p : kProgressiveMachines)
        if (p == id)
            return true;
    return false;
}

uint32_t getStartingTime(uint32_t id)
{
    uint32_t now = getCurTime();
    if (!isProgressiveMachine(id))
        return now;
    std::list<jppair> records;
    if (readStartTimes(records, id) != timesFile::ok)
        return now;
    // The first record of the machine settles the answer, even when its time is unusable.
    for (const jppair& rec : records) {
        if (rec.machine != id)
            continue;
        if (rec.startTime >= now)
            return now;
        return rec.startTime > oldestStartTime() ? rec.startTime : now;
    }
    return now;
}

void pushrec(std::list<jppair>& records, const jppair& rec)
{
    for (jppair& have : records) {
        if (have.machine == rec.machine) {
            have.startTime = rec.startTime;
            return;
        }
    }
    records.push_back(rec);
}

void saveStartingTime(uint32_t id, uint32_t startTime)
{
    if (!isProgressiveMachine(id))
        return;
    // A restarted jackpot is journalled with the win it paid, so that the
    // two reach the disk together.
    if (journalIsOpen() && journalAppend(encodeJournalStartTime(journalStartTime{id, startTime}), true))
        return;
    storeStartingTime(id, startTime);
}

bool storeStartingTime(uint32_t id, uint32_t startTime)
{
    if (!isProgressiveMachine(id))
        return true;
    std::string path = slotsDataPath(kStartTimeFile), why;
    std::list<jppair> old;
    // Only an unreadable file stops the save, since rewriting it would lose the other machines'
    // records. An absent one gives an empty list and is created with this record alone.
    if (readStartTimes(old, id) == timesFile::unreadable) {
        srvLog(
            "ERROR: could not save the jackpot start time of machine %u to %s: the file could not be read, "
            "so it is left as it is",
            id, path.c_str());
        return false;
    }
    // The new record goes in first and the old one of the same machine is skipped below; otherwise
    // pushrec would put the old time back over the new.
    std::list<jppair> records{jppair{id, startTime}};
    for (const jppair& rec : old)
        if (rec.machine != id)
            pushrec(records, rec);
    std::string bytes;
    for (const jppair& rec : records) {
        appendBE32(bytes, rec.machine);
        appendBE32(bytes, rec.startTime);
    }
    if (!replaceFile(path, bytes, why)) {
        srvLog("ERROR: could not save the jackpot start time of machine %u to %s: %s", id, path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Returns a reference into static storage, so a write is seen by all holders of the same id. Ids
// that are not progressive share the spare slot and see one another's writes.
uint32_t& jackpotStartTime(uint32_t id)
{
    for (size_t i = 0; i < 17; ++i)
        if (kProgressiveMachines[i] == id)
            return startTimeTable[i];
    return startTimeTable[17];
}

void loadJackpotStartTimes()
{
    // A machine with no usable saved time starts from the moment of loading.
    for (uint32_t id : kProgressiveMachines)
        jackpotStartTime(id) = getStartingTime(id);
}

} // namespace QV_SERVER_NS
