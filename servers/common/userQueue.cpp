/*
 * Keeps a server's user records and connection entries in doubly linked lists, with optional
 * B-trees beside them for look-ups. A user record links itself, is counted under its connection
 * and then enters up to three trees; the trees point at key strings inside the records. A key must
 * therefore leave its tree before its string changes or dies, and a record must leave the trees
 * before it is unlinked, since unlinking the last one frees them. Route look-ups go through a hash
 * refreshed from the route tree after each key change. When no tree exists, look-ups by name or
 * route walk the list.
 */
#include "userQueue.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "groupQueue.h"
#include "queueLinks.h"
#include "routeTable.h"
#include "srvConnection.h"
#include "srvEnv.h"
#include "srvText.h"

namespace qvsrv {

void userMessageListener::onUserTimeout(userQueue*) {}

namespace {

std::string decimal(uint32_t v)
{
    // A 32-bit value has at most 10 digits (4294967295), so 16 bytes hold it with its terminator.
    char buf[16];
    snprintf(buf, sizeof buf, "%" PRIu32, v);
    return buf;
}

const std::string* nameKeyOf(userQueue* u)
{
    return &u->getNameKey();
}
const std::string* guidKeyOf(userQueue* u)
{
    return &u->getGuidNameKey();
}
const std::string* routeKeyOf(userQueue* u)
{
    return u->getRouteKey();
}

// Route keys hold digits and ':' alone, where case plays no part: plain byte
// order is the order of names, without the cost of folding case.
int cmpRouteKeys(const void* a, const void* b)
{
    return static_cast<const std::string*>(a)->compare(*static_cast<const std::string*>(b));
}

// True when a comes before b in the list.
bool comesBefore(userQueue* a, userQueue* b)
{
    for (userQueue* u = a ? a->getNext() : nullptr; u; u = u->getNext())
        if (u == b)
            return true;
    return false;
}

} // namespace

void userList::countOn(Connection3* conn, bool add)
{
    if (add) {
        // A connection not seen before starts at 0 through operator[], so its first record makes
        // the count 1.
        ++recordsOn[conn];
        return;
    }
    auto it = recordsOn.find(conn);
    // The entry goes when its count reaches 0, because findFirst takes the mere presence of an
    // entry to mean that a record exists.
    if (it != recordsOn.end() && --it->second == 0)
        recordsOn.erase(it);
}

void userList::syncRoute(const std::string* key, Connection3* conn, uint32_t rid)
{
    if (!uConnRouteIx || !key || !conn)
        return;
    // Copies the tree's present answer instead of working out the change, so this must run after
    // placeKey or dropKey has finished with the tree. The key must be the one made from this conn
    // and rid.
    routeFront.set(conn, rid, static_cast<userQueue*>(uConnRouteIx->findItem(key)));
}

// Several records may share one key (the same name and id twice). The entry
// of a shared key always names the first of them in list order, the record
// a walk through the list would find, and uses that record's own key string.

// The first record after the list's start, other than self, with this key.
userQueue* userList::firstOtherWith(const std::string& key, userQueue* self, const std::string* (*keyOf)(userQueue*))
{
    for (userQueue* u = listHead; u; u = u->getNext()) {
        // A null key stands for self, so the record that is giving up the key can't be chosen
        // again while it is still in the list.
        const std::string* k = u == self ? nullptr : keyOf(u);
        if (k && srvStricmp(*k, key) == 0)
            return u;
    }
    return nullptr;
}

// Puts a record's key into an index, unless an earlier record holds it.
void userList::placeKey(btree* ix, const std::string* key, userQueue* self)
{
    int i = 0;
    // On a hit, i receives the position of the entry within the node.
    tag_node* node = ix->findNode(key, &i);
    if (!node) {
        ix->insertItem(key, self, true);
        return;
    }
    tag_dataChunk* pair = node->items[i];
    auto* holder = static_cast<userQueue*>(pair->data);
    if (holder && holder != self) {
        // Both records are marked, since either may leave first: the holder then has to look for a
        // successor, and the other may have become holder by that time.
        sharing.insert({ix, self});
        sharing.insert({ix, holder});
    }
    // A record just appended is at the tail, so it never takes over here. An older one can: if A
    // precedes B, B holds "bob\t7\t" and A is renamed to bob with id 7, A becomes the holder. Data
    // and key change together so that the entry borrows the string of the record it names.
    if (!holder || holder == self || comesBefore(self, holder)) {
        pair->data = self;
        pair->key = key;
    }
}

// Takes a record's key out of an index: an entry that names this record
// passes to the next record with the same key, or goes; an entry of another
// record that still borrows this record's key string is moved to that
// record's own string, so the index never keeps a pointer into a deleted
// record.
void userList::dropKey(btree* ix, const std::string* key, userQueue* self, const std::string* (*keyOf)(userQueue*))
{
    if (!ix || !key)
        return;
    int i = 0;
    tag_node* node = ix->findNode(key, &i);
    if (!node)
        return;
    tag_dataChunk* pair = node->items[i];
    userQueue* owner = static_cast<userQueue*>(pair->data);
    // Reads and clears the mark in one step. A mark may outlive the sharing it recorded; that
    // costs one fruitless walk, after which the entry is deleted as usual.
    bool shared = sharing.erase({ix, self}) != 0;
    if (owner == self) {
        // The walk starts at the head, so the successor is the earliest remaining record with this
        // key, which keeps the list-order rule for shared keys.
        if (userQueue* next = shared ? firstOtherWith(*key, self, keyOf) : nullptr) {
            pair->data = next;
            pair->key = keyOf(next);
            return;
        }
        void* data = nullptr;
        ix->deleteItem(key, &data);
    } else if (pair->key == key && owner) {
        pair->key = keyOf(owner);
    }
}

int cmpUserQueueItems(const void* a, const void* b)
{
    const std::string& x = *static_cast<const std::string*>(a);
    const std::string& y = *static_cast<const std::string*>(b);
    // A trailing TAB tells a full key from a bare name. Two strings of the same kind are compared
    // whole, so the id counts between full keys.
    bool xt = !x.empty() && x.back() == '\t';
    bool yt = !y.empty() && y.back() == '\t';
    if (xt != yt) {
        const std::string& full = xt ? x : y;
        const std::string& bare = xt ? y : x;
        if (full.size() >= 2 && full.size() <= 255) {
            // Searching from size - 2 skips the closing TAB and finds the one before the id. For
            // "bob\t17\t" (7 characters) the search starts at index 5, finds the TAB at 3 and
            // leaves "bob" to compare with the bare name. A mismatch falls through to the ordinary
            // ordering below.
            size_t cut = full.rfind('\t', full.size() - 2);
            if (cut != std::string::npos && srvIequal(full.substr(0, cut), bare))
                return 0;
        }
    }
    return srvStricmp(x, y);
}

std::string userQueue::routeKeyFor(Connection3* conn, uint32_t rid)
{
    // Made for every record a server receives: no format parsing.
    char buf[32];
    // A 64-bit address takes at most 20 digits, the colon one more and the routing id at most 10,
    // 31 in all, so the 32 bytes suffice. Address 4096 with id 7 gives "4096:7".
    char* end = std::to_chars(buf, buf + 20, reinterpret_cast<uintptr_t>(conn)).ptr;
    *end++ = ':';
    end = std::to_chars(end, buf + sizeof buf, rid).ptr;
    return std::string(buf, end);
}

userQueue::userQueue(userList& owner, const std::string& name, const std::string& guidName, Connection3* conn,
                     uint32_t rid, userMessageListener* l, uint32_t uniqueId)
    : myList(&owner)
{
    doInit(name, guidName, conn, rid, l, decimal(uniqueId));
}

userQueue::userQueue(userList& owner, const std::string& name, const std::string& guidName, Connection3* conn,
                     uint32_t rid, userMessageListener* l, const std::string& uniqueId)
    : myList(&owner)
{
    doInit(name, guidName, conn, rid, l, uniqueId);
}

userQueue* userList::append(const std::string& userName, const std::string& guidName, Connection3* conn, uint32_t rid,
                            userMessageListener* l, uint32_t uniqueId)
{
    // The constructor links the record into this list, which from then on owns it; the returned
    // pointer is for use, not for keeping it alive.
    return new userQueue(*this, userName, guidName, conn, rid, l, uniqueId);
}

userQueue* userList::append(const std::string& userName, const std::string& guidName, Connection3* conn, uint32_t rid,
                            userMessageListener* l, const std::string& uniqueId)
{
    return new userQueue(*this, userName, guidName, conn, rid, l, uniqueId);
}

void userQueue::doInit(const std::string& name, const std::string& guidName, Connection3* conn, uint32_t rid,
                       userMessageListener* l, const std::string& idText)
{
    userList& L = *myList;
    routeKey = new std::string(routeKeyFor(conn, rid));
    userName = name;
    L.normalizeName(name, normName);
    L.normalizeName(guidName, normGuidName);
    uniqueID = idText;
    // The key is a member, not a temporary, because the tree stores a pointer to it.
    nameKey = normName + "\t" + uniqueID + "\t";
    guidNameKey = normGuidName + "\t" + uniqueID + "\t";
    group = nullptr;
    memberPrev = memberNext = nullptr;
    next = nullptr;
    prev = nullptr;
    connection = conn;
    routingID = rid;
    listener = l;
    confirmationCode = nullptr;
    dataBits = 0;
    timeoutAt = 0;
    // Serials start at 1, which lets checkTimeOuts use 0 as the position before the first record.
    serial = ++L.lastSerial;
    abuseReports = 0;

    // Trees are made only when a record joins an empty list, so each one sees every record from
    // the first on. Switching indexing on for a list that already has records builds nothing until
    // the list has emptied.
    if (!L.listHead && L.uAllowIx && !L.uNameIx) {
        L.uNameIx = new btree(cmpUserQueueItems);
        L.uConnRouteIx = new btree(cmpRouteKeys);
        L.uGuidNameIx = new btree(cmpUserQueueItems);
    }
    // Linking comes before indexing because placeKey settles shared keys by walking the list from
    // this record.
    detail::linkAtTail(this, &userQueue::prev, &userQueue::next, L.listHead, L.listTail);
    linked = true;
    L.countOn(connection, true);

    indexName();
    indexRoute();
    indexGuid();
}

void userQueue::indexName()
{
    // A record with an empty normalised name stays out of the tree; validateIndex leaves such
    // records out of its expected count as well.
    if (myList->uNameIx && !normName.empty())
        myList->placeKey(myList->uNameIx, &nameKey, this);
}

void userQueue::indexGuid()
{
    if (myList->uGuidNameIx && !normGuidName.empty())
        myList->placeKey(myList->uGuidNameIx, &guidNameKey, this);
}

void userQueue::indexRoute()
{
    // Without a connection there is no route to find, so the record gets no entry in the tree or
    // the hash.
    if (myList->uConnRouteIx && connection) {
        myList->placeKey(myList->uConnRouteIx, routeKey, this);
        myList->syncRoute(routeKey, connection, routingID);
    }
}

void userQueue::dropFromIndexes()
{
    userList& L = *myList;
    L.dropKey(L.uNameIx, &nameKey, this, nameKeyOf);
    L.dropKey(L.uConnRouteIx, routeKey, this, routeKeyOf);
    // Runs after the route key is dropped, so the hash takes over the next record with the same
    // route if there is one.
    L.syncRoute(routeKey, connection, routingID);
    L.dropKey(L.uGuidNameIx, &guidNameKey, this, guidKeyOf);
}

void userList::freeIndexes()
{
    sharing.clear();
    routeFront.clear();
    recordsOn.clear();
    withDeadline.clear();
    delete uNameIx;
    delete uConnRouteIx;
    delete uGuidNameIx;
    uNameIx = uConnRouteIx = uGuidNameIx = nullptr;
}

void userQueue::unlink()
{
    // remove() and freeAll() unlink before deleting; this check and the one in the destructor keep
    // the second pass from touching the list again.
    if (!linked)
        return;
    userList& L = *myList;
    bool emptied = detail::unlinkFromList(this, &userQueue::prev, &userQueue::next, L.listHead, L.listTail);
    linked = false;
    L.countOn(connection, false);
    // The deadline map holds bare pointers, so the record has to leave it before it can be
    // deleted.
    L.withDeadline.erase(serial);
    if (emptied)
        L.freeIndexes();
}

userQueue::~userQueue()
{
    // Deleted without remove(): take it out of the list and the indexes too.
    if (linked) {
        // Must come before unlink(): passing on a shared key needs the trees, and unlink() frees
        // them with the last record.
        dropFromIndexes();
        unlink();
    }
    if (myList->listTail == this)
        myList->listTail = prev;
    if (group) {
        if (normName.empty())
            srvLog("GenericSrv: deleted user with no userName");
        group->removeUser(this);
    }
    // Freed only now, when the route tree no longer borrows the string.
    delete routeKey;
    routeKey = nullptr;
}

bool userList::remove(userQueue* user, bool /*fromNameIndex*/, bool /*fromGuidIndex*/)
{
    // A record of another list is refused, since its keys and links belong to that list's trees
    // and ends.
    if (!listHead || !user || user->myList != this)
        return false;
    // Every key of the record leaves the indexes whatever the flags say: an
    // entry left behind would point into the deleted record.
    user->dropFromIndexes();
    user->unlink();
    if (user->group)
        user->group->removeUser(user);
    delete user;
    return true;
}

void userList::freeAll()
{
    while (listHead) {
        // The head is read afresh each round, because unlinking moves it on to the next record.
        userQueue* u = listHead;
        u->dropFromIndexes();
        u->unlink();
        delete u;
    }
    listTail = nullptr;
    freeIndexes();
}

userList::~userList()
{
    freeAll();
}

userQueue* userList::findFirst(Connection3* conn)
{
    // The count answers for a connection without records, so the walk below is made only when
    // there is something to find.
    if (!recordsOn.count(conn))
        return nullptr;
    userQueue* last = nullptr;
    for (userQueue* u = listHead; u; u = u->next) {
        if (u->connection != conn)
            continue;
        // The first record with a non-zero routing id wins; failing that, the last one with id 0
        // is returned. Ids 0, 0, 5 give the third record, ids 0, 0 the second.
        if (u->routingID != 0)
            return u;
        last = u;
    }
    return last;
}

userQueue* userList::find(Connection3* conn, uint32_t rid) const
{
    if (!conn)
        return nullptr;
    // The hash is kept only while the route tree exists. The walk below returns the first match in
    // list order, the same record the tree names for a shared route.
    if (uConnRouteIx)
        return routeFront.find(conn, rid);
    for (userQueue* u = listHead; u; u = u->next)
        if (u->connection == conn && u->routingID == rid)
            return u;
    return nullptr;
}

userQueue* userList::find(const std::string& name, const std::string& uniqueId)
{
    return findPrivate(name, &uniqueId);
}

userQueue* userList::find(const std::string& name, uint32_t uniqueId)
{
    std::string id = decimal(uniqueId);
    return findPrivate(name, &id);
}

userQueue* userList::findPrivate(const std::string& name, const std::string* id)
{
    return findByNorm(uNameIx, &userQueue::normName, name, id);
}

userQueue* userList::findByGuidName(const std::string& name, uint32_t uniqueId)
{
    std::string id = decimal(uniqueId);
    return findPrivateByGuidName(name, &id);
}

userQueue* userList::findAnyByGuidName(const std::string& name)
{
    return findPrivateByGuidName(name, nullptr);
}

userQueue* userList::findPrivateByGuidName(const std::string& name, const std::string* id)
{
    return findByNorm(uGuidNameIx, &userQueue::normGuidName, name, id);
}

userQueue* userList::findByNorm(btree* ix, std::string userQueue::*normField, const std::string& name,
                                const std::string* id)
{
    std::string norm;
    normalizeName(name, norm);
    if (ix) {
        // With an id the whole key must match. Without one the bare name goes in and
        // cmpUserQueueItems matches it against the name part of any key; if several ids share the
        // name, the tree gives the match its search meets first, which need not be the earliest in
        // the list.
        std::string key = id ? norm + "\t" + *id + "\t" : norm;
        return static_cast<userQueue*>(ix->findItem(&key));
    }
    for (userQueue* u = listHead; u; u = u->next)
        if (srvIequal(u->*normField, norm) && (!id || srvIequal(u->uniqueID, *id)))
            return u;
    return nullptr;
}

void userQueue::setName(const std::string& name)
{
    // The tree compares through a pointer to nameKey, so rewriting the string while it is still
    // indexed would leave the entry at a place that no longer fits its order.
    myList->dropKey(myList->uNameIx, &nameKey, this, nameKeyOf);
    userName = name;
    myList->normalizeName(name, normName);
    nameKey = normName + "\t" + uniqueID + "\t";
    indexName();
}

void userQueue::setUniqueID(uint32_t id)
{
    setUniqueID(decimal(id));
}

void userQueue::setUniqueID(const std::string& id)
{
    // The id is part of both the name key and the GUID-name key, so both leave their trees before
    // it changes.
    myList->dropKey(myList->uNameIx, &nameKey, this, nameKeyOf);
    myList->dropKey(myList->uGuidNameIx, &guidNameKey, this, guidKeyOf);
    uniqueID = id;
    nameKey = normName + "\t" + uniqueID + "\t";
    guidNameKey = normGuidName + "\t" + uniqueID + "\t";
    indexName();
    indexGuid();
}

void userQueue::setConnection(Connection3* conn, uint32_t rid)
{
    userList& L = *myList;
    L.dropKey(L.uConnRouteIx, routeKey, this, routeKeyOf);
    // Still uses the old connection and routing id, so it has to run before they are overwritten
    // below.
    L.syncRoute(routeKey, connection, routingID);
    // An unlinked record has already been taken off its connection's count, so only a linked one
    // moves its count across.
    if (linked) {
        L.countOn(connection, false);
        L.countOn(conn, true);
    }
    connection = conn;
    routingID = rid;
    // The old string may go only after dropKey has removed the tree's pointer to it.
    delete routeKey;
    routeKey = new std::string(routeKeyFor(conn, rid));
    indexRoute();
}

void userList::resetScreenNameCheck()
{
    checkedScreenNames = false;
    usingScreenNames = false;
}

void userList::normalizeName(const std::string& name, std::string& out)
{
    if (!checkedScreenNames) {
        // Set before the read, so a failure is logged once and not retried for each name until
        // resetScreenNameCheck is called.
        checkedScreenNames = true;
        usingScreenNames = false;
        try {
            usingScreenNames = srvEnv().iniInt("screennames.pref", "screennames", "screennames", 0) != 0;
        } catch (...) {
            srvLog("screennames.pref could not be read: screen names stay off");
        }
    }
    // Built apart and swapped in at the end, so name and out may be the same string. "Ann Lee"
    // becomes "annlee" with screen names on and "ann lee" with them off.
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        if (usingScreenNames && c == ' ')
            continue;
        result += srvLower(c);
    }
    out.swap(result);
}

