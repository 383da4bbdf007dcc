/*
 * Counts the users of one shared picture set and finds smiley codes in chat text. Calls to
 * loadSmileys and freeSmileys must pair up, as the count alone decides when the pictures go.
 */
#include "smileys.h"

#include <cstring>

#include "mBitmap.h"

namespace lobbyClientNS {

void loadSmileys(smileyPictures& pictures)
{
    if (++pictures.users != 1)
        return;
    loadSmileyPictures(pictures.images);
}

void freeSmileys(smileyPictures& pictures)
{
    // A free without a load must not push the count below zero, or the next load would not count
    // as the first.
    if (pictures.users < 1)
        return;
    if (--pictures.users != 0)
        return;
    for (Qor::mBitmap*& image : pictures.images) {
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
    // Entry kSmileyCount + 3 is a second code for picture 3.
    index = bestCode % kSmileyCount;
    return best + std::strlen(smileyTxt[bestCode]);
}

Qor::mBitmap* smileyByName(smileyPictures const& pictures, char const* name)
{
    int const index = smileyIndexOf(name);
    return index >= 0 ? pictures.images[index] : nullptr;
}

} // namespace lobbyClientNS
