#include "core.h"

#include "auth.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace vorsk {

namespace {

uint32_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

// Whether the time t has come (32-bit clock, compared by signed difference).
bool reached(uint32_t now, uint32_t t) { return int32_t(now - t) >= 0; }

constexpr int kDefaultPort = 7171;

void setSockOpts(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string addrText(const sockaddr_storage& a) {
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

} // namespace

// ---------------------------------------------------------------- sockets

struct Core::Sock {
    enum Phase {
        nsConnecting,   // client: TCP connect to the name server
        nsWaitReply,    // client: look-up sent
        svcConnecting,  // client: TCP connect to the service's host
        waitChallenge,  // client: hello sent
        waitWelcome,    // client: proof sent
        waitHello,      // server: accepted, nothing received yet
        waitProof,      // server: challenge sent
        established,
        closing,        // flushing the last output, then closed
    };
    Sock() : in(kMaxHandshakeFrame) {}
    ~Sock() {
        if (fd >= 0) ::close(fd);
        wipe(key);
    }
    uint64_t id = 0;
    int fd = -1;
    Phase phase = waitHello;
    FrameReader in;
    std::string out;
    size_t outPos = 0;
    uint64_t conn = 0;          // connection served (client side from the start)
    uint32_t deadline = 0;      // handshake or closing deadline
    bool hasDeadline = false;
    uint32_t lastRecv = 0;
    uint32_t lastSend = 0;
    std::string peerAddr;
    // handshake state
    std::string nonce;
    std::string name;
    std::string service;
    std::string key;            // client side only, wiped as soon as the proof is sent
    uint64_t listening = 0;     // server side: the listening connection asked for
    bool peerEof = false;       // closing: the peer closed its side too

    size_t pendingOut() const { return out.size() - outPos; }
};

// ---------------------------------------------------------------- Conn

Conn::~Conn() { wipe(key_); }

void Conn::release() { core_->dispose(this); }

int Conn::listen(char const* service, ConnectionListener3* listener, int, MessageFactory* factory,
                 MessageListener3* msgListener) {
    if (state_ != State::idle || !service || !validServiceName(service)) return 0;
    if (core_->services_.count(service)) {
        core_->log(std::string("service already offered: ") + service);
        return 0;
    }
    if (core_->mode_ == Mode::online && !core_->openListener()) return 0;
    service_ = service;
    listener_ = listener;
    codec_ = reinterpret_cast<CodecView*>(factory);
    msgListener_ = msgListener;
    state_ = State::listening;
    core_->services_[service_] = serial_;
    return 1;
}

int Conn::connect(char const* service, ConnectionListener3* listener, MessageFactory* factory,
                  MessageListener3* msgListener, int, int) {
    if (state_ != State::idle) return 0;
    listener_ = listener;
    codec_ = reinterpret_cast<CodecView*>(factory);
    msgListener_ = msgListener;
    service_ = service ? service : "";
    state_ = State::connecting;
    if (!validServiceName(service_)) {
        state_ = State::closed;
        core_->post(Core::Event::failed, serial_, 0, vorskUnreachable);
    } else if (core_->mode_ == Mode::offline || core_->services_.count(service_)) {
        core_->post(Core::Event::localConnect, serial_);
    } else {
        core_->startLookup(this);
    }
    return 1;
}

void Conn::disconnect(unsigned long connId) {
    if (connId != 0) {
        uint32_t rid = uint32_t(connId);
        if (routes_.erase(rid) && (state_ == State::connected) && sock_)
            core_->sendFrame(this, fRouteClose, rid, {});
        return;
    }
    core_->closeQuietly(this);
}

int Conn::sendMessage(std::string* text, unsigned long connId, bool ownText) {
    if (!text) return 0;
    std::string bytes = ownText ? std::move(*text) : *text;
    if (ownText) delete text;
    uint32_t rid = uint32_t(connId);
    if (state_ != State::connected || (rid != 0 && !routes_.count(rid))) return 0;
    if (peer_) {
        core_->sendLocal(this, Core::Event::text, std::move(bytes));
        return 1;
    }
    return core_->sendFrame(this, fText, rid, bytes);
}

int Conn::sendMessage(unsigned long id, void* record) { return sendMessage(id, record, 0); }

int Conn::sendMessage(unsigned long id, void* record, unsigned long connId) {
    uint32_t rid = uint32_t(connId);
    if (state_ != State::connected || !codec_ || (rid != 0 && !routes_.count(rid))) return 0;
    std::string* enc = nullptr;
    try {
        enc = codecEncode(codec_, record, (unsigned long)uint32_t(id));
    } catch (...) {
        enc = nullptr;
    }
    if (!enc) return 0;
    std::string bytes = std::move(*enc);
    delete enc;
    if (peer_) {
        core_->sendLocal(this, Core::Event::record, std::move(bytes));
        return 1;
    }
    return core_->sendFrame(this, fRecord, rid, bytes);
}

bool Conn::isTrusted() { return trusted_; }

void Conn::setName(char const* name) { name_ = name ? name : ""; }

void Conn::setKey(char const* key) {
    wipe(key_);
    key_ = key ? key : "";
}

// ---------------------------------------------------------------- Core

Core::Core(Mode mode) : mode_(mode) {
    hooks.clock = monotonicMs;
    hooks.profileString = [](const char*, const char*, const char* def) { return std::string(def ? def : ""); };
    hooks.configString = [](const char* file, const char* section, const char* key, const char* def) {
        return readIniValue(file, section, key, def);
    };
}

Core::~Core() { cleanup(); }

Conn* Core::newConnection() {
    auto* c = new Conn(this, nextSerial_++);
    conns_[c->serial_] = c;
    return c;
}

Conn* Core::find(uint64_t serial) const {
    auto it = conns_.find(serial);
    return it == conns_.end() ? nullptr : it->second;
}

void Core::post(Event::Kind k, uint64_t conn, uint32_t rid, int reason, std::string data) {
    events_.push_back(Event{k, conn, rid, reason, std::move(data)});
}

void Core::log(const std::string& line) {
    if (hooks.log) hooks.log(line);
}

void Core::clientsDisconnected(const char* server) {
    ++stats.clientsDisconnectedCalls;
    log(std::string("no users left on ") + (server ? server : "?"));
}

std::vector<std::string> Core::serverKeys() const {
    std::vector<std::string> keys;
    std::string list = hooks.profileString("Vorsk", "serverKeys", "Qvantorp,Marnivex");
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string k = list.substr(start, comma - start);
        if (!k.empty()) keys.push_back(std::move(k));
        start = comma + 1;
    }
    wipe(list);
    // The keys the servers of this process listen under are server keys too.
    for (auto& [name, serial] : services_)
        if (Conn* l = find(serial); l && !l->key_.empty()) keys.push_back(l->key_);
    return keys;
}

std::string Core::offeredName(const std::string& service) const {
    // A service asked for under another name: the same table that maps
    // services to modules names the service of this process that answers.
    if (services_.count(service) || !validServiceName(service)) return service;
    std::string m = hooks.profileString("Vorsk Services", service.c_str(), "");
    return services_.count(m) ? m : service;
}

std::string Core::moduleForService(const std::string& service) const {
    std::string m = hooks.profileString("Vorsk Services", service.c_str(), service.c_str());
    return validServiceName(m) ? m : service;
}

void Core::closeQuietly(Conn* c) {
    if (c->state_ == Conn::State::listening) {
        services_.erase(c->service_);
        // Every client of the service goes with it, without callbacks: the
        // listener is going away.
        std::vector<Conn*> children;
        for (auto& [s, k] : conns_)
            if (k->accepted_ && k->parent_ == c->serial_) children.push_back(k);
        for (Conn* k : children) {
            closeQuietly(k);
            k->listener_ = nullptr;
            k->msgListener_ = nullptr;
        }
    }
    if (c->peer_) {
        if (Conn* p = find(c->peer_)) {
            post(Event::localPeerClosed, p->serial_);
        }
        c->peer_ = 0;
    }
    if (c->sock_) {
        auto it = socks_.find(c->sock_);
        if (it != socks_.end()) {
            Sock& s = *it->second;
            s.conn = 0;
            if (s.phase == Sock::established) closeAfterFlush(s);
            else closeSock(s.id);
        }
        c->sock_ = 0;
    }
    c->routes_.clear();
    bool wasOpen = c->state_ != Conn::State::closed && c->state_ != Conn::State::idle;
    c->state_ = Conn::State::closed;
    if (c->accepted_ && wasOpen) doomed_.push_back(c);
}

void Core::dispose(Conn* c) {
    if (!conns_.count(c->serial_)) return;
    closeQuietly(c);
    conns_.erase(c->serial_);
    if (std::find(doomed_.begin(), doomed_.end(), c) == doomed_.end()) doomed_.push_back(c);
    c->listener_ = nullptr;
    c->msgListener_ = nullptr;
}

void Core::peerGone(Conn* c, int reason) {
    if (c->state_ != Conn::State::connected) return;
    c->state_ = Conn::State::peerGone;
    c->routes_.clear();
    post(Event::dropped, c->serial_, 0, reason);
}

void Core::cleanup() {
    ++generation_;
    events_.clear();
    std::vector<Conn*> all;
    for (auto& [s, c] : conns_) all.push_back(c);
    conns_.clear();
    services_.clear();
    socks_.clear();
    for (Conn* c : all) {
        if (std::find(doomed_.begin(), doomed_.end(), c) == doomed_.end()) delete c;
    }
    for (Conn* c : doomed_) delete c;
    doomed_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    boundPort_ = 0;
    modulesTried_.clear();
}

void Core::pump(int timeoutMs) {
    if (!events_.empty()) timeoutMs = 0;
    if (!socks_.empty() || listenFd_ >= 0) pollSockets(timeoutMs);
    else if (timeoutMs > 0) ::poll(nullptr, 0, timeoutMs); // nothing to watch: just do not spin
    checkTimeouts();
    // Deliver what is due now; callbacks that post more wait for the next pump,
    // so two in-process peers cannot keep one pump busy forever.
    size_t due = events_.size();
    uint64_t gen = generation_;
    while (due-- > 0 && !events_.empty() && gen == generation_) {
        Event ev = std::move(events_.front());
        events_.pop_front();
        deliver(ev);
    }
    if (gen == generation_) {
        for (Conn* c : doomed_) {
            if (conns_.count(c->serial_) && conns_[c->serial_] == c) conns_.erase(c->serial_);
            delete c;
        }
        doomed_.clear();
    }
}

void Core::deliver(Event& ev) {
    Conn* c = find(ev.conn);
    if (!c) return;
    switch (ev.kind) {
    case Event::localConnect:
        if (c->state_ == Conn::State::connecting) localConnect(c);
        return;
    case Event::succeeded:
        if (c->state_ != Conn::State::connected || (ev.rid && !c->routes_.count(ev.rid))) return;
        if (c->listener_) c->listener_->onConnectionSucceeded(c, ev.rid, &c->info_);
        return;
    case Event::failed:
        if (c->listener_) c->listener_->onConnectionFailed(ev.reason);
        return;
    case Event::localPeerClosed:
        if (c->state_ != Conn::State::connected) return;
        c->peer_ = 0;
        c->state_ = Conn::State::peerGone;
        [[fallthrough]];
    case Event::dropped:
        if (ev.rid == 0) {
            if (c->state_ != Conn::State::peerGone) return;
            c->state_ = Conn::State::closed;
            if (c->accepted_) doomed_.push_back(c);
        } else if (c->state_ != Conn::State::connected) {
            return;
        }
        if (c->listener_) c->listener_->onConnectionDropped(ev.reason ? ev.reason : vorskPeerClosed, c, ev.rid);
        return;
    case Event::record: {
        if (c->state_ != Conn::State::connected && c->state_ != Conn::State::peerGone) return;
        if (ev.rid && !c->routes_.count(ev.rid)) return;
        if (!c->codec_ || !c->msgListener_) return;
        unsigned long id = 0;
        void* rec = nullptr;
        try {
            rec = codecDecode(c->codec_, &ev.data, &id);
        } catch (...) {
            rec = nullptr;
        }
        if (!rec) return; // not a record this program knows
        id = uint32_t(id);
        int keep = c->msgListener_->onMessageReceived(id, rec, c, ev.rid);
        if (keep == 1) delete[] static_cast<char*>(rec);
        return;
    }
    case Event::text:
        if (c->state_ != Conn::State::connected && c->state_ != Conn::State::peerGone) return;
        if (ev.rid && !c->routes_.count(ev.rid)) return;
        if (c->msgListener_) c->msgListener_->onMessageReceived(&ev.data, c, ev.rid);
        return;
    }
}

// ---------------------------------------------------------------- in-process

void Core::localConnect(Conn* c) {
    uint64_t serial = c->serial_;
    auto fail = [&](int reason) {
        c->state_ = Conn::State::closed;
        if (c->listener_) c->listener_->onConnectionFailed(reason);
    };
    auto it = services_.find(c->service_);
    if (it == services_.end() && mode_ == Mode::offline && hooks.startServerModule) {
        std::string module = moduleForService(c->service_);
        if (!modulesTried_.count(module)) {
            modulesTried_.insert(module);
            bool ok = false;
            try {
                ok = hooks.startServerModule(module);
            } catch (...) {
                ok = false;
            }
            if (!ok) log("could not start the server module " + module);
            // A module that failed may be tried again on a later connect.
            if (!ok) modulesTried_.erase(module);
        }
        if (!find(serial)) return; // the entry point released the connection
        it = services_.find(c->service_);
    }
    Conn* l = it == services_.end() ? nullptr : find(it->second);
    if (!l || l->state_ != Conn::State::listening) return fail(vorskUnreachable);
    if (!validName(c->name_)) return fail(vorskNameRejected);
    bool proved = false;
    if (c->name_[0] == '#') {
        std::string nonce = makeNonce();
        std::string proof = makeProof(c->key_, nonce, c->name_, c->service_);
        proved = proofMatchesAny(serverKeys(), proof, nonce, c->name_, c->service_);
        if (!proved) return fail(vorskKeyRejected);
    }
    Conn* a = newConnection();
    a->accepted_ = true;
    a->parent_ = l->serial_;
    a->listener_ = l->listener_;
    a->codec_ = l->codec_;
    a->msgListener_ = l->msgListener_;
    a->service_ = c->service_;
    a->name_ = c->name_;
    a->trusted_ = proved;
    a->state_ = Conn::State::connected;
    a->peer_ = c->serial_;
    a->info_ = c->name_ + "@local";
    c->peer_ = a->serial_;
    c->state_ = Conn::State::connected;
    c->info_ = c->service_ + "@local";
    post(Event::succeeded, a->serial_);
    post(Event::succeeded, c->serial_);
}

void Core::sendLocal(Conn* c, Event::Kind k, std::string&& bytes) {
    if (Conn* p = find(c->peer_)) post(k, p->serial_, 0, 0, std::move(bytes));
}

// ---------------------------------------------------------------- TCP

int Core::sendFrame(Conn* c, uint8_t type, uint32_t rid, std::string_view payload) {
    auto it = socks_.find(c->sock_);
    if (it == socks_.end()) return 0;
    Sock& s = *it->second;
    if (payload.size() > limits.maxFrame) {
        log("record too large to send on " + c->info_);
        return 0;
    }
    if (s.pendingOut() + payload.size() + kFrameHead > limits.maxQueuedOutput) {
        // The peer does not read: drop it rather than grow without bound.
        ++stats.droppedOverflow;
        sockDropped(s, vorskOverflow);
        return 0;
    }
    bool wasEmpty = s.pendingOut() == 0;
    if (s.outPos > 0 && s.outPos == s.out.size()) {
        s.out.clear();
        s.outPos = 0;
    }
    appendFrame(s.out, type, rid, payload);
    if (wasEmpty) {
        s.lastSend = now();
        onWritable(s); // write at once; the rest waits for the poll
    }
    return 1;
}

bool Core::openListener() {
    if (listenFd_ >= 0) return true;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    int port = listenPort_;
    if (port < 0) port = std::atoi(hooks.profileString("Vorsk", "port", "7171").c_str());
    if (port < 0 || port > 65535) port = kDefaultPort;
    a.sin_port = htons(uint16_t(port));
    std::string bindHost = hooks.profileString("Vorsk", "listenAddress", "0.0.0.0");
    if (inet_pton(AF_INET, bindHost.c_str(), &a.sin_addr) != 1) a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1024) != 0) {
        log("cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    boundPort_ = ntohs(a.sin_port);
    listenFd_ = fd;
    return true;
}

void Core::readNameServer(std::string& host, int& port) const {
    host = "127.0.0.1";
    port = kDefaultPort;
    if (!nsHost_.empty()) {
        host = nsHost_;
        port = nsPort_;
        return;
    }
    std::string url = hooks.configString("config.txt", "Server", "nameServerURL", "");
    std::string portText = hooks.configString("config.txt", "Server", "nameServerPort", "");
    if (size_t p = url.find("://"); p != std::string::npos) url.erase(0, p + 3);
    if (size_t p = url.find('/'); p != std::string::npos) url.erase(p);
    if (!url.empty() && url.size() < 256) host = url;
    char* end = nullptr;
    long p = std::strtol(portText.c_str(), &end, 10);
    if (end != portText.c_str() && p > 0 && p < 65536) port = int(p);
}

std::string readIniValue(const std::string& file, const std::string& wantSection, const std::string& wantKey,
                         const std::string& def) {
    std::ifstream f(file);
    if (!f) return def;
    std::string line, section;
    size_t lines = 0;
    while (std::getline(f, line) && ++lines < 10000) {
        if (line.size() > 4096) continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t e = line.find(']');
            section = e == std::string::npos ? "" : line.substr(1, e - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || section != wantSection) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (key == wantKey) return value;
    }
    return def;
}

bool Core::openSocketTo(Sock& s, const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    std::string portText = std::to_string(port);
    hints.ai_flags |= AI_NUMERICHOST;
    if (getaddrinfo(host.c_str(), portText.c_str(), &hints, &res) != 0) {
        // A host name: the resolver may block briefly.
        hints.ai_flags &= ~AI_NUMERICHOST;
        if (getaddrinfo(host.c_str(), portText.c_str(), &hints, &res) != 0) return false;
    }
    // IPv4 first: listening sockets are IPv4, and a name such as "localhost"
    // often resolves to ::1 before 127.0.0.1.
    int fd = -1;
    for (int pass = 0; pass < 2 && fd < 0; ++pass) {
        for (addrinfo* ai = res; ai; ai = ai->ai_next) {
            if ((ai->ai_family == AF_INET) != (pass == 0)) continue;
            fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
            if (fd < 0) continue;
            setSockOpts(fd);
            if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS) break;
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(res);
    if (fd < 0) return false;
    if (s.fd >= 0) ::close(s.fd);
    s.fd = fd;
    s.in = FrameReader(kMaxHandshakeFrame);
    s.out.clear();
    s.outPos = 0;
    s.peerAddr = host + ":" + portText;
    return true;
}

void Core::startLookup(Conn* c) {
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
    if (!ok) return sockFailed(ref, vorskUnreachable);
    std::string p;
    putStr(p, ref.service);
    appendFrame(ref.out, fLookup, 0, p);
}

void Core::closeSock(uint64_t id) {
    auto it = socks_.find(id);
    if (it == socks_.end()) return;
    if (Conn* c = find(it->second->conn); c && c->sock_ == id) c->sock_ = 0;
    socks_.erase(it);
}

void Core::closeAfterFlush(Sock& s) {
    // What was queued still goes out; input is read and dropped meanwhile, so
    // that the close is a plain FIN and not a reset that could cost the peer
    // the last bytes.
    s.conn = 0;
    s.phase = Sock::closing;
    wipe(s.key);
    if (s.pendingOut() == 0) return closeSock(s.id);
    s.hasDeadline = true;
    s.deadline = now() + limits.closingMs;
}

void Core::sockFailed(Sock& s, int reason) {
    Conn* c = find(s.conn);
    uint64_t id = s.id;
    if (c && c->state_ == Conn::State::connecting) {
        c->state_ = Conn::State::closed;
        c->sock_ = 0;
        post(Event::failed, c->serial_, 0, reason);
    }
    closeSock(id);
}

void Core::sockDropped(Sock& s, int reason) {
    Conn* c = find(s.conn);
    uint64_t id = s.id;
    if (c) {
        c->sock_ = 0;
        peerGone(c, reason);
    }
    closeSock(id);
}

void Core::pollSockets(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    fds.reserve(socks_.size() + 1);
    ids.reserve(socks_.size() + 1);
    if (listenFd_ >= 0 && socks_.size() < limits.maxSockets) {
        fds.push_back({listenFd_, POLLIN, 0});
        ids.push_back(0);
    }
    for (auto& [id, s] : socks_) {
        short ev = s->peerEof ? 0 : POLLIN;
        if (s->pendingOut() > 0 || s->phase == Sock::nsConnecting || s->phase == Sock::svcConnecting)
            ev |= POLLOUT;
        fds.push_back({s->fd, ev, 0});
        ids.push_back(id);
    }
    if (fds.empty()) return;
    int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        if (ids[i] == 0) {
            for (int k = 0; k < 256 && socks_.size() < limits.maxSockets; ++k) {
                sockaddr_storage a{};
                socklen_t len = sizeof a;
                int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                setSockOpts(fd);
                acceptSocket(fd, addrText(a));
            }
            continue;
        }
        auto it = socks_.find(ids[i]);
        if (it == socks_.end() || it->second->fd != fds[i].fd) continue;
        Sock& s = *it->second;
        uint64_t id = s.id;
        if (fds[i].revents & POLLOUT) onWritable(s);
        if (!socks_.count(id)) continue;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) onReadable(s);
    }
    size_t buffered = 0;
    for (auto& [id, s] : socks_) buffered += s->in.buffered() + s->out.capacity();
    stats.peakBufferedBytes = std::max(stats.peakBufferedBytes, buffered);
}

