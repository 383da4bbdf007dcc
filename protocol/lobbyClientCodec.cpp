// The lobby client's codecs, message table, dispatchers and codec object.
#include "lobbyClientCodec.h"

#define QV_CODEC_DISPATCHERS
#include "codecInstance.inc"
