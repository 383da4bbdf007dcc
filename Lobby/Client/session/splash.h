// The start-up scan of the "Lobby" folders and the splash screen it may
// find: an archive animation centred on the display for up to seven
// seconds, dismissed early by a click or a key; its end starts the login.
#pragma once

#include <string>
#include <vector>

#include "mGeometry.h"
#include "mLayer.h"

namespace Qor {
class mAnimStream2;
class mMouseEvent;
} // namespace Qor

namespace lobbyClientNS {

inline constexpr char const* kSplashName = "tavrelSplashComp.MSA";
inline constexpr char const* kSplashPath = "Lobby/tavrelSplashComp.MSA";
inline constexpr std::uint32_t kSplashMs = 7000;

class splashScreen : public Qor::mCompLayer {
public:
    class splashTimer;

    splashScreen(unsigned long layerId, Qor::mRect<short>& rect);
    ~splashScreen() override;
    splashScreen(splashScreen const&) = delete;
    splashScreen& operator=(splashScreen const&) = delete;

    // Deletes the splash; the timer's own call passes false.
    void goAway(bool byPlayer);
    bool handleMouse(Qor::mMouseEvent const& e) override;

    Qor::mAnimStream2* anim() const { return player; }
    splashTimer* timer() const { return timeout; }

private:
    Qor::mAnimStream2* player = nullptr;
    splashTimer* timeout = nullptr;
};

// The splash showing and the splash files the scan found (no two equal
// without regard to case) are the run's: run().spl, splashUp, splashList.

// Runs handleFile on every entry of "Lobby" in the preferences, the
// application-support and the application folder.
void iterateLobbyDirectory();
// False stops the scan.
bool handleFile(char const* name);
void AddSplashFileToList(char const* name);

} // namespace lobbyClientNS
