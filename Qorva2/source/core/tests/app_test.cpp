// The bound application object: folders and search list, arguments, the
// main-loop step (software interrupts, wait type, idle pass, display update),
// the profile, launching and the platform forwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "coreTestApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mModule.h"
#include "mTimer.h"
#include "sourceEnvironment.h"

namespace app_test_unit {

using namespace Qor;

namespace {

// Records which launch operation the application chose.
struct LaunchIFace : testIFace {
    // The binding test expects now() to read this same 1000, which shows that this object stayed
    // in place as the platform interface.
    LaunchIFace() : testIFace(1000) {}
    // The three launch overrides start nothing. Each appends a line naming the operation and its
    // arguments, which the launch test compares in order.
    bool launchURL(char const* url) override
    {
        chosen.push_back(std::string("url ") + url);
        return true;
    }
    bool launchFile(mFile& file, char const* a) override
    {
        // Null arguments are written as empty text, so the separating space stays at the end of
        // the line.
        chosen.push_back(std::string("file ") + file.getPath() + " " + (a ? a : ""));
        return true;
    }
    bool launchPath(char const* path, char const* a) override
    {
        chosen.push_back(std::string("path ") + path + " " + (a ? a : ""));
        // Path launches report failure, unlike the other two, so the test can see that the
        // application passes the result on.
        return false;
    }
    // What a woken main loop would find: the pending flag and every slot's
    // state at the moment of the wake-up.
    void wakeUp() override
    {
        // The base class must still run, since the interrupt tests also compare its wakeUps
        // counter.
        testIFace::wakeUp();
        std::vector<std::int32_t> states;
        // The states are copied out one by one at this moment, because the step changes them again
        // before the test looks.
        for (auto const& st : mApp::sirqState)
            states.push_back(st.load());
        wakes.push_back({mApp::sirqPendingFlag.load(), states});
    }
    std::vector<std::string> chosen;
    struct wakeSnapshot {
        bool flag;
        std::vector<std::int32_t> states;
    };
    std::vector<wakeSnapshot> wakes;
};

// Handed to the test environment as a function, so that this interface is the one the application
// gets.
testIFace* makeLaunchIFace()
{
    return new LaunchIFace;
}

::testing::Environment* const env =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "apptest", &makeLaunchIFace));

// The cast holds only while mApp::sys is the object made by makeLaunchIFace. The test that sets
// mApp::sys to null must restore it before anything calls this, TearDown included.
LaunchIFace* iface()
{
    return static_cast<LaunchIFace*>(mApp::sys);
}

// Names of the idle procedures in the order they ran. SetUp clears it, and tests with several
// passes clear it between them.
std::vector<std::string> trace;

// An idle procedure that records its name on each run and can carry one action, which a test uses
// to change the idle list or start a nested step in the middle of a pass.
struct Proc final : mCycleKiller {
    explicit Proc(std::string n) : name(std::move(n)) {}
    void onIdle() override
    {
        trace.push_back(name);
        if (action) {
            // The action is copied and cleared before it is called. An action that runs a nested
            // step gets back into onIdle, and without this order it would start itself again
            // without end.
            auto a = action;
            action = nullptr;
            a();
        }
    }
    std::string name;
    std::function<void()> action;
};

// A file that cannot be opened gives empty text, so callers check fileExists first. Binary mode
// keeps line ends as they were written.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True for anything stat can find, directories included.
bool fileExists(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The tests share one application object, so each one has to undo what it adds: idle procedures,
// handlers, interrupt slots and search entries.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        trace.clear();
        iface()->waits.clear();
        clockAtStart = iface()->now();
    }
    // A test that moved the clock sets it back: the binding test reads the
    // clock the program started with.
    void TearDown() override { iface()->setNow(clockAtStart); }
    // The time read in SetUp, which TearDown puts back.
    std::uint32_t clockAtStart = 0;
};

} // namespace

