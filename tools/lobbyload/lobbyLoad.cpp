// The load run's clients: non-blocking sockets on epoll sets, each taken
// through the transport's handshake and a lobby login, then kept answering
// the lobby's pings; two of them chat and time what comes back.
#include "lobbyLoad.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "auth.h"
#include "lobbyServerCodec.h"
#include "wire.h"

namespace lobbyload {

namespace {

using namespace lobbyServerNS;
using Clock = std::chrono::steady_clock;

// Drives a crowd of simulated lobby clients from a single thread and measures the host under them.
// Run::go logs in two chatters, then the guests in batches, then lets everything idle and finally
// has the chatters talk. Socket events go from serve to onEvent and onReadable, which cuts the
// bytes into frames; onFrame walks the handshake and hands decoded records to onRecord. Answers go
// back through sendRecord, sendFrame and flush. A client is known by its index in one vector,
// which the epoll entries carry, so that vector must keep its size during a run.
constexpr uint32_t kClientVersion = 3u << 24 | 2u << 16 | 1u << 8 | 9u;
constexpr uint16_t kPlatform = 3;
constexpr const char* kConnectionName = "lobbyload";
constexpr const char* kGroupName = "loadchat";
constexpr uint64_t kChattersMark = ~uint64_t(0); // the chatters' set within the guests' one

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes the values by copy because it sorts them. With 4 values the median is the one at index 2,
// the upper middle; with 200 values p99 is at index 198. No values leave the figures at their
// defaults with a count of 0.
Figures figuresOf(std::vector<double> v)
{
    Figures f;
    f.count = v.size();
    if (v.empty())
        return f;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    return f;
}

// The phases are passed in the order listed, and closed can follow any of them. From start() until
// ready or closed a client counts in Run::inFlight, and while ready in Run::readyCount, so a phase
// change into or out of ready must adjust the counters too.
struct Client {
    enum Phase { connecting, waitChallenge, waitWelcome, waitReady, ready, closed };
    int fd = -1;
    Phase phase = connecting;
    std::string name; // the login name; empty for a guest, whom the lobby names
    vorsk::FrameReader in{1u << 20};
    std::string out;
    // How much of out has been sent already; the buffer is emptied once the two meet.
    size_t outPos = 0;
    // Mirrors whether EPOLLOUT is set for this socket, so flush() calls epoll_ctl just when that
    // changes.
    bool writeWatched = false;
    // chatters only
    bool inGroup = false;
    uint32_t nextLine = 0;
    // Send time by line number, until the line comes back.
    std::unordered_map<uint32_t, Clock::time_point> linesOut;
    std::deque<Clock::time_point> keepAlivesOut;
    // Both start at the clock's epoch, so the first tick sends at once.
    Clock::time_point nextChat{}, nextKeepAlive{};
};

// Holds one load run, from its sockets to its figures; go() is called once.
class Run {
public:
    explicit Run(const LoadOptions& o) : opt(o) {}
    ~Run()
    {
        // Closed with byPeer false, as a client we close ourselves is not a dropped one.
        for (auto& c : clients)
            closeClient(c, false);
        if (ep >= 0)
            ::close(ep);
        if (chatEp >= 0)
            ::close(chatEp);
    }
    LoadResult go();

private:
    bool start(size_t index);
    void closeClient(Client& c, bool byPeer);
    void serve(int timeoutMs);
    void serveChatters();
    void onEvent(Client& c, uint32_t events);
    // Finds the set from the client's position in the vector, so it must be given an element of
    // clients, not a copy.
    int setOf(const Client& c) const { return &c - clients.data() < 2 ? chatEp : ep; }
    bool serveUntil(double seconds, const std::function<bool()>& done, bool chatting = false);
    void onReadable(Client& c);
    void onFrame(Client& c, uint8_t type, std::string& payload);
    void onRecord(Client& c, unsigned long id, void* rec);
    void onChatterRecord(Client& c, unsigned long id, void* rec);
    void sendFrame(Client& c, uint8_t type, const std::string& payload);
    void sendRecord(Client& c, unsigned long id, void* rec);
    void flush(Client& c);
    void login(Client& c);
    void chatTick();
    bool setUpChatters();
    bool bringInGuests();
    void measure();
    // Takes off the two chatters, who log in first. The min keeps the unsigned result from
    // wrapping: with one client ready it gives 0, not a huge number.
    size_t readyGuests() const { return readyCount - std::min<size_t>(readyCount, 2); }

