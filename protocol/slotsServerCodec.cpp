// The slots game server's codecs and message table.
#include "slotsServerCodec.h"

#include "codecInstance.inc"
