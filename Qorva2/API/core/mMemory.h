// The framework's allocation layer. Every object allocation of the library,
// and of every program and module bound to it, goes through here: memory comes
// from the system heap, and when the heap refuses, the chain of low-memory
// handlers is asked to release what it can before the heap is tried again.
//
// The library defines the global allocation operators on top of this layer:
// the throwing forms of new run the handlers and then throw std::bad_alloc;
// the nothrow forms return null; every delete (plain, sized, aligned,
// nothrow) returns the block to the layer. Code that tests new for null must
// use new (std::nothrow).
#pragma once

#include <cstddef>

namespace Qor {

class mLowMemHandler;

class mMemory {
public:
    // size bytes from the heap, or null when the heap refuses even after the
    // low-memory handlers released what they could. 0 goes to the heap as is.
    static void* malloc(size_t size);
    static void* mallocA(size_t size);
    // The same with the given alignment (a power of two); free with free().
    static void* mallocAligned(size_t size, size_t alignment);
    // Null is ignored.
    static void free(void* p);
    static void freeA(void* p);

    // Puts h at the head of the chain (asked first). Only for a handler that
    // was removed before: a handler's constructor already adds it.
    static void addLowMemHandler(mLowMemHandler* h);
    // Unlinks h and clears its link; a handler not in the chain is ignored.
    static void removeLowMemHandler(mLowMemHandler* h);

    // Head of the chain, newest first; null when there is no handler.
    static mLowMemHandler* lmHandlers;

private:
    // One pass over the chain; true when some handler released memory.
    static bool askLowMemHandlers();
};

// A releaser of memory that can be rebuilt later. Constructing one puts it at
// the head of the chain; destroying it takes it out.
class mLowMemHandler {
public:
    mLowMemHandler();
    virtual ~mLowMemHandler();

    // Releases what it can; true only when memory was really released (the
    // allocation retries for as long as some handler reports true).
    virtual bool onMemAllocFail() = 0;

    mLowMemHandler(const mLowMemHandler&) = delete;
    mLowMemHandler& operator=(const mLowMemHandler&) = delete;

private:
    friend class mMemory;
    mLowMemHandler* next = nullptr; // the next (older) handler in the chain
};

} // namespace Qor
