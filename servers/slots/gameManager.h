// The game messages of a connected player: the machine list, the choice of
// a machine (its layout and the first results made in advance), the script
// sub-commands of a machine's client script (the spin among them) and the
// player's settings record.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "slotsPlayer.h"
#include "slotsSettings.h"

class Connection3;

namespace QV_SERVER_NS {

// The refusal of a machine list asked for over the rate; the client asks
// again a little later.
extern const char kMachineListRefused[];

class GameManager {
public:
    // Players are found in `players`, the server's users.
    GameManager(const slotsSettings& s, userList& players) : settings(s), users(players) {}

    // Consumes every message (the record stays the caller's); returns 1.
    int onMessage(unsigned long id, void* record, Connection3* conn, unsigned long connId);
    void SendMachineList(Connection3* conn, unsigned long connId);

    // The connection (routing id 0: with every routed player on it) is
    // gone: its counts go with it, so a later connection never inherits them.
    void forgetConnection(Connection3* conn, unsigned long connId);

    // Results queued after a machine choice.
    static int refillCount(uint32_t machineId);

    // Machine lists one connection (or routed player) may ask for in a window.
    // The first request over them in a window is told so; the rest are
    // ignored, and one that goes on asking past kListRefusalsBeforeClose in
    // the window (a client told asks again every 10 seconds: six a minute)
    // is closed, so that a refused request costs what ignoring it costs.
    enum : uint32_t { kListsPerWindow = 4, kListWindowMs = 60000, kListRefusalsBeforeClose = 16 };
    // A refused machine choosing is answered (the client waits for the
    // layout until it is), up to kChoosingRefusalsAnswered in a window: an
    // honest client chooses at most ten a minute by its own count. One that
    // goes on choosing past them is closed instead of answered.
    enum : uint32_t { kChoosingRefusalsAnswered = 16 };

    // Whether the connection asked for so many lists past its refusal, or
    // chose so often past its allowance, that its server should close it.
    bool refusalFlood(Connection3* conn, unsigned long connId) const;

private:
    void chooseMachine(SlotsPlayer& p, const tag_SLOTS_REQMCHARTWORK& req, Connection3* conn, unsigned long connId);
    void onScript(SlotsPlayer& p, const int32_t* words, int count);
    bool machineUpdate(SlotsPlayer& p, const int32_t* words, int count);
    void steer(SlotsPlayer& p, const int32_t* words);
    void presetResult(SlotsPlayer& p, int32_t n);
    void userInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& rec, Connection3* conn, unsigned long connId);
    void setUserInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& rec);
    void refuseHighPay(SlotsPlayer& p);
    bool steeringAllowed(const SlotsPlayer& p) const { return settings.allowSteering || p.isSysop(); }
    // High pay chosen where it was allowed (as an operator, or before the
    // operator withdrew it) is not kept where it is not: the results follow
    // only what this server offers, and the player's settings say so.
    void keepOfferedHighPay(SlotsPlayer& p) const
    {
        if (p.bHighPay && !steeringAllowed(p))
            p.bHighPay = 0;
    }

    enum class listAnswer { send, tell, ignore };
    // What a request for a machine list gets at `now`.
    listAnswer listRateAnswer(Connection3* conn, unsigned long connId, uint32_t now);

    const slotsSettings& settings;
    userList& users;
    struct listRate {
        uint32_t windowStart = 0;
        uint32_t count = 0;
        uint32_t refused = 0; // in this window
        // Machine choosings refused in the window that began at choiceStart.
        uint32_t choiceStart = 0;
        uint32_t choicesRefused = 0;
    };
    std::map<std::pair<Connection3*, unsigned long>, listRate> listRates;
    size_t sweepListRatesAt = 1024;
    // The rates of a connection (or routed player), made when it has none;
    // the entries of connections whose windows have all passed are swept
    // first once the map has doubled.
    listRate& rateOf(Connection3* conn, unsigned long connId, uint32_t now);
    // Whether a machine choosing refused at `now` is answered.
    bool choosingRefusalAnswered(Connection3* conn, unsigned long connId, uint32_t now);
};

} // namespace QV_SERVER_NS
