// The platform interface: the framework's one door to the operating system.
//
// Exactly one object exists per process; `sysIFace::create()` makes the
// platform's implementation (`Qor::macIFace` in macIFace.h, the POSIX layer)
// and the application object keeps it in `Qor::mApp::sys`. The framework core
// sees this interface only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mApp.h" // Qor::mCycleKiller, the idle-procedure interface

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

    // Makes the platform interface of this process (with the display and
    // sound manager of the presentation in place, mPresentation.h). The
    // caller owns it.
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

    // --- sleeping in an idle procedure ---------------------------------------
    // The main-loop step never sleeps while idle procedures exist; one that
    // waits in its own poll (the networking library) sleeps for the program
    // with these. Milliseconds until the earliest due timer (0: one is due
    // now; -1: none is armed).
    virtual int32_t msUntilNextDue();
    // A descriptor that becomes readable on wakeUp() and on window input,
    // to be polled beside the caller's own; -1 when there is none (then
    // only short waits are safe).
    virtual int wakeDescriptor() const { return -1; }
    // Whether input has already been read from the window system and waits
    // to be handled: then the step must not sleep on the descriptor.
    virtual bool inputWaiting() { return false; }
    // Consumes the wake-ups that made the descriptor readable.
    virtual void clearWakeUps() {}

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
    // The video plug-in's "createSmk" entry, or null when no plug-in was found.
    virtual void* videoPluginEntry() const { return nullptr; }

    // --- the application's display, sound and fonts -------------------------
    enum appServices : int { palette = 0, fonts = 1 };
    // The platform's part of binding the application to its module: the
    // default font (the display and sound manager come with the interface).
    virtual void openAppServices(mApp&) {}
    // The platform's part of taking the application down, the graphics
    // objects the core cannot see, in two steps: palette - the application
    // palette, after the display's contents and before the sound manager and
    // the display; fonts - after the standard-font archive, the default font
    // and then the font engine, which goes after every font. A second call
    // finds nothing left.
    virtual void closeAppServices(mApp&, appServices) {}

    // --- log helpers ------------------------------------------------------------
    // Hexadecimal dump of `length` bytes through log(); nothing when length < 1.
    void logHex(unsigned char const* data, int length);

    // --- timer service (main thread only) ----------------------------------
    uint32_t calcNextTimer(mTimer*& head);
    void serviceTQ(mTimer*& head);
    void sysTimerPop();
    void hrTimerPop();

    // --- state ------------------------------------------------------------------
    bool logOff = true; // logging switched off (enableLogging stores !on)
    // The outside source (a peer's address) whose input the program acts on
    // while it is set; the lines logged meanwhile are its, cut shorter and
    // limited in number per source. Empty: the program's own lines.
    std::string logSource;
    mTimer* sysTimers = nullptr;   // system-timer list, newest first
    mTimer* fineTimers = nullptr;  // fine-timer list, newest first
    uint32_t nextFineDue = kNoDue; // earliest due time on the fine list
};

} // namespace Qor
