// A general list of data pointers that refuses duplicates and keeps insertion
// order. With a comparator it keeps a B-tree index over the data and finds by
// the comparator; without one it finds by pointer identity. A free function,
// when given, disposes of the data of every deleted item.
#pragma once

#include <cstdint>
#include <string>

#include "btree.h"
#include "srvNamespace.h"

class Connection3;

namespace qvsrv {

class genericQueue;

class genericQueueItem {
public:
    // Linked at the tail of `list` when a list is given.
    genericQueueItem(genericQueue* list, void* data);
    virtual ~genericQueueItem();

    genericQueueItem(const genericQueueItem&) = delete;
    genericQueueItem& operator=(const genericQueueItem&) = delete;

    genericQueueItem* getNext() const { return next; }
    void* getData() const { return data; }
    // The first item of the item's own list, NULL once unlinked.
    genericQueueItem* getHead() const;
    genericQueue* getOwner() const { return owner; }

private:
    friend class genericQueue;
    genericQueueItem* next;
    genericQueueItem* prev;
    void* data;
    genericQueue* owner;
};

class genericQueue {
public:
    typedef int (*compareFn)(const void*, const void*);
    typedef void (*freeFn)(void*);

    genericQueue(compareFn compare, freeFn freeData);
    virtual ~genericQueue();

    genericQueue(const genericQueue&) = delete;
    genericQueue& operator=(const genericQueue&) = delete;

    genericQueueItem* getHead() const { return head; }
    bool append(void* data);
    genericQueueItem* find(void* data);
    bool remove(void* data);
    bool remove(genericQueueItem* item, bool deleteIt);
    void freeAll();
    void insertItem(genericQueueItem* item);
    int validateIndex();

private:
    friend class genericQueueItem;
    genericQueueItem* head;
    genericQueueItem* tail;
    btree* index;
    bool busy;
    bool useIndex;
    compareFn compare;
    freeFn freeData;

    void dropFromIndex(genericQueueItem* item);
};

class owningLobbyList;

// Lobby ownership records, one per lobby name, in a server's table found by
// name (case-insensitive).
class owningLobbyInfo {
public:
    // A temporary record (a key to find by) joins no table; list may then be null.
    owningLobbyInfo(owningLobbyList* list, const std::string& lobbyName, bool temporary);
    ~owningLobbyInfo();

    owningLobbyInfo(const owningLobbyInfo&) = delete;
    owningLobbyInfo& operator=(const owningLobbyInfo&) = delete;

    std::string lobbyName;
    std::string details1;
    std::string details2;
    Connection3* connection;
    uint32_t routingID;
    bool temporary;

private:
    owningLobbyList* myList;
};

// The lobby ownership records of one server.
class owningLobbyList {
public:
    owningLobbyList() = default;
    ~owningLobbyList();

    owningLobbyList(const owningLobbyList&) = delete;
    owningLobbyList& operator=(const owningLobbyList&) = delete;

    owningLobbyInfo* findByName(const std::string& lobbyName);
    void updateOwningLobbyInfo(const std::string& lobbyName, const std::string& details1, const std::string& details2,
                               Connection3* connection, uint32_t routingID);
    void freeAll();

    genericQueue* owningLobbyInfoQ = nullptr;
    int owningLobbyInfoCount = 0;
};

int cmpOwningLobbyNames(const void* a, const void* b);

} // namespace qvsrv
