// The lobby server's user and group records, and the one way every message
// reaches a user (its connection and routing id).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chatRate.h"
#include "groupQueue.h"
#include "messageIds.h"
#include "userQueue.h"

class Connection3;

namespace lobbyServerNS {

// Bits of a lobby user record's state word (dataBits).
enum : uint32_t {
    ubPingPending = 1u << 0, // a ping went out and is not answered yet
    ubDropAtDeadline = 1u << 2,
    ubWaitConfirm = 1u << 3,
    ubTimedOut = 1u << 7,
    ubProxy = 1u << 30,
    ubReady = 1u << 31,
    ubWaitingMask = 0x7Eu, // bits 1-6
};

// The longest user name: the clients and the game servers keep a name for
// display in 255 characters.
constexpr size_t kMaxUserNameLength = 255;

class userDataQueue : public userQueue {
public:
    userDataQueue(userList& list, const char* name, const char* accountName, Connection3* connection,
                  unsigned long routingId, const std::string* hostText, userMessageListener* listener,
                  std::string& uniqueId);
    ~userDataQueue() override;

    // One ping answer of `ms` milliseconds enters the statistics.
    void addPingTime(unsigned long ms);

    bool isWaiting() const { return (dataBits & ubWaitingMask) != 0; }
    bool isProxy() const { return (dataBits & ubProxy) != 0; }
    bool isReady() const { return (dataBits & ubReady) != 0; }

    uint32_t pingTotal = 0;
    uint32_t pingCount = 0;
    uint32_t slowPings = 0;
    uint32_t maxPingTimes[10] = {};
    // A placeholder's: the networking library's text of the connection;
    // a logged-in user's: the address he came from ("" behind a proxy).
    std::string hostAddress;
    uint32_t lastGameRequest = 0;
    bool isHost = false;
    bool isSquelched = false;
    bool squelchNotified = false;
    uint16_t chatLevel = 1;
    uint32_t dbFlags = 0;
    uint16_t platform = 0;
    uint32_t missedPings = 0;
    // The user's place in the ping wheel (pingWheel::kNone: not pinged), and
    // whether the look 15 s after its last ping is still to come.
    uint32_t pingSlot = UINT32_MAX;
    uint32_t pingPos = 0;
    bool pingCheckDue = false;
    // Set by a successful login: only a logged-in record may chat, form
    // groups or ask for games.
    bool loggedIn = false;
    // A game request was accepted since login (lastGameRequest is valid).
    bool madeGameRequest = false;
    // The connection (or routed id) of this record was refused and is
    // dropped at the record's deadline: no login on it goes further.
    bool refused = false;
    chatRate chatLimit;
};

// The logged-in users by the slot of their 30 s ping round. Each tick of
// the heartbeat looks at two slots (the pings due, and the answers due
// from 15 s before), never at the whole crowd: a round over 15,000 users
// costs the loop a three-hundredth of them at a time.
class pingWheel {
public:
    static constexpr uint32_t kSlotMs = 100;
    static constexpr uint32_t kSlots = 300; // one 30 s round
    static constexpr uint32_t kNone = UINT32_MAX;
    void add(userDataQueue* u, uint32_t slot);
    void remove(userDataQueue* u);
    const std::vector<userDataQueue*>& slot(uint32_t k) const { return slots_[k % kSlots]; }
    size_t size() const;

private:
    std::vector<std::vector<userDataQueue*>> slots_ = std::vector<std::vector<userDataQueue*>>(kSlots);
};
// The module's wheel (a record leaves it when it is deleted).
pingWheel& pingUsers();

class groupDataQueue : public groupQueue {
public:
    groupDataQueue(groupList& list, const std::string& name, const std::string& text2, const std::string* text3);
    ~groupDataQueue() override;

    // Creates a lobby group (linked into the group list); find it by name.
    static groupDataQueue* append(groupList& list, const char* name, const char* text2, const char* text3);

    void setMaxMembers(int n) { maxMembers = n; }
    void addPendingJoin() { ++pendingJoins; }
    void removePendingJoin()
    {
        if (pendingJoins > 0)
            --pendingJoins;
    }
    int getFullCount() const { return getMemberCount() + pendingJoins; }

    // The join questions sent to the leader and not yet answered, by the
    // asking user's name: only an answer to a question that was asked counts.
    void addQuestion(const std::string& userName, uint32_t askedAt);
    bool takeQuestion(const std::string& userName);
    bool hasQuestion(const std::string& userName) const;
    std::vector<std::string> openQuestions() const;
    // Takes out the questions asked `waitMs` or longer before `now`; their
    // askers' names, oldest first.
    std::vector<std::string> takeQuestionsOlderThan(uint32_t now, uint32_t waitMs);

    int pendingJoins = 0;
    int maxMembers = 100;
    bool privateGroup = false;

private:
    struct question {
        std::string asker;
        uint32_t askedAt;
    };
    std::vector<question> questions;
};

// The lobby user record of a framework record (every user of this server is one).
inline userDataQueue* asLobbyUser(userQueue* u)
{
    return dynamic_cast<userDataQueue*>(u);
}
inline groupDataQueue* asLobbyGroup(groupQueue* g)
{
    return dynamic_cast<groupDataQueue*>(g);
}

class serverProxy {
public:
    // A raw text line to the user. With `flag` true the text (made with new)
    // is handed over and is deleted here when it cannot be sent; with false
    // the caller keeps and destroys it.
    static bool sendMessage(userQueue* user, std::string* text, bool flag);
    // A record to the user, under the record's own id.
    template <typename Record>
    static bool sendMessage(userQueue* user, Record* record)
    {
        return sendRecord(user, qvIdOf<Record>.wire, record);
    }

private:
    static bool sendRecord(userQueue* user, unsigned long id, void* record);
};

} // namespace lobbyServerNS
