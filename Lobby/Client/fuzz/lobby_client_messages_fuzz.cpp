// Fuzzes the lobby session's handling of what the lobby sends: frames decoded
// by the session's own codec object and handed to its record handler, raw
// lines, answers, logins, drops and clock steps, over a recording
// connection. Each input runs in a session of its own.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

#include "../tests/recordingNet.h"
#include "clientSeams.h"
#include "fuzzApp.h"
#include "gameRequest.h"
#include "lobbyClientFuzzSteps.h"
#include "login.h"
#include "program.h"
#include "runningSession.h"

namespace {

using namespace lobbyClientNS;

Qor::testIFace* g_clock = nullptr;
std::vector<std::string> g_calls;

bool noLogin()
{
    return false;
}
void noText(Client*, textKind, char const*) {}

void setUp()
{
    g_clock = clientfuzz::startFuzzApp("clientfuzz");
    seams().askOnline = noLogin;
    seams().text = noText;
    // Game modules and downloads a list names are neither loaded nor fetched.
    seams().startGame = [](Client&, char const*, char const*) {};
    seams().queueDownload = [](Client&, char const*, bool, char const*) { return true; };
    sessionkit::recordingNet::log = &g_calls;
}

void step(Client& c, uint8_t op, uint8_t const* p, size_t n)
{
    MessageFactory& codec = *c.codec();
    switch (op % 7) {
    case clientfuzz::frame:
    case clientfuzz::body: {
        std::string message;
        if (op % 7 == clientfuzz::frame) {
            message.assign(reinterpret_cast<char const*>(p), n);
        } else if (n >= 2) {
            size_t count = 0;
            qvCodecEntry const* table = qvCodecTable(&count);
            uint32_t id = table[((size_t(p[0]) << 8) | p[1]) % count].id;
            char head[8] = {'w', 'K', 'z', 'R', char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
            message.assign(head, 8);
            message.append(reinterpret_cast<char const*>(p + 2), n - 2);
        }
        unsigned long id = 0;
        void* block = codec.decodeMessage(&message, &id);
        if (block && c.onMessageReceived(id, block, c.connection(), 0) == 1)
            delete[] static_cast<char*>(block);
        break;
    }
    case clientfuzz::line: {
        std::string text(reinterpret_cast<char const*>(p), n);
        c.onMessageReceived(&text, c.connection(), 0);
        break;
    }
    case clientfuzz::clock:
        g_clock->advance(n ? p[0] * 100u : 100u);
        Qor::mApp::app->handleEvent();
        break;
    case clientfuzz::login:
        if (c.connection())
            c.onConnectionSucceeded(c.connection(), 0, nullptr);
        break;
    case clientfuzz::drop:
        if (c.connection()) {
            Connection3* conn = c.connection();
            c.onConnectionDropped(vorskPeerClosed, conn, 0);
            conn->release();
        }
        break;
    case clientfuzz::answer:
        c.sendConfirmation(std::string(reinterpret_cast<char const*>(p), n).c_str());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool ready = (setUp(), true);
    (void)ready;
    g_calls.clear();
    sessionkit::recordingNet::recordNext();
    client = new Client(program(), seams(), "fuzz", "password", false, nullptr, "");
    // A restart on the clock ends the session: the input ends with it.
    for (size_t at = 0; client && at + 3 <= size;) {
        uint8_t op = data[at];
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        if (n > size - at)
            n = size - at;
        step(*client, op, data + at, n);
        at += n;
    }
    setRestarting();
    // Ending a session forgets its reservation on file unless its last
    // connect failed; nothing here is on file, and the write would cost most
    // of the run.
    if (Client* s = client) {
        s->onConnectionFailed(vorskNameRejected);
        delete s;
    }
    program().restartDone();
    // Timers of the session that outlive it (restarts) find it gone.
    g_clock->advance(1000);
    Qor::mApp::app->handleEvent();
    return 0;
}
