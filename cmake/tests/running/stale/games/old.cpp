/*
 * Receives its client by reference from the caller and leaves it unused.
 */
#include "client.h"

void old(lobbyClientNS::Client& session)
{
    (void)session;
}
