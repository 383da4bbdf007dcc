// How the second-series and line-pay machines enter the video registry: a
// maker per class, the pay of a line by the machine's own pay rows, and an
// offer only of the machines whose data is built in.
#pragma once

#include <cstddef>
#include <memory>

#include "video2Data.h"
#include "video2Machine.h"
#include "videoFamily.h"

namespace QV_SERVER_NS {

template <class M>
std::unique_ptr<SlotsMachine> makeVideo2()
{
    return std::make_unique<M>();
}

// The pay of one line's symbols by the machine's pay rows alone.
template <uint32_t Id>
int32_t video2LinePart(SpinContext&, const uint32_t* sym)
{
    const v2Data* d = findVideo2Data(Id);
    return d ? linePartPay(*d, sym) : 0;
}

template <uint32_t Id>
constexpr videoMachineEntry video2Entry(machineMaker make)
{
    return {Id, make, video2LinePart<Id>, videoSeries::second};
}

// Adds the entries whose data is built in; without it a machine would have
// no strips to stand on, so it is not offered.
void addVideo2Entries(const videoMachineEntry* entries, size_t count);

} // namespace QV_SERVER_NS