void userQueue::setTimeoutAt(uint32_t at)
{
    timeoutAt = at;
    // An unlinked record must not enter the map, because unlink(), which would take it out again,
    // has already run.
    if (at != 0 && linked)
        myList->withDeadline[serial] = this;
    else
        myList->withDeadline.erase(serial);
}

void userList::checkTimeOuts(uint32_t now)
{
    // In list order; a listener may delete records or set deadlines, so the
    // next is looked up afresh after each.
    uint64_t after = 0;
    for (;;) {
        auto it = withDeadline.upper_bound(after);
        // The signed difference keeps the order right when the 32-bit clock wraps, as long as the
        // two times lie less than 2^31 apart. With now 10, a deadline of 4294967290 gives -16 and
        // has passed; with now 4294967290, a deadline of 5 gives 11 and is still ahead. A deadline
        // equal to now counts as passed.
        while (it != withDeadline.end() && int32_t(it->second->timeoutAt - now) > 0)
            ++it;
        if (it == withDeadline.end())
            return;
        userQueue* u = it->second;
        // The position is saved and the deadline cleared before the listener runs, so nothing of
        // the record is needed afterwards. A listener may set a new deadline on the same record:
        // the search continues strictly beyond its serial, so that one waits for the next call.
        after = it->first;
        withDeadline.erase(it);
        u->timeoutAt = 0;
        if (u->listener)
            u->listener->onUserTimeout(u); // may delete users, this one included
    }
}

