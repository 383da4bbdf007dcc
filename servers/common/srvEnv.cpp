/*
 * Holds the replaceable hooks to clock, log, profile, random numbers and files, with defaults that
 * call the framework library. Callers reach the current set through srvEnv, and srvLog and
 * srvOwnServerKey go through the same set, so a replaced hook affects them too.
 */
#include "srvEnv.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <mApp.h>
#include <mError.h>
#include <mFile.h>
#include <mIniFile.h>
#include <mRandom.h>
#include <mStream.h>
#include <mTimer.h>

namespace qvsrv {

namespace {

uint32_t defCurTime()
{
    return Qor::mTimer::getCurTime();
}

void defLogLine(const char* text)
{
    // The text goes in as an argument, not as the format, so percent signs in it are printed as
    // they are. Without an application object the line is dropped.
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("%s", text);
}

std::string defProfileString(const char* section, const char* key, const char* def)
{
    if (!Qor::mApp::app)
        return def ? def : "";
    const char* v = Qor::mApp::app->getProfileString(section, key, def);
    return v ? v : "";
}

int defIniInt(const char* fileName, const char* section, const char* key, int def)
{
    Qor::mIniFile ini(fileName);
    return ini.getInt(section, key, def);
}

uint32_t defRandom()
{
    return uint32_t(Qor::mRandom::nextValue(0));
}

time_t defWallTime()
{
    return time(nullptr);
}

// Written to a temporary file first and renamed into place, so a report is
// either complete or absent.
void defWriteTextFile(const std::string& name, const std::vector<std::string>& lines)
{
    std::string temp = name + ".tmp";
    bool ok = true;
    {
        std::unique_ptr<Qor::mOutputFile> out(new Qor::mOutputFile(temp.c_str(), false, Qor::mFile::outNone));
        // writeLine stands before ok, so later lines are still attempted after one has failed.
        for (const std::string& line : lines)
            ok = out->writeLine(line.c_str()) && ok;
        ok = out->flush() && ok;
    }
    Qor::mFile written(temp.c_str());
    // On a failed write or rename the temporary file is removed before the exception leaves.
    if (!ok || !written.rename(name.c_str())) {
        written.remove();
        std::string message = "File Access Error for file: " + name;
        throw Qor::QorvaError(message.c_str(), 0, __FILE__, __LINE__, false);
    }
}

serverEnv makeDefaults()
{
    // The order must follow the members of serverEnv. The clock and the random hook have the same
    // type, so swapping them would still compile.
    return serverEnv{defCurTime, defLogLine, defProfileString, defIniInt, defRandom, defWallTime, defWriteTextFile};
}

serverEnv current = makeDefaults();

} // namespace

serverEnv& srvEnv()
{
    return current;
}

void srvEnvReset()
{
    current = makeDefaults();
}

std::string srvOwnServerKey(const char* section)
{
    std::string key = current.profileString(section, "serverKey", "");
    if (!key.empty())
        return key;
    std::string list = current.profileString("Vorsk", "serverKeys", "");
    // Skips empty items: for ",,k1,k2" the start moves from 0 to 1 to 2, and "k1" is returned.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (comma > start)
            return list.substr(start, comma - start);
        start = comma + 1;
    }
    return key;
}

void srvLog(const char* format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    // Text beyond 4095 characters is cut off; vsnprintf still terminates the buffer.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    current.logLine(buf);
}

} // namespace qvsrv
