// The process-wide lists of logged-in users and of live connections.
//
// Every user record links itself at the tail of one doubly linked list when
// it is made; remove() unlinks and deletes it, freeAll() deletes every record.
// A user is found by its normalised name (and unique id), by the connection
// and routing id it speaks through, or by its normalised GUID name.
#pragma once

#include <cstdint>
#include <string>

#include "btree.h"
#include "srvNamespace.h"

class Connection3;

namespace qvsrv {

class userQueue;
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
    userQueue(const std::string& userName, const std::string& guidName, Connection3* connection, uint32_t routingID,
              userMessageListener* listener, uint32_t uniqueId);
    userQueue(const std::string& userName, const std::string& guidName, Connection3* connection, uint32_t routingID,
              userMessageListener* listener, const std::string& uniqueId);
    virtual ~userQueue();

    userQueue(const userQueue&) = delete;
    userQueue& operator=(const userQueue&) = delete;

    static userQueue* append(const std::string& userName, const std::string& guidName, Connection3* connection,
                             uint32_t routingID, userMessageListener* listener, uint32_t uniqueId);
    static userQueue* append(const std::string& userName, const std::string& guidName, Connection3* connection,
                             uint32_t routingID, userMessageListener* listener, const std::string& uniqueId);

    static userQueue* getHead() { return listHead; }
    userQueue* getNext() const { return next; }

    static void freeAll();
    static bool remove(userQueue* user, bool fromNameIndex, bool fromGuidIndex);

    static userQueue* findFirst(Connection3* connection);
    static userQueue* find(Connection3* connection, uint32_t routingID);
    static userQueue* find(const std::string& name, const std::string& uniqueId);
    static userQueue* find(const std::string& name, uint32_t uniqueId);
    // A null id matches any unique id.
    static userQueue* findPrivate(const std::string& name, const std::string* uniqueId);
    static userQueue* findByGuidName(const std::string& name, uint32_t uniqueId);
    static userQueue* findAnyByGuidName(const std::string& name);
    static userQueue* findPrivateByGuidName(const std::string& name, const std::string* uniqueId);

    void setName(const std::string& name);
    void setUniqueID(uint32_t id);
    void setUniqueID(const std::string& id);
    void setConnection(Connection3* connection, uint32_t routingID);

    // Lower case; spaces dropped when the host uses screen names.
    static void normalizeName(const std::string& name, std::string& out);
    // Forgets the screen-name setting so that the next normalisation reads it again.
    static void resetScreenNameCheck();

    // Reports every passed deadline to the record's listener.
    static void checkTimeOuts(uint32_t now);
    // Tells every member of the group that it is gone and clears their group.
    static void removeGroup(groupQueue* group);

    // Raw text (ownership passes to the library when flag is true) or a record.
    bool sendMessage(std::string* text, bool flag);
    bool sendMessage(uint32_t messageId, void* record);

    static void enableIndex(bool on);
    // Key count of the indexes, -1 when one disagrees with the list; 0 without indexes.
    static int validateIndex();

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

    static userQueue* listHead;
    static userQueue* listTail;
    static bool uAllowIx;
    static btree* uNameIx;
    static btree* uConnRouteIx;
    static btree* uGuidNameIx;
    static bool usingScreenNames;
    static bool checkedScreenNames;

    void doInit(const std::string& userName, const std::string& guidName, Connection3* connection, uint32_t routingID,
                userMessageListener* listener, const std::string& uniqueIdText);
    void unlink();
    void dropFromIndexes();
    void indexName();
    void indexGuid();
    void indexRoute();
    static void freeIndexes();
    // The name and GUID-name look-ups: through `ix` when it is built, else
    // by walking the list comparing `normField`; a null id matches any id.
    static userQueue* findByNorm(btree* ix, std::string userQueue::*normField, const std::string& name,
                                 const std::string* id);
    static std::string routeKeyFor(Connection3* connection, uint32_t routingID);
};

// Compares two user index keys (normalised name, TAB, id, TAB), or a full key
// against a bare normalised name: the name part must match.
int cmpUserQueueItems(const void* a, const void* b);

// The process-wide list of live connections. An entry owns its connection:
// destroying it disconnects and releases the connection.
class connectionQueue {
public:
    explicit connectionQueue(Connection3* connection);
    virtual ~connectionQueue();

    connectionQueue(const connectionQueue&) = delete;
    connectionQueue& operator=(const connectionQueue&) = delete;

    static connectionQueue* append(Connection3* connection);
    static connectionQueue* getHead() { return listHead; }
    connectionQueue* getNext() const { return next; }
    Connection3* getConnection() const { return connection; }

    static connectionQueue* find(Connection3* connection);
    static bool remove(Connection3* connection, bool flag);
    static void freeAll();
    static void enableIndex(bool on);

private:
    Connection3* connection;
    connectionQueue* next;
    connectionQueue* prev;
    bool releaseFlag;
    bool linked;

    static connectionQueue* listHead;
    static connectionQueue* listTail;
    static bool cAllowIx;
    static btree* cConnIx;

    void unlink();
};

} // namespace qvsrv
