/*
 * Includes runningSession.h by its session/ path and names the client pointer.
 */
#include "session/runningSession.h"

void show()
{
    (void)lobbyClientNS::client;
}
