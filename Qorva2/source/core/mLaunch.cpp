// Launching programs without a shell, argument texts, and the system's
// open-document and quit requests turned into framework events.
#include "mLaunch.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mApp.h"
#include "mEvent.h"
#include "sysIFace.h"

extern char** environ;

namespace Qor {

// Null or empty text gives nullopt, while text with only blanks or switches gives an empty list.
// The text /p "a b" c gives two names, a b and c. A quoted name is kept even if it begins with
// '/'.
std::optional<std::vector<std::string>> argsToNames(char const* args)
{
    if (!args || !*args)
        return std::nullopt;
    std::vector<std::string> names;
    std::string text(args);
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ' ') {
            ++pos;
        } else if (c == '"' || c == '\'') {
            size_t close = text.find(c, pos + 1);
            if (close == std::string::npos)
                break; // no closing quote: the rest is dropped
            names.push_back(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        } else {
            size_t end = text.find(' ', pos);
            if (end == std::string::npos)
                end = text.size();
            if (c != '/') // the program's own switches begin with '/'
                names.push_back(text.substr(pos, end - pos));
            pos = end;
        }
    }
    return names;
}

std::string findInPath(char const* name)
{
    if (!name || !*name || std::strchr(name, '/'))
        return std::string();
    char const* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // At start == size there is one more, empty entry, which is skipped; then start passes size
    // and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/')
            continue; // relative entries would depend on the current folder
        std::string candidate = dir + "/" + name;
        struct stat st;
        // The regular-file test is needed because a directory can pass the X_OK check as well.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// Returns the child's process id, or -1 if it could not be started. The child is not waited for
// here. It sees argv[0] as given, even when the program was found through PATH.
int spawnProgram(std::vector<std::string> const& argv)
{
    if (argv.empty() || argv[0].empty())
        return -1;
    std::string program = argv[0];
    if (program.find('/') == std::string::npos) {
        program = findInPath(program.c_str());
        if (program.empty())
            return -1;
    }
    std::vector<char*> av;
    av.reserve(argv.size() + 1);
    // The pointers borrow the strings in argv, which outlive the spawn call. The const_cast is
    // there only because posix_spawn takes char* elements, and the list must end with a null
    // pointer.
    for (std::string const& a : argv)
        av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);

    // The child starts with an empty signal mask and the default actions
    // for the signals this process handles itself.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return -1;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags posix_spawn ignores the mask and the default set stored in attr.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, av.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, so zero is the only success.
    return rc == 0 ? static_cast<int>(pid) : -1;
}

bool isRemoteSafeURL(char const* url)
{
    if (!url)
        return false;
    size_t skip;
    if (strncasecmp(url, "http://", 7) == 0)
        skip = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        skip = 8;
    else
        return false;
    char const* rest = url + skip;
    if (!*rest || *rest == '/')
        return false; // no host
    for (char const* p = url; *p; ++p) {
        // As a signed char, a byte above 127 would be negative and fail the c <= ' ' test.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == 127)
            return false;
    }
    return true;
}

// An exception from the platform call is reported as false, like a refused address, so callers
// need no handler.
bool launchRemoteURL(char const* url)
{
    if (!isRemoteSafeURL(url) || !mApp::sys)
        return false;
    try {
        return mApp::sys->launchURL(url);
    } catch (...) {
        return false;
    }
}

// Starts at 1 because argv[0] names the program itself. Each event carries the pointer
// addArgString returned, and an argument for which it returned null posts nothing.
void queueCommandLine(int argc, char const* const* argv)
{
    if (!mApp::app || !argv)
        return;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        std::string* stored = mApp::app->addArgString(argv[i]);
        if (stored)
            mEvent::post(new mSysEvent(mSysEvent::seOpenDoc, stored));
    }
}

void postQuitRequest()
{
    mEvent::post(new mSysEvent(mSysEvent::seQuit, nullptr));
}

} // namespace Qor