void Core::acceptSocket(int fd, const std::string& peer) {
    auto s = std::make_unique<Sock>();
    s->id = nextSock_++;
    s->fd = fd;
    s->phase = Sock::waitHello;
    s->hasDeadline = true;
    s->deadline = now() + limits.handshakeMs;
    s->peerAddr = peer;
    s->lastRecv = now();
    socks_[s->id] = std::move(s);
}

void Core::onWritable(Sock& s) {
    if (s.phase == Sock::nsConnecting || s.phase == Sock::svcConnecting) {
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err == EINPROGRESS || err == EALREADY) return;
        if (err != 0) return sockFailed(s, vorskUnreachable);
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
            s.outPos += size_t(w);
            s.lastSend = now();
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (w < 0 && errno == EINTR) continue;
        // The link broke.
        if (s.phase == Sock::closing) return closeSock(s.id);
        if (s.phase == Sock::established) return sockDropped(s, vorskPeerClosed);
        return sockFailed(s, vorskUnreachable);
    }
    if (s.pendingOut() == 0) {
        s.out.clear();
        s.outPos = 0;
        if (s.out.capacity() > (1u << 20)) s.out.shrink_to_fit();
        if (s.phase == Sock::closing) {
            ::shutdown(s.fd, SHUT_WR);
            closeSock(s.id);
        }
    } else if (s.outPos > (1u << 20) && s.outPos * 2 > s.out.size()) {
        s.out.erase(0, s.outPos);
        s.outPos = 0;
    }
}

