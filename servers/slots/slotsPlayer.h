// A user of the slots server: an entry of the server framework's user list
// that also carries the player's money (credits, bankroll, denomination),
// the settings the slots client keeps on the server, the player's machine
// and the queue of results made in advance. A player reads its record from
// the per-player file when it is made and writes it back when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chatRate.h"
#include "money.h"
#include "playerFile.h"
#include "playerStreams.h"
#include "prefetchLines.h"
#include "resultRing.h"
#include "slotsMachine.h"
#include "slotsResult.h"
#include "slotsSettings.h"
#include "spinContext.h"
#include "streamSeqs.h"
#include "userQueue.h"

namespace QV_SERVER_NS {

using qvMoney::Money;

struct PlayerRecord;

// What a player is told when money cannot change for want of the journal.
extern const char* const kJournalDownText;

// What the server's own evaluation has granted a player on the current
// machine and the client may claim later: nothing a client claims is
// honoured beyond it.
struct featureLedger {
    int32_t freeSpins = 0; // spins with no charge (coins with free spin)
    int32_t respins = 0;   // respins with no charge (video with respin)
    int32_t respinBet = 0; // coins a line, lines and denomination the owed free spins play at
    int32_t respinLines = 0;
    int32_t respinDenomination = 0;
    int32_t multiplier = 0;       // the multiplier the next spin may claim
    std::vector<int32_t> picks;   // pick amounts dealt and not credited yet
    int32_t pickDenomination = 0; // the denomination they were dealt at
    int64_t award = 0;            // credits the client may add by itself
};

class SlotsPlayer : public userQueue {
public:
    SlotsPlayer(userList& users, const char* name, const char* guidName, Connection3* connection, uint32_t routingId,
                userMessageListener* listener, const char* requestedGroup, const char* requestedReservation,
                bool unused, const char* ownerName, int uniqueId);
    ~SlotsPlayer() override;

    void forceDefaultInfo();
    bool getInfofromDB();
    bool saveInfotoDB();

    // The record as the file stores it (word 5: the current machine's id).
    PlayerRecord toRecord() const;
    // Takes a record's words, each only when it passes its test.
    void applyRecord(const PlayerRecord& rec, int version);

    // Money. The credits are part of the bankroll, counted in credits of
    // denomination cents; the bankroll always fits the words of the wire
    // and the player file. The money changes only through the operations
    // below, each of which refuses (false, nothing changed) a change that
    // would take a part out of the range its record holds.
    Money bankroll() const { return wallet.bankroll; }
    int64_t bankrollCents() const { return wallet.bankroll.inCents(); }
    int32_t credit() const { return wallet.credit; }
    int32_t denomination() const { return wallet.denomination; }
    const playerMoney& money() const { return wallet; }
    // Refuses a negative count.
    bool setCredit(int32_t n);
    // Credits += n and the bankroll by n x denomination cents; refused
    // when the credits would leave 32 bits or the bankroll its words.
    bool incCredit(int32_t n);
    // The bankroll += amount; refused when it would leave its words.
    bool incBankroll(Money amount);
    // A denomination the file accepts and the credits counted in it;
    // refused for any other denomination or a negative count.
    bool setCreditAt(int32_t credits, int32_t denomination);
    // The whole balance at once (what a tool or a test starts a player
    // with); refused for a negative count, a denomination the file does not
    // accept or a bankroll past its words.
    bool setMoney(const playerMoney& to);
    // A denomination the player's file accepts.
    static bool isValidDenomination(int32_t d);

    // Replaces the machine with a fresh one of the id (the factory's).
    void setMachine(uint32_t machineIdWanted);
    // A new result of the machine, numbered, and a copy queued; the caller
    // sends it. Null without a machine.
    std::unique_ptr<tag_SLOTS_RESULT> MakeResultItem();

    // The spin driver: one spin request (the script message's words). False
    // when the request is ignored (no machine, or fewer words than the
    // machine's request carries). A bet the operator's limits refuse is
    // refused like any invalid bet.
    bool CalcResult(const int32_t* words, int count, const betLimits* limits = nullptr);
    // Empties the queue and makes, queues and sends n results: the results
    // not played yet come again, under new running numbers.
    void refillResults(int n);
    // Forgets the queued results so that the next ones made are the oldest
    // unplayed of each stream again; refillResults starts with it.
    void restartStreams();
    // Lobby guests ("Guest~N" and the like): never loaded or saved, their
    // streams live only in memory.
    static bool isGuestName(const std::string& key);
    // Whether the player's state is kept (loaded, saved and journalled).
    bool keepsRecord() const;
    // Appends the money and the streams that changed since the last call to
    // the journal; syncNow: and puts it on disk at once. False when the
    // journal could not take it (the next call then writes everything).
    bool commitJournal(bool syncNow = false);
    // Whether the player's money may change now: false while the journal
    // cannot be written, the player told once an outage. The caller refuses
    // the change as it refuses an invalid one.
    bool moneyMayChange();
    // Every kept player's whole state to the journal and on disk, after the
    // journal came back from a failure; false when it failed again.
    static bool journalEveryPlayer(userList& users);
    // Sends the player's money as the server holds it (`slotsUserInfoFlag::moneyResync`),
    // the answer to every refused money change.
    void sendMoneyResync();
    // At most ten discards of queued results a minute, counted for the
    // player across logins (choosingLimits.h).
    bool allowDiscard();
    // Whether the player is one of the operators.
    bool isSysop() const;
    // Asks for every memory line a spin of the player is about to touch, so
    // that a player served long ago waits for them once, all together,
    // instead of for each in turn.
    void prefetchSpin() const;

