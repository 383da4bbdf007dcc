// The state of one session with the slots game server. The client object
// owns it and it ends with the client object; what the session made (its
// sprites, reels, timers and archives, sessionParts.h) goes with it, and a
// session that starts while none runs gives the script's holding variables
// their first values, so a new session starts with none of the last one's.
// What stays process-wide, and why (the discards the server counts among
// it), is listed in docs/writable-objects.md.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <mRandom.h>

#include "machineLayout.h"
#include "money.h"
#include "scriptWords.h"
#include "sessionParts.h"
#include "slotsClientCodec.h"
#include "tourRecords.h"

class Connection3;

namespace lobbyClientNS {
struct lobbyServices;
}

namespace Qor {
class mEvHandler;
class mIniFile;
class mTimer;
} // namespace Qor

namespace slotsClientNS {

using qvMoney::Money;

// The six words of the user information a machine script binds to its own
// globals; before a script binds them, and past its end, the holding
// variables (docs/writable-objects.md). Null while none are bound.
// The bankroll's two are the script's words only: at the holding variables
// they are null and the user information holds the bankroll as one amount.
struct userWords {
    int32_t* denomination = nullptr;
    int32_t* lines = nullptr;
    int32_t* betPerLine = nullptr;
    int32_t* bankroll = nullptr; // cents below 10^9
    int32_t* billions = nullptr; // multiples of 10^9 cents
    int32_t* credit = nullptr;
};

// The server's user information as the client keeps it. The settings are
// its own; the amounts live in the bound words, read and written here as
// values (the bankroll as one Money) and read as 0 while none are bound.
struct tag_SLOTS_USERINFO_LOC {
    uint32_t flags = 0;
    int16_t magnifyHint = 0;
    int16_t highPay = 0;
    int16_t displayOffset = 0;
    int16_t machineDisplayOffset = 0;
    // The two bankrolls as the server sent them (fields 8 to 11).
    qvMoney::Money sentBankroll;
    qvMoney::Money sentBankroll2;
    int16_t machineId = 0;
    int16_t artLetter = 0;
    int16_t soundFlags = 0;
    int16_t spinSpeed = 0;
    int16_t highPayWarning = 0;
    bool navCollapsed = false;
    bool flag18 = false;

    // The bankroll: the script's two words once it has bound them, else
    // the held amount; 0 while no words are bound.
    qvMoney::Money bankroll() const
    {
        if (scriptHoldsBankroll())
            return qvMoney::Money::fromWords(*words.bankroll, *words.billions);
        return wordsBound() ? held : qvMoney::Money();
    }
    // Puts an amount in its place (the words in normal form); throws
    // moneyOverflow when no pair holds it.
    void setBankroll(qvMoney::Money amount)
    {
        qvMoney::Money::words w = amount.toWords();
        if (scriptHoldsBankroll()) {
            *words.bankroll = w.units;
            *words.billions = w.billions;
        } else if (wordsBound()) {
            held = amount;
        }
    }
    // Cents a credit, credits in the machine, the video machines' lines and
    // bet a line. A write while no words are bound is lost with them.
    int32_t denomination() const { return read(words.denomination); }
    void setDenomination(int32_t v) { write(words.denomination, v); }
    int32_t credit() const { return read(words.credit); }
    void setCredit(int32_t v) { write(words.credit, v); }
    int32_t lines() const { return read(words.lines); }
    void setLines(int32_t v) { write(words.lines, v); }
    int32_t betPerLine() const { return read(words.betPerLine); }
    void setBetPerLine(int32_t v) { write(words.betPerLine, v); }
    // The credits' worth at the denomination.
    qvMoney::Money creditWorth() const { return qvMoney::Money::cents(credit()) * denomination(); }

    // For the script binding only: whether words are bound, which, and
    // binding others (the values stay in the words left).
    bool wordsBound() const { return words.denomination != nullptr; }
    bool scriptHoldsBankroll() const { return words.bankroll && words.billions; }
    userWords const& boundWords() const { return words; }
    // Binding other words in place of bound ones keeps the bankroll: into
    // the script's words when they come, back to the held amount when they
    // go. The first words bound bring their own.
    void bindWords(userWords const& w)
    {
        bool const carry = wordsBound();
        qvMoney::Money amount = bankroll();
        words = w;
        if (carry && wordsBound())
            setBankroll(amount);
    }
    // The held amount, where the script side reaches it before it binds.
    qvMoney::Money* heldBankroll() { return &held; }

private:
    static int32_t read(int32_t const* p) { return p ? *p : 0; }
    static void write(int32_t* p, int32_t v)
    {
        if (p)
            *p = v;
    }
    userWords words;
    qvMoney::Money held;
};

// The edition picked from the game service name at every entry.
struct SlotsVersionInfo {
    std::string title;
    std::string dataDir;
    int32_t edition = 0;
};

// The edition the lobby's game service names.
SlotsVersionInfo MakeVersionInfo(lobbyClientNS::lobbyServices const* services);

struct SlotsSession {
    SlotsSession();
    // Frees what the session still holds: nothing of it reaches the next.
    ~SlotsSession();
    SlotsSession(SlotsSession const&) = delete;
    SlotsSession& operator=(SlotsSession const&) = delete;

