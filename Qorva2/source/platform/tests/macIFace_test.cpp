// The platform interface: string conversions, keys, clipboard, byte order,
// clock and system timer, waking, alerts, the log, the headless display and
// the silent sound manager.
#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "../../display/macDisplay.h"
#include "../../display/macSndMgr.h"
#include "appEnv.h"
#include "mDisplay.h"
#include "mSoundMgr.h"
#include "sourceEnvironment.h"

namespace macIFace_test_unit {

namespace fs = std::filesystem;
using Qor::macIFace;
using Qor::mApp;

// Checks the platform interface against one application object that headlessApp sets up and all
// tests share. Most timing and logging checks drive headlessApp::iface, a test double whose clock
// moves only when told, while a real macIFace is made where the system's own clock, wake-up or
// stderr is under test. The tests change shared state such as mApp::display, the log file, the
// idle list and the sound switch, and put back what later tests rely on. A new test must do the
// same, or those after it may fail for no visible reason.
[[maybe_unused]] static auto* const appEnv = testkit::addSourceEnvironment(new headlessApp);

TEST(PlatformStrings, LengthPrefixedConversionCutsAt255)
{
    // The lengths lie on both sides of 255, the largest count a length byte can hold.
    for (size_t n : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(256), size_t(300), size_t(4000)}) {
        SCOPED_TRACE(n);
        std::string text(n, 'x');
        for (size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        unsigned char out[1024];
        // The fill shows stray writes. For 300 characters out[0] is 255, the text takes bytes 1 to
        // 255, and everything from 256 on must still be 0xAA.
        std::memset(out, 0xAA, sizeof out);
        Qor::NewCStrToPStr(text.c_str(), out);
        size_t kept = n < 255 ? n : 255;
        EXPECT_EQ(out[0], kept);
        EXPECT_EQ(std::memcmp(out + 1, text.data(), kept), 0);
        for (size_t i = 256; i < sizeof out; ++i)
            ASSERT_EQ(out[i], 0xAA) << "written past the 256-byte buffer at " << i;

        // Back again, in place.
        Qor::NewPStrToCStr(out, reinterpret_cast<char*>(out));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), text.substr(0, kept));
    }
}

TEST(PlatformStrings, FatalAlertTextUsesCarriageReturnsAndIsCut)
{
    EXPECT_EQ(macIFace::fatalAlertText("first line\nsecond line"), "first line\rsecond line");
    EXPECT_EQ(macIFace::fatalAlertText(""), "");
    EXPECT_EQ(macIFace::fatalAlertText(nullptr), "");
    // The alert text has the same limit of 255 characters: 400 go in and 255 come out. Null counts
    // as empty text.
    EXPECT_EQ(macIFace::fatalAlertText(std::string(400, 'e').c_str()), std::string(255, 'e'));
}

TEST(Platform, FatalDialogFlushesEventsDropsDisplayAndShowsText)
{
    auto* sys = headlessApp::iface;
    sysEventLog log;
    // Left in the queue on purpose: the dialog has to throw it away, and the handleEvent call
    // further down would deliver it to `log` if it did not.
    Qor::mEvent::post(new Qor::mSysEvent(Qor::mSysEvent::seStarted, nullptr));
    ASSERT_NE(mApp::display, nullptr);
    // Alerts pile up in the shared double, so the test compares with the count before the call.
    size_t alerts = sys->alerts.size();
    mApp::app->fatalDialog("We failed.\nSorry.");
    ASSERT_EQ(sys->alerts.size(), alerts + 1);
    EXPECT_EQ(sys->alerts.back(), "We failed.\rSorry.");
    EXPECT_EQ(mApp::display, nullptr);
    EXPECT_TRUE(Qor::mEvent::evQueue->empty());
    mApp::app->handleEvent();
    EXPECT_TRUE(log.types.empty()) << "the queued event was dropped";
    // The dialog took the display away; tests further down need one.
    mApp::display = Qor::mDisplay::create();
}

