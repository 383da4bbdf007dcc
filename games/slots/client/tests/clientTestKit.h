// What the slots client tests share: the framework application of the test
// process (manual clock, temporary home), seams that record what the session
// asks of the drawing parts, a fake connection and networking module, the
// lobby's services record and listener, and the session started and ended
// around each test.
#pragma once

#include <gtest/gtest.h>

#include <mApp.h>
#include <mDisplay.h>
#include <mEvent.h>
#include <mFile.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "choosing.h"
#include "clientFiles.h"
#include "clientLog.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "clientSound.h"
#include "fakeConnection3.h"
#include "machineLayout.h"
#include "scriptWords.h"
#include "sessionEnd.h"
#include "sessionFlags.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "testApp.h"
#include "tourRecords.h"
#include "wireBytes.h"

namespace clientkit {

using namespace slotsClientNS;

// One framework application per test process.
class appEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app.start("slotsclient", "slotsclienttest", true); }
    void TearDown() override { app.stop(); }
    testkit::TestApp app;
};
inline appEnvironment* const environment =
    static_cast<appEnvironment*>(::testing::AddGlobalTestEnvironment(new appEnvironment));

// Seams that log each call as one line and answer as the test sets them.
class recordingSeams : public sessionSeams {
public:
    bool initDisplay(bool loggedIn) override
    {
        log.push_back(std::string("initDisplay ") + (loggedIn ? "1" : "0"));
        return displayOk;
    }
    void showControlBar() override { log.push_back("controlBar"); }
    void scriptEvent(int event, int arg) override
    {
        log.push_back("event " + std::to_string(event) + " " + std::to_string(arg));
        if (onScriptEvent)
            onScriptEvent(event, arg);
    }
    void buildMachine(tag_SLOTS_MACHINEINFO& l) override { log.push_back("build " + std::to_string(l.MachineID)); }
    // Machines built for real here keep to their own sprites; the navigation
    // is tested on its own (nav/tests).
    void buildNavigation(SlotsSession&, tag_SLOTS_MACHINEINFO&) override {}
    bool startRT() override
    {
        log.push_back("startRT");
        return scriptOk;
    }
    void messageBox(char const* title, char const*, char const* line2, char const*, void (*onClose)()) override
    {
        log.push_back(std::string("messageBox ") + (title ? title : "") + "|" + (line2 ? line2 : ""));
        lastBoxClose = onClose;
    }
    void (*lastBoxClose)() = nullptr;
    void setArtPref(char letter) override { log.push_back(std::string("art ") + letter); }
    void setOffsetY(int y) override { log.push_back("offsetY " + std::to_string(y)); }
    void setWindowTitle(std::string const& t) override { log.push_back("title " + t); }
    bool machineDialogOpen() override { return machineDialog; }
    bool optionsDialogOpen() override { return optionsDialog; }
    void openChoiceDialog(SlotsSession&, choiceDialog which) override
    {
        log.push_back(which == choiceDialog::allMachines ? "dialog all"
                      : which == choiceDialog::hotList   ? "dialog hot"
                                                         : "dialog floor");
    }
    void openOptionsDialog(SlotsSession&) override { log.push_back("dialog options"); }
    void showChat(SlotsSession&, bool show) override { log.push_back(std::string("showChat ") + (show ? "1" : "0")); }
    bool chatOpen() override { return chat; }
    void chatText(std::string const& t) override { chatLog += t; }
    void chatAddName(std::string const& n, bool group) override { log.push_back((group ? "group " : "player ") + n); }
    void chatRemoveName(std::string const& n) override { log.push_back("remove " + n); }
    void chatClearPlayers() override { log.push_back("clearPlayers"); }
    void chatGroupButtons(bool on, char const* g) override
    {
        log.push_back(std::string("groupButtons ") + (on ? "1 " : "0 ") + (g ? g : "-"));
    }
    void sessionEnding(SlotsSession&) override { log.push_back("sessionEnding"); }

    size_t countOf(std::string const& line) const
    {
        size_t n = 0;
        for (auto const& l : log)
            n += l == line;
        return n;
    }

    std::vector<std::string> log;
    std::string chatLog;
    // What a script does when it hears an event, for tests that need one.
    std::function<void(int event, int arg)> onScriptEvent;
    bool displayOk = true, scriptOk = true, machineDialog = false, optionsDialog = false, chat = false;
};

