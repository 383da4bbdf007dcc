// The slots client module's two exports, the only symbols it shows: the
// lobby finds them by name, starts the game through the first and frees the
// module's process-wide resources through the second.
#include <mMemory.h>

#include <new>

#include "dialogSeams.h"
#include "slotsClient.h"

#define SLOTS_CLIENT_EXPORT extern "C" __attribute__((visibility("default")))

SLOTS_CLIENT_EXPORT lobbyClientNS::gameClient* gameEntryPoint(lobbyClientNS::lobbyServices const* services,
                                                              lobbyClientNS::gameClientListener* listener)
{
    // The session opens the client's real dialogs.
    static slotsClientNS::dialogSeams dialogs;
    if (&slotsClientNS::seams() != &dialogs)
        slotsClientNS::setSeams(&dialogs);
    return slotsClientNS::slotsGameEntry(services, listener);
}

SLOTS_CLIENT_EXPORT void gameCleanupEntry()
{
    slotsClientNS::slotsGameCleanup();
}

// Memory the module allocates is freed by the module, through the
// framework's allocator; the operators stay inside the module (the export
// list keeps them local). Under the sanitizers the framework's operators are
// replaced by the sanitizer's own: the module then binds to those too, so
// that an object it makes and the framework deletes (a suitcase, a sprite)
// meets one allocator, and a real mismatch (an array freed as one object)
// is still reported.
#ifndef QV_SANITIZED
void* operator new(std::size_t n)
{
    void* p = Qor::mMemory::malloc(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, std::nothrow_t const&) noexcept
{
    return Qor::mMemory::malloc(n);
}
void* operator new[](std::size_t n)
{
    void* p = Qor::mMemory::mallocA(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept
{
    return Qor::mMemory::mallocA(n);
}
void operator delete(void* p) noexcept
{
    Qor::mMemory::free(p);
}
void operator delete(void* p, std::nothrow_t const&) noexcept
{
    Qor::mMemory::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Qor::mMemory::free(p);
}
void operator delete[](void* p) noexcept
{
    Qor::mMemory::freeA(p);
}
void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    Qor::mMemory::freeA(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Qor::mMemory::freeA(p);
}
#endif