TEST_F(AppTest, BindingSetsNameFoldersAndSearchList)
{
    // The program's own module is named after its executable.
    ASSERT_NE(nullptr, mApp::app->getAppName());
    EXPECT_STREQ(QV_TEST_PROGRAM, mApp::app->getAppName());
    ASSERT_NE(nullptr, mApp::app->getSearchList());
    auto const& list = *mApp::app->getSearchList();
    // Entries may follow the first three, so only the order of the first three is fixed:
    // preferences, application support, application folder.
    ASSERT_GE(list.size(), 3u);
    EXPECT_STREQ(mApp::app->getPrefsDir()->getPath(), list[0]->getPath());
    EXPECT_STREQ(mApp::app->getAppSupportDir()->getPath(), list[1]->getPath());
    EXPECT_STREQ(mApp::app->getAppDir()->getPath(), list[2]->getPath());
    EXPECT_EQ(coretest::home() + "/config/Tavrel", list[0]->getPath());
    EXPECT_EQ(coretest::home() + "/data/Tavrel", list[1]->getPath());
    EXPECT_EQ(1000u, mApp::sys->now()); // our platform interface was kept
    // The clock stood still while the speed was measured.
    EXPECT_EQ(20000u, mApp::app->getSysSpeed());
}

TEST_F(AppTest, RemoveSearchDirectoryTakesOnlyTheFirstEqualEntry)
{
    auto const& list = *mApp::app->getSearchList();
    std::size_t base = list.size();
    // A separate object with the same path, which shows that removal compares the directories and
    // does not look for the same object.
    mDir extra(*list[0]);
    mApp::app->addSearchDirectory(*list[1]); // appended without looking for equals
    EXPECT_EQ(base + 1, list.size());
    mApp::app->removeSearchDirectory(extra); // equal to entry 0
    ASSERT_EQ(base, list.size());
    EXPECT_STREQ(mApp::app->getAppSupportDir()->getPath(), list[0]->getPath());
    EXPECT_STREQ(mApp::app->getAppSupportDir()->getPath(), list.back()->getPath());
    // Support is in the list twice now, at the front and at the back, and only the front one goes.
    mApp::app->removeSearchDirectory(*list[0]);
    // With a list of three (P preferences, S support, A application) the list here is A S. The
    // next calls make it A S P, A S P S, S P S, S P S A and at last P S A.
    mApp::app->addSearchDirectory(*mApp::app->getPrefsDir());
    mApp::app->addSearchDirectory(*mApp::app->getAppSupportDir());
    // Put the usual order back: prefs, app support, app, ...
    mDir app(*mApp::app->getAppDir());
    mApp::app->removeSearchDirectory(app);
    mApp::app->addSearchDirectory(app);
    mApp::app->removeSearchDirectory(*mApp::app->getAppSupportDir());
    EXPECT_EQ(base, list.size());
}

TEST_F(AppTest, Arguments)
{
    // The program may have arguments of its own, so positions are counted from here. An index
    // below 0 or past the last argument gives null.
    int before = mApp::app->getArgCount();
    std::string* a = mApp::app->addArgString("first");
    std::string* b = mApp::app->addArgString("second");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("first", *a);
    EXPECT_EQ(a, mApp::app->getArg(before));
    EXPECT_EQ(b, mApp::app->getArg(before + 1));
    EXPECT_EQ(nullptr, mApp::app->getArg(-1));
    EXPECT_EQ(nullptr, mApp::app->getArg(before + 2));
}

TEST_F(AppTest, WaitTypeOfTheStep)
{
    // A procedure left in the idle list by another test would turn the first expected wait into
    // waitBusy.
    ASSERT_TRUE(mApp::app->getIdleList()->empty());
    mApp::app->handleEvent();
    // A waiting event makes the step busy, so it does not wait for a new one as the idle step
    // before it does.
    mEvent::post(new mAppEvent(1, nullptr));
    mApp::app->handleEvent();
    Proc p("p");
    mApp::app->addIdleProc(&p);
    mApp::app->handleEvent();
    // Four direct steps and this nested one give five waits. The outer step records its waitBusy
    // before its idle pass starts the inner step, so waitNested comes last.
    p.action = [] { mApp::app->handleEvent(); }; // a nested step
    mApp::app->handleEvent();
    mApp::app->removeIdle(&p);
    EXPECT_EQ((std::vector<sysIFace::eventWaitType>{sysIFace::waitIdle, sysIFace::waitBusy, sysIFace::waitBusy,
                                                    sysIFace::waitBusy, sysIFace::waitNested}),
              iface()->waits);
}

