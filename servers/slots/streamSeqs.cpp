/*
 * Tracks, for each pair of machine and mode, how far its stream has been made, played and
 * journalled. Entries stay sorted by machine, then mode, so lookups can use a binary search and
 * exported tables come out in key order. Played values arrive through load, notePlayed or keep,
 * and takeUnjournalled hands out those that changed since they were last marked as journalled.
 */
#include "streamSeqs.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

bool before(const streamSeqs::entry& e, uint32_t machine, uint32_t mode)
{
    return e.machine != machine ? e.machine < machine : e.mode < mode;
}

} // namespace

const streamSeqs::entry* streamSeqs::find(uint32_t machine, uint32_t mode) const
{
    // Tries the last entry found before searching. An insertion can shift entries, so the index is
    // checked against both the size and the key; a stale one merely falls through to the search.
    if (lastHit < entries.size() && entries[lastHit].machine == machine && entries[lastHit].mode == mode)
        return &entries[lastHit];
    // The 0 is a dummy: the comparison ignores it and uses the captured machine and mode.
    auto it = std::lower_bound(entries.begin(), entries.end(), 0,
                               [&](const entry& e, int) { return before(e, machine, mode); });
    if (it == entries.end() || it->machine != machine || it->mode != mode)
        return nullptr;
    lastHit = size_t(it - entries.begin());
    return &*it;
}

streamSeqs::entry* streamSeqs::find(uint32_t machine, uint32_t mode)
{
    return const_cast<entry*>(static_cast<const streamSeqs*>(this)->find(machine, mode));
}

// Finds or inserts at the sorted position. The reference holds only until a later insertion moves
// the entries.
streamSeqs::entry& streamSeqs::slot(uint32_t machine, uint32_t mode)
{
    if (entry* e = find(machine, mode))
        return *e;
    auto it = std::lower_bound(entries.begin(), entries.end(), 0,
                               [&](const entry& e, int) { return before(e, machine, mode); });
    it = entries.insert(it, entry{machine, mode, 0, 0, 0, false, false});
    lastHit = size_t(it - entries.begin());
    return *it;
}

void streamSeqs::load(const streamTable& record)
{
    // Pairs missing from the record must lose their old values, but the entries remain, with their
    // made and journalled counts untouched.
    for (entry& e : entries) {
        e.played = 0;
        e.kept = false;
    }
    for (const auto& [id, value] : record) {
        entry& e = slot(id.first, id.second);
        e.played = value;
        e.kept = true;
    }
}

void streamSeqs::journalAll()
{
    for (entry& e : entries) {
        e.journalled = e.played;
        e.inJournal = e.kept;
    }
}

streamTable streamSeqs::kept() const
{
    streamTable out;
    for (const entry& e : entries)
        if (e.kept)
            out.emplace_hint(out.end(), std::make_pair(e.machine, e.mode), e.played);
    return out;
}

streamTable streamSeqs::takeUnjournalled()
{
    streamTable out;
    // A kept entry is due if it was never journalled or its value has moved since. Marking it here
    // means a second call returns it only after another change.
    for (entry& e : entries)
        if (e.kept && (!e.inJournal || e.journalled != e.played)) {
            out.emplace_hint(out.end(), std::make_pair(e.machine, e.mode), e.played);
            e.journalled = e.played;
            e.inJournal = true;
        }
    return out;
}

uint32_t streamSeqs::playedOf(uint32_t machine, uint32_t mode, bool* found) const
{
    const entry* e = find(machine, mode);
    const bool there = e && e->kept;
    if (found)
        *found = there;
    return there ? e->played : 0;
}

void streamSeqs::restartMade()
{
    for (entry& e : entries)
        e.made = e.played;
}

uint32_t streamSeqs::nextToMake(uint32_t machine, uint32_t mode)
{
    entry& e = slot(machine, mode);
    // Making never falls behind playing: made 3 with played 5 moves to 5. The number is not used
    // up until countMade is called.
    if (e.made < e.played)
        e.made = e.played;
    return e.made;
}

void streamSeqs::countMade(uint32_t machine, uint32_t mode)
{
    ++slot(machine, mode).made;
}

void streamSeqs::notePlayed(uint32_t machine, uint32_t mode, uint32_t seq)
{
    entry& e = slot(machine, mode);
    if (!e.kept) {
        e.kept = true;
        e.played = 0;
    }
    // played is one past the highest number played: 7 gives 8, and a late 5 leaves it at 8.
    if (seq + 1 > e.played)
        e.played = seq + 1;
}

void streamSeqs::keep(uint32_t machine, uint32_t mode, uint32_t value)
{
    const entry* e = find(machine, mode);
    // An absent or unkept pair already reads as 0, so storing 0 for it creates nothing; a kept
    // pair is skipped when its value is the same.
    if (e && e->kept ? e->played == value : value == 0)
        return;
    entry& s = slot(machine, mode);
    s.played = value;
    s.kept = true;
}

} // namespace QV_SERVER_NS
