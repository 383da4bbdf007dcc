// A small server module for the tests: offers the service "NetEcho", echoes
// every record and text line, answers the text "trusted?" with "yes"/"no",
// and on its last cleanup writes "cleanup" to the file named by
// NET_ECHO_MARK (when set).
#include "Connection3.h"
#include "testcodec.h"

#include <cstdio>
#include <cstdlib>

namespace {

class EchoServer final : public MessageListener3, public ConnectionListener3 {
public:
    EchoServer() {
        listening = Connection3::newConnection();
        listening->setName("#NetEcho");
        listening->setKey("Marnivex");
        listening->listen("NetEcho", this, 0, &codec, this);
    }
    ~EchoServer() {
        listening->disconnect(0);
        listening->release();
    }
    void onMessageReceived(std::string* text, Connection3* c, unsigned long rid) override {
        if (*text == "trusted?") {
            c->sendMessage(new std::string(c->isTrusted() ? "yes" : "no"), rid, true);
            return;
        }
        c->sendMessage(text, rid);
    }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override {
        c->sendMessage(id, rec, rid);
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { ++users; }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {
        if (users > 0 && --users == 0) VorskUtils::clientsDisconnected("NetEcho");
    }

    Connection3* listening;
    MessageFactory codec;
    int users = 0;
};

EchoServer* server = nullptr;
int usecount = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) void serverEntryPoint(void*) {
    if (usecount++ == 0) server = new EchoServer;
}

extern "C" __attribute__((visibility("default"))) void serverCleanupEntry() {
    if (usecount == 0 || --usecount > 0) return;
    delete server;
    server = nullptr;
    if (const char* mark = std::getenv("NET_ECHO_MARK")) {
        if (FILE* f = std::fopen(mark, "w")) {
            std::fputs("cleanup", f);
            std::fclose(f);
        }
    }
}
