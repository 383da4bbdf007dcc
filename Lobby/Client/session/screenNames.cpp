/*
 * Words the refusal of a chosen login name and keeps the index of screen names. Entries live in a
 * doubly linked list, which owns them and keeps the order of addition; two sets hold pointers to
 * the same entries, ordered by key and by display name without regard to case. A search puts a
 * borrowed name into a probe entry and asks the set for its equal. The sets read names through
 * those pointers, so an entry must leave them before its name changes or it is deleted.
 */
#include "screenNames.h"

#include <cctype>
#include <cstring>
#include <string>

#include "mLatin1.h"
#include "mUtil.h"
#include "playerNames.h"

namespace lobbyClientNS {

namespace {

char* copyOf(char const* s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char* c = new char[n];
    std::memcpy(c, s, n);
    return c;
}

} // namespace

// The tests for "#" and for the marker character come first, so chosenNameFault sees only names
// that pass both. Every fault must set why: one added to the enumeration needs its own case here,
// since a null why cannot be appended to a string.
std::string loginNameRefusal(std::string const& name, std::size_t maxChars)
{
    char const* why = nullptr;
    if (!name.empty() && name[0] == '#') {
        why = "it begins with \"#\"";
    } else if (name.find(Qor::kNoLatin1Char) != std::string::npos) {
        why = "it holds a character outside the letters of Western European languages";
    } else {
        switch (lobbyNames::chosenNameFault(name, maxChars)) {
        case lobbyNames::nameFault::none:
            return {};
        case lobbyNames::nameFault::empty:
            why = "it is empty";
            break;
        case lobbyNames::nameFault::tooLong:
            why = "it is too long";
            break;
        case lobbyNames::nameFault::control:
            why = "it holds a character no one could see";
            break;
        case lobbyNames::nameFault::spacing:
            why = "it has a space at an end or two spaces in a row";
            break;
        case lobbyNames::nameFault::reserved:
            why = "it is a name of the system or its staff";
            break;
        case lobbyNames::nameFault::guestLike:
            why = "\"Guest\" and a number is a guest's name";
            break;
        }
    }
    return std::string("That user name cannot be used: ") + why + ". A user name has 1 to " + std::to_string(maxChars) +
           " characters (letters, accented ones too, digits, spaces and signs), no space at either "
           "end or two in a row, does not begin with \"#\", is not \"Guest\" and a number, and is not a "
           "name of the system or its staff (\"System\", names beginning with \"QX \").";
}

// Unlike getNormalizedName, this drops the space alone and leaves bytes from 128 up to tolower:
// "Ann Lee" becomes "annlee", but a tab stays.
void normalizeName(std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == 0)
            break;
        if (c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    name = out;
}

// An entry without a name gives -1 whichever side it stands on, which is no usable order for a
// set; only entries that have the name may go into the index.
int cmpScreenNamesItemsN(void const* a, void const* b)
{
    auto const* x = static_cast<screenNameItem const*>(a);
    auto const* y = static_cast<screenNameItem const*>(b);
    if (!x || !y || !x->normalized || !y->normalized)
        return -1;
    return _stricmp(x->normalized, y->normalized);
}

int cmpScreenNamesItemsP(void const* a, void const* b)
{
    auto const* x = static_cast<screenNameItem const*>(a);
    auto const* y = static_cast<screenNameItem const*>(b);
    if (!x || !y || !x->pretty || !y->pretty)
        return -1;
    return _stricmp(x->pretty, y->pretty);
}

screenNameItem::screenNameItem() = default;

screenNameItem::screenNameItem(screenNameLookup* owner, char const* norm, char const* pr)
    : normalized(copyOf(norm)), pretty(copyOf(pr)), prettyPending(pr ? 0 : 1), ownsNames(1), lookup(owner)
{
}

screenNameItem::~screenNameItem()
{
    if (ownsNames) {
        delete[] normalized;
        delete[] pretty;
    }
}

// A borrowed name is stored as it is, with nothing freed or copied, so it must outlive its use and
// suits an entry whose ownsNames is 0. Otherwise the old name is freed before the copy is made, so
// name must not point into it.
void screenNameItem::setNormalizedName(char const* name, bool borrow)
{
    if (borrow) {
        normalized = const_cast<char*>(name);
        return;
    }
    delete[] normalized;
    normalized = copyOf(name);
}

void screenNameItem::setPrettyName(char const* name, bool borrow)
{
    if (borrow) {
        pretty = const_cast<char*>(name);
        return;
    }
    delete[] pretty;
    pretty = copyOf(name);
    if (pretty)
        prettyPending = 0;
}

// Appending at the tail keeps the order of addition, in which getNextPrettySearchName serves the
// entries. Putting the entry into the sets is left to the caller.
screenNameItem* screenNameItem::insert(screenNameLookup* lookup, char const* normalized, char const* pretty)
{
    if (!normalized)
        return nullptr;
    auto* item = new screenNameItem(lookup, normalized, pretty);
    item->prev = lookup->last;
    if (lookup->last)
        lookup->last->next = item;
    else
        lookup->first = item;
    lookup->last = item;
    return item;
}

void screenNameItem::remove(screenNameLookup* lookup, screenNameItem* item)
{
    if (item->prev)
        item->prev->next = item->next;
    else
        lookup->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        lookup->last = item->prev;
    delete item;
}

screenNameLookup::screenNameLookup() = default;

screenNameLookup::~screenNameLookup()
{
    byNormalized.clear();
    byPretty.clear();
    while (first)
        screenNameItem::remove(this, first);
}

bool screenNameLookup::getNormalizedName(char const* name, std::string& out)
{
    if (!name)
        return false;
    out.clear();
    for (char const* p = name; *p; ++p) {
        char c = *p;
        // Byte 233 is -23 as a signed char and is dropped like a blank; a name made of such bytes
        // alone gives an empty key and still true.
        if (static_cast<signed char>(c) <= 32)
            continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
}

screenNameItem* screenNameLookup::findScreenNameItemN(char const* name)
{
    std::string key;
    if (!getNormalizedName(name, key))
        return nullptr;
    screenNameItem probe;
    probe.setNormalizedName(key.c_str(), true);
    auto it = byNormalized.find(&probe);
    return it == byNormalized.end() ? nullptr : *it;
}

// Only case is ignored here: unlike in a search by key, blanks in the name count.
screenNameItem* screenNameLookup::findScreenNameItemP(char const* pretty)
{
    if (!pretty)
        return nullptr;
    screenNameItem probe;
    probe.setPrettyName(pretty, true);
    auto it = byPretty.find(&probe);
    return it == byPretty.end() ? nullptr : *it;
}

bool screenNameLookup::isFederatedName(char const* name, std::string& out)
{
    if (!name)
        return false;
    out.clear();
    char const* at = std::strchr(name, '@');
    if (!at)
        return false;
    // The copy includes the at sign: "ann@net" gives "ann@1", or "ann@2" while another entry shows
    // "ann@1".
    out.assign(name, at + 1);
    for (int n = 1;; ++n) {
        std::string candidate = out + std::to_string(n);
        if (!findScreenNameItemP(candidate.c_str())) {
            out = candidate;
            return true;
        }
    }
}

// A name with an at sign gets its display name at once; one without enters with prettyPending 1
// and stays out of byPretty until updatePrettyName names it. The search up front prevents a second
// entry with an equal key, which the list would take but the set would not.
int screenNameLookup::addScreenName(char const* name)
{
    if (!name || findScreenNameItemN(name))
        return 0;
    std::string key, display;
    getNormalizedName(name, key);
    bool federated = isFederatedName(key.c_str(), display);
    screenNameItem* item = screenNameItem::insert(this, key.c_str(), federated ? display.c_str() : nullptr);
    byNormalized.insert(item);
    if (item->pretty)
        byPretty.insert(item);
    return 0;
}

int screenNameLookup::removeScreenName(char const* name)
{
    screenNameItem* item = findScreenNameItemN(name);
    if (!item)
        item = findScreenNameItemP(name);
    if (!item)
        return 0;
    if (item->normalized)
        byNormalized.erase(item);
    if (item->pretty)
        byPretty.erase(item);
    screenNameItem::remove(this, item);
    return 0;
}

bool screenNameLookup::updatePrettyName(char const* name, char const* pretty)
{
    screenNameItem* item = findScreenNameItemN(name);
    if (!item)
        return false;
    // The display-name index is ordered by the name: the entry leaves it
    // under its old name and comes back under its new one.
    if (item->pretty)
        byPretty.erase(item);
    // A name given here clears prettyPending; null leaves the flag as it was and the entry without
    // a display name.
    item->setPrettyName(pretty, false);
    if (item->pretty)
        byPretty.insert(item);
    return true;
}

bool screenNameLookup::findPrettyName(char const* name, std::string& out)
{
    screenNameItem* item = findScreenNameItemN(name);
    if (item && item->pretty) {
        out = item->pretty;
        return true;
    }
    out.clear();
    return false;
}

bool screenNameLookup::findNormalizedName(char const* pretty, std::string& out)
{
    screenNameItem* item = findScreenNameItemP(pretty);
    if (item && item->normalized) {
        out = item->normalized;
        return true;
    }
    out.clear();
    return false;
}

// Serves the oldest waiting entry without clearing its flag, so the same key comes back until the
// entry gets a display name or is removed.
bool screenNameLookup::getNextPrettySearchName(std::string& out)
{
    for (screenNameItem* item = first; item; item = item->next)
        if (item->prettyPending) {
            out = item->normalized;
            return true;
        }
    out.clear();
    return false;
}

} // namespace lobbyClientNS
