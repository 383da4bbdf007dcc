// Groups (rooms): named sets of users in one process-wide list. A group keeps
// its members in join order, a ring of its last 50 chat lines, and can write
// them out as an abuse report file.
#pragma once

#include <cstdint>
#include <string>

#include "btree.h"
#include "srvNamespace.h"
#include "userQueue.h"

namespace qvsrv {

class groupQueue {
public:
    enum { kChatLines = 50, kMaxAbuseReports = 5 };

    groupQueue(const std::string& groupName, const std::string& label, const std::string* extra);
    virtual ~groupQueue();

    groupQueue(const groupQueue&) = delete;
    groupQueue& operator=(const groupQueue&) = delete;

    static groupQueue* append(const std::string& groupName, const std::string& label);
    static groupQueue* getHead() { return listHead; }
    groupQueue* getNext() const { return next; }
    static void freeAll();

    static groupQueue* find(const std::string& groupName);
    static bool remove(groupQueue* group, bool fromIndex);
    static bool remove(const std::string& groupName);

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
    static void enableIndex(bool on);
    static int validateIndex();

    const std::string& getName() const { return *groupName; }
    const std::string& getLabel() const { return label; }
    const std::string* getExtra() const { return extra; }
    int getMemberCount() const { return memberCount; }
    int getChatCount() const { return chatCount; }
    int getChatNext() const { return chatNext; }
    const std::string& getChatLine(int slot) const { return chatLines[slot]; }

    static uint32_t abuseReportNum;

private:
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

    static groupQueue* listHead;
    static groupQueue* listTail;
    static bool gAllowIx;
    static btree* gNameIx;

    void unlink();
    void dropFromIndex();
};

} // namespace qvsrv
