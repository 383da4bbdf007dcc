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
// file and the start-time file, which are saved safely, and emptied. A
// damaged record is skipped to the next record whose length and check
// hold; what it held must be replaced by later records, or the replay
// refuses (the money would be stale).
//
// Money is never played past the journal: while it cannot be written (a
// full disk, a failed flush, a file that cannot be opened) spins and money
// changes are refused, and a heartbeat brings it back by itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "money.h"
#include "playerStreams.h"

namespace QV_SERVER_NS {

struct journalMoney {
    std::string key;
    qvMoney::Money bankroll;
    int32_t credit = 0, denomination = 0;
    streamTable streams; // the streams that changed
};

struct journalStartTime {
    uint32_t machine = 0, startTime = 0;
};

enum class journalEnd {
    clean,   // every byte after the last whole record is room (zeros)
    torn,    // the last record was cut short (a write the crash stopped)
    damaged, // bytes after the last whole record failed their check
};

// Bytes between two whole records that are not a whole record themselves.
struct journalSkip {
    size_t from = 0, to = 0;
    // Every record in them is replaced by later whole records: each was of
    // a player (or a progressive) written again after it, with every stream
    // it named. Judged from the damaged records' own lengths, keys and
    // stream names; bytes whose lengths do not lead to the next whole
    // record cannot be judged and are not replaced.
    bool replaced = false;
    std::vector<std::string> keys; // the players the damaged records name
};

struct journalContents {
    std::vector<journalMoney> money;          // in the order written
    std::vector<journalStartTime> startTimes; // likewise
    size_t goodBytes = 0;                     // up to the end of the last whole record
    size_t skippedBytes = 0;                  // of them, the bytes of skipped damage
    std::vector<journalSkip> skipped;         // damage with whole records after it
    journalEnd end = journalEnd::clean;
    // A skipped record held money or a stream that no later record has.
    bool lost() const
    {
        for (const journalSkip& s : skipped)
            if (!s.replaced)
                return true;
        return false;
    }
};

uint32_t crc32Of(const void* data, size_t n);

std::string journalHeader();
std::string encodeJournalMoney(const journalMoney& m);
std::string encodeJournalStartTime(const journalStartTime& t);
// The whole records of an image: past a record that fails its check the
// reading goes on at the next place where a whole record starts; the bytes
// after the last whole record are its end. An image without the header
// reads as damaged with nothing.
journalContents parseJournal(const std::string& bytes);

// Applies a journal's contents over the data folder's files and saves them
// safely. False (logged) when one of them could not be read or written; the
// journal must then be kept.
bool applyJournal(const journalContents& c);

// Replays the data folder's journal (logging what was skipped, a damaged
// journal kept as the first free of "druvslots.jnl.damaged",
// ".damaged.1", ...) and empties it. False when the files could not be
// brought up to date, or when damage lost a record that no later one
// replaces and acceptLoss is off: the journal is then left as it is and
// the server must not play on the files.
bool replayJournal(bool acceptLoss = false);

// The running server's journal: opened after the replay, closed at the end.
// Once opened, the server keeps one: while it is not open (an open that
// failed) or has failed, money must not change.
bool openJournal();
void closeJournal();
bool journalIsOpen();
// Appends one encoded record; syncNow: to disk before returning. False
// when the record could not be put in the journal (no room, or none open);
// a failed flush marks the journal down but the record is in it.
bool journalAppend(const std::string& record, bool syncNow);

// Whether money may change now: no journal is kept, or it is open, has
// not failed and has room for `room` more bytes made sure of, so that the
// change's records cannot fail for want of room. False is logged as an
// ERROR once a minute.
constexpr size_t kJournalSpinRoom = size_t(64) << 10;
bool journalAccepts(size_t room = kJournalSpinRoom);
// A journal is kept and cannot be written now.
bool journalDown();
// Counts the times the journal went down, so that a player is told once a
// time.
uint32_t journalOutages();
// Tries to bring a journal that is down back: opens it again or checks
// that it takes and flushes bytes. True when it writes again; the caller
// then journals every player's whole state, which a record lost in the
// failure may lack.
bool journalTryResume();

// The calls that put the journal's bytes on disk, replaced by tests that
// make them fail as a full or broken disk does. Each returns 0 or an errno.
struct journalDisk {
    std::atomic<int (*)(int fd, off_t length)> allocate; // room for the file up to length
    std::atomic<int (*)(int fd)> sync;                   // the written bytes to disk
};
journalDisk& journalDiskCalls();
// When the open journal holds more than `over` bytes of records, applies it
// to the files and starts it afresh (a long run keeps it short); true when
// it did.
bool checkpointJournal(size_t over);

} // namespace QV_SERVER_NS
