// The "machines" mode of artgen: the machine art of the slots client.
#pragma once

#define MACHINES_USAGE "DUMP STYLEDIR OUTDIR [only=ID,ID,...] [check]"

namespace machineart {

// argv holds the mode's own arguments (after "machines"); returns the exit
// status: 0 built (or checked), 1 failed, 2 bad arguments.
int runMachines(int argc, char** argv);

} // namespace machineart
