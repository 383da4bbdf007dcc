// The application object at run time: arguments, search list, idle
// procedures, the main-loop step, software interrupts, the log front end and
// the forwarding of platform services.
#include "mApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mPresentation.h"
#include "mTimer.h"
#include "sysIFace.h"

namespace Qor {

mApp* mApp::app = nullptr;
bool mApp::created = false;
sysIFace* mApp::sys = nullptr;
mDisplay* mApp::display = nullptr;
mSoundMgr* mApp::sound = nullptr;
mFileSystem* mApp::fileSystem = nullptr;
int mApp::exValue = 0;

std::atomic<std::int32_t> mApp::sirqState[mApp::sirqSlots] = {};
void (*mApp::sirqRoutine[mApp::sirqSlots])() = {};
std::atomic<bool> mApp::sirqPendingFlag{false};

static_assert(std::atomic<std::int32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "software-interrupt state must be safe to touch from a signal handler");

// --- arguments and folders ---------------------------------------------------------

std::string* mApp::addArgString(char const* text)
{
    // The list is gone once internalTerminate has run, and the text is then dropped and null
    // returned.
    if (!args)
        return nullptr;
    // A null text is stored as an empty argument, so later indexes do not shift. The list owns the
    // string and internalTerminate deletes it, so callers must not.
    std::string* s = new std::string(text ? text : "");
    args->push_back(s);
    return s;
}

std::string* mApp::getArg(int index) const
{
    if (!args || index < 0 || static_cast<std::size_t>(index) >= args->size())
        return nullptr;
    return (*args)[static_cast<std::size_t>(index)];
}

int mApp::getArgCount() const
{
    return args ? static_cast<int>(args->size()) : 0;
}

void mApp::addSearchDirectory(mDir const& dir)
{
    // The list keeps its own copy, so the caller's object may go away afterwards. Equal folders
    // are not filtered out: adding one twice gives two entries.
    if (searchList)
        searchList->push_back(new mDir(dir));
}

void mApp::removeSearchDirectory(mDir const& dir)
{
    if (!searchList)
        return;
    // Compares by value and takes out the first match only, so a folder that was added twice stays
    // once. The erase ends the iterator's life, hence the return straight after it.
    for (auto it = searchList->begin(); it != searchList->end(); ++it) {
        if (**it == dir) {
            mDir* d = *it;
            searchList->erase(it);
            delete d;
            return;
        }
    }
}

mDir* mApp::getAppDir() const
{
    // The result is never null, and it stays the property of the application object. The same
    // holds for the two getters below.
    if (!appDir)
        QORVA_THROW("App directory not set!", 0, true);
    return appDir;
}

mDir* mApp::getPrefsDir() const
{
    if (!prefsDir)
        QORVA_THROW("Prefs directory not set!", 0, true);
    return prefsDir;
}

mDir* mApp::getAppSupportDir() const
{
    if (!appSupportDir)
        QORVA_THROW("App Support directory not set!", 0, true);
    return appSupportDir;
}

sysIFace* mApp::internalGetSys() const
{
    if (!sys)
        QORVA_THROW("No system interface!", 0, true);
    return sys;
}

// --- idle procedures ------------------------------------------------------------------
//
// While a pass runs (idleDepth > 0) removed entries are only set to null so
// that no pass, nested ones included, walks on from an erased position; the
// list is compacted when the outermost pass ends.

void mApp::addIdleProc(mCycleKiller* proc)
{
    if (!proc || !idleProcs)
        return;
    // A procedure is listed once at most, so it runs once in a pass and one removal is enough.
    if (std::find(idleProcs->begin(), idleProcs->end(), proc) != idleProcs->end())
        return;
    idleProcs->push_back(proc);
}

void mApp::removeIdle(mCycleKiller* proc)
{
    if (!proc || !idleProcs)
        return;
    if (idleDepth > 0)
        std::replace(idleProcs->begin(), idleProcs->end(), proc, static_cast<mCycleKiller*>(nullptr));
    else
        idleProcs->remove(proc);
    // A procedure being removed while its own onIdle runs may be deleted before it returns. The
    // flag tells weAreIdle to end the pass without touching it again.
    if (proc->running) {
        proc->running = false;
        idleChanged = true;
    }
}

void mApp::weAreIdle()
{
    if (!idleProcs || idleProcs->empty())
        return;
    idleChanged = false;
    ++idleDepth;
    mCycleKiller* proc = nullptr;
    try {
        // Appending to a std::list leaves iterators valid, so a procedure added during the pass is
        // reached in that same pass.
        for (auto it = idleProcs->begin(); it != idleProcs->end(); ++it) {
            proc = *it;
            if (!proc)
                continue;
            proc->running = true;
            proc->onIdle();
            if (idleChanged)
                break; // the running procedure was removed: the pass ends here
            proc->running = false;
        }
    } catch (...) {
        if (proc)
            proc->running = false;
        // Only the outermost pass may erase the null entries. With a depth of 2, an inner pass
        // ending here leaves 1, and the outer one still stands on a position in the list.
        if (--idleDepth == 0)
            idleProcs->remove(nullptr);
        throw;
    }
    if (--idleDepth == 0)
        idleProcs->remove(nullptr);
}

// --- the main-loop step ---------------------------------------------------------------

bool mApp::handleEvent()
{
    // Counts calls that are active at the same time, as when a routine or idle procedure runs a
    // loop of its own. The guard lowers it again when an exception leaves the step.
    static int depth = 0;
    struct depthGuard {
        depthGuard() { ++depth; }
        ~depthGuard() { --depth; }
    } guard;

    // Runs before the wait is chosen, so events queued by a routine are seen by the queue check
    // and the step does not settle into an idle wait.
    internalRunSIRQs();

    int wait;
    if (depth > 1) {
        wait = sysIFace::waitNested;
    } else {
        // Entries set to null by a removal during a pass do not count as work.
        bool idleWork = idleProcs &&
                        std::any_of(idleProcs->begin(), idleProcs->end(), [](mCycleKiller* p) { return p != nullptr; });
        bool queued = mEvent::evQueue && !mEvent::evQueue->empty();
        wait = (idleWork || queued) ? sysIFace::waitBusy : sysIFace::waitIdle;
    }
    if (sys)
        sys->nextEvent(static_cast<sysIFace::eventWaitType>(wait));

    weAreIdle();

    // Comes after the events and the idle pass, so what they changed is drawn in the same step.
    if (display && mPresentation::current().displayWantsUpdate(display))
        mPresentation::current().displayUpdate(display);
    return !quitRequested;
}

void mApp::shutdown(int exitValue)
{
    // Only leaves a note: the running step finishes, and its handleEvent then returns false to the
    // loop.
    exValue = exitValue;
    quitRequested = true;
}

// --- software interrupts ------------------------------------------------------------------

int mApp::allocSIRQ(void (*routine)())
{
    for (int i = 0; i < sirqSlots; ++i) {
        if (sirqState[i].load() == sirqFree) {
            // The routine is stored before the slot is marked as allocated, so a trigger that gets
            // past the state check finds its routine in place.
            sirqRoutine[i] = routine;
            sirqState[i].store(sirqAllocated);
            return i;
        }
    }
    return -1;
}

void mApp::triggerSIRQ(int slot)
{
    if (slot < 0 || slot >= sirqSlots)
        return;
    // A free slot ignores the trigger. A slot already pending stays pending, so several triggers
    // before the next step give one call of the routine.
    std::int32_t s = sirqState[slot].load();
    if (s != sirqAllocated && s != sirqPending)
        return;
    // The slot is marked before the flag is raised: the step lowers the
    // flag before it scans, so no trigger is lost.
    sirqState[slot].store(sirqPending);
    sirqPendingFlag.store(true);
    // The pointer is read once, so the test and the call use the same object.
    if (sysIFace* s2 = sys)
        s2->wakeUp();
}

void mApp::freeSIRQ(int slot)
{
    if (slot < 0 || slot >= sirqSlots)
        return;
    // A trigger still waiting is dropped as well, because the scan runs only slots that are
    // pending.
    sirqState[slot].store(sirqFree);
}

void mApp::internalRunSIRQs()
{
    // Repeats until the flag stays down, so a trigger raised by a routine is served before this
    // returns, even for a slot the scan has already passed.
    while (sirqPendingFlag.exchange(false)) {
        for (int i = 0; i < sirqSlots; ++i) {
            std::int32_t expected = sirqPending;
            // The slot goes back to allocated before its routine is called, so a trigger arriving
            // during the call marks it again and is not lost. The exchange fails if the slot was
            // freed meanwhile, so a free slot is not brought back.
            if (sirqState[i].compare_exchange_strong(expected, sirqAllocated)) {
                if (void (*routine)() = sirqRoutine[i])
                    routine();
            }
        }
    }
}

// --- system speed ------------------------------------------------------------------------------

void mApp::calcSysSpeed()
{
    // Counts per millisecond, divided by 100. A run of 4 ms gives 2000000 / 4 = 500000 and a speed
    // of 5000; a run too short to measure counts as 1 ms and gives 20000.
    constexpr std::uint32_t kCount = 2000000;
    std::uint32_t best = 0;
    for (int trial = 0; trial < 3; ++trial) {
        // Start on a fresh millisecond. A clock that does not move (a test
        // clock) is waited for only briefly.
        std::uint32_t start = mTimer::getCurTime();
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        std::uint32_t t;
        while ((t = mTimer::getCurTime()) == start && std::chrono::steady_clock::now() < limit) {
        }
        // Volatile forces each step of the count to be carried out; otherwise the loop could be
        // optimised away and nothing would be timed.
        volatile std::uint32_t counter = 0;
        while (counter < kCount)
            counter = counter + 1;
        std::uint32_t elapsed = mTimer::getCurTime() - t;
        std::uint32_t rate = elapsed ? kCount / elapsed : kCount;
        // Other work on the machine can only slow a trial down, so the fastest of the three is the
        // nearest to the true speed.
        best = std::max(best, rate);
    }
    sysSpeed = best / 100;
}

// --- platform services ---------------------------------------------------------------------------

bool mApp::launchExternalProgram(char const* target, char const* argText)
{
    if (!sys || !target)
        return false;
    try {
        // Addresses are recognised first, in upper or lower case, so they are not looked up as
        // file names. An existing file comes next, and anything else goes to the platform as a
        // path with its arguments.
        if (::strncasecmp(target, "http://", 7) == 0 || ::strncasecmp(target, "ftp://", 6) == 0 ||
            ::strncasecmp(target, "file://", 7) == 0)
            return sys->launchURL(target);
        mFile file(target);
        if (file.exists())
            return sys->launchFile(file, argText);
        return sys->launchPath(target, argText);
    } catch (...) {
        // An exception from the file object or the platform is reported as a plain failure, so
        // callers need only check the result.
        return false;
    }
}

char const* mApp::stdEOL() const
{
    // This and the forwarders below also work before the platform interface is made and after it
    // is deleted: they then give a neutral answer or do nothing.
    return sys ? sys->stdEOL() : "\n";
}

unsigned int mApp::getDoubleClickTime() const
{
    return sys ? sys->getDoubleClickTime() : 0;
}

std::string mApp::getLocalUser()
{
    return sys ? sys->getLocalUser() : std::string();
}

void mApp::SetClipboard(std::string const& text)
{
    if (sys)
        sys->SetClipboard(text);
}

bool mApp::GetClipboard(std::string& text)
{
    return sys ? sys->GetClipboard(text) : false;
}

void mApp::beep()
{
    if (sys)
        sys->beep();
}

bool mApp::isAppActive()
{
    return sys ? sys->isAppActive() : false;
}

void mApp::forceAppActive()
{
    if (sys)
        sys->activateApp();
}

bool mApp::checkPriorInstance(bool flag)
{
    return sys ? sys->checkPriorInstance(flag) : false;
}

void mApp::handleFatal(char const* text)
{
    if (sys)
        sys->fatalDialog(text);
}

void mApp::fatalDialog(char const* text) const
{
    if (sys)
        sys->fatalDialog(text);
}

void mApp::intelSwapWords(std::uint16_t* values, int count)
{
    // Without a platform interface the values stay as they are, and the caller is not told.
    if (sys)
        sys->intelSwapWord(values, count);
}

void mApp::intelSwapLongs(std::uint32_t* values, int count)
{
    if (sys)
        sys->intelSwapLong(values, count);
}

} // namespace Qor
