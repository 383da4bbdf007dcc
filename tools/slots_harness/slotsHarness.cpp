// slots_harness: runs the slots client session against the lobby and slots
// servers loaded in this process by the in-process networking library, or
// against a recorded exchange, and prints what passes between client and
// server, one record a line ("<" from the server, ">" to it, id and name).
//
//   slots_harness --offline [--user NAME] [--data DIR] [--home DIR]
//                 [--seconds N] [--record FILE] [--chat LINE]
//   slots_harness --replay FILE [--user NAME] [--data DIR]
// (--seconds: how long the session waits for an event that does not come;
// by default the tests' one wait deadline, QV_TEST_WAIT_S.)
//   slots_harness --layout FILE.8030 [--art DIR] [--dump OUT.png] [--spin N [--frames DIR]]
//   slots_harness --layout FILE.8030 [--art DIR] --win OUT.png   (the shipped script's spin)
//   slots_harness --offline --machine ID [--art DIR] [--shot OUT.png] ...
//   slots_harness --offline --machine ID --play N [--speed 0|1|2] [--switches N [--choosings N]]   (machinePlay.h)
//   slots_harness --offline --machine ID --next-machines N [--play N]
//   slots_harness --offline --machine ID --high-pay [--allow-steering] [--play N]
//   slots_harness --dialogs DIR [--window]          (dialogSheet.h)
//
// A record file holds lines "< HEX" (a frame from the server), "> ID" (a
// record the client must send next), "wait MS" and "#" comments.
//
// With --chat the line is said once the choice step is reached, and what the
// chat window would show of the server's answer is printed ("# chat: ...").
//
// With --next-machines the navigation's next machine is pressed that many
// times, each as soon as the last layout is built: the server makes ten
// choosings a minute, the first one included, so the client must refuse the
// rest itself, say so, and stay at the machine shown, whose spins then play.
//
// With --high-pay the player switches high pay on in the options dialog once
// the machine is shown. A server with steering (--allow-steering sets the
// server's `allowSteering`) makes the queue anew with it; one without keeps
// it off, and so must the client, keeping its queue: the spins play either way.
#include <Connection3.h>
#include <mApp.h>
#include <mFile.h>
#include <mModule.h>
#include <mTimer.h>
#include <macIFace.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commandLine.h"
#include "dialogSheet.h"
#include "loopConnection.h"
#include "liveShot.h"
#include "lobbyPeer.h"
#include "machineShot.h"
#include "spinFrames.h"
#include "machinePlay.h"
#include "messageDialogs.h"
#include "optionsDialog.h"
#include "slotSuitcase.h"
#include "sessionSeams.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "testWait.h"

using namespace slotsClientNS;

