// The machine art joins artgen as its mode "machines" (machinesRun.cpp).
#include "artgen.h"
#include "machinesRun.h"

namespace {

int machines(int argc, char** argv)
{
    return machineart::runMachines(argc - 1, argv + 1);
}

artgen::modeRegistrar const mode("machines", machines, MACHINES_USAGE);

} // namespace
