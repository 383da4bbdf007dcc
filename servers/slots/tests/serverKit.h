// The slots server object in-process on a manual clock: clients and the
// lobby are recording connections that the test connects and speaks for;
// the console and the log are captured.
#pragma once

#include <deque>

#include "machineFactory.h"
#include "clientConnection.h"
#include "slotsDataBits.h"
#include "slotsServer.h"
#include "slotsTestKit.h"

namespace slotstest {

// Builds a fresh Server for each test and carries records in both directions. SetUp points the
// console callback and the clientsDisconnected link at two static vectors, and connect() announces
// a recording connection to the server. A record goes from send() straight into onMessageReceived,
// and the test reads the answers back from the connection. A seat needs a trusted connection to
// call reserve() before the client's login(), the order player() follows. Time stands still until
// a test calls tick() or moves world().now.
inline std::vector<std::string>& consoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Static because the callback that fills it captures nothing; it outlives a test, so SetUp empties
// it.
inline std::vector<std::string>& disconnectReports()
{
    static std::vector<std::string> v;
    return v;
}

class ServerFixture : public SlotsFixture {
protected:
    slotsSettings settings;
    std::unique_ptr<Server> server;
    std::deque<recordingConnection> conns; // stable addresses

    void SetUp() override
    {
        SlotsFixture::SetUp();
        consoleLines().clear();
        disconnectReports().clear();
        slotsConsole = [](const char* line) { consoleLines().push_back(line); };
        serverLinks links;
        links.clientsDisconnected = [](const char* name) { disconnectReports().push_back(name); };
        server = std::make_unique<Server>(settings, links);
    }
    void TearDown() override
    {
        // The connections are declared after the server and would be destroyed before it, so the
        // server is ended here while they and the console callback still exist.
        server.reset();
        slotsConsole = nullptr;
        SlotsFixture::TearDown();
    }

    recordingConnection* connect(bool trusted = false)
    {
        conns.emplace_back();
        recordingConnection* c = &conns.back();
        // Set before the server hears of the connection, so that onConnectionSucceeded already
        // sees it.
        c->trusted = trusted;
        server->onConnectionSucceeded(c, 0, nullptr);
        return c;
    }
    template <typename Record>
    void send(recordingConnection* c, Record& r, unsigned long rid = 0)
    {
        // The record's type alone picks the wire id; the server gets a pointer to the caller's own
        // record.
        server->onMessageReceived(qvIdOf<Record>.wire, &r, c, rid);
    }
    // The lobby reserves one seat per name (reservation "res-" + name).
    void reserve(recordingConnection* lobby, std::vector<std::string> names, uint32_t ref = 77)
    {
        // Filled completely before any data() pointer is taken: a push_back that reallocates would
        // leave pointers to short strings dangling.
        std::vector<std::string> keep;
        for (auto& n : names)
            keep.push_back("res-" + n);
        std::vector<tag_seatPlayer> seats(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            seats[i] = tag_seatPlayer{0, names[i].data(), false, false, false, 0, 0, keep[i].data()};
        char empty[] = "";
        tag_lobbyUserInfo3 info{};
        info.refNumber = ref;
        info.playerCount = mUShort(seats.size());
        info.players = seats.data();
        info.reservationId = info.seatWithUser = info.seatWithGroup = info.lobbyGroupName = info.options = empty;
        info.text10 = info.text13 = info.owner = info.lobbyName = empty;
        send(lobby, info);
    }
    void login(recordingConnection* c, std::string name, std::string guid, std::string reservation)
    {
        char empty[] = "";
        tag_SLOTS_USER3 r{0, name.data(), empty, guid.data(), reservation.data(), empty, empty, false, empty};
        send(c, r);
    }
    // A client reserved by the lobby and logged in.
    recordingConnection* player(recordingConnection* lobby, const std::string& name)
    {
        reserve(lobby, {name});
        recordingConnection* c = connect();
        login(c, name, name, "res-" + name);
        return c;
    }
    void tick(uint32_t ms)
    {
        // One jump and one heartbeat, however large ms is: tick(60000) does not run the beats in
        // between.
        world().now += ms;
        server->heartBeat(world().now);
    }
    // Null both when the name is unknown and when its record is not a SlotsPlayer.
    SlotsPlayer* find(const std::string& name) { return dynamic_cast<SlotsPlayer*>(server->ctx.users.find(name, 0u)); }
    static bool consoleHas(const std::string& prefix)
    {
        for (const std::string& l : consoleLines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

} // namespace slotstest
