// The TCP transport: non-blocking sockets served on the main thread (their
// wait is poller.cpp's), the listening socket, the name-server look-up on the client side, time-outs,
// and the bounds that keep a hostile peer from holding memory.
#include "sock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace vorsk {

namespace {

// How long the listener rests when a connection could not even be refused.
constexpr uint32_t kAcceptPauseMs = 100;

void setSockOpts(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string addrText(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a.ss_family == AF_INET) {
        auto* s = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &s->sin_addr, host, sizeof host);
        port = ntohs(s->sin_port);
    } else if (a.ss_family == AF_INET6) {
        auto* s = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &s->sin6_addr, host, sizeof host);
        port = ntohs(s->sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// "host:port" without the port: connections are counted per address.
std::string hostPart(const std::string& peer)
{
    size_t colon = peer.rfind(':');
    return colon == std::string::npos ? peer : peer.substr(0, colon);
}

} // namespace

std::string localHostOf(int fd)
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return "?";
    std::string host = addrText(a);
    host.erase(host.rfind(':'));
    return host;
}

// ---------------------------------------------------------------- output

int Core::sendFrame(Conn* c, uint8_t type, uint32_t rid, std::string_view payload)
{
    auto it = socks_.find(c->sock_);
    if (it == socks_.end())
        return 0;
    Sock& s = *it->second;
    if (payload.size() > limits.maxFrame) {
        log("record too large to send on " + c->info_);
        return 0;
    }
    const size_t need = payload.size() + kFrameHead;
    const size_t bound =
        s.loginBound ? std::min(limits.loginQueuedOutput, limits.maxQueuedOutput) : limits.maxQueuedOutput;
    if (s.pendingOut() + need > bound) {
        // The peer does not read: drop it rather than grow without bound.
        ++stats.droppedOverflow;
        logDrop(DropLog::overflow, s.peerAddr);
        sockDropped(s, vorskOverflow);
        return 0;
    }
    if (queuedOut_ + need > settings.maxHostOutput && !boundOutputMemory(s, need))
        return 0;
    bool wasEmpty = s.pendingOut() == 0;
    if (s.outPos > 0 && s.outPos == s.out.size()) {
        s.out.clear();
        s.outPos = 0;
    }
    appendFrame(s.out, type, rid, payload);
    countOutput(s);
    if (wasEmpty) {
        s.lastSend = now();
        schedule(s);
    }
    // What the callbacks of one pump send a peer leaves together at its end,
    // in one send, unless enough has gathered to be worth a send of its own.
    // Outside a pump nothing would come to send it: it goes at once.
    if (delivering_ && s.pendingOut() < limits.sendAtOnce) {
        if (!s.queued) {
            s.queued = true;
            queued_.push_back(s.id);
        }
    } else if (!s.connecting()) {
        uint64_t id = s.id;
        onWritable(s);
        if (auto again = socks_.find(id); again != socks_.end())
            touch(*again->second);
    }
    return 1;
}

void Core::setFrameLimit(Conn* c, size_t bytes)
{
    auto it = socks_.find(c->sock_);
    if (it == socks_.end() || it->second->phase != Sock::established)
        return;
    it->second->in.setMaxFrame(bytes == 0 || bytes > limits.maxFrame ? limits.maxFrame : bytes);
    // A server raises the limit when it accepts a login: from then on the
    // client may also be sent what a player gets.
    if (bytes == 0 || bytes > limits.loginFrame) {
        it->second->loginBound = false;
        stopPending(*it->second);
    }
}

void Core::countOutput(Sock& s)
{
    queuedOut_ += s.pendingOut();
    queuedOut_ -= s.counted;
    s.counted = s.pendingOut();
}

