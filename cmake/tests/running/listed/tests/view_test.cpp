/*
 * Reaches the client pointer through runningSession.h; drive() only names it.
 */
#include "runningSession.h"

void drive()
{
    (void)lobbyClientNS::client;
}
