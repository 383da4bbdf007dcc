// The lobby server's codecs and message table (its dispatchers and codec
// object are lobbyServerDispatch.cpp's: a program that has dispatchers of
// its own takes the table alone).
#include "lobbyServerCodec.h"

#include "codecInstance.inc"
