#include "allMachines.h"

#include <array>

namespace QV_SERVER_NS {

// Each family's registration, as its own header declares it: the shared-pay
// and the video families' headers name the same helpers and cannot meet in
// one source.
void registerClassicMachines();
void registerSharedPayMachines();
void registerVideo1Machines();
void registerVideo2Machines();
void registerLinePayMachines();

void registerAllMachines()
{
    // A new family adds its registration here.
    constexpr std::array<void (*)(), 5> kFamilies = {registerClassicMachines, registerSharedPayMachines,
                                                     registerVideo1Machines, registerVideo2Machines,
                                                     registerLinePayMachines};
    for (auto family : kFamilies)
        family();
}

} // namespace QV_SERVER_NS
