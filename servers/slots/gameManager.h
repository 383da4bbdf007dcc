// The game messages of a connected player: the machine list, the choice of
// a machine (its layout and the first results made in advance), the script
// sub-commands of a machine's client script (the spin among them) and the
// player's settings record.
#pragma once

#include "slotsPlayer.h"
#include "slotsSettings.h"

class Connection3;

namespace QV_SERVER_NS {

class GameManager {
public:
    explicit GameManager(const slotsSettings& s) : settings(s) {}

    // Consumes every message (the record stays the caller's); returns 1.
    int onMessage(unsigned long id, void* record, Connection3* conn, unsigned long connId);
    void SendMachineList(Connection3* conn, unsigned long connId);

    // Results queued after a machine choice.
    static int refillCount(uint32_t machineId);

private:
    void chooseMachine(SlotsPlayer& p, const tag_SLOTS_REQMCHARTWORK& req, Connection3* conn, unsigned long connId);
    void onScript(SlotsPlayer& p, const int32_t* words, int count);
    bool machineUpdate(SlotsPlayer& p, const int32_t* words, int count);
    void steer(SlotsPlayer& p, const int32_t* words);
    void presetResult(SlotsPlayer& p, int32_t n);
    void userInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& rec, Connection3* conn, unsigned long connId);
    void setUserInfo(SlotsPlayer& p, const tag_SLOTS_USERINFO& rec);
    bool steeringAllowed(const SlotsPlayer& p) const { return settings.allowSteering || p.isSysop(); }

    const slotsSettings& settings;
};

} // namespace QV_SERVER_NS
