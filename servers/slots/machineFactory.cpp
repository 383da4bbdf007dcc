#include "machineFactory.h"

#include <map>

#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

std::map<uint32_t, machineMaker>& table()
{
    // Built on first use, so a maker registered from another file's static initialiser finds a
    // ready table.
    static std::map<uint32_t, machineMaker> makers;
    return makers;
}

} // namespace

void machineFactory::add(uint32_t id, machineMaker make)
{
    // A null maker is ignored and leaves an earlier one in place.
    if (make)
        table()[id] = make;
}

void machineFactory::remove(uint32_t id)
{
    table().erase(id);
}

void machineFactory::clear()
{
    table().clear();
}

machineMaker machineFactory::find(uint32_t id)
{
    auto it = table().find(id);
    return it == table().end() ? nullptr : it->second;
}

size_t machineFactory::size()
{
    return table().size();
}

std::unique_ptr<SlotsMachine> machineFactory::create(uint32_t id)
{
    machineMaker make = find(id);
    if (!make)
        make = find(kFallbackMachine);
    if (!make) {
        srvLog("WARNING: no machine for id %u and no stand-in machine %u", id, kFallbackMachine);
        return nullptr;
    }
    return make();
}

} // namespace QV_SERVER_NS
