/*
 * Decides whether a session can run online, offline or not at all, and starts it. askOnline checks
 * the installed modules through verifyOnline, corrects the mode asked for on the command line and
 * passes the details to addClient. addClient settles the server settings before it makes the
 * Client, because the Client's constructor already loads the networking library and connects. Once
 * networking has begun, the add-on module is loaded too, and releaseDefaultModule later unloads
 * it.
 */
#include "login.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "client.h"
#include "cmdLine.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mError.h"
#include "mIniFile.h"
#include "mModule.h"
#include "program.h"
#include "screenNames.h"
#include "serverLocation.h"

namespace lobbyClientNS {

bool (*gAskOnline)() = askOnline;

namespace {

// The optional add-on module, loaded from the application folder only.
void* defaultModule = nullptr;

bool moduleExists(char const* name)
{
    // A lookup that throws counts as a module that is not installed, so callers only have to
    // handle true and false.
    try {
        return Qor::mModule::exists(name);
    } catch (Qor::mError const&) {
        return false;
    }
}

void showErrorMessage(char const* text) { gTextHook(textKind::systemMessage, text); }

char const* const kIncomplete =
    "Your installation is incomplete. Missing both Vorsk3 and Vorsk3OL. Please re-install.";

std::string executableFolder()
{
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminator, so the string is built from the returned length.
    std::string p(path, static_cast<size_t>(n));
    // "/opt/lobby/Foyerly" gives "/opt/lobby". A program directly in "/" gives an empty folder,
    // which loadDefaultModule treats like a failed lookup.
    return p.substr(0, p.rfind('/'));
}

void loadDefaultModule()
{
    std::string folder = executableFolder();
    if (folder.empty())
        return;
    std::string path = folder + "/mDefault.so";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // A path with a slash keeps dlopen from searching the library folders. RTLD_NOW resolves the
    // module's functions at once, so an unusable module gives null here and not a failure at a
    // later call.
    defaultModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!defaultModule)
        return;
    if (auto go = reinterpret_cast<void (*)()>(::dlsym(defaultModule, "go")))
        go();
}

} // namespace

bool netInit() { return true; }

void netCleanup() {}

void releaseDefaultModule()
{
    if (!defaultModule)
        return;
    // The module's own "release" has to run before dlclose, which may unmap its code.
    if (auto release = reinterpret_cast<void (*)()>(::dlsym(defaultModule, "release")))
        release();
    ::dlclose(defaultModule);
    defaultModule = nullptr;
}

bool verifyOnline(bool& onlineOK, bool& offlineOK)
{
    // Offline play needs both modules, online play just the one: with Vorsk3 alone neither mode is
    // possible.
    offlineOK = moduleExists("Hallmoot3") && moduleExists("Vorsk3");
    onlineOK = moduleExists("Vorsk3OL");
    if (!onlineOK && !offlineOK) {
        // The notice needs the lobby dialog archive; without it the program
        // cannot go on.
        showErrorMessage("Fatal error: This installation is not complete. Please reinstall.");
        preShutdown();
        Qor::mApp::app->shutdown(0);
    }
    return onlineOK || offlineOK;
}

bool askOnline()
{
    bool onlineOK = false, offlineOK = false;
    if (!verifyOnline(onlineOK, offlineOK))
        showErrorMessage(kIncomplete);
    if (!doKIVO && clP) {
        // A mode whose module is missing is swapped for the other one. The swap comes before the
        // test for a name and password, since only an online login needs them.
        if (clP->online && !onlineOK)
            clP->online = false;
        if (!clP->online && !offlineOK)
            clP->online = true;
        if (!clP->online || (!clP->user.empty() && !clP->password.empty()))
            return addClient(clP->online, clP->user.c_str(), clP->password.c_str(), doTULK);
    }
    bRestarting = false;
    if (Qor::mApp::display)
        Qor::mApp::display->setWindowTitle("Tavrel Games");
    // The login dialog and its backdrop come from the lobby's archives.
    Qor::mApp::app->writeLog("No login dialog: the lobby dialog archive is not installed");
    return false;
}

void updateServerPort(char const* url, char const* port)
{
    Qor::mIniFile ini("config.txt");
    ini.setStr("Server", "nameServerURL", url);
    ini.setStr("Server", "nameServerPort", port);
}

bool addClient(bool online, char const* user, char const* password, bool tulk)
{
    if (client)
        return false;
    if (online && forceServerLocationCheck) {
        // The login goes on when the server-location file has come or failed.
        if (fetchServerLocations(user, password, tulk))
            return true;
        // No web host to ask: the last "config.txt" is used.
        forceServerLocationCheck = false;
        Qor::mApp::app->writeLog("No server-location host set: the server-location file was not fetched");
        showErrorMessage("Unable to download the server location file. Attempting to connect to the server you "
                         "last used.");
    }
    Qor::mApp::app->setProfileString("Lobby", tulk ? "TULKusername" : "username", user);
    // One setting given alone is completed here: a port without a server takes the server from the
    // profile, and a server without a port takes the fixed default port.
    if (online && (setServer || setPort)) {
        if (!setServer)
            std::snprintf(serverURL, sizeof serverURL, "%s",
                          Qor::mApp::app->getProfileString("Lobby", "defaultServer", "127.0.0.1"));
        if (!setPort)
            std::snprintf(serverPort, sizeof serverPort, "%s", "9001");
        updateServerPort(serverURL, serverPort);
    }
    std::string name(user ? user : "");
    if (tulk)
        normalizeName(name);
    client = new Client(name.c_str(), password, online, g_gameName ? g_gameName->c_str() : nullptr, gAuthTicket);
    delete g_gameName;
    g_gameName = nullptr;
    // user and password may point into clP, as they do when askOnline calls, so it is wiped and
    // deleted only after the Client has copied them.
    if (clP) {
        std::fill(clP->password.begin(), clP->password.end(), '\0');
        delete clP;
        clP = nullptr;
    }
    if (!client->netInitFailed) {
        loadDefaultModule();
        return true;
    }
    Client* failed = client;
    delete failed;
    return false;
}

} // namespace lobbyClientNS
