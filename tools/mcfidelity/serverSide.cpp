/*
 * Runs the slots server inside this process for a single player, whose connection keeps encoded
 * frames instead of sending them. A request enters through receive, takes a round trip through the
 * server's codec and reaches the game manager; the answers pile up as frames until drain decodes
 * the new ones, and deliver hands them on to a desk. The draws come from a seeded generator that
 * steer can bend towards a chosen row. The clock, the environment and the generator pointer belong
 * to the whole process, so instances alive together share them, and the pointer is put back
 * correctly only if they end in reverse order.
 */
#include "serverSide.h"

#include <filesystem>

#include "Connection3.h"
#include "gameManager.h"
#include "machineFactory.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "spinGlobals.h"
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

    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string* text, unsigned long, bool own) override
    {
        // With own set the string belongs to this call and must be freed here; plain text is
        // otherwise dropped, as only records become frames.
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
        std::unique_ptr<std::string> bytes(srv::qvEncodeMessage(record, id));
        if (!bytes)
            return 0;
        frames.push_back(*bytes);
        return 1;
    }
};

// Each reading moves the clock on by 10, so time depends on the number of readings and not on the
// real clock.
std::uint32_t g_clock = 1000;

// The server's generator, seeded; while a row is set, the steering draws of
// every result made answer so that the machine's own steering picks that
// row (0 the top tier; 1-33, 34-66, 67-99 the three others).
class SteeringRandom final : public srv::slotsRandom {
public:
    explicit SteeringRandom(std::uint32_t seed) : plain(seed) {}
    int row = -1;

    unsigned int rand(unsigned int n) override
    {
        if (row < 0)
            return plain.rand(n);
        // This draw opens a steered result; until it comes, the smaller ranges below are answered
        // by the plain generator.
        if (n == 15000) {
            armed = true;
            return row == 0 ? 0 : 1;
        }
        if (!armed)
            return plain.rand(n);
        bool const second = row >= 1 && row <= 33, third = row >= 34 && row <= 66, fourth = row >= 67;
        switch (n) {
        case 1500:
            return second ? 0 : 1;
        case 45:
            return third ? 0 : 1;
        case 33:
            // The two tier orders end differently. For row 40 the draws of 1500 and 45 answer 1
            // and 0, the draw of 33 answers 40 - 34 = 6, and the draw of 6 disarms. For row 80 the
            // draw of 6 answers 0 and stays armed, and the draw of 33 answers 80 - 67 = 13 and
            // disarms.
            armed = !fourth;
            return unsigned(second ? row - 1 : third ? row - 34 : row - 67);
        case 6:
            armed = fourth;
            return fourth ? 0 : 1;
        default:
            return plain.rand(n);
        }
    }

private:
    srv::frameworkRandom plain;
    bool armed = false;
};

} // namespace

struct ServerSide::State {
    FrameConnection conn;
    SteeringRandom random;
    srv::slotsSettings settings;
    srv::GameManager games{settings};
    srv::SlotsPlayer* player = nullptr;
    srv::slotsRandom* savedRandom = nullptr;
    // Index of the first frame not yet drained; frames are only ever appended, so it stays valid.
    size_t delivered = 0;
    explicit State(std::uint32_t seed) : random(seed) {}
};

ServerSide::ServerSide(std::uint32_t machineId, std::uint32_t seed, std::string const& dataDir, int results)
    : s(std::make_unique<State>(seed))
{
    srv::serverEnv& e = srv::srvEnv();
    e.curTime = [] { return g_clock += 10; };
    e.wallTime = [] { return time_t(1796000000); };
    e.logLine = [](const char*) {};
    // Every setting falls back to the default the server passes in, so no ini file can change a
    // run.
    e.iniInt = [](const char*, const char*, const char*, int d) { return d; };
    std::filesystem::create_directories(std::filesystem::path(dataDir) / "wubrikol");
    srv::setSlotsDataDir((std::filesystem::path(dataDir) / "wubrikol").string());
    // The old generator is saved for the destructor, and ours must be in place before the refill
    // below, or the first results would not follow the seed.
    s->savedRandom = srv::g_random;
    srv::g_random = &s->random;
    srv::resetSpinGlobals();
    srv::registerAllMachines();
    s->player = new srv::SlotsPlayer("desk", "desk", &s->conn, 1, nullptr, nullptr, nullptr, false, nullptr, 0);
    s->player->setMachine(machineId);
    s->player->refillResults(results);
}

ServerSide::~ServerSide()
{
    // This runs before the State is destroyed, so the connection and generator given to the player
    // still exist.
    srv::userQueue::freeAll();
    srv::g_random = s->savedRandom;
}

void ServerSide::setMoney(ServerMoney const& m)
{
    s->player->denomination = m.denomination;
    s->player->setCredit(m.credit);
    s->player->setBankroll(m.bankroll);
    s->player->setnBillioncents(m.billions);
}

ServerMoney ServerSide::money() const
{
    return {s->player->credit, s->player->bankroll, s->player->nBillioncents, s->player->denomination};
}

void ServerSide::receive(std::vector<std::int32_t> const& words)
{
    ++requests;
    srv::tag_SLOTS_SCRIPTMSG msg{};
    // The message wants a writable pointer, hence the copy, which must live until the encoding is
    // done. The count is 16 bits wide, so a request has to stay below 32,768 words.
    std::vector<std::int32_t> copy = words;
    msg.count = static_cast<std::int16_t>(copy.size());
    msg.words = copy.data();
    // As the network hands it over: encoded, then decoded by the server.
    std::unique_ptr<std::string> bytes(srv::qvEncode(msg));
    unsigned long id = 0;
    std::unique_ptr<char[]> block(bytes ? static_cast<char*>(srv::qvDecodeMessage(bytes.get(), &id)) : nullptr);
    // A request that fails to encode or decode never reaches the server, though it has already
    // been counted.
    if (block)
        s->games.onMessage(id, block.get(), &s->conn, 1);
}

std::vector<ServerRecord> ServerSide::drain()
{
    std::vector<ServerRecord> out;
    for (; s->delivered < s->conn.frames.size(); ++s->delivered) {
        ServerRecord r;
        // A frame that can't be read is skipped but still counts as delivered, so it isn't tried
        // again.
        if (readServerFrame(s->conn.frames[s->delivered], r))
            out.push_back(r);
    }
    return out;
}

void ServerSide::steer(int row)
{
    // The row is set before the refill, because the results are drawn there; a negative row
    // returns to plain draws.
    s->random.row = row;
    s->player->bHighPay = row >= 0;
    s->player->machine->setCheat(row);
    s->player->refillResults(10);
}

std::size_t ServerSide::queued() const { return s->player->resultQueue.size(); }

std::int32_t ServerSide::lastPay() const { return srv::nPay; }

void ServerSide::deliver(Desk& desk)
{
    // Records go over in the order the server sent them; those of other kinds are used up without
    // reaching the desk.
    for (ServerRecord const& r : drain()) {
        if (r.kind == ServerRecord::Kind::result)
            desk.queueResult(r.result);
        else if (r.kind == ServerRecord::Kind::money)
            desk.applyMoney(r.flags, r.denomination, r.credit, r.bankroll, r.billions);
    }
}

} // namespace scriptdesk
