// The POSIX platform interface.
#include "macIFace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "macKeys.h"
#include "mApp.h"
#include "mEvent.h"
#include "mFile.h"
#include "mLaunch.h"
#include "mModule.h"
#include "mPresentation.h"
#include "mStream.h"

namespace Qor {

macIFace::hooks macIFace::platformHooks;

namespace {

// Signals that ask the program to quit; counted so that each request
// becomes one quit event.
std::atomic<int> pendingQuits{0};
std::atomic<int> quitSlot{-1};
struct sigaction oldTerm, oldInt;
// The platform interface that installed the signal handlers (one at a time).
macIFace* handlerOwner = nullptr;
// Set while a signal handler raises its interrupt: the wake-up then only
// writes to the eventfd, since a window system's wake-up is not safe inside
// a signal handler; the window's wait ends within kMaxWaitMs anyway.
volatile std::sig_atomic_t inSignalHandler = 0;

void onQuitSignal(int)
{
    int saved = errno;
    inSignalHandler = 1;
    pendingQuits.fetch_add(1);
    mApp::triggerSIRQ(quitSlot.load());
    inSignalHandler = 0;
    errno = saved;
}

// SIGUSR1 asks for the layer dump when the environment named its file (the
// presentation knows); like the quit signals it only raises an interrupt.
std::atomic<int> dumpSlot{-1};
struct sigaction oldUsr1;

void onDumpSignal(int)
{
    int saved = errno;
    inSignalHandler = 1;
    mApp::triggerSIRQ(dumpSlot.load());
    inSignalHandler = 0;
    errno = saved;
}

void dumpRoutine()
{
    mPresentation::current().writeLayerDump();
}

void quitRoutine()
{
    int n = pendingQuits.exchange(0);
    while (n-- > 0)
        postQuitRequest();
}

} // namespace

bool quitSignalPending()
{
    return pendingQuits.load() > 0;
}

namespace {

void sysTimerRoutine()
{
    if (mApp::sys)
        mApp::sys->sysTimerPop();
}

// Gives back what a platform interface took for quit requests and its
// system timer: the signal handlers, when it was the one that installed
// them, and its two software interrupts.
void releaseQuitAndTimer(macIFace const* owner, int quitIRQ, int sysTimerIRQ)
{
    if (handlerOwner == owner) {
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGINT, &oldInt, nullptr);
        handlerOwner = nullptr;
        quitSlot.store(-1);
        if (int slot = dumpSlot.exchange(-1); slot >= 0) {
            sigaction(SIGUSR1, &oldUsr1, nullptr);
            mApp::freeSIRQ(slot);
        }
    }
    if (quitIRQ >= 0)
        mApp::freeSIRQ(quitIRQ);
    if (sysTimerIRQ >= 0)
        mApp::freeSIRQ(sysTimerIRQ);
}

// English month names whatever the locale.
char const* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

macIFace::macIFace()
{
    initKeyTab();
    sysTimerIRQ = mApp::allocSIRQ(&sysTimerRoutine);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    try {
        mPresentation::current().open(); // the display and the sound manager

        // Quit requests of the system (SIGTERM, SIGINT) become quit events.
        if (!handlerOwner)
            quitIRQ = mApp::allocSIRQ(&quitRoutine);
        if (quitIRQ >= 0) {
            quitSlot.store(quitIRQ);
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = &onQuitSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            sigaction(SIGTERM, &sa, &oldTerm);
            sigaction(SIGINT, &sa, &oldInt);
            handlerOwner = this;
            if (mPresentation::current().layerDumpRequested()) {
                dumpSlot.store(mApp::allocSIRQ(&dumpRoutine));
                sa.sa_handler = &onDumpSignal;
                if (dumpSlot.load() >= 0)
                    sigaction(SIGUSR1, &sa, &oldUsr1);
            }
        }

        if (testSmkAvail() && mApp::app)
            mApp::app->setCapFlags(mApp::capVideoPlugin);
    } catch (...) {
        releaseQuitAndTimer(this, quitIRQ, sysTimerIRQ);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        throw;
    }
}

namespace {

// The time in front of a log line.
std::string logPrefix()
{
    time_t t = ::time(nullptr);
    struct tm lt;
    localtime_r(&t, &lt);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02d%s%04d %02d:%02d:%02d ", lt.tm_mday,
                  kMonths[lt.tm_mon < 0 || lt.tm_mon > 11 ? 0 : lt.tm_mon], lt.tm_year + 1900, lt.tm_hour, lt.tm_min,
                  lt.tm_sec);
    return prefix;
}

} // namespace