TEST_F(AppTest, IdlePassRules)
{
    Proc a("a"), b("b"), c("c"), d("d");
    mApp::app->addIdleProc(&a);
    mApp::app->addIdleProc(&b);
    mApp::app->addIdleProc(&c);
    mApp::app->addIdleProc(&a); // already listed: no change
    EXPECT_EQ(3u, mApp::app->getIdleList()->size());

    // Removing the running procedure ends the pass.
    b.action = [&] { mApp::app->removeIdle(&b); };
    // b removes itself while it runs, so c does not get its turn until the next pass.
    mApp::app->weAreIdle();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), trace);
    EXPECT_FALSE(b.running);
    trace.clear();
    mApp::app->weAreIdle();
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), trace);

    // Removing a later procedure: it does not run in this pass.
    trace.clear();
    // b goes back in at the end, so the list is a, c, b. With c removed by a, the pass goes from a
    // straight to b.
    mApp::app->addIdleProc(&b);
    a.action = [&] { mApp::app->removeIdle(&c); };
    mApp::app->weAreIdle();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), trace);

    // Removing an earlier one does not disturb the walk.
    trace.clear();
    // The list is a, b, c. a has already run when b removes it, and c must be neither skipped nor
    // run twice.
    mApp::app->addIdleProc(&c);
    b.action = [&] { mApp::app->removeIdle(&a); };
    mApp::app->weAreIdle();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), trace);

    // A procedure appended during the pass runs in the same pass.
    trace.clear();
    // The list is b, c by now, and d is added while the last entry runs, so the pass has to look
    // for its end again after each call.
    c.action = [&] { mApp::app->addIdleProc(&d); };
    mApp::app->weAreIdle();
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), trace);
    // The procedures are local objects, so they must be off the list before the test returns. a is
    // already gone, and removing it again does no harm.
    for (Proc* p : {&a, &b, &c, &d})
        mApp::app->removeIdle(p);
    EXPECT_TRUE(mApp::app->getIdleList()->empty());
}

// The outer pass is still inside a's call when the nested step runs a for the second time. Once a
// has taken itself out, the outer pass must end without going on from the removed entry.
TEST_F(AppTest, NestedStepInsideAnIdleProcedureThatRemovesIt)
{
    Proc a("a"), b("b");
    mApp::app->addIdleProc(&a);
    mApp::app->addIdleProc(&b);
    // A modal loop inside a's idle call removes b and then a itself.
    a.action = [&] {
        // b is removed before the nested step, so it runs in neither pass and the trace holds only
        // a, twice.
        mApp::app->removeIdle(&b);
        mApp::app->handleEvent();
        mApp::app->removeIdle(&a);
    };
    mApp::app->handleEvent();
    EXPECT_EQ((std::vector<std::string>{"a", "a"}), trace);
    EXPECT_TRUE(mApp::app->getIdleList()->empty());
}

namespace {
// Interrupt routines take no arguments, so the slot numbers and the record of calls are kept at
// namespace level, where the routines can reach them.
std::vector<int> sirqCalls;
int slotLow = -1, slotHigh = -1;
void lowRoutine()
{
    sirqCalls.push_back(slotLow);
}
void highRoutine()
{
    // The record is written first, so a size of 1 marks the first call after the test cleared it,
    // and the lower slot is raised just once.
    sirqCalls.push_back(slotHigh);
    if (sirqCalls.size() == 1)
        mApp::triggerSIRQ(slotLow); // a lower slot raised during the scan
}
} // namespace