namespace {

struct options {
    bool offline = false;
    std::string user = "ann";
    std::string data;
    std::string home;
    std::string record;
    std::string replay;
    std::string chat;
    double seconds = testwait::budgetMs() / 1000.0;
    machineShotOptions shot;
    int machine = 0;            // the machine the choice step asks the server for
    int play = 0;               // spins to play on it through its shipped script
    int nextMachines = 0;       // presses of the navigation's next machine first
    bool highPay = false;       // high pay switched on in the options dialog
    bool allowSteering = false; // the server's allowSteering setting
};

shownMoney g_shown;

std::FILE* g_recordFile = nullptr;

char const* nameOf(unsigned long id)
{
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    for (size_t i = 0; i < n; ++i)
        if (table[i].id == id)
            return std::strncmp(table[i].name, "tag_", 4) == 0 ? table[i].name + 4 : table[i].name;
    return "?";
}

void line(std::string const& text)
{
    std::printf("%s\n", text.c_str());
}

std::string hex(std::string const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

bool unhex(std::string const& text, std::string& out)
{
    auto value = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int a = value(text[i]), b = value(text[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(char(a << 4 | b));
    }
    return true;
}

// Tells what the session asks of the parts that are not here.
class harnessSeams final : public sessionSeams {
public:
    bool initDisplay(bool) override { return true; }
    void openChoiceDialog(SlotsSession& s, choiceDialog which) override
    {
        if (machine && !asked) {
            // The player's choice, made here: the server sends that layout.
            asked = true;
            s.await(wfLayout);
            tag_SLOTS_REQMCHARTWORK ask{};
            ask.machineId = uint32_t(machine);
            for (int i = 0; i < g_earlierChoosings; ++i)
                clientSend(s, ask);
            clientSend(s, ask);
        }
        char const* name = which == choiceDialog::allMachines ? "all machines"
                           : which == choiceDialog::hotList   ? "hot list"
                                                              : "casino floor";
        line(std::string("# choice step: ") + name + ", " +
             std::to_string(s.machinelist() ? s.machinelist()->count : 0) + " machines kept");
        reachedChoice = true;
    }
    void messageBox(char const* title, char const* line1, char const* line2, char const* line3, void (*)()) override
    {
        std::string text = "# box \"" + std::string(title ? title : "") + "\":";
        for (char const* l : {line1, line2, line3})
            if (l)
                text += std::string(" ") + l;
        line(text);
        ++boxes;
    }
    int boxes = 0;
    bool chatOpen() override { return chatting; }
    void chatText(std::string const& text) override
    {
        std::string shown = text;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
            shown.pop_back();
        line("# chat: " + shown);
        ++chatLines;
    }
    bool reachedChoice = false;
    int machine = 0;
    bool asked = false;
    bool chatting = false;
    int chatLines = 0;
};

// The connection the session gets: the library's, with every record told.
class loggingConnection final : public Connection3, public MessageListener3, public ConnectionListener3 {
public:
    explicit loggingConnection(Connection3* real) : inner(real) {}
    virtual ~loggingConnection() = default;

    // The library calls nothing of a released connection.
    void release() override
    {
        inner->release();
        delete this;
    }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const* s, ConnectionListener3* l, MessageCodec* c, MessageListener3* m, int a, int b) override
    {
        listener = l;
        codec = c;
        messages = m;
        return inner->connect(s, this, c, this, a, b);
    }
    void disconnect(unsigned long id) override { inner->disconnect(id); }
    int sendMessage(std::string* text, unsigned long id, bool own) override
    {
        return inner->sendMessage(text, id, own);
    }
    int sendMessage(unsigned long id, void* record) override
    {
        told('>', id, nullptr);
        return inner->sendMessage(id, record);
    }
    int sendMessage(unsigned long id, void* record, unsigned long to) override
    {
        told('>', id, nullptr);
        return inner->sendMessage(id, record, to);
    }
    bool isTrusted() override { return inner->isTrusted(); }
    void setName(char const* n) override { inner->setName(n); }
    void setKey(char const* k) override { inner->setKey(k); }

    void onMessageReceived(std::string* text, Connection3*, unsigned long id) override
    {
        messages->onMessageReceived(text, this, id);
    }
    int onMessageReceived(unsigned long id, void* record, Connection3*, unsigned long connId) override
    {
        told('<', id, record);
        if (id == qvIdOf<tag_SLOTS_MACHINEINFO>.wire)
            ++g_layoutsReceived;
        return messages->onMessageReceived(id, record, this, connId);
    }
    void onConnectionSucceeded(Connection3*, unsigned long id, std::string const* info) override
    {
        listener->onConnectionSucceeded(this, id, info);
    }
    void onConnectionFailed(int r) override { listener->onConnectionFailed(r); }
    void onConnectionDropped(int r, Connection3*, unsigned long id) override
    {
        listener->onConnectionDropped(r, this, id);
    }

private:
    void told(char direction, unsigned long id, void* record)
    {
        line(std::string(1, direction) + " " + std::to_string(id) + " " + nameOf(id));
        if (!g_recordFile)
            return;
        if (direction == '>') {
            std::fprintf(g_recordFile, "> %lu\n", id);
        } else if (codec) {
            std::unique_ptr<std::string> bytes(codec->encodeMessage(record, id));
            if (bytes)
                std::fprintf(g_recordFile, "< %s\n", hex(*bytes).c_str());
        }
    }

    Connection3* inner;
    ConnectionListener3* listener = nullptr;
    MessageCodec* codec = nullptr;
    MessageListener3* messages = nullptr;
};

Connection3* (*g_realFactory)() = nullptr;

Connection3* newLoggingConnection()
{
    Connection3* real = g_realFactory ? g_realFactory() : nullptr;
    return real ? new loggingConnection(real) : nullptr;
}

class loggingNet final : public loopnet::LoopNetModule {
public:
    void* getEntryPoint(char const* entry) override
    {
        return std::string(entry) == "newConnection3" ? reinterpret_cast<void*>(&newLoggingConnection) : nullptr;
    }
};

class recordingListener final : public gameClientListener {
public:
    virtual ~recordingListener() = default;
    void deletionCallback(gameClient*) override { line("# the session ended"); }
};

// Runs the main loop until `until` passes or `done` says so.
void runFor(double seconds, std::function<bool()> const& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !done())
        Qor::mApp::app->handleEvent();
}

bool parse(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--offline")
            o.offline = true;
        else if (a == "--user" && value(o.user)) {
        } else if (a == "--data" && value(o.data)) {
        } else if (a == "--home" && value(o.home)) {
        } else if (a == "--record" && value(o.record)) {
        } else if (a == "--replay" && value(o.replay)) {
        } else if (a == "--layout" && value(o.shot.layout)) {
        } else if (a == "--dump" && value(o.shot.dump)) {
        } else if (a == "--art" && value(o.shot.art)) {
        } else if (a == "--shot" && value(o.shot.dump)) {
        } else if (a == "--spin" && value(v)) {
            o.shot.spin.spins = std::atoi(v.c_str());
        } else if (a == "--frames" && value(o.shot.spin.frames)) {
        } else if (a == "--win" && value(o.shot.win)) {
        } else if (a == "--machine" && value(v)) {
            o.machine = std::atoi(v.c_str());
        } else if (a == "--play" && value(v)) {
            o.play = std::atoi(v.c_str());
        } else if (a == "--switches" && value(v)) {
            g_quickSwitches = std::clamp(std::atoi(v.c_str()), 0, 100);
        } else if (a == "--high-pay") {
            o.highPay = true;
        } else if (a == "--allow-steering") {
            o.allowSteering = true;
        } else if (a == "--next-machines" && value(v)) {
            o.nextMachines = std::clamp(std::atoi(v.c_str()), 0, 50);
        } else if (a == "--choosings" && value(v)) {
            g_earlierChoosings = std::clamp(std::atoi(v.c_str()) - 1, 0, 20);
        } else if (a == "--speed" && value(v)) {
            g_restSpeed = std::clamp(std::atoi(v.c_str()), 0, 2);
        } else if (a == "--chat" && value(o.chat)) {
        } else if (a == "--seconds" && value(v))
            o.seconds = std::atof(v.c_str());
        else
            return false;
    }
    if (o.shot.spin.spins < 0 ||
        ((o.shot.spin.spins || !o.shot.spin.frames.empty() || !o.shot.win.empty()) && o.shot.layout.empty()))
        return false;
    if (!o.shot.layout.empty())
        return !o.offline && o.replay.empty();
    return o.offline != !o.replay.empty();
}

