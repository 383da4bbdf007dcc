/*
 * Keeps load records in a singly linked chain whose head owns the nodes behind it, and looks up a
 * server's load by name. Appending walks to the end, so a lookup meets records in the order they
 * were added and the oldest match wins. Release starts at the head and takes the chain down node
 * by node.
 */
#include "systemLoadQueue.h"

#include "lobbyServerCodec.h"
#include "srvText.h"

namespace QV_SERVER_NS {

systemLoadQueue::systemLoadQueue(lobbyServerNS::tag_olUserDBSystemLoad* record)
    : refNum(record ? record->values[0] : 0), systemLoad(record), roomLoad(nullptr), next(nullptr)
{
}

systemLoadQueue::systemLoadQueue(lobbyServerNS::tag_olUserDBLobbyRoomLoad* record)
    : refNum(record ? record->values[0] : 0), systemLoad(nullptr), roomLoad(record), next(nullptr)
{
}

systemLoadQueue::~systemLoadQueue()
{
    freeQ();
}

void systemLoadQueue::append(lobbyServerNS::tag_olUserDBSystemLoad* record)
{
    systemLoadQueue* last = this;
    while (last->next)
        last = last->next;
    last->next = new systemLoadQueue(record);
}

void systemLoadQueue::append(lobbyServerNS::tag_olUserDBLobbyRoomLoad* record)
{
    systemLoadQueue* last = this;
    while (last->next)
        last = last->next;
    last->next = new systemLoadQueue(record);
}

// load is written only on a match; on false the caller's value stands. Nodes without a system
// record are passed over.
bool systemLoadQueue::findServerLoad(const char* serverName, int& load) const
{
    if (!serverName)
        return false;
    for (const systemLoadQueue* n = this; n; n = n->next) {
        const lobbyServerNS::tag_olUserDBSystemLoad* rec = n->systemLoad;
        if (!rec || !rec->servers)
            continue;
        for (uint32_t i = 0; i < rec->serverCount; ++i) {
            const char* name = rec->servers[i].serverName;
            if (name && srvStricmp(name, serverName) == 0) {
                load = int(rec->servers[i].load);
                return true;
            }
        }
    }
    return false;
}

// The nulls make a second call harmless, as when the destructor follows an explicit freeQ.
void systemLoadQueue::releaseRecords()
{
    delete[] reinterpret_cast<char*>(systemLoad);
    delete[] reinterpret_cast<char*>(roomLoad);
    systemLoad = nullptr;
    roomLoad = nullptr;
}

void systemLoadQueue::freeQ()
{
    systemLoadQueue* n = next;
    next = nullptr;
    while (n) {
        systemLoadQueue* after = n->next;
        // Detached before it is deleted, so its own destructor finds nothing to follow and a long
        // chain causes no deep recursion.
        n->next = nullptr;
        delete n;
        n = after;
    }
    releaseRecords();
}

} // namespace QV_SERVER_NS
