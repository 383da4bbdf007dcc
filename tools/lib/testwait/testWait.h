// The one deadline of every wait in the tests and the programs that play
// the shipped programs for them (the player tour, the play-file runner):
// QV_TEST_WAIT_S seconds, 60 when unset. A wait ends as soon as its event
// comes; the deadline only bounds how long a missing event is waited for,
// so it is generous and the same on a quiet machine and a busy one.
// Speed is never judged against it.
#ifndef QV_TESTWAIT_H
#define QV_TESTWAIT_H

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testwait {

constexpr long kDefaultSeconds = 60;

// The deadline's length in seconds read from `text` (the variable's value,
// or null): a whole number from 1 to 3600, anything else the default.
inline long secondsFrom(char const* text)
{
    if (!text || !*text)
        return kDefaultSeconds;
    char* end = nullptr;
    long const s = std::strtol(text, &end, 10);
    return *end || s < 1 || s > 3600 ? kDefaultSeconds : s;
}

inline std::chrono::milliseconds budget()
{
    return std::chrono::seconds(secondsFrom(std::getenv("QV_TEST_WAIT_S")));
}
inline int budgetMs()
{
    return int(budget().count());
}
inline std::chrono::steady_clock::time_point deadline()
{
    return std::chrono::steady_clock::now() + budget();
}
// How a failed wait names its bound in a message: "60 s".
inline std::string budgetText()
{
    return std::to_string(secondsFrom(std::getenv("QV_TEST_WAIT_S"))) + " s";
}

// Runs `step` until `done` holds; false when the deadline passed first.
template <class Done, class Step>
bool until(Done&& done, Step&& step)
{
    auto const end = deadline();
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        step();
    }
    return true;
}

// Polls `done` every `everyMs` milliseconds until it holds or the deadline passed.
template <class Done>
bool poll(Done&& done, int everyMs = 20)
{
    return until(done, [everyMs] { std::this_thread::sleep_for(std::chrono::milliseconds(everyMs)); });
}

} // namespace testwait

#endif
