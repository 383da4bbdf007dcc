/*
 * Builds the one lobby server on the first use of the module, counts further uses, and deletes it
 * when the last one ends.
 */
#include "moduleEntry.h"

#include <mError.h>

#include "gameList.h"
#include "lobbyServer.h"
#include "srvEnv.h"
#include "srvText.h"
#include "userQueue.h"

using namespace lobbyServerNS;

extern "C" void serverEntryPoint(serverStartRecord* record)
{
    if (record && record->zero == 0) {
        ModuleName = record->moduleName ? record->moduleName : "";
        if (srvIequal(ModuleName, "lobbyServerYB"))
            Prefix = "ybaddon3";
    }

    // A folder the host did not set is skipped inside; nothing may escape
    // into the host from here.
    try {
        // Runs after the record is read, because file names are matched against Prefix.
        iterateAddons();
    } catch (...) {
        srvLog("ERROR: collecting the add-on files failed; going on without them.");
    }

    if (!server) {
        usecount = 0;
        try {
            server = new Server;
            // Counted only once construction has succeeded, so after a failure the next entry
            // finds no server and tries again.
            usecount = 1;
        } catch (Qor::mError& e) {
            srvLog("Failed to create a server object - %s", srvOneLine(e.getMessage()).c_str());
            server = nullptr;
        } catch (...) {
            srvLog("Failed to create a Server object.");
            server = nullptr;
        }
    } else {
        ++usecount;
    }
}

extern "C" void serverCleanupEntry()
{
    freeAddons();
    if (usecount > 0)
        --usecount;
    if (usecount == 0 && server) {
        Server* s = server;
        // Cleared before the delete, so nothing the destructor calls finds the dying object here.
        server = nullptr;
        delete s;
    }
}