bool Core::boundOutputMemory(Sock& target, size_t need)
{
    // The largest queues go first: a peer that reads what it is sent never
    // holds much for long.
    std::vector<std::pair<size_t, uint64_t>> queued;
    for (auto& [id, s] : socks_)
        if (s->pendingOut() > 0)
            queued.push_back({s->pendingOut(), id});
    std::sort(queued.begin(), queued.end(), std::greater<>());
    const uint64_t targetId = target.id;
    bool targetGone = false;
    for (auto [size, id] : queued) {
        if (queuedOut_ + need <= settings.maxHostOutput)
            break;
        auto it = socks_.find(id);
        if (it == socks_.end())
            continue;
        Sock& s = *it->second;
        ++stats.droppedOutputBound;
        logDrop(DropLog::outputBound, s.peerAddr + ", " + std::to_string(size) + " bytes queued");
        targetGone = targetGone || id == targetId;
        if (s.phase == Sock::established)
            sockDropped(s, vorskOverflow);
        else if (s.phase == Sock::closing || s.serverSide())
            closeSock(id);
        else
            sockFailed(s, vorskUnreachable);
    }
    return !targetGone && queuedOut_ + need <= settings.maxHostOutput;
}

void Core::onWritable(Sock& s)
{
    if (s.phase == Sock::nsConnecting || s.phase == Sock::svcConnecting) {
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err == EINPROGRESS || err == EALREADY)
            return;
        if (err != 0)
            return sockFailed(s, vorskUnreachable);
        if (s.phase == Sock::nsConnecting) {
            s.phase = Sock::nsWaitReply;
        } else {
            s.phase = Sock::waitChallenge;
            std::string p;
            p.push_back(char(kProtocolVersion));
            putStr(p, s.name);
            putStr(p, s.service);
            appendFrame(s.out, fHello, 0, p);
        }
    }
    while (s.pendingOut() > 0) {
        ssize_t w = ::send(s.fd, s.out.data() + s.outPos, s.pendingOut(), MSG_NOSIGNAL);
        if (w > 0) {
            ++stats.sendCalls;
            s.outPos += size_t(w);
            s.lastSend = now();
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (w < 0 && errno == EINTR)
            continue;
        // The link broke.
        if (s.phase == Sock::closing)
            return closeSock(s.id);
        if (s.phase == Sock::established)
            return sockDropped(s, vorskPeerClosed);
        return sockFailed(s, vorskUnreachable);
    }
    countOutput(s);
    if (s.pendingOut() == 0) {
        // An idle peer holds no buffer: what one burst (the lobby's list at
        // a login) grew would otherwise stay with each of thousands of
        // clients that never need it again.
        releaseIdleBuffer(s.out);
        s.outPos = 0;
        if (s.phase == Sock::closing) {
            ::shutdown(s.fd, SHUT_WR);
            if (!s.awaitEof || s.peerEof)
                closeSock(s.id);
        }
    } else if (s.outPos > (1u << 20) && s.outPos * 2 > s.out.size()) {
        s.out.erase(0, s.outPos);
        s.outPos = 0;
    }
}

// ---------------------------------------------------------------- input

// Cuts the frames that are complete and hands each on; false when the socket
// is gone or no longer takes frames.
bool Core::cutFrames(Sock& s)
{
    uint64_t id = s.id;
    uint8_t type;
    uint32_t rid;
    std::string payload;
    bool cut = false;
    for (;;) {
        auto res = s.in.next(type, rid, payload);
        if (res == FrameReader::needMore)
            break;
        if (res == FrameReader::badFrame) {
            ++stats.droppedBadFrame;
            if (s.phase == Sock::established) {
                logDrop(DropLog::badFrame, s.peerAddr);
                sockDropped(s, vorskBadFrame);
            } else if (s.serverSide()) {
                garbageBeforeHandshake(s);
            } else {
                sockFailed(s, vorskUnreachable);
            }
            return false;
        }
        cut = true;
        onFrame(s, type, rid, payload);
        auto it = socks_.find(id);
        if (it == socks_.end() || it->second.get() != &s)
            return false;
        if (s.phase == Sock::closing || s.phase == Sock::svcConnecting)
            return false;
    }
    // A frame's time runs from its first byte, not from the latest one.
    if (!s.in.partial()) {
        s.inFrame = false;
    } else if (!s.inFrame || cut) {
        s.inFrame = true;
        s.frameStart = now();
    }
    return true;
}

