// One player at the tour's table: a lobby client (Foyerly) in an Xvfb of
// its own, driven by the pointer and keys, whose layer tree the tour asks
// for with SIGUSR1 and reads back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "judge.h"
#include "layerTree.h"
#include "programs.h"
#include "xdriver.h"

namespace playertour {

class player {
public:
    player() = default;
    ~player();
    player(player const&) = delete;
    player& operator=(player const&) = delete;

    // Starts the Xvfb and Foyerly under `home`; false with the reason.
    bool start(std::string const& name, std::string const& home, int width, int height, std::string& why);
    void stop();

    // A fresh dump of the program's tree; false when none came within the
    // wait deadline (testWait.h).
    bool dump(layerTree& out);
    // Dumps until `want` holds (every 150 ms) or the wait deadline passed;
    // the last dump in `out`.
    bool waitFor(std::function<bool(layerTree const&)> const& want, layerTree& out);
    // Dumps until two in a row show every layer at the same place (what a
    // click set moving has come to rest; the second dump is asked for after
    // the program has taken the click in); the last dump in `out`.
    bool settle(layerTree& out);
    // Logs in through the login dialog, online with a password or offline;
    // with `nameKept` (the login that comes back when the player leaves the
    // game holds his name) only the password is typed.
    bool login(bool offline, std::string& why, bool nameKept = false);

    void clickLayer(layer const& l);
    // Clicks the control `id` of the shown dialog `dialogId`; false without it.
    bool clickControl(layerTree const& tree, long long dialogId, std::uint32_t id);
    // Unfolds the panel under the pointer and clicks its button `index`.
    bool pressPanel(int index, std::string& why);

    // Whether the lobby client still runs.
    bool running() { return lobby.running(); }
    // Processor seconds the lobby client has used so far (-1 unknown).
    double cpuSeconds() const { return lobby.cpuSeconds(); }

    xDriver x;
    // Called with every dump that came, while set (a machine's run watches
    // its buttons over all of them).
    std::function<void(layerTree const&)> watch;
    std::string name, home, dumpPath, logPath;
    int width = 0, height = 0;

private:
    child xvfb, lobby;
    long long lastSeq = 0;
};

} // namespace playertour