void userList::removeGroup(groupQueue* g)
{
    for (userQueue* u = listHead; u; u = u->next) {
        if (u->group != g)
            continue;
        // The listener is called while the record still names the group. Both the record and its
        // next link are used afterwards, so a listener must not delete the user here.
        if (u->listener)
            u->listener->onGroupLost(u, g);
        u->group = nullptr;
    }
}

bool userQueue::sendMessage(std::string* text, bool flag)
{
    // Returns before the text is handed on, so without a connection it stays with the caller even
    // when flag is true.
    if (!connection)
        return false;
    return srvSendText(connection, text, routingID, flag);
}

bool userQueue::sendMessage(uint32_t messageId, void* record)
{
    if (!connection)
        return false;
    return srvSendRecord(connection, messageId, record, routingID);
}

void userList::enableIndex(bool on)
{
    uAllowIx = on;
    if (!on)
        freeIndexes();
}

int userList::validateIndex()
{
    // Each index is compared with the records it should hold: those with a
    // name, with a connection, with a GUID name.
    int named = 0, routed = 0, guided = 0;
    for (userQueue* u = listHead; u; u = u->next) {
        named += !u->normName.empty();
        routed += u->connection != nullptr;
        guided += !u->normGuidName.empty();
    }
    int keys = 0;
    const std::pair<btree*, int> indexes[] = {{uNameIx, named}, {uConnRouteIx, routed}, {uGuidNameIx, guided}};
    for (const auto& [ix, expected] : indexes) {
        if (!ix)
            continue;
        ix->validateNode(ix->getRoot());
        if (ix->getCheckCount() != ix->getItemCount() || ix->getCheckCount() != expected)
            return -1;
        keys += ix->getCheckCount();
    }
    // The hash in front of the route index answers as the index does.
    if (uConnRouteIx) {
        bool agree = true;
        routeFront.forEach([&](Connection3* conn, uint32_t rid, userQueue* user) {
            std::string key = userQueue::routeKeyFor(conn, rid);
            // forEach goes through every entry, so one mismatch is held in agree and the remaining
            // look-ups are skipped.
            agree = agree && uConnRouteIx->findItem(&key) == user;
        });
        if (!agree)
            return -1;
    }
    return keys;
}

