// Static helpers both server modules share: the server's name, guest names,
// reservation strings, the word-filter machinery behind names and chat, and
// the classification of chat lines (command, worth logging, masked copy).
#pragma once

#include <cstdint>
#include <string>

#include "srvNamespace.h"

namespace qvsrv {

// Filled from outside the module (the host) to override the profile's name.
extern std::string g_serverName;
// Counter of generated guest names.
extern uint32_t guestNumber;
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
    // Names.
    static std::string getThisServerName(const char* defaultName);
    static int getThisServerInstanceNumber();
    static std::string getListenDescription(const char* name);
    static bool validateName(const char* name);
    // uniqueId null stands for the id "0" (which never matches a record whose id is "").
    static bool validateGuestName(const char* requested, std::string& out, const std::string* uniqueId);
    static bool createReservationString(std::string* out, const char* first, const char* second, bool plainRandom,
                                        const char* spare);

    // Chat.
    static bool initChatFiltering();
    static void cleanupChatFiltering();
    static void cleanupCFList(chatFilterList* entry);
    static std::string* processChatMsg(const char* text, bool& isCommand, bool& log);
    static char* filterChat(const char* text);
    static bool findbadword(const char* text, int& pos, int& len);
    static bool findbadword2(const char* text, int pos, int& len);
    static bool validateBadWord(const char* text, int pos, int len);
    static bool checkExceptions(const char* text, int pos, bool defaultResult, chatFilterList* entry);
    static char nextBadWordChar();

    // Word lists: 'a'..'z' by first letter, 26 for anything else.
    static chatFilterList* filterList[27];
    static bool chatFilteringEnabled;
    static int which;
};

} // namespace qvsrv
