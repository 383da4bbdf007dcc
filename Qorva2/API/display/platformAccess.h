// The platform layer's window and mixer, for the programs that drive the
// display with SDL events, photograph its window, or record what the mixer
// plays without a sound device (the demos and the play tools).
#pragma once

#include <cstdint>

struct SDL_Window;

namespace Qor {

class mDisplay;
class mSoundMgr;

// The display's SDL window; null for a display that has none.
SDL_Window* sdlWindowOf(mDisplay* display);
// Takes every waiting SDL event into the display, first waiting up to
// timeoutMs.
void pumpPlatformEvents(int timeoutMs);
// A sound manager that mixes without opening a sound device.
mSoundMgr* newDevicelessSoundMgr();
// Mixes the next frames of a sound manager made by newDevicelessSoundMgr
// into out, as the device would take them; silence for any other manager.
void pullMixedFrames(mSoundMgr& sound, std::int16_t* out, int frames);

} // namespace Qor
