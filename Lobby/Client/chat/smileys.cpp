#include "smileys.h"

#include <cstring>

#include "mBitmap.h"
#include "runState.h"

namespace lobbyClientNS {

void loadSmileys()
{
    if (++run().smileyRefCount != 1)
        return;
    loadSmileyPictures(run().smileyImages);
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
    int const index = smileyIndexOf(name);
    return index >= 0 ? run().smileyImages[index] : nullptr;
}

} // namespace lobbyClientNS
