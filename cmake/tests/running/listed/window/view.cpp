/*
 * Takes the client as a parameter, so no global is named.
 */
#include "client.h"

void show(lobbyClientNS::Client& session)
{
    (void)session;
}
