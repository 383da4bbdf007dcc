// The handle table: handle = (slot index + 1) << 16 | generation, so 0 is
// never issued and a reused slot gives different handles.
#include "scriptHandles.h"

namespace slotsvm {

// Gives out, looks up and retires handles over a vector of slots that never shrinks. add takes the
// most recently freed slot before it grows the vector, find and remove both go through slotOf, and
// a null object marks a slot as free.
std::uint32_t HandleTable::add(HandleKind kind, void* object)
{
    if (!object)
        return 0;
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // The slot number, index + 1, has 16 bits: the last index given out, 0xFFFE, makes it
        // 0xFFFF.
        if (slots.size() >= 0xFFFF)
            return 0; // no room: the built-in behaves as when creation fails
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s.object = object;
    s.kind = kind;
    return ((index + 1) << 16) | s.generation;
}

HandleTable::Slot const* HandleTable::slotOf(std::uint32_t handle) const
{
    std::uint32_t index = (handle >> 16);
    if (index == 0 || index > slots.size())
        return nullptr;
    Slot const& s = slots[index - 1];
    if (!s.object || s.generation != (handle & 0xFFFF))
        return nullptr;
    return &s;
}

void* HandleTable::find(std::uint32_t handle, HandleKind kind) const
{
    Slot const* s = slotOf(handle);
    return s && s->kind == kind ? s->object : nullptr;
}

bool HandleTable::remove(std::uint32_t handle)
{
    if (!slotOf(handle))
        return false;
    std::uint32_t index = (handle >> 16) - 1;
    Slot& s = slots[index];
    s.object = nullptr;
    // Slot 0 first gives 0x00010001 and after a removal 0x00010002, so the old handle no longer
    // matches; the wrap skips 0.
    s.generation = static_cast<std::uint16_t>(s.generation == 0xFFFF ? 1 : s.generation + 1);
    freeSlots.push_back(index);
    return true;
}

std::size_t HandleTable::live() const
{
    return slots.size() - freeSlots.size();
}

} // namespace slotsvm