TEST(Platform, HeadlessAlertGoesToStderrAndTheLog)
{
    fs::path file = fs::path(mApp::app->getPrefsDir()->getPath()) / (std::string(mApp::app->getAppName()) + ".log");
    fs::remove(file);
    {
        // A real interface, since the double records alerts instead of printing them. It is gone
        // before the log file is read.
        macIFace real;
        real.logOff = false;
        ::testing::internal::CaptureStderr();
        real.fatalDialog("Disk full.\nGiving up.");
        // stderr keeps the line breaks of the text, while the log entry checked below joins the
        // same text into one line with spaces.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "We're sorry...\nDisk full.\nGiving up.\n");
        EXPECT_EQ(mApp::display, nullptr);
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find(" We're sorry... Disk full. Giving up.\n"), std::string::npos) << ss.str();
    mApp::display = Qor::mDisplay::create();
}

TEST(Platform, KeyTableAndItsInverse)
{
    macIFace& sys = *headlessApp::iface;
    // Pairs of virtual key and platform code, with 255 for a virtual key that has no platform key.
    // Code 0 can't play that part, since it belongs to virtual key 62.
    struct row {
        int vk;
        int code;
    } const rows[] = {
        {1, 51},  {3, 36},   {5, 59},   {8, 57},   {9, 53},   {18, 125}, {20, 117}, {23, 82},   {30, 89},
        {31, 91}, {32, 92},  {33, 67},  {37, 75},  {38, 122}, {40, 99},  {49, 111}, {52, 29},   {57, 23},
        {58, 22}, {61, 25},  {62, 0},   {87, 6},   {88, 41},  {96, 50},  {98, 24},  {0, 255},   {6, 255},
        {7, 255}, {19, 255}, {21, 255}, {22, 255}, {50, 255}, {51, 255}, {99, 255}, {255, 255},
    };
    for (row const& r : rows)
        EXPECT_EQ(sys.keyTab[r.vk], r.code) << "virtual key " << r.vk;

    Qor::macDisplay display;
    int mapped = 0;
    for (int vk = 0; vk < 256; ++vk) {
        int code = sys.keyTab[vk];
        if (code == 255)
            continue;
        ++mapped;
        // The way back must give the same virtual key, so this also fails if two virtual keys
        // share a code.
        EXPECT_EQ(display.virtualKey(code), vk) << "code " << code;
    }
    // The sum is 91, the number of virtual keys with a platform code. An entry added to the table
    // or lost from it shows up here, even if the rows above don't list it.
    EXPECT_EQ(mapped, 5 + 11 + 1 + 10 + 5 + 12 + 10 + 26 + 11);
    EXPECT_EQ(display.virtualKey(52), 0) << "a code without a virtual key";
    // 300 lies outside the table and gets the same answer as a code without a key.
    EXPECT_EQ(display.virtualKey(300), 0);
}

TEST(Platform, GlobalKeyState)
{
    macIFace& sys = *headlessApp::iface;
    // With every bit set, a false answer can't come from a key that is up: it must come from the
    // missing platform code or from the range check.
    std::memset(sys.keyMap, 0xFF, sizeof sys.keyMap);
    EXPECT_FALSE(sys.isGlobalKeyDown(6)) << "no platform key";
    EXPECT_FALSE(sys.isGlobalKeyDown(-1));
    EXPECT_FALSE(sys.isGlobalKeyDown(256));
    std::memset(sys.keyMap, 0, sizeof sys.keyMap);
    EXPECT_FALSE(sys.isGlobalKeyDown(Qor::mKbdEvent::vkA));
    sys.setKeyState(0, true); // the A key
    EXPECT_TRUE(sys.isGlobalKeyDown(Qor::mKbdEvent::vkA));
    EXPECT_TRUE(Qor::mKbdEvent::isGlobalKeyDown(Qor::mKbdEvent::vkA));
    EXPECT_FALSE(sys.isGlobalKeyDown(Qor::mKbdEvent::vkS));
    // 126 / 8 is 15, the last of 16 bytes, so 128 below is the first code past the map.
    sys.setKeyState(126, true); // up arrow: last byte of the map
    EXPECT_TRUE(sys.isGlobalKeyDown(Qor::mKbdEvent::vkUp));
    sys.setKeyState(0, false);
    sys.setKeyState(126, false);
    EXPECT_FALSE(sys.isGlobalKeyDown(Qor::mKbdEvent::vkA));
    sys.setKeyState(128, true); // out of range: ignored
    sys.setKeyState(-3, true);
    // All keys were released before the two calls out of range, so any bit set now was written by
    // them.
    for (unsigned char b : sys.keyMap)
        EXPECT_EQ(b, 0);
}