// ---------------------------------------------------------------------------
// Connection entries

connectionQueue::connectionQueue(connectionList& owner, Connection3* conn)
    : myList(&owner), connection(conn), next(nullptr), prev(nullptr), releaseFlag(false), linked(true)
{
    connectionList& L = *myList;
    // As with the user trees, this one is made only for an empty list, so that it covers every
    // entry.
    if (!L.listHead && L.cAllowIx && !L.cConnIx)
        L.cConnIx = new btree(cmpConnections);
    detail::linkAtTail(this, &connectionQueue::prev, &connectionQueue::next, L.listHead, L.listTail);
    // The connection pointer itself is the key, so no key string has to be kept.
    if (L.cConnIx && connection)
        L.cConnIx->insertItem(connection, this, true);
}

connectionQueue* connectionList::append(Connection3* conn)
{
    return new connectionQueue(*this, conn);
}

void connectionQueue::unlink()
{
    if (!linked)
        return;
    connectionList& L = *myList;
    if (L.cConnIx && connection) {
        int i = 0;
        tag_node* n = L.cConnIx->findNode(connection, &i);
        // The entry is removed only if it names this object; one that belongs to another entry for
        // the same connection stays.
        if (n && n->items[i]->data == this)
            L.cConnIx->deleteItem(connection, nullptr);
    }
    bool emptied = detail::unlinkFromList(this, &connectionQueue::prev, &connectionQueue::next, L.listHead, L.listTail);
    linked = false;
    if (emptied) {
        delete L.cConnIx;
        L.cConnIx = nullptr;
    }
}

