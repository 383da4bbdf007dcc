// Foyerly: the lobby client program.
#include "commandLine.h"
#include "program.h"

namespace {

constexpr char kUsage[] =
    "usage: Foyerly [SWITCH | COMMAND-LINE-FILE]...\n"
    "  /u=NAME /p=PASSWORD  user name; the password only from a command-line file\n"
    "  /o | /s              log in online or offline (stand-alone) with /u\n"
    "  /g=GAME /r=RESERVATION /k=TICKET /m=LOBBY\n"
    "                       game to start, seat reservation, ticket, owning lobby\n"
    "  /v=HOST /t=PORT      the online lobby's name server (written to config.txt)\n"
    "  /x=X /y=Y            window position\n"
    "  /q                   quiet start\n"
    "  /tulk /tulkd /kivo /mce  edition flags, media-centre start\n"
    "  A command-line file holds switches; it is looked for in the preferences and\n"
    "  application-support folders, beside the program, then in the working folder.\n";

} // namespace

int main(int argc, char** argv)
{
    // Switches start with '/' and files are named plainly: an argument
    // written as an option is a mistake, answered before any window opens.
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return toolcli::usage(kUsage);
    return lobbyClientNS::runFoyerly(argc, argv);
}
