#include "smileys.h"

#include <cstring>

#include "mBitmap.h"
#include "mError.h"
#include "mSuitCase.h"
#include "runState.h"

namespace lobbyClientNS {

char const* const smileySCName = "Lobby/UIParts.SUI";
int const smileySCEntries[kSmileyCount] = {50, 58, 59, 60, 61, 62, 63, 64, 65, 51, 52, 53, 54, 55, 56, 57};
char const* const smileyTxt[2 * kSmileyCount] = {
    ":-)", "=-O", ":-$", ":-\\", ":-(", ":-*", ":-!", ":'(", ";-)", ">:o", ":-[", ":-X", ":-P", "8-)", "O:-)", ":-D",
    ":)",  "=-o", ":-$", ":-/",  ":(",  ":-*", ":-!", ":'(", ";)",  ">:o", ":-[", ":-x", ":-p", "8-)", "O:-)", ":-d"};

void loadSmileys()
{
    if (++run().smileyRefCount != 1)
        return;
    try {
        Qor::mSuitCase archive(smileySCName);
        for (int i = 0; i < kSmileyCount; ++i) {
            if (run().smileyImages[i])
                continue;
            try {
                run().smileyImages[i] = archive.loadBitmap(smileySCEntries[i], false);
            } catch (Qor::mError const&) {
                run().smileyImages[i] = nullptr; // that picture stays empty
            }
        }
    } catch (Qor::mError const&) {
        // Without the archive the codes still become picture tags.
    }
}

void freeSmileys()
{
    if (run().smileyRefCount < 1)
        return;
    if (--run().smileyRefCount != 0)
        return;
    for (Qor::mBitmap*& image : run().smileyImages) {
        if (image)
            image->release();
        image = nullptr;
    }
}

char const* findSmiley(char const* text, int& index, std::string& before)
{
    if (!text)
        return nullptr;
    char const* best = nullptr;
    int bestCode = -1;
    for (int code = 0; code < 2 * kSmileyCount; ++code) {
        char const* at = std::strstr(text, smileyTxt[code]);
        if (at && (!best || at < best)) {
            best = at;
            bestCode = code;
        }
    }
    if (!best)
        return nullptr;
    before.assign(text, std::size_t(best - text));
    index = bestCode % kSmileyCount;
    return best + std::strlen(smileyTxt[bestCode]);
}

Qor::mBitmap* smileyByName(char const* name)
{
    static constexpr char prefix[] = "smiley";
    constexpr std::size_t n = sizeof prefix - 1;
    if (!name || std::strncmp(name, prefix, n) != 0)
        return nullptr;
    char const* digits = name + n;
    if (!*digits)
        return nullptr;
    int value = 0;
    for (char const* d = digits; *d; ++d) {
        if (*d < '0' || *d > '9')
            return nullptr;
        if (value < kSmileyCount) // larger values stay out of range
            value = value * 10 + (*d - '0');
    }
    return value < kSmileyCount ? run().smileyImages[value] : nullptr;
}

} // namespace lobbyClientNS
