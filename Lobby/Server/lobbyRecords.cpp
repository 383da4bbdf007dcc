/*
 * Holds what the lobby knows of each user and group, and sends texts and records to a user through
 * his connection and routing id. A user record carries its own slot and position in the ping
 * wheel, so the wheel can take it out without a search; the wheel holds bare pointers, and the
 * record's destructor takes it out. Group records keep open join questions in the order they were
 * added.
 */
#include "lobbyRecords.h"

#include <Connection3.h>

#include "srvEnv.h"
#include "srvText.h"

namespace lobbyServerNS {

userDataQueue::userDataQueue(userList& list, const char* name, const char* accountName, Connection3* conn,
                             unsigned long routingId, const std::string* hostText, userMessageListener* l,
                             std::string& uniqueId)
    : userQueue(list, name ? name : "", accountName ? accountName : "", conn, uint32_t(routingId), l, uniqueId),
      hostAddress(hostText ? *hostText : std::string())
{
}

pingWheel& pingUsers()
{
    static pingWheel wheel;
    return wheel;
}

void pingWheel::add(userDataQueue* u, uint32_t slot)
{
    // Makes a second add a move: a record left in its old slot could not be found again once
    // pingSlot and pingPos are overwritten.
    remove(u);
    auto& v = slots_[slot % kSlots];
    u->pingSlot = slot % kSlots;
    u->pingPos = uint32_t(v.size());
    v.push_back(u);
}

void pingWheel::remove(userDataQueue* u)
{
    if (u->pingSlot == kNone)
        return;
    auto& v = slots_[u->pingSlot];
    // The last of the slot takes the place of the one that leaves.
    if (u->pingPos < v.size() && v[u->pingPos] == u) {
        // Order within a slot is not kept: taking A out of [A, B, C] gives [C, B], with C's
        // pingPos now 0.
        v[u->pingPos] = v.back();
        v[u->pingPos]->pingPos = u->pingPos;
        v.pop_back();
    }
    u->pingSlot = kNone;
    u->pingCheckDue = false;
}

size_t pingWheel::size() const
{
    size_t n = 0;
    for (const auto& v : slots_)
        n += v.size();
    return n;
}

userDataQueue::~userDataQueue()
{
    pingUsers().remove(this);
    // Placeholders have no name and leave no statistics line.
    if (!getUserName().empty())
        srvLog("PINGSTAT: user \"%s\" - Count=%u TotalTime=%u Bad=%u MaxTimes=%u %u %u %u %u %u %u %u %u %u.\n",
               srvOneLine(getUserName()).c_str(), pingCount, pingTotal, slowPings, maxPingTimes[0], maxPingTimes[1],
               maxPingTimes[2], maxPingTimes[3], maxPingTimes[4], maxPingTimes[5], maxPingTimes[6], maxPingTimes[7],
               maxPingTimes[8], maxPingTimes[9]);
    delete[] confirmationCode;
    confirmationCode = nullptr;
}

void userDataQueue::addPingTime(unsigned long msLong)
{
    uint32_t ms = uint32_t(msLong);
    // Counts a run, not a total: one answer of 14999 ms or less sets it back to 0.
    if (ms > 14999)
        ++slowPings;
    else
        slowPings = 0;
    pingTotal += ms;
    ++pingCount;
    // Keeps the ten longest times in falling order: 40 entering 50, 30, 20 gives 50, 40, 30, 20,
    // and the tenth falls out. A time equal to one held goes behind it.
    for (int i = 0; i < 10; ++i) {
        if (ms > maxPingTimes[i]) {
            for (int j = 9; j > i; --j)
                maxPingTimes[j] = maxPingTimes[j - 1];
            maxPingTimes[i] = ms;
            break;
        }
    }
}

groupDataQueue::groupDataQueue(groupList& list, const std::string& name, const std::string& text2,
                               const std::string* text3)
    : groupQueue(list, name, text2, text3)
{
}

groupDataQueue::~groupDataQueue() = default;

groupDataQueue* groupDataQueue::append(groupList& list, const char* name, const char* text2, const char* text3)
{
    // A null text3 is passed on as null, not as an empty text.
    std::string extra = text3 ? text3 : "";
    return new groupDataQueue(list, name ? name : "", text2 ? text2 : "", text3 ? &extra : nullptr);
}

void groupDataQueue::addQuestion(const std::string& userName, uint32_t askedAt)
{
    questions.push_back({userName, askedAt});
}

std::vector<std::string> groupDataQueue::openQuestions() const
{
    std::vector<std::string> names;
    for (const question& q : questions)
        names.push_back(q.asker);
    return names;
}

std::vector<std::string> groupDataQueue::takeQuestionsOlderThan(uint32_t now, uint32_t waitMs)
{
    std::vector<std::string> names;
    std::erase_if(questions, [&](const question& q) {
        // The signed difference survives the clock's wrap: asked at 0xFFFFFFFB and looked at when
        // now is 5, a question is 10 ms old. One exactly waitMs old is taken.
        if (int32_t(now - q.askedAt) < int32_t(waitMs))
            return false;
        names.push_back(q.asker);
        return true;
    });
    return names;
}

bool groupDataQueue::takeQuestion(const std::string& userName)
{
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        if (srvIequal(it->asker, userName)) {
            // Takes out only the first match; a name added twice keeps its second question.
            questions.erase(it);
            return true;
        }
    }
    return false;
}

bool groupDataQueue::hasQuestion(const std::string& userName) const
{
    for (const question& q : questions)
        if (srvIequal(q.asker, userName))
            return true;
    return false;
}

bool serverProxy::sendMessage(userQueue* user, std::string* text, bool flag)
{
    if (!user || !user->getConnection()) {
        // The text was handed over, so it is deleted here even though nothing was sent.
        if (flag)
            delete text;
        return false;
    }
    return user->getConnection()->sendMessage(text, user->getRoutingID(), flag) != 0;
}

bool serverProxy::sendRecord(userQueue* user, unsigned long id, void* record)
{
    if (!user || !user->getConnection())
        return false;
    return user->getConnection()->sendMessage(id, record, user->getRoutingID()) != 0;
}

} // namespace lobbyServerNS
