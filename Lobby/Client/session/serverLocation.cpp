#include "serverLocation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client.h"
#include "cmdLine.h"
#include "downloadListener.h"
#include "httpDownloader.h"
#include "login.h"
#include "mApp.h"
#include "mIniFile.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

char const* const kLocalName = "serverLocs.pref";

// Takes the section's server and port; false when the section does not
// name both (the server taken stays, setServer cleared again).
bool takeSection(cmdLineOptions& o, Qor::mIniFile& ini, char const* section)
{
    std::string server = ini.getStr(section, "server", "");
    if (server.empty() || server.size() > 127)
        return false;
    std::snprintf(o.serverURL, sizeof o.serverURL, "%s", server.c_str());
    o.setServer = true;
    std::string port = ini.getStr(section, "port", "");
    if (port.empty() || port.size() > 63) {
        o.setServer = false;
        return false;
    }
    std::snprintf(o.serverPort, sizeof o.serverPort, "%s", port.c_str());
    o.setPort = true;
    return true;
}

// Holds the login until the file has come; goes away with the fetch.
// Runs before the login makes a session: what it says names none.
class serverLocationListener final : public downloadListener {
public:
    serverLocationListener(runState& r, clientSeams& e, char const* u, char const* p, bool t)
        : run(r), edges(e), user(u ? u : ""), password(p ? p : ""), tulk(t)
    {
    }
    ~serverLocationListener()
    {
        // The password does not stay behind in freed memory.
        for (volatile char& c : password)
            c = 0;
    }
    void onDownloadComplete(const char*) override
    {
        run.fetchServerLocations = false;
        Qor::mIniFile ini(downloadPath(kLocalName).c_str());
        bool fromTulk = tulk && takeSection(run.cmdLine, ini, "tulk");
        bool found = fromTulk || takeSection(run.cmdLine, ini, "tavrel");
        if (tulk && found && !fromTulk)
            edges.text(nullptr, textKind::systemMessage,
                       "Unable to find a server for TULK enabled games. You will be "
                       "connected to the normal Tavrel games site.");
        loginAgain();
    }
    void onDownloadFailed(const char*, const char*) override { withoutTheFile(); }
    // The login waits on this fetch: it must go on however the fetch ends.
    void onDownloadCancelled(const char*) override { withoutTheFile(); }
    void onDownloadBegins(const char*, unsigned long) override {}
    void onDownloadChunk(const char*, unsigned long) override {}
    void getDownloadServer(char* buffer, int size) override
    {
        if (size > 0)
            buffer[0] = 0;
    }
    void onConnectionBegins(const char*) override {}

private:
    void withoutTheFile()
    {
        run.fetchServerLocations = false;
        edges.text(nullptr, textKind::systemMessage,
                   "Unable to download the server location file. Attempting to connect to the server you last used.");
        loginAgain();
    }
    void loginAgain()
    {
        std::string u = user, p = password;
        bool t = tulk;
        delete this;
        addClient(true, u.c_str(), p.c_str(), t);
        for (volatile char& c : p)
            c = 0;
    }

    runState& run;
    clientSeams& edges;
    std::string user, password;
    bool tulk;
};

} // namespace

bool fetchServerLocations(runState& run, clientSeams& edges, char const* user, char const* password, bool tulk)
{
    std::string host = Qor::mApp::app->getProfileString("Lobby", "serverLocationHost", "");
    if (host.empty())
        return false;
    auto* listener = new serverLocationListener(run, edges, user, password, tulk);
    std::string url = "http://" + host + "/serverLoc/serverLocs.txt";
    if (!run.http.append(kLocalName, listener, true, url.c_str())) {
        delete listener;
        return false;
    }
    return true;
}

} // namespace lobbyClientNS
