// Root object: the process-wide list of live framework objects, the mark,
// owner tags and keyed extension blocks.
#include "mThing.h"

#include <cstring>
#include <new>
#include <unordered_map>

namespace Qor {

char const mThing::_stdMark[4] = {'m', 'T', 'H', 'G'};
mThing* mThing::allThings = nullptr;
mThing* mThing::lastThing = nullptr;
std::uint16_t mThing::nextType = 65;

// One zero-filled heap block: the header, then the data area of the
// requested size plus three spare zero bytes.
struct mThing::extBlock {
    std::uint16_t key;
    std::uint32_t size;
    extBlock* next;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

namespace {
constexpr std::size_t kExtSpare = 3;

// Each live object's predecessor in the list, so that an object leaves it
// without a walk: a client drops thousands of objects at a time, and a walk
// to each would cost the square of their number. Never freed, as objects
// may outlive every other static.
std::unordered_map<mThing const*, mThing*>& predecessors()
{
    static auto* before = new std::unordered_map<mThing const*, mThing*>();
    return *before;
}
} // namespace

mThing::mThing() : thingType(0), secondType(0), owner(nullptr), next(nullptr), extensions(nullptr)
{
    std::memcpy(mark, _stdMark, sizeof mark);
    predecessors()[this] = lastThing;
    if (lastThing)
        lastThing->next = this;
    else
        allThings = this;
    lastThing = this;
}

mThing::~mThing()
{
    while (extensions) {
        extBlock* b = extensions;
        extensions = b->next;
        delete[] reinterpret_cast<unsigned char*>(b);
    }
    // Unlink from the process-wide list.
    auto& before = predecessors();
    auto it = before.find(this);
    if (it != before.end()) {
        mThing* prev = it->second;
        before.erase(it);
        if (prev)
            prev->next = next;
        else
            allThings = next;
        if (next)
            before[next] = prev;
        else
            lastThing = prev;
    }
    next = nullptr;
}

void* mThing::getMethod(std::uint32_t)
{
    return nullptr;
}

void mThing::internalSaferDelete()
{
    delete this;
}

void* mThing::allocExtension(std::uint16_t key, std::uint32_t size)
{
    if (key == 0 || (key != thingType && key != secondType) || getExtension(key))
        return nullptr;
    std::size_t total = sizeof(extBlock) + static_cast<std::size_t>(size) + kExtSpare;
    unsigned char* raw = new (std::nothrow) unsigned char[total]();
    if (!raw)
        return nullptr;
    extBlock* b = reinterpret_cast<extBlock*>(raw);
    b->key = key;
    b->size = size;
    b->next = extensions;
    extensions = b;
    return b->data();
}

void* mThing::getExtension(std::uint16_t key) const
{
    for (extBlock* b = extensions; b; b = b->next)
        if (b->key == key)
            return b->data();
    return nullptr;
}

bool mThing::isStdThing(void const* p)
{
    if (!p)
        return false;
    return std::memcmp(static_cast<char const*>(p) + sizeof(void*), _stdMark, sizeof _stdMark) == 0;
}

mThing* mThing::findFirst(void* owner)
{
    for (mThing* t = allThings; t; t = t->next)
        if (!owner || t->owner == owner)
            return t;
    return nullptr;
}

mThing* mThing::findNext(mThing const* after, void* owner)
{
    if (!after)
        return findFirst(owner);
    if (!isStdThing(after))
        return nullptr;
    for (mThing* t = after->next; t; t = t->next)
        if (!owner || t->owner == owner)
            return t;
    return nullptr;
}

void mThing::deleteAll(void* owner)
{
    if (!owner)
        return;
    mThing* previous = nullptr;
    for (;;) {
        mThing* t = findFirst(owner);
        if (!t)
            return;
        if (t == previous) {
            // It refused to go: drop its owner so that it is not found again.
            t->owner = nullptr;
            continue;
        }
        previous = t;
        // Disposing of one object may delete others: restart from the head.
        t->internalSaferDelete();
    }
}

std::uint16_t mThing::allocType()
{
    return ++nextType;
}

mThing* mThing::createThing(internalType, ...)
{
    return nullptr;
}

} // namespace Qor
