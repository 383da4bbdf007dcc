// The whole machine catalogue in the machine factory: the one call the
// server module, slotmath and the tests make before asking for machines.
// It lives in the machine library, above the server core, so that the core
// never names a machine family.
#pragma once

namespace QV_SERVER_NS {

// Registers every machine family the server carries.
void registerAllMachines();

} // namespace QV_SERVER_NS