void Core::onReadable(Sock& s) {
    if (s.phase == Sock::nsConnecting || s.phase == Sock::svcConnecting) {
        onWritable(s); // a failed connect shows as readable
        return;
    }
    uint64_t id = s.id;
    char buf[65536];
    size_t total = 0;
    bool eof = false;
    while (total < limits.readPerPump) {
        ssize_t r = ::recv(s.fd, buf, sizeof buf, 0);
        if (r > 0) {
            total += size_t(r);
            if (s.phase == Sock::closing) continue; // ignored
            s.in.append(buf, size_t(r));
            s.lastRecv = now();
            // Cut frames as they come, so that one read holds at most one
            // unfinished frame plus what just arrived.
            uint8_t type;
            uint32_t rid;
            std::string payload;
            for (;;) {
                auto res = s.in.next(type, rid, payload);
                if (res == FrameReader::needMore) break;
                if (res == FrameReader::badFrame) {
                    ++stats.droppedBadFrame;
                    if (s.phase == Sock::established) return sockDropped(s, vorskBadFrame);
                    if (s.phase == Sock::waitHello || s.phase == Sock::waitProof) return closeSock(id);
                    return sockFailed(s, vorskUnreachable);
                }
                onFrame(s, type, rid, payload);
                auto it = socks_.find(id);
                if (it == socks_.end() || it->second.get() != &s) return;
                if (s.phase == Sock::closing || s.phase == Sock::svcConnecting) return;
            }
            continue;
        }
        if (r == 0) {
            eof = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        eof = true;
        break;
    }
    if (!eof) return;
    switch (s.phase) {
    case Sock::established: return sockDropped(s, s.in.partial() ? vorskStalled : vorskPeerClosed);
    case Sock::closing:
        if (s.pendingOut() > 0) {
            s.peerEof = true; // keep flushing until the deadline
            return;
        }
        return closeSock(id);
    case Sock::waitHello:
    case Sock::waitProof: return closeSock(id);
    default: return sockFailed(s, vorskUnreachable);
    }
}

void Core::onFrame(Sock& s, uint8_t type, uint32_t rid, std::string& payload) {
    switch (s.phase) {
    case Sock::waitHello:
    case Sock::waitProof:
        if (rid != 0) return closeSock(s.id);
        return serverFrame(s, type, payload);
    case Sock::nsWaitReply:
    case Sock::waitChallenge:
    case Sock::waitWelcome:
        if (rid != 0) return sockFailed(s, vorskUnreachable);
        return clientFrame(s, type, payload);
    case Sock::established:
        if (Conn* c = find(s.conn)) return establishedFrame(s, c, type, rid, payload);
        return closeAfterFlush(s);
    default: return;
    }
}

void Core::serverFrame(Sock& s, uint8_t type, std::string& payload) {
    PayloadReader r(payload);
    auto refuse = [&](int status) {
        std::string p;
        p.push_back(char(status));
        putStr(p, "");
        appendFrame(s.out, fWelcome, 0, p);
        closeAfterFlush(s);
    };
    if (s.phase == Sock::waitHello && type == fLookup) {
        // Name-server look-up: services of this process answer with the
        // address the question came in on.
        std::string service;
        if (!r.str(service, kMaxNameLength) || !r.atEnd()) return closeSock(s.id);
        std::string p;
        auto it = services_.find(offeredName(service));
        if (it != services_.end() && find(it->second)) {
            sockaddr_storage a{};
            socklen_t len = sizeof a;
            getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &len);
            std::string host = addrText(a);
            host.erase(host.rfind(':'));
            std::string advertised = hooks.profileString("Vorsk", "advertiseHost", "");
            if (!advertised.empty() && advertised.size() < 256) host = advertised;
            p.push_back(1);
            putStr(p, host);
            putBE16(p, uint16_t(boundPort_));
        } else {
            p.push_back(0);
            putStr(p, "");
            putBE16(p, 0);
        }
        appendFrame(s.out, fLookupReply, 0, p);
        return closeAfterFlush(s);
    }
    if (s.phase == Sock::waitHello && type == fHello) {
        uint8_t version;
        if (!r.u8(version) || !r.str(s.name, 65535) || !r.str(s.service, 65535) || !r.atEnd())
            return closeSock(s.id);
        auto it = services_.find(offeredName(s.service));
        Conn* l = it == services_.end() ? nullptr : find(it->second);
        if (version != kProtocolVersion || !l || l->state_ != Conn::State::listening)
            return refuse(vorskUnreachable);
        if (!validName(s.name)) return refuse(vorskNameRejected);
        s.listening = l->serial_;
        s.nonce = makeNonce();
        appendFrame(s.out, fChallenge, 0, s.nonce);
        s.phase = Sock::waitProof;
        onWritable(s);
        return;
    }
    if (s.phase == Sock::waitProof && type == fProof) {
        if (payload.size() != kMacSize) return closeSock(s.id);
        Conn* l = find(s.listening);
        if (!l || l->state_ != Conn::State::listening) return refuse(vorskUnreachable);
        bool proved = false;
        if (s.name[0] == '#') {
            proved = proofMatchesAny(serverKeys(), payload, s.nonce, s.name, s.service);
            if (!proved) {
                log("key of " + s.name + " from " + s.peerAddr + " rejected");
                return refuse(vorskKeyRejected);
            }
        }
        Conn* a = newConnection();
        a->accepted_ = true;
        a->parent_ = l->serial_;
        a->listener_ = l->listener_;
        a->codec_ = l->codec_;
        a->msgListener_ = l->msgListener_;
        a->service_ = s.service;
        a->name_ = s.name;
        a->trusted_ = proved;
        a->state_ = Conn::State::connected;
        a->sock_ = s.id;
        a->info_ = s.name + "@" + s.peerAddr;
        s.conn = a->serial_;
        s.phase = Sock::established;
        s.hasDeadline = false;
        s.in.setMaxFrame(limits.maxFrame);
        std::string p;
        p.push_back(0);
        putStr(p, "");
        appendFrame(s.out, fWelcome, 0, p);
        post(Event::succeeded, a->serial_);
        onWritable(s);
        return;
    }
    closeSock(s.id); // anything else before the handshake is garbage
}