TEST_F(AppTest, SoftwareInterruptsMarkRaiseWakeThenRunOncePerTrigger)
{
    slotLow = mApp::allocSIRQ(&lowRoutine);
    slotHigh = mApp::allocSIRQ(&highRoutine);
    ASSERT_GE(slotLow, 0);
    // The scan has to be past slotLow when highRoutine raises it, or the test would not show that
    // a second scan takes place.
    ASSERT_GT(slotHigh, slotLow);
    sirqCalls.clear();
    // The counter runs on through the whole program, so the test compares it with its value from
    // here.
    int wakes = iface()->wakeUps;
    // Each trigger wakes the main loop, but the slot holds only one pending state, so three
    // triggers lead to one call.
    for (int i = 0; i < 3; ++i)
        mApp::triggerSIRQ(slotHigh);
    EXPECT_EQ(mApp::sirqPending, mApp::sirqState[slotHigh].load());
    EXPECT_TRUE(mApp::sirqPendingFlag.load());
    EXPECT_EQ(wakes + 3, iface()->wakeUps);
    EXPECT_TRUE(sirqCalls.empty()); // nothing runs before the step
    mApp::app->handleEvent();
    // One call for three triggers; the lower slot triggered meanwhile runs in
    // a second scan of the same step.
    EXPECT_EQ((std::vector<int>{slotHigh, slotLow}), sirqCalls);
    EXPECT_EQ(mApp::sirqAllocated, mApp::sirqState[slotHigh].load());
    EXPECT_FALSE(mApp::sirqPendingFlag.load());

    // Out-of-range and free slots are ignored.
    wakes = iface()->wakeUps;
    // 16 and -1 lie just outside the slot range. -1 is also what allocSIRQ returns when no slot is
    // free, so a failed allocation can be passed on without effect.
    mApp::triggerSIRQ(16);
    mApp::triggerSIRQ(-1);
    // Freed first, so the trigger that follows meets a valid number whose slot is no longer in
    // use. It must neither wake the loop nor raise the flag.
    mApp::freeSIRQ(slotLow);
    mApp::triggerSIRQ(slotLow);
    EXPECT_EQ(wakes, iface()->wakeUps);
    EXPECT_FALSE(mApp::sirqPendingFlag.load());
    mApp::freeSIRQ(slotHigh);
    mApp::freeSIRQ(16);
    mApp::freeSIRQ(-1);
}

namespace {
int selfSlot = -1;
int selfCalls = 0;
// One entry for each call, taken on entry to the routine, before it raises itself again.
std::vector<std::pair<bool, std::int32_t>> seenInRoutine; // flag, own state
void selfRoutine()
{
    seenInRoutine.push_back({mApp::sirqPendingFlag.load(), mApp::sirqState[selfSlot].load()});
    // Only the first call raises the slot again. Doing so on each call would ask for a new round
    // each time.
    if (++selfCalls == 1)
        mApp::triggerSIRQ(selfSlot); // raised again while the step serves it
}
} // namespace

TEST_F(AppTest, SoftwareInterruptIsMarkedBeforeTheWakeAndServedAfterTheFlagIsLowered)
{
    selfSlot = mApp::allocSIRQ(&selfRoutine);
    ASSERT_GE(selfSlot, 0);
    selfCalls = 0;
    seenInRoutine.clear();
    // Cleared after the allocation, so entry 0 belongs to the test's own trigger and entry 1 to
    // the one inside the routine.
    iface()->wakes.clear();

    mApp::triggerSIRQ(selfSlot);
    // The wake-up comes last: the slot is pending and the flag is up by then.
    ASSERT_EQ(1u, iface()->wakes.size());
    EXPECT_TRUE(iface()->wakes[0].flag);
    EXPECT_EQ(mApp::sirqPending, iface()->wakes[0].states[static_cast<std::size_t>(selfSlot)]);

    // If the step set the state back only after the routine returned, it would wipe out the
    // trigger made inside it, and the second call would be lost.
    mApp::app->handleEvent();
    // The step lowers the flag and sets the slot back to allocated before it
    // calls the routine; the trigger from inside the routine is served by a
    // second round of the same step.
    ASSERT_EQ(2u, seenInRoutine.size());
    EXPECT_FALSE(seenInRoutine[0].first);
    EXPECT_EQ(mApp::sirqAllocated, seenInRoutine[0].second);
    EXPECT_FALSE(seenInRoutine[1].first);
    EXPECT_EQ(mApp::sirqAllocated, seenInRoutine[1].second);
    ASSERT_EQ(2u, iface()->wakes.size());
    EXPECT_TRUE(iface()->wakes[1].flag);
    EXPECT_EQ(mApp::sirqPending, iface()->wakes[1].states[static_cast<std::size_t>(selfSlot)]);
    EXPECT_FALSE(mApp::sirqPendingFlag.load());
    EXPECT_EQ(mApp::sirqAllocated, mApp::sirqState[selfSlot].load());
    mApp::freeSIRQ(selfSlot);
}

