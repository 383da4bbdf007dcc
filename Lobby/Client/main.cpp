// Foyerly: the lobby client program.
#include "program.h"

int main(int argc, char** argv)
{
    return lobbyClientNS::runFoyerly(argc, argv);
}
