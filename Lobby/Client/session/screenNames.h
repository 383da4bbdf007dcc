// Screen names: the key form of a typed name, and an index from a player's
// key to the name shown for the player (the pretty name) and back. A name
// from another network (with an at sign) is shown as its part up to the at
// sign followed by the smallest number no other entry shows.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace lobbyClientNS {

class screenNameLookup;

// Removes every space and lower-cases the rest, up to the first NUL.
void normalizeName(std::string& name);

// Why the lobby would refuse a name a player chose for a login, as a
// sentence (empty when it would take it): the lobby's own rule for names,
// with the login field's bound of maxChars characters.
std::string loginNameRefusal(std::string const& name, std::size_t maxChars);

int cmpScreenNamesItemsN(void const* a, void const* b);
int cmpScreenNamesItemsP(void const* a, void const* b);

class screenNameItem {
public:
    screenNameItem();
    screenNameItem(screenNameLookup* lookup, char const* normalized, char const* pretty);
    ~screenNameItem();
    screenNameItem(screenNameItem const&) = delete;
    screenNameItem& operator=(screenNameItem const&) = delete;

    void setNormalizedName(char const* name, bool borrow);
    void setPrettyName(char const* name, bool borrow);

    static screenNameItem* insert(screenNameLookup* lookup, char const* normalized, char const* pretty);
    static void remove(screenNameLookup* lookup, screenNameItem* item);

    screenNameItem* prev = nullptr;
    screenNameItem* next = nullptr;
    char* normalized = nullptr;
    char* pretty = nullptr;
    int prettyPending = 0;
    int ownsNames = 0;
    screenNameLookup* lookup = nullptr;
};

// An order of entries by one of the two comparisons above.
struct screenNameOrder {
    int (*compare)(void const*, void const*);
    bool operator()(screenNameItem const* a, screenNameItem const* b) const { return compare(a, b) < 0; }
};

class screenNameLookup {
public:
    screenNameLookup();
    ~screenNameLookup();
    screenNameLookup(screenNameLookup const&) = delete;
    screenNameLookup& operator=(screenNameLookup const&) = delete;

    // Lower-cases A-Z and drops every byte that is 32 or less as a signed
    // char (blanks, controls and every byte from 128 up).
    static bool getNormalizedName(char const* name, std::string& out);
    screenNameItem* findScreenNameItemN(char const* name);
    screenNameItem* findScreenNameItemP(char const* pretty);
    bool isFederatedName(char const* name, std::string& out);
    int addScreenName(char const* name);
    int removeScreenName(char const* name);
    bool updatePrettyName(char const* name, char const* pretty);
    bool findPrettyName(char const* name, std::string& out);
    bool findNormalizedName(char const* pretty, std::string& out);
    bool getNextPrettySearchName(std::string& out);

    // The entries by key and, those with a display name, by display name:
    // neither takes an entry whose name compares equal to one it holds, and
    // a removal takes out the entry of the equal name.
    std::set<screenNameItem*, screenNameOrder> byNormalized{screenNameOrder{cmpScreenNamesItemsN}};
    std::set<screenNameItem*, screenNameOrder> byPretty{screenNameOrder{cmpScreenNamesItemsP}};
    screenNameItem* first = nullptr;
    screenNameItem* last = nullptr;
};

} // namespace lobbyClientNS
