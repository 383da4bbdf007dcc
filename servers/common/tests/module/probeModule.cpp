// A stand-in server module for the tests: the server framework compiled into
// a shared object in the module's own namespace, with a few C entry points
// that reach its process-wide lists and counters.
#include <cstdint>
#include <cstdio>
#include <string>

#include "serverHelper.h"
#include "userQueue.h"

#define PROBE_CAT2(a, b) a##b
#define PROBE_CAT(a, b) PROBE_CAT2(a, b)
#define PROBE_ENTRY(type, name) extern "C" __attribute__((visibility("default"))) type PROBE_CAT(PROBE_PREFIX, name)

namespace QV_SERVER_NS {

PROBE_ENTRY(void, _addUser)(const char* name)
{
    userQueue::append(name, "", nullptr, 0, nullptr, "");
}

PROBE_ENTRY(int, _userCount)()
{
    int n = 0;
    for (userQueue* u = userQueue::getHead(); u; u = u->getNext())
        ++n;
    return n;
}

PROBE_ENTRY(bool, _findUser)(const char* name)
{
    return userQueue::find(name, "") != nullptr;
}

// The module's lists emptied and its guest count from the start, as the
// module was loaded: a test after it counts from there again.
PROBE_ENTRY(void, _freeAll)()
{
    userQueue::freeAll();
    guestNumber = 1;
}

PROBE_ENTRY(void, _nextGuest)(char* out, int size)
{
    std::string name;
    std::string empty;
    serverHelper::validateGuestName("x", name, &empty);
    snprintf(out, size_t(size), "%s", name.c_str());
}

PROBE_ENTRY(uint32_t, _guestNumber)()
{
    return guestNumber;
}

} // namespace QV_SERVER_NS