    LoadOptions opt;
    LoadResult res;
    MessageFactory codec;
    std::vector<Client> clients; // the two chatters first, then the guests
    int ep = -1;                 // the guests, and chatEp as one entry
    int chatEp = -1;             // the two chatters
    // inFlight counts clients started but neither ready nor closed; started is the index of the
    // next client to open.
    size_t readyCount = 0, inFlight = 0, started = 0;
    // Round trips are recorded while this is set; answers outside that time just clear their
    // entries.
    bool chatting = false;
    std::vector<double> chatMs, keepAliveMs;
};

// The source address of guest `index` (the chatters and a crowd from one
// place: none, the system's own).
bool sourceOf(const LoadOptions& o, const in_addr& to, size_t index, in_addr& from)
{
    // Applies to loopback targets alone, where the whole 127 network is local and can be bound
    // without setting up addresses.
    if (index < 2 || o.guestsPerAddress == 0 || (ntohl(to.s_addr) >> 24) != 127)
        return false;
    // 127.2.0.1, 127.2.0.2, ... 127.2.0.250, 127.2.1.1, ...
    const size_t k = (index - 2) / o.guestsPerAddress;
    // With 100 guests per address, index 252 gives k = 2 and so 127.2.0.3. The last byte runs from
    // 1 to 250, avoiding 0 and 255.
    from.s_addr = htonl(uint32_t(127u << 24 | 2u << 16 | (k / 250 % 256) << 8 | (k % 250 + 1)));
    return true;
}

// Opens one client's socket and begins its connect without waiting. The handshake starts in
// onEvent when the connect has ended.
bool Run::start(size_t index)
{
    Client& c = clients[index];
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0)
        return false;
    int one = 1;
    // Small frames go out at once; batching them would add its delay to the round trips measured.
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A closed client leaves no TIME_WAIT behind: runs one after another
    // would run out of local ports.
    linger lg{1, 0};
    // Linger on with zero seconds makes close() reset the connection.
    setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(opt.port));
    if (inet_pton(AF_INET, opt.host.c_str(), &a.sin_addr) != 1)
        return false;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (sourceOf(opt, a.sin_addr, index, from.sin_addr)) {
        // The port is chosen at the connect, per source address: a crowd of
        // thousands does not run out of the system's ports.
        setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        if (::bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
            return false;
    }
    // EINPROGRESS is the normal result on a non-blocking socket; the real outcome is read later
    // from SO_ERROR.
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)
        return false;
    epoll_event ev{};
    // Writability is what reports the end of the connect, hence EPOLLOUT although nothing is
    // queued yet.
    ev.events = EPOLLIN | EPOLLOUT;
    ev.data.u64 = index;
    c.writeWatched = true;
    ++inFlight;
    return epoll_ctl(setOf(c), EPOLL_CTL_ADD, c.fd, &ev) == 0;
}

// A second call for the same client returns at once, so the counters change once per client. Only
// a ready client lost to the other side counts as dropped; one lost during its handshake simply
// leaves inFlight.
void Run::closeClient(Client& c, bool byPeer)
{
    if (c.fd < 0)
        return;
    if (c.phase != Client::ready)
        --inFlight;
    else if (byPeer)
        ++res.dropped;
    if (c.phase == Client::ready)
        --readyCount;
    ::close(c.fd);
    c.fd = -1;
    c.phase = Client::closed;
}

