// Loaded into a program before it starts (LD_PRELOAD) by the tests that
// interrupt it part way through a long piece of work: it stands in front of
// the framework's Qor::quitSignalPending(), which such work asks once a step
// (the lobby client once a game button), and stops the program (SIGSTOP) in
// the calls that QV_HOLD_AT_QUIT_CHECKS numbers ("1,250": in the first and
// the 250th). The program is held at that step of its own work however long
// a busy machine keeps the watching test from running; once continued, the
// call answers as the framework does, so a quit signal sent while it was
// held is seen in that very call. Without the variable it only passes the
// calls on.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace Qor {
bool quitSignalPending();
}

namespace {

constexpr int kMostHolds = 8;

struct holds {
    long at[kMostHolds] = {};
    int count = 0;
    long calls = 0;
    bool (*framework)() = nullptr;
};

// The call numbers; a list the test did not mean ends the program at once,
// so that the test fails rather than waiting.
holds& theHolds()
{
    static holds h = [] {
        holds made;
        made.framework = reinterpret_cast<bool (*)()>(dlsym(RTLD_NEXT, "_ZN3Qor17quitSignalPendingEv"));
        char const* const list = std::getenv("QV_HOLD_AT_QUIT_CHECKS");
        for (char const* p = list; p && *p;) {
            char* end = nullptr;
            long const n = std::strtol(p, &end, 10);
            if (end == p || n <= 0 || made.count == kMostHolds || (*end && *end != ',')) {
                std::fprintf(stderr, "holdAtQuitCheck: bad QV_HOLD_AT_QUIT_CHECKS \"%s\"\n", list);
                std::_Exit(97);
            }
            made.at[made.count++] = n;
            p = *end ? end + 1 : end;
        }
        if (!made.framework) {
            std::fprintf(stderr, "holdAtQuitCheck: the framework's quitSignalPending is not loaded\n");
            std::_Exit(97);
        }
        return made;
    }();
    return h;
}

} // namespace

bool Qor::quitSignalPending()
{
    holds& h = theHolds();
    ++h.calls;
    for (int i = 0; i < h.count; ++i)
        if (h.at[i] == h.calls)
            std::raise(SIGSTOP);
    return h.framework();
}