void Core::clientFrame(Sock& s, uint8_t type, std::string& payload) {
    PayloadReader r(payload);
    Conn* c = find(s.conn);
    if (!c || c->state_ != Conn::State::connecting) return closeSock(s.id);
    if (s.phase == Sock::nsWaitReply && type == fLookupReply) {
        uint8_t found;
        uint16_t port;
        std::string host;
        if (!r.u8(found) || !r.str(host, 255) || !r.u16(port) || !r.atEnd())
            return sockFailed(s, vorskUnreachable);
        if (!found || port == 0 || host.empty()) return sockFailed(s, vorskUnreachable);
        if (!openSocketTo(s, host, port)) return sockFailed(s, vorskUnreachable);
        s.phase = Sock::svcConnecting;
        return;
    }
    if (s.phase == Sock::waitChallenge && type == fChallenge) {
        if (payload.size() != kNonceSize) return sockFailed(s, vorskUnreachable);
        // Only a server name proves a key. A player's key is not checked by
        // the library, so nothing derived from it leaves this process.
        std::string proof = makeProof(s.name[0] == '#' ? s.key : std::string(), payload, s.name, s.service);
        wipe(s.key);
        appendFrame(s.out, fProof, 0, proof);
        s.phase = Sock::waitWelcome;
        onWritable(s);
        return;
    }
    if ((s.phase == Sock::waitChallenge || s.phase == Sock::waitWelcome) && type == fWelcome) {
        uint8_t status;
        std::string info;
        if (!r.u8(status) || !r.str(info, 65535) || !r.atEnd()) return sockFailed(s, vorskUnreachable);
        if (status != 0) {
            int reason = status == vorskNameRejected || status == vorskKeyRejected ? int(status) : int(vorskUnreachable);
            return sockFailed(s, reason);
        }
        if (s.phase != Sock::waitWelcome) return sockFailed(s, vorskUnreachable);
        s.phase = Sock::established;
        s.hasDeadline = false;
        s.in.setMaxFrame(limits.maxFrame);
        c->state_ = Conn::State::connected;
        c->info_ = s.service + "@" + s.peerAddr; // the service and where it was reached
        post(Event::succeeded, c->serial_);
        return;
    }
    sockFailed(s, vorskUnreachable);
}