void Run::sendFrame(Client& c, uint8_t type, const std::string& payload)
{
    vorsk::appendFrame(c.out, type, 0, payload);
    flush(c);
}

// The encoder hands over a string that is freed here. A record it cannot encode is not sent.
void Run::sendRecord(Client& c, unsigned long id, void* rec)
{
    std::unique_ptr<std::string> bytes(codec.encodeMessage(rec, id));
    if (bytes)
        sendFrame(c, vorsk::fRecord, *bytes);
}

// Sends as much as the kernel takes and keeps the rest for the next EPOLLOUT. While the connect is
// pending nothing is sent and the bytes stay queued.
void Run::flush(Client& c)
{
    while (c.fd >= 0 && c.phase != Client::connecting && c.outPos < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the program.
        ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        // A full socket buffer and a broken connection both just stop the loop; closing is left to
        // the reading side.
        if (n <= 0)
            break;
        c.outPos += size_t(n);
    }
    if (c.outPos == c.out.size()) {
        c.out.clear();
        c.outPos = 0;
    }
    // EPOLLOUT must go once the queue is empty: the set is level-triggered, and an idle writable
    // socket would wake every wait.
    bool want = c.phase == Client::connecting || !c.out.empty();
    if (c.fd >= 0 && want != c.writeWatched) {
        epoll_event ev{};
        ev.events = EPOLLIN | (want ? EPOLLOUT : 0u);
        ev.data.u64 = uint64_t(&c - clients.data());
        epoll_ctl(setOf(c), EPOLL_CTL_MOD, c.fd, &ev);
        c.writeWatched = want;
    }
}

void Run::login(Client& c)
{
    tag_lobbyUser2 u{};
    // The record's field is a plain char pointer, hence the cast; the string itself stays with the
    // client.
    u.userName = const_cast<char*>(c.name.c_str());
    u.version = kClientVersion;
    u.platform = kPlatform;
    sendRecord(c, qvIdOf<tag_lobbyUser2>.wire, &u);
    c.phase = Client::waitReady;
}

// Handshake frames count only in the phase that expects them and are otherwise ignored, so a
// repeated challenge is not answered twice.
void Run::onFrame(Client& c, uint8_t type, std::string& payload)
{
    if (type == vorsk::fChallenge && c.phase == Client::waitChallenge) {
        c.phase = Client::waitWelcome;
        sendFrame(c, vorsk::fProof, vorsk::makeProof("", payload, kConnectionName, opt.service));
    } else if (type == vorsk::fWelcome && c.phase == Client::waitWelcome) {
        // A welcome whose first byte is not 0, or that is empty, is taken as a refusal. The client
        // leaves inFlight, so bringInGuests does not wait for it.
        if (payload.empty() || payload[0] != 0)
            return closeClient(c, true);
        login(c);
    } else if (type == vorsk::fRecord) {
        unsigned long id = 0;
        void* block = codec.decodeMessage(&payload, &id);
        if (block)
            onRecord(c, id, block);
        // The decoded block lives just for the onRecord call, so handlers must not keep pointers
        // into it. Deleting null is harmless.
        delete[] static_cast<char*>(block);
    }
}

void Run::onRecord(Client& c, unsigned long id, void* rec)
{
    // The phase test makes a repeated ready message harmless: the counters move once.
    if (id == lobbyMsg::lobbyReady && c.phase == Client::waitReady) {
        c.phase = Client::ready;
        --inFlight;
        ++readyCount;
    } else if (id == lobbyMsg::lobbyPing) {
        // What the lobby sent comes back as it was: its clock times the trip.
        sendRecord(c, id, rec);
        ++res.pingsAnswered;
    }
    if (&c - clients.data() < 2)
        onChatterRecord(c, id, rec);
}

