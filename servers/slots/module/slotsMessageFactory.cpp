// The module's dispatchers and codec object over the slots server's message
// table.
#include "slotsServerCodec.h"

#include "codecDispatchers.inc"