TEST(Platform, SmallServices)
{
    macIFace& sys = *headlessApp::iface;
    EXPECT_EQ(macIFace::ticksToMs(30), 500u);
    // A tick is a sixtieth of a second and the result is cut, not rounded: 31 * 1000 / 60 is
    // 516.67 and gives 516.
    EXPECT_EQ(macIFace::ticksToMs(31), 516u);
    EXPECT_EQ(macIFace::ticksToMs(0), 0u);
    EXPECT_EQ(mApp::app->getDoubleClickTime(), 500u);
    EXPECT_FALSE(sys.checkPriorInstance(false));
    EXPECT_FALSE(sys.checkPriorInstance(true));
    EXPECT_STREQ(sys.stdEOL(), "\r\n");
    EXPECT_STREQ(mApp::app->stdEOL(), "\r\n");

    struct passwd* pw = getpwuid(geteuid());
    // An account without a password entry has no name, and the interface must then return an empty
    // string.
    EXPECT_EQ(sys.getLocalUser(), pw ? pw->pw_name : "");
    EXPECT_TRUE(sys.isAppActive());

    int beeps = headlessApp::iface->beeps;
    mApp::app->beep();
    EXPECT_EQ(headlessApp::iface->beeps, beeps + 1);
}

TEST(Platform, ByteSwapping)
{
    macIFace& sys = *headlessApp::iface;
    uint32_t longs[3] = {0x11223344u, 0xA0B0C0D0u, 0x01020304u};
    // The array holds three values but the count is two, so a swap that runs too far changes the
    // last one.
    sys.intelSwapLong(longs, 2);
    EXPECT_EQ(longs[0], 0x44332211u);
    EXPECT_EQ(longs[1], 0xD0C0B0A0u);
    EXPECT_EQ(longs[2], 0x01020304u) << "only `count` values";
    uint16_t words[2] = {0x1122, 0x3344};
    // A count of zero or below must leave the values alone.
    sys.intelSwapWord(words, 0);
    sys.intelSwapWord(words, -4);
    EXPECT_EQ(words[0], 0x1122);
    sys.intelSwapWord(words, 2);
    EXPECT_EQ(words[0], 0x2211);
    EXPECT_EQ(words[1], 0x4433);
}

TEST(Platform, ClipboardHoldsBytesAsTheyStand)
{
    // A new interface starts with no clipboard text, whatever other tests stored in the shared
    // one.
    macIFace fresh;
    std::string text = "unchanged";
    EXPECT_FALSE(fresh.GetClipboard(text));
    EXPECT_EQ(text, "unchanged");
    fresh.SetClipboard("");
    // Storing an empty text is the same as having none: the call returns false and leaves the
    // caller's string as it was.
    EXPECT_FALSE(fresh.GetClipboard(text));
    EXPECT_EQ(text, "unchanged");
    fresh.SetClipboard("x");
    EXPECT_TRUE(fresh.GetClipboard(text));
    EXPECT_EQ(text, "x");
    // The length is given because the second byte is zero; without it the string would end after
    // "a".
    std::string bytes("a\0\xD5\r\n", 5);
    mApp::app->SetClipboard(bytes);
    EXPECT_TRUE(mApp::app->GetClipboard(text));
    EXPECT_EQ(text, bytes);
}