void Run::onChatterRecord(Client& c, unsigned long id, void* rec)
{
    // The time is taken before any other work, so that handling does not lengthen the trip.
    const auto t = Clock::now();
    const std::string& own = c.name;
    if (id == lobbyMsg::lobbyChat || id == lobbyMsg::lobbyGroupChat) {
        auto* line = static_cast<tag_lobbyChat*>(rec); // the two share one layout
        // Each chatter times its own lines and passes over the other's, so a trip starts and ends
        // on the same client and clock.
        if (!line->userName || own != line->userName || !line->text || line->text[0] != 'L')
            return;
        // The number after the L finds the send time: "L12" looks up 12. An unknown number is
        // ignored.
        auto it = c.linesOut.find(uint32_t(std::strtoul(line->text + 1, nullptr, 10)));
        if (it == c.linesOut.end())
            return;
        if (chatting)
            chatMs.push_back(msBetween(it->second, t));
        // Erased even when not recording, since measure() waits for the map to empty; a second
        // copy of the line then counts for nothing.
        c.linesOut.erase(it);
    } else if (id == lobbyMsg::lobbyKeepAlive && !c.keepAlivesOut.empty()) {
        if (chatting)
            keepAliveMs.push_back(msBetween(c.keepAlivesOut.front(), t));
        c.keepAlivesOut.pop_front();
    } else if (id == lobbyMsg::lobbyAskJoinGroup) {
        auto* ask = static_cast<tag_lobbyAskJoinGroup*>(rec);
        // Admits whoever asks, with the names taken from the request itself.
        tag_lobbyReplyJoinGroup reply{ask->groupName, ask->userName, true};
        sendRecord(c, lobbyMsg::lobbyReplyJoinGroup.wire, &reply);
    } else if (id == lobbyMsg::lobbyJoinGroup) {
        c.inGroup = true;
    }
}

void Run::onReadable(Client& c)
{
    char buf[16384];
    for (;;) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        // Zero means the peer has closed. EAGAIN, EWOULDBLOCK and EINTR just mean nothing to read
        // now, so the client stays.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return closeClient(c, true);
        if (n < 0)
            break;
        c.in.append(buf, size_t(n));
        // A short read means the socket was drained, which saves a further recv. Anything that
        // arrives later is reported again by the level-triggered set.
        if (size_t(n) < sizeof buf)
            break;
    }
    uint8_t type = 0;
    uint32_t rid = 0;
    std::string payload;
    // One read can bring several frames, or a part of one that waits in the reader for the rest.
    for (;;) {
        auto r = c.in.next(type, rid, payload);
        if (r == vorsk::FrameReader::badFrame)
            return closeClient(c, true);
        // onFrame may have closed the client, for instance on a refused welcome; the frames left
        // over are then not handled.
        if (r == vorsk::FrameReader::needMore || c.fd < 0)
            break;
        onFrame(c, type, payload);
    }
}

void Run::onEvent(Client& c, uint32_t events)
{
    if (c.fd < 0)
        return;
    // An ended connect shows as writable whether it worked or failed, so SO_ERROR decides.
    if (c.phase == Client::connecting && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0)
            return closeClient(c, true);
        c.phase = Client::waitChallenge;
        // The hello is the protocol version byte, then the connection name and the service, in
        // that order.
        std::string hello(1, char(vorsk::kProtocolVersion));
        vorsk::putStr(hello, kConnectionName);
        vorsk::putStr(hello, opt.service);
        sendFrame(c, vorsk::fHello, hello);
    }
    // Errors and hang-ups go through the read as well, where recv reports them and the client is
    // closed.
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR))
        onReadable(c);
    if (c.fd >= 0 && (events & EPOLLOUT))
        flush(c);
}

void Run::serveChatters()
{
    epoll_event evs[4];
    // Timeout 0: this looks without waiting, so it can be called in the middle of a batch of
    // guests.
    int n = epoll_wait(chatEp, evs, 4, 0);
    for (int i = 0; i < n; ++i)
        onEvent(clients[size_t(evs[i].data.u64)], evs[i].events);
}

