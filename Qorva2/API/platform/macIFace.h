// The POSIX platform interface (`Qor::macIFace`) and its headless test
// double (`Qor::testIFace`). Tests that need a clock under their own control
// store a `Qor::testIFace` in `Qor::mApp::sys` (before the application binds
// its module) and move the clock with `advance`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "logSources.h"
#include "sysIFace.h"

namespace Qor {

// The POSIX platform interface. Headless by itself: the display, the sound
// manager and the fonts come from the presentation in place
// (mPresentation.h), none in a program of the framework's base alone; a real
// display may plug its window-system services in through `macIFace::hooks`.
class mModule;

class macIFace : public sysIFace {
public:
    // Services a window system may provide; null entries fall back to the
    // headless behaviour (in-process clipboard, stderr alerts, poll waits).
    struct hooks {
        bool (*getClipboard)(std::string& text) = nullptr;
        void (*setClipboard)(std::string const& text) = nullptr;
        void (*showAlert)(char const* title, char const* text) = nullptr;
        // Waits at most timeoutMs (-1: no limit) for input or a wake-up;
        // 0 takes what is there without waiting (the busy steps).
        void (*wait)(int timeoutMs) = nullptr;
        void (*wake)() = nullptr;
        void (*beep)() = nullptr;
        // The window system's connection (readable when input arrives), and
        // whether input already read waits in its queue.
        int (*inputDescriptor)() = nullptr;
        bool (*inputPending)() = nullptr;
    };
    static hooks platformHooks;

    // Longest sleep of an idle main-loop step.
    static constexpr int kMaxWaitMs = 50;

    macIFace();
    ~macIFace() override;

    void SetClipboard(std::string const& text) override;
    bool GetClipboard(std::string& text) override;
    uint32_t now() const override;
    void scheduleSysTimer(uint32_t due) override;
    char const* stdEOL() const override { return "\r\n"; }
    bool nextEvent(eventWaitType wait) override;
    void wakeUp() override;
    int32_t msUntilNextDue() override;
    int wakeDescriptor() const override;
    bool inputWaiting() override;
    void clearWakeUps() override;
    void fatalDialog(char const* text) override;
    void activateApp() override;
    bool isAppActive() override;
    void intelSwapWord(uint16_t* values, int count) override;
    void intelSwapLong(uint32_t* values, int count) override;
    void beep() override;
    bool launchURL(char const* url) override;
    bool launchFile(mFile& file, char const* args) override;
    bool launchPath(char const* path, char const* args) override;
    std::string getLocalUser() override;
    bool isGlobalKeyDown(int key) override;
    void log(char const* line) override;
    unsigned int getDoubleClickTime() override;
    bool checkPriorInstance(bool) override { return false; }
    void* videoPluginEntry() const override { return smkEntry; }
    void openAppServices(mApp& app) override;
    void closeAppServices(mApp& app, appServices step) override;

    void initKeyTab();
    void createLogFile();
    // Writes one line (prefix and text) to the log file; a line the file
    // does not take is counted. The count goes into the log, with the
    // prefix, before the next line that goes in, and meanwhile to stderr at
    // most once a minute.
    void writeLogLine(char const* prefix, char const* text);
    // Starts a new log file: the current one becomes "<log>.1", the older
    // ones move up a number and the one past logsKept is deleted. Where the
    // current file cannot be moved aside it starts again empty, so that the
    // log never grows past its bound.
    void rotateLog();
    bool testSmkAvail();
    // Opens a file or program; `searchSystem` also looks for a plain program
    // name along $PATH.
    bool launchFile(char const* path, char const* args, bool searchSystem);

    // Keyboard state by platform key code (0-127), kept by the display.
    void setKeyState(int macKeyCode, bool down);

    // Double-click interval: ticks of 1/60 s to milliseconds (unsigned, cut).
    static unsigned int ticksToMs(unsigned int ticks);
    // The text of the fatal alert: cut to 255 characters, line feeds as CR.
    static std::string fatalAlertText(char const* text);

