/*
 * Picks online or offline play at start and creates the single global client. askOnline tries the
 * login given on the command line first; otherwise it puts up the backdrop and the login dialog,
 * whose buttons come back through addClient. addClient saves the name, takes down the backdrop and
 * writes "config.txt" before it makes the client, and loads the add-on module only if the client
 * reports no network failure.
 */
#include "login.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "client.h"
#include "cmdLine.h"
#include "lobbyDialogs.h"
#include "loginDialog.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mError.h"
#include "mIniFile.h"
#include "mModule.h"
#include "mSuitCase.h"
#include "program.h"
#include "runState.h"
#include "runningSession.h"
#include "screenNames.h"
#include "serverLocation.h"

namespace lobbyClientNS {

namespace {

char const* const kIncomplete = "Your installation is incomplete. Missing both Vorsk3 and Vorsk3OL. Please re-install.";

// readlink writes no terminating zero, so the string is built from the returned length.
// "/opt/lobby/run" gives "/opt/lobby"; a failed call gives an empty string, on which
// loadDefaultModule gives up.
std::string executableFolder()
{
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    std::string p(path, static_cast<size_t>(n));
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
    // RTLD_NOW makes an unresolved symbol fail here, where it is handled, and not in a later call.
    // The handle is kept in run() for releaseDefaultModule.
    run().defaultModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!run().defaultModule)
        return;
    if (auto go = reinterpret_cast<void (*)()>(::dlsym(run().defaultModule, "go")))
        go();
}

} // namespace

bool moduleExists(char const* name)
{
    try {
        return Qor::mModule::exists(name);
    } catch (Qor::mError const&) {
        return false;
    }
}

void showErrorMessage(char const* text)
{
    seams().text(client, textKind::systemMessage, text);
}

void netCleanup() {}

void releaseDefaultModule()
{
    // The module's own release has to run before dlclose unmaps its code. Clearing the handle
    // makes a second call do nothing.
    if (!run().defaultModule)
        return;
    if (auto release = reinterpret_cast<void (*)()>(::dlsym(run().defaultModule, "release")))
        release();
    ::dlclose(run().defaultModule);
    run().defaultModule = nullptr;
}

// Offline play needs two modules, online play one: with only Vorsk3OL present the result is true,
// onlineOK is true and offlineOK false.
bool verifyOnline(bool& onlineOK, bool& offlineOK)
{
    offlineOK = seams().moduleExists("Hallmoot3") && seams().moduleExists("Vorsk3");
    onlineOK = seams().moduleExists("Vorsk3OL");
    if (!onlineOK && !offlineOK) {
        // The notice needs the lobby dialog archive; without it the program
        // cannot go on.
        if (Qor::mSuitCase* archive = openLobbyDlgSuitcase()) {
            delete archive;
            showErrorMessage("Fatal error: This installation is not complete. Please reinstall.");
        } else {
            preShutdown();
            Qor::mApp::app->shutdown(0);
        }
    }
    return onlineOK || offlineOK;
}

// False means that the command-line login failed or no login screen could be set up. True does not
// mean logged in: with the dialog up, the client comes later from its buttons.
bool askOnline()
{
    bool onlineOK = false, offlineOK = false;
    if (!verifyOnline(onlineOK, offlineOK))
        showErrorMessage(kIncomplete);
    cmdLineOptions& o = cmdLine();
    if (cmdLineLogin* given = o.clP.get(); given && !o.doKIVO) {
        if (given->online && !onlineOK)
            given->online = false;
        if (!given->online && !offlineOK)
            given->online = true;
        if (!given->online || (!given->user.empty() && !given->password.empty())) {
            // A name from the command line follows the rule of a typed one;
            // refused, it is said so and the login dialog asks instead.
            std::string name = given->user;
            // The check may strip characters from the name it is given, so it works on a copy, and
            // the stripped copy is what logs in.
            std::string const problem = loginNameProblem(name);
            if (problem.empty())
                return addClient(given->online, name.c_str(), given->password.c_str(), o.doTULK);
            showErrorMessage(("The user name given on the command line was not used. " + problem).c_str());
            o.clP.reset();
        }
    }
    program().restartDone();
    if (Qor::mApp::display) {
        std::string const title = Qor::mApp::app->getProfileString("Lobby", "windowTitle", "Tavrel Lobby");
        Qor::mApp::display->setWindowTitle(title.c_str());
    }
    if (!buildLoginBackdrop())
        return false;
    Qor::mSuitCase* archive = openLobbyDlgSuitcase();
    if (!archive) {
        Qor::mApp::app->writeLog("No login dialog: the lobby dialog archive is not installed");
        return false;
    }
    if (!verifyOnline(onlineOK, offlineOK)) {
        showErrorMessage(kIncomplete);
    } else if (onlineOK && o.doKIVO) {
        addClient(true, o.gUserName.c_str(), o.gPassword.c_str(), false);
    } else {
        // The instant-messaging edition has no login dialog of its own: its
        // player gets the ordinary one rather than a screen without a way on.
        if (o.doTULK)
            Qor::mApp::app->writeLog("No instant-messaging login: the ordinary login is shown");
        try {
            if (onlineOK)
                new checkOnline(archive, offlineOK);
            else
                new checkOnline(archive);
        } catch (Qor::mError const& e) {
            Qor::mApp::app->writeLog("The login dialog could not be built: %s", e.getMessage());
        }
    }
    delete archive;
    return true;
}

void updateServerPort(char const* url, char const* port)
{
    Qor::mIniFile ini("config.txt");
    ini.setStr("Server", "nameServerURL", url);
    ini.setStr("Server", "nameServerPort", port);
}

// Makes the client unless there is one already. True can also mean that the server locations are
// still being fetched and no client exists yet.
bool addClient(bool online, char const* user, char const* password, bool tulk)
{
    if (client)
        return false;
    if (online && run().fetchServerLocations) {
        // The server-location file picks the lobby server over plain HTTP:
        // only a host the player configured is asked, none by default. The
        // login goes on when the file has come or failed.
        if (fetchServerLocations(run(), seams(), user, password, tulk))
            return true;
        run().fetchServerLocations = false;
        Qor::mApp::app->writeLog("No server-location host set: the last \"config.txt\" is used");
    }
    Qor::mApp::app->setProfileString("Lobby", tulk ? "TULKusername" : "username", user);
    deleteLoginBackdrop();
    cmdLineOptions& o = cmdLine();
    if (online && (o.setServer || o.setPort)) {
        if (!o.setServer)
            std::snprintf(o.serverURL, sizeof o.serverURL, "%s",
                          Qor::mApp::app->getProfileString("Lobby", "defaultServer", "127.0.0.1"));
        if (!o.setPort)
            std::snprintf(o.serverPort, sizeof o.serverPort, "%s", "9001");
        updateServerPort(o.serverURL, o.serverPort);
    }
    std::string name(user ? user : "");
    // Only the client gets the normalized name; the profile already holds it as given.
    if (tulk)
        normalizeName(name);
    client = new Client(program(), seams(), name.c_str(), password, online,
                        o.g_gameName ? o.g_gameName->c_str() : nullptr, o.gAuthTicket);
    // Not before the constructor has run: its game name and, from askOnline, its password point
    // into these options. The game name is handed on once, so a later login does not start the
    // same game again.
    o.g_gameName.reset();
    // The login given on the command line is used up (its password wiped).
    o.clP.reset();
    if (!client->networkFailed()) {
        loadDefaultModule();
        return true;
    }
    Client* failed = client;
    delete failed;
    return false;
}

} // namespace lobbyClientNS