// The lobby's listener: counts the reports of the game's end.
class recordingListener : public gameClientListener {
public:
    virtual ~recordingListener() = default;
    void deletionCallback(gameClient* g) override
    {
        ++deletions;
        last = g;
        flagsAtDeletion = static_cast<CSlotClient*>(g)->state.flagWord();
        sessionAtDeletion = currentSession();
    }
    int deletions = 0;
    gameClient* last = nullptr;
    // The session's flags when the lobby was told of the end.
    uint32_t flagsAtDeletion = 0;
    // The session the module's parts reached when the lobby was told.
    SlotsSession const* sessionAtDeletion = nullptr;
};

// A session over the fake connection, started by enter() and ended after the
// test whichever way it went.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSeams(&seamsLog);
        testkit::FakeNetModule::connection = &conn;
        services = lobbyServices{};
        services.netModule = &net;
        services.userName = "ann";
        services.netKey = "secret-key";
        services.gameServiceName = "Spindrel";
        services.gameModule = &gameModule;
        services.goAway = &goAway;
        goAways = 0;
        displayAsFound.keep();
    }
    // The session ends as the lobby ends it (the client object deleted, then
    // the module's cleanup entry); what it held goes with it. The rest puts
    // back the fixture's own doubles: the clock, the seams, the connection,
    // the display and the player's profile file.
    void TearDown() override
    {
        delete g_client;
        slotsGameCleanup();
        testkit::advance(5);
        // A next test starts as a player's next session a while later: the
        // discards this one counted have left the server's count.
        static_cast<Qor::testIFace*>(Qor::mApp::sys)
            ->advance(slotsvm::discardLog::kSpanMs + slotsvm::discardLog::kTransitMs);
        setSeams(nullptr);
        testkit::FakeNetModule::connection = nullptr;
        displayAsFound.restore();
        // The player's profile is a file of the process's one home: what a
        // test stored there (the chat's width, favourites only) must not be
        // the next test's start.
        std::error_code ec;
        for (char const* client : {"slots_client", "slots"})
            std::filesystem::remove(environment->app.prefsPath(profileFileNameFor(client)), ec);
    }

    // Enters the game and logs in; false when the entry gave no game.
    bool enter(bool login = true)
    {
        game = slotsGameEntry(&services, &listener);
        if (!game)
            return false;
        if (login)
            conn.succeed();
        return true;
    }

    template <typename Record>
    int deliver(Record& r)
    {
        return conn.deliver(qvIdOf<Record>.wire, &r);
    }

    // The last SLOTS_USERINFO sent, decoded.
    tag_SLOTS_USERINFO lastUserinfo()
    {
        tag_SLOTS_USERINFO r{};
        for (auto it = conn.sent.rbegin(); it != conn.sent.rend(); ++it) {
            if (it->id != qvIdOf<tag_SLOTS_USERINFO>.wire)
                continue;
            unsigned long id = 0;
            std::string bytes = it->bytes;
            char* block = static_cast<char*>(qvDecodeMessage(&bytes, &id));
            if (block) {
                r = *reinterpret_cast<tag_SLOTS_USERINFO*>(block);
                r.text1 = r.text2 = nullptr;
                delete[] block;
            }
            break;
        }
        return r;
    }

    static void goAway() { ++goAways; }
    static inline int goAways = 0;

    std::string home() const { return environment->app.home; }

    // The display of the process as the test found it: building a machine
    // without small art switches it to a 1024x768 window, and a test sets
    // sizes and modes of its own; the next test must not start there.
    // A fixture that puts a display of its own in the application's place
    // gives the process's display back before this runs.
    struct displayKeeper {
        void keep()
        {
            d = Qor::mApp::display;
            if (d) {
                mode = d->mode;
                rez = d->rez;
                size = d->getSize();
            }
        }
        void restore() const
        {
            // A test whose fatal dialog closed the window made a new one;
            // the display kept is gone and there is nothing to give back.
            if (!d || d != Qor::mApp::display)
                return;
            if (d->mode != mode || d->rez != rez)
                d->switchDisplay(mode, rez, false);
            d->mode = mode;
            d->rez = rez;
            d->setSize(size);
        }
        Qor::mDisplay* d = nullptr;
        std::int32_t mode = 0, rez = 0;
        Qor::mSize<short> size;
    };

    displayKeeper displayAsFound;
    recordingSeams seamsLog;
    testkit::FakeConnection3 conn;
    testkit::FakeNetModule net;
    testkit::FakeNetModule gameModule{"slots_client"};
    recordingListener listener;
    lobbyServices services{};
    gameClient* game = nullptr;
};