TEST_F(AppTest, SoftwareInterruptSlotsRunOut)
{
    std::vector<int> taken;
    int s;
    // Takes slots until allocSIRQ returns a negative number. Others may already be in use, so the
    // test sets an upper limit of 16 and not an exact count.
    while ((s = mApp::allocSIRQ(&lowRoutine)) >= 0)
        taken.push_back(s);
    EXPECT_EQ(-1, mApp::allocSIRQ(&lowRoutine));
    EXPECT_LE(taken.size(), 16u);
    for (std::size_t i = 1; i < taken.size(); ++i)
        EXPECT_GT(taken[i], taken[i - 1]); // the first free slot each time
    // The lowest slot taken is the only free one, so the next allocation must return the same
    // number. That also keeps the list of slots to free correct.
    mApp::freeSIRQ(taken.front());
    EXPECT_EQ(taken.front(), mApp::allocSIRQ(&lowRoutine));
    for (int t : taken)
        mApp::freeSIRQ(t);
}

TEST_F(AppTest, DisplayIsUpdatedOnlyWhenDirtyAndNotHeld)
{
    ASSERT_NE(nullptr, mApp::display);
    mApp::display->raiseNeedsUpdate();
    // While updates are held, the step must leave the display marked, so that the update is put
    // off and not lost.
    mApp::display->holdUpdates(true);
    mApp::app->handleEvent();
    EXPECT_TRUE(mApp::display->isUpdateNeeded());
    mApp::display->holdUpdates(false);
    mApp::app->handleEvent();
    EXPECT_FALSE(mApp::display->isUpdateNeeded());
}

TEST_F(AppTest, ProfileIsWrittenOneSecondAfterTheFirstChange)
{
    std::string path = coretest::prefsPath((std::string(mApp::app->getAppName()) + ".pref").c_str());
    // Nothing is stored under these names yet, so both reads return the default given, even when
    // it is null.
    EXPECT_EQ(7, mApp::app->getProfileInt("Demo", "Runs", 7));
    EXPECT_EQ(nullptr, mApp::app->getProfileString("Demo", "Name", nullptr));
    mApp::app->setProfileInt("Demo", "Runs", 3);
    EXPECT_EQ(3, mApp::app->getProfileInt("Demo", "Runs", 0));
    // The delay counts from the first change: 600 ms here and 399 ms later make 999, still too
    // early, and the last 1 ms reaches 1000. Counted from the second change, the write would come
    // 600 ms later.
    coretest::clock()->advance(600);
    mApp::app->handleEvent();
    mApp::app->setProfileString("Demo", "Name", "0x10"); // does not postpone the write
    // The stored text is kept as it is and read as a number only here, where the 0x prefix selects
    // hexadecimal: 0x10 is 16.
    EXPECT_EQ(16, mApp::app->getProfileNum("Demo", "Name", 0));
    EXPECT_FALSE(fileExists(path));
    coretest::clock()->advance(399);
    mApp::app->handleEvent();
    EXPECT_FALSE(fileExists(path));
    coretest::clock()->advance(1);
    mApp::app->handleEvent();
    ASSERT_TRUE(fileExists(path));
    // A blank line comes before the section, and Name stands before Runs although Runs was set
    // first.
    EXPECT_EQ("\n[Demo]\nName=0x10\nRuns=3\n", readFile(path));
    EXPECT_EQ(mApp::app->getAppPrefsX(), mApp::app->getAppPrefsX());
    mApp::app->handleEvent(); // the platform interface leaves the idle list
}

