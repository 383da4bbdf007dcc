// A server's lists of logged-in users and of live connections, each owned by
// the server's context (srvContext.h).
//
// Every user record links itself at the tail of its list when it is made;
// remove() unlinks and deletes it, freeAll() deletes every record. A user is
// found by its normalised name (and unique id), by the connection and routing
// id it speaks through, or by its normalised GUID name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "btree.h"
#include "routeTable.h"
#include "srvNamespace.h"

class Connection3;

namespace qvsrv {

class userQueue;
class userList;
class groupQueue;

// How a user record reports to its server.
class userMessageListener {
public:
    // The group the user was in is being destroyed.
    virtual void onGroupLost(userQueue* user, groupQueue* group) = 0;
    // The user's deadline has passed.
    virtual void onUserTimeout(userQueue* user);

protected:
    ~userMessageListener() = default;
};

class userQueue {
public:
    // Linked at the tail of `list`.
    userQueue(userList& list, const std::string& userName, const std::string& guidName, Connection3* connection,
              uint32_t routingID, userMessageListener* listener, uint32_t uniqueId);
    userQueue(userList& list, const std::string& userName, const std::string& guidName, Connection3* connection,
              uint32_t routingID, userMessageListener* listener, const std::string& uniqueId);
    virtual ~userQueue();

    userQueue(const userQueue&) = delete;
    userQueue& operator=(const userQueue&) = delete;

    userQueue* getNext() const { return next; }
    // The list the record is in.
    userList& getList() const { return *myList; }

    void setName(const std::string& name);
    void setUniqueID(uint32_t id);
    void setUniqueID(const std::string& id);
    void setConnection(Connection3* connection, uint32_t routingID);

    // Raw text (ownership passes to the library when flag is true) or a record.
    bool sendMessage(std::string* text, bool flag);
    bool sendMessage(uint32_t messageId, void* record);

    // Field access.
    const std::string& getUserName() const { return userName; }
    const std::string& getNormName() const { return normName; }
    const std::string& getNormGuidName() const { return normGuidName; }
    Connection3* getConnection() const { return connection; }
    const std::string* getRouteKey() const { return routeKey; }
    uint32_t getRoutingID() const { return routingID; }
    userMessageListener* getListener() const { return listener; }
    groupQueue* getGroup() const { return group; }
    const std::string& getNameKey() const { return nameKey; }
    const std::string& getUniqueID() const { return uniqueID; }
    const std::string& getGuidNameKey() const { return guidNameKey; }

    // The record's deadline (0: none), reported by checkTimeOuts once it
    // passes; records with one are indexed, so the check never walks the
    // whole list.
    uint32_t getTimeoutAt() const { return timeoutAt; }
    void setTimeoutAt(uint32_t at);

    // Free fields of the record, kept for the servers.
    char* confirmationCode;
    uint32_t dataBits;
    int abuseReports;

private:
    friend class groupQueue;
    friend class userList;

    userList* myList;
    uint32_t timeoutAt;
    uint64_t serial; // the order of making, which is the list's order
    userQueue* next;
    userQueue* prev;
    std::string userName;
    std::string normName;
    std::string normGuidName;
    Connection3* connection;
    std::string* routeKey;
    uint32_t routingID;
    userMessageListener* listener;
    groupQueue* group;
    // The neighbours in the group's member list (join order), so that a
    // member joins, leaves and is stepped past without a walk.
    userQueue* memberPrev;
    userQueue* memberNext;
    std::string nameKey;
    std::string uniqueID;
    std::string guidNameKey;
    bool linked;

    void doInit(const std::string& userName, const std::string& guidName, Connection3* connection, uint32_t routingID,
                userMessageListener* listener, const std::string& uniqueIdText);
    void unlink();
    void dropFromIndexes();
    void indexName();
    void indexGuid();
    void indexRoute();
    static std::string routeKeyFor(Connection3* connection, uint32_t routingID);
};

// The users of one server, in the order they were made, with the indexes
// that find them.
class userList {
public:
    userList() = default;
    ~userList();

    userList(const userList&) = delete;
    userList& operator=(const userList&) = delete;

    userQueue* append(const std::string& userName, const std::string& guidName, Connection3* connection,
                      uint32_t routingID, userMessageListener* listener, uint32_t uniqueId);
    userQueue* append(const std::string& userName, const std::string& guidName, Connection3* connection,
                      uint32_t routingID, userMessageListener* listener, const std::string& uniqueId);

    userQueue* getHead() const { return listHead; }

    void freeAll();
    bool remove(userQueue* user, bool fromNameIndex, bool fromGuidIndex);

