/*
 * Names the client pointer declared through runningSession.h and discards its value.
 */
#include "runningSession.h"

void start()
{
    (void)lobbyClientNS::client;
}