    // Starts `argv[0]` (searched along $PATH when it has no '/') with the
    // argument vector; never through a shell. Returns false when it cannot
    // be started. Overridable so that tests can watch launches.
    virtual bool spawn(std::vector<std::string> const& argv);
    // Presents the fatal alert (window system hook, else stderr).
    virtual void showAlert(char const* title, char const* text);

    int sysTimerIRQ = -1; // software interrupt of the system timer
    int quitIRQ = -1;     // software interrupt of SIGTERM/SIGINT
    int16_t lastMouseX = 0, lastMouseY = 0;
    unsigned char keyTab[256];     // virtual key -> platform key code, 255 none
    unsigned char keyMap[16] = {}; // bit per platform key code held down
    mOutputFile* logFile = nullptr;
    // A line that would take the log file past logRotateBytes starts a new
    // file first; logBytes is the current file's size.
    static constexpr int kLogsKept = 3;
    uint64_t logRotateBytes = uint64_t(64) << 20;
    // Longest text of a line an outside source caused (it carries outside
    // text); a longer one is cut with a mark.
    static constexpr size_t kSourceLineMax = 200;
    logSources logShares;
    uint64_t logBytes = 0;
    // Log lines the file did not take (a full disk) since the last notice in
    // the log, and when stderr was last told about them.
    uint32_t logLinesLost = 0;
    uint32_t logLossToldAt = 0;
    bool logLossTold = false;
    bool sysTimerArmed = false;
    uint32_t sysTimerDue = kNoDue;
    void* smkEntry = nullptr;     // "createSmk" of the video plug-in
    mModule* smkModule = nullptr; // one reference held to process end

protected:
    // Raises the system-timer interrupt when its due time has come.
    void checkSysTimer();

private:
    int wakeFd_ = -1;
    // With a window: one descriptor for the wake-ups and the window's input.
    mutable int watchFd_ = -1;
    mutable int watchedInput_ = -1;
    std::string clipboard_;
    bool haveClipboard_ = false;
    std::vector<int> children_; // launched processes not yet reaped
    void reapChildren();
};

// Headless platform interface for tests: the clock moves only when told to;
// wake-ups, alerts, beeps and launches are recorded instead of performed.
class testIFace : public macIFace {
public:
    explicit testIFace(uint32_t startClock = 1);

    uint32_t now() const override { return clock_; }
    void setNow(uint32_t ms);  // set the clock; a due system timer fires
    void advance(uint32_t ms); // move the clock on by `ms`
    void wakeUp() override { ++wakeUps; }
    // Its clock moves only when told: waiting real time for a due timer is
    // pointless, so an armed timer always counts as due now.
    int32_t msUntilNextDue() override { return macIFace::msUntilNextDue() < 0 ? -1 : 0; }
    int wakeDescriptor() const override { return -1; }
    void beep() override { ++beeps; }
    bool spawn(std::vector<std::string> const& argv) override;
    void showAlert(char const* title, char const* text) override;
    bool nextEvent(eventWaitType wait) override;

    int wakeUps = 0;
    int beeps = 0;
    std::vector<eventWaitType> waits;               // wait type of each nextEvent
    std::vector<std::string> alerts;                // texts shown by fatalDialog
    std::vector<std::vector<std::string>> launches; // argument vectors spawned
    bool spawnResult = true;

private:
    uint32_t clock_;
};

// Free helpers of the platform layer ---------------------------------------

// Zero-terminated text to a length-prefixed string in `out` (256 bytes: a
// length byte and at most 255 characters; a longer text is cut at 255).
void NewCStrToPStr(char const* text, unsigned char* out);
// Length-prefixed string to zero-terminated text in `out` (256 bytes); `out`
// may be the same buffer as `text`.
void NewPStrToCStr(unsigned char const* text, char* out);

// Whether a quit signal (SIGINT, SIGTERM) came and has not yet become a quit
// event: work that runs long inside one main-loop step stops early for it,
// so that the quit is honoured at once.
bool quitSignalPending();

} // namespace Qor

// Socket calls under the names other platforms use.
extern "C" int ioctlsocket(unsigned int socket, long command, unsigned long* argument);
extern "C" int closesocket(unsigned int socket);