macIFace::~macIFace()
{
    sysTimerArmed = false;
    releaseQuitAndTimer(this, quitIRQ, sysTimerIRQ);
    reapChildren();
    // What the outside sources' shares left out is told before the end.
    if (logFile && !logOff) {
        std::string const prefix = logPrefix();
        logShares.flush(now(), true, [&](std::string const& l) { writeLogLine(prefix.c_str(), l.c_str()); });
    }
    delete logFile;
    logFile = nullptr;
    if (watchFd_ >= 0)
        ::close(watchFd_);
    watchFd_ = -1;
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    wakeFd_ = -1;
}

void macIFace::initKeyTab()
{
    fillVirtualKeyTable(keyTab);
}

// --- clipboard ------------------------------------------------------------------

void macIFace::SetClipboard(std::string const& text)
{
    if (platformHooks.setClipboard) {
        platformHooks.setClipboard(text);
        return;
    }
    clipboard_ = text;
    haveClipboard_ = true;
}

bool macIFace::GetClipboard(std::string& text)
{
    if (platformHooks.getClipboard) {
        std::string got;
        if (!platformHooks.getClipboard(got) || got.empty())
            return false;
        text = got;
        return true;
    }
    if (!haveClipboard_ || clipboard_.empty())
        return false;
    text = clipboard_;
    return true;
}

// --- clock, system timer, main-loop wait ------------------------------------

uint32_t macIFace::now() const
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return static_cast<uint32_t>(us / 1000u);
}

void macIFace::scheduleSysTimer(uint32_t due)
{
    sysTimerArmed = false;
    if (due == kNoDue)
        return;
    sysTimerDue = due;
    sysTimerArmed = true;
    // A due time already reached raises the interrupt now; its service runs
    // in the next main-loop step, never inside this call.
    checkSysTimer();
}

void macIFace::checkSysTimer()
{
    if (!sysTimerArmed)
        return;
    if (static_cast<int32_t>(sysTimerDue - now()) <= 0) {
        sysTimerArmed = false;
        mApp::triggerSIRQ(sysTimerIRQ);
    }
}

bool macIFace::nextEvent(eventWaitType wait)
{
    reapChildren();
    checkSysTimer();
    // Sleep when nothing can happen before the next due time: an idle step,
    // or a step whose only idle procedure is this one (fine timers alone).
    bool mayWait = wait == waitIdle;
    if (wait == waitBusy && mApp::app && (!mEvent::evQueue || mEvent::evQueue->empty())) {
        auto const* idle = mApp::app->getIdleList();
        mayWait = idle && idle->size() == 1 && idle->front() == this && nextFineDue != kNoDue;
    }
    if (mayWait && !mApp::sirqPendingFlag.load()) {
        // Like the repeating timer that drives the main loop on other
        // platforms, a step comes at least every kMaxWaitMs even when idle.
        uint32_t t = now();
        int timeout = kMaxWaitMs;
        auto limit = [&](uint32_t due) {
            int32_t d = static_cast<int32_t>(due - t);
            int ms = d < 0 ? 0 : d;
            if (ms < timeout)
                timeout = ms;
        };
        if (sysTimerArmed)
            limit(sysTimerDue);
        if (wait == waitBusy)
            limit(nextFineDue);
        if (platformHooks.wait) {
            platformHooks.wait(timeout);
        } else if (wakeFd_ >= 0) {
            struct pollfd p = {wakeFd_, POLLIN, 0};
            ::poll(&p, 1, timeout);
        }
        if (wakeFd_ >= 0) {
            uint64_t v;
            while (::read(wakeFd_, &v, sizeof v) > 0) {
            }
        }
        checkSysTimer();
    } else if (platformHooks.wait) {
        platformHooks.wait(0); // a busy step still takes the window's input
    }
    return mEvent::internalDispatch();
}

