// The core's connections and its event queue: everything the transports
// learn becomes an event, delivered as a callback from pump() on the main
// thread, never from inside a program's own call.
#include "core.h"

#include "sock.h"

#include <algorithm>
#include <ctime>

namespace vorsk {

namespace {

// The value wraps after 2^32 ms, about 49.7 days, so times must be compared by signed difference:
// with the clock at 4294967290, a deadline of 5 gives int32_t(5 - 4294967290) = 11, still 11 ms
// ahead.
uint32_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

} // namespace

Core::Core(Mode mode, Settings s) : settings(std::move(s)), mode_(mode)
{
    limits.maxSockets = settings.maxSockets > 0 ? settings.maxSockets : defaultMaxSockets();
    hooks.clock = monotonicMs;
    hooks.configString = [](const char* file, const char* section, const char* key, const char* def) {
        return readIniValue(file, section, key, def);
    };
}

// cleanup leaves the epoll descriptor open, so the core can be used again afterwards; only
// destruction closes it.
Core::~Core()
{
    cleanup();
    if (epollFd_ >= 0)
        ::close(epollFd_);
}

// Serials are not reused, not even after cleanup. Events carry the serial instead of a pointer, so
// an event for a connection that is gone finds nothing and is dropped.
Conn* Core::newConnection()
{
    auto* c = new Conn(this, nextSerial_++);
    conns_[c->serial_] = c;
    return c;
}

Conn* Core::find(uint64_t serial) const
{
    auto it = conns_.find(serial);
    return it == conns_.end() ? nullptr : it->second;
}

void Core::post(Event::Kind k, uint64_t conn, uint32_t rid, int reason, std::string data)
{
    events_.push_back(Event{k, conn, rid, reason, std::move(data)});
}

void Core::log(const std::string& line)
{
    if (hooks.log)
        hooks.log(line);
}

void Core::logDrop(DropLog::Kind kind, const std::string& detail)
{
    drops.note(kind, now(), detail, hooks.log);
}

void Core::clientsDisconnected(const char* server)
{
    ++stats.clientsDisconnectedCalls;
    log(std::string("no users left on ") + (server ? server : "?"));
}

std::string Core::offeredName(const std::string& service) const
{
    // A service asked for under another name: the same table that maps
    // services to modules names the service of this process that answers.
    if (services_.count(service) || !validServiceName(service) || !hooks.serviceTable)
        return service;
    std::string m = hooks.serviceTable(service);
    // A mapped name counts only if it is offered here; otherwise the name asked for comes back
    // unchanged.
    return services_.count(m) ? m : service;
}

std::string Core::moduleForService(const std::string& service) const
{
    std::string m = hooks.serviceTable ? hooks.serviceTable(service) : std::string();
    return !m.empty() && validServiceName(m) ? m : service;
}

// Copies the listening connection's callbacks and codec as they are now and opens the new
// connection directly. It posts no event, so announcing the client is left to the caller.
Conn* Core::acceptClient(Conn* l, const std::string& name, const std::string& service, bool trusted)
{
    Conn* a = newConnection();
    a->accepted_ = true;
    a->parent_ = l->serial_;
    a->listener_ = l->listener_;
    a->codec_ = l->codec_;
    a->msgListener_ = l->msgListener_;
    a->service_ = service;
    a->name_ = name;
    a->trusted_ = trusted;
    a->state_ = Conn::State::connected;
    return a;
}

void Core::closeChildren(Conn* listening)
{
    // Every client of the service goes with it, without callbacks: the
    // listener is going away.
    std::vector<Conn*> children;
    for (auto& [s, k] : conns_)
        if (k->accepted_ && k->parent_ == listening->serial_)
            children.push_back(k);
    for (Conn* k : children) {
        closeQuietly(k);
        // The child stays in conns_ until the pump ends, so events already queued for it are still
        // found; null listeners keep them silent.
        k->listener_ = nullptr;
        k->msgListener_ = nullptr;
    }
}

// Can be called again on a closed connection: links already cut are skipped, and wasOpen keeps an
// accepted connection from entering doomed_ twice, which would delete it twice. Connections the
// program made itself are not doomed here, as they wait for release().
void Core::closeQuietly(Conn* c)
{
    if (c->state_ == Conn::State::listening) {
        services_.erase(c->service_);
        closeChildren(c);
    }
    if (c->peer_) {
        // The other end learns of this through an event, so its callback runs from pump and not
        // inside this call.
        if (Conn* p = find(c->peer_))
            post(Event::localPeerClosed, p->serial_);
        c->peer_ = 0;
    }
    if (c->sock_) {
        auto it = socks_.find(c->sock_);
        if (it != socks_.end()) {
            Sock& s = *it->second;
            // The socket may outlive the connection while its output is flushed, so it must stop
            // naming it.
            s.conn = 0;
            if (s.phase == Sock::established)
                closeAfterFlush(s);
            else
                closeSock(s.id);
        }
        c->sock_ = 0;
    }
    c->routes_.clear();
    bool wasOpen = c->state_ != Conn::State::closed && c->state_ != Conn::State::idle;
    c->state_ = Conn::State::closed;
    if (c->accepted_ && wasOpen)
        doomed_.push_back(c);
}

// Once the serial is erased, queued events no longer reach the connection. A second release before
// the object is deleted returns at the first check.
void Core::dispose(Conn* c)
{
    if (!conns_.count(c->serial_))
        return;
    closeQuietly(c);
    conns_.erase(c->serial_);
    // closeQuietly, or an earlier dropped event, may have listed an accepted connection already.
    if (std::find(doomed_.begin(), doomed_.end(), c) == doomed_.end())
        doomed_.push_back(c);
    c->listener_ = nullptr;
    c->msgListener_ = nullptr;
}

// The peerGone state lasts until the dropped event is delivered. Sends are refused meanwhile, but
// messages queued earlier for route 0 are still delivered first; those for other routes are not,
// since routes_ is emptied here.
void Core::peerGone(Conn* c, int reason)
{
    if (c->state_ != Conn::State::connected)
        return;
    c->state_ = Conn::State::peerGone;
    c->routes_.clear();
    post(Event::dropped, c->serial_, 0, reason);
}

void Core::cleanup()
{
    // Tells a pump whose callback called cleanup to stop delivering and to leave doomed_ alone.
    ++generation_;
    events_.clear();
    std::vector<Conn*> all;
    for (auto& [s, c] : conns_)
        all.push_back(c);
    conns_.clear();
    services_.clear();
    flushQueued(); // one last try for what was sent before the end
    for (auto& [id, s] : socks_)
        unwatch(*s);
    socks_.clear();
    pendingByHost_.clear();
    heldByHost_.clear();
    waitingByHost_.clear();
    lane_.clear();
    queuedOut_ = 0;
    bufferedIn_ = 0;
    queued_.clear();
    timers_ = {};
    for (Conn* c : all) {
        // An accepted connection that has closed can be in both conns_ and doomed_; it is deleted
        // by the second loop only.
        if (std::find(doomed_.begin(), doomed_.end(), c) == doomed_.end())
            delete c;
    }
    for (Conn* c : doomed_)
        delete c;
    doomed_.clear();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
    listenerWatched_ = false;
    if (spareFd_ >= 0)
        ::close(spareFd_);
    spareFd_ = -1;
    boundPort_ = 0;
    modulesTried_.clear();
}

void Core::pump(int timeoutMs, int wakeFd)
{
    if (!events_.empty())
        timeoutMs = 0;
    if (timeoutMs != 0) {
        int32_t due = msUntilDeadline();
        // The shorter wait wins: with a deadline in 250 ms, a timeout of -1 becomes 250 and one of
        // 100 stays 100. A due of -1 means no deadline and changes nothing.
        if (due >= 0 && (timeoutMs < 0 || due < timeoutMs))
            timeoutMs = int(due);
    }
    flushQueued(); // sent between pumps
    pollSockets(timeoutMs, wakeFd);
    checkTimeouts();
    // Deliver what is due now; callbacks that post more wait for the next pump,
    // so two in-process peers cannot keep one pump busy forever.
    size_t due = events_.size();
    uint64_t gen = generation_;
    // Restored, not cleared, so a pump called from a callback leaves the flag set for the outer
    // one.
    const bool wasDelivering = delivering_;
    delivering_ = true;
    while (due-- > 0 && !events_.empty() && gen == generation_) {
        // Moved out and popped before delivery, because the callback may post events or clear the
        // queue.
        Event ev = std::move(events_.front());
        events_.pop_front();
        deliver(ev);
    }
    delivering_ = wasDelivering;
    if (gen == generation_)
        flushQueued();
    if (gen == generation_) {
        for (Conn* c : doomed_) {
            // Closed accepted connections are still in conns_ here, while disposed ones have
            // already been erased.
            if (conns_.count(c->serial_) && conns_[c->serial_] == c)
                conns_.erase(c->serial_);
            delete c;
        }
        doomed_.clear();
    }
}

void Core::deliver(Event& ev)
{
    Conn* c = find(ev.conn);
    if (!c)
        return;
    if (c->peerHost_.empty() || c->trusted_ || !hooks.logSource)
        return deliverTo(c, ev);
    // Kept by value: the callback may clean the core up.
    auto source = hooks.logSource;
    source(c->peerHost_);
    deliverTo(c, ev);
    source(std::string());
}

// The state is checked at delivery because an earlier callback may have closed the connection or
// its route since the event was posted.
void Core::deliverTo(Conn* c, Event& ev)
{
    switch (ev.kind) {
    case Event::localConnect:
        if (c->state_ == Conn::State::connecting)
            localConnect(c);
        return;
    case Event::succeeded:
        if (c->state_ != Conn::State::connected || (ev.rid && !c->routes_.count(ev.rid)))
            return;
        if (c->listener_)
            c->listener_->onConnectionSucceeded(c, ev.rid, &c->info_);
        return;
    case Event::failed:
        if (c->listener_)
            c->listener_->onConnectionFailed(ev.reason);
        return;
    case Event::localPeerClosed:
        if (c->state_ != Conn::State::connected)
            return;
        // Joins the dropped case with the state it expects. The event was posted with rid 0 and
        // reason 0, so the listener is told vorskPeerClosed.
        c->peer_ = 0;
        c->state_ = Conn::State::peerGone;
        [[fallthrough]];
    case Event::dropped:
        if (ev.rid == 0) {
            if (c->state_ != Conn::State::peerGone)
                return;
            c->state_ = Conn::State::closed;
            // Deletion waits for the end of the pump, so the callback below can still use the
            // connection, or release it.
            if (c->accepted_)
                doomed_.push_back(c);
        } else if (c->state_ != Conn::State::connected) {
            return;
        }
        if (c->listener_)
            c->listener_->onConnectionDropped(ev.reason ? ev.reason : vorskPeerClosed, c, ev.rid);
        return;
    case Event::record:
        return deliverRecord(c, ev);
    case Event::text:
        if (c->state_ != Conn::State::connected && c->state_ != Conn::State::peerGone)
            return;
        if (ev.rid && !c->routes_.count(ev.rid))
            return;
        if (c->msgListener_)
            c->msgListener_->onMessageReceived(&ev.data, c, ev.rid);
        return;
    }
}

void Core::deliverRecord(Conn* c, Event& ev)
{
    if (c->state_ != Conn::State::connected && c->state_ != Conn::State::peerGone)
        return;
    if (ev.rid && !c->routes_.count(ev.rid))
        return;
    // Without a codec or a message listener the record is discarded undecoded.
    if (!c->codec_ || !c->msgListener_)
        return;
    unsigned long id = 0;
    void* rec = nullptr;
    try {
        rec = c->codec_->decodeMessage(&ev.data, &id);
    } catch (...) {
        rec = nullptr;
    }
    if (!rec)
        return; // not a record this program knows
    id = uint32_t(id);
    // The codec that made the block frees it: a module's codec allocates
    // with the module's allocator, not with this library's. Taken before the
    // handler runs, which may release the connection or clean up everything.
    MessageCodec* codec = c->codec_;
    int keep = c->msgListener_->onMessageReceived(id, rec, c, ev.rid);
    // Only a return of exactly 1 gives the block back to the codec; after any other value it is
    // the handler's to free.
    if (keep == 1)
        codec->releaseMessage(rec);
}

} // namespace vorsk