void Core::onReadable(Sock& s)
{
    if (s.phase == Sock::nsConnecting || s.phase == Sock::svcConnecting) {
        onWritable(s); // a failed connect shows as readable
        return;
    }
    if (s.lane && !s.laneBegun)
        return peekLane(s);
    uint64_t id = s.id;
    char buf[65536];
    size_t total = 0;
    bool eof = false;
    while (total < limits.readPerPump) {
        ssize_t r = ::recv(s.fd, buf, sizeof buf, 0);
        if (r > 0) {
            total += size_t(r);
            if (s.phase == Sock::closing)
                continue; // ignored
            if (!s.heard && s.phase == Sock::waitHello) {
                // It spoke: the whole handshake time from its accept is its own.
                s.heard = true;
                s.deadline = s.acceptedAt + limits.handshakeMs;
            }
            // Cut frames as they come, so that one read holds at most one
            // unfinished frame plus what just arrived.
            s.in.append(buf, size_t(r));
            if (!cutFrames(s))
                return;
            continue;
        }
        if (r == 0) {
            eof = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        eof = true;
        break;
    }
    if (!eof)
        return;
    switch (s.phase) {
    case Sock::established:
        return sockDropped(s, s.in.partial() ? vorskStalled : vorskPeerClosed);
    case Sock::closing:
        if (s.pendingOut() > 0) {
            s.peerEof = true; // keep flushing until the deadline
            return;
        }
        return closeSock(id);
    case Sock::waitHello:
    case Sock::waitProof:
        return closeSock(id);
    default:
        return sockFailed(s, vorskUnreachable);
    }
}

// ---------------------------------------------------------------- sockets

bool Core::openListener()
{
    if (listenFd_ >= 0)
        return true;
    if (!settings.portValid) {
        log("not listening: the configured port is no port number");
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    int port = settings.port;
    a.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, settings.listenAddress.c_str(), &a.sin_addr) != 1) {
        log("listen address " + settings.listenAddress + " is no IPv4 address; listening on every address");
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1024) != 0) {
        log("cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    boundPort_ = ntohs(a.sin_port);
    listenFd_ = fd;
    if (spareFd_ < 0)
        spareFd_ = openSpare();
    return true;
}

void Core::readNameServer(std::string& host, int& port) const
{
    host = "127.0.0.1";
    port = kDefaultPort;
    if (!nsHost_.empty()) {
        host = nsHost_;
        port = nsPort_;
        return;
    }
    std::string url = hooks.configString("config.txt", "Server", "nameServerURL", "");
    std::string portText = hooks.configString("config.txt", "Server", "nameServerPort", "");
    if (size_t p = url.find("://"); p != std::string::npos)
        url.erase(0, p + 3);
    if (size_t p = url.find('/'); p != std::string::npos)
        url.erase(p);
    if (!url.empty() && url.size() < 256)
        host = url;
    int p = 0;
    if (parsePort(portText, p) && p > 0)
        port = p;
}

bool Core::openSocketTo(Sock& s, const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* res = nullptr;
    std::string portText = std::to_string(port);
    if (getaddrinfo(host.c_str(), portText.c_str(), &hints, &res) != 0) {
        // A host name: the resolver may block briefly.
        hints.ai_flags &= ~AI_NUMERICHOST;
        if (getaddrinfo(host.c_str(), portText.c_str(), &hints, &res) != 0)
            return false;
    }
    // IPv4 first: listening sockets are IPv4, and a name such as "localhost"
    // often resolves to ::1 before 127.0.0.1.
    int fd = -1;
    for (int pass = 0; pass < 2 && fd < 0; ++pass) {
        for (addrinfo* ai = res; ai; ai = ai->ai_next) {
            if ((ai->ai_family == AF_INET) != (pass == 0))
                continue;
            fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
            if (fd < 0)
                continue;
            setSockOpts(fd);
            if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS)
                break;
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(res);
    if (fd < 0)
        return false;
    unwatch(s);
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = fd;
    s.in = FrameReader(kMaxHandshakeFrame);
    s.out.clear();
    s.outPos = 0;
    countOutput(s);
    s.peerAddr = host + ":" + portText;
    return true;
}

void Core::startLookup(Conn* c)
{
    if (socks_.size() >= limits.maxSockets) {
        c->state_ = Conn::State::closed;
        post(Event::failed, c->serial_, 0, vorskUnreachable);
        return;
    }
    auto s = std::make_unique<Sock>();
    s->id = nextSock_++;
    s->conn = c->serial_;
    s->name = c->name_;
    s->service = c->service_;
    s->key = c->key_;
    s->phase = Sock::nsConnecting;
    s->hasDeadline = true;
    s->deadline = now() + limits.handshakeMs;
    std::string host;
    int port;
    readNameServer(host, port);
    bool ok = openSocketTo(*s, host, port);
    c->sock_ = s->id;
    Sock& ref = *s;
    socks_[s->id] = std::move(s);
    if (!ok)
        return sockFailed(ref, vorskUnreachable);
    std::string p;
    putStr(p, ref.service);
    appendFrame(ref.out, fLookup, 0, p);
    touch(ref);
}

void Core::closeSock(uint64_t id)
{
    auto it = socks_.find(id);
    if (it == socks_.end())
        return;
    queuedOut_ -= it->second->counted;
    bufferedIn_ -= it->second->countedIn;
    if (it->second->phase == Sock::waitPlace) {
        if (auto w = waitingByHost_.find(it->second->peerHost); w != waitingByHost_.end()) {
            std::erase(w->second, id);
            if (w->second.empty())
                waitingByHost_.erase(w);
        }
    }
    leaveLane(*it->second);
    stopHeld(*it->second);
    stopPending(*it->second);
    unwatch(*it->second);
    if (Conn* c = find(it->second->conn); c && c->sock_ == id)
        c->sock_ = 0;
    socks_.erase(it);
}

void Core::closeAfterFlush(Sock& s)
{
    // What was queued still goes out; input is read and dropped meanwhile, so
    // that the close is a plain FIN and not a reset that could cost the peer
    // the last bytes.
    s.conn = 0;
    s.phase = Sock::closing;
    s.inFrame = false;
    leaveLane(s);
    wipe(s.key);
    if (s.pendingOut() == 0)
        return closeSock(s.id);
    s.hasDeadline = true;
    s.deadline = now() + limits.closingMs;
    schedule(s);
}

void Core::sockFailed(Sock& s, int reason)
{
    Conn* c = find(s.conn);
    uint64_t id = s.id;
    if (c && c->state_ == Conn::State::connecting) {
        c->state_ = Conn::State::closed;
        c->sock_ = 0;
        post(Event::failed, c->serial_, 0, reason);
    }
    closeSock(id);
}

void Core::sockDropped(Sock& s, int reason)
{
    Conn* c = find(s.conn);
    uint64_t id = s.id;
    if (c) {
        c->sock_ = 0;
        peerGone(c, reason);
    }
    closeSock(id);
}

// ---------------------------------------------------------------- accepting

void Core::acceptPending()
{
    for (int k = 0; k < 256; ++k) {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            if (socks_.size() >= limits.maxSockets) {
                // Past the cap a client learns at once that it was turned
                // away, rather than waiting in the backlog for nothing.
                ::close(fd);
                ++stats.refusedAtCap;
                logDrop(DropLog::acceptRefused,
                        addrText(a) + ", " + std::to_string(limits.maxSockets) + " sockets open (maxSockets)");
                continue;
            }
            std::string peer = addrText(a);
            const std::string host = hostPart(peer);
            auto held = heldByHost_.find(host);
            const bool pastHeld = held != heldByHost_.end() && held->second >= perAddressCap();
            if ((pastHeld || pendingCapReached(host)) && isPeerAddress(host)) {
                // A peer server's address: a crowd from it must not keep the
                // peer itself out, so its newcomer is read at once.
                setSockOpts(fd);
                enterLane(fd, peer);
                continue;
            }
            if (pastHeld) {
                // One address may not fill the host, logged in or not: the
                // rest of its sockets stay for players from elsewhere.
                ::close(fd);
                ++stats.refusedPerAddress;
                logDrop(DropLog::perAddressHeld, peer + ", " + std::to_string(held->second) + " connections");
                continue;
            }
            if (pendingCapReached(host)) {
                // One address may not hold the host with connections that
                // never log in: past its cap a newcomer waits, unread, for
                // one of them to finish or go; a crowd behind one address
                // gets in turn by turn. Past a second cap's worth of
                // waiting ones it is turned away.
                if (waitingCount(host) >= settings.maxPendingPerAddress) {
                    setSockOpts(fd);
                    refuseBusy(fd, peer);
                    continue;
                }
                setSockOpts(fd);
                waitForPlace(fd, peer);
                continue;
            }
            setSockOpts(fd);
            acceptSocket(fd, peer);
            continue;
        }
        if (errno != EMFILE && errno != ENFILE)
            return;
        // Out of descriptors: the waiting client would keep the listener
        // readable forever. Give up the spare to take it and close it.
        if (spareFd_ >= 0) {
            ::close(spareFd_);
            int refused = ::accept(listenFd_, nullptr, nullptr);
            if (refused >= 0)
                ::close(refused);
            spareFd_ = openSpare();
        }
        if (spareFd_ < 0) {
            acceptPaused_ = true;
            acceptPauseEnd_ = now() + kAcceptPauseMs;
            watchListener();
        }
        logDrop(DropLog::acceptRefused, std::strerror(errno == ENFILE ? ENFILE : EMFILE));
        return;
    }
}

Core::Sock& Core::addAccepted(int fd, const std::string& peer, bool waiting)
{
    auto s = std::make_unique<Sock>();
    s->id = nextSock_++;
    s->fd = fd;
    s->phase = waiting ? Sock::waitPlace : Sock::waitHello;
    s->hasDeadline = true;
    s->acceptedAt = now();
    s->deadline = s->acceptedAt + limits.handshakeMs;
    s->peerAddr = peer;
    s->peerHost = hostPart(peer);
    Sock& ref = *s;
    socks_[s->id] = std::move(s);
    return ref;
}

void Core::countHeld(Sock& s)
{
    if (s.held)
        return;
    s.held = true;
    ++heldByHost_[s.peerHost];
}

void Core::acceptSocket(int fd, const std::string& peer)
{
    Sock& s = addAccepted(fd, peer, false);
    countHeld(s);
    makePending(s);
}

void Core::makePending(Sock& s)
{
    s.phase = Sock::waitHello;
    s.pending = true;
    ++pendingByHost_[s.peerHost];
    // The handshake time runs from the accept, any wait included; a
    // connection that has said nothing gets the shorter silent time (from
    // now, within it).
    const uint32_t end = s.acceptedAt + limits.handshakeMs;
    const uint32_t silentEnd = now() + settings.silentMs;
    s.deadline = settings.silentMs > 0 && !s.heard && int32_t(silentEnd - end) < 0 ? silentEnd : end;
    touch(s);
}

void Core::refuseBusy(int fd, const std::string& peer)
{
    Sock& s = addAccepted(fd, peer, false);
    countHeld(s);
    answerBusy(s);
}

void Core::answerBusy(Sock& s)
{
    // Told, not just closed: a client that hears "busy" waits and tries
    // again, where a bare close looks like a host that is not there. It
    // counts towards its address's connections until the peer closes (the
    // 5 s of closing at most), so the answers cost a bounded number of
    // sockets.
    ++stats.refusedPerAddress;
    logDrop(DropLog::perAddress, s.peerAddr + ", " + std::to_string(settings.maxPendingPerAddress) +
                                     " not yet logged in and as many waiting (maxPendingPerAddress)");
    s.phase = Sock::closing;
    s.awaitEof = true;
    s.hasDeadline = true;
    s.deadline = now() + limits.closingMs;
    if (Sock* still = sendBusyWelcome(s))
        touch(*still);
}

Core::Sock* Core::sendBusyWelcome(Sock& s)
{
    std::string p;
    p.push_back(char(vorskBusy));
    putStr(p, "");
    appendFrame(s.out, fWelcome, 0, p);
    const uint64_t id = s.id;
    onWritable(s);
    auto it = socks_.find(id);
    return it == socks_.end() ? nullptr : it->second.get();
}

void Core::waitForPlace(int fd, const std::string& peer)
{
    Sock& s = addAccepted(fd, peer, true);
    countHeld(s);
    makeWaiting(s);
}

void Core::makeWaiting(Sock& s)
{
    s.phase = Sock::waitPlace;
    s.deadline = s.acceptedAt + limits.handshakeMs;
    ++stats.waitedForPlace;
    waitingByHost_[s.peerHost].push_back(s.id);
    touch(s); // nothing is read until it is admitted
}

void Core::admitWaiting(const std::string& host)
{
    auto w = waitingByHost_.find(host);
    if (w == waitingByHost_.end())
        return;
    while (!w->second.empty() && !pendingCapReached(host)) {
        uint64_t id = w->second.front();
        w->second.pop_front();
        auto it = socks_.find(id);
        if (it == socks_.end() || it->second->phase != Sock::waitPlace)
            continue;
        makePending(*it->second);
    }
    if (w->second.empty())
        waitingByHost_.erase(w);
}

// ---------------------------------------------------------------- the peer lane

bool Core::isPeerAddress(const std::string& host)
{
    if (std::find(settings.peerAddresses.begin(), settings.peerAddresses.end(), host) != settings.peerAddresses.end())
        return true;
    auto it = proved_.find(host);
    if (it == proved_.end())
        return false;
    if (reached(now(), it->second + limits.peerMemoryMs)) {
        proved_.erase(it);
        return false;
    }
    return true;
}

void Core::rememberPeer(const std::string& host)
{
    if (limits.peerMemory == 0)
        return;
    const uint32_t t = now();
    if (!proved_.count(host) && proved_.size() >= limits.peerMemory && !proved_.empty()) {
        // The set is bounded: the address that proved a key longest ago
        // gives way.
        auto oldest = proved_.begin();
        for (auto it = proved_.begin(); it != proved_.end(); ++it)
            if (int32_t(it->second - oldest->second) < 0)
                oldest = it;
        proved_.erase(oldest);
    }
    proved_[host] = t;
}

void Core::enterLane(int fd, const std::string& peer)
{
    if (lane_.size() >= limits.peerLane && !lane_.empty()) {
        // The lane is full: the oldest one that has shown nothing yet gives
        // way, else the oldest of all, so that silent connections cannot
        // hold it and a peer's own handshake passes through it in moments.
        uint64_t victim = lane_.front();
        for (uint64_t id : lane_) {
            auto it = socks_.find(id);
            if (it != socks_.end() && !it->second->laneBegun) {
                victim = id;
                break;
            }
        }
        if (auto it = socks_.find(victim); it != socks_.end()) {
            if (it->second->laneBegun)
                laneBusy(*it->second, "gave way to a newcomer");
            else
                placeAsAnyOther(*it->second);
        }
    }
    Sock& s = addAccepted(fd, peer, false);
    ++stats.peerLane;
    s.lane = true;
    s.deadline = s.acceptedAt + limits.peerLaneMs;
    lane_.push_back(s.id);
    const uint64_t id = s.id;
    // Its first bytes have often come with the accept.
    peekLane(s);
    if (auto it = socks_.find(id); it != socks_.end())
        touch(*it->second);
}

void Core::peekLane(Sock& s)
{
    // Only looked at, not read: a connection that turns out to be no
    // peer's is placed as any other, its bytes still in the system.
    unsigned char b[kFrameHead + 4];
    ssize_t n = ::recv(s.fd, b, sizeof b, MSG_PEEK);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return closeSock(s.id);
    if (n < ssize_t(kFrameHead))
        return;
    const uint8_t type = b[4];
    if (type == fHello) {
        if (n < ssize_t(sizeof b))
            return;
        const size_t nameLength = size_t(b[kFrameHead + 1]) << 8 | b[kFrameHead + 2];
        if (nameLength == 0 || b[kFrameHead + 3] != '#')
            return placeAsAnyOther(s);
    } else if (type != fLookup) {
        return placeAsAnyOther(s);
    }
    // A server's handshake, or the look-up that comes before it: read as
    // usual, within the lane's time, and the proof checked at once.
    s.laneBegun = true;
    s.heard = true;
    const uint64_t id = s.id;
    touch(s);
    onReadable(s);
    if (auto it = socks_.find(id); it != socks_.end())
        touch(*it->second);
}

void Core::placeAsAnyOther(Sock& s)
{
    leaveLane(s);
    auto held = heldByHost_.find(s.peerHost);
    if (held != heldByHost_.end() && held->second >= perAddressCap()) {
        ++stats.refusedPerAddress;
        logDrop(DropLog::perAddressHeld, s.peerAddr + ", " + std::to_string(held->second) + " connections");
        return closeSock(s.id);
    }
    countHeld(s);
    if (!pendingCapReached(s.peerHost))
        return makePending(s);
    if (waitingCount(s.peerHost) < settings.maxPendingPerAddress)
        return makeWaiting(s);
    answerBusy(s);
}

void Core::laneBusy(Sock& s, const char* why)
{
    ++stats.laneBusy;
    logDrop(DropLog::peerLane, s.peerAddr + ", " + why);
    leaveLane(s);
    Sock* still = sendBusyWelcome(s);
    if (!still)
        return;
    const uint64_t id = still->id;
    closeAfterFlush(*still);
    if (auto it = socks_.find(id); it != socks_.end())
        touch(*it->second);
}

void Core::leaveLane(Sock& s)
{
    if (!s.lane)
        return;
    s.lane = false;
    std::erase(lane_, s.id);
}

size_t Core::waitingCount(const std::string& host) const
{
    auto it = waitingByHost_.find(host);
    return it == waitingByHost_.end() ? 0 : it->second.size();
}

size_t Core::perAddressCap() const
{
    const size_t half = std::max<size_t>(1, limits.maxSockets / 2);
    return settings.maxPerAddress == 0 ? half : std::min(settings.maxPerAddress, half);
}

void Core::stopHeld(Sock& s)
{
    if (!s.held)
        return;
    s.held = false;
    auto it = heldByHost_.find(s.peerHost);
    if (it == heldByHost_.end())
        return;
    if (--it->second == 0)
        heldByHost_.erase(it);
}

bool Core::pendingCapReached(const std::string& host) const
{
    if (settings.maxPendingPerAddress == 0)
        return false;
    auto it = pendingByHost_.find(host);
    return it != pendingByHost_.end() && it->second >= settings.maxPendingPerAddress;
}

void Core::stopPending(Sock& s)
{
    if (!s.pending)
        return;
    s.pending = false;
    auto it = pendingByHost_.find(s.peerHost);
    if (it == pendingByHost_.end())
        return;
    if (--it->second == 0)
        pendingByHost_.erase(it);
    admitWaiting(s.peerHost);
}

} // namespace vorsk
