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
#include "srvText.h"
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
        int32_t units = int32_t(r.u32());
        m.bankroll = qvMoney::Money::fromWords(units, int32_t(r.u32()));
        m.credit = int32_t(r.u32());
        m.denomination = int32_t(r.u32());
        uint32_t n = r.u16();
        for (uint32_t i = 0; i < n && !r.bad; ++i) {
            uint32_t machine = r.u32(), mode = r.u32(), value = r.u32();
            // A writer names each stream once.
            if (!m.streams.emplace(std::make_pair(machine, mode), value).second)
                return false;
        }
        // The writer puts every bankroll in normal form: a pair past the
        // largest normal one was not written by it.
        if (r.bad || r.at != end || m.key.empty() || !m.bankroll.fitsWords())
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

int realAllocate(int fd, off_t length)
{
    return ::posix_fallocate(fd, 0, length);
}
int realSync(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

journalDisk disk{realAllocate, realSync};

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
    // Set by the flusher too: the errno of the first failure since the
    // journal last wrote.
    std::atomic<int> failure{0};
};

journalState* journal = nullptr;

// The server keeps a journal (openJournal was called and closeJournal not
// since), and what stopped it writing.
bool kept = false;
int openFailure = 0;
uint32_t outages = 0;
bool downLogged = false;
uint32_t lastDownLog = 0;

void markFailed(journalState& j, int err)
{
    int none = 0;
    j.failure.compare_exchange_strong(none, err ? err : EIO);
}

void flushLoop(journalState* j)
{
    std::unique_lock<std::mutex> hold(j->lock);
    while (!j->stopping) {
        j->wake.wait_for(hold, std::chrono::milliseconds(20));
        if (j->dirty.exchange(false))
            if (int err = disk.sync.load()(j->fd))
                markFailed(*j, err);
    }
}