void Core::establishedFrame(Sock& s, Conn* c, uint8_t type, uint32_t rid, std::string& payload) {
    auto bad = [&] {
        ++stats.droppedBadFrame;
        log("bad frame from " + c->info_ + ", dropped");
        sockDropped(s, vorskBadFrame);
    };
    if (c->state_ != Conn::State::connected) return;
    switch (type) {
    case fRecord:
    case fText:
        if (rid != 0) {
            if (!c->trusted_) return bad();
            if (!c->routes_.count(rid)) return; // a user that already left
        }
        post(type == fRecord ? Event::record : Event::text, c->serial_, rid, 0, std::move(payload));
        return;
    case fRouteOpen:
        if (!c->trusted_ || !c->accepted_ || rid == 0 || !payload.empty()) return bad();
        if (c->routes_.insert(rid).second) post(Event::succeeded, c->serial_, rid);
        return;
    case fRouteClose:
        if (!c->trusted_ || rid == 0 || !payload.empty()) return bad();
        if (c->routes_.erase(rid)) post(Event::dropped, c->serial_, rid, vorskPeerClosed);
        return;
    default: return bad();
    }
}

void Core::checkTimeouts() {
    if (socks_.empty()) return;
    uint32_t t = now();
    std::vector<std::pair<uint64_t, int>> expired;
    for (auto& [id, s] : socks_) {
        if (s->hasDeadline && reached(t, s->deadline)) {
            expired.push_back({id, vorskTimedOut});
        } else if (s->phase == Sock::established) {
            if (s->in.partial() && reached(t, s->lastRecv + limits.stallMs))
                expired.push_back({id, vorskStalled});
            else if (s->pendingOut() > 0 && reached(t, s->lastSend + limits.outputStallMs))
                expired.push_back({id, vorskOverflow});
        }
    }
    for (auto [id, reason] : expired) {
        auto it = socks_.find(id);
        if (it == socks_.end()) continue;
        Sock& s = *it->second;
        switch (s.phase) {
        case Sock::established:
            if (reason == vorskStalled) ++stats.droppedStalled;
            if (reason == vorskOverflow) ++stats.droppedOverflow;
            sockDropped(s, reason);
            break;
        case Sock::closing:
        case Sock::waitHello:
        case Sock::waitProof: closeSock(id); break;
        default: sockFailed(s, vorskTimedOut); break;
        }
    }
}

} // namespace vorsk
