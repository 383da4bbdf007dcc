// The lobby server's codecs, message table, dispatchers and codec object.
#include "lobbyServerCodec.h"

#define QV_CODEC_DISPATCHERS
#include "codecInstance.inc"