// Makes room for n more bytes: false (errno set) when the disk has none.
bool reserve(journalState& j, size_t n)
{
    if (j.used + n <= j.mapSize)
        return true;
    const size_t size = (j.used + n + kGrowStep - 1) / kGrowStep * kGrowStep;
    int err = disk.allocate.load()(j.fd, off_t(size));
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

int currentFailure()
{
    if (!kept)
        return 0;
    if (!journal)
        return openFailure ? openFailure : EIO;
    return journal->failure.load();
}

// Said once a minute while it lasts: money stands still until the journal
// writes again.
void logDown(int err)
{
    uint32_t now = srvEnv().curTime();
    if (downLogged && int32_t(now - lastDownLog) < 60000)
        return;
    srvLog("ERROR: the money journal %s cannot be written (%s): spins and money changes are refused until it can",
           slotsDataPath(kJournalFile).c_str(), std::strerror(err));
    downLogged = true;
    lastDownLog = now;
}

void noteDown(int err)
{
    if (!downLogged)
        ++outages;
    logDown(err);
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

std::string journalHeader()
{
    return std::string(kMagic, kHeader);
}

std::string encodeJournalMoney(const journalMoney& m)
{
    std::string p(1, char(kMoney));
    putBE16(p, uint32_t(m.key.size()));
    p += m.key;
    qvMoney::Money::words bankroll = m.bankroll.toWords();
    putBE32(p, uint32_t(bankroll.units));
    putBE32(p, uint32_t(bankroll.billions));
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

namespace {

// A whole record at `at` (length in bounds, check good, payload of a known
// layout), read into out; its end, or 0.
size_t wholeRecordAt(const std::string& b, size_t at, journalContents& out)
{
    if (b.size() - at < 8)
        return 0;
    reader head{b, at, b.size()};
    const uint32_t len = head.u32(), crc = head.u32();
    if (len == 0 || len > kMostPayload || b.size() - at - 8 < len)
        return 0;
    const size_t start = at + 8, end = start + len;
    // The kind byte first: a search through damage tries many places.
    const uint8_t kind = uint8_t(b[start]);
    if ((kind != kMoney && kind != kStartTime) || crc32Of(b.data() + start, len) != crc)
        return 0;
    return readPayload(b, start, end, out) ? end : 0;
}

// Where the next whole record after `from` starts, or npos.
size_t nextWholeRecord(const std::string& b, size_t from)
{
    journalContents scratch;
    for (size_t at = from; at + 8 <= b.size(); ++at) {
        // Four zero bytes are no length: room, or a zeroed page.
        if (b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 0 && b[at + 3] == 0)
            continue;
        if (wholeRecordAt(b, at, scratch))
            return at;
        scratch.money.clear();
        scratch.startTimes.clear();
    }
    return std::string::npos;
}

// Judges the damage [from, to): the records in it, found by their own
// lengths, each replaced by a later whole record of the same player with
// every stream it names (or of the same progressive).
void judgeSkip(const std::string& b, journalSkip& skip, const journalContents& after)
{
    journalContents lost;
    size_t at = skip.from;
    bool readable = true;
    while (at < skip.to) {
        if (skip.to - at < 8) {
            readable = false;
            break;
        }
        reader head{b, at, skip.to};
        const uint32_t len = head.u32();
        if (len == 0 || skip.to - at - 8 < len || !readPayload(b, at + 8, at + 8 + len, lost)) {
            readable = false;
            break;
        }
        at += 8 + len;
    }
    for (const journalMoney& m : lost.money)
        if (std::find(skip.keys.begin(), skip.keys.end(), m.key) == skip.keys.end())
            skip.keys.push_back(m.key);
    if (!readable || (lost.money.empty() && lost.startTimes.empty()))
        return;
    for (const journalMoney& m : lost.money) {
        streamTable later;
        bool written = false;
        for (const journalMoney& l : after.money)
            if (l.key == m.key) {
                written = true;
                later.insert(l.streams.begin(), l.streams.end());
            }
        if (!written)
            return;
        for (const auto& [id, value] : m.streams)
            if (!later.count(id))
                return;
    }
    for (const journalStartTime& t : lost.startTimes) {
        bool written = false;
        for (const journalStartTime& l : after.startTimes)
            written |= l.machine == t.machine;
        if (!written)
            return;
    }
    skip.replaced = true;
}

} // namespace

journalContents parseJournal(const std::string& b)
{
    journalContents c;
    if (b.size() < kHeader || b.compare(0, kHeader, kMagic, kHeader) != 0) {
        c.end = b.empty() ? journalEnd::clean : journalEnd::damaged;
        return c;
    }
    size_t at = kHeader;
    c.goodBytes = at;
    // Where each skip's later records start in c, to judge it by them.
    std::vector<std::pair<size_t, size_t>> laterFrom;
    while (at < b.size()) {
        // The file is grown ahead of the records: zeros after the last
        // record are room, not records.
        if (allZero(b, at))
            break;
        if (size_t end = wholeRecordAt(b, at, c)) {
            at = end;
            c.goodBytes = at;
            continue;
        }
        const size_t next = nextWholeRecord(b, at + 1);
        if (next == std::string::npos) {
            // Nothing whole after it: a bad record with nothing but room
            // after it is a write the crash cut off.
            // A whole frame whose check holds but whose payload is of no
            // known layout was written so: damage, not a cut.
            size_t after = b.size();
            bool checked = false;
            reader head{b, at, b.size()};
            if (b.size() - at >= 8) {
                const uint32_t len = head.u32(), crc = head.u32();
                after = len > 0 && len <= kMostPayload ? std::min(b.size(), at + 8 + size_t(len)) : at + 8;
                checked = after - at - 8 == len && crc32Of(b.data() + at + 8, len) == crc;
            }
            c.end = !checked && allZero(b, after) ? journalEnd::torn : journalEnd::damaged;
            break;
        }
        journalSkip skip;
        skip.from = at;
        skip.to = next;
        c.skippedBytes += next - at;
        c.skipped.push_back(skip);
        laterFrom.emplace_back(c.money.size(), c.startTimes.size());
        at = next;
    }
    for (size_t i = 0; i < c.skipped.size(); ++i) {
        journalContents after;
        after.money.assign(c.money.begin() + std::ptrdiff_t(laterFrom[i].first), c.money.end());
        after.startTimes.assign(c.startTimes.begin() + std::ptrdiff_t(laterFrom[i].second), c.startTimes.end());
        judgeSkip(b, c.skipped[i], after);
    }
    return c;
}

bool applyJournal(const journalContents& c)
{
    std::map<std::string, playerMoney> money;
    streamFile streams;
    for (const journalMoney& m : c.money) {
        money[m.key] = playerMoney{m.bankroll, m.credit, m.denomination};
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

namespace {

// The first free of "<path>.damaged", "<path>.damaged.1", ...: a copy kept
// from an earlier start is never written over.
std::string keepDamagedCopy(const std::string& path, const std::string& bytes)
{
    for (int i = 0; i < 10000; ++i) {
        std::string name = path + ".damaged" + (i ? "." + std::to_string(i) : std::string());
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0)
            continue;
        std::string why;
        if (replaceFile(name, bytes, why, 0600))
            return name;
        srvLog("ERROR: could not keep a copy of the damaged money journal as %s: %s", name.c_str(), why.c_str());
        return std::string();
    }
    return std::string();
}

std::string keysOf(const journalSkip& s)
{
    std::string out;
    for (const std::string& k : s.keys) {
        if (out.size() > 400) {
            out += ", ...";
            break;
        }
        out += (out.empty() ? "" : ", ") + srvOneLine(k);
    }
    return out.empty() ? std::string("no readable player") : out;
}

void logSkips(const std::string& path, const journalContents& c, size_t size)
{
    for (const journalSkip& s : c.skipped)
        srvLog("%s: money journal %s: damaged bytes %zu-%zu skipped (players named: %s); %s",
               s.replaced ? "WARNING" : "ERROR", path.c_str(), s.from, s.to, keysOf(s).c_str(),
               s.replaced ? "every record in them is written again later" : "what they held is lost");
    if (c.end != journalEnd::clean)
        srvLog("%s: money journal %s: %s record at byte %zu; the last %zu bytes dropped",
               c.end == journalEnd::torn ? "WARNING" : "ERROR", path.c_str(),
               c.end == journalEnd::torn ? "a torn last" : "a damaged", c.goodBytes, size - c.goodBytes);
}

} // namespace

bool replayJournal(bool acceptLoss)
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
    // Nothing to bring over: the files are as they are, and a full disk
    // does not stop a start with an empty journal.
    if (c.end == journalEnd::clean && c.skipped.empty() && c.money.empty() && c.startTimes.empty() &&
        bytes.size() <= kHeader)
        return true;
    logSkips(path, c, bytes.size());
    if (c.end == journalEnd::damaged || !c.skipped.empty()) {
        std::string copy = keepDamagedCopy(path, bytes);
        if (!copy.empty())
            srvLog("the damaged money journal is kept as %s", copy.c_str());
    }
    if (c.lost() && !acceptLoss) {
        srvLog(
            "ERROR: the money journal %s lost records that no later record replaces: the players' files "
            "would give them stale money, so the slots service does not start. The journal is left as it is; "
            "to start with what it still holds, set acceptJournalLoss=1 in [SlotsServ] for one start",
            path.c_str());
        return false;
    }
    if (c.lost())
        srvLog("ERROR: money journal %s: starting without what the damage lost, as acceptJournalLoss asks",
               path.c_str());
    if (!applyJournal(c))
        return false;
    if (!replaceFile(path, journalHeader(), why, 0600)) {
        srvLog("ERROR: could not empty the money journal %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

namespace {

// Opens the journal file and maps it with room for the header; errno of the
// failure, or 0.
int openFile()
{
    std::string path = slotsDataPath(kJournalFile), bytes, why;
    ::mkdir(slotsDataDir().c_str(), 0700);
    // Appends go after the last whole record of what is there (a journal the
    // replay could not apply yet), over any torn tail.
    if (readWholeFile(path, bytes, why) == fileRead::failed)
        return errno ? errno : EIO;
    const size_t used = bytes.empty() ? 0 : parseJournal(bytes).goodBytes;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    auto* j = new journalState;
    j->fd = fd;
    j->used = used;
    bool ok = ::ftruncate(fd, off_t(used)) == 0 && reserve(*j, kHeader);
    int err = ok ? 0 : errno;
    if (ok) {
        if (used < kHeader) {
            std::memcpy(j->map, journalHeader().data(), kHeader);
            j->used = kHeader;
        }
        std::memset(j->map + j->used, 0, j->mapSize - j->used);
    }
    if (!ok) {
        if (j->map)
            ::munmap(j->map, j->mapSize);
        ::close(fd);
        delete j;
        return err ? err : EIO;
    }
    journal = j;
    journal->flusher = std::thread(flushLoop, journal);
    return 0;
}

void closeFile()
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

} // namespace

bool openJournal()
{
    closeFile();
    kept = true;
    openFailure = openFile();
    if (openFailure) {
        srvLog("ERROR: could not open the money journal %s: %s", slotsDataPath(kJournalFile).c_str(),
               std::strerror(openFailure));
        noteDown(openFailure);
    }
    return openFailure == 0;
}

void closeJournal()
{
    closeFile();
    kept = false;
    openFailure = 0;
    downLogged = false;
}

bool journalIsOpen()
{
    return journal != nullptr;
}

bool journalAppend(const std::string& record, bool syncNow)
{
    if (!journal)
        return false;
    journalState& j = *journal;
    if (!record.empty()) {
        if (!reserve(j, record.size())) {
            markFailed(j, errno);
            noteDown(j.failure.load());
            return false;
        }
        std::memcpy(j.map + j.used, record.data(), record.size());
        j.used += record.size();
    }
    // A flush that fails leaves the record in the journal's pages, which a
    // killed process does not lose: the journal goes down, but the record
    // counts as written.
    if (syncNow) {
        j.dirty = false;
        if (int err = disk.sync.load()(j.fd)) {
            markFailed(j, err);
            noteDown(err);
        }
    } else {
        j.dirty = true;
    }
    return true;
}

bool journalAccepts(size_t room)
{
    if (int err = currentFailure()) {
        noteDown(err);
        return false;
    }
    if (!journal)
        return true;
    if (!reserve(*journal, room)) {
        markFailed(*journal, errno);
        noteDown(journal->failure.load());
        return false;
    }
    return true;
}

bool journalDown()
{
    return currentFailure() != 0;
}

uint32_t journalOutages()
{
    return outages;
}

bool journalTryResume()
{
    if (!kept || !journalDown())
        return false;
    if (!journal) {
        // Quietly: the outage is logged once a minute, not every try.
        openFailure = openFile();
        if (openFailure) {
            logDown(openFailure);
            return false;
        }
    } else {
        journalState& j = *journal;
        if (!reserve(j, kJournalSpinRoom)) {
            logDown(errno);
            return false;
        }
        if (int err = disk.sync.load()(j.fd)) {
            logDown(err);
            return false;
        }
        j.failure = 0;
    }
    srvLog("the money journal %s writes again: spins and money changes go on", slotsDataPath(kJournalFile).c_str());
    downLogged = false;
    return true;
}

journalDisk& journalDiskCalls()
{
    return disk;
}

bool checkpointJournal(size_t over)
{
    if (!journal || journal->failure.load() || journal->used <= kHeader + over)
        return false;
    closeJournal();
    bool applied = replayJournal();
    if (!openJournal())
        srvLog("ERROR: the money journal could not be opened again after a checkpoint");
    return applied;
}

} // namespace QV_SERVER_NS
