// The lobby server's dispatchers and codec object, over its message table
// (lobbyServerCodec.cpp).
#include "lobbyServerCodec.h"

#include "codecDispatchers.inc"