TEST(PlatformClock, RealClockIsMonotonicMilliseconds)
{
    macIFace real;
    uint32_t a = real.now();
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The same unit as now(): milliseconds cut to 32 bits, which wrap after about 49.7 days.
    uint32_t ref = static_cast<uint32_t>((uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u) / 1000u);
    uint32_t b = real.now();
    // The reference was read between the two calls, so a <= ref <= b must hold. The signed
    // difference keeps the comparison right even if the clock wraps in between.
    EXPECT_LE(static_cast<int32_t>(a - ref), 0);
    EXPECT_GE(static_cast<int32_t>(b - ref), 0);
    EXPECT_LE(static_cast<int32_t>(b - a), 1000);
}

TEST(PlatformClock, SystemTimerRaisesItsInterruptWhenDue)
{
    Qor::testIFace t(1000);
    ASSERT_GE(t.sysTimerIRQ, 0);
    auto state = [&] { return mApp::sirqState[t.sysTimerIRQ].load(); };
    // The clock starts at 1000, so 499 ms later it stands at 1499 and nothing may fire; the next
    // millisecond reaches 1500.
    t.scheduleSysTimer(1500);
    t.advance(499);
    EXPECT_EQ(state(), mApp::sirqAllocated);
    t.advance(1);
    EXPECT_EQ(state(), mApp::sirqPending);
    // Running the interrupts takes the slot from pending back to allocated, ready for the next
    // arming.
    mApp::internalRunSIRQs();
    EXPECT_EQ(state(), mApp::sirqAllocated);
    t.advance(10000);
    EXPECT_EQ(state(), mApp::sirqAllocated) << "fires once per arming";

    // Across the wrap of the 32-bit clock.
    t.setNow(0xFFFFFF00u);
    // The due time is 0x110 ms ahead although its number is smaller than the clock's. A plain
    // comparison of the two values would take it for long past and fire at once.
    t.scheduleSysTimer(0x10);
    t.advance(0x100); // clock 0
    EXPECT_EQ(state(), mApp::sirqAllocated);
    t.advance(0x10);
    EXPECT_EQ(state(), mApp::sirqPending);
    mApp::internalRunSIRQs();

    // Disarmed, nothing fires; a due time already passed fires at once.
    t.scheduleSysTimer(t.now() + 5);
    // Arming again replaces the earlier due time, here with none at all.
    t.scheduleSysTimer(Qor::sysIFace::kNoDue);
    t.advance(100);
    EXPECT_EQ(state(), mApp::sirqAllocated);
    // Raised inside the call itself; the clock doesn't move.
    t.scheduleSysTimer(t.now() - 1);
    EXPECT_EQ(state(), mApp::sirqPending);
    mApp::internalRunSIRQs();
}

TEST(PlatformClock, RealSystemTimerAndWakeUp)
{
    macIFace real;
    ASSERT_GE(real.sysTimerIRQ, 0);
    // An hour ahead, so that it can't come due while the test runs.
    real.scheduleSysTimer(real.now() + 3600000u);
    EXPECT_EQ(mApp::sirqState[real.sysTimerIRQ].load(), mApp::sirqAllocated);
    real.scheduleSysTimer(real.now());
    EXPECT_EQ(mApp::sirqState[real.sysTimerIRQ].load(), mApp::sirqPending);
    // Clears the pending interrupt, so that only wakeUp can cut the next wait short.
    mApp::internalRunSIRQs();

    // A wake-up makes an idle wait return at once; SIGALRM ends the program
    // should it not.
    real.wakeUp();
    // The wake-up comes before the wait and must be remembered until then. The alarm covers both
    // waits and is cancelled after the second.
    alarm(20);
    real.nextEvent(Qor::sysIFace::waitIdle);

    // With nothing armed and nobody waking it, an idle step still ends soon.
    uint32_t start = real.now();
    real.nextEvent(Qor::sysIFace::waitIdle);
    alarm(0);
    // Ten times the longest wait leaves room for a busy machine while still catching a wait
    // without end.
    EXPECT_LE(static_cast<int32_t>(real.now() - start), 10 * macIFace::kMaxWaitMs);
}

