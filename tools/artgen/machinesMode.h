// The "machines" mode of artgen: the machine art of the slots client.
#pragma once

namespace artgen {

// argv holds the mode's own arguments (after "machines"); returns the exit
// status: 0 built (or checked), 1 failed, 2 bad arguments.
int machinesMode(int argc, char** argv);

} // namespace artgen