TEST_F(AppTest, LaunchChoosesUrlFileOrPath)
{
    std::string file = coretest::prefsPath("launch-me.txt");
    {
        // The unnamed stream closes at the end of the statement, so the file exists by the time
        // the launch looks for it.
        std::ofstream(file) << "x";
    }
    iface()->chosen.clear();
    // The schemes are written in mixed case to show that case does not matter, while the text
    // passed on keeps its original letters.
    EXPECT_TRUE(mApp::app->launchExternalProgram("HTTP://example.org/", nullptr));
    EXPECT_TRUE(mApp::app->launchExternalProgram("Ftp://host/x", nullptr));
    EXPECT_TRUE(mApp::app->launchExternalProgram("FILE:///tmp/x", nullptr));
    EXPECT_TRUE(mApp::app->launchExternalProgram(file.c_str(), "-a"));
    // No such file exists, so the name goes on as a path, and false is the result of the
    // launchPath override.
    EXPECT_FALSE(mApp::app->launchExternalProgram("/no/such/program", "-b"));
    // A null name never reaches the platform: six calls leave only five records.
    EXPECT_FALSE(mApp::app->launchExternalProgram(nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"url HTTP://example.org/", "url Ftp://host/x", "url FILE:///tmp/x",
                                        "file " + file + " -a", "path /no/such/program -b"}),
              iface()->chosen);
}

TEST_F(AppTest, ForwardsWithoutAPlatformInterfaceGiveDefaults)
{
    EXPECT_STREQ("\r\n", mApp::app->stdEOL());
    // Until the pointer is restored, nothing here may use iface(), which would cast a null
    // pointer.
    sysIFace* saved = mApp::sys;
    mApp::sys = nullptr;
    EXPECT_STREQ("\n", mApp::app->stdEOL());
    EXPECT_EQ(0u, mApp::app->getDoubleClickTime());
    EXPECT_EQ("", mApp::app->getLocalUser());
    // The text is filled beforehand to show that a failed clipboard read leaves the caller's
    // string as it was.
    std::string s = "keep";
    EXPECT_FALSE(mApp::app->GetClipboard(s));
    EXPECT_EQ("keep", s);
    EXPECT_FALSE(mApp::app->isAppActive());
    EXPECT_FALSE(mApp::app->checkPriorInstance(true));
    EXPECT_FALSE(mApp::app->launchExternalProgram("http://x", nullptr));
    // These three have no result to check. The test is that they return with no platform interface
    // present.
    mApp::app->beep();
    mApp::app->handleFatal("x");
    mApp::app->writeLog("nothing %d", 1);
    try {
        // internalGetSys throws where the other forwards fall back to a default, so reaching the
        // next line is a failure.
        mApp::app->internalGetSys();
        ADD_FAILURE();
    } catch (mError const& e) {
        EXPECT_STREQ("No system interface!", e.getMessage());
    }
    // Error text uses the platform's line end only when there is one.
    EXPECT_EQ("T\nm", QorvaError("m", 0, nullptr, 0, false).errorText("T"));
    // Restored before the last checks, which need the platform's line end, and before TearDown,
    // which uses the interface.
    mApp::sys = saved;
    EXPECT_EQ("T\r\nm", QorvaError("m", 0, nullptr, 0, false).errorText("T"));
    EXPECT_EQ(saved, mApp::app->internalGetSys());
}

TEST_F(AppTest, ShutdownInsideAHandlerFinishesTheStep)
{
    struct Quitter : mEvHandler {
        bool onAppEvent(mAppEvent const&) override
        {
            // Called while the step is handing out the event. The step still has to do its idle
            // pass and display update before it returns false.
            mApp::app->shutdown(7);
            return true;
        }
    } quitter;
    mEvent::addHandler(quitter);
    Proc idle("idle");
    mApp::app->addIdleProc(&idle);
    mApp::display->raiseNeedsUpdate();
    mEvent::post(new mAppEvent(1, nullptr));
    EXPECT_FALSE(mApp::app->handleEvent());
    EXPECT_EQ(7, mApp::exValue);
    EXPECT_EQ((std::vector<std::string>{"idle"}), trace); // the idle pass ran
    EXPECT_FALSE(mApp::display->isUpdateNeeded());        // and the update
    // The procedure and the handler are local objects, so both are taken out before they go out of
    // scope.
    mApp::app->removeIdle(&idle);
    mEvent::remHandler(quitter);
    // The request stays set, so a later step returns false as well. It is cleared by hand
    // afterwards, or the tests that follow would run in an application that is quitting.
    EXPECT_FALSE(mApp::app->handleEvent());
    mApp::app->quitRequested = false;
}

