/*
 * Keeps data pointers in a doubly linked list in insertion order, with an optional B-tree that
 * leads from data to list item, and builds the table of lobby ownership records on top. Items link
 * themselves in when constructed with a list and unlink themselves when destroyed; the busy flag
 * stops that destructor from re-entering a list that is already deleting the item. The tree
 * borrows the items' data as keys, so an entry must be dropped or given another key before its
 * data goes. Ownership records join the table in their constructor and leave it in their
 * destructor, and the queue lives from the first record to the last.
 */
#include "genericQueue.h"

#include <new>

#include "srvEnv.h"
#include "srvText.h"

namespace qvsrv {

// ---------------------------------------------------------------------------
// Items

genericQueueItem::genericQueueItem(genericQueue* list, void* d) : next(nullptr), prev(nullptr), data(d), owner(nullptr)
{
    if (list)
        list->insertItem(this);
}

genericQueueItem::~genericQueueItem()
{
    // The remove call clears owner, so a copy is kept to reach freeData afterwards. An item that
    // was already unlinked has no owner and leaves its data alone.
    genericQueue* o = owner;
    if (!o)
        return;
    o->remove(this, false); // returns at once while the list deletes items itself
    owner = nullptr;
    if (o->freeData)
        o->freeData(data);
}

genericQueueItem* genericQueueItem::getHead() const
{
    return owner ? owner->head : nullptr;
}

// ---------------------------------------------------------------------------
// The list

genericQueue::genericQueue(compareFn cmp, freeFn fd)
    : head(nullptr), tail(nullptr), index(nullptr), busy(false), useIndex(cmp != nullptr), compare(cmp), freeData(fd)
{
}

genericQueue::~genericQueue()
{
    freeAll();
}

void genericQueue::insertItem(genericQueueItem* item)
{
    // The index is only created while the list is empty, so no earlier item can be missing from
    // it.
    if (!head && useIndex && !index)
        index = new btree(compare);
    item->prev = tail;
    item->next = nullptr;
    if (tail)
        tail->next = item;
    else
        head = item;
    tail = item;
    item->owner = this;
    // The last argument lets an equal key take over the existing entry. Items with null data stay
    // in the list but out of the index.
    if (index && item->data)
        index->insertItem(item->data, item, true);
}

bool genericQueue::append(void* data)
{
    if (!data)
        return false;
    try {
        if (find(data))
            return false;
        new genericQueueItem(this, data);
        return true;
    } catch (const std::exception&) {
        // an index that refuses the data, or no memory for the item
    }
    return false;
}

genericQueueItem* genericQueue::find(void* data)
{
    // With a comparator, a missing index means the list is empty, so there is nothing to scan.
    if (useIndex)
        return index ? static_cast<genericQueueItem*>(index->findItem(data)) : nullptr;
    for (genericQueueItem* it = head; it; it = it->next)
        if (it->data == data)
            return it;
    return nullptr;
}

bool genericQueue::remove(void* data)
{
    if (!head)
        return false;
    // With a comparator the item found may hold a different pointer that merely compares equal to
    // data; that item is the one removed.
    genericQueueItem* item = find(data);
    if (!item)
        return false;
    return remove(item, true);
}

// Takes an item's data out of the index. When the entry belongs to another
// item (an equal item added directly took it over) but still borrows this
// item's data as its key, the key moves to that item's own data.
void genericQueue::dropFromIndex(genericQueueItem* item)
{
    if (!index || !item->data)
        return;
    int i = 0;
    tag_node* node = index->findNode(item->data, &i);
    if (!node)
        return;
    // The key may be swapped in place because findNode matched both data as equal, so the order of
    // the tree does not change.
    tag_dataChunk* pair = node->items[i];
    genericQueueItem* holder = static_cast<genericQueueItem*>(pair->data);
    if (holder == item)
        index->deleteItem(item->data, nullptr);
    else if (pair->key == item->data && holder)
        pair->key = holder->data;
}

bool genericQueue::remove(genericQueueItem* item, bool deleteIt)
{
    if (busy)
        return true;
    if (!head || !item || item->owner != this)
        return false;
    // This has to come first: the lookup compares the item's data, and the branch for the last
    // item deletes the index.
    dropFromIndex(item);
    if (item == head) {
        head = item->next;
        if (head)
            head->prev = nullptr;
        else {
            tail = nullptr;
            delete index;
            index = nullptr;
        }
    } else {
        if (item->prev)
            item->prev->next = item->next;
        if (item->next)
            item->next->prev = item->prev;
        if (item == tail)
            tail = item->prev;
    }
    item->next = item->prev = nullptr;
    if (!deleteIt) {
        item->owner = nullptr;
        return true;
    }
    // Here owner stays set, so the item's destructor can still reach freeData, while busy makes
    // its nested remove call return at once.
    busy = true;
    delete item;
    busy = false;
    return true;
}

// The list is emptied before the items are deleted, and each next pointer is read before its item
// goes. The index is dropped whole at the end, since busy keeps the item destructors from taking
// entries out one by one.
void genericQueue::freeAll()
{
    busy = true;
    genericQueueItem* it = head;
    head = tail = nullptr;
    while (it) {
        genericQueueItem* after = it->next;
        delete it;
        it = after;
    }
    busy = false;
    delete index;
    index = nullptr;
}

// Returns the number of index entries, 0 without an index, or -1 on a mismatch. Items with null or
// equal data, added through insertItem, make the list longer than the index and also give -1.
int genericQueue::validateIndex()
{
    if (!index)
        return 0;
    int length = 0;
    for (genericQueueItem* it = head; it; it = it->next)
        ++length;
    index->validateNode(index->getRoot());
    if (index->getCheckCount() != index->getItemCount() || index->getCheckCount() != length)
        return -1;
    return index->getCheckCount();
}

// ---------------------------------------------------------------------------
// Lobby ownership

int cmpOwningLobbyNames(const void* a, const void* b)
{
    return srvStricmp(static_cast<const owningLobbyInfo*>(a)->lobbyName,
                      static_cast<const owningLobbyInfo*>(b)->lobbyName);
}

owningLobbyInfo::owningLobbyInfo(owningLobbyList* owner, const std::string& name, bool temp)
    : lobbyName(name), connection(nullptr), routingID(0), temporary(temp || !owner), myList(owner)
{
    if (temporary)
        return;
    // A reference, so the assignment below sets the list's own pointer.
    genericQueue*& owningLobbyInfoQ = myList->owningLobbyInfoQ;
    if (!owningLobbyInfoQ)
        owningLobbyInfoQ = new genericQueue(cmpOwningLobbyNames, nullptr);
    if (owningLobbyInfoQ->append(this))
        ++myList->owningLobbyInfoCount;
    else
        srvLog("ERROR: failed to insert owningLobbyInfo item into queue.");
}

owningLobbyInfo::~owningLobbyInfo()
{
    if (temporary)
        return;
    genericQueue*& owningLobbyInfoQ = myList->owningLobbyInfoQ;
    int& owningLobbyInfoCount = myList->owningLobbyInfoCount;
    // Only this very record leaves the table: another record of the same
    // name (one whose insert failed) must not take this one's entry with it.
    genericQueueItem* item = owningLobbyInfoQ ? owningLobbyInfoQ->find(this) : nullptr;
    // Deletes the list item only, not this record, because the queue was created without a free
    // function.
    if (item && item->getData() == this && owningLobbyInfoQ->remove(item, true)) {
        if (--owningLobbyInfoCount <= 0) {
            owningLobbyInfoCount = 0;
            delete owningLobbyInfoQ;
            owningLobbyInfoQ = nullptr;
        }
    } else {
        srvLog("ERROR: failed to remove owningLobbyInfo item from queue.");
    }
}

owningLobbyInfo* owningLobbyList::findByName(const std::string& name)
{
    if (!owningLobbyInfoQ)
        return nullptr;
    // The comparator reads only lobbyName, so a record on the stack serves as the key. Being
    // temporary, it leaves the table untouched when it is destroyed.
    owningLobbyInfo key(nullptr, name, true);
    genericQueueItem* item = owningLobbyInfoQ->find(&key);
    return item ? static_cast<owningLobbyInfo*>(item->getData()) : nullptr;
}

void owningLobbyList::updateOwningLobbyInfo(const std::string& name, const std::string& d1, const std::string& d2,
                                            Connection3* conn, uint32_t rid)
{
    // A name already in the table, in whatever letter case, keeps its record and its first
    // spelling; the other fields are overwritten.
    owningLobbyInfo* rec = findByName(name);
    if (!rec)
        rec = new owningLobbyInfo(this, name, false);
    rec->details1 = d1;
    rec->details2 = d2;
    rec->connection = conn;
    rec->routingID = rid;
}

void owningLobbyList::freeAll()
{
    // The loop advances through the record destructor, which removes the head item and, with the
    // last record, sets owningLobbyInfoQ to null.
    while (owningLobbyInfoQ) {
        genericQueueItem* item = owningLobbyInfoQ->getHead();
        if (!item) {
            srvLog("ERROR: owningLobbyInfo::freeAll() - Queue existed but was empty.");
            return;
        }
        owningLobbyInfo* rec = static_cast<owningLobbyInfo*>(item->getData());
        if (!rec) {
            srvLog("ERROR: owningLobbyInfo::freeAll() - QueueItem data was NULL.");
            return;
        }
        delete rec;
    }
}

owningLobbyList::~owningLobbyList()
{
    freeAll();
    // A table whose records could not all be read back is let go as it is.
    delete owningLobbyInfoQ;
    owningLobbyInfoQ = nullptr;
}

} // namespace qvsrv
