// Groups (rooms): named sets of users in a server's list of groups (owned by
// the server's context, srvContext.h). A group keeps its members in join
// order, a ring of its last 50 chat lines, and can write them out as an abuse
// report file.
#pragma once

#include <cstdint>
#include <string>

#include "btree.h"
#include "srvNamespace.h"
#include "userQueue.h"

namespace qvsrv {

class groupList;
class srvContext;

class groupQueue {
public:
    enum { kChatLines = 50, kMaxAbuseReports = 5 };

    // Linked at the tail of `list`.
    groupQueue(groupList& list, const std::string& groupName, const std::string& label, const std::string* extra);
    virtual ~groupQueue();

    groupQueue(const groupQueue&) = delete;
    groupQueue& operator=(const groupQueue&) = delete;

    groupQueue* getNext() const { return next; }

    bool addUser(userQueue* user);
    bool removeUser(userQueue* user);
    userQueue* getFirstUser() const;
    userQueue* getNextUser(userQueue* user) const;

    // Chat history: sender and alias may be null; false without text.
    bool storeChat(const char* sender, const char* alias, const char* text);
    // Writes the stored chat to a new abuse report file.
    bool reportAbuse(const char* first, const char* reporter, const char* third, const char* comments,
                     userQueue* reporterRecord);

    void setName(const std::string& groupName);

    const std::string& getName() const { return *groupName; }
    const std::string& getLabel() const { return label; }
    const std::string* getExtra() const { return extra; }
    int getMemberCount() const { return memberCount; }
    int getChatCount() const { return chatCount; }
    int getChatNext() const { return chatNext; }
    const std::string& getChatLine(int slot) const { return chatLines[slot]; }

private:
    friend class groupList;

    groupList* myList;
    groupQueue* next;
    groupQueue* prev;
    std::string* groupName;
    std::string label;
    std::string* extra;
    int memberCount;
    userQueue* firstMember; // the members are linked through their own records
    userQueue* lastMember;
    int chatCount;
    int chatNext;
    std::string chatLines[kChatLines];
    bool linked;

    void unlink();
    void dropFromIndex();
};

// The groups of one server. A group that goes tells its members through the
// context's users; an abuse report names the context's server.
class groupList {
public:
    explicit groupList(srvContext& context) : ctx(context) {}
    ~groupList();

    groupList(const groupList&) = delete;
    groupList& operator=(const groupList&) = delete;

    groupQueue* append(const std::string& groupName, const std::string& label);
    groupQueue* getHead() const { return listHead; }
    void freeAll();

    groupQueue* find(const std::string& groupName) const;
    bool remove(groupQueue* group, bool fromIndex);
    bool remove(const std::string& groupName);

    void enableIndex(bool on);
    int validateIndex();

    // The number of the next abuse report file.
    uint32_t abuseReportNum = 0;

private:
    friend class groupQueue;

    srvContext& ctx;
    groupQueue* listHead = nullptr;
    groupQueue* listTail = nullptr;
    bool gAllowIx = false;
    btree* gNameIx = nullptr;
};

} // namespace qvsrv
