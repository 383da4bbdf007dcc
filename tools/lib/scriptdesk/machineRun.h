// One machine played through its shipped script: the script made and
// compiled as the build makes it, loaded on a desk, with the slots server
// of this process behind it. What mcbrun --machine and the fidelity gate
// drive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layoutDump.h"
#include "mcc.h"
#include "serverSide.h"

namespace scriptdesk {

class MachineRun {
public:
    // The player starts with `start` on the server and in the client.
    MachineRun(std::uint32_t machineId, std::uint32_t seed, ServerMoney start);
    ~MachineRun();
    MachineRun(MachineRun const&) = delete;
    MachineRun& operator=(MachineRun const&) = delete;

    bool ok() const { return why.empty(); }
    std::string why;

    // The sprite id of a button or number display by role (0: none).
    int sprite(std::string const& role) const;
    // Raises the event and lets the clock run until nothing is pending.
    void raise(std::int32_t kind, std::int32_t id);
    // Presses the button of the role (event 15); false when there is none.
    bool press(std::string const& role);
    // Presses "bet one" until the shell's bet is `bet`; false when it never is.
    bool betTo(int bet);
    // The server steers the results to come at `row`; the client drops
    // the ones it queued.
    void steer(int row);
    // The same for the machine's pay entry `entry`.
    void steerToEntry(int entry);
    // A constant of the machine's compiled script, any file of it (0 when missing).
    long long constant(std::string const& name) const;
    // A global of the script by name (its first word).
    std::int32_t global(std::string const& name, int index = 0) const;

    std::unique_ptr<ServerSide> server;
    std::unique_ptr<Desk> desk;
    std::string source;
    mcc::Result compiled;
    slotmath::machineFace face;

private:
    std::string dataDir;
};

} // namespace scriptdesk
