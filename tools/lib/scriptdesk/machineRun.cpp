/*
 * Builds one machine's script, compiles it and joins a desk to an in-process server, then drives
 * the pair by presses and steering. Construction stops at the first failure and leaves its reason
 * in `why`; the desk may then be null, so pressing and steering need a run whose ok() holds. What
 * the script sends goes straight to the server, and the server's deliveries run between the desk's
 * steps.
 */
#include "machineRun.h"

#include <cstdlib>
#include <filesystem>

#include "scriptData.h"
#include "scriptEvents.h"

namespace scriptdesk {

MachineRun::MachineRun(std::uint32_t machineId, std::uint32_t seed, ServerMoney start)
{
    char dirTemplate[] = "/tmp/machineRunXXXXXX";
    if (!mkdtemp(dirTemplate)) {
        why = "no temporary folder";
        return;
    }
    dataDir = dirTemplate;
    server = std::make_unique<ServerSide>(machineId, seed, dataDir);
    server->setMoney(start);
    std::string where;
    if (!slotmath::machineScript(machineId, source, where, why) || !slotmath::machineFaceOf(machineId, face, why))
        return;
    mcc::Options options;
    options.includeDirs.push_back(MCC_SCRIPTS_DIR);
    auto disk = mcc::diskReader();
    std::string const name = std::to_string(machineId) + ".mcs";
    // The machine's own source comes from memory under either spelling of its name; every other
    // path is read from disk.
    compiled = mcc::compile(name, options, [&](std::string const& path) -> std::optional<std::string> {
        if (path == name || path == "./" + name)
            return source;
        return disk(path);
    });
    if (!compiled.ok) {
        why = compiled.error;
        return;
    }
    desk = std::make_unique<Desk>([this](std::vector<std::int32_t> const& words) {
        // The server takes the desk's time before it handles a message, so both sides work on one
        // clock.
        server->clock = desk->now();
        server->receive(words);
    });
    // Set before the load, since the desk copies these figures into the script's globals when the
    // script calls InitGlobalMemory.
    desk->figures.credit = start.credit;
    desk->figures.bankroll = start.bankroll;
    desk->figures.denomination = start.denomination;
    desk->figures.reels = int(constant("REEL_COUNT"));
    desk->between = [this] { server->deliver(*desk); };
    server->deliver(*desk);
    if (!desk->load(compiled.image)) {
        why = "machine " + std::to_string(machineId) + ": its script does not load";
        return;
    }
    desk->settle();
}

MachineRun::~MachineRun()
{
    // The desk goes first because its callbacks use the server; the data folder goes after the
    // server that was given it.
    desk.reset();
    server.reset();
    std::error_code ec;
    if (!dataDir.empty())
        std::filesystem::remove_all(dataDir, ec);
}

int MachineRun::sprite(std::string const& role) const
{
    for (auto const* rows : {&face.buttons, &face.numbers})
        for (auto const& [name, id] : *rows)
            if (name == role && id > 0)
                return id;
    return 0;
}

void MachineRun::raise(std::int32_t kind, std::int32_t id)
{
    desk->raise(kind, id);
    desk->settle();
}

bool MachineRun::press(std::string const& role)
{
    int id = sprite(role);
    if (id <= 0)
        return false;
    raise(std::int32_t(slotsvm::scriptEvent::pressed), id);
    return true;
}

bool MachineRun::betTo(int bet)
{
    // "betperline" is pressed only where there is no "betone" button; 1000 presses bound the
    // search for a bet that never comes up.
    for (int i = 0; i < 1000 && global("sh_bet") != bet; ++i)
        if (!press("betone") && !press("betperline"))
            return false;
    return global("sh_bet") == bet;
}

void MachineRun::steer(int row)
{
    // Delivering before the drop lets results already made be dropped too, instead of arriving
    // after the new aim.
    server->deliver(*desk);
    desk->dropResults();
    server->steer(row);
    server->deliver(*desk);
}

void MachineRun::steerToEntry(int entry)
{
    server->deliver(*desk);
    desk->dropResults();
    server->steerToEntry(entry);
    server->deliver(*desk);
}

long long MachineRun::constant(std::string const& name) const
{
    auto it = compiled.constants.find(name);
    return it == compiled.constants.end() ? 0 : it->second;
}

std::int32_t MachineRun::global(std::string const& name, int index) const
{
    auto it = compiled.globalOffset.find(name);
    // `index` counts 4-byte words, so index 3 reads 12 bytes past the global's start.
    return it == compiled.globalOffset.end() || !desk ? 0 : desk->word(it->second + 4 * index);
}

} // namespace scriptdesk