    userQueue* findFirst(Connection3* connection);
    userQueue* find(Connection3* connection, uint32_t routingID) const;
    // (Chosen over the look-ups by name for a non-const list, as for a const one.)
    userQueue* find(Connection3* connection, uint32_t routingID)
    {
        return static_cast<const userList&>(*this).find(connection, routingID);
    }
    userQueue* find(const std::string& name, const std::string& uniqueId);
    userQueue* find(const std::string& name, uint32_t uniqueId);
    // A null id matches any unique id.
    userQueue* findPrivate(const std::string& name, const std::string* uniqueId);
    userQueue* findByGuidName(const std::string& name, uint32_t uniqueId);
    userQueue* findAnyByGuidName(const std::string& name);
    userQueue* findPrivateByGuidName(const std::string& name, const std::string* uniqueId);

    // Lower case; spaces dropped when the host uses screen names (read at
    // the list's first normalisation).
    void normalizeName(const std::string& name, std::string& out);
    // Forgets the screen-name setting so that the next normalisation reads it again.
    void resetScreenNameCheck();

    // Reports every passed deadline to the record's listener.
    void checkTimeOuts(uint32_t now);
    // Tells every member of the group that it is gone and clears their group.
    void removeGroup(groupQueue* group);

    void enableIndex(bool on);
    // Key count of the indexes, -1 when one disagrees with the list; 0 without indexes.
    int validateIndex();

private:
    friend class userQueue;

    userQueue* listHead = nullptr;
    userQueue* listTail = nullptr;
    // On in every server: a look-up by route or name costs O(log n), not a walk.
    bool uAllowIx = true;
    btree* uNameIx = nullptr;
    btree* uConnRouteIx = nullptr;
    btree* uGuidNameIx = nullptr;
    bool usingScreenNames = false;
    bool checkedScreenNames = false;

    // Every record a server receives is looked up by its connection and
    // routing id, so that look-up is a hash in front of the route index: the
    // index keeps its order and its rules for shared keys, and after each
    // change to a key the hash takes what the index now holds for it.
    routeTable routeFront;
    // How many records speak through each connection: a connection's last
    // record leaving (every drop looks for more) is known without a walk
    // through every user.
    std::unordered_map<Connection3*, size_t> recordsOn;
    // The records with a deadline, in list order (by serial): the deadlines
    // are looked at every second, and a crowd that has none costs nothing.
    std::map<uint64_t, userQueue*> withDeadline;
    uint64_t lastSerial = 0;
    // Records that met another with the same key in an index: only for these
    // does taking a key out look for the next holder (a walk), so that a user
    // leaving costs a walk only where a shared key makes one necessary.
    std::set<std::pair<const btree*, const userQueue*>> sharing;

    void freeIndexes();
    void countOn(Connection3* conn, bool add);
    void syncRoute(const std::string* key, Connection3* conn, uint32_t rid);
    userQueue* firstOtherWith(const std::string& key, userQueue* self, const std::string* (*keyOf)(userQueue*));
    void placeKey(btree* ix, const std::string* key, userQueue* self);
    void dropKey(btree* ix, const std::string* key, userQueue* self, const std::string* (*keyOf)(userQueue*));
    // The name and GUID-name look-ups: through `ix` when it is built, else
    // by walking the list comparing `normField`; a null id matches any id.
    userQueue* findByNorm(btree* ix, std::string userQueue::*normField, const std::string& name, const std::string* id);
};

// Compares two user index keys (normalised name, TAB, id, TAB), or a full key
// against a bare normalised name: the name part must match.
int cmpUserQueueItems(const void* a, const void* b);

class connectionList;

// An entry of a server's list of live connections. An entry owns its
// connection: destroying it disconnects and releases the connection.
class connectionQueue {
public:
    // Linked at the tail of `list`.
    connectionQueue(connectionList& list, Connection3* connection);
    virtual ~connectionQueue();

    connectionQueue(const connectionQueue&) = delete;
    connectionQueue& operator=(const connectionQueue&) = delete;

    connectionQueue* getNext() const { return next; }
    Connection3* getConnection() const { return connection; }

private:
    friend class connectionList;

    connectionList* myList;
    Connection3* connection;
    connectionQueue* next;
    connectionQueue* prev;
    bool releaseFlag;
    bool linked;

    void unlink();
};

// The live connections of one server.
class connectionList {
public:
    connectionList() = default;
    ~connectionList();

    connectionList(const connectionList&) = delete;
    connectionList& operator=(const connectionList&) = delete;

    connectionQueue* append(Connection3* connection);
    connectionQueue* getHead() const { return listHead; }

    connectionQueue* find(Connection3* connection) const;
    bool remove(Connection3* connection, bool flag);
    void freeAll();
    void enableIndex(bool on);

private:
    friend class connectionQueue;

    connectionQueue* listHead = nullptr;
    connectionQueue* listTail = nullptr;
    bool cAllowIx = true;
    btree* cConnIx = nullptr;
};

} // namespace qvsrv
