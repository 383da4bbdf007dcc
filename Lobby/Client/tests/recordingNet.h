// A connection that records every call the session makes on it, and a
// networking library that hands out such connections (what the session's
// seam loads in place of the library it names). Shared by the session tests
// and the message and download fuzz targets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "client.h"
#include "mModule.h"

namespace sessionkit {

using namespace lobbyClientNS;

// Every call the session makes on a connection, one line each.
class recordingConnection final : public Connection3 {
public:
    explicit recordingConnection(std::vector<std::string>& log) : calls(log) {}
    void release() override
    {
        calls.push_back("release");
        delete this;
    }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const* service, ConnectionListener3*, MessageCodec* codec, MessageListener3*, int, int) override
    {
        factory = codec;
        calls.push_back(std::string("connect ") + service);
        return 1;
    }
    void disconnect(unsigned long id) override { calls.push_back("disconnect " + std::to_string(id)); }
    int sendMessage(std::string* text, unsigned long, bool) override
    {
        calls.push_back("text " + *text);
        return 1;
    }
    int sendMessage(unsigned long id, void* record) override;
    int sendMessage(unsigned long id, void* record, unsigned long) override { return sendMessage(id, record); }
    bool isTrusted() override { return false; }
    void setName(char const* name) override { calls.push_back(std::string("setName ") + name); }
    void setKey(char const* key) override { calls.push_back(std::string("setKey ") + key); }

    std::vector<std::string>& calls;
    MessageCodec* factory = nullptr;
};

// One line for a record sent: its id and the fields the tests check.
inline int recordingConnection::sendMessage(unsigned long id, void* record)
{
    std::string line = "send " + std::to_string(id);
    qvDispatch(
        id, record,
        qvOverload{
            [&](tag_lobbyUser4& r) {
                line += std::string(" ") + r.userName + " v" + std::to_string(r.version) + " p" +
                        std::to_string(r.platform) + " res=" + r.reservation + " mig=" + r.migration +
                        " ticket=" + r.ticket + " owner=" + r.ownerLobby;
            },
            [&](tag_lobbyAuthentication& r) {
                line += std::string(" code=") + r.code + " n=" + std::to_string(r.answerCount);
                for (unsigned i = 0; i < r.answerCount; ++i)
                    line += " " + std::to_string(r.answer[i]);
            },
            [&](tag_lobbyPing& r) { line += " " + std::to_string(r.pingNumber) + " " + std::to_string(r.sendTime); },
            [&](tag_lobbyRevPing& r) { line += " " + std::to_string(r.value); },
            [&](tag_lobbyDelayLeave& r) { line += std::string(" ") + r.text + " " + std::to_string(r.value); },
            [&](tag_lobbyRequestGame2& r) {
                line += " " + std::to_string(r.gameIndex) + " " + r.options + " v" + std::to_string(r.version);
            },
            [&](tag_lobbyChat& r) { line += " " + std::to_string(r.number) + " " + r.userName + ": " + r.text; },
            [&](tag_lobbyGroupChat& r) { line += " " + std::to_string(r.number) + " " + r.userName + ": " + r.text; },
            [&](tag_lobbyCreateGroup& r) {
                line += std::string(" ") + r.groupName + " " + std::to_string(r.privateGroup) + " " +
                        std::to_string(r.value) + " " + std::to_string(r.maxMembers);
            },
            [&](tag_lobbyReplyJoinGroup& r) {
                line += std::string(" ") + r.groupName + " " + r.userName + " " + (r.admit ? "yes" : "no");
            },
            [&](tag_lobbyListPlayers& r) { line += " " + std::to_string(r.gameIndex); },
            [&](tag_lobbyChatLevel& r) { line += " " + std::to_string(r.chatLevel); },
            [&](tag_lobbyFindUser& r) { line += std::string(" ") + r.userName; },
            [&](tag_lobbyRequestJoinUser& r) { line += std::string(" ") + r.userName + (r.flag ? " 1" : " 0"); },
            [](qvUnhandled) {}});
    calls.push_back(line);
    return 1;
}

// A networking library whose connections record; the session loads it
// through seams() in place of the library it would load by name.
class recordingNet final : public Qor::mModule {
public:
    // The next library a session loads is a recording one; later loads are
    // the product's again. Each name asked for is kept in loads.
    static void recordNext()
    {
        before = seams().loadNetLibrary;
        seams().loadNetLibrary = loadOnce;
    }
    static Qor::mModule* loadOnce(char const* name)
    {
        seams().loadNetLibrary = before;
        loads.push_back(name);
        return new recordingNet;
    }

    void* getEntryPoint(char const* name) override
    {
        if (std::string(name) == "newConnection3")
            return reinterpret_cast<void*>(&make);
        if (std::string(name) == "Cleanup")
            return reinterpret_cast<void*>(&cleanup);
        return nullptr;
    }
    Qor::mDir* getModuleDirectory() const override { return nullptr; }
    std::string getModuleName() override { return "recordingNet"; }
    mVersion getVersion() override { return {}; }
    std::string loadString(short) override { return {}; }
    char const* getPlainName() override { return "recordingNet"; }
    Qor::mIMemFile* loadResource(QorvaResType, short) override { return nullptr; }
    void unload() override {}

    // The next connection asked for is handOut when one is set (a test's own
    // kind of connection), else a recording one.
    static Connection3* make()
    {
        if (Connection3* c = std::exchange(handOut, nullptr))
            return c;
        return new recordingConnection(*log);
    }
    static void cleanup() { log->push_back("Cleanup"); }
    static inline std::vector<std::string>* log = nullptr;
    static inline Connection3* handOut = nullptr;
    static inline std::vector<std::string> loads;
    static inline Qor::mModule* (*before)(char const*) = nullptr;
};

} // namespace sessionkit
