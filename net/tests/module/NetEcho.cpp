// A small server module for the tests: offers the service ECHO_SERVICE
// ("NetEcho" unless built otherwise), echoes every record and text line,
// answers the text "trusted?" with "yes"/"no", and on its last cleanup
// writes "cleanup" to the file named by the environment variable ECHO_MARK
// (when set). The text "peer?" makes it connect, as "#" + its service and
// with the key "Qvantorp-6b1f0e93c2d84a57b9e0f1a2" (one of the host test's
// server keys), to the service "NetEcho" and answer "peer yes"
// once that server said it trusts it. The text "log " + words writes the
// words to the host's log, as a server logs what a client sent it.
#include "Connection3.h"
#include "testcodec.h"

#include "mApp.h"

#include <cstdio>
#include <cstdlib>

#ifndef ECHO_SERVICE
#define ECHO_SERVICE "NetEcho"
#define ECHO_MARK "NET_ECHO_MARK"
#endif

namespace {

class EchoServer final : public MessageListener3, public ConnectionListener3 {
public:
    EchoServer()
    {
        listening = Connection3::newConnection();
        listening->setName("#" ECHO_SERVICE);
        listening->setKey("Marnivex");
        listening->listen(ECHO_SERVICE, this, 0, &codec, this);
    }
    ~EchoServer()
    {
        if (link)
            link->release();
        listening->disconnect(0);
        listening->release();
    }
    void onMessageReceived(std::string* text, Connection3* c, unsigned long rid) override
    {
        if (c == link) { // the other server's answer
            if (*text == "yes" && asker)
                asker->sendMessage(new std::string("peer yes"), 0, true);
            return;
        }
        if (*text == "peer?" && !link) {
            asker = c;
            link = Connection3::newConnection();
            link->setName("#" ECHO_SERVICE);
            link->setKey("Qvantorp-6b1f0e93c2d84a57b9e0f1a2");
            link->connect("NetEcho", this, &codec, this, 0, 0);
            return;
        }
        if (text->rfind("log ", 0) == 0) {
            if (Qor::mApp::app)
                Qor::mApp::app->writeLog("NetEcho: a client says %s", text->c_str() + 4);
            return;
        }
        if (*text == "trusted?") {
            c->sendMessage(new std::string(c->isTrusted() ? "yes" : "no"), rid, true);
            return;
        }
        c->sendMessage(text, rid);
    }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        c->sendMessage(id, rec, rid);
        return 1;
    }
    void onConnectionSucceeded(Connection3* c, unsigned long, std::string const*) override
    {
        if (c == link) {
            c->sendMessage(new std::string("trusted?"), 0, true);
            return;
        }
        ++users;
    }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3* c, unsigned long) override
    {
        if (c == asker)
            asker = nullptr;
        if (c == link)
            return;
        if (users > 0 && --users == 0)
            VorskUtils::clientsDisconnected("NetEcho");
    }

    Connection3* listening;
    MessageFactory codec;
    int users = 0;
    Connection3* link = nullptr;  // to the other server
    Connection3* asker = nullptr; // the client that asked for it
};

EchoServer* server = nullptr;
int usecount = 0;

} // namespace

// The host calls the entry through this exact type.
struct serverStartRecord;

extern "C" __attribute__((visibility("default"))) void serverEntryPoint(serverStartRecord*)
{
    if (usecount++ == 0)
        server = new EchoServer;
}

extern "C" __attribute__((visibility("default"))) void serverCleanupEntry()
{
    if (usecount == 0 || --usecount > 0)
        return;
    delete server;
    server = nullptr;
    if (const char* mark = std::getenv(ECHO_MARK)) {
        if (FILE* f = std::fopen(mark, "w")) {
            std::fputs("cleanup", f);
            std::fclose(f);
        }
    }
}
