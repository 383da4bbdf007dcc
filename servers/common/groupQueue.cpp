/*
 * Keeps a server's groups in a linked list with an optional B-tree over their names, and gives
 * each group its member chain, a ring of recent chat lines and a way to write that chat to a
 * report. A group links itself in when constructed and lends its own groupName string to the index
 * as the key, so the entry has to go before the string is changed or freed. Members are chained
 * through fields in their userQueue records, so a user can be in only one group at a time. Removal
 * runs in a fixed order: out of the index, out of the list, then delete.
 */
#include "groupQueue.h"
#include "queueLinks.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <vector>

#include "serverHelper.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "srvText.h"

namespace qvsrv {

namespace {

// The server name as one harmless part of a file name.
std::string fileNamePart(const std::string& name)
{
    // Keeps letters, digits, '-' and '_', turns any other character into '_' and stops at 64
    // characters, so "My Server/1" becomes "My_Server_1". An empty name gets a fixed replacement.
    std::string out;
    for (char c : name) {
        if (out.size() >= 64)
            break;
        bool ok = srvIsAlpha(c) || srvIsDigit(c) || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out.empty() ? std::string("UnknownServer") : out;
}

} // namespace

groupQueue::groupQueue(groupList& owner, const std::string& name, const std::string& lbl, const std::string* ext)
    : myList(&owner),
      next(nullptr),
      prev(nullptr),
      groupName(new std::string(name)),
      label(lbl),
      extra(ext ? new std::string(*ext) : nullptr),
      memberCount(0),
      firstMember(nullptr),
      lastMember(nullptr),
      chatCount(0),
      chatNext(0),
      linked(true)
{
    groupList& L = *myList;
    // The index starts only with an empty list. If it is allowed while groups exist, lookups go on
    // scanning until the list has emptied and a new group is added.
    if (!L.listHead && L.gAllowIx && !L.gNameIx)
        L.gNameIx = new btree(cmpNames);
    detail::linkAtTail(this, &groupQueue::prev, &groupQueue::next, L.listHead, L.listTail);
    // Groups with an empty name are not indexed. An equal name takes over the existing entry.
    if (L.gNameIx && !groupName->empty())
        L.gNameIx->insertItem(groupName, this, true);
}

groupQueue* groupList::append(const std::string& name, const std::string& lbl)
{
    return new groupQueue(*this, name, lbl, nullptr);
}

void groupQueue::dropFromIndex()
{
    btree* gNameIx = myList->gNameIx;
    if (!gNameIx)
        return;
    int i = 0;
    // The entry found by name may belong to a later group of the same name. It is then kept, but
    // must not go on using this group's string as its key.
    tag_node* node = gNameIx->findNode(groupName, &i);
    if (!node)
        return;
    tag_dataChunk* pair = node->items[i];
    groupQueue* owner = static_cast<groupQueue*>(pair->data);
    if (owner == this)
        gNameIx->deleteItem(groupName, nullptr);
    else if (pair->key == groupName && owner)
        pair->key = owner->groupName; // another group took the entry over: it keeps its own key
}

// Clearing linked makes a second call do nothing, so the destructor does not repeat what groupList
// has already done. When the last group leaves, the index goes too, and the next group decides
// afresh whether to create one.
void groupQueue::unlink()
{
    if (!linked)
        return;
    groupList& L = *myList;
    bool emptied = detail::unlinkFromList(this, &groupQueue::prev, &groupQueue::next, L.listHead, L.listTail);
    linked = false;
    if (emptied) {
        delete L.gNameIx;
        L.gNameIx = nullptr;
    }
}

groupQueue::~groupQueue()
{
    // Still true when a group is deleted directly and not through groupList.
    if (linked) {
        dropFromIndex();
        unlink();
    }
    if (myList->listTail == this)
        myList->listTail = prev;
    for (userQueue* m = firstMember; m;) {
        userQueue* after = m->memberNext;
        m->memberPrev = m->memberNext = nullptr;
        m = after;
    }
    firstMember = lastMember = nullptr;
    // Called before groupName is freed, so the group's name can still be read during the call.
    myList->ctx.users.removeGroup(this);
    delete groupName;
    groupName = nullptr;
    delete extra;
    extra = nullptr;
}

void groupList::freeAll()
{
    // Each unlink moves listHead on, which ends the loop.
    while (listHead) {
        groupQueue* g = listHead;
        g->dropFromIndex();
        g->unlink();
        delete g;
    }
    listTail = nullptr;
    delete gNameIx;
    gNameIx = nullptr;
}

groupList::~groupList()
{
    freeAll();
}

groupQueue* groupList::find(const std::string& name) const
{
    // When there is an index it alone decides, so a group with an empty name is not found; the
    // scan below returns the first match in list order.
    if (gNameIx)
        return static_cast<groupQueue*>(gNameIx->findItem(&name));
    for (groupQueue* g = listHead; g; g = g->next)
        if (srvIequal(*g->groupName, name))
            return g;
    return nullptr;
}

bool groupList::remove(groupQueue* g, bool /*fromIndex*/)
{
    // Reads g->myList, so g must still be alive; a group of another list is refused.
    if (!listHead || !g || g->myList != this)
        return false;
    // The name always leaves the index: an entry left behind would point
    // into the deleted group.
    g->dropFromIndex();
    g->unlink();
    delete g;
    return true;
}

bool groupList::remove(const std::string& name)
{
    groupQueue* g = nullptr;
    // Walks the list and not the index, so the first group in list order with this name goes,
    // indexed or not.
    for (groupQueue* p = listHead; p; p = p->next)
        if (srvIequal(*p->groupName, name)) {
            g = p;
            break;
        }
    if (!g)
        return false;
    return remove(g, true);
}

bool groupQueue::addUser(userQueue* user)
{
    if (!user)
        return false;
    // This also applies when the user is already in this group: adding again moves the user to the
    // end and leaves memberCount right.
    if (user->group)
        user->group->removeUser(user);
    user->memberPrev = lastMember;
    user->memberNext = nullptr;
    if (lastMember)
        lastMember->memberNext = user;
    else
        firstMember = user;
    lastMember = user;
    user->group = this;
    ++memberCount;
    return true;
}

bool groupQueue::removeUser(userQueue* user)
{
    // The links belong to whichever group the user is in, so a user of another group must not be
    // unlinked here.
    if (!user || user->group != this)
        return false;
    if (user->memberPrev)
        user->memberPrev->memberNext = user->memberNext;
    else
        firstMember = user->memberNext;
    if (user->memberNext)
        user->memberNext->memberPrev = user->memberPrev;
    else
        lastMember = user->memberPrev;
    user->memberPrev = user->memberNext = nullptr;
    --memberCount;
    user->group = nullptr;
    return true;
}

userQueue* groupQueue::getFirstUser() const
{
    return firstMember;
}

userQueue* groupQueue::getNextUser(userQueue* user) const
{
    // Fetch the next user before removing the current one: removal clears the group and the links,
    // and this then returns null.
    return user && user->group == this ? user->memberNext : nullptr;
}

bool groupQueue::storeChat(const char* sender, const char* alias, const char* text)
{
    if (!text)
        return false;
    time_t now = srvEnv().wallTime();
    struct tm t {};
    localtime_r(&now, &t);
    char stamp[80];
    // tm_year counts from 1900 and tm_mon from 0. The numbers are not padded: two seconds past
    // five past nine reads 9:5:2.
    snprintf(stamp, sizeof stamp, "%d-%d-%d %d:%d:%d - ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
             t.tm_min, t.tm_sec);
    std::string line = stamp;
    bool hasSender = sender && *sender;
    bool hasAlias = alias && *alias;
    if (hasSender && hasAlias)
        line += srvOneLine(sender) + " (" + srvOneLine(alias) + "): ";
    else if (hasSender)
        line += srvOneLine(sender) + ": ";
    else if (hasAlias)
        line += srvOneLine(alias) + ": ";
    line += srvOneLine(text);

    // chatNext is the slot written next and, once the ring is full, also the oldest line. After 52
    // lines chatCount is 50 and chatNext is 2, where the third line is still stored.
    chatLines[chatNext] = std::move(line);
    chatNext = (chatNext + 1) % kChatLines;
    if (chatCount < kChatLines)
        ++chatCount;
    return true;
}

bool groupQueue::reportAbuse(const char* first, const char* reporter, const char* third, const char* comments,
                             userQueue* reporterRecord)
{
    if (!reporter || !*reporter || !third || !*third)
        return false;
    srvContext& ctx = myList->ctx;
    userQueue* who = reporterRecord ? reporterRecord : ctx.users.findAnyByGuidName(reporter);
    if (!who)
        return false;
    // The limit of five is kept in the reporter's user record, so it holds across groups. An
    // attempt counts before the chat check, so a group without chat uses one up too.
    if (who->abuseReports >= kMaxAbuseReports)
        return false;
    ++who->abuseReports;
    if (chatCount == 0)
        return false;

    char numbers[64];
    // The serial is shared by all groups of the list and starts at 0, which keeps the names apart
    // within one list.
    uint32_t serial = myList->abuseReportNum++;
    snprintf(numbers, sizeof numbers, "_%" PRIu32 "_%" PRIu32 ".txt", serial, srvEnv().random());
    std::string fileName = "abuse_report_" + fileNamePart(ctx.helper.getThisServerName("UnknownServer")) + numbers;

    std::vector<std::string> lines;
    lines.push_back("Abuse reported by: " + srvOneLine(reporter) + ", " + srvOneLine(first) + "(" + srvOneLine(third) +
                    ")");
    time_t now = srvEnv().wallTime();
    struct tm t {};
    localtime_r(&now, &t);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char when[64];
    // This is the layout of the standard asctime, line break included, with English names whatever
    // the locale.
    snprintf(when, sizeof when, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[t.tm_wday % 7], months[t.tm_mon % 12],
             t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    lines.push_back(when);
    if (comments && *comments)
        lines.push_back("Comments: " + srvOneLine(comments));
    lines.push_back("");
    // Lines are written oldest first. A ring that is not yet full starts at slot 0; a full one
    // with chatNext 2 is read as slots 2 to 49, then 0 and 1.
    int start = chatCount < kChatLines ? 0 : chatNext;
    for (int k = 0; k < chatCount; ++k)
        lines.push_back(chatLines[(start + k) % kChatLines]);

    srvEnv().writeTextFile(fileName, lines);
    return true;
}

void groupQueue::setName(const std::string& name)
{
    // The entry is looked up by the old name, so it must go before the assignment. The string
    // object is itself the key, and changing it inside the tree would break the order.
    dropFromIndex();
    *groupName = name;
    if (myList->gNameIx && !groupName->empty())
        myList->gNameIx->insertItem(groupName, this, true);
}

void groupList::enableIndex(bool on)
{
    // Turning the index on only permits one to be created later; turning it off deletes it at once
    // and find falls back to scanning.
    gAllowIx = on;
    if (!on) {
        delete gNameIx;
        gNameIx = nullptr;
    }
}

int groupList::validateIndex()
{
    if (!gNameIx)
        return 0;
    int length = 0;
    for (groupQueue* g = listHead; g; g = g->next)
        ++length;
    gNameIx->validateNode(gNameIx->getRoot());
    // Three groups, one of them with an empty name, give two entries and so -1; equal names do the
    // same.
    if (gNameIx->getCheckCount() != gNameIx->getItemCount() || gNameIx->getCheckCount() != length)
        return -1;
    return gNameIx->getCheckCount();
}

} // namespace qvsrv
