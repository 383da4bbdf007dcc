// Helpers both server modules share: the server's name, guest names,
// reservation strings, the word-filter machinery behind names and chat, and
// the classification of chat lines (command, worth logging, masked copy).
// One helper belongs to each server's context (srvContext.h) and keeps that
// server's word lists.
#pragma once

#include <cstdint>
#include <string>

#include "srvNamespace.h"

namespace qvsrv {

class srvContext;

// Separator of reservation strings.
extern const char resSep;
// Stock chat phrases that are not logged.
extern const char* const skipLogs[18];
// Mask characters, used in turn across calls and lines.
extern const char badWordChars[16];

// One filtered word, or one exception of a filtered word.
class chatFilterList {
public:
    explicit chatFilterList(const char* text);
    explicit chatFilterList(const std::string& text);
    ~chatFilterList();

    chatFilterList(const chatFilterList&) = delete;
    chatFilterList& operator=(const chatFilterList&) = delete;

    char* word;                 // lower case
    int qualifier;              // word: counts only standing alone; exception: offset of the word in it
    chatFilterList* exceptions; // allowed words containing this one
    chatFilterList* next;
};

class serverHelper {
public:
    explicit serverHelper(srvContext& context) : ctx(context) {}
    ~serverHelper();

    serverHelper(const serverHelper&) = delete;
    serverHelper& operator=(const serverHelper&) = delete;

    // Names. The server's name is the context's when set, else the profile's.
    std::string getThisServerName(const char* defaultName) const;
    static int getThisServerInstanceNumber();
    static std::string getListenDescription(const char* name);
    bool validateName(const char* name) const;
    // A guest name free in the context's users, counted by the context's
    // guest number. uniqueId null stands for the id "0" (which never matches
    // a record whose id is "").
    bool validateGuestName(const char* requested, std::string& out, const std::string* uniqueId);
    static bool createReservationString(std::string* out, const char* first, const char* second, bool plainRandom,
                                        const char* spare);

    // Chat.
    bool initChatFiltering();
    void cleanupChatFiltering();
    static void cleanupCFList(chatFilterList* entry);
    std::string* processChatMsg(const char* text, bool& isCommand, bool& log);
    char* filterChat(const char* text);
    bool findbadword(const char* text, int& pos, int& len) const;
    bool findbadword2(const char* text, int pos, int& len) const;
    static bool validateBadWord(const char* text, int pos, int len);
    static bool checkExceptions(const char* text, int pos, bool defaultResult, chatFilterList* entry);
    char nextBadWordChar();

    // Word lists: 'a'..'z' by first letter, 26 for anything else.
    chatFilterList* filterList[27] = {};
    bool chatFilteringEnabled = false;
    // The next mask character.
    int which = 0;

private:
    srvContext& ctx;
};

} // namespace qvsrv
