// Asking the player to keep a new display resolution: the ten-second
// countdown and its outcome, and the media-centre display settings. The
// dialog and the timer only feed times and answers in; everything the
// confirmation does to the program goes through its host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobbyClientNS {

// The profile key (section "Lobby") that records a kept resolution flag.
std::string rezOkKey(std::int32_t rezFlag);

// Fills the countdown text: the first "%d" becomes the seconds, every other
// character (another '%' included) stays as written.
std::string countdownText(std::string_view textTemplate, int seconds);

// What a confirmation needs from the program.
class rezConfirmHost {
public:
    virtual ~rezConfirmHost() = default;
    virtual std::string profileString(char const* key) = 0;
    virtual void setProfileString(char const* key, char const* value) = 0;
    virtual void switchDisplay(std::int32_t mode, std::int32_t rez) = 0;
    // Shows the countdown text (the dialog's control 115).
    virtual void showCountdown(std::string const& text) = 0;
};

// One confirmation, from the switch to its answer.
class rezConfirmation {
public:
    enum class state { asking, kept, reverted };
    static constexpr std::uint32_t kTimeoutMs = 10000;

    rezConfirmation(rezConfirmHost& host, std::string textTemplate, std::uint32_t startMs, std::int32_t newRez,
                    std::int32_t previousMode, std::int32_t previousRez);

    // A resolution kept before is not asked again.
    static bool alreadyKept(rezConfirmHost& host, std::int32_t newRez);
    // No dialog to ask with: back to the previous settings at once.
    static void revertNow(rezConfirmHost& host, std::int32_t previousMode, std::int32_t previousRez);

    // The one-second tick: refreshes the countdown or, past the timeout,
    // reverts. False once the confirmation is over.
    bool tick(std::uint32_t nowMs);
    void keep();
    void revert();
    state current() const { return st; }

private:
    rezConfirmHost& host;
    std::string textTemplate;
    std::uint32_t startMs;
    std::int32_t newRez;
    std::int32_t previousMode;
    std::int32_t previousRez;
    state st = state::asking;
};

// A resolution flag the program wrote in decimal: exactly one of the
// display's flags, or false.
bool resolutionFlag(std::string_view text, std::int32_t& flag);

// The media-centre start's display: "fullscreenMCE" gives the mode,
// "resolutionMCE" the resolution flag. The program writes the flag in
// decimal; a width ("640", "800", "1024") as older settings hold it reads
// by its first character.
std::int32_t mceMode(std::string_view fullscreenText);
std::int32_t mceResolution(std::string_view resolutionText);

} // namespace lobbyClientNS
