// One player's result streams as the spin driver works them: per stream
// (machine, mode) the next sequence number to play, the next to make and
// the number last put in the journal, side by side in one sorted array.
// A spin looks its stream up three times (make, play, the machine's state);
// with all of a player's streams on a cache line or two and the last hit
// tried first, a crowd of players costs a spin no more look-up than one
// player does. The file and the journal keep their own ordered form
// (streamTable), made from this one only when they are written.
#pragma once

#include <cstdint>
#include <vector>

#include "playerStreams.h"
#include "prefetchLines.h"

namespace QV_SERVER_NS {

class streamSeqs {
public:
    struct entry {
        uint32_t machine, mode;
        uint32_t played;     // next to play; 0 while the stream has none kept
        uint32_t made;       // next to make
        uint32_t journalled; // played as the journal last had it
        bool kept;           // the stream is in the player's record
        bool inJournal;      // the journal has a value for it
    };

    // The streams of a record just read take the place of those kept.
    void load(const streamTable& record);
    // The journal holds every kept stream as it stands (and no other).
    void journalAll();
    // The kept streams, as the file stores them.
    streamTable kept() const;
    // The kept streams whose value the journal does not have yet, marked
    // journalled.
    streamTable takeUnjournalled();

    // The kept value of a stream (0 without one); found: whether there is.
    uint32_t playedOf(uint32_t machine, uint32_t mode, bool* found = nullptr) const;
    // Forgets what was made ahead: the next made of each stream is its next
    // to play.
    void restartMade();
    // The sequence number the next result made of the stream gets, and the
    // count of one made (a result the machine could not make is not).
    uint32_t nextToMake(uint32_t machine, uint32_t mode);
    void countMade(uint32_t machine, uint32_t mode);
    // A result of the stream played: the next to play moves past seq (never
    // back).
    void notePlayed(uint32_t machine, uint32_t mode, uint32_t seq);
    // Keeps value for the stream, unless it already holds it; a stream with
    // none kept counts as holding 0.
    void keep(uint32_t machine, uint32_t mode, uint32_t value);

    size_t size() const { return entries.size(); }
    // Asks for the line of the stream last used.
    void prefetch() const
    {
        if (lastHit < entries.size())
            prefetchLines<true>(&entries[lastHit], sizeof(entry));
    }

private:
    entry* find(uint32_t machine, uint32_t mode);
    const entry* find(uint32_t machine, uint32_t mode) const;
    entry& slot(uint32_t machine, uint32_t mode);
    std::vector<entry> entries; // by machine, then mode
    mutable size_t lastHit = 0;
};

} // namespace QV_SERVER_NS
