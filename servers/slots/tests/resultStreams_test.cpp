// Keyed result streams: a result leaves the queue only by being played, so
// every path that empties the queue makes the unplayed results again (same
// stops and words, new running numbers); the streams' sequence numbers go
// with the player's record; guests keep nothing; the secret file and the
// keyed generator.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "gameManager.h"
#include "playerFile.h"
#include "playerStreams.h"
#include "resultStreams.h"
#include "spinKit.h"

namespace resultStreams_test_unit {

namespace {

using namespace slotstest;

// Drives players through GameManager messages, takes a snapshot of the stops and words waiting in
// their queue, and checks that the same ones return after the queue is made again, the player
// leaves or the clock moves on. The Streams fixture fixes the result secret, since results depend
// on it as well as on the player, machine and sequence number. The KeyedRandom tests need no
// player: they check the generator's ranges and compare it with a plain HMAC implementation. The
// last test covers the secret's file and its permissions.
struct shown {
    int16_t stops[5];
    int32_t words[20];
    bool operator==(const shown& o) const
    {
        return std::equal(stops, stops + 5, o.stops) && std::equal(words, words + 20, o.words);
    }
};

// Copies the queue, so the snapshot outlives a remake or the player's deletion. The running number
// is left out on purpose, because remade results get new ones.
std::vector<shown> queueOf(const SlotsPlayer& p)
{
    std::vector<shown> out;
    for (const tag_SLOTS_RESULT& r : p.resultQueue) {
        shown s{};
        std::copy(r.stops, r.stops + 5, s.stops);
        std::copy(r.words, r.words + 20, s.words);
        out.push_back(s);
    }
    return out;
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Secrets made with different arguments differ in their first byte alone, so a test that expects
// other results from another secret relies on that single byte.
resultSecret secretOf(uint8_t first)
{
    resultSecret s{};
    s[0] = first;
    s[31] = 0x5A;
    return s;
}

// Carries a state from one made result to the next and makes results of
// another kind while it is odd, as a machine with pending free games does.
class stateMachine final : public testMachine {
public:
    using testMachine::testMachine;
    std::unique_ptr<tag_SLOTS_RESULT> MakeResultItem(slotsRandom& draws, bool steered, int& a, int& b, int& c,
                                                     int& n) override
    {
        auto r = testMachine::MakeResultItem(draws, steered, a, b, c, n);
        // The counter moves according to the result just made, so the state before any result
        // depends on those made earlier. Making a queued result again therefore needs the state
        // from before it, not the machine's present one.
        if (r->words[0] % 3 == 0)
            ++bonusCounter;
        return r;
    }
    uint32_t resultMode() const override { return uint32_t(bonusCounter); }
};

class Streams : public SpinFixture {
protected:
    // Must stay declared before gm, whose constructor takes it: members are initialized in order
    // of declaration.
    slotsSettings settings;
    GameManager gm{settings, ctx.users};

    void SetUp() override
    {
        SpinFixture::SetUp();
        // A fixed secret gives the same results on each run. It is set through a free function and
        // outlives the fixture object, so TearDown has to clear it for the tests that follow.
        setResultSecret(secretOf(1));
        machineFactory::add(1002, [] { return std::unique_ptr<SlotsMachine>(new stateMachine(1002)); });
    }
    void TearDown() override
    {
        clearResultSecret();
        SpinFixture::TearDown();
    }
    void send(SlotsPlayer* who, unsigned long id, void* record)
    {
        gm.onMessage(id, record, who->getConnection(), who->getRoutingID());
    }
    void choose(uint32_t id, SlotsPlayer* who = nullptr)
    {
        tag_SLOTS_REQMCHARTWORK r{id, 0};
        send(who ? who : p, slotsMsg::SLOTS_REQMCHARTWORK.wire, &r);
    }
    void script(std::vector<int32_t> words, SlotsPlayer* who = nullptr)
    {
        // The message only points into words; the by-value parameter keeps the numbers alive until
        // send returns.
        tag_SLOTS_SCRIPTMSG m{int16_t(words.size()), words.data()};
        send(who ? who : p, slotsMsg::SLOTS_SCRIPTMSG.wire, &m);
    }
    void highPay(bool on)
    {
        tag_SLOTS_USERINFO r{};
        r.flags = (slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay);
        r.highPay = on;
        // Reads the current machine, so a test must have chosen one before it calls this.
        r.machineId = int16_t(p->machine->machineId);
        r.text1 = r.text2 = empty;
        send(p, slotsMsg::SLOTS_USERINFO.wire, &r);
    }
    void later() { world().now += 60000; }
    char empty[1] = {0};
};

TEST_F(Streams, EveryRemakeBringsBackTheUnplayedResults)
{
    settings.allowSteering = true;
    struct Case {
        const char* what;
        std::function<void()> remake;
        // How many times the remake sends the whole queue to the client: switching high pay on and
        // off again makes it twice, so ten waiting results would count as twenty messages.
        size_t refills;
    } cases[] = {
        {"a refused spin (no coins)",
         [&] {
             script({110, 0, 0});
         },
         1},
        {"a refused spin (above the credits)",
         [&] {
             const int32_t keep = p->credit();
             p->setCredit(1);
             script({110, 0, 5});
             // The credits are put back inside the step, because the loop compares them with the
             // value read before it.
             p->setCredit(keep);
         },
         1},
        {"the same machine chosen again", [&] { choose(1001); }, 1},
        {"a steering adjustment",
         [&] {
             script({140, 5});
         },
         1},
        {"high pay on and off again",
         [&] {
             highPay(true);
             highPay(false);
         },
         2},
    };
    choose(1001);
    // One played spin moves the stream off its start, so a remake that wrongly began at the first
    // result would be noticed.
    script({110, 0, 1});
    for (const Case& c : cases) {
        later();
        // Taken afresh for each case, since the cases run one after another on the same player.
        const std::vector<shown> before = queueOf(*p);
        const int64_t money = p->bankrollCents();
        const int32_t credits = p->credit(), nextNumber = p->resultCounter;
        // Drops earlier messages, so the count below covers this remake alone.
        conn.clear();
        c.remake();
        EXPECT_EQ(queueOf(*p), before) << c.what;
        EXPECT_EQ(p->bankrollCents(), money) << c.what;
        EXPECT_EQ(p->credit(), credits) << c.what;
        ASSERT_FALSE(p->resultQueue.empty());
        // The counter was read before the remake, so a front number at or above it shows that no
        // number already given out is used again.
        EXPECT_GE(p->resultQueue.front().number, nextNumber) << c.what << ": numbers never repeat";
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), before.size() * c.refills) << c.what;
    }
    // The refused spin answers with the money before the results.
    later();
    conn.clear();
    script({110, 0, 0});
    ASSERT_FALSE(conn.sent.empty());
    EXPECT_EQ(conn.sent.front().id, slotsMsg::SLOTS_USERINFO.wire);
    EXPECT_EQ(conn.get<tag_SLOTS_USERINFO>()->flags, slotsUserInfoFlag::moneyResync);
}

TEST_F(Streams, PlayingAdvancesTheStreamAndHighPayHasItsOwn)
{
    settings.allowSteering = true;
    choose(1001);
    const std::vector<shown> first = queueOf(*p);
    script({110, 0, 1});
    std::vector<shown> now = queueOf(*p);
    // A spin takes the front result and adds one at the back: a queue of r1 to r10 becomes r2 to
    // r11, so the old queue without its front equals the new one without its back.
    EXPECT_EQ(std::vector<shown>(first.begin() + 1, first.end()), std::vector<shown>(now.begin(), now.end() - 1));
    EXPECT_EQ(p->streams.playedOf(1001, 0), 1u);
    later();
    highPay(true);
    EXPECT_NE(queueOf(*p).front(), now.front()) << "steered results come from a stream of their own";
    // Switching to steered results remade the queue but played nothing, so the count of the
    // ordinary stream stays at the one spin.
    EXPECT_EQ(p->streams.playedOf(1001, 0), 1u);
}

TEST_F(Streams, LeavingAndComingBackMakesTheSameResults)
{
    choose(1001);
    for (int i = 0; i < 3; ++i)
        script({110, 0, 1});
    const std::vector<shown> before = queueOf(*p);
    const int32_t credits = p->credit();
    // Deleting the player saves the record and its stream positions; the new player of the same
    // name must be created afterwards to load them.
    delete p;
    p = newPlayer("Ann", &conn, 0);
    EXPECT_EQ(p->credit(), credits);
    choose(1001);
    EXPECT_EQ(queueOf(*p), before);
    // Another player's results are not Ann's.
    SlotsPlayer* bob = newPlayer("Bob", &conn, 1);
    choose(1001, bob);
    // Secret and machine are the same for both, so the difference comes from the player.
    EXPECT_NE(queueOf(*bob).front(), before.front());
}

// Each result is made from its player's own stream, handed to the machine:
// two players whose results are made at the same moment (as a tool's
// workers or a crowd test make them) get exactly what each gets alone.
TEST_F(Streams, PlayersMakingResultsAtOnceEachKeepTheirOwnStream)
{
    SlotsPlayer* bob = newPlayer("Bob", &conn, 1);
    choose(1001);
    choose(1001, bob);
    constexpr int kMade = 3000;
    auto make = [](SlotsPlayer* who, std::vector<shown>* out) {
        for (int i = 0; i < kMade; ++i) {
            std::unique_ptr<tag_SLOTS_RESULT> r = who->MakeResultItem();
            shown s{};
            std::copy(r->stops, r->stops + 5, s.stops);
            std::copy(r->words, r->words + 20, s.words);
            out->push_back(s);
        }
    };
    std::vector<shown> annAlone, bobAlone, annBeside, bobBeside;
    // Both streams go back to the same starting point before each round, otherwise the second
    // round would continue where the first ended and could not match it.
    p->restartStreams();
    bob->restartStreams();
    make(p, &annAlone);
    make(bob, &bobAlone);
    // If both players made equal results, a mix-up of their streams would pass unnoticed below.
    ASSERT_NE(annAlone, bobAlone);
    p->restartStreams();
    bob->restartStreams();
    {
        // Each thread has its own player and its own output vector, so anything shared between
        // them lies in the code that makes the results.
        std::thread ann(make, p, &annBeside), other(make, bob, &bobBeside);
        ann.join();
        other.join();
    }
    EXPECT_TRUE(annBeside == annAlone) << "Ann's results drew from another stream";
    EXPECT_TRUE(bobBeside == bobAlone) << "Bob's results drew from another stream";
}

TEST_F(Streams, MachineStateIsRestoredWithTheStreams)
{
    // A machine whose later results depend on earlier ones: a refill and a
    // return after leaving still show what was queued.
    choose(1002);
    for (int i = 0; i < 7; ++i)
        script({110, 0, 1});
    const std::vector<shown> before = queueOf(*p);
    // The machine holds the state after the last result made, while origins, looked up by running
    // number, gives the state before the front one. Were they equal, the remakes below would pass
    // even if the state were never restored.
    ASSERT_NE(p->machine->resultState(), p->origins[p->resultQueue.front().number].stateBefore)
        << "the queue should span a change of state";
    script({110, 0, 0});
    EXPECT_EQ(queueOf(*p), before);
    later();
    choose(1002);
    EXPECT_EQ(queueOf(*p), before);
    delete p;
    p = newPlayer("Ann", &conn, 0);
    choose(1002);
    EXPECT_EQ(queueOf(*p), before);
}

TEST_F(Streams, ASecretOfItsOwnMakesOtherResults)
{
    choose(1001);
    const std::vector<shown> one = queueOf(*p);
    // Results already queued came from the old secret; choosing the machine again makes the queue
    // anew with this one.
    setResultSecret(secretOf(2));
    later();
    choose(1001);
    EXPECT_NE(queueOf(*p).front(), one.front());
    for (const tag_SLOTS_RESULT& r : p->resultQueue)
        for (int32_t w : r.words)
            EXPECT_TRUE(w >= 1 && w <= 0x7FFFFFFE) << w;
}

TEST_F(Streams, GuestsAreNeitherLoadedNorSaved)
{
    // A guest name is "guest" in any case, then an optional '~' or space, then digits. Without
    // digits, as in "Guest~" or "Guestbook", the name belongs to an ordinary player.
    struct Case {
        const char* name;
        bool guest;
    } cases[] = {{"Guest~12", true}, {"guest 7", true},    {"GUEST42", true},
                 {"Guest~", false},  {"Guestbook", false}, {"Ann", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SlotsPlayer::isGuestName(c.name), c.guest) << c.name;

    // Saved under the lower-case name with a bankroll far from the default, so the 2500000
    // expected below proves that the record was not loaded.
    PlayerRecord old = defaultPlayerRecord("guest~12");
    old.words[pwBankroll] = 524999998;
    ASSERT_TRUE(savePlayerRecord(old));
    const std::string file = readAll(dataFile("druvslots.db"));
    SlotsPlayer* guest = newPlayer("Guest~12", &conn, 2);
    EXPECT_EQ(guest->bankrollCents(), 2500000);
    choose(1001, guest);
    script({110, 0, 1}, guest);
    // Deletion is when an ordinary player's record is saved, so the file is compared byte for byte
    // after it.
    delete guest;
    EXPECT_EQ(readAll(dataFile("druvslots.db")), file);
    EXPECT_EQ(loadPlayerStreams("guest~12").size(), 0u);
}

TEST(KeyedRandom, DrawsAreAFunctionOfKeyAndLabelInRange)
{
    // b repeats a's secret and label, c differs from a only in the sequence number and d only in
    // the secret.
    keyedRandom a(secretOf(1), resultLabel("ann", 1001, 0, 5)), b(secretOf(1), resultLabel("ann", 1001, 0, 5));
    keyedRandom c(secretOf(1), resultLabel("ann", 1001, 0, 6)), d(secretOf(9), resultLabel("ann", 1001, 0, 5));
    int sameAsOtherSeq = 0, sameAsOtherKey = 0;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        unsigned int x = a.rand(0);
        EXPECT_EQ(x, b.rand(0));
        EXPECT_TRUE(x >= 1 && x <= 0x7FFFFFFEu);
        sameAsOtherSeq += x == c.rand(0);
        sameAsOtherKey += x == d.rand(0);
        unsigned int small = a.rand(3);
        // b makes the same draw and discards it to stay in step with a; without this the next
        // comparison would be between different positions of the stream.
        b.rand(3);
        ASSERT_LT(small, 3u);
        ++counts[small];
    }
    // With about two thousand million possible values, even one chance match in 3000 draws is very
    // unlikely, and fixed keys make the outcome the same on each run.
    EXPECT_EQ(sameAsOtherSeq, 0);
    EXPECT_EQ(sameAsOtherKey, 0);
    for (int n : counts)
        EXPECT_NEAR(n, 1000, 150);
    // Labels never run together: a key that ends where another begins.
    EXPECT_NE(resultLabel("ab", 1, 0, 0), resultLabel("a", 0x62000000 | 0, 1, 0));
}

// The draw as it was first built, a one-shot HMAC a block: the generator
// with its pads hashed in advance must give the very same numbers.
class oneShotDraw {
public:
    oneShotDraw(const resultSecret& k, std::string l) : key(k), label(std::move(l)) {}
    uint32_t next()
    {
        // used starts at 8, so the first call computes block 0; after that a new MAC is needed
        // once its eight words are spent.
        if (used == 8) {
            std::string msg = label;
            // The block number follows the label as four bytes, highest first. The order matters,
            // as any other would give a different MAC from block 1 on.
            msg += {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
            ++block;
            unsigned char mac[32];
            unsigned int len = 0;
            HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(msg.data()),
                 msg.size(), mac, &len);
            for (int i = 0; i < 8; ++i)
                words[i] = uint32_t(mac[4 * i]) << 24 | uint32_t(mac[4 * i + 1]) << 16 | uint32_t(mac[4 * i + 2]) << 8 |
                           uint32_t(mac[4 * i + 3]);
            used = 0;
        }
        return words[used++];
    }
    unsigned int rand(unsigned int n)
    {
        for (;;) {
            uint32_t w = next();
            // For n of 0 the top bit is dropped and both 0 and 0x7FFFFFFF are refused, which
            // leaves 1 to 0x7FFFFFFE. A refused word is used up, so both generators must refuse
            // the same ones to stay aligned.
            if (n == 0 && (w & 0x7FFFFFFFu) != 0 && (w & 0x7FFFFFFFu) != 0x7FFFFFFFu)
                return w & 0x7FFFFFFFu;
            // Accepts only words below the largest multiple of n that fits in 2^32, so each
            // remainder is equally likely. For n = 3 just 0xFFFFFFFF is refused; for 0x80000001
            // the limit is 0x80000001 itself, and nearly half are. The sum needs 64 bits because
            // for n = 1 the limit is 2^32.
            if (n != 0 && w < (uint64_t(1) << 32) - ((uint64_t(1) << 32) % n))
                return w % n;
        }
    }

private:
    resultSecret key;
    std::string label;
    uint32_t block = 0, words[8] = {};
    int used = 8;
};

TEST(KeyedRandom, PrehashedPadsDrawWhatAOneShotMacDraws)
{
    resultSecret ones{};
    ones.fill(0xFF);
    const resultSecret keys[] = {secretOf(1), secretOf(9), resultSecret{}, ones};
    // Player keys whose labels end on either side of a block's last bytes
    // for the counter and the length (labels of 22 + key length bytes).
    const size_t keyLengths[] = {0, 3, 29, 30, 33, 34, 42, 100, 170};
    // Ranges with few rejections and with nearly half the words rejected.
    const unsigned int ranges[] = {0, 3, 1000, 0x80000001u, 1, 0xFFFFFFFFu};
    for (const resultSecret& key : keys) {
        // Prepared once and shared by all the key lengths, so drawing from one generator must
        // leave it fit for the next.
        const hmacKey prepared(key.data(), key.size());
        for (size_t length : keyLengths) {
            std::string player(length, 'k');
            for (size_t i = 0; i < length; ++i)
                player[i] = char('a' + i % 26);
            const uint32_t seq = uint32_t(length * 7919);
            oneShotDraw old(key, resultLabel(player, 7002, 5, seq)), oldPlain(key, player);
            // fresh takes the prepared key and the label's parts, while plain takes the raw secret
            // and a finished label; both ways of building a generator are checked against the
            // one-shot draw.
            keyedRandom fresh(prepared, player, 7002, 5, seq), plain(key, player);
            // Five blocks and more, so the counter runs past its first values.
            for (int i = 0; i < 60; ++i) {
                const unsigned int n = ranges[i % std::size(ranges)];
                // Asserted rather than expected, since after one mismatch the two streams may be
                // out of step and later differences would say nothing.
                ASSERT_EQ(fresh.rand(n), old.rand(n)) << "key length " << length << ", draw " << i;
                ASSERT_EQ(plain.rand(n), oldPlain.rand(n)) << "label length " << length << ", draw " << i;
            }
        }
    }
}

TEST_F(SlotsFixture, SecretIsMadeOnceReadableOnlyByTheServer)
{
    std::string path = dataFile("results.key"), why;
    resultSecret made{}, read{};
    ASSERT_TRUE(loadOrCreateSecret(path, made, why)) << why;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ::chmod(path.c_str(), 0644);
    // The second call must read the existing secret instead of replacing it, and tighten the
    // permissions just loosened back to 0600.
    ASSERT_TRUE(loadOrCreateSecret(path, read, why)) << why;
    EXPECT_EQ(read, made);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary stream closes at the end of this statement, so the five bytes are in the file
    // before it is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
    // A file of the wrong size is refused, with its size given in the reason.
    EXPECT_FALSE(loadOrCreateSecret(path, read, why));
    EXPECT_NE(why.find("5 bytes"), std::string::npos) << why;
}

} // namespace

} // namespace resultStreams_test_unit
