/*
 * Runs the question whether to keep a new display resolution, and reads the display settings given
 * as text. A confirmation starts in the asking state and leaves it once, through keep, revert or a
 * tick past the timeout; after that further calls do nothing. It holds no clock, so the caller
 * passes in the time, and its effects go through the host, which must outlive it.
 */
#include "rezConfirm.h"

#include <charconv>

#include "mDisplay.h"

namespace lobbyClientNS {

using Qor::mDisplay;

std::string rezOkKey(std::int32_t rezFlag)
{
    return "rezOk(" + std::to_string(rezFlag) + ")";
}

std::string countdownText(std::string_view textTemplate, int seconds)
{
    std::string out(textTemplate);
    auto const at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(seconds));
    return out;
}

rezConfirmation::rezConfirmation(rezConfirmHost& h, std::string text, std::uint32_t start, std::int32_t rez,
                                 std::int32_t oldMode, std::int32_t oldRez)
    : host(h), textTemplate(std::move(text)), startMs(start), newRez(rez), previousMode(oldMode), previousRez(oldRez)
{
    // Shows the countdown at once, with elapsed 0 and so 10 seconds, instead of waiting for the
    // first timer tick.
    tick(start);
}

bool rezConfirmation::alreadyKept(rezConfirmHost& h, std::int32_t rez)
{
    return h.profileString(rezOkKey(rez).c_str()).starts_with('1');
}

void rezConfirmation::revertNow(rezConfirmHost& h, std::int32_t oldMode, std::int32_t oldRez)
{
    h.switchDisplay(oldMode, oldRez);
}

bool rezConfirmation::tick(std::uint32_t nowMs)
{
    if (st != state::asking)
        return false;
    // Unsigned: a clock that wrapped since the start still counts forward.
    std::uint32_t const elapsed = nowMs - startMs;
    if (elapsed > kTimeoutMs) {
        revert();
        return false;
    }
    // At 9999 ms this shows 1 and at exactly 10000 ms it shows 0; the revert comes only after
    // that.
    host.showCountdown(countdownText(textTemplate, int(10 - elapsed / 1000)));
    return true;
}

void rezConfirmation::keep()
{
    if (st != state::asking)
        return;
    // The state changes before the host is called, so a call back into this object finds the
    // question already answered.
    st = state::kept;
    host.setProfileString(rezOkKey(newRez).c_str(), "1");
}

void rezConfirmation::revert()
{
    if (st != state::asking)
        return;
    st = state::reverted;
    host.switchDisplay(previousMode, previousRez);
}

std::int32_t mceMode(std::string_view text)
{
    return text.starts_with('1') ? mDisplay::modeFullScreen : mDisplay::modeWindow;
}

bool resolutionFlag(std::string_view text, std::int32_t& flag)
{
    std::int32_t v = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number, and v & (v - 1) is zero only for a single bit: 640 & 639 is
    // 512, so "640" is refused. On failure flag is left untouched.
    if (ec != std::errc() || end != text.data() + text.size() || v <= 0 || v > mDisplay::rez1920x1200 ||
        (v & (v - 1)) != 0)
        return false;
    flag = v;
    return true;
}

std::int32_t mceResolution(std::string_view text)
{
    if (std::int32_t flag = 0; resolutionFlag(text, flag))
        return flag;
    if (text.starts_with('6'))
        return mDisplay::rez640x480;
    if (text.starts_with('8'))
        return mDisplay::rez800x600;
    // Empty or unknown text ends up here as well.
    return mDisplay::rez1024x768;
}

} // namespace lobbyClientNS