TEST_F(AppTest, SecondApplicationObjectIsRefused)
{
    try {
        // Must throw and leave the existing object in place, because the other tests go on using
        // it.
        mApp::internalInitQorva();
        ADD_FAILURE();
    } catch (mError const& e) {
        EXPECT_STREQ("Attempt to create a process, not allowed!", e.getMessage());
        EXPECT_TRUE(e.isFatal());
        EXPECT_EQ(1, e.getOrigin());
    }
    EXPECT_NE(nullptr, mApp::app);
}

TEST_F(AppTest, FrameworkModuleAndStandardFonts)
{
    ASSERT_NE(nullptr, mApp::app->getQorva());
    EXPECT_STRCASEEQ("Qorva21", mApp::app->getQorva()->getPlainName());
    // Without archive resource 31 the standard fonts cannot be had; nothing
    // is stored and a later call tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both outcomes are accepted. With the resource present, repeated calls return the same
        // object; without it, each attempt throws and stdFonts stays null.
        try {
            mSuitCase* fonts = mApp::app->getStdFonts();
            ASSERT_NE(nullptr, fonts);
            EXPECT_EQ(fonts, mApp::app->getStdFonts());
        } catch (mError const& e) {
            EXPECT_STREQ("Qorva Resource missing!", e.getMessage());
            EXPECT_TRUE(e.isFatal());
            EXPECT_EQ(nullptr, mApp::app->stdFonts);
        }
    }
}

namespace {
std::vector<std::string> stepTrace;
// Posts its event from inside the interrupt, so "event" can follow in the same step only if
// interrupts are served before events are handed out.
void postingRoutine()
{
    stepTrace.push_back("interrupt");
    mEvent::post(new mAppEvent(3, nullptr));
}
} // namespace

TEST_F(AppTest, StepOrderInterruptsEventsIdleThenDisplay)
{
    struct RecDisplay : mDisplay {
        void update() override
        {
            stepTrace.push_back("update");
            // The base update still has to run, since the override only adds the record.
            mDisplay::update();
        }
    };
    struct Handler : mEvHandler {
        bool onAppEvent(mAppEvent const&) override
        {
            stepTrace.push_back("event");
            return true;
        }
    } handler;
    struct Idle final : mCycleKiller {
        void onIdle() override
        {
            stepTrace.push_back("idle");
            // Marks the display during the idle pass, so an update in the same step proves that
            // the display comes after idle.
            mApp::display->setDirty();
        }
    } idle;
    // rec is a local object, so the saved display must be back in place before the test ends.
    mDisplay* saved = mApp::display;
    RecDisplay rec;
    mApp::display = &rec;
    mEvent::addHandler(handler);
    mApp::app->addIdleProc(&idle);
    int slot = mApp::allocSIRQ(&postingRoutine);
    ASSERT_GE(slot, 0);
    // Cleared after all the setup, so the trace holds just the one step below.
    stepTrace.clear();
    mApp::triggerSIRQ(slot);
    mApp::app->handleEvent();
    EXPECT_EQ((std::vector<std::string>{"interrupt", "event", "idle", "update"}), stepTrace);
    ASSERT_FALSE(iface()->waits.empty());
    EXPECT_EQ(sysIFace::waitBusy, iface()->waits.back());
    mApp::freeSIRQ(slot);
    mApp::app->removeIdle(&idle);
    mEvent::remHandler(handler);
    mApp::display = saved;
}

} // namespace app_test_unit
