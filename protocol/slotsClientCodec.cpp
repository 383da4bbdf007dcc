// The slots client's codecs and message table.
#include "slotsClientCodec.h"

#include "codecInstance.inc"