void macIFace::wakeUp()
{
    // Safe in a signal handler: one write to the eventfd.
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        ssize_t r = ::write(wakeFd_, &one, sizeof one);
        (void)r;
    }
    if (platformHooks.wake && !inSignalHandler)
        platformHooks.wake();
}

int32_t macIFace::msUntilNextDue()
{
    int32_t best = sysIFace::msUntilNextDue();
    if (sysTimerArmed) {
        int32_t d = static_cast<int32_t>(sysTimerDue - now());
        if (d < 0)
            d = 0;
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

int macIFace::wakeDescriptor() const
{
    if (!platformHooks.wait)
        return wakeFd_;
    // A window system's events arrive on its connection: the wake-ups and
    // that connection in one set that a poll can sleep on.
    int input = platformHooks.inputDescriptor ? platformHooks.inputDescriptor() : -1;
    if (input < 0 || wakeFd_ < 0)
        return -1;
    if (watchFd_ < 0) {
        watchFd_ = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        if (watchFd_ < 0 || ::epoll_ctl(watchFd_, EPOLL_CTL_ADD, wakeFd_, &e) != 0)
            return -1;
    }
    if (input != watchedInput_) {
        if (watchedInput_ >= 0)
            ::epoll_ctl(watchFd_, EPOLL_CTL_DEL, watchedInput_, nullptr);
        epoll_event e{};
        e.events = EPOLLIN;
        if (::epoll_ctl(watchFd_, EPOLL_CTL_ADD, input, &e) != 0)
            return -1;
        watchedInput_ = input;
    }
    return watchFd_;
}

bool macIFace::inputWaiting()
{
    return platformHooks.inputPending && platformHooks.inputPending();
}

void macIFace::clearWakeUps()
{
    if (wakeFd_ < 0)
        return;
    uint64_t v;
    while (::read(wakeFd_, &v, sizeof v) > 0) {
    }
}

// --- alerts, attention ------------------------------------------------------------

std::string macIFace::fatalAlertText(char const* text)
{
    unsigned char p[256];
    NewCStrToPStr(text ? text : "", p);
    std::string s(reinterpret_cast<char const*>(p + 1), p[0]);
    for (char& c : s)
        if (c == '\n')
            c = '\r';
    return s;
}

void macIFace::fatalDialog(char const* text)
{
    std::string shown = fatalAlertText(text);
    try {
        mEvent::internalFlush();
        mDisplay* d = mApp::display;
        mApp::display = nullptr;
        mPresentation::current().displayDelete(d);
    } catch (...) {
        mApp::display = nullptr;
    }
    showAlert("We're sorry...", shown.c_str());
}

void macIFace::showAlert(char const* title, char const* text)
{
    if (platformHooks.showAlert) {
        platformHooks.showAlert(title, text);
        return;
    }
    // No window system: the alert goes to stderr and to the log.
    std::string s(text ? text : "");
    std::string oneLine(s);
    for (char& c : s)
        if (c == '\r')
            c = '\n';
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "%s\n%s\n", title, s.c_str());
    std::fflush(stderr);
    log((std::string(title) + " " + oneLine).c_str());
}

void macIFace::activateApp()
{
    mPresentation::current().activateApp();
}

bool macIFace::isAppActive()
{
    return mPresentation::current().isAppActive();
}

void macIFace::openAppServices(mApp& app)
{
    mPresentation::current().openAppServices(app);
}

void macIFace::closeAppServices(mApp& app, appServices step)
{
    mPresentation::current().closeAppServices(app, step);
}

void macIFace::beep()
{
    if (platformHooks.beep)
        platformHooks.beep();
}

// --- byte order -----------------------------------------------------------------------

void macIFace::intelSwapWord(uint16_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<uint16_t>((values[i] >> 8) | (values[i] << 8));
}

void macIFace::intelSwapLong(uint32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = __builtin_bswap32(values[i]);
}

// --- launching ----------------------------------------------------------------------------

bool macIFace::spawn(std::vector<std::string> const& argv)
{
    int pid = spawnProgram(argv);
    if (pid <= 0)
        return false;
    children_.push_back(pid);
    return true;
}

void macIFace::reapChildren()
{
    for (size_t i = 0; i < children_.size();) {
        int status;
        pid_t r = ::waitpid(children_[i], &status, WNOHANG);
        if (r == children_[i] || (r < 0 && errno == ECHILD))
            children_.erase(children_.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

// A path the file system could hold: no part longer than a file name may be,
// the whole shorter than the longest path.
static bool isPossiblePath(std::string const& path)
{
    if (path.size() >= PATH_MAX)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > NAME_MAX)
            return false;
        start = end + 1;
    }
    return true;
}

bool macIFace::launchURL(char const* url)
{
    if (!url)
        return false;
    // A scheme first: the text can never pass for an option of the opener.
    char const* p = url;
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
        return false;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '+' || *p == '.' ||
           *p == '-')
        ++p;
    if (*p != ':')
        return false;
    return spawn({"xdg-open", url});
}

bool macIFace::launchFile(mFile& file, char const* args)
{
    return launchFile(file.getPath(), args, false);
}

bool macIFace::launchPath(char const* path, char const* args)
{
    return launchFile(path, args, true);
}

bool macIFace::launchFile(char const* path, char const* args, bool searchSystem)
{
    if (!path || !*path)
        return false;
    std::string target;
    struct stat st;
    if (::stat(path, &st) == 0) {
        char* real = ::realpath(path, nullptr); // follow links, make absolute
        if (!real)
            return false;
        target = real;
        std::free(real);
    } else if (searchSystem && !std::strchr(path, '/')) {
        target = findInPath(path);
        if (target.empty())
            return false;
    } else {
        return false;
    }
    if (::stat(target.c_str(), &st) != 0)
        return false;

    std::vector<std::string> argv;
    if (S_ISREG(st.st_mode) && ::access(target.c_str(), X_OK) == 0) {
        // A program: its documents are named relative to its folder.
        std::string folder = target.substr(0, target.rfind('/') + 1);
        argv.push_back(target);
        if (auto names = argsToNames(args)) {
            for (std::string const& n : *names) {
                std::string doc = !n.empty() && n[0] == '/' ? n : folder + n;
                if (isPossiblePath(doc)) // others cannot name a file: left out
                    argv.push_back(doc);
            }
        }
    } else {
        // A document (or folder): opened with the program the user chose.
        argv = {"xdg-open", target};
    }
    return spawn(argv);
}

// --- user, keys, double click -------------------------------------------------------

std::string macIFace::getLocalUser()
{
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) != 0 || !found || !pw.pw_name)
        return std::string();
    return std::string(pw.pw_name);
}