TEST(PlatformClock, StepWithOnlyFineTimersSleepsUntilTheirDueTime)
{
    // The one test that waits on the real clock: it is the real wait that is
    // under test. Fine timers alone do not keep the loop spinning.
    macIFace real;
    auto const* idle = mApp::app->getIdleList();
    // Any other idle procedure would keep the loop from sleeping and spoil the measurement, so the
    // list has to be empty before `real` joins it.
    ASSERT_TRUE(idle && idle->empty());
    mApp::app->addIdleProc(&real);
    real.nextFineDue = real.now() + 20;
    uint32_t start = real.now();
    real.nextEvent(Qor::sysIFace::waitBusy);
    // The timer is due after 20 ms; 15 allows for rounding and for time spent before the wait.
    EXPECT_GE(static_cast<int32_t>(real.now() - start), 15);

    // Another idle procedure, a queued event or a pending interrupt: no wait.
    struct other final : Qor::mCycleKiller {
        void onIdle() override {}
    } busy;
    mApp::app->addIdleProc(&busy);
    // A due time 5 seconds away makes the difference plain: a step that sleeps takes about 5000
    // ms, one that doesn't stays far below 2500.
    real.nextFineDue = real.now() + 5000;
    start = real.now();
    real.nextEvent(Qor::sysIFace::waitBusy);
    EXPECT_LT(static_cast<int32_t>(real.now() - start), 2500);
    // Taken out first, so that the queued event alone has to prevent the wait in the next step.
    mApp::app->removeIdle(&busy);

    Qor::mEvent::post(new Qor::mAppEvent(1, nullptr));
    start = real.now();
    real.nextEvent(Qor::sysIFace::waitBusy); // dispatches the event
    EXPECT_LT(static_cast<int32_t>(real.now() - start), 2500);

    // Leaves the idle list empty again, as this test itself demands at its start.
    mApp::app->removeIdle(&real);
    real.nextFineDue = Qor::sysIFace::kNoDue;
}

TEST(Platform, TestDoubleRecordsWaitTypes)
{
    auto* sys = headlessApp::iface;
    sys->waits.clear();
    mApp::app->handleEvent();
    Qor::mEvent::post(new Qor::mAppEvent(7, nullptr));
    mApp::app->handleEvent();
    ASSERT_EQ(sys->waits.size(), 2u);
    // Only the second step is checked: with an event in the queue it must ask for the busy kind of
    // wait.
    EXPECT_EQ(sys->waits[1], Qor::sysIFace::waitBusy);
}

