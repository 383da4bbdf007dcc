/*
 * Drives the slots server directly in this process: script words go in through the server's own
 * codec and game manager, and the frames it sends are kept until they are drained or delivered to
 * a desk. The server leans on process-wide state (generator, clock, data folder), so calls that
 * change the player first take that state up for their side. What a request did is worked out from
 * the player's queue and spin context before and after it. Drain and deliver share one position in
 * the frames, so a frame is handed out once.
 */
#include "serverSide.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "allMachines.h"
#include "choosingLimits.h"
#include "Connection3.h"
#include "gameManager.h"
#include "gateSteering.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace scriptdesk {

namespace srv = QV_SERVER_NS;

namespace {

// The player's connection: every record the server sends is encoded by the
// server's codec and kept as its frame.
class FrameConnection final : public Connection3 {
public:
    std::vector<std::string> frames;

    // Nothing to free: the connection is a member of State and goes with it.
    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string* text, unsigned long, bool own) override
    {
        // With `own` set the text is the connection's to free; it is not kept as a frame.
        if (own)
            delete text;
        return 1;
    }
    int sendMessage(unsigned long id, void* record) override { return keep(id, record); }
    int sendMessage(unsigned long id, void* record, unsigned long) override { return keep(id, record); }
    bool isTrusted() override { return true; }
    void setName(char const*) override {}
    void setKey(char const*) override {}

private:
    int keep(unsigned long id, void* record)
    {
        // The encoded string is owned here. A record that cannot be encoded gives 0 and leaves no
        // frame.
        std::unique_ptr<std::string> bytes(srv::qvEncodeMessage(record, id));
        if (!bytes)
            return 0;
        frames.push_back(*bytes);
        return 1;
    }
};

// The clock of the side taken up (curTime is process-wide).
std::uint32_t const* g_sideClock = nullptr;

} // namespace

// The server's process-wide state taken up by one side for a call.
struct ServerSide::State {
    // The side's own server lists: its player is the only one in them.
    srv::srvContext ctx;
    FrameConnection conn;
    SteeringRandom random;
    srv::slotsSettings settings;
    // Built from settings and ctx.users, so both must stay declared above it.
    srv::GameManager games{settings, ctx.users};
    srv::SlotsPlayer* player = nullptr;
    std::string dataDir;
    size_t delivered = 0;
    explicit State(std::uint32_t seed) : random(seed) {}
};

namespace {

class TakenUp {
public:
    // The clock is held by address, so the server reads the side's current `clock` whenever it
    // asks for the time. The old generator and clock are saved first, which lets one side be taken
    // up during another's call.
    TakenUp(ServerSide::State& st, std::uint32_t const& clock) : saved(srv::g_random), savedClock(g_sideClock)
    {
        srv::g_random = &st.random;
        g_sideClock = &clock;
        srv::setSlotsDataDir(st.dataDir);
    }
    ~TakenUp()
    {
        srv::g_random = saved;
        g_sideClock = savedClock;
    }
    TakenUp(TakenUp const&) = delete;
    TakenUp& operator=(TakenUp const&) = delete;

private:
    srv::slotsRandom* saved;
    std::uint32_t const* savedClock;
};

// Sides alive now; it also gives the player's name and id, so a side made with no other alive is
// desk1.
int g_sides = 0;

SpinResult clientView(srv::tag_SLOTS_RESULT const& r)
{
    SpinResult v;
    v.number = r.number;
    for (int k = 0; k < 5; ++k)
        v.stops[k] = r.stops[k];
    for (int k = 0; k < 20; ++k)
        v.words[k] = std::int32_t(r.words[k]);
    return v;
}

} // namespace

ServerSide::ServerSide(std::uint32_t machineId, std::uint32_t seed, std::string const& dataDir, int results)
    : s(std::make_unique<State>(seed))
{
    srv::serverEnv& e = srv::srvEnv();
    // These hooks serve the whole process and capture nothing: the time is found through
    // g_sideClock, and is 0 while no side is taken up. The fixed wall time and the ini defaults
    // keep a run repeatable.
    e.curTime = [] { return g_sideClock ? *g_sideClock : 0u; };
    e.wallTime = [] { return time_t(1796000000); };
    e.logLine = [](const char*) {};
    e.iniInt = [](const char*, const char*, const char*, int d) { return d; };
    std::filesystem::create_directories(std::filesystem::path(dataDir) / "wubrikol");
    s->dataDir = (std::filesystem::path(dataDir) / "wubrikol").string();
    // The player and its first results must be made after this, or they would not use this side's
    // generator and folder.
    TakenUp up(*s, clock);
    // The first side is a server starting afresh: no player's choosings of
    // an earlier one.
    if (g_sides++ == 0)
        srv::clearChoosings();
    srv::registerAllMachines();
    std::string const name = "desk" + std::to_string(g_sides);
    s->player = new srv::SlotsPlayer(s->ctx.users, name.c_str(), name.c_str(), &s->conn, std::uint32_t(g_sides),
                                     nullptr, nullptr, nullptr, false, nullptr, 0);
    // The machine must be set before the refill, since it is what makes the results.
    s->player->allowDiscard();
    s->player->setMachine(machineId);
    s->player->refillResults(results);
}