bool macIFace::isGlobalKeyDown(int key)
{
    if (key < 0 || key > 255)
        return false;
    unsigned code = keyTab[key];
    if (code == 255 || code >= 128)
        return false;
    return (keyMap[code / 8] >> (code % 8)) & 1;
}

void macIFace::setKeyState(int macKeyCode, bool down)
{
    if (macKeyCode < 0 || macKeyCode >= 128)
        return;
    unsigned char bit = static_cast<unsigned char>(1u << (macKeyCode % 8));
    if (down)
        keyMap[macKeyCode / 8] |= bit;
    else
        keyMap[macKeyCode / 8] &= static_cast<unsigned char>(~bit);
}

unsigned int macIFace::ticksToMs(unsigned int ticks)
{
    return ticks * 1000u / 60u;
}

unsigned int macIFace::getDoubleClickTime()
{
    return ticksToMs(30); // the usual half second
}

// --- log ------------------------------------------------------------------------------------

void macIFace::createLogFile()
{
    std::string name;
    if (mApp::app && mApp::app->getAppName())
        name = mApp::app->getAppName();
    name += ".log";
    mOutputFile* f = nullptr;
    try {
        f = new mOutputFile(name.c_str(), true, mFile::outAppend);
        logFile = f;
        struct stat st;
        logBytes = f->getPath() && ::stat(f->getPath(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        writeLogLine("", "------------------------------");
    } catch (...) {
        delete f;
        logFile = nullptr;
        logOff = true;
    }
}

void macIFace::log(char const* line)
{
    if (logOff)
        return;
    if (!logFile) {
        createLogFile();
        if (logOff || !logFile)
            return;
    }
    std::string const prefix = logPrefix();
    auto sink = [&](std::string const& summary) { writeLogLine(prefix.c_str(), summary.c_str()); };
    // A line an outside source caused counts against its share.
    bool const outside = !logSource.empty();
    if (outside ? !logShares.admit(logSource, now(), sink) : (logShares.flush(now(), false, sink), false))
        return;
    std::string text = line ? line : "";
    if (outside && text.size() > kSourceLineMax) {
        size_t const cut = text.size() - kSourceLineMax;
        text.resize(kSourceLineMax);
        text += "... [" + std::to_string(cut) + " more bytes cut]";
    }
    writeLogLine(prefix.c_str(), text.c_str());
}

// Each write goes straight to the file descriptor, so the line is with the
// system once writeLine returns; forcing it to disk on every line would make
// every log line cost a disk round trip.
void macIFace::writeLogLine(char const* prefix, char const* text)
{
    // A line goes whole into one file; the count includes its line end.
    auto put = [this](std::string const& line) {
        if (logFile && logBytes > 0 && logBytes + line.size() + 1 > logRotateBytes)
            rotateLog();
        if (!logFile || !logFile->writeLine(line.c_str()))
            return false;
        logBytes += line.size() + 1;
        return true;
    };
    if (logLinesLost > 0) {
        char notice[160];
        std::snprintf(notice, sizeof notice, "%s%u log lines lost: the log file could not be written", prefix,
                      static_cast<unsigned>(logLinesLost));
        if (put(notice))
            logLinesLost = 0;
    }
    if (logLinesLost == 0 && put(std::string(prefix) + text))
        return;
    ++logLinesLost;
    uint32_t t = now();
    if (logLossTold && static_cast<int32_t>(t - logLossToldAt) < 60000)
        return;
    logLossTold = true;
    logLossToldAt = t;
    std::fprintf(stderr, "%s: %u log lines lost: the log file could not be written\n",
                 mApp::app && mApp::app->getAppName() ? mApp::app->getAppName() : "log",
                 static_cast<unsigned>(logLinesLost));
    std::fflush(stderr);
}

void macIFace::rotateLog()
{
    std::string path = logFile && logFile->getPath() ? logFile->getPath() : "";
    delete logFile;
    logFile = nullptr;
    logBytes = 0;
    if (path.empty())
        return;
    auto numbered = [&path](int n) { return n == 0 ? path : path + "." + std::to_string(n); };
    // Oldest first, so that each rename replaces the file past it.
    for (int n = kLogsKept - 1; n >= 1; --n)
        ::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    int movedErr = ::rename(path.c_str(), numbered(1).c_str()) == 0 || errno == ENOENT ? 0 : errno;
    try {
        // A file that stayed in place starts again empty.
        logFile = new mOutputFile(path.c_str(), true, movedErr ? mFile::outNone : mFile::outAppend);
    } catch (...) {
        logFile = nullptr; // the lines that follow are counted as lost
        return;
    }
    if (movedErr) {
        std::string line =
            "the log could not be rotated (" + std::string(std::strerror(movedErr)) + "); it starts again empty";
        if (logFile->writeLine(line.c_str()))
            logBytes = line.size() + 1;
    }
}

// --- video plug-in ----------------------------------------------------------------------

bool macIFace::testSmkAvail()
{
    try {
        smkModule = mModule::load("QorSmk");
        if (!smkModule)
            return false;
        smkEntry = smkModule->getEntryPoint("createSmk");
        if (smkEntry)
            return true;
        smkModule->release();
        smkModule = nullptr;
        return false;
    } catch (...) {
        smkEntry = nullptr;
        return false;
    }
}

// --- test double -------------------------------------------------------------------------

testIFace::testIFace(uint32_t startClock) : clock_(startClock) {}

void testIFace::setNow(uint32_t ms)
{
    clock_ = ms;
    checkSysTimer(); // a reached system timer interrupts like the real one
}

void testIFace::advance(uint32_t ms)
{
    setNow(clock_ + ms);
}

bool testIFace::spawn(std::vector<std::string> const& argv)
{
    launches.push_back(argv);
    return spawnResult;
}

void testIFace::showAlert(char const*, char const* text)
{
    alerts.emplace_back(text ? text : "");
}

bool testIFace::nextEvent(eventWaitType wait)
{
    waits.push_back(wait);
    checkSysTimer();
    return mEvent::internalDispatch();
}

} // namespace Qor