// A full disk (here /dev/full): lines the log file does not take are
// counted, stderr hears of them at most once a minute, and the log itself
// gets the count, time-prefixed, before the first line that goes in again.
TEST(Platform, LogLinesLostOnAFullDiskAreCountedAndToldOnceSpaceReturns)
{
    auto* sys = headlessApp::iface;
    std::string const app = mApp::app->getAppName();
    auto notice = [&](int n) {
        return app + ": " + std::to_string(n) + " log lines lost: the log file could not be written\n";
    };
    // The test replaces the log file by hand, so it also deletes the old one. Every write to
    // /dev/full fails as on a full disk.
    delete sys->logFile;
    sys->logFile = new Qor::mOutputFile("/dev/full", false, Qor::mFile::outAppend);
    sys->logOff = false;

    ::testing::internal::CaptureStderr();
    sys->log("one");
    sys->log("two");
    sys->advance(59999);
    sys->log("three");
    // "one" is reported at once. "two" and "three", the latter 59999 ms after the notice, are only
    // counted.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), notice(1)) << "once a minute at most";
    ::testing::internal::CaptureStderr();
    sys->advance(1);
    sys->log("four");
    // One more millisecond completes the minute. The notice gives the total so far, 4, not just
    // the lines since the last notice.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), notice(4));

    fs::path file = fs::path(mApp::app->getPrefsDir()->getPath()) / "space-again.log";
    fs::remove(file);
    delete sys->logFile;
    sys->logFile = new Qor::mOutputFile(file.c_str(), false, Qor::mFile::outNone);
    ::testing::internal::CaptureStderr();
    // The first line that can be written again is preceded by the count of 4. Nothing goes to
    // stderr, and "and on" follows without another count.
    sys->log("back");
    sys->log("and on");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    sys->logOff = true;
    delete sys->logFile;
    sys->logFile = nullptr;

    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The whole text has to match, so an extra or repeated notice fails the test too.
    std::regex const expected(
        "[0-9]{2}[A-Z][a-z]{2}[0-9]{4} [0-9:]{8} 4 log lines lost: the log file could not be written\n"
        "[0-9]{2}[A-Z][a-z]{2}[0-9]{4} [0-9:]{8} back\n"
        "[0-9]{2}[A-Z][a-z]{2}[0-9]{4} [0-9:]{8} and on\n");
    EXPECT_TRUE(std::regex_match(ss.str(), expected)) << ss.str();
}

// The log starts a new file at its size: the current file and three older
// ones are kept, none past the bound, and no line is lost or split between
// files. Where the file cannot be moved aside it starts again empty, so the
// log keeps within its bound either way and logging goes on.
TEST(Platform, LogRotatesAtItsSizeKeepingThreeOlderFiles)
{
    auto* sys = headlessApp::iface;
    auto readLines = [](fs::path const& p) {
        std::ifstream in(p, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    };
    const struct {
        const char* what;
        bool blocked; // the older names are folders with something in them
    } cases[] = {{"rotates", false}, {"cannot move the file aside", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir =
            fs::path(mApp::app->getPrefsDir()->getPath()) / (std::string("rotation-") + (c.blocked ? "b" : "a"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path file = dir / "host.log";
        auto numbered = [&](int n) { return fs::path(file.string() + "." + std::to_string(n)); };
        // A file can't be renamed onto a folder, so these folders make the rotation fail.
        if (c.blocked)
            for (int n = 1; n <= 3; ++n)
                fs::create_directories(numbered(n) / "inside");
        // The bound belongs to the shared interface. It is put back before the first assertion
        // that could end the test early.
        const uint64_t oldBound = sys->logRotateBytes;
        sys->logRotateBytes = 1000;
        delete sys->logFile;
        sys->logFile = new Qor::mOutputFile(file.c_str(), false, Qor::mFile::outNone);
        // The byte count goes with the file, so it starts at zero for the new one.
        sys->logBytes = 0;
        sys->logOff = false;
        for (int i = 0; i < 200; ++i)
            sys->log(("line " + std::to_string(i) + " " + std::string(20, 'x')).c_str());
        sys->logOff = true;
        delete sys->logFile;
        sys->logFile = nullptr;
        sys->logRotateBytes = oldBound;
        sys->logBytes = 0;

        std::vector<std::string> lines;
        // From the oldest file to the current one, so that the lines join up in the order they
        // were written. If the rotation is blocked, only the current file counts.
        for (int n = c.blocked ? 0 : 3; n >= 0; --n) {
            fs::path p = n ? numbered(n) : file;
            ASSERT_TRUE(fs::is_regular_file(p)) << p;
            EXPECT_LE(fs::file_size(p), 1000u) << p;
            auto more = readLines(p);
            lines.insert(lines.end(), more.begin(), more.end());
        }
        EXPECT_FALSE(fs::exists(numbered(4)));
        if (c.blocked) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], "the log could not be rotated (Is a directory); it starts again empty");
            // The notice carries no time prefix and no number, so it is removed before the lines
            // are checked.
            lines.erase(lines.begin());
            EXPECT_TRUE(fs::is_directory(numbered(1) / "inside"));
        }
        // What is kept is the newest lines, whole and in order.
        ASSERT_GE(lines.size(), c.blocked ? 1u : 60u);
        int first = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[i], m,
                                         std::regex("[0-9]{2}[A-Z][a-z]{2}[0-9]{4} [0-9:]{8} line ([0-9]+) x{20}")))
                << lines[i];
            int n = std::stoi(m[1]);
            if (i == 0)
                first = n;
            // Each number is one more than the last, so a line lost or split between two files
            // shows up here.
            EXPECT_EQ(n, first + int(i));
        }
        EXPECT_EQ(first + int(lines.size()) - 1, 199);
        // 200 lines make well over 9000 bytes, more than four files of 1000 can hold, so the first
        // ones must be gone.
        EXPECT_GT(first, 0) << "the oldest went";
        fs::remove_all(dir);
    }
}

