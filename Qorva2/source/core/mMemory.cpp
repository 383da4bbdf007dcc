// The allocation layer and the global allocation operators built on it.
#include "mMemory.h"

#include <cstdlib>
#include <new>

namespace Qor {

mLowMemHandler* mMemory::lmHandlers = nullptr;

// Asks every handler once, newest first. The successor is taken before the
// call so that a handler may unlink or delete itself. Every handler is asked,
// also after one has reported success.
bool mMemory::askLowMemHandlers()
{
    bool released = false;
    for (mLowMemHandler* h = lmHandlers; h;) {
        mLowMemHandler* succ = h->next;
        if (h->onMemAllocFail())
            released = true;
        h = succ;
    }
    return released;
}

namespace {

// One heap call and one test on the common path; the chain is walked only
// after the heap has refused, and the heap is asked again for as long as a
// whole pass over the chain released something.
template <class Alloc>
inline void* allocWithRetry(Alloc alloc, bool (*askHandlers)())
{
    for (;;) {
        if (void* p = alloc())
            return p;
        if (!askHandlers())
            return nullptr;
    }
}

} // namespace

void* mMemory::malloc(size_t size)
{
    return allocWithRetry([size] { return std::malloc(size); }, &askLowMemHandlers);
}

void* mMemory::mallocA(size_t size)
{
    return allocWithRetry([size] { return std::malloc(size); }, &askLowMemHandlers);
}

void* mMemory::mallocAligned(size_t size, size_t alignment)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    return allocWithRetry(
        [size, alignment]() -> void* {
            void* p = nullptr;
            return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
        },
        &askLowMemHandlers);
}

void mMemory::free(void* p)
{
    if (p)
        std::free(p);
}

void mMemory::freeA(void* p)
{
    if (p)
        std::free(p);
}

void mMemory::addLowMemHandler(mLowMemHandler* h)
{
    if (!h)
        return;
    // A handler already in the chain stays where it is: linking it a second
    // time would tie the chain into a loop.
    for (mLowMemHandler* c = lmHandlers; c; c = c->next)
        if (c == h)
            return;
    h->next = lmHandlers;
    lmHandlers = h;
}

void mMemory::removeLowMemHandler(mLowMemHandler* h)
{
    if (!h)
        return;
    for (mLowMemHandler** link = &lmHandlers; *link; link = &(*link)->next) {
        if (*link == h) {
            *link = h->next;
            h->next = nullptr;
            return;
        }
    }
}

mLowMemHandler::mLowMemHandler()
{
    mMemory::addLowMemHandler(this);
}

mLowMemHandler::~mLowMemHandler()
{
    mMemory::removeLowMemHandler(this);
}

} // namespace Qor

// Global allocation operators: every form routes to the layer above.

void* operator new(std::size_t size)
{
    if (void* p = Qor::mMemory::malloc(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = Qor::mMemory::mallocA(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Qor::mMemory::malloc(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Qor::mMemory::mallocA(size);
}

void* operator new(std::size_t size, std::align_val_t al)
{
    if (void* p = Qor::mMemory::mallocAligned(size, static_cast<std::size_t>(al)))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t al)
{
    if (void* p = Qor::mMemory::mallocAligned(size, static_cast<std::size_t>(al)))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return Qor::mMemory::mallocAligned(size, static_cast<std::size_t>(al));
}

void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return Qor::mMemory::mallocAligned(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p) noexcept
{
    Qor::mMemory::freeA(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Qor::mMemory::freeA(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Qor::mMemory::freeA(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    Qor::mMemory::freeA(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Qor::mMemory::freeA(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Qor::mMemory::free(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Qor::mMemory::freeA(p);
}
