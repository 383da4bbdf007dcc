// The client's dispatchers and codec object over its message table.
#include "slotsClientCodec.h"

#include "codecDispatchers.inc"