void Run::serve(int timeoutMs)
{
    // The chatters have an epoll set of their own, looked at between every
    // few guests: what the crowd makes this program do (a ping to every
    // guest at once) must not show in the chatters' times as the host's.
    serveChatters();
    epoll_event evs[256];
    // chatEp sits in this set as one entry, so a chatter's data also ends the wait.
    int n = epoll_wait(ep, evs, 256, timeoutMs);
    for (int i = 0; i < n; ++i) {
        // The chatters get a turn at events 15, 31, 47 and so on, and whenever their own entry
        // comes up.
        if (evs[i].data.u64 == kChattersMark || i % 16 == 15)
            serveChatters();
        // The mark is not an index and must not reach the vector.
        if (evs[i].data.u64 != kChattersMark)
            onEvent(clients[size_t(evs[i].data.u64)], evs[i].events);
    }
}

// Serves events until done() holds, or returns false after the given seconds. The condition is
// tested before the clock, so one that already holds succeeds even with no time allowed.
bool Run::serveUntil(double seconds, const std::function<bool()>& done, bool chat)
{
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        if (chat)
            chatTick();
        // The shorter wait while chatting bounds how late chatTick can send when no events come.
        serve(chat ? 5 : 20);
    }
    return true;
}

void Run::chatTick()
{
    const auto t = Clock::now();
    for (size_t i = 0; i < 2; ++i) {
        Client& c = clients[i];
        if (c.phase != Client::ready)
            continue;
        if (t >= c.nextChat) {
            std::string text = "L" + std::to_string(c.nextLine);
            // The send time is stored under the number in the text before the line goes out, so
            // the answer finds it.
            c.linesOut[c.nextLine++] = t;
            tag_lobbyChat line{0, const_cast<char*>(c.name.c_str()), text.data()};
            sendRecord(c, opt.lobbyChat ? lobbyMsg::lobbyChat.wire : lobbyMsg::lobbyGroupChat.wire, &line);
            // Counted from now, not from the missed due time, so a late tick is not followed by a
            // burst.
            c.nextChat = t + std::chrono::milliseconds(opt.chatEveryMs);
        }
        // One keep-alive at a time: a slow answer shows as a slow trip, not
        // as a queue of them.
        if (t >= c.nextKeepAlive && c.keepAlivesOut.empty()) {
            tag_lobbyKeepAlive k{};
            c.keepAlivesOut.push_back(t);
            sendRecord(c, lobbyMsg::lobbyKeepAlive.wire, &k);
            c.nextKeepAlive = t + std::chrono::milliseconds(opt.keepAliveEveryMs);
        }
    }
}

// Brings both chatters to ready and, unless they use the lobby's chat, into one group. A step that
// takes over 10 seconds or loses a chatter ends the setup with false.
bool Run::setUpChatters()
{
    clients[0].name = "LoadChatA";
    clients[1].name = "LoadChatB";
    if (!start(0) || !start(1))
        return false;
    auto lost = [&] { return clients[0].fd < 0 || clients[1].fd < 0; };
    if (!serveUntil(10, [&] { return readyCount == 2 || lost(); }) || lost())
        return false;
    if (opt.lobbyChat)
        return true;
    // The first opens a group, the second asks to join and the first admits it.
    tag_lobbyCreateGroup g{const_cast<char*>(kGroupName), 0, 0, 10};
    sendRecord(clients[0], lobbyMsg::lobbyCreateGroup.wire, &g);
    // The second chatter may ask only once the group exists, so the first one's entry is awaited.
    if (!serveUntil(10, [&] { return clients[0].inGroup || lost(); }) || lost())
        return false;
    tag_lobbyJoinGroup j{const_cast<char*>(kGroupName)};
    sendRecord(clients[1], lobbyMsg::lobbyJoinGroup.wire, &j);
    return serveUntil(10, [&] { return clients[1].inGroup || lost(); }) && !lost();
}

