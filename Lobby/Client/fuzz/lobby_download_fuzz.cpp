// Fuzzes the message downloader with what a download server may send:
// records 100-109 (the body of each after a chosen id of the family),
// decoded by the downloader's codec and handed to its record handler, plus
// drops and clock steps, over a recording connection. Input: steps of one op
// byte, a two-byte length and that many bytes. Each input runs one download.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

#include "../tests/recordingNet.h"
#include "fuzzApp.h"
#include "msgDownloader.h"
#include "program.h"
#include "runningSession.h"

namespace {

using namespace lobbyClientNS;

Qor::testIFace* g_clock = nullptr;
std::vector<std::string> g_calls;

void setUp()
{
    g_clock = clientfuzz::startFuzzApp("dlfuzz");
    sessionkit::recordingNet::log = &g_calls;
    // The downloader takes its connections from the session's library.
    sessionkit::recordingNet::recordNext();
    client = new Client(program(), seams(), "fuzz", "", false, nullptr, "");
}

enum op : std::uint8_t { record = 0, dropped = 1, tick = 2, connected = 3 };

void step(downloader& d, std::uint8_t code, std::uint8_t const* p, std::size_t n)
{
    switch (code % 4) {
    case record: {
        if (n < 1)
            return;
        std::uint32_t id = 100 + p[0] % 10;
        char head[8] = {'w', 'K', 'z', 'R', char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        std::string message(head, 8);
        message.append(reinterpret_cast<char const*>(p + 1), n - 1);
        MessageFactory codec;
        unsigned long decoded = 0;
        if (void* block = codec.decodeMessage(&message, &decoded)) {
            if (d.onMessageReceived(decoded, block, nullptr, 0) == 1)
                delete[] static_cast<char*>(block);
        }
        break;
    }
    case dropped:
        d.onConnectionDropped(vorskPeerClosed, nullptr, 0);
        break;
    case tick:
        g_clock->advance(1);
        Qor::mApp::app->handleEvent();
        break;
    case connected:
        d.onConnectionSucceeded(nullptr, 0, nullptr);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool ready = (setUp(), true);
    (void)ready;
    g_calls.clear();
    if (!downloader::append(*client, "fuzz.bin", false, nullptr, false))
        std::abort();
    client->msgDownloads()->onConnectionSucceeded(nullptr, 0, nullptr);
    // A finished download leaves the queue on the next clock step.
    for (std::size_t at = 0; client->msgDownloads() && at + 3 <= size;) {
        std::uint8_t code = data[at];
        std::size_t n = (std::size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        if (n > size - at)
            n = size - at;
        step(*client->msgDownloads(), code, data + at, n);
        at += n;
    }
    while (client->msgDownloads())
        delete client->msgDownloads();
    return 0;
}
