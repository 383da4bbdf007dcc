// Linked into every test program: tests run headless, on SDL's dummy video
// and audio drivers, unless the caller chose drivers of its own (a window
// test under a virtual X server, say).
#include <cstdlib>

namespace {

struct headlessDrivers {
    headlessDrivers()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} const chooseDrivers;

} // namespace