// The framework application under the harness's home.
std::string startApp(options const& o)
{
    std::string home = o.home;
    if (home.empty()) {
        char tmpl[] = "/tmp/slotsHarnessXXXXXX";
        if (!::mkdtemp(tmpl))
            return std::string();
        home = tmpl;
        std::string lobby = home + "/config/Tavrel/Lobby";
        std::filesystem::create_directories(lobby);
        std::ofstream(lobby + "/addon3slots.txt")
            << "1\n100\nSpindrel\nslots_client\nTavrel Slots\n0\n1\nslots\nslots\n0\ndefault\n0\n";
    }
    ::setenv("TAVREL_HOME", home.c_str(), 1);
    Qor::mApp::internalInitQorva();
    // Spins run on a clock that moves only when the harness moves it.
    if (o.shot.spin.spins > 0 || !o.shot.win.empty())
        Qor::mApp::sys = new Qor::testIFace(1000);
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "slots_harness", nullptr), true);
    // Read by the slots server when it starts in this process.
    if (o.allowSteering)
        Qor::mApp::app->setProfileString("SlotsServ", "allowSteering", "1");
    if (!o.data.empty()) {
        std::string abs = std::filesystem::absolute(o.data).lexically_normal().string();
        Qor::mApp::app->addSearchDirectory(Qor::mDir(abs.c_str()));
    }
    return home;
}

