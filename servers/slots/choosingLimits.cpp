/*
 * Counts the choosings of the last minute per owner string and refuses new ones at the cap.
 * choosingOwnersOf turns a player into one or two owner strings, using the host noted for the
 * connection, so a guest's connection must be noted first; choosingAllowed then checks and records
 * them. loadChoosings and saveChoosings carry the counts over a restart by turning server clock
 * ticks into wall-clock seconds and back. One state object and one address map hold everything
 * without a lock, so calls must not overlap.
 */
#include "choosingLimits.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <unordered_map>

#include "slotsFiles.h"
#include "srvConnection.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

const char* const kChoicesFile = "druvslots.choices";
// The file is written at most this often while counts change.
constexpr uint32_t kSaveEveryMs = 5000;

std::unordered_map<Connection3*, std::string> addresses;

struct choosingState {
    std::map<std::string, std::deque<uint32_t>> times; // oldest first, each within the window
    bool changed = false;
    bool saved = false;
    uint32_t lastSave = 0;
    size_t sweepAt = 1024;
};

choosingState& state()
{
    static choosingState s;
    return s;
}

void dropOld(std::deque<uint32_t>& t, uint32_t now)
{
    // Unsigned subtraction keeps the age right when the millisecond clock wraps: with now at 200
    // and a front of 4294967196 the age is 300.
    while (!t.empty() && uint32_t(now - t.front()) >= kChoosingWindowMs)
        t.pop_front();
}

void sweep(uint32_t now)
{
    auto& times = state().times;
    for (auto it = times.begin(); it != times.end();) {
        dropOld(it->second, now);
        it = it->second.empty() ? times.erase(it) : std::next(it);
    }
}

// The most choosings of the window an owner may hold.
size_t capOf(const std::string& owner)
{
    return owner.rfind("address:", 0) == 0 ? kAddressChoosingsPerWindow : kChoosingsPerWindow;
}

bool usableOwner(const std::string& owner)
{
    // The saved file puts a tab before the owner and a newline after it, so an owner holding
    // control characters would break its line.
    if (owner.empty() || owner.size() > 512)
        return false;
    return std::none_of(owner.begin(), owner.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

} // namespace

void noteConnectionAddress(Connection3* conn, const std::string& info)
{
    addresses[conn] = srvPeerHost(info);
}

void forgetConnectionAddress(Connection3* conn)
{
    addresses.erase(conn);
}

const std::string& connectionAddress(Connection3* conn)
{
    static const std::string none;
    auto it = addresses.find(conn);
    return it == addresses.end() ? none : it->second;
}

choosingOwners choosingOwnersOf(const std::string& normGuidName, const std::string& normName, bool guest,
                                Connection3* conn)
{
    if (!guest && !normGuidName.empty())
        return {"name:" + normGuidName, {}};
    const std::string& host = connectionAddress(conn);
    return {"guest:" + normName + "@" + host, "address:" + host};
}

bool choosingAllowed(const choosingOwners& owners, uint32_t now)
{
    choosingState& s = state();
    // The sweep must come before the references below are taken, since it erases owners whose
    // times have run out. The next one waits until the map doubles: 900 owners left give 1800, 300
    // give 1024.
    if (s.times.size() >= s.sweepAt) {
        sweep(now);
        s.sweepAt = std::max<size_t>(1024, s.times.size() * 2);
    }
    std::deque<uint32_t>& own = s.times[owners.own];
    dropOld(own, now);
    if (own.size() >= kChoosingsPerWindow)
        return false;
    if (!owners.address.empty()) {
        // Inserting this second key leaves own valid, as std::map does not move its elements. Both
        // counts are checked before either grows, so a refusal by the address costs the guest
        // nothing.
        std::deque<uint32_t>& shared = s.times[owners.address];
        dropOld(shared, now);
        if (shared.size() >= kAddressChoosingsPerWindow)
            return false;
        shared.push_back(now);
    }
    own.push_back(now);
    s.changed = true;
    return true;
}

bool choosingAllowed(const std::string& owner, uint32_t now)
{
    return choosingAllowed(choosingOwners{owner, {}}, now);
}

void loadChoosings(uint32_t now)
{
    clearChoosings();
    const std::string path = slotsDataPath(kChoicesFile);
    std::string bytes, why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read the machine choosings of the last minute from %s: %s", path.c_str(), why.c_str());
        return;
    }
    const int64_t wallNow = int64_t(srvEnv().wallTime());
    size_t bad = 0, at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        size_t tab = line.find('\t');
        std::string owner = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (!usableOwner(owner)) {
            ++bad;
            continue;
        }
        std::deque<uint32_t> times;
        const char* p = line.c_str();
        // A line without a tab gave an empty owner and was skipped above, so tab is a real
        // position here.
        const char* stop = p + tab;
        bool ok = true;
        while (ok && p < stop) {
            char* after = nullptr;
            long long wall = std::strtoll(p, &after, 10);
            // strtoll skips white space, tabs included; after <= stop rejects a number read out of
            // the owner.
            ok = after != p && after <= stop && (after == stop || *after == ' ') && wall > 0;
            p = after + 1;
            // An age beyond the window is dropped; one from the future (the
            // clock set back) counts as now.
            const int64_t ageSeconds = wall >= wallNow ? 0 : wallNow - wall;
            // With a window of 60 seconds an age of 59 is kept and one of 60 is dropped.
            if (ok && ageSeconds < int64_t(kChoosingWindowMs / 1000) && times.size() < capOf(owner))
                times.push_back(now - uint32_t(ageSeconds * 1000));
        }
        if (!ok) {
            ++bad;
            continue;
        }
        // dropOld needs the oldest first; comparing ages, not raw ticks, keeps that order when
        // some ticks lie before the clock's wrap.
        std::sort(times.begin(), times.end(), [now](uint32_t a, uint32_t b) { return now - a > now - b; });
        if (!times.empty())
            state().times[owner] = std::move(times);
    }
    if (bad) {
        std::string aside = moveAside(path);
        srvLog("ERROR: the machine choosings file %s had %zu damaged lines (the rest is used); moved to %s",
               path.c_str(), bad, aside.empty() ? "(could not move it)" : aside.c_str());
    }
}

void saveChoosings(uint32_t now, bool force)
{
    choosingState& s = state();
    if (!s.changed)
        return;
    // Until a first save has succeeded lastSave means nothing, so that save is not held back.
    if (!force && s.saved && uint32_t(now - s.lastSave) < kSaveEveryMs)
        return;
    sweep(now);
    const int64_t wallNow = int64_t(srvEnv().wallTime());
    std::string bytes;
    for (const auto& [owner, times] : s.times) {
        if (!usableOwner(owner))
            continue;
        std::string line;
        for (uint32_t t : times) {
            if (!line.empty())
                line += ' ';
            // With wallNow at 1700000000, a time 2500 ms old is written as 1699999998.
            line += std::to_string(wallNow - int64_t((now - t) / 1000));
        }
        bytes += line + "\t" + owner + "\n";
    }
    std::string why;
    const std::string path = slotsDataPath(kChoicesFile);
    if (!replaceFile(path, bytes, why)) {
        // changed stays set here, so the next call tries the write again.
        srvLog("ERROR: could not save the machine choosings of the last minute to %s: %s", path.c_str(), why.c_str());
        return;
    }
    s.changed = false;
    s.saved = true;
    s.lastSave = now;
}

void clearChoosings()
{
    state() = choosingState{};
}

} // namespace QV_SERVER_NS
