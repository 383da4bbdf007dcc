// The link to the slots database service. The server runs without one: the
// link takes a connection object at start and never connects, so players'
// data comes from the per-player file. Chat-level changes handed to it wait,
// encoded, in a bounded queue until the link goes.
#pragma once

#include <Connection3.h>

#include <deque>
#include <memory>
#include <string>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

class dbListener final : public MessageListener3, public ConnectionListener3 {
public:
    // Messages kept while unconnected; the oldest goes when a new one comes.
    static constexpr size_t kPendingLimit = 256;

    // obtain: the networking library's maker of connection objects.
    explicit dbListener(Connection3* (*obtain)());
    ~dbListener();
    dbListener(const dbListener&) = delete;
    dbListener& operator=(const dbListener&) = delete;

    void initiateConnection();
    bool sendMessage(unsigned long id, void* record);
    void updateChatLevel(const char* name, unsigned short level);

    const std::deque<std::unique_ptr<std::string>>& pendingMessages() const { return pending; }
    Connection3* connectionObject() const { return connection; }

    // Never called: the link is handed to no connection as its listener.
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long, void*, Connection3*, unsigned long) override { return 1; }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override {}
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}

private:
    Connection3* (*obtainConnection)();
    Connection3* connection = nullptr;
    bool connected = false;
    bool connecting = false;
    unsigned long connectionId = 0;
    std::deque<std::unique_ptr<std::string>> pending;
};

} // namespace QV_SERVER_NS