lobbyServices servicesFor(options const& o, Qor::mModule* net, Qor::mModule* self)
{
    lobbyServices s{};
    s.netModule = net;
    s.userName = o.user.c_str();
    s.netKey = "pw";
    s.gameServiceName = "Spindrel";
    s.gameModule = self;
    return s;
}

// The picture of the machine the run asked for, read back from the X
// server when the run has a window there, else drawn from the display's
// sprites; 1 when it was not built.
int shoot(options const& o, int machine, bool live)
{
    if (!currentMachinfo() || currentMachinfo()->MachineID != machine) {
        line("# machine " + std::to_string(machine) + " was not built");
        return 1;
    }
    line("# machine " + std::to_string(machine) + " built");
    restReelsForPicture();
    std::string error;
    bool drawn = o.shot.dump.empty() || (live ? grabLiveWindow(o.shot.dump, error) : dumpDisplay(o.shot.dump, error));
    if (!drawn) {
        line("# " + o.shot.dump + ": " + error);
        return 1;
    }
    return 0;
}

// Says the line and waits for the server to pass it back.
int sayOnce(options const& o, harnessSeams& seams)
{
    seams.chatting = true;
    g_client->sendChat(o.chat.c_str());
    runFor(o.seconds, [&] { return seams.chatLines > 0; });
    seams.chatting = false;
    if (seams.chatLines > 0)
        return 0;
    line("# the chat line did not come back");
    return 4;
}

// The choosings a minute the server makes, the first one included.
constexpr int kChoosingsAMinute = 10;
// The longest one choosing's layout may take on a loaded machine.
double const kMostLayoutSeconds = testwait::budgetMs() / 1000.0;

// --next-machines: 0 when the server's ten were made, the rest refused by
// the client with a box each, and no layout is awaited afterwards.
int pressNextMachine(int presses, harnessSeams& seams)
{
    int const layouts = g_layoutsReceived, boxes = seams.boxes;
    auto layoutAwaited = [] {
        SlotsSession const* s = currentSession();
        return s && s->awaits(wfLayout);
    };
    for (int i = 0; i < presses && g_client; ++i) {
        int const boxesNow = seams.boxes;
        util_NextMachine(g_client->state, false);
        runFor(kMostLayoutSeconds, [&] { return seams.boxes > boxesNow || !layoutAwaited(); });
    }
    // Nothing more comes after the last answer.
    runFor(0.5, [] { return false; });
    int const made = g_layoutsReceived - layouts, refused = seams.boxes - boxes;
    bool const waiting = layoutAwaited();
    line("# " + std::to_string(presses) + " next machines: " + std::to_string(made) + " made, " +
         std::to_string(refused) + " refused" + (waiting ? ", a layout still awaited" : ""));
    int const expected = std::min(presses, kChoosingsAMinute - 1);
    return made == expected && refused == presses - expected && !waiting && currentMachinfo() ? 0 : 1;
}

// The options dialog's archive and its controls.
constexpr int kOptionsArchive = 77, kHighPayOn = 12, kOptionsOk = 36;
// The results the server sends ahead on these machines.
constexpr std::size_t kResultsAhead = 10;

