// Machine 7001's meters and their file.
#include "wizzbokMeters.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "machineHelpers.h"
#include "jackpotField.h"
#include "slotsFiles.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

// Keeps the meters as a base amount and the time it was set, and works out the current value on
// demand, so nothing has to tick. The first use loads the file into one shared state; paying
// restarts the chosen meters and saves, and saving writes the values of that moment without
// touching the bases. A file that could neither be read nor moved aside blocks saving until the
// state is forgotten and loaded again.
constexpr char kMeterFile[] = "wizzbok.dat";
constexpr size_t kFileBytes = 4 * (1 + kWizzbokMeters);
constexpr qvMoney::Money kGrowthPerSecond = qvMoney::Money::cents(5);
using qvMoney::Money;

struct meterState {
    bool loaded = false;
    // The file was there but could not be read (or, damaged, could not be
    // moved aside): a save would write over meters that may still be owed.
    bool unread = false;
    wizzbokAmounts base = {};
    uint32_t since[kWizzbokMeters] = {}; // seconds since 1970 the base holds from
};

meterState& state()
{
    static meterState s;
    return s;
}

uint32_t readBE32(const std::string& b, size_t at)
{
    // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the higher
    // bits.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

void putBE32(std::string& b, uint32_t v)
{
    // Highest byte first: 7001 is 0x1B59 and becomes 00 00 1B 59.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(char(uint8_t(v >> shift)));
}

enum class meterFile { missing, read, movedAside, unread };

// The values of the file, when it holds them; a damaged file is moved aside.
meterFile readMeterFile(wizzbokAmounts& values)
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
    // The size is tested first, so the reads here and below stay inside the 24 bytes.
    if (bytes.size() != kFileBytes || readBE32(bytes, 0) != kWizzbokMeterFileId) {
        std::string aside = moveAside(path);
        srvLog(
            "ERROR: meter file %s of machine 7001 is damaged (%zu bytes, not the machine's six words); the "
            "meters start from their defaults; moved to %s",
            path.c_str(), bytes.size(), aside.empty() ? "(could not move it)" : aside.c_str());
        return aside.empty() ? meterFile::unread : meterFile::movedAside;
    }
    for (int i = 0; i < kWizzbokMeters; ++i)
        values[size_t(i)] = Money::cents(readBE32(bytes, 4 * size_t(1 + i)));
    return meterFile::read;
}

meterState& loaded()
{
    meterState& s = state();
    if (s.loaded)
        return s;
    // The defaults go in before the read, which changes them only when the whole file is valid.
    s.base = kWizzbokMeterDefaults;
    s.unread = readMeterFile(s.base) == meterFile::unread;
    // Growth counts from the load, so time the server was down adds nothing.
    std::fill(s.since, s.since + kWizzbokMeters, getCurTime());
    s.loaded = true;
    return s;
}

// A clock set back never shrinks a meter; growth stops at the jackpot limit.
Money valueNow(const meterState& s, int i, uint32_t now)
{
    // The signed cast turns a clock five seconds behind into -5, which becomes 0, instead of a
    // huge unsigned gap.
    int64_t elapsed = std::max<int64_t>(0, int64_t(int32_t(now - s.since[i])));
    // A base of 25000 cents after an hour is 25000 + 5 * 3600 = 43000 cents.
    return std::min(s.base[size_t(i)] + kGrowthPerSecond * elapsed, kJackpotLimit);
}

} // namespace

wizzbokAmounts wizzbokMeterValues()
{
    const meterState& s = loaded();
    const uint32_t now = getCurTime();
    wizzbokAmounts out;
    for (int i = 0; i < kWizzbokMeters; ++i)
        out[size_t(i)] = valueNow(s, i, now);
    return out;
}

Money payWizzbokMeters(int hit)
{
    meterState& s = loaded();
    const uint32_t now = getCurTime();
    Money sum;
    for (int i = 0; i < kWizzbokMeters; ++i) {
        if (!(hit & (1 << i)))
            continue;
        // The value must be taken before the next two lines restart the meter.
        sum += valueNow(s, i, now);
        s.base[size_t(i)] = kWizzbokMeterDefaults[size_t(i)];
        s.since[i] = now;
    }
    if (hit)
        saveWizzbokMeters();
    return sum;
}

bool saveWizzbokMeters()
{
    // Comes before the test of unread, because this call loads the file if needed and so sets that
    // flag.
    const wizzbokAmounts values = wizzbokMeterValues();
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
    for (Money v : values)
        putBE32(bytes, jackpotField(v));
    if (replaceFile(path, bytes, why))
        return true;
    srvLog("ERROR: could not save the meters of machine 7001 to %s: %s", path.c_str(), why.c_str());
    return false;
}

void forgetWizzbokMeters()
{
    // Growth since the last save is dropped, not written.
    state() = meterState();
}

} // namespace QV_SERVER_NS
