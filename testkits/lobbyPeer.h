// A second player in the lobby on a plain connection of his own, beside the
// program under test: he logs in, and keeps the chat lines he is told. The
// record types are the test program's own codec's (its tag_lobbyChat,
// tag_lobbyReady and tag_lobbyUser2), so that one class serves programs
// built over either lobby codec.
#pragma once

#include <gtest/gtest.h>

#include <Connection3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MessageFactory.h"
#include "hostOverTcp.h"
#include "messageIds.h"
#include "testApp.h"

namespace testkit {

template <class Chat, class Ready, class Login>
class lobbyPeer final : public MessageListener3, public ConnectionListener3 {
public:
    // Connects as `name` with `key` to the lobby service over `net`, logs in
    // and waits until the lobby is ready. `log` is shown when a step fails.
    ::testing::AssertionResult join(NetLibrary& net, char const* name, char const* key, std::string const& log)
    {
        conn = net.newConnection();
        if (!conn)
            return ::testing::AssertionFailure() << "no connection";
        conn->setName(name);
        conn->setKey(key);
        conn->connect("lobbyServer", this, &codec, this, 0, 0);
        if (!loopUntil([&] { return up || failed; }) || !up)
            return ::testing::AssertionFailure() << name << " did not connect\n" << log;
        Login login{0, const_cast<char*>(name), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 2};
        conn->sendMessage(qvIdOf<Login>.wire, &login);
        if (!loopUntil([&] { return ready; }))
            return ::testing::AssertionFailure() << name << " was never told the lobby is ready\n" << log;
        return ::testing::AssertionSuccess();
    }
    // Closes the connection; before the networking library goes.
    void leave()
    {
        if (!conn)
            return;
        conn->disconnect(0);
        conn->release();
        conn = nullptr;
    }
    bool heard(std::string const& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long) override
    {
        if (id == qvIdOf<Chat>.wire) {
            auto* chat = static_cast<Chat*>(rec);
            lines.push_back(std::string(chat->userName ? chat->userName : "") + ": " + (chat->text ? chat->text : ""));
        }
        ready = ready || id == qvIdOf<Ready>.wire;
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int) override { failed = true; }
    void onConnectionDropped(int, Connection3*, unsigned long) override {}

    Connection3* conn = nullptr;
    std::vector<std::string> lines;
    bool up = false, failed = false, ready = false;

private:
    MessageFactory codec;
};

} // namespace testkit
