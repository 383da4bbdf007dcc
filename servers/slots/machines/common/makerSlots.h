// Factory makers for the machines of a family's run-time list: the factory
// takes a plain function per id, so the family gets one function per slot of
// its list, each making the machine at its index. A list longer than its
// slots is a build fault the factory test catches.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "machineFactory.h"

namespace QV_SERVER_NS {

using indexedMaker = std::unique_ptr<SlotsMachine> (*)(size_t index);

template <indexedMaker Make, size_t I>
std::unique_ptr<SlotsMachine> makeSlot()
{
    return Make(I);
}

template <indexedMaker Make, size_t... I>
constexpr std::array<machineMaker, sizeof...(I)> makerSlots(std::index_sequence<I...>)
{
    return {&makeSlot<Make, I>...};
}

// The makers of indices 0 .. Slots - 1.
template <indexedMaker Make, size_t Slots>
constexpr std::array<machineMaker, Slots> makerSlots()
{
    return makerSlots<Make>(std::make_index_sequence<Slots>());
}

} // namespace QV_SERVER_NS