ServerSide::~ServerSide()
{
    // The player goes while its connection, lists and generator still exist: State is freed only
    // after this body, when the process-wide pointers are already put back.
    TakenUp up(*s, clock);
    delete s->player;
    --g_sides;
}

void ServerSide::setMoney(ServerMoney const& m)
{
    TakenUp up(*s, clock);
    // The player takes the bankroll first, while ServerMoney begins with the credit.
    if (!s->player->setMoney({m.bankroll, m.credit, m.denomination}))
        throw std::invalid_argument(
            "a player's money is a bankroll in its words, credits of at least 0 and a "
            "denomination the player file accepts");
}

ServerMoney ServerSide::money() const
{
    return {s->player->credit(), s->player->bankroll(), s->player->denomination()};
}

void ServerSide::fillJunk()
{
    if (!junkSeed)
        return;
    // The seed moves on by one a request, so successive requests get different junk, yet a run
    // from the same junkSeed repeats.
    srv::frameworkRandom junk(junkSeed++);
    srv::SpinContext& spin = s->player->spin;
    auto fill = [&junk](std::int32_t* w, size_t n) {
        for (size_t i = 0; i < n; ++i)
            w[i] = std::int32_t(junk.rand(0)) - std::int32_t(junk.rand(0));
    };
    fill(&spin.spinbtn, 1);
    fill(&spin.selectedP, 1);
    std::int32_t jackpot = 0;
    fill(&jackpot, 1);
    // nJackpot is a Money and not a plain word, so its junk is drawn as a word and taken as cents.
    spin.nJackpot = qvMoney::Money::cents(jackpot);
    for (std::int32_t* w : {&spin.randph1, &spin.randph2, &spin.linewithJP, &spin.competeWinner, &spin.firstScrCnt,
                            &spin.specialLine1, &spin.specialLine2, &spin.specialLine3})
        fill(w, 1);
    fill(spin.RR, 15);
    fill(spin.g_linewon, 15);
    fill(spin.compete, 15);
    fill(spin.randLine, 15);
    fill(spin.lineflag, 15);
    fill(spin.randNums, 20);
    fill(spin.onScrItem, 25);
    fill(spin.bnsSLine, 75);
    fill(spin.posSLine, 75);
    fill(spin.posSpecial, 5);
    fill(spin.posSpecial2, 5);
    fill(spin.posSpecial3, 5);
    fill(spin.bnsSpecial, 5);
    for (std::uint8_t& b : spin.beewaspInfo)
        b = std::uint8_t(junk.rand(256));
}

void ServerSide::receive(std::vector<std::int32_t> const& words)
{
    TakenUp up(*s, clock);
    ++requests;
    // Results are made (and sent) before each one is taken: what was taken
    // is what the queue held and what was made, less what it holds now.
    std::int64_t const queuedBefore = std::int64_t(s->player->resultQueue.size());
    std::int32_t const madeBefore = s->player->resultCounter;
    std::optional<srv::tag_SLOTS_RESULT> front;
    // Copied now, since the request may take it off the queue; lastSpun is made from this copy.
    if (!s->player->resultQueue.empty())
        front = s->player->resultQueue.front();
    fillJunk();
    srv::tag_SLOTS_SCRIPTMSG msg{};
    std::vector<std::int32_t> copy = words;
    msg.count = static_cast<std::int16_t>(copy.size());
    // The message points into `copy`, which must live until the encoding is done.
    msg.words = copy.data();
    // As the network hands it over: encoded, then decoded by the server.
    std::unique_ptr<std::string> bytes(srv::qvEncode(msg));
    unsigned long id = 0;
    std::unique_ptr<char[]> block(bytes ? static_cast<char*>(srv::qvDecodeMessage(bytes.get(), &id)) : nullptr);
    // When encoding or decoding fails nothing is played, but the request is still counted and the
    // figures below are read all the same.
    if (block)
        s->games.onMessage(id, block.get(), &s->conn, s->player->getRoutingID());
    pay = s->player->spin.nPay;
    feature3 = s->player->spin.nFeature3;
    taken.clear();
    std::int64_t count =
        queuedBefore + (s->player->resultCounter - madeBefore) - std::int64_t(s->player->resultQueue.size());
    // With results 5 to 14 queued and the counter at 15, a request that makes 15 and takes 5
    // leaves 6 to 15: count is 10 + 1 - 10 = 1, next is 6 and taken becomes {5}. With the queue
    // empty, the counter itself is the next number.
    std::int32_t next =
        s->player->resultQueue.empty() ? s->player->resultCounter : s->player->resultQueue.front().number;
    for (std::int64_t k = count; k > 0; --k)
        taken.push_back(std::int32_t(next - k));
    // The -1 stands unless the first number taken is that of the copied front, as when nothing was
    // queued before the request.
    spun = SpinResult{};
    spun.number = -1;
    if (front && !taken.empty() && taken.front() == front->number)
        spun = clientView(*front);
}