    // Where each queued result came from, by running number.
    struct resultOrigin {
        uint32_t machine, mode, seq;
        int32_t stateBefore;
    };
    // Results are made in number order and played from the front, and a
    // queue holds a few dozen at most: a short array, searched from its
    // oldest entry, keeps a player's origins on a few cache lines. Played
    // entries at the front are only counted off and dropped in bulk, so a
    // spin moves none of the rest.
    class originTable {
    public:
        resultOrigin* find(int32_t number)
        {
            for (size_t i = head; i < entries.size(); ++i)
                if (entries[i].number == number)
                    return &entries[i].origin;
            return nullptr;
        }
        resultOrigin& operator[](int32_t number)
        {
            if (resultOrigin* o = find(number))
                return *o;
            return entries.emplace_back(entry{number, resultOrigin{}}).origin;
        }
        // A result just made. Numbers run on by one, so only a number out of
        // that run (the counter set back) needs the search for an old entry.
        resultOrigin& add(int32_t number, const resultOrigin& o)
        {
            // Room for the played entries kept until the next drop and a
            // queue of the usual length from the start: a player's first
            // spins then move no entries to a bigger array.
            if (entries.capacity() == 0)
                entries.reserve(2 * kDropAt);
            if (size() != 0 && uint32_t(entries.back().number) + 1 != uint32_t(number))
                if (resultOrigin* old = find(number))
                    return *old = o;
            return entries.emplace_back(entry{number, o}).origin;
        }
        bool erase(int32_t number)
        {
            for (size_t i = head; i < entries.size(); ++i) {
                if (entries[i].number != number)
                    continue;
                if (i != head)
                    entries.erase(entries.begin() + std::ptrdiff_t(i));
                else if (++head == entries.size())
                    clear();
                else if (head >= kDropAt)
                    entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(std::exchange(head, 0)));
                return true;
            }
            return false;
        }
        void clear()
        {
            entries.clear();
            head = 0;
        }
        size_t size() const { return entries.size() - head; }
        // Asks for the lines of the oldest entry and of the newest, which a
        // spin reads and adds after.
        void prefetchEnds() const
        {
            if (head < entries.size()) {
                prefetchLines<true>(&entries[head], sizeof(entry));
                prefetchLines<true>(&entries.back(), 2 * sizeof(entry));
            }
        }

    private:
        static constexpr size_t kDropAt = 32;
        struct entry {
            int32_t number;
            resultOrigin origin;
        };
        std::vector<entry> entries;
        size_t head = 0; // entries before it are played
    };

private:
    // Messages a spin sends wait until its money is journalled.
    struct sendHold;
    // A message held back, kept as its values so that holding it costs no
    // allocation of its own.
    struct heldSend {
        enum class kind : uint8_t { result, moneyResync, jackpot } what;
        tag_SLOTS_RESULT result;
        Money bankroll, won, startValue;
        uint32_t machineId;
    };
    void sendOrHold(const heldSend& send);
    void deliver(const heldSend& send);
    void sendJackpot(const heldSend& send);
    void notePlayed(int32_t number);
    void sendResult(tag_SLOTS_RESULT& result);
    tag_SLOTS_RESULT renewAndTake();
    bool featureRounds(const tag_SLOTS_RESULT& current);
    friend struct featurePlay;
    void settle(bool featurePlayed);
    void announceJackpot();

public:
    // What a spin reads and writes comes first and side by side, so that
    // serving a player whose state has left the cache costs a few lines.
    std::unique_ptr<SlotsMachine> machine;

private:
    playerMoney wallet;

public:
    int bonusCounters[3];
    int spinCount;
    int32_t bHighPay;
    int32_t lastLines;
    int32_t lastBetPerLine;
    int32_t resultCounter;
    resultRing resultQueue;
    featureLedger ledger;
    // Of each of the player's result streams the next sequence number to
    // play (kept with the player) and the next to make (ahead of it by the
    // results queued).
    streamSeqs streams;
    originTable origins;
    // The spin being evaluated; after it, what the last spin bet, paid and
    // won. The driver starts it afresh for every spin.
    SpinContext spin;

private:
    int holding = 0;
    bool syncAfterSpin = false;
    bool moneyJournalled = false;
    // A record of the player did not reach the journal.
    bool journalBehind = false;
    uint32_t toldOutage = 0;
    // The file was there but could not be read when the player arrived.
    bool recordUnread = false;
    playerMoney journalledMoney;
    std::vector<heldSend> outbox;
    std::string streamOwner;

public:
    // The machine the player's record says he was at when he last left (0:
    // none); coming back to it is not a new choosing. Unlike machineChoice
    // it is never the client's to set.
    uint32_t machineWasAt = 0;
    int32_t machineChoice;
    int32_t artLetter;
    uint16_t soundFlags;
    uint16_t spinSpeed;
    int32_t bMagnifyHint;
    int32_t bHighPayWarning;
    int32_t bNavCollapsed;
    int32_t displayOffset;
    int32_t machineDisplayOffset;
    uint16_t chatLevel;
    chatRate chatLimit; // the lines this player may still chat
    std::string reservationId;
    std::optional<std::string> ownerName;
    std::optional<std::string> requestedGroup;
    std::optional<std::string> requestedReservation;
    std::string lobbyToken;
};

} // namespace QV_SERVER_NS