bool Run::bringInGuests()
{
    // Handshakes go a batch at a time so that the host's accept queue never
    // overflows (a client it never saw would only time out).
    const size_t total = clients.size();
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opt.loginSeconds));
    // Ends when no login is pending, which includes refused or lost clients. A true result
    // therefore does not mean all are in; measure() checks the count.
    while (started < total || inFlight > 0) {
        // Tops the batch up as logins finish: with a limit of 64 and 60 pending, four more are
        // started.
        while (started < total && inFlight < opt.connectInFlight) {
            if (!start(started++)) {
                res.error = std::string("cannot open a client socket: ") + std::strerror(errno);
                return false;
            }
        }
        if (Clock::now() >= end) {
            res.error = "the guests did not all log in within the time allowed";
            return false;
        }
        serve(20);
    }
    return true;
}

LoadResult Run::go()
{
    res.guests = opt.guests;
    // Every client needs a descriptor, so the limit is raised before the first socket is opened.
    raiseFileLimit();
    ep = epoll_create1(EPOLL_CLOEXEC);
    chatEp = epoll_create1(EPOLL_CLOEXEC);
    epoll_event mark{};
    mark.events = EPOLLIN;
    mark.data.u64 = kChattersMark;
    if (ep >= 0 && chatEp >= 0)
        epoll_ctl(ep, EPOLL_CTL_ADD, chatEp, &mark);
    // Two more than the guests, for the chatters at 0 and 1. The size is final: epoll entries and
    // setOf() depend on the positions.
    clients = std::vector<Client>(opt.guests + 2);
    // setUpChatters starts the first two, so the guests begin at index 2.
    started = 2;
    if (ep < 0 || chatEp < 0 || !setUpChatters()) {
        res.error = "the chatters could not log in and meet";
        return res;
    }
    double rss0 = 0, cpu0 = 0, rss1 = 0, cpu1 = 0;
    // The baseline is taken with the chatters already in, so the growth belongs to the guests.
    bool measured = opt.hostPid > 0 && hostUsage(opt.hostPid, rss0, cpu0);
    bool in = bringInGuests();
    // Set before the early return, so a failed run still tells how many got in.
    res.loggedIn = readyGuests();
    if (!in)
        return res;
    if (measured && hostUsage(opt.hostPid, rss1, cpu1) && opt.guests > 0)
        res.rssPerClient = (rss1 - rss0) / double(opt.guests);
    measure();
    return res;
}

// Runs the idle phase, the chat phase and a short wait for late answers, then fills in the
// figures. The idle phase comes first so that its CPU share holds no chat.
void Run::measure()
{
    double rss = 0, cpu0 = 0, cpu1 = 0;
    const bool measured = opt.hostPid > 0 && hostUsage(opt.hostPid, rss, cpu0);
    const auto t0 = Clock::now();
    // The condition never holds, so this serves for the full time and its false result means
    // nothing.
    serveUntil(opt.idleSeconds, [] { return false; });
    const double idleSeconds = msBetween(t0, Clock::now()) / 1000;
    // Divided by the time really spent: 0.5 CPU seconds over 10 seconds is 0.05 of a core.
    if (measured && hostUsage(opt.hostPid, rss, cpu1) && idleSeconds > 0)
        res.hostCpu = (cpu1 - cpu0) / idleSeconds;
    chatting = true;
    const auto c0 = Clock::now();
    // CPU time is read afresh, so the idle phase is not counted again.
    const bool chatMeasured = measured && hostUsage(opt.hostPid, rss, cpu0);
    serveUntil(
        opt.chatSeconds, [] { return false; }, true);
    const double chatSeconds = msBetween(c0, Clock::now()) / 1000;
    if (chatMeasured && hostUsage(opt.hostPid, rss, cpu1) && chatSeconds > 0)
        res.hostCpuChatting = (cpu1 - cpu0) / chatSeconds;
    // The last lines and keep-alives still come back; they count.
    serveUntil(2, [&] {
        return clients[0].linesOut.empty() && clients[1].linesOut.empty() && clients[0].keepAlivesOut.empty() &&
               clients[1].keepAlivesOut.empty();
    });
    chatting = false;
    // Counted again, so guests lost during the measurement make the run fail below.
    res.loggedIn = readyGuests();
    res.chat = figuresOf(chatMs);
    res.keepAlive = figuresOf(keepAliveMs);
    res.ok = res.loggedIn == opt.guests && res.chat.count > 0 && res.keepAlive.count > 0 && readyCount >= 2;
    if (!res.ok && res.error.empty())
        res.error = "clients were lost or nothing came back";
}

} // namespace

