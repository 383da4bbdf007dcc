// Frames from a server, through the client's codec, into a logged-in session
// on a fake connection, with clock steps and drops between them. The first
// byte of each step picks what happens; a frame step names one of the ids
// the client handles and carries the record's bytes. The session opens its
// real dialogs from the shipped archives (the build's bin folder is on the
// search path) on a headless display. Nothing may crash, leak or outlive
// the session.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <mApp.h>
#include <mFile.h>
#include <mModule.h>
#include <macIFace.h>

#include "dialogSeams.h"
#include "fakeConnection3.h"
#include "headlessDisplay.h"
#include "sessionFlags.h"
#include "slotsClient.h"
#include "tourRecords.h"

using namespace slotsClientNS;

namespace {

constexpr uint32_t kIds[] = {703,  8000, 8002, 8005, 8006, 8007, 8008, 8010, 8011, 8013,
                             8014, 8015, 8019, 8021, 8023, 8024, 8025, 8030, 8032};

// The real dialogs; the display and the script answer as present.
class fuzzSeams final : public dialogSeams {
public:
    bool initDisplay(bool) override { return true; }
    bool startRT() override { return true; }
};

Qor::testIFace* g_clock = nullptr;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/slotsClientFuzzXXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    setenv("TAVREL_HOME", tmpl, 1);
    Qor::mApp::internalInitQorva();
    g_clock = new Qor::testIFace(1000);
    Qor::mApp::sys = g_clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "slotsclientfuzz", nullptr), true);
    // The shipped archives: the fuzzer runs from fuzz/, beside bin/.
    std::string bin = std::string(Qor::mApp::app->getAppDir()->getPath()) + "/../bin";
    Qor::mApp::app->addSearchDirectory(Qor::mDir(bin.c_str()));
    static testkit::headlessDisplay display;
    Qor::mApp::display = &display;
}

std::string be32(uint32_t v)
{
    return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    static fuzzSeams seams;
    setSeams(&seams);
    testkit::FakeConnection3 conn;
    testkit::FakeNetModule net;
    testkit::FakeNetModule::connection = &conn;
    lobbyServices services{};
    services.netModule = &net;
    services.userName = "ann";
    services.netKey = "k";
    services.gameServiceName = "Spindrel";
    services.onlinePlay = size & 1;
    if (!slotsGameEntry(&services, nullptr))
        abort();
    conn.succeed();
    size_t pos = 0;
    while (pos + 2 <= size && g_client) {
        uint8_t op = data[pos], arg = data[pos + 1];
        pos += 2;
        if (op < 200) {
            size_t len = arg;
            if (len > size - pos)
                len = size - pos;
            std::string frame = "wKzR" + be32(kIds[(op & 0x7F) % (sizeof kIds / sizeof kIds[0])]) +
                                std::string(reinterpret_cast<char const*>(data) + pos, len);
            pos += len;
            if (op & 0x80)
                session().await(wfLayout);
            conn.deliver(frame);
        } else if (op < 250) {
            g_clock->advance(arg * 10u);
            Qor::mApp::app->handleEvent();
        } else {
            conn.drop();
        }
    }
    g_clock->advance(5);
    Qor::mApp::app->handleEvent();
    if (g_client)
        delete g_client;
    slotsGameCleanup();
    TourRecord::FreeAllRecords();
    setSeams(nullptr);
    testkit::FakeNetModule::connection = nullptr;
    return 0;
}
