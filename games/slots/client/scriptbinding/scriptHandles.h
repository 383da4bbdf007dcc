// Handles of the objects scripts create (bitmaps, layers, animation streams,
// videos, sound streams, dialogs). A script word cannot hold an object's
// address, and a script may hand back any number, so a script sees a 32-bit
// handle: a slot index and that slot's generation. A handle of the wrong
// kind, of a freed object or one never issued finds nothing; 0 is never a
// handle.
#pragma once

#include <cstdint>
#include <vector>

namespace slotsvm {

enum class HandleKind : std::uint8_t {
    bitmap = 1,
    layer,
    animStream,
    video,
    soundStream,
    dialog,
    funkySound,
    alphaMap
};

class HandleTable {
public:
    // A new handle for object (not null).
    std::uint32_t add(HandleKind kind, void* object);
    // The object of a live handle of that kind, else null.
    void* find(std::uint32_t handle, HandleKind kind) const;
    // Forgets a handle; its object is the caller's. False when it was not live.
    bool remove(std::uint32_t handle);
    std::size_t live() const;

private:
    struct Slot {
        void* object = nullptr;
        HandleKind kind = HandleKind::bitmap;
        std::uint16_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    Slot const* slotOf(std::uint32_t handle) const;
};

} // namespace slotsvm