// A copy, as are the three lists below: the next request changes the spin context in place.
std::vector<std::int32_t> ServerSide::lineWon() const
{
    return {std::begin(s->player->spin.g_linewon), std::end(s->player->spin.g_linewon)};
}

std::vector<std::int32_t> ServerSide::screenItems() const
{
    return {std::begin(s->player->spin.onScrItem), std::end(s->player->spin.onScrItem)};
}

std::vector<std::int32_t> ServerSide::lineCodes() const
{
    return {std::begin(s->player->spin.bnsSLine), std::end(s->player->spin.bnsSLine)};
}

std::vector<std::int32_t> ServerSide::lineFlags() const
{
    return {std::begin(s->player->spin.lineflag), std::end(s->player->spin.lineflag)};
}

std::int32_t ServerSide::owedRespins() const
{
    return s->player->ledger.respins;
}

std::size_t ServerSide::picksDealt() const
{
    return s->player->ledger.picks.size();
}

std::vector<ServerRecord> ServerSide::drain()
{
    std::vector<ServerRecord> out;
    // The position also moves past frames that cannot be read, so they are skipped once and not
    // tried again.
    for (; s->delivered < s->conn.frames.size(); ++s->delivered) {
        ServerRecord r;
        if (readServerFrame(s->conn.frames[s->delivered], r))
            out.push_back(r);
    }
    return out;
}

void ServerSide::steer(int row)
{
    TakenUp up(*s, clock);
    // Aim first, then refill, so that the new results are drawn under the new steering. A negative
    // row turns bHighPay off.
    s->random.aimAtRow(row);
    s->player->bHighPay = row >= 0;
    s->player->machine->setCheat(row);
    s->player->refillResults(10);
}

void ServerSide::steerToEntry(int entry)
{
    TakenUp up(*s, clock);
    s->random.aimAtEntry(*s->player->machine, entry);
    s->player->bHighPay = 1;
    s->player->refillResults(10);
}

int ServerSide::steeringEntries() const
{
    // The qualified name reaches the free function, which this member's name hides.
    return s->player->machine ? scriptdesk::steeringEntries(*s->player->machine) : 0;
}

bool ServerSide::makeFirst(std::int32_t betPerLine, std::int32_t lineCount,
                           std::function<bool(srv::SpinContext const&)> const& holds, int tries, SpinResult& made)
{
    TakenUp up(*s, clock);
    srv::SlotsPlayer& p = *s->player;
    if (!p.machine || p.resultQueue.empty())
        return false;
    // Declared outside the loop, so what MakeResultItem leaves in them carries over to the next
    // try.
    int c1 = 0, c2 = 0, c3 = 0, spins = 0;
    for (int i = 0; i < tries; ++i) {
        std::unique_ptr<srv::tag_SLOTS_RESULT> r =
            p.machine->MakeResultItem(srv::serverRandom(), false, c1, c2, c3, spins);
        if (!r)
            return false;
        srv::SpinContext& spin = p.spin;
        // A fresh context for each try, or words left by a rejected result could make `holds` true
        // for the next. The last one tried stays in the player, where lastSpin shows it.
        spin = srv::SpinContext{};
        spin.betpl = betPerLine;
        spin.lines = lineCount;
        p.machine->CalcResult(spin, r.get());
        if (!holds(spin))
            continue;
        // The number is set before the copy to `made`, so the queue's numbering stays unbroken and
        // the caller can put the same result in the desk's queue.
        r->number = p.resultQueue.front().number;
        p.resultQueue.front() = *r;
        made = clientView(*r);
        return true;
    }
    return false;
}

// A reference into the live player: the next request or makeFirst changes what it shows, and it
// must not outlive the side.
srv::SpinContext const& ServerSide::lastSpin() const
{
    return s->player->spin;
}

std::size_t ServerSide::queued() const
{
    return s->player->resultQueue.size();
}

void ServerSide::deliver(Desk& desk)
{
    for (ServerRecord const& r : drain()) {
        if (r.kind == ServerRecord::Kind::result)
            desk.queueResult(r.result);
        if (r.kind != ServerRecord::Kind::money)
            continue;
        // Counts only flags equal to moneyResync as a whole; a money set with other flags is
        // applied but not counted.
        resyncs += r.flags == slotsUserInfoFlag::moneyResync;
        desk.applyMoney(r.flags, r.denomination, r.credit, r.bankroll);
    }
}

} // namespace scriptdesk
