// The write-ahead journal of the slots server's money, "druvslots.jnl"
// beside the per-player file. Every change of a player's money, of a result
// stream's sequence number and of a progressive jackpot's start time is
// appended before any message announcing it leaves, so a killed server
// comes back with everything its clients were told. Writes reach the file
// at once; the flush to disk goes in groups (a background flush every 20 ms
// at most) and at once after a jackpot or an award to the bankroll.
//
// The file: "SJNL" and a version byte 1, then records, each a 32-bit
// payload length, the CRC-32 of the payload and the payload (numbers most
// significant byte first). A payload is a kind byte and its fields:
//   1 money: 16-bit key length, key, bankroll units, billions, credits,
//     denomination (32-bit each), 16-bit stream count, per stream machine,
//     mode and value (32-bit each);
//   2 start time: machine, start time (32-bit each).
// At start the journal is replayed over the per-player file, the stream
// file and the start-time file, which are saved safely, and emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "playerStreams.h"

namespace QV_SERVER_NS {

struct journalMoney {
    std::string key;
    int32_t bankroll = 0, billions = 0, credit = 0, denomination = 0;
    streamTable streams;  // the streams that changed
};

struct journalStartTime {
    uint32_t machine = 0, startTime = 0;
};

enum class journalEnd {
    clean,    // every byte belonged to a whole record
    torn,     // the last record was cut short (a write the crash stopped)
    damaged,  // a record failed its check or was not of this layout
};

struct journalContents {
    std::vector<journalMoney> money;          // in the order written
    std::vector<journalStartTime> startTimes;  // likewise
    size_t goodBytes = 0;                     // the whole records read
    journalEnd end = journalEnd::clean;
};

uint32_t crc32Of(const void* data, size_t n);

std::string journalHeader();
std::string encodeJournalMoney(const journalMoney& m);
std::string encodeJournalStartTime(const journalStartTime& t);
// The whole records of an image up to the first that is cut short or fails
// its check; an image without the header reads as damaged with nothing.
journalContents parseJournal(const std::string& bytes);

// Applies a journal's contents over the data folder's files and saves them
// safely. False (logged) when one of them could not be read or written; the
// journal must then be kept.
bool applyJournal(const journalContents& c);

// Replays the data folder's journal (logging a dropped tail) and empties it.
// False when the files could not be brought up to date; the journal is then
// left as it is and appended to.
bool replayJournal();

// The running server's journal: opened after the replay, closed at the end.
bool openJournal();
void closeJournal();
bool journalIsOpen();
// Appends one encoded record; syncNow: to disk before returning.
void journalAppend(const std::string& record, bool syncNow);
// When the open journal holds more than `over` bytes of records, applies it
// to the files and starts it afresh (a long run keeps it short); true when
// it did.
bool checkpointJournal(size_t over);

} // namespace QV_SERVER_NS