    // Frees the machine list and forgets the built machine's entry in it.
    void freeMachineList();
    // Frees the local layout and the received layout it shares lists with.
    void freeMachineLayout();

    // The session flag word (the sf* bits of slotsClient.h), clear at the
    // start: whether any of the bits is set, setting or clearing them, and
    // the whole word.
    bool hasFlag(uint32_t bits) const { return (flags & bits) != 0; }
    void setFlag(uint32_t bits, bool on = true) { flags = on ? (flags | bits) : (flags & ~bits); }
    uint32_t flagWord() const { return flags; }
    // What the dialogue with the server waits for (the wf* bits), nothing at
    // the start: whether it waits for any of the bits, waiting for more,
    // waiting no more for some (they came), waiting for these bits only,
    // and the whole word.
    bool awaits(uint32_t bits) const { return (waitflags & bits) != 0; }
    void await(uint32_t bits) { waitflags |= bits; }
    void arrived(uint32_t bits) { waitflags &= ~bits; }
    void awaitOnly(uint32_t bits) { waitflags = bits; }
    uint32_t awaited() const { return waitflags; }
    // The connection to the game service, which the net library owns; null
    // until made and after it is given up. Giving it up answers the one held.
    Connection3* connection() const { return conn; }
    void connectedBy(Connection3* c) { conn = c; }
    Connection3* giveUpConnection() { return std::exchange(conn, nullptr); }
    // The lobby's services the client object came with (the player's name,
    // the module, help and leaving); null in tools and tests without a lobby.
    lobbyClientNS::lobbyServices const* services = nullptr;
    // The edition this session plays (title, data folder, number).
    SlotsVersionInfo version_info;
    // The folder the machines' files are read from (relative to the search
    // roots): the edition's from the start, a pack's once a machine of it is
    // chosen; empty before the start. Changed only by SetDataDir
    // (clientFiles.h), which keeps the search list with it.
    std::string const& dataDir() const { return dataFolder; }
    void setDataFolder(std::string dir) { dataFolder = std::move(dir); }
    // Whether the server takes a change of high pay from this player, as its
    // last settings record that carried high pay said; an older server never
    // says so, and a change it may not take is not made.
    bool highPayOffered() const { return highPayOffer; }
    void setHighPayOffered(bool on) { highPayOffer = on; }
    // The spin results the server sent, oldest first. The server numbers
    // them from 0 on every connection: whether a number is the one it gives
    // next, and the next number.
    bool expectsResult(int32_t number) const { return number == nextSpinResultId; }
    int32_t nextResultNumber() const { return nextSpinResultId; }
    // Queues a result; the server's next one has the number after its.
    void queueResult(tag_SLOTS_RESULT const& r);
    std::deque<tag_SLOTS_RESULT> const& results() const { return spinResults; }
    // The oldest result, null when none; taking it off; dropping them all.
    tag_SLOTS_RESULT const* oldestResult() const { return spinResults.empty() ? nullptr : &spinResults.front(); }
    void dropOldestResult();
    void flushResults() { spinResults.clear(); }
    // When the progressive jackpot display last started (ms clock).
    uint32_t jackpotStartTime = 0;
    // The session's random source (coin shower, ambient sounds), seeded
    // from the clock when the session starts.
    std::unique_ptr<Qor::mRandom> random;
    // The machine script's input handler, which takes the display's and the
    // navigation's events; null without a script. The script makes its
    // handler the session's when none is, and takes it back as it goes; a
    // test may stand another in (`replaceInputHandler`, which answers the
    // one it replaces).
    Qor::mEvHandler* inputHandler() const { return input; }
    void takeInputFrom(Qor::mEvHandler& h)
    {
        if (!input)
            input = &h;
    }
    void dropInputFrom(Qor::mEvHandler& h)
    {
        if (input == &h)
            input = nullptr;
    }
    Qor::mEvHandler* replaceInputHandler(Qor::mEvHandler* h) { return std::exchange(input, h); }
    // The last machine list received, null before the first; and the built
    // machine's entry in it or null.
    tag_SLOTS_MCHLIST* machinelist() const { return reinterpret_cast<tag_SLOTS_MCHLIST*>(machineListBlock.get()); }
    tag_SLOTS_MCHLISTNODE* builtEntry() const { return curmach_node; }
    void setBuiltEntry(tag_SLOTS_MCHLISTNODE* entry) { curmach_node = entry; }
    // Takes over a machine list the codec decoded (its one block, null for
    // none) and forgets the built machine's entry; gives back the list it
    // replaces, for a caller that must keep it a while.
    std::unique_ptr<char[]> replaceMachineList(tag_SLOTS_MCHLIST* decoded);
    // The name each machine of the list goes by (machineNames.h), made
    // again for each list the client keeps; by machine id.
    std::map<uint32_t, std::string> machineNames;
    // Whether the selection dialog showed favourites only when it last
    // wrote the hot list, as read back with the machine list (never while
    // the list marks no machine of it).
    bool favouritesOnly() const { return favouritesOnlyShown; }
    void setFavouritesOnly(bool on) { favouritesOnlyShown = on; }
    // The built machine's layout as the client keeps it, null while none is
    // built, and the received layout (the codec's block) whose lists it
    // shares.
    tag_SLOTS_MACHINEINFO_LOC* machinfo() const { return machineLayout.get(); }
    std::unique_ptr<char[]> layoutBlock;
    // Takes over a local layout (null for none), freeing the one before.
    void setMachineLayout(std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> layout);
    // Gives up the local layout, leaving none.
    std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> takeMachineLayout();
    // The server's user information as this session keeps it; its value
    // pointers point at the holding variables from the session's start
    // until a script binds them.
    tag_SLOTS_USERINFO_LOC userinfo;
    // The script-bound values of this session: their holding variables and
    // the script's words, which its machine script binds to its own globals.
    scriptWords words;
    // The player's profile of this client (clientFiles.h), open from the
    // session's start to its end; null when it could not be opened.
    std::unique_ptr<Qor::mIniFile> profile;
    // Which floor of the lobby the floor dialog shows, as the profile keeps
    // it; -1 until read.
    int32_t lobbyFloor() const { return whichLobbyOccurrence; }
    void setLobbyFloor(int32_t floor) { whichLobbyOccurrence = floor; }
    // The timer that ends the session on the next main-loop step, while one
    // is set (ClientShutdown from inside a callback); the timer framework
    // owns it. Taking it leaves none set.
    bool endsSoon() const { return endTimer != nullptr; }
    void setEndTimer(Qor::mTimer* t) { endTimer = t; }
    Qor::mTimer* takeEndTimer() { return std::exchange(endTimer, nullptr); }
    // The tournament standings the display shows, as the server last sent
    // them.
    tourStandings standings;
    // The machine display's sprites, reels, timers and archives; freed
    // first when the session ends, while it is still the running one.
    sessionParts parts;

private:
    std::string dataFolder;
    Connection3* conn = nullptr;
    bool highPayOffer = false;
    Qor::mEvHandler* input = nullptr;
    tag_SLOTS_MCHLISTNODE* curmach_node = nullptr;
    bool favouritesOnlyShown = false;
    int32_t whichLobbyOccurrence = -1;
    Qor::mTimer* endTimer = nullptr;
    uint32_t flags = 0;
    uint32_t waitflags = 0;
    std::deque<tag_SLOTS_RESULT> spinResults;
    int32_t nextSpinResultId = 0;
    // The owners of the machine list block and the local layout above.
    std::unique_ptr<char[]> machineListBlock;
    std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> machineLayout;
};

// The running session's state, null while no session runs; while the client
// object is destroyed its session stays the running one to the end of the
// destructor. Code that may run outside a session tests it for null.
SlotsSession* currentSession();
// The running session's state, for code that only runs inside a session;
// reaching it without one is a fault of the caller and throws.
SlotsSession& session();
// For code that may run outside a session (sprites, dialogs and timers that
// outlive it): whether the running session has any of the flag bits, false
// without one; and setting or clearing them, nothing without one.
bool sessionHasFlag(uint32_t bits);
void setSessionFlag(uint32_t bits, bool on);
// The running session's built machine's entry in its machine list; null
// without a session or a built machine.
tag_SLOTS_MCHLISTNODE* currentMachineEntry();
// The running session's built machine's layout; null without a session or a
// built machine.
tag_SLOTS_MACHINEINFO_LOC* currentMachinfo();
// The running session's user information; null without a session.
tag_SLOTS_USERINFO_LOC* currentUserinfo();
// The running session's lobby services; null without a session or a lobby.
lobbyClientNS::lobbyServices const* sessionServices();
// The running session's edition title; empty without a session.
std::string editionTitle();

// Makes a session that no client object owns the running one for a scope,
// for tools and tests that show the session's parts without a connection;
// a client object's session, while one exists, stays the running one.
class heldSession {
public:
    explicit heldSession(SlotsSession& s);
    ~heldSession();
    heldSession(heldSession const&) = delete;
    heldSession& operator=(heldSession const&) = delete;

private:
    SlotsSession* previous;
};

// Frees the running session's machine list (SlotsSession::machinelist),
// its local layout (SlotsSession::machinfo) and empties its queue of spin
// results; nothing without a session.
void FreeMachineList();
void FreeMachineLayout();
void FlushResultBuffer();

// A copy of the running session's queued spin results; empty without one.
std::deque<tag_SLOTS_RESULT> queuedResults();
// The oldest queued result, null when none; dropOldestResult takes it off.
tag_SLOTS_RESULT const* oldestResult();
void dropOldestResult();

// A value from 0 to n - 1 (n at least 1) of the session's random source, or
// of the framework's generator without a session.
unsigned sessionRandom(unsigned n);

} // namespace slotsClientNS
