// The source-held tables of the first video series, by machine.
#include "video1ScriptTables.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

// Maps a machine id to its source file's stem and to the functions that list that source's tables.
// findVideo1Source searches the array by halves, so rows must stay in ascending id order or an id
// that is present may come back null. Ids played by one source, such as 2045 and 2047, get the
// same list.
constexpr video1Source kSources[] = {
    {2045, "diverMachines", diverMachineTables},
    {2046, "gluntMachine", gluntMachineTables},
    {2047, "diverMachines", diverMachineTables},
    {2048, "wenkixMachine", wenkixMachineTables},
    {2049, "trindlMachine", trindlMachineTables, pickScreenTables},
    {2050, "swobelMachine", swobelMachineTables, pickScreenTables},
    {3001, "wexfodMachine", wexfodMachineTables},
    {3002, "abductionMachines", abductionMachineTables},
    {3003, "scatterMachines", scatterMachineTables},
    {3004, "zkflantMachine", zkflantMachineTables},
    {3005, "abductionMachines", abductionMachineTables},
    {3006, "grumdoMachine", grumdoMachineTables, burgerTables},
    {3007, "velmMachine", velmMachineTables},
    {3008, "burglarMachines", burglarMachineTables, burgerTables},
    {3009, "burglarMachines", burglarMachineTables, burgerTables},
    {3012, "respinMachines", respinMachineTables},
    {3013, "dragonMachines", dragonMachineTables},
    {3015, "respinMachines", respinMachineTables},
    {3016, "dragonMachines", dragonMachineTables},
    {3017, "respinMachines", respinMachineTables},
    {3018, "scatterMachines", scatterMachineTables},
    {3021, "scatterMachines", scatterMachineTables},
    {5001, "morquilMachine", morquilMachineTables},
    {5002, "felmrixMachine", felmrixMachineTables},
    {7001, "wizzbokMachine", wizzbokMachineTables},
    {7002, "morquil2Machine", morquil2MachineTables},
    {7003, "prudoMachine", prudoMachineTables},
};

} // namespace

// The result points into the static array, so the caller must not free it.
const video1Source* findVideo1Source(uint32_t id)
{
    // Finds the first row whose id is not below the one asked for, which need not be a match: 3010
    // lands on 3012.
    auto it = std::lower_bound(std::begin(kSources), std::end(kSources), id,
                               [](const video1Source& s, uint32_t v) { return s.id < v; });
    // The end test must come first, since an id above 7003 leaves no row to read.
    return it != std::end(kSources) && it->id == id ? it : nullptr;
}

} // namespace QV_SERVER_NS
