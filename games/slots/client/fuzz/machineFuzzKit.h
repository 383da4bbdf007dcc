// What the machine fuzz targets share: the framework application under a
// temporary home with a manual clock, a fixture art tree (archive 1 of
// machine "tm" in pack "tpack": edges, a bar, a button's three pictures and
// ten digits), and a logged-in session on a fake connection whose machine
// list holds machine 1001.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <mApp.h>
#include <mBitmap.h>
#include <mModule.h>
#include <mSuitCase.h>
#include <macIFace.h>

#include "clientSend.h"
#include "fakeConnection3.h"
#include "machineBuild.h"
#include "sessionFlags.h"
#include "sessionSeams.h"
#include "slotSuitcase.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "tourRecords.h"

namespace machinefuzz {

using namespace slotsClientNS;

// Null until setUpOnce has run, which must come before the first fuzzSession, whose destructor
// advances this clock.
inline Qor::testIFace* g_clock = nullptr;

inline void writeArt(std::string const& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The order gives the entry numbers: 0 and 1 are the edges, 2 the bar, 3 to 5 the button's
    // pictures and 6 to 15 the digits, and buildFixture relies on them.
    short const sizes[][2] = {{100, 600}, {100, 600}, {800, 50}, {60, 30}, {61, 30}, {62, 30}, {10, 20}, {10, 20},
                              {10, 20},   {10, 20},   {10, 20},  {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}};
    Qor::mSuitCasePacker p(path.c_str());
    for (auto const& s : sizes) {
        Qor::mBitmap* b = Qor::mBitmap::create(Qor::mSize<short>(s[0], s[1]), Qor::mColorSpec(0xFF336699u),
                                               Qor::mBitmap::pf16Bit, nullptr);
        p.add(b);
        b->release();
    }
    p.finish();
}

inline void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array; afterwards it
    // holds the path used for the art below.
    char tmpl[] = "/tmp/slotsMachineFuzzXXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    setenv("TAVREL_HOME", tmpl, 1);
    Qor::mApp::internalInitQorva();
    // Not deleted at the end of a session, as mApp::sys goes on pointing at it from one input to
    // the next.
    g_clock = new Qor::testIFace(1000);
    Qor::mApp::sys = g_clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "slotsmachinefuzz", nullptr), true);
    writeArt(std::string(tmpl) + "/data/Tavrel/tpack/tm8.sui");
    writeArt(std::string(tmpl) + "/data/Tavrel/tpack/common8.sui");
    // Meter (archive 6) and pay-line tag (archive 25) pictures.
    writeArt(std::string(tmpl) + "/data/Tavrel/tpack/prog8.sui");
    writeArt(std::string(tmpl) + "/data/Tavrel/tpack/ltags8.sui");
}

class quietSeams final : public sessionSeams {
public:
    bool initDisplay(bool) override { return true; }
};

// A session with machine 1001 ("tm" of "tpack") listed; ended by `end`.
class fuzzSession {
public:
    fuzzSession()
    {
        setSeams(&seams);
        testkit::FakeNetModule::connection = &conn;
        services.netModule = &net;
        services.userName = "ann";
        services.netKey = "k";
        // MakeVersionInfo matches this name to the row with folder "wubrikol" and edition 332, as
        // onlinePlay starts out false in services{}.
        services.gameServiceName = "Spindrel";
        if (!slotsGameEntry(&services, nullptr))
            abort();
        conn.succeed();
        static char code[] = "tm", pack[] = "tpack", title[] = "T";
        static tag_SLOTS_SCINFO info{};
        info.classCode = code;
        info.pack = pack;
        static tag_SLOTS_MCHLISTNODE node{};
        node.machineId = 1001;
        node.code = code;
        node.title = title;
        node.classCount = 1;
        node.classes = &info;
        tag_SLOTS_MCHLIST list{};
        list.count = 1;
        list.machines = &node;
        // The list built above points at local and static structs; encoding and decoding it yields
        // a separate list to hand to the session.
        std::unique_ptr<std::string> bytes(qvEncode(list));
        unsigned long id = 0;
        FreeMachineList();
        slotsClientNS::session().replaceMachineList(static_cast<tag_SLOTS_MCHLIST*>(qvDecodeMessage(bytes.get(), &id)));
        // The same 8 stands before ".sui" in the names of the art archives that setUpOnce writes.
        temp_artrez = '8';
    }
    ~fuzzSession()
    {
        // Lets the application handle what falls due in the next 5 ticks while the client and the
        // fake connection still exist.
        g_clock->advance(5);
        Qor::mApp::app->handleEvent();
        if (g_client)
            delete g_client;
        slotsGameCleanup();
        TourRecord::FreeAllRecords();
        FreeMachineList();
        CSlotSuitcase::DeleteAll();
        // The seams and the connection are members of this object, destroyed right after this
        // body, so the globals pointing at them are cleared here.
        setSeams(nullptr);
        testkit::FakeNetModule::connection = nullptr;
    }
    // Globals hold the addresses of this object's members, so a copy could not stand in for it.
    fuzzSession(fuzzSession const&) = delete;
    fuzzSession& operator=(fuzzSession const&) = delete;

    quietSeams seams;
    testkit::FakeConnection3 conn;
    testkit::FakeNetModule net;
    lobbyServices services{};
};

} // namespace machinefuzz
