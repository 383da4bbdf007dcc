/*
 * Picks server and guest names, builds reservation strings, and finds and masks filtered words in
 * names and chat. A chat line goes through processChatMsg, which sorts out commands and stock
 * phrases and hands the rest to filterChat when filtering is on. filterChat and validateName share
 * one matcher: findbadword2 looks for a listed word at one position, checkExceptions lets allowed
 * words through, and validateBadWord rejects accidental matches across a word break. The word
 * lists and the mask position belong to the helper, while the guest number and the user list come
 * from the context.
 */
#include "serverHelper.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "groupQueue.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "srvNames.h"
#include "srvText.h"
#include "userQueue.h"

namespace qvsrv {

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const is otherwise private to its file.
const char resSep = '\t';
// The longest phrase has six characters, and processChatMsg compares only lines shorter than
// seven, so a longer phrase needs that limit raised too.
const char* const skipLogs[18] = {"bye",  "gh", "lmao", "nh",  "ty",  "ty ty", "ty vm", "tyty", "tytyty",
                                  "tyvm", "vg", "vgh",  "vnh", "vvg", "wb",    "lol",   "wtg",  "k"};
// Fifteen characters and the terminator; nextBadWordChar wraps at 15 so that the terminator is not
// handed out and cannot cut a masked line short.
const char badWordChars[16] = "%#@$*!&#^*@$*%&";

namespace {

// Null text gives an empty string rather than a null pointer. The buffer comes from new[], so its
// owner must use delete[].
char* copyText(const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    char* p = new char[n + 1];
    if (n)
        std::memcpy(p, text, n);
    p[n] = 0;
    return p;
}

bool isAlnum(char c)
{
    return srvIsAlpha(c) || srvIsDigit(c);
}

} // namespace

// ---------------------------------------------------------------------------
// Filter entries

chatFilterList::chatFilterList(const char* text)
    : word(copyText(text)), qualifier(0), exceptions(nullptr), next(nullptr)
{
}

chatFilterList::chatFilterList(const std::string& text) : chatFilterList(text.c_str()) {}

// Frees the word alone; the entries linked through next and exceptions are left to cleanupCFList.
chatFilterList::~chatFilterList()
{
    delete[] word;
}

// ---------------------------------------------------------------------------
// Names

serverHelper::~serverHelper()
{
    cleanupChatFiltering();
}

std::string serverHelper::getThisServerName(const char* defaultName) const
{
    if (!ctx.serverName.empty()) {
        srvLog("Server name = %s", srvOneLine(ctx.serverName.c_str()).c_str());
        return ctx.serverName;
    }
    return srvEnv().profileString("Name", defaultName, defaultName);
}

int serverHelper::getThisServerInstanceNumber()
{
    return 1;
}

std::string serverHelper::getListenDescription(const char* name)
{
    return srvEnv().profileString("Servers", name, name);
}

// Tries the matcher at each letter of the name. It does not look at chatFilteringEnabled, so
// filled word lists apply to names even while chat filtering is off. A null name passes.
bool serverHelper::validateName(const char* name) const
{
    if (!name)
        return true;
    for (int i = 0; name[i]; ++i) {
        if (!srvIsAlpha(name[i]))
            continue;
        int n = 0;
        if (findbadword2(name, i, n) && validateBadWord(name, i, n))
            return false;
    }
    return true;
}

namespace {

// A name a guest may keep as asked: a guest's name by the rule of both
// servers, and clean otherwise ("Guest~" names are the servers' own).
bool qualifiesAsGuestName(const char* name)
{
    return srvChosenNameFault(name, 254) == srvNameFault::guestLike;
}

} // namespace

bool serverHelper::validateGuestName(const char* requested, std::string& out, const std::string* uniqueId)
{
    const std::string zero = "0";
    const std::string* id = uniqueId ? uniqueId : &zero;
    uint32_t& guestNumber = ctx.guestNumber;

    // The requested name is kept only if it has the guest form and findPrivate finds no user for
    // it; otherwise a numbered name is made.
    if (requested && qualifiesAsGuestName(requested) && !ctx.users.findPrivate(requested, id)) {
        out = requested;
        return true;
    }
    // The counter moves before it is used, so a context starting at 1 first offers Guest~2. After
    // a wrap zero is skipped. Eleven taken numbers in a row end in failure, with out holding the
    // last one tried.
    for (int attempt = 1; attempt <= 11; ++attempt) {
        if (++guestNumber == 0)
            guestNumber = 1;
        char buf[32];
        // Unsigned, so that numbers past 2^31 never print as negative names.
        snprintf(buf, sizeof buf, "Guest~%" PRIu32, guestNumber);
        out = buf;
        if (attempt == 2)
            srvLog("WARNING: Guest name creation failed once.");
        if (!ctx.users.findPrivate(out, id))
            return true;
    }
    srvLog("ERROR: Guest add failed.");
    return false;
}

bool serverHelper::createReservationString(std::string* out, const char* first, const char* second, bool plainRandom,
                                           const char* /*spare*/)
{
    uint32_t r = srvEnv().random();
    if (!out)
        return false;
    char tail[64];
    // With first "a", second "b", time 5000 and draw 77 the fields are a, b, 1, 5000 and 77p, each
    // followed by a tab; plainRandom leaves out the p.
    snprintf(tail, sizeof tail, "1%c%" PRIu32 "%c%" PRIu32 "%s%c", resSep, srvEnv().curTime(), resSep, r,
             plainRandom ? "" : "p", resSep);
    *out = std::string(first ? first : "") + resSep + (second ? second : "") + resSep + tail;
    return true;
}

// ---------------------------------------------------------------------------
// Chat

bool serverHelper::initChatFiltering()
{
    chatFilteringEnabled = false;
    return false;
}

// Walks the next chain in a loop and recurses only into exceptions, so a long word list does not
// deepen the stack. The follower is read before its entry is deleted.
void serverHelper::cleanupCFList(chatFilterList* entry)
{
    while (entry) {
        chatFilterList* follower = entry->next;
        cleanupCFList(entry->exceptions);
        delete entry;
        entry = follower;
    }
}

void serverHelper::cleanupChatFiltering()
{
    for (chatFilterList*& bucket : filterList) {
        cleanupCFList(bucket);
        // Clearing the bucket makes a second call harmless: the context's destructor calls this,
        // and the helper's own destructor calls it again.
        bucket = nullptr;
    }
}

// A null result means the line stands as typed; otherwise the caller owns the new string. Commands
// are logged and go unfiltered, and a stock phrase, whatever its case, is neither logged nor
// filtered.
std::string* serverHelper::processChatMsg(const char* text, bool& isCommand, bool& log)
{
    if (!text)
        text = "";
    if (text[0] == '/') {
        isCommand = true;
        log = true;
        return nullptr;
    }
    isCommand = false;
    if (std::strlen(text) < 7) {
        for (const char* phrase : skipLogs)
            if (srvStricmp(text, phrase) == 0) {
                log = false;
                return nullptr;
            }
    }
    log = true;
    if (!chatFilteringEnabled)
        return nullptr;
    char* masked = filterChat(text);
    if (!masked)
        return nullptr;
    std::string* result = new std::string(masked);
    delete[] masked;
    return result;
}

// Returns null when nothing matched, else a new[] copy the caller must delete[]. The search reads
// the original text and only the copy is masked, so mask characters cannot influence later
// matches. Separators inside a match are masked too: "a.b.d" becomes five mask characters.
char* serverHelper::filterChat(const char* text)
{
    if (!chatFilteringEnabled || !text)
        return nullptr;
    int n = int(std::strlen(text));
    char* copy = nullptr;
    int begin = 0;
    int len = 0;
    while (begin < n && text[begin] && findbadword(text, begin, len)) {
        if (!copy)
            copy = copyText(text);
        if (len <= 0) {
            ++begin; // never loop on an empty match
            continue;
        }
        if (begin + len > n) {
            srvLog("GenericSrv: Tried to write out of range - begin = %i, length = %i, message = %s!\n", begin, len,
                   srvOneLine(text).c_str());
            len = n - begin;
        }
        for (int k = begin; k < begin + len; ++k)
            copy[k] = nextBadWordChar();
        begin += len;
    }
    return copy;
}

// Moves pos to the first accepted match at or after it; without a match pos and len stay as they
// were.
bool serverHelper::findbadword(const char* text, int& pos, int& len) const
{
    if (!text || pos < 0)
        return false;
    int n = int(std::strlen(text));
    for (int p = pos; p < n; ++p) {
        if (!srvIsAlpha(text[p]))
            continue;
        int l = 0;
        if (findbadword2(text, p, l) && validateBadWord(text, p, l)) {
            pos = p;
            len = l;
            return true;
        }
    }
    return false;
}

// Compares the words of one bucket with the text at pos, lowering only the text, so list entries
// must already be lower case. For the word "abd" and the text "a.b.d" the scan ends at 5 and len
// is 5, separators included.
bool serverHelper::findbadword2(const char* text, int pos, int& len) const
{
    if (!text || pos < 0 || !text[pos])
        return false;
    char first = srvLower(text[pos]);
    int bucket = (first >= 'a' && first <= 'z') ? first - 'a' : 26;
    for (chatFilterList* e = filterList[bucket]; e; e = e->next) {
        const char* w = e->word;
        if (!w || !*w)
            continue;
        int t = pos;
        bool matched = true;
        for (int k = 0; w[k]; ++k) {
            if (!text[t] || w[k] != srvLower(text[t])) {
                matched = false;
                break;
            }
            ++t;
            // Letters spelled apart ("a.b.d", "a b d") still match.
            if (w[k + 1])
                while (text[t] && !srvIsAlpha(text[t]))
                    ++t;
        }
        if (!matched)
            continue;
        // Only a space or an edge of the text counts as standing alone, so a comma right after the
        // word prevents this match.
        if (e->qualifier != 0) {
            bool startsAlone = pos == 0 || text[pos - 1] == ' ';
            bool endsAlone = text[t] == ' ' || text[t] == 0;
            if (!startsAlone || !endsAlone)
                continue;
        }
        // Passing true makes a false result mean that an allowed word covers this spot; the search
        // then goes on with the next entry.
        if (!checkExceptions(text, pos, true, e))
            continue;
        len = t - pos;
        return true;
    }
    return false;
}

bool serverHelper::checkExceptions(const char* text, int pos, bool defaultResult, chatFilterList* entry)
{
    if (!entry || !text)
        return defaultResult;
    int n = int(std::strlen(text));
    for (chatFilterList* ex = entry->exceptions; ex; ex = ex->next) {
        // Lines the exception up with the match. With the word "abd", the exception "cabdy" has
        // qualifier 1; in "my cabdy" the match is at 4, so comparison starts at 3. A start before
        // the text is skipped.
        int first = pos - ex->qualifier;
        if (first < 0 || first > n || !ex->word)
            continue;
        int k = 0;
        while (ex->word[k] && text[first + k] && ex->word[k] == srvLower(text[first + k]))
            ++k;
        if (!ex->word[k])
            return !defaultResult;
    }
    return defaultResult;
}

bool serverHelper::validateBadWord(const char* text, int pos, int len)
{
    // Count the runs of separators inside the match.
    int groups = 0;
    bool alnumSince = false;
    for (int i = pos; i < pos + len && text[i]; ++i) {
        if (!isAlnum(text[i])) {
            // Neighbouring separators count as one run, because a new run needs a letter or digit
            // since the last. "a.b.d" has two runs and stands; "xa bd", matched from its second
            // letter, has one and is rejected below.
            if (groups == 0 || alnumSince) {
                ++groups;
                alnumSince = false;
            }
        } else if (groups > 0) {
            alnumSince = true;
        }
    }
    // One word break, starting inside another word: two words that only
    // happen to spell the filtered one across the break.
    if (groups == 1 && pos > 0 && srvIsAlpha(text[pos - 1]))
        return false;
    return true;
}

char serverHelper::nextBadWordChar()
{
    char c = badWordChars[which];
    if (++which >= 15)
        which = 0;
    return c;
}

} // namespace qvsrv
