// A player's queue of results made in advance: one array used as a ring.
// A spin adds a result at the back and takes one from the front; a chunked
// double-ended queue would allocate and free a chunk every few spins and
// spread a player's few results over blocks far apart in the heap, which a
// crowd of players pays for in cache misses. The ring grows (doubling) when
// full and otherwise keeps its room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "prefetchLines.h"
#include "slotsResult.h"

namespace QV_SERVER_NS {

class resultRing {
    template <bool isConst>
    class walker {
        using ring = std::conditional_t<isConst, const resultRing, resultRing>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = tag_SLOTS_RESULT;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<isConst, const tag_SLOTS_RESULT*, tag_SLOTS_RESULT*>;
        using reference = std::conditional_t<isConst, const tag_SLOTS_RESULT&, tag_SLOTS_RESULT&>;

        walker() = default;
        walker(ring* r, size_t i) : owner(r), at(i) {}
        reference operator*() const { return (*owner)[at]; }
        pointer operator->() const { return &(*owner)[at]; }
        walker& operator++()
        {
            ++at;
            return *this;
        }
        walker operator++(int)
        {
            walker was = *this;
            ++at;
            return was;
        }
        bool operator==(const walker& o) const { return at == o.at && owner == o.owner; }

    private:
        ring* owner = nullptr;
        size_t at = 0;
    };

public:
    using value_type = tag_SLOTS_RESULT;
    using iterator = walker<false>;
    using const_iterator = walker<true>;

    resultRing() = default;
    resultRing(const resultRing& o) { *this = o; }
    resultRing& operator=(const resultRing& o);
    resultRing(resultRing&& o) noexcept { *this = std::move(o); }
    resultRing& operator=(resultRing&& o) noexcept
    {
        slots = std::move(o.slots);
        mask = std::exchange(o.mask, 0);
        head = std::exchange(o.head, 0);
        count = std::exchange(o.count, 0);
        return *this;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    tag_SLOTS_RESULT& operator[](size_t i) { return slots[(head + i) & mask]; }
    const tag_SLOTS_RESULT& operator[](size_t i) const { return slots[(head + i) & mask]; }
    tag_SLOTS_RESULT& front() { return slots[head]; }
    const tag_SLOTS_RESULT& front() const { return slots[head]; }
    tag_SLOTS_RESULT& back() { return (*this)[count - 1]; }
    const tag_SLOTS_RESULT& back() const { return (*this)[count - 1]; }

    void push_back(const tag_SLOTS_RESULT& r);
    void push_front(const tag_SLOTS_RESULT& r);
    void pop_front()
    {
        head = (head + 1) & mask;
        --count;
    }
    void clear()
    {
        head = 0;
        count = 0;
    }
    template <typename It>
    void assign(It first, It last)
    {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }

    // Asks for the lines of the oldest result and of the slot the next one
    // made goes to, which a spin takes and fills.
    void prefetchEnds() const
    {
        if (!slots)
            return;
        prefetchLines<true>(&slots[head], sizeof(tag_SLOTS_RESULT));
        prefetchLines<true>(&slots[(head + count) & mask], sizeof(tag_SLOTS_RESULT));
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

private:
    void grow();
    std::unique_ptr<tag_SLOTS_RESULT[]> slots;
    size_t mask = 0; // room - 1; the room is a power of two
    size_t head = 0;
    size_t count = 0;
};

} // namespace QV_SERVER_NS