connectionQueue::~connectionQueue()
{
    // Leaves the list and the tree while connection is still set, since the tree is searched by
    // it, and before the release, so that find() can't hand out a released connection.
    unlink();
    if (myList->listTail == this)
        myList->listTail = prev;
    if (connection)
        srvDisconnectAndRelease(connection);
    connection = nullptr;
}

connectionQueue* connectionList::find(Connection3* conn) const
{
    if (!conn)
        return nullptr;
    if (cConnIx)
        return static_cast<connectionQueue*>(cConnIx->findItem(conn));
    for (connectionQueue* c = listHead; c; c = c->next)
        if (c->connection == conn)
            return c;
    return nullptr;
}

bool connectionList::remove(Connection3* conn, bool flag)
{
    if (!listHead)
        return false;
    connectionQueue* c = find(conn);
    if (!c)
        return false;
    // The destructor's own unlink() then finds linked false and returns at once.
    c->unlink();
    c->releaseFlag = flag;
    delete c;
    return true;
}

void connectionList::freeAll()
{
    while (listHead) {
        connectionQueue* c = listHead;
        c->unlink();
        delete c;
    }
    listTail = nullptr;
    delete cConnIx;
    cConnIx = nullptr;
}

connectionList::~connectionList()
{
    freeAll();
}

void connectionList::enableIndex(bool on)
{
    // Switching off drops the tree and find() walks the list instead. Switching on again takes
    // effect when an entry next joins an empty list.
    cAllowIx = on;
    if (!on) {
        delete cConnIx;
        cConnIx = nullptr;
    }
}

} // namespace qvsrv
