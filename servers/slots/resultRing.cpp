/*
 * Adds results at either end of the ring and copies rings, moving the results to a larger array,
 * oldest first, when no slot is free.
 */
#include "resultRing.h"

namespace QV_SERVER_NS {

resultRing& resultRing::operator=(const resultRing& o)
{
    if (this != &o)
        assign(o.begin(), o.end());
    return *this;
}

void resultRing::grow()
{
    // Sixteen hold the ten or twenty results most machines keep queued.
    const size_t room = slots ? 2 * (mask + 1) : 16;
    auto bigger = std::make_unique_for_overwrite<tag_SLOTS_RESULT[]>(room);
    for (size_t i = 0; i < count; ++i)
        bigger[i] = (*this)[i];
    slots = std::move(bigger);
    mask = room - 1;
    head = 0;
}

void resultRing::push_back(const tag_SLOTS_RESULT& r)
{
    if (!slots || count == mask + 1)
        grow();
    slots[(head + count) & mask] = r;
    ++count;
}

void resultRing::push_front(const tag_SLOTS_RESULT& r)
{
    if (!slots || count == mask + 1)
        grow();
    // From head 0 the subtraction wraps around and the mask makes it the last slot, 15 of 16.
    head = (head - 1) & mask;
    slots[head] = r;
    ++count;
}

} // namespace QV_SERVER_NS
