// The record of the lobby client's replaceable edges.
#include "clientSeams.h"

#include "client.h"
#include "dlgHooks.h"
#include "httpDownloader.h"
#include "login.h"
#include "mModule.h"
#include "updater.h"

namespace lobbyClientNS {

// The product's operations, each beside the code it belongs to.
void defaultTextHook(Client* session, textKind kind, char const* text);
bool moduleExists(char const* name);
std::int64_t systemTime();
void moveDisplayWindow(int x, int y);
void startGame(Client& c, char const* module, char const* service);
void cancelRunningDownload(Client* session);
bool queueDownload(Client& session, char const* file, bool online, char const* url);
Qor::mSuitCase* programArchive();

// Builds a fresh record by value, so calling it leaves the one in force as it is until the result
// is assigned through seams().
clientSeams productSeams()
{
    // Filled by position, so the order must follow the fields of clientSeams; a field added at its
    // end and left out here would be null. recordSeen starts null.
    return clientSeams{defaultTextHook,   nullptr,        askOnline,         moduleExists,          systemTime,
                       moveDisplayWindow, startGame,      queueDownload,     cancelRunningDownload, showStatsPage,
                       launchUpdater,     programArchive, Qor::mModule::load};
}

clientSeams& seams()
{
    // Built once, on the first call; a Client given this reference sees later replacements too.
    static clientSeams inForce = productSeams();
    return inForce;
}

} // namespace lobbyClientNS
