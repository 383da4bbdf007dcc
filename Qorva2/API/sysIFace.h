// The platform interface: the framework's one door to the operating system.
//
// Exactly one object exists per process; `sysIFace::create()` makes the
// platform's implementation (`Qor::macIFace`, the POSIX layer) and the
// application object keeps it in `Qor::mApp::sys`. Tests that need a clock
// under their own control store a `Qor::testIFace` there instead (before the
// application binds its module) and move the clock with `advance`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mApp.h"   // Qor::mCycleKiller, the idle-procedure interface

namespace Qor {

class mTimer;
class mFile;
class mOutputFile;

class sysIFace : public mCycleKiller {
public:
    // How idle the main-loop step is when it asks for events.
    enum eventWaitType : int {
        waitNested = 0, // handleEvent was re-entered: never wait
        waitBusy = 1,   // idle procedures or queued events exist: do not wait
        waitIdle = 2    // nothing to do: may sleep until the next due time or a wake-up
    };

    static constexpr uint32_t kNoDue = 0xFFFFFFFFu;

    // Makes the platform interface of this process (with its display and
    // sound manager). The caller owns it.
    static sysIFace* create();

    sysIFace();
    virtual ~sysIFace(); // takes the object off the application's idle list

    // --- idle procedure: services due fine timers --------------------------
    void onIdle() override;

    // --- clipboard (bytes as they stand) ----------------------------------
    virtual void SetClipboard(std::string const& text) = 0;
    virtual bool GetClipboard(std::string& text) = 0;

    // --- clock and timers ----------------------------------------------------
    // Milliseconds of a monotonic clock; wraps at 2^32. Compare by the signed
    // 32-bit difference.
    virtual uint32_t now() const = 0;
    // Arms the system timer for `due` (kNoDue: nothing to wait for). When the
    // due time is reached the system-timer software interrupt is triggered.
    virtual void scheduleSysTimer(uint32_t due) = 0;
    virtual void addTimer(mTimer* timer, bool fine);
    virtual void remTimer(mTimer* timer);

    virtual char const* stdEOL() const = 0;

    // Dispatches the framework's queued events; see eventWaitType.
    virtual bool nextEvent(eventWaitType wait) = 0;
    // Makes the main loop run its next step soon. Async-signal-safe.
    virtual void wakeUp() = 0;
    // Modal stop alert; returns after it was dismissed.
    virtual void fatalDialog(char const* text) = 0;
    virtual void activateApp() = 0;
    virtual bool isAppActive() = 0;
    virtual void intelSwapWord(uint16_t* values, int count) = 0;
    virtual void intelSwapLong(uint32_t* values, int count) = 0;
    virtual void beep() = 0;
    virtual bool launchURL(char const* url) = 0;
    virtual bool launchFile(mFile& file, char const* args) = 0;
    virtual bool launchPath(char const* path, char const* args) = 0;
    virtual std::string getLocalUser() = 0;
    // `key` is a virtual key number (mKbdEvent::mVirtkey).
    virtual bool isGlobalKeyDown(int key) = 0;
    // Appends one time-prefixed line to the program's log.
    virtual void log(char const* line) = 0;
    virtual unsigned int getDoubleClickTime() = 0;
    virtual bool checkPriorInstance(bool) = 0;

    // --- log helpers ------------------------------------------------------------
    // Hexadecimal dump of `length` bytes through log(); nothing when length < 1.
    void logHex(unsigned char const* data, int length);

    // --- timer service (main thread only) ----------------------------------
    uint32_t calcNextTimer(mTimer*& head);
    void serviceTQ(mTimer*& head);
    void sysTimerPop();
    void hrTimerPop();

    // --- state ------------------------------------------------------------------
    bool logOff = true;            // logging switched off (enableLogging stores !on)
    mTimer* sysTimers = nullptr;   // system-timer list, newest first
    mTimer* fineTimers = nullptr;  // fine-timer list, newest first
    uint32_t nextFineDue = kNoDue; // earliest due time on the fine list
};

// The POSIX platform interface. Headless by itself: it creates the display
// and sound manager through their factories; a real display may plug its
// window-system services in through `macIFace::hooks`.
class mModule;

class macIFace : public sysIFace {
public:
    // Services a window system may provide; null entries fall back to the
    // headless behaviour (in-process clipboard, stderr alerts, poll waits).
    struct hooks {
        bool (*getClipboard)(std::string& text) = nullptr;
        void (*setClipboard)(std::string const& text) = nullptr;
        void (*showAlert)(char const* title, char const* text) = nullptr;
        // Waits at most timeoutMs (-1: no limit) for input or a wake-up.
        void (*wait)(int timeoutMs) = nullptr;
        void (*wake)() = nullptr;
        void (*beep)() = nullptr;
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

    void initKeyTab();
    void createLogFile();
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

    int sysTimerIRQ = -1;              // software interrupt of the system timer
    int quitIRQ = -1;                  // software interrupt of SIGTERM/SIGINT
    int16_t lastMouseX = 0, lastMouseY = 0;
    unsigned char keyTab[256];         // virtual key -> platform key code, 255 none
    unsigned char keyMap[16] = {};     // bit per platform key code held down
    mOutputFile* logFile = nullptr;
    bool sysTimerArmed = false;
    uint32_t sysTimerDue = kNoDue;
    void* smkEntry = nullptr;          // "createSmk" of the video plug-in
    mModule* smkModule = nullptr;      // one reference held to process end

protected:
    // Raises the system-timer interrupt when its due time has come.
    void checkSysTimer();

private:
    int wakeFd_ = -1;
    std::string clipboard_;
    bool haveClipboard_ = false;
    std::vector<int> children_;        // launched processes not yet reaped
    void reapChildren();
};

// Headless platform interface for tests: the clock moves only when told to;
// wake-ups, alerts, beeps and launches are recorded instead of performed.
class testIFace : public macIFace {
public:
    explicit testIFace(uint32_t startClock = 1);

    uint32_t now() const override { return clock_; }
    void setNow(uint32_t ms);      // set the clock; a due system timer fires
    void advance(uint32_t ms);     // move the clock on by `ms`
    void wakeUp() override { ++wakeUps; }
    void beep() override { ++beeps; }
    bool spawn(std::vector<std::string> const& argv) override;
    void showAlert(char const* title, char const* text) override;
    bool nextEvent(eventWaitType wait) override;

    int wakeUps = 0;
    int beeps = 0;
    std::vector<eventWaitType> waits;              // wait type of each nextEvent
    std::vector<std::string> alerts;               // texts shown by fatalDialog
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

} // namespace Qor

// Socket calls under the names other platforms use.
extern "C" int ioctlsocket(unsigned int socket, long command, unsigned long* argument);
extern "C" int closesocket(unsigned int socket);