TEST(Platform, LogLinesCarryAnEnglishTimePrefix)
{
    auto* sys = headlessApp::iface;
    fs::path file = fs::path(mApp::app->getPrefsDir()->getPath()) / (std::string(mApp::app->getAppName()) + ".log");
    // Removed so that the log has to create it, which is when the line of dashes is written.
    fs::remove(file);
    sys->logOff = true;
    sys->log("not written");
    EXPECT_FALSE(fs::exists(file));
    sys->logOff = false;
    sys->log("hello");
    sys->log("again");
    sys->logOff = true;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // "------------------------------", then "DDMonYYYY HH:MM:SS text" lines, each ended by LF.
    std::string const dashes(30, '-');
    ASSERT_EQ(text.rfind(dashes + "\n", 0), 0u) << text;
    // 31 is the 30 dashes and their line end.
    std::string rest = text.substr(31);
    for (char const* message : {"hello", "again"}) {
        size_t cr = rest.find('\n');
        ASSERT_NE(cr, std::string::npos) << text;
        std::string line = rest.substr(0, cr);
        rest = rest.substr(cr + 1);
        // The prefix is 19 characters: 9 of date, a space, 8 of time and a space.
        ASSERT_EQ(line.size(), 19 + std::strlen(message)) << line;
        EXPECT_EQ(line.substr(19), message);
        EXPECT_TRUE(isdigit(line[0]) && isdigit(line[1]) && isdigit(line[5]) && isdigit(line[8])) << line;
        // The month is looked up in the English names, whatever the locale of the machine.
        EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(line.substr(2, 3)), std::string::npos)
            << line;
        EXPECT_EQ(line[9], ' ');
        EXPECT_EQ(line[12], ':');
        EXPECT_EQ(line[15], ':');
        EXPECT_EQ(line[18], ' ');
    }
    EXPECT_TRUE(rest.empty()) << text;
}

TEST(HeadlessDisplay, UpdateRules)
{
    Qor::mDisplay d;
    EXPECT_EQ(d.getMode(), 0);
    EXPECT_FALSE(d.isUpdateNeeded());
    EXPECT_FALSE(d.areUpdatesHeld());
    d.raiseNeedsUpdate();
    d.holdUpdates(true);
    // An update while updates are held does nothing, and the request stays until one runs after
    // the hold is lifted.
    d.update();
    EXPECT_TRUE(d.isUpdateNeeded()) << "held updates keep the request";
    d.holdUpdates(false);
    d.update();
    EXPECT_FALSE(d.isUpdateNeeded());

    d.internalPreShutdown();
    EXPECT_TRUE(d.isShuttingDown());
    EXPECT_EQ(d.getThingType(), 18);
}

