// Ini files: reading, look-ups, changes and the delayed save.
#include "mIniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/stat.h>

#include "mError.h"
#include "mFileInternal.h"
#include "mStream.h"
#include "mTimer.h"
#include "mUtil.h"

namespace Qor {

// The one-shot save timer: fires once, 1000 ms after the first unsaved
// change.
class mIniFile::iniTimer : public mTimer {
public:
    explicit iniTimer(mIniFile* f) : mTimer(1000, false, nullptr), ini(f) {}
    ~iniTimer() override
    {
        // However the timer ends, the file must not keep pointing at it.
        if (ini && ini->pending == this)
            ini->pending = nullptr;
    }
    void timerPopped(uint32_t) override
    {
        if (!ini)
            return;
        ini->saveData();
        ini->pending = nullptr;
        ini = nullptr;
    }

    mIniFile* ini;
};

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trimmed(std::string const& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A line for the log the first time `said` is false; a log that cannot be
// written never stops the settings.
void logOnce(bool& said, std::string const& msg)
{
    if (said)
        return;
    said = true;
    try {
        logLine(msg.c_str());
    } catch (...) {
        // The log is the only place to say it; a setting never fails for it
    }
}

} // namespace

mIniFile::mIniFile(char const* name) : fileName(name ? name : "")
{
    thingType = 15;
    reload();
}

mIniFile::~mIniFile()
{
    if (pending) {
        iniTimer* t = pending;
        t->ini = nullptr;
        pending = nullptr;
        t->cancel();
    }
    if (dirty)
        saveData();
}

void mIniFile::reload()
{
    contents.clear();
    if (fileName.empty())
        return;
    mInputFile* in = nullptr;
    try {
        in = new mInputFile(fileName.c_str(), false);
    } catch (mError const&) {
        return;
    } catch (std::bad_alloc const&) {
        return;
    }
    std::string section;
    while (!in->atEOF()) {
        int32_t before = in->getCurrentPosition();
        std::string line = in->readLine();
        if (line.empty()) {
            // A read error makes no progress: stop rather than spin.
            if (in->getCurrentPosition() == before && !in->atEOF())
                break;
            continue;
        }
        char first = line[0];
        if (first == '#' || first == ';')
            continue;
        if (first == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos)
                continue;
            section = line.substr(1, close - 1);
            continue;
        }
        if (section.empty())
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trimmed(line.substr(0, eq));
        std::string value = trimmed(line.substr(eq + 1));
        if (key.empty() || value.empty())
            continue;
        contents[section][key] = value;
    }
    delete in;
}

char const* mIniFile::getStr(char const* section, char const* key, char const* def)
{
    if (!section || !key)
        return def;
    auto s = contents.find(section);
    if (s == contents.end())
        return def;
    auto k = s->second.find(key);
    if (k == s->second.end())
        return def;
    return k->second.c_str();
}

int mIniFile::getInt(char const* section, char const* key, int def)
{
    char const* v = getStr(section, key, nullptr);
    if (!v)
        return def;
    // The standard decimal conversion, kept inside the int range.
    long long n = std::strtoll(v, nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

int mIniFile::getNum(char const* section, char const* key, int def)
{
    char const* v = getStr(section, key, nullptr);
    if (!v)
        return def;
    // strtoul with base 0 on 32-bit values: "0x" hexadecimal, "0" octal,
    // '-' negates modulo 2^32, out of range gives all bits set.
    char const* p = v;
    while (isBlank(*p))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        ++p;
    }
    if (*p == '+' || *p == '-' || isBlank(*p))
        return 0;
    errno = 0;
    unsigned long long m = std::strtoull(p, nullptr, 0);
    uint32_t r;
    if (errno == ERANGE || m > 0xFFFFFFFFull)
        r = 0xFFFFFFFFu;
    else
        r = neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(m)) : static_cast<uint32_t>(m);
    return static_cast<int>(r);
}

bool mIniFile::isStorableValue(char const* value)
{
    return !value || std::strpbrk(value, "\r\n") == nullptr;
}

bool mIniFile::isStorable(char const* section, char const* key, char const* value)
{
    if (!section || !*section || std::strpbrk(section, "]\r\n"))
        return false;
    if (!key || !*key || std::strpbrk(key, "=\r\n") || std::strchr("[#;", *key))
        return false;
    if (isBlank(key[0]) || isBlank(key[std::strlen(key) - 1]))
        return false;
    return isStorableValue(value);
}

bool mIniFile::setStr(char const* section, char const* key, char const* value)
{
    if (!isStorable(section, key, value)) {
        // Said once a file: outside text can ask again and again.
        logOnce(refusalLogged, "ERROR: refused a setting that would not read back as written, in " + fileName);
        return false;
    }
    contents[section][key] = value ? value : "";
    dirty = true;
    startDelayedSave();
    return true;
}

bool mIniFile::setInt(char const* section, char const* key, int value)
{
    char buf[20];
    sprintf_s(buf, sizeof buf, "%d", value);
    return setStr(section, key, buf);
}

void mIniFile::startDelayedSave()
{
    if (pending)
        return; // a later change never postpones the pending save
    try {
        pending = new iniTimer(this);
    } catch (mError const&) {
        // No timer service: the change stays dirty and is written at the
        // latest when the object is destroyed.
        pending = nullptr;
    } catch (std::bad_alloc const&) {
        pending = nullptr;
    }
}

bool mIniFile::saveData()
{
    if (!dirty)
        return true;
    if (fileName.empty())
        return false;
    bool ok = false;
    std::string tmpPath;
    try {
        // The whole file goes to "<name>.tmp", which then replaces the file
        // in one step: a failed write never leaves a half-written profile.
        std::string tmpName = fileName + ".tmp";
        mOutputFile out(tmpName.c_str(), false, mFile::outNone);
        tmpPath = out.getPath();
        mFileSystem* fs = fileSys();
        mFile target(fileName.c_str());
        std::string nativeTarget = fs->nativePath(target.getPath());
        // The new file takes the old one's place: it gets the old one's
        // permissions before anything is written into it, so that a file
        // kept private stays private.
        struct stat st;
        ok = ::stat(nativeTarget.c_str(), &st) != 0 ||
             ::chmod(fs->nativePath(tmpPath.c_str()).c_str(), st.st_mode & 07777) == 0;
        for (auto const& s : contents) {
            ok = out.writeLine("") && ok;
            std::string header = "[" + s.first + "]";
            ok = out.writeLine(header.c_str()) && ok;
            for (auto const& k : s.second) {
                std::string line = k.first + "=" + k.second;
                ok = out.writeLine(line.c_str()) && ok;
            }
            if (!ok)
                break;
        }
        ok = out.flush() && ok;
        ok = !out.hadError() && ok;
        ok = out.close() && ok;
        if (ok)
            ok = std::rename(fs->nativePath(tmpPath.c_str()).c_str(), nativeTarget.c_str()) == 0;
    } catch (mError const&) {
        ok = false;
    } catch (std::bad_alloc const&) {
        ok = false;
    }
    if (ok) {
        dirty = false;
        failureLogged = false;
        return true;
    }
    if (!tmpPath.empty())
        std::remove(fileSys()->nativePath(tmpPath.c_str()).c_str());
    // Still dirty: the next save (the next change's timer, or destruction)
    // tries again. Say so once, not at every attempt.
    logOnce(failureLogged, "ERROR: could not save settings file " + fileName);
    return false;
}

} // namespace Qor