LoadResult runLoad(const LoadOptions& options)
{
    Run run(options);
    return run.go();
}

std::string describe(const LoadResult& r)
{
    auto figure = [](const char* format, double v) {
        // A negative value marks a figure that was not taken; it stays negative through the
        // multiplication by 100 below.
        if (v < 0)
            return std::string("not measured");
        char b[64];
        std::snprintf(b, sizeof b, format, v);
        return std::string(b);
    };
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "clients: %zu\nlogged in: %zu\ndropped: %zu\npings answered: %zu\n"
                  "host RSS per client: %s\nhost CPU: %s idle, %s chatting\n"
                  "chat round trip: median %.2f ms, p99 %.2f ms (%zu lines)\n"
                  "keep-alive round trip: median %.2f ms, p99 %.2f ms (%zu)\n",
                  r.guests, r.loggedIn, r.dropped, r.pingsAnswered, figure("%.0f bytes", r.rssPerClient).c_str(),
                  figure("%.2f %% of a core", r.hostCpu * 100).c_str(),
                  figure("%.2f %%", r.hostCpuChatting * 100).c_str(), r.chat.median, r.chat.p99, r.chat.count,
                  r.keepAlive.median, r.keepAlive.p99, r.keepAlive.count);
    std::string s = buf;
    if (!r.ok)
        s += "error: " + r.error + "\n";
    return s;
}

// Returns one line per broken bound, empty when none is. A value equal to its bound counts as
// broken, and withTimes false leaves the timing out.
std::string brokenBounds(const LoadResult& r, bool withTimes)
{
    std::string out;
    char b[160];
    if (r.rssPerClient >= kMaxRssPerClient) {
        std::snprintf(b, sizeof b, "host RSS per client %.0f bytes, not under %.0f\n", r.rssPerClient,
                      kMaxRssPerClient);
        out += b;
    }
    if (withTimes && r.keepAlive.p99 >= kMaxKeepAliveP99Ms) {
        std::snprintf(b, sizeof b, "keep-alive p99 %.2f ms, not under %.0f\n", r.keepAlive.p99, kMaxKeepAliveP99Ms);
        out += b;
    }
    return out;
}

bool hostUsage(pid_t pid, double& rssBytes, double& cpuSeconds)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    // The first two numbers in statm are the total and the resident size, both in pages.
    if (!(statm >> pages >> resident))
        return false;
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields are counted from its ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    // Skips the ')' and the space, so reading starts at the state field.
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    // Eleven fields, the 3rd to the 13th, stand before utime and stime, the 14th and 15th.
    for (int i = 0; i < 11; ++i)
        fields >> skip; // state .. cmajflt
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime))
        return false;
    const double tick = double(sysconf(_SC_CLK_TCK));
    rssBytes = double(resident) * double(sysconf(_SC_PAGESIZE));
    // Ticks to seconds: 250 ticks at 100 per second are 2.5.
    cpuSeconds = double(utime + stime) / tick;
    return true;
}

// Raises the soft limit to the hard one, which needs no privilege, and returns the limit in force.
// If it cannot be read, 1024 is returned.
size_t raiseFileLimit()
{
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return 1024;
    if (rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
        // Read back because setrlimit may have been refused.
        getrlimit(RLIMIT_NOFILE, &rl);
    }
    return size_t(rl.rlim_cur);
}

} // namespace lobbyload
