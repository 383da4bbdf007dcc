#include "moneyJournal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "playerFile.h"
#include "slotsFiles.h"
#include "srvEnv.h"
#include "startTimes.h"

namespace QV_SERVER_NS {

namespace {

const char* const kJournalFile = "druvslots.jnl";
const char kMagic[5] = {'S', 'J', 'N', 'L', 1};
constexpr size_t kHeader = 5;
// No record comes near this; a longer length is damage, not a record.
constexpr uint32_t kMostPayload = 1u << 20;
constexpr uint8_t kMoney = 1, kStartTime = 2;

void putBE32(std::string& b, uint32_t v)
{
    char w[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(w, 4);
}

void putBE16(std::string& b, uint32_t v)
{
    b.push_back(char(v >> 8));
    b.push_back(char(v));
}

std::string framed(const std::string& payload)
{
    std::string out;
    out.reserve(payload.size() + 8);
    putBE32(out, uint32_t(payload.size()));
    putBE32(out, crc32Of(payload.data(), payload.size()));
    out += payload;
    return out;
}

// Reads fields off a payload; any read past its end marks it bad.
struct reader {
    const std::string& b;
    size_t at;
    size_t end;
    bool bad = false;
    uint32_t u32()
    {
        if (end - at < 4) {
            bad = true;
            return 0;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
        at += 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    uint32_t u16()
    {
        if (end - at < 2) {
            bad = true;
            return 0;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
        at += 2;
        return uint32_t(p[0]) << 8 | p[1];
    }
    std::string bytes(size_t n)
    {
        if (end - at < n) {
            bad = true;
            return std::string();
        }
        at += n;
        return b.substr(at - n, n);
    }
};

bool readPayload(const std::string& b, size_t at, size_t end, journalContents& out)
{
    reader r{b, at + 1, end};
    uint8_t kind = uint8_t(b[at]);
    if (kind == kMoney) {
        journalMoney m;
        m.key = r.bytes(r.u16());
        m.bankroll = int32_t(r.u32());
        m.billions = int32_t(r.u32());
        m.credit = int32_t(r.u32());
        m.denomination = int32_t(r.u32());
        uint32_t n = r.u16();
        for (uint32_t i = 0; i < n && !r.bad; ++i) {
            uint32_t machine = r.u32(), mode = r.u32(), value = r.u32();
            // A writer names each stream once.
            if (!m.streams.emplace(std::make_pair(machine, mode), value).second)
                return false;
        }
        if (r.bad || r.at != end || m.key.empty())
            return false;
        out.money.push_back(std::move(m));
        return true;
    }
    if (kind == kStartTime) {
        journalStartTime t;
        t.machine = r.u32();
        t.startTime = r.u32();
        if (r.bad || r.at != end)
            return false;
        out.startTimes.push_back(t);
        return true;
    }
    return false;
}

// The journal is a shared mapping of the file, grown in steps of its own
// with the blocks reserved: an append is a copy into the page cache, which
// a killed process cannot lose, and no system call. The background flush
// puts dirty pages on disk at most 20 ms after an append.
constexpr size_t kGrowStep = size_t(1) << 20;

struct journalState {
    int fd = -1;
    char* map = nullptr;
    size_t mapSize = 0;
    size_t used = 0;
    std::thread flusher;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> dirty{false};
    uint32_t lastFailureLog = 0;
    bool failureLogged = false;
};

journalState* journal = nullptr;

void flushLoop(journalState* j)
{
    std::unique_lock<std::mutex> hold(j->lock);
    while (!j->stopping) {
        j->wake.wait_for(hold, std::chrono::milliseconds(20));
        if (j->dirty.exchange(false))
            ::fdatasync(j->fd);
    }
}

// Makes room for n more bytes: false (errno set) when the disk has none.
bool reserve(journalState& j, size_t n)
{
    if (j.used + n <= j.mapSize)
        return true;
    const size_t size = (j.used + n + kGrowStep - 1) / kGrowStep * kGrowStep;
    int err = ::posix_fallocate(j.fd, 0, off_t(size));
    if (err != 0) {
        errno = err;
        return false;
    }
    void* m = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, j.fd, 0);
    if (m == MAP_FAILED)
        return false;
    if (j.map)
        ::munmap(j.map, j.mapSize);
    j.map = static_cast<char*>(m);
    j.mapSize = size;
    return true;
}

void logAppendFailure(journalState& j)
{
    // Said once a minute: the disk is full or gone, and money since then
    // survives only a clean stop.
    uint32_t now = srvEnv().curTime();
    if (!j.failureLogged || int32_t(now - j.lastFailureLog) >= 60000) {
        srvLog("ERROR: could not append to the money journal: %s", std::strerror(errno));
        j.failureLogged = true;
        j.lastFailureLog = now;
    }
}

bool allZero(const std::string& b, size_t from)
{
    for (size_t i = from; i < b.size(); ++i)
        if (b[i] != 0)
            return false;
    return true;
}

} // namespace

uint32_t crc32Of(const void* data, size_t n)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string journalHeader() { return std::string(kMagic, kHeader); }

std::string encodeJournalMoney(const journalMoney& m)
{
    std::string p(1, char(kMoney));
    putBE16(p, uint32_t(m.key.size()));
    p += m.key;
    putBE32(p, uint32_t(m.bankroll));
    putBE32(p, uint32_t(m.billions));
    putBE32(p, uint32_t(m.credit));
    putBE32(p, uint32_t(m.denomination));
    putBE16(p, uint32_t(m.streams.size()));
    for (const auto& [id, value] : m.streams) {
        putBE32(p, id.first);
        putBE32(p, id.second);
        putBE32(p, value);
    }
    return framed(p);
}

std::string encodeJournalStartTime(const journalStartTime& t)
{
    std::string p(1, char(kStartTime));
    putBE32(p, t.machine);
    putBE32(p, t.startTime);
    return framed(p);
}

journalContents parseJournal(const std::string& b)
{
    journalContents c;
    if (b.size() < kHeader || b.compare(0, kHeader, kMagic, kHeader) != 0) {
        c.end = b.empty() ? journalEnd::clean : journalEnd::damaged;
        return c;
    }
    size_t at = kHeader;
    c.goodBytes = at;
    // The file is grown ahead of the records: zeros after the last record
    // are room, not records. A bad record with nothing but room after it
    // is a write the crash cut off.
    auto stop = [&](size_t after) {
        c.end = allZero(b, std::min(after, b.size())) ? journalEnd::torn : journalEnd::damaged;
        return c;
    };
    while (at < b.size()) {
        if (allZero(b, at))
            return c;
        if (b.size() - at < 8)
            return stop(b.size());
        reader head{b, at, b.size()};
        uint32_t len = head.u32(), crc = head.u32();
        if (len == 0 || len > kMostPayload || b.size() - at - 8 < len)
            return stop(len > 0 && len <= kMostPayload ? b.size() : at + 8);
        const size_t start = at + 8, end = start + len;
        if (crc32Of(b.data() + start, len) != crc)
            return stop(end);
        if (!readPayload(b, start, end, c)) {
            c.end = journalEnd::damaged;
            return c;
        }
        at = end;
        c.goodBytes = at;
    }
    return c;
}

bool applyJournal(const journalContents& c)
{
    std::map<std::string, moneyWords> money;
    streamFile streams;
    for (const journalMoney& m : c.money) {
        money[m.key] = moneyWords{m.bankroll, m.billions, m.credit, m.denomination};
        for (const auto& [id, value] : m.streams)
            streams[m.key][id] = value;
    }
    std::map<uint32_t, uint32_t> starts;
    for (const journalStartTime& t : c.startTimes)
        starts[t.machine] = t.startTime;
    bool ok = setPlayersMoney(money);
    ok = mergePlayerStreams(streams) && ok;
    for (const auto& [machine, time] : starts)
        ok = storeStartingTime(machine, time) && ok;
    return ok;
}

bool replayJournal()
{
    std::string path = slotsDataPath(kJournalFile), bytes, why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return true;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read the money journal %s: %s", path.c_str(), why.c_str());
        return false;
    }
    journalContents c = parseJournal(bytes);
    if (c.end != journalEnd::clean)
        srvLog("%s: money journal %s: %s record at byte %zu; the last %zu bytes dropped",
               c.end == journalEnd::torn ? "WARNING" : "ERROR", path.c_str(),
               c.end == journalEnd::torn ? "a torn last" : "a damaged", c.goodBytes, bytes.size() - c.goodBytes);
    if (c.end == journalEnd::damaged) {
        // Kept for the operator: what follows the damage may still matter.
        std::string copy = path + ".damaged";
        std::string ignored;
        replaceFile(copy, bytes, ignored, 0600);
    }
    if (!applyJournal(c))
        return false;
    if (!replaceFile(path, journalHeader(), why, 0600)) {
        srvLog("ERROR: could not empty the money journal %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool openJournal()
{
    closeJournal();
    std::string path = slotsDataPath(kJournalFile), bytes, why;
    ::mkdir(slotsDataDir().c_str(), 0755);
    // Appends go after the last whole record of what is there (a journal the
    // replay could not apply yet), over any torn tail.
    if (readWholeFile(path, bytes, why) == fileRead::failed) {
        srvLog("ERROR: could not open the money journal %s: %s", path.c_str(), why.c_str());
        return false;
    }
    const size_t used = bytes.empty() ? 0 : parseJournal(bytes).goodBytes;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        srvLog("ERROR: could not open the money journal %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    auto* j = new journalState;
    j->fd = fd;
    j->used = used;
    bool ok = ::ftruncate(fd, off_t(used)) == 0 && reserve(*j, kHeader);
    if (ok) {
        if (used < kHeader) {
            std::memcpy(j->map, journalHeader().data(), kHeader);
            j->used = kHeader;
        }
        std::memset(j->map + j->used, 0, j->mapSize - j->used);
    }
    if (!ok) {
        srvLog("ERROR: could not open the money journal %s: %s", path.c_str(), std::strerror(errno));
        if (j->map)
            ::munmap(j->map, j->mapSize);
        ::close(fd);
        delete j;
        return false;
    }
    journal = j;
    journal->flusher = std::thread(flushLoop, journal);
    return true;
}

void closeJournal()
{
    if (!journal)
        return;
    {
        std::lock_guard<std::mutex> hold(journal->lock);
        journal->stopping = true;
    }
    journal->wake.notify_all();
    journal->flusher.join();
    ::munmap(journal->map, journal->mapSize);
    // The room grown ahead goes again.
    if (::ftruncate(journal->fd, off_t(journal->used)) != 0)
        srvLog("WARNING: could not trim the money journal: %s", std::strerror(errno));
    ::fdatasync(journal->fd);
    ::close(journal->fd);
    delete journal;
    journal = nullptr;
}

bool journalIsOpen() { return journal != nullptr; }

void journalAppend(const std::string& record, bool syncNow)
{
    if (!journal)
        return;
    journalState& j = *journal;
    if (!record.empty()) {
        if (!reserve(j, record.size())) {
            logAppendFailure(j);
            return;
        }
        std::memcpy(j.map + j.used, record.data(), record.size());
        j.used += record.size();
    }
    if (syncNow) {
        ::fdatasync(j.fd);
        j.dirty = false;
    } else {
        j.dirty = true;
    }
}

bool checkpointJournal(size_t over)
{
    if (!journal || journal->used <= kHeader + over)
        return false;
    closeJournal();
    bool applied = replayJournal();
    if (!openJournal())
        srvLog("ERROR: the money journal could not be opened again after a checkpoint");
    return applied;
}

} // namespace QV_SERVER_NS