// A machine-list record built in the test; its strings live in the builder.
class machineListBuilder {
public:
    machineListBuilder& add(uint32_t id, std::string code, std::string pack, uint16_t flags = 0, std::string title = "")
    {
        rows.push_back({id, std::move(code), std::move(pack), flags, std::move(title)});
        return *this;
    }
    tag_SLOTS_MCHLIST& record()
    {
        nodes.assign(rows.size(), tag_SLOTS_MCHLISTNODE{});
        infos.assign(rows.size(), tag_SLOTS_SCINFO{});
        for (size_t i = 0; i < rows.size(); ++i) {
            infos[i].classCode = rows[i].code.data();
            infos[i].pack = rows[i].pack.data();
            nodes[i].machineId = rows[i].id;
            nodes[i].code = rows[i].code.data();
            nodes[i].title = rows[i].title.data();
            nodes[i].flags = rows[i].flags;
            nodes[i].classCount = rows[i].pack == "-" ? 0 : 1;
            nodes[i].classes = &infos[i];
        }
        list.count = uint16_t(nodes.size());
        list.machines = nodes.data();
        return list;
    }

private:
    struct row {
        uint32_t id;
        std::string code, pack;
        uint16_t flags;
        std::string title;
    };
    std::vector<row> rows;
    std::vector<tag_SLOTS_MCHLISTNODE> nodes;
    std::vector<tag_SLOTS_SCINFO> infos;
    tag_SLOTS_MCHLIST list{};
};

inline void touch(std::string const& path, std::string const& text = "x")
{
    testkit::writeFile(path, text);
}

} // namespace clientkit

namespace clientkit {

// Makes the list the session's machine list, as a block of the codec's own,
// the way a received list is kept.
inline void installMachineList(tag_SLOTS_MCHLIST& list)
{
    std::unique_ptr<std::string> bytes(qvEncode(list));
    unsigned long id = 0;
    FreeMachineList();
    session().replaceMachineList(static_cast<tag_SLOTS_MCHLIST*>(qvDecodeMessage(bytes.get(), &id)));
}

} // namespace clientkit

namespace clientkit {

// A RIFF WAVE image of 8-bit mono samples at 8000 Hz lasting `ms`.
inline std::string waveBytes(int ms)
{
    auto le32 = [](uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    auto le16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    uint32_t n = uint32_t(ms) * 8;
    return "RIFF" + le32(36 + n) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) +
           le16(8) + "data" + le32(n) + std::string(n, char(0x80));
}

// An archive file with the given entries (raw bytes of the given types).
inline void writeArchive(std::string const& path,
                         std::vector<std::pair<Qor::tocEntry::scObjType, std::string>> const& entries = {
                             {Qor::tocEntry::rawData, "data"}})
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Qor::mSuitCasePacker p(path.c_str());
    for (auto const& [type, bytes] : entries)
        p.add(bytes.data(), bytes.size(), type);
    p.finish();
}

// A folder put first on the framework's search list for one test.
class searchRoot {
public:
    // First, ahead of the program's own folder, where the build puts the
    // shipped archives of the same names.
    searchRoot() : path(testkit::makeTempDir("slotsroot"))
    {
        std::vector<Qor::mDir*>* list = Qor::mApp::app->searchList;
        if (list)
            list->insert(list->begin(), new Qor::mDir(path.c_str()));
    }
    ~searchRoot()
    {
        Qor::mApp::app->removeSearchDirectory(Qor::mDir(path.c_str()));
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    searchRoot(searchRoot const&) = delete;
    searchRoot& operator=(searchRoot const&) = delete;
    std::string operator/(std::string const& rel) const { return path + "/" + rel; }
    std::string path;
};

// A search root that is the only place names are found while it lives (the
// other search folders and the program's folder, the last resort, are out
// of sight): for tests of what happens when a file the build ships is
// missing.
class onlySearchRoot : public searchRoot {
public:
    onlySearchRoot() : ownFolder(path.c_str())
    {
        std::vector<Qor::mDir*>* list = Qor::mApp::app->searchList;
        if (list && !list->empty()) {
            hidden.assign(list->begin() + 1, list->end());
            list->resize(1);
        }
        programFolder = Qor::mApp::app->appDir;
        Qor::mApp::app->appDir = &ownFolder;
    }
    ~onlySearchRoot()
    {
        Qor::mApp::app->appDir = programFolder;
        if (std::vector<Qor::mDir*>* list = Qor::mApp::app->searchList)
            list->insert(list->end(), hidden.begin(), hidden.end());
    }
    onlySearchRoot(onlySearchRoot const&) = delete;
    onlySearchRoot& operator=(onlySearchRoot const&) = delete;

private:
    std::vector<Qor::mDir*> hidden;
    Qor::mDir ownFolder;
    Qor::mDir* programFolder = nullptr;
};

} // namespace clientkit
