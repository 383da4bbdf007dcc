/*
 * Answers each of these dialog requests with false and, when an application object exists, a log
 * line naming what was skipped. The arguments are not looked at, so a caller has to cope with the
 * refusal.
 */
#include "dialogSeams.h"

#include "mApp.h"

namespace lobbyClientNS {

namespace {

bool skipped(char const* what)
{
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("Lobby dialog not built yet: %s skipped.", what);
    return false;
}

} // namespace

bool openAskJoinGroup(Client&, char const*, char const*, char const*) { return skipped("the join request"); }

bool appendPlayersList(Client&, char const*) { return skipped("the players list"); }

bool openAskRejoin(Client&, void*) { return skipped("the rejoin question"); }

bool openTellMigrate(Client&) { return skipped("the migration notice"); }

bool openFoundUser(Client&, char const*, char const*) { return skipped("the found-user answer"); }

} // namespace lobbyClientNS
