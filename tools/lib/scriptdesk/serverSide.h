// The slots server in this process, playing one machine for one player:
// the script's messages reach the game manager as the network hands them
// over, and what the server sends goes through the server's codec and
// back through the client's, as on the wire, to a desk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "money.h"
#include "scriptDesk.h"
#include "spinContext.h"

namespace scriptdesk {

// A frame of the server as the client reads it.
struct ServerRecord {
    enum class Kind { other, result, money } kind = Kind::other;
    SpinResult result;
    std::uint32_t flags = 0;
    std::int32_t credit = 0;
    qvMoney::Money bankroll;
    std::int32_t denomination = 0;
};
// False for a frame the client's codec does not read.
bool readServerFrame(std::string bytes, ServerRecord& out);

struct ServerMoney {
    std::int32_t credit = 0;
    qvMoney::Money bankroll;
    std::int32_t denomination = 0;
};

class ServerSide {
public:
    // A fresh data folder (`dataDir`, made and left to the caller), the
    // machines registered, the server's generator seeded, and a player on
    // the machine with `results` results sent ahead; the machine's choosing
    // counts among the player's discards, as the game manager's.
    // Several may live at once (each its own player, generator and data
    // folder, taken up around each call).
    ServerSide(std::uint32_t machineId, std::uint32_t seed, std::string const& dataDir, int results = 10);
    ~ServerSide();
    ServerSide(ServerSide const&) = delete;
    ServerSide& operator=(ServerSide const&) = delete;

    void setMoney(ServerMoney const& m);
    ServerMoney money() const;
    // The machine's own steering at `row` for the results made from now
    // on; the queued ones are made again (under fresh numbers).
    void steer(int row);
    // The same for the machine's pay entry `entry` (see steeringEntries).
    void steerToEntry(int entry);
    // The pay entries the machine steers by; 0 when it steers by rows.
    int steeringEntries() const;
    // One script message (8031) from the client.
    void receive(std::vector<std::int32_t> const& words);
    // The same, sent at `at` on the desk's clock.
    void receive(std::uint32_t at, std::vector<std::int32_t> const& words)
    {
        clock = at;
        receive(words);
    }
    // The frames sent since the last call, in order.
    std::vector<ServerRecord> drain();
    // Results the server holds for the player, and the numbers it played.
    std::size_t queued() const;
    // The pay of the last request (nPay as the spin left it).
    std::int32_t lastPay() const { return pay; }
    // The numbers of the results the last request took, in order.
    std::vector<std::int32_t> const& lastTaken() const { return taken; }
    // The result the last request spun first, as the server made it
    // (number -1 when it was not queued before the request).
    SpinResult const& lastSpun() const { return spun; }
    int requests = 0;
    // The server's clock (ms) for the calls from now on: the desk's, so
    // that what the server counts by time (the discards of a minute) runs
    // on the time the client counts by.
    std::uint32_t clock = kDeskStartTime;
    // Money resyncs sent (`slotsUserInfoFlag::moneyResync`): refused requests, and the
    // one after each of 7001's meter hits.
    int resyncs = 0;
    // Before each request, the spin words a spin does not set hold junk
    // drawn from this seed (0: left as they are).
    std::uint32_t junkSeed = 0;
    // Each line's coins as the last request left them (the machines that
    // keep them).
    std::vector<std::int32_t> lineWon() const;
    // The 25 words of onScrItem as the last request left them (where the
    // machines of more than 15 lines pay their lines).
    std::vector<std::int32_t> screenItems() const;
    // The 75 words of bnsSLine as the last request left them (the two-way
    // machines' line codes and feature words).
    std::vector<std::int32_t> lineCodes() const;
    // The 15 words of lineflag as the last request left them (the
    // left-to-right line-pay machines' line codes).
    std::vector<std::int32_t> lineFlags() const;
    // nFeature3 as the last request left it (8016: the fuse's coins).
    std::int32_t lastFeature3() const { return feature3; }
    // The player's spin context: what the last spin (or makeFirst's
    // evaluation) bet, paid and won.
    QV_SERVER_NS::SpinContext const& lastSpin() const;
    // What the player's ledger owes: respins, and picks dealt.
    std::int32_t owedRespins() const;
    std::size_t picksDealt() const;

    // Makes results of the machine until one evaluated at the bet makes
    // `holds` true (at most `tries`), and puts it in place of the oldest
    // queued result, under its number; false when none did.
    bool makeFirst(std::int32_t betPerLine, std::int32_t lineCount,
                   std::function<bool(QV_SERVER_NS::SpinContext const&)> const& holds, int tries, SpinResult& made);

    // Hands every frame sent so far to the desk: results to its queue,
    // money sets to its words (event 19).
    void deliver(Desk& desk);

    struct State;

private:
    void fillJunk();
    std::unique_ptr<State> s;
    std::int32_t pay = 0, feature3 = 0;
    std::vector<std::int32_t> taken;
    SpinResult spun;
};

} // namespace scriptdesk