TEST(HeadlessDisplay, PlatformDisplayIsHeadlessAndSetsItsFlags)
{
    ASSERT_NE(mApp::display, nullptr);
    EXPECT_EQ(mApp::display->getMode(), 0);
    // Both low capability bits must be set, not just one of them.
    EXPECT_EQ(mApp::app->getCapFlags() & 3, 3);
    EXPECT_NE(dynamic_cast<Qor::macDisplay*>(mApp::display), nullptr);
}

TEST(SilentSound, TakesAnInterruptOnlyWhenSoundIsOn)
{
    auto* mgr = dynamic_cast<Qor::macSndMgr*>(mApp::sound);
    ASSERT_NE(mgr, nullptr);
    EXPECT_GE(mgr->completionIRQ, 0);
    EXPECT_EQ(mApp::app->getCapFlags() & 12, 12);
    EXPECT_EQ(mgr->getThingType(), 50);

    int slot;
    {
        // A second manager takes a slot of its own next to that of mApp::sound, and its destructor
        // has to return it.
        Qor::macSndMgr second;
        slot = second.completionIRQ;
        ASSERT_GE(slot, 0);
        EXPECT_EQ(mApp::sirqState[slot].load(), mApp::sirqAllocated);
    }
    EXPECT_EQ(mApp::sirqState[slot].load(), mApp::sirqFree) << "the slot goes back";

    mApp::app->soundOff = true;
    // The running manager set these flags at its start. They are cleared so that the check below
    // shows whether the silent one sets them again.
    mApp::app->clearCapFlags(12);
    Qor::macSndMgr silent;
    EXPECT_EQ(silent.completionIRQ, -1);
    EXPECT_TRUE(silent.isSilent());
    EXPECT_EQ(mApp::app->getCapFlags() & 12, 0);
    // Sound is switched on again for whatever runs after this test.
    mApp::app->soundOff = false;
}

TEST(VideoPlugin, AbsentOrWithoutEntryLeavesTheFlagClear)
{
    // Cleared first, so that a flag found later can only come from the interfaces made here.
    mApp::app->clearCapFlags(mApp::capVideoPlugin);
    {
        macIFace plain;
        EXPECT_EQ(plain.smkModule, nullptr);
        EXPECT_EQ(mApp::app->getCapFlags() & mApp::capVideoPlugin, 0);
    }
    // A plug-in without "createSmk": its reference is given back.
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    fs::path dir = fs::path(buf).parent_path();
    // The folder of the test program is one of the module folders, so a new interface finds the
    // library here by its name.
    fs::path fake = dir / "QorSmk.so";
    // A plug-in already there is neither overwritten nor deleted by this test.
    if (fs::exists(fake))
        GTEST_SKIP() << "another QorSmk is present";
    // Put in place whole, so that other test programs never see half a file.
    fs::path part = dir / ("QorSmk.part" + std::to_string(getpid()));
    fs::copy_file(dir / "qvtestlib.so", part);
    // A rename within one folder happens in a single step, which is why the copy first gets a name
    // of its own with the process id.
    fs::rename(part, fake);
    {
        macIFace probe;
        EXPECT_EQ(probe.smkModule, nullptr);
        EXPECT_EQ(probe.smkEntry, nullptr);
        // The library does load, but lacks the entry. The module must then be released completely,
        // so that it can't be found by name any more.
        EXPECT_EQ(Qor::mModule::findModule("QorSmk"), nullptr);
        EXPECT_EQ(mApp::app->getCapFlags() & mApp::capVideoPlugin, 0);
    }
    // Left behind, it would be found by every interface created later, and the next run would skip
    // this test.
    fs::remove(fake);
}

} // namespace macIFace_test_unit
