// Events, the event queue and the handler chain.
//
// An event is either dispatched at once by its maker
// (mEvent::internalDispatch(event const&), the maker keeps it) or posted:
// made on the heap, marked queued and appended to mEvent::evQueue, which
// then owns it; the main-loop step dispatches and deletes queued events.
// Handlers are offered each event newest first, each at most once, until
// one returns true.
#pragma once

#include <cstdint>
#include <deque>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mLayer;
class mEvHandler;
class mMouseEvent;
class mKbdEvent;
class mTimerEvent;
class mCtlEvent;
class mSysEvent;
class mAppEvent;

class mEvent {
public:
    enum evKind : std::int32_t { evMouse = 1, evKbd = 2, evTimer = 3, evCtl = 4, evSys = 5, evApp = 6 };
    // Buttons held: 1 left, 2 right, 4 third.
    enum mouseButtonState : std::int32_t { mbNone = 0, mbLeft = 1, mbRight = 2, mbThird = 4 };
    // Modifier keys held; the command key sets kqCommand and kqShortcut together.
    enum keyQualState : std::int32_t {
        kqNone = 0,
        kqControl = 1,
        kqOption = 2,
        kqShift = 4,
        kqCommand = 8,
        kqShortcut = 32
    };

    virtual ~mEvent(); // a queued event is taken off the queue first

    std::int32_t getKind() const { return kind; }
    bool isQueued() const { return queued; }

    // Appends a heap event at the back of the queue, which then owns it.
    static void post(mEvent* event);

    static void internalInit();
    static void internalTerm();
    static void internalFlush();
    static void addHandler(mEvHandler& handler, bool atFront = true);
    static void remHandler(mEvHandler& handler, bool firstOnly = false);
    static void internalDispatch(mEvent const& event);
    static void internalDispatch(mEvent* event);
    static bool internalDispatch();
    static mAppEvent* createAppEvent(std::uint32_t id, void* data);

    // Process-wide state: events oldest first, handlers newest first.
    static std::deque<mEvent*>* evQueue;
    static std::deque<mEvHandler*>* hQueue;
    static bool hqModified;

    std::int32_t kind;
    bool queued;

protected:
    explicit mEvent(std::int32_t k) : kind(k), queued(false) {}
    mEvent(mEvent const& other) : kind(other.kind), queued(false) {}
    mEvent& operator=(mEvent const&) = delete;
};

class mMouseEvent : public mEvent {
public:
    enum mouseEvType : std::int32_t {
        meLeftDown = 1,
        meRightDown = 2,
        meThirdDown = 3,
        meLeftUp = 4,
        meRightUp = 5,
        meThirdUp = 6,
        meMove = 7,
        meNone = 8
    };
    mMouseEvent();
    mMouseEvent(mouseEvType type, mouseButtonState buttons, keyQualState qualifiers, int x, int y, bool doubleClick,
                mLayer* layer);

    mPoint<short> position;
    mouseEvType type;
    mouseButtonState buttons;
    keyQualState qualifiers;
    mLayer* target;
    bool doubleClick;
};

class mKbdEvent : public mEvent {
public:
    enum mVirtkey : std::int32_t {
        vkNone = 0,
        vkBackspace = 1,
        vkTab = 2,
        vkReturn = 3,
        vkShift = 4,
        vkControl = 5,
        vkCapsLock = 8,
        vkEscape = 9,
        vkSpace = 10,
        vkPageUp = 11,
        vkPageDown = 12,
        vkEnd = 13,
        vkHome = 14,
        vkLeft = 15,
        vkUp = 16,
        vkRight = 17,
        vkDown = 18,
        vkDelete = 20,
        vkNum0 = 23,
        vkNum1,
        vkNum2,
        vkNum3,
        vkNum4,
        vkNum5,
        vkNum6,
        vkNum7,
        vkNum8,
        vkNum9,
        vkMultiply = 33,
        vkAdd = 34,
        vkSubtract = 35,
        vkDecimal = 36,
        vkDivide = 37,
        vkF1 = 38,
        vkF2,
        vkF3,
        vkF4,
        vkF5,
        vkF6,
        vkF7,
        vkF8,
        vkF9,
        vkF10,
        vkF11,
        vkF12,
        vk0 = 52,
        vk1,
        vk2,
        vk3,
        vk4,
        vk5,
        vk6,
        vk7,
        vk8,
        vk9,
        vkA = 62,
        vkB,
        vkC,
        vkD,
        vkE,
        vkF,
        vkG,
        vkH,
        vkI,
        vkJ,
        vkK,
        vkL,
        vkM,
        vkN,
        vkO,
        vkP,
        vkQ,
        vkR,
        vkS,
        vkT,
        vkU,
        vkV,
        vkW,
        vkX,
        vkY,
        vkZ,
        vkSemicolon = 88,
        vkQuote = 89,
        vkComma = 90,
        vkPeriod = 91,
        vkSlash = 92,
        vkLBracket = 93,
        vkRBracket = 94,
        vkBackslash = 95,
        vkGrave = 96,
        vkMinus = 97,
        vkEquals = 98
    };
    enum kbdAction : std::int32_t { kaDown = 0, kaUp = 1, kaNone = 2 };

    // A typed character that ISO 8859-1, the programs' text, has no byte for
    // (ASCII SUB): a field refuses it in words rather than losing it unseen.
    static constexpr char kUnheldChar = '\x1A';

    mKbdEvent();
    // Copies count characters from chars (none when count is 0 or less).
    mKbdEvent(bool down, bool repeat, mVirtkey key, keyQualState qualifiers, int count, char const* chars);
    mKbdEvent(mKbdEvent const& other);
    ~mKbdEvent() override;

    // Whether the key is held down now, asked of the platform interface.
    static bool isGlobalKeyDown(mVirtkey key);

    kbdAction action;
    bool down;
    bool repeat;
    mVirtkey key;
    keyQualState qualifiers;
    std::int32_t count;
    char* chars; // owned, not terminated; null when count is 0
};

class mTimerEvent : public mEvent {
public:
    mTimerEvent(std::uint32_t id, void* data, std::uint32_t time);

    std::uint32_t id;
    std::uint32_t time;
    void* data;
};

class mCtlEvent : public mEvent {
public:
    mCtlEvent(std::uint32_t id, int code);

    std::uint32_t id;
    std::int32_t code;
};

class mSysEvent : public mEvent {
public:
    enum sysEventType : std::int32_t {
        seStarted = 0,
        seDisplayChanged = 1,
        seQuit = 2,
        seAppMenu = 3,
        seSoundDone = 4,
        seAnimDone = 5,
        seAnimAborted = 6,
        seOpenDoc = 8,
        seActivated = 10,
        seDeactivated = 11,
        seDisplayChanging = 12,
        seOptionsChanged = 13
    };
    mSysEvent(sysEventType type, void* data);

    sysEventType type;
    void* data;
};

class mAppEvent : public mEvent {
public:
    mAppEvent(std::uint32_t id, void* data);

    std::uint32_t id;
    void* data;
};

// Base of every event handler; returning true consumes the event.
class mEvHandler : public mThing {
public:
    mEvHandler();
    ~mEvHandler() override; // leaves the chain (every occurrence)

    virtual bool onMouseEvent(mMouseEvent const& event);
    virtual bool onKbdEvent(mKbdEvent const& event);
    virtual bool onTimerEvent(mTimerEvent const& event);
    virtual bool onSysEvent(mSysEvent const& event);
    virtual bool onCtlEvent(mCtlEvent const& event);
    virtual bool onAppEvent(mAppEvent const& event);

    bool visited;
};

} // namespace Qor
