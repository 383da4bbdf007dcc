// Machine 7001's meters and their file.
#include "wizzbokMeters.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "machineHelpers.h"
#include "slotsFiles.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

constexpr char kMeterFile[] = "wizzbok.dat";
constexpr size_t kFileBytes = 4 * (1 + kWizzbokMeters);
constexpr int64_t kGrowthPerSecond = 5;

struct meterState {
    bool loaded = false;
    // The file was there but could not be read (or, damaged, could not be
    // moved aside): a save would write over meters that may still be owed.
    bool unread = false;
    uint32_t base[kWizzbokMeters] = {};
    uint32_t since[kWizzbokMeters] = {}; // seconds since 1970 the base holds from
};

meterState& state()
{
    static meterState s;
    return s;
}

uint32_t readBE32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

void putBE32(std::string& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(char(uint8_t(v >> shift)));
}

enum class meterFile { missing, read, movedAside, unread };

// The values of the file, when it holds them; a damaged file is moved aside.
meterFile readMeterFile(uint32_t* values)
{
    std::string path = slotsDataPath(kMeterFile);
    std::string bytes, why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return meterFile::missing;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read the meters of machine 7001 from %s: %s", path.c_str(), why.c_str());
        return meterFile::unread;
    }
    if (bytes.size() != kFileBytes || readBE32(bytes, 0) != kWizzbokMeterFileId) {
        std::string aside = moveAside(path);
        srvLog(
            "ERROR: meter file %s of machine 7001 is damaged (%zu bytes, not the machine's six words); the "
            "meters start from their defaults; moved to %s",
            path.c_str(), bytes.size(), aside.empty() ? "(could not move it)" : aside.c_str());
        return aside.empty() ? meterFile::unread : meterFile::movedAside;
    }
    for (int i = 0; i < kWizzbokMeters; ++i)
        values[i] = readBE32(bytes, 4 * size_t(1 + i));
    return meterFile::read;
}

meterState& loaded()
{
    meterState& s = state();
    if (s.loaded)
        return s;
    std::copy(kWizzbokMeterDefaults, kWizzbokMeterDefaults + kWizzbokMeters, s.base);
    s.unread = readMeterFile(s.base) == meterFile::unread;
    std::fill(s.since, s.since + kWizzbokMeters, getCurTime());
    s.loaded = true;
    return s;
}

// A clock set back never shrinks a meter; growth stops at the field's top.
uint32_t valueNow(const meterState& s, int i, uint32_t now)
{
    int64_t elapsed = std::max<int64_t>(0, int64_t(int32_t(now - s.since[i])));
    int64_t v = int64_t(s.base[i]) + kGrowthPerSecond * elapsed;
    return uint32_t(std::min<int64_t>(v, UINT32_MAX));
}

} // namespace

void wizzbokMeterValues(uint32_t* out)
{
    const meterState& s = loaded();
    const uint32_t now = getCurTime();
    for (int i = 0; i < kWizzbokMeters; ++i)
        out[i] = valueNow(s, i, now);
}

int32_t payWizzbokMeters(int hit)
{
    meterState& s = loaded();
    const uint32_t now = getCurTime();
    int64_t sum = 0;
    for (int i = 0; i < kWizzbokMeters; ++i) {
        if (!(hit & (1 << i)))
            continue;
        sum += valueNow(s, i, now);
        s.base[i] = kWizzbokMeterDefaults[i];
        s.since[i] = now;
    }
    if (hit)
        saveWizzbokMeters();
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

bool saveWizzbokMeters()
{
    uint32_t values[kWizzbokMeters];
    wizzbokMeterValues(values);
    std::string path = slotsDataPath(kMeterFile), why;
    if (state().unread) {
        srvLog(
            "ERROR: could not save the meters of machine 7001 to %s: the file could not be read at start, and "
            "is left as it is",
            path.c_str());
        return false;
    }
    std::string bytes;
    putBE32(bytes, kWizzbokMeterFileId);
    for (uint32_t v : values)
        putBE32(bytes, v);
    if (replaceFile(path, bytes, why))
        return true;
    srvLog("ERROR: could not save the meters of machine 7001 to %s: %s", path.c_str(), why.c_str());
    return false;
}

void forgetWizzbokMeters()
{
    state() = meterState();
}

} // namespace QV_SERVER_NS
