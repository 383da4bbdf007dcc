// Root class of every framework object.
//
// Every framework object carries the mark "mTHG" right after its vtable
// pointer, a class number (thing type), an owner tag, a link in the
// process-wide list of live objects and keyed extension blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor {

// Kinds the generic factory mThing::createThing() knows. It knows none:
// the factory answers null for every value.
enum internalType : std::int32_t { itNone = 0 };

class mThing {
public:
    mThing();
    mThing(mThing const&) = delete;
    mThing& operator=(mThing const&) = delete;

    // Virtual slots, in this order: getMethod, internalSaferDelete, destructor.
    virtual void* getMethod(std::uint32_t id);
    // How bulk deletion disposes of the object; the root deletes it.
    virtual void internalSaferDelete();
    virtual ~mThing();

    // Extension blocks, keyed by the object's thing type or second type.
    // Returns the zero-filled data area, or null when refused.
    void* allocExtension(std::uint16_t key, std::uint32_t size);
    void* getExtension(std::uint16_t key) const;

    std::uint16_t getThingType() const { return thingType; }
    void* getOwner() const { return owner; }
    void setOwner(void* o) { owner = o; }
    mThing* getNextThing() const { return next; }

    // True when the 4 bytes after the first pointer-sized word at p are "mTHG".
    // p must be readable for pointer size + 4 bytes.
    static bool isStdThing(void const* p);
    static mThing* findFirst(void* owner);
    static mThing* findNext(mThing const* after, void* owner);
    static void deleteAll(void* owner);
    static std::uint16_t allocType();
    static mThing* createThing(internalType type, ...);

    static mThing* getAllThings() { return allThings; }
    static mThing* getLastThing() { return lastThing; }

    // The mark every framework object carries (no terminator is used).
    static char const _stdMark[4];

protected:
    struct extBlock;

    char mark[4];
    std::uint16_t thingType;  // set by each class's constructor
    std::uint16_t secondType; // 0; a second key for extension blocks
    void* owner;              // owner tag: compared, never dereferenced
    mThing* next;             // link in the process-wide list
    extBlock* extensions;     // newest extension block first

    static mThing* allThings;
    static mThing* lastThing;
    static std::uint16_t nextType;
};

} // namespace Qor
