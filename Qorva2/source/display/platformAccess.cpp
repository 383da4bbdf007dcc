// The platform's window and mixer handed to the tools through the API.
#include "platformAccess.h"

#include <algorithm>

#include "macDisplay.h"
#include "macSndMgr.h"

namespace Qor {

SDL_Window* sdlWindowOf(mDisplay* display)
{
    auto* platform = dynamic_cast<macDisplay*>(display);
    return platform ? platform->window : nullptr;
}

void pumpPlatformEvents(int timeoutMs)
{
    macDisplay::pumpEvents(timeoutMs);
}

mSoundMgr* newDevicelessSoundMgr()
{
    return new macSndMgr(false);
}

void pullMixedFrames(mSoundMgr& sound, std::int16_t* out, int frames)
{
    if (auto* platform = dynamic_cast<macSndMgr*>(&sound))
        platform->pullFrames(out, frames);
    else
        std::fill_n(out, 2 * std::max(frames, 0), std::int16_t(0));
}

} // namespace Qor