// --high-pay: 0 when the setting and the queue are as the server has them.
int switchHighPay(bool offered)
{
    if (queuedResults().empty()) {
        line("# no results came with the machine");
        return 1;
    }
    std::size_t const before = queuedResults().size();
    std::int32_t const first = queuedResults().front().number, last = queuedResults().back().number;
    auto* d = new CSlotOptionsDlg(session(), CSlotSuitcase::Load(kOptionsArchive));
    d->getCtl(kHighPayOn)->setSelected(true);
    d->handleCtlEvent(d->getCtl(kOptionsOk), 2);
    std::string box;
    if (CMsgDialog::activeDlg()) {
        box = CMsgDialog::activeDlg()->getText() ? CMsgDialog::activeDlg()->getText() : "";
        delete CMsgDialog::activeDlg();
    }
    delete CHighPayWarningDlg::activeDlg();
    runFor(kMostLayoutSeconds, [] { return queuedResults().size() >= kResultsAhead; });
    runFor(0.5, [] { return false; });
    std::size_t const queued = queuedResults().size();
    line("# high pay " + std::string(session().userinfo.highPay ? "on" : "off") + ", " + std::to_string(before) +
         " results queued before, " + std::to_string(queued) + " after" +
         (box.empty() ? "" : ", a box \"" + box + "\""));
    // Made anew, the results come under the numbers after the last one.
    bool const kept = queued == before && queuedResults().front().number == first && box == "High Pay";
    bool const remade = queued == kResultsAhead && queuedResults().front().number > last && box.empty();
    return (session().userinfo.highPay != 0) == offered && (offered ? remade : kept) ? 0 : 1;
}

