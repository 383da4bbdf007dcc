// The client's side of a machine script without a display: the real engine
// on a manual clock, the words the client binds, the queue of spin results
// the server sent, reels that stop on their targets once their spin's time
// is up (one event 14 a reel; a stop of them all: one each, moving or
// not), and every built-in call as a trace line.
// The built-ins the shell needs act as the client's do; the rest only
// answer 0.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "builtinNames.h"
#include "money.h"
#include "discardLog.h"
#include "scriptVm.h"

namespace scriptdesk {

// The client's clock is the host's time since boot: a script that takes 0
// for "long ago" or "just now" shows it here as on a player's machine. The
// server's clock starts at the same time.
constexpr std::uint32_t kDeskStartTime = 3600000;

struct SpinResult {
    std::int32_t number = 0;
    std::int16_t stops[5] = {};
    std::int32_t words[20] = {};
};

// The client's money and machine figures, copied into the script's words
// when its initialiser binds them.
struct Figures {
    std::int32_t credit = 0;
    qvMoney::Money bankroll; // two words in the script
    std::int32_t denomination = 1;
    std::int32_t maxCoins = 0, lines = 0, reels = 0;
};

// The bound words (offsets into the script's globals).
namespace word {
constexpr int shellState = 28, lastWin = 32, denomination = 36, bankroll = 52, billionCents = 56, resultsTaken = 60,
              credit = 64, settledTo = 68, seqId = 104, randnums = 108, lineWon = 188;
}

class Desk : public slotsvm::ClientTable {
public:
    // `send` gets the words of every script message (SendMsgToServer).
    explicit Desk(std::function<void(std::vector<std::int32_t> const&)> send);
    ~Desk() override;

    Figures figures;
    std::vector<std::string> trace; // "TIME client.NAME w... -> R", "TIME lib...", "TIME event K I"
    // Runs between the clock's steps: where the server's answers arrive,
    // never inside a built-in.
    std::function<void()> between;

    // Loads the image (its initialiser runs); false when it does not load.
    bool load(std::vector<std::uint8_t> const& image);
    // Raises a script event as the client does.
    void raise(std::int32_t kind, std::int32_t id);
    // Moves the clock until no timer is pending and no reel moves, at most
    // `limit` ms on; false when the limit was reached.
    bool settle(std::uint32_t limit = 120000);
    // Moves the clock exactly `ms` on, with what falls due on the way (a
    // look at the machine while its reels turn); whether anything still pends.
    bool advance(std::uint32_t ms);

    void queueResult(SpinResult const& r) { results.push_back(r); }
    void dropResults() { results.clear(); }
    // The queued results past the first `keep`, taken off as if they were
    // still on their way (queueResult brings them in, in order).
    std::deque<SpinResult> holdBack(std::size_t keep)
    {
        std::deque<SpinResult> late;
        while (results.size() > keep) {
            late.push_front(results.back());
            results.pop_back();
        }
        return late;
    }
    // The oldest queued result replaced (as the server replaced its own).
    void replaceFront(SpinResult const& r)
    {
        if (!results.empty())
            results.front() = r;
    }
    std::size_t queued() const { return results.size(); }
    // The server's money message (8032) as the client applies it: with
    // the apply flag, 0x2 the denomination, 0x4 a changed credit (and
    // event 19), 0x8 the bankroll.
    void applyMoney(std::uint32_t flags, std::int32_t denomination, std::int32_t credit, qvMoney::Money bankroll);

    // The client's count of the player's discards (DiscardAllowed); the
    // machine's choosing is counted when the script loads.
    slotsvm::discardLog discards;

    std::int32_t word(int offset) const;
    void setWord(int offset, std::int32_t v);
    // The bankroll the script's two words hold, and an amount put in them
    // (throws qvMoney::moneyOverflow when no pair holds it): where the
    // desk's money meets the script's words.
    qvMoney::Money bankroll() const;
    void setBankroll(qvMoney::Money amount);
    bool bound() const { return isBound; }
    std::uint32_t now() const { return timers.now(); }
    // Calls of a built-in by name since the last clear.
    int calls(std::string const& name) const;
    void clearTrace() { trace.clear(); }

    void call(slotsvm::ScriptVM& vm, std::uint32_t index) override;

private:
    struct Reel {
        bool moving = false;
        bool shown = false; // started once at least: a reel of the machine
        std::uint32_t due = 0;
        std::int32_t target = 0;
    };
    void note(std::string line);
    void bindWords();
    bool act(std::string const& name, std::int32_t& result);
    void stopReelsDue();
    bool runTo(std::uint32_t end, bool toEnd);

    std::function<void(std::vector<std::int32_t> const&)> send;
    slotsvm::ManualTimers timers{kDeskStartTime};
    slotsvm::ScriptVM vm{timers};
    std::deque<SpinResult> results;
    Reel reels[5];
    bool isBound = false;
    std::string libraryLine;
    std::vector<std::string> held;
    bool inLibrary = false;
};

} // namespace scriptdesk

namespace scriptdesk {
// A built-in call's argument words as the trace prints them: " w1 w2 ..."
// and, for a word-array call, " [a b ...]".
std::string callWords(slotsvm::ScriptVM& vm, slotsvm::BuiltinInfo const& b);
} // namespace scriptdesk