int runOffline(options const& o, harnessSeams& seams)
{
    Qor::mModule* vorsk = Qor::mModule::load("Vorsk3");
    if (!vorsk) {
        line("# Vorsk3 cannot be loaded");
        return 1;
    }
    g_realFactory = reinterpret_cast<Connection3* (*)()>(vorsk->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<void (*)()>(vorsk->getEntryPoint("Cleanup"));
    if (!o.record.empty())
        g_recordFile = std::fopen(o.record.c_str(), "w");
    Connection3* lobbyConn = g_realFactory();
    lobbyHandOver handOver;
    auto start = std::chrono::steady_clock::now();
    auto step = [&] {
        Qor::mApp::app->handleEvent();
        return std::chrono::steady_clock::now() - start < std::chrono::duration<double>(o.seconds + 5);
    };
    int rc = 1;
    if (lobbyLogin(lobbyConn, o.user, step, line, handOver)) {
        line("# hand-over to " + handOver.serviceName);
        loggingNet net;
        loopnet::LoopNetModule self("slots_client");
        lobbyServices s = servicesFor(o, &net, &self);
        std::string service = handOver.serviceName;
        std::string token = handOver.reservationId;
        s.gameServiceName = service.c_str();
        s.reservationToken = token.c_str();
        recordingListener listener;
        bool live = false, windowFailed = false;
        try {
            live = o.machine && !o.shot.dump.empty() && openLiveWindow();
        } catch (std::exception const& e) {
            line(std::string("# ") + e.what());
            windowFailed = true;
        }
        if (live)
            line("# the machine is read back from its window");
        // A picture without a window is drawn as the layout replay draws it:
        // on a stand-in window of 800 x 600 that widens as a window does.
        if (!live && !o.shot.dump.empty() && Qor::mApp::display && Qor::mApp::display->getSize().width <= 0)
            Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
        if (!windowFailed && slotsGameEntry(&s, &listener)) {
            int want = o.machine;
            // Until the machine asked for shows, or without one the choice step.
            runFor(o.seconds, [want, &seams] {
                return want ? currentMachinfo() && currentMachinfo()->MachineID == want : seams.reachedChoice;
            });
            rc = seams.reachedChoice ? 0 : 2;
            // The machine played is the one the presses left shown.
            if (want && o.nextMachines > 0 && rc == 0) {
                rc = currentMachinfo() && currentMachinfo()->MachineID == want ? pressNextMachine(o.nextMachines, seams)
                                                                               : 1;
                want = rc == 0 ? int(currentMachinfo()->MachineID) : 0;
            }
            if (want && o.highPay && rc == 0) {
                rc = currentMachinfo() && currentMachinfo()->MachineID == want ? switchHighPay(o.allowSteering) : 1;
                want = rc == 0 ? want : 0;
            }
            if (want && o.play > 0)
                rc = currentMachinfo() && currentMachinfo()->MachineID == want
                         ? playMachine(
                               want, o.play, 1, [](double t, std::function<bool()> done) { runFor(t, done); },
                               [](std::string const& t) { line(t); }, g_shown)
                         : 1;
            else if (want)
                rc = shoot(o, want, live);
            if (rc == 0 && !o.chat.empty())
                rc = sayOnce(o, seams);
            delete g_client;
        }
        slotsGameCleanup();
    }
    lobbyConn->release();
    runFor(0.05, [] { return false; });
    if (cleanup)
        cleanup();
    if (g_recordFile)
        std::fclose(g_recordFile);
    vorsk->release();
    return rc;
}

int runReplay(options const& o)
{
    std::ifstream in(o.replay);
    if (!in) {
        line("# cannot read " + o.replay);
        return 1;
    }
    loopnet::LoopConnection3 conn;
    loopnet::LoopNetModule net;
    loopnet::LoopNetModule::connection = &conn;
    loopnet::LoopNetModule self("slots_client");
    lobbyServices s = servicesFor(o, &net, &self);
    recordingListener listener;
    if (!slotsGameEntry(&s, &listener))
        return 1;
    conn.succeed();
    size_t checked = 0;
    int rc = 0;
    std::string text;
    int lineNo = 0;
    while (rc == 0 && std::getline(in, text) && g_client) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::string frame;
        if (text.empty() || text[0] == '#') {
            continue;
        } else if (text.rfind("< ", 0) == 0 && unhex(text.substr(2), frame)) {
            unsigned long id = frame.size() >= 8
                                   ? uint32_t(uint8_t(frame[4])) << 24 | uint32_t(uint8_t(frame[5])) << 16 |
                                         uint32_t(uint8_t(frame[6])) << 8 | uint8_t(frame[7])
                                   : 0;
            line("< " + std::to_string(id) + " " + nameOf(id));
            conn.deliver(frame);
        } else if (text.rfind("> ", 0) == 0) {
            unsigned long want = std::strtoul(text.c_str() + 2, nullptr, 10);
            if (checked >= conn.sent.size() || conn.sent[checked].id != want) {
                line("# line " + std::to_string(lineNo) + ": expected " + std::to_string(want) + " to be sent");
                rc = 3;
            } else {
                line("> " + std::to_string(want) + " " + nameOf(want));
                ++checked;
            }
        } else if (text.rfind("wait ", 0) == 0) {
            runFor(std::atof(text.c_str() + 5) / 1000.0, [] { return false; });
        } else {
            line("# line " + std::to_string(lineNo) + " is not understood");
            rc = 1;
        }
    }
    if (g_client)
        delete g_client;
    slotsGameCleanup();
    loopnet::LoopNetModule::connection = nullptr;
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr char kUsage[] =
        "usage: slots_harness --offline [--user NAME] [--data DIR] [--home DIR] [--seconds N] "
        "[--record FILE] [--chat LINE]\n       slots_harness --replay FILE [--user NAME] [--data DIR]\n"
        "       slots_harness --layout FILE.8030 [--art DIR] [--dump OUT.png] [--spin N [--frames DIR]]\n"
        "       slots_harness --layout FILE.8030 [--art DIR] --win OUT.png\n"
        "       slots_harness --offline --machine ID [--art DIR] [--shot OUT.png] [--user NAME] [--play N]\n"
        "       slots_harness --dialogs DIR [--window] | --dialog NAME --shot FILE\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (slotsharness::wantsDialogSheet(argc, argv))
        return slotsharness::runDialogSheet(argc, argv);
    options o;
    if (!parse(argc, argv, o))
        return toolcli::usage(kUsage);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string home = startApp(o);
    if (home.empty())
        return 1;
    harnessSeams seams;
    setSeams(&seams);
    machineShotOptions shot = o.shot;
    shot.user = o.user;
    if (shot.art.empty())
        shot.art = std::filesystem::path(argv[0]).parent_path().string(); // the built art beside the program
    seams.machine = o.machine;
    int rc = 1;
    if (o.machine && !prepareMachine(o.machine, shot.art, o.play > 0))
        line("# machine " + std::to_string(o.machine) + " is not listed");
    else
        rc = !shot.layout.empty() ? runLayoutDump(shot) : o.offline ? runOffline(o, seams) : runReplay(o);
    if (rc == 0 && g_shown.played)
        rc = checkSavedMoney(home, g_shown, [](std::string const& t) { line(t); });
    setSeams(nullptr);
    Qor::mApp::app->internalTerminate();
    Qor::mApp::internalTermQorva();
    if (o.home.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
