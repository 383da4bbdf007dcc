// The wait of the TCP transport: one epoll set on which every socket is
// registered once, a heap of time-outs ordered by time, and the running
// totals of buffered input and queued output. A pump touches only the
// sockets that had something happen and the time-outs that came due, so an
// idle connection costs nothing however many there are.
#include "sock.h"

#include <cerrno>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>

namespace vorsk {

size_t defaultMaxSockets()
{
    // A reserve for the files, logs and modules the host itself opens.
    constexpr size_t kReserve = 64;
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
        return 8192;
    size_t limit = size_t(rl.rlim_cur);
    return limit > kReserve * 2 ? limit - kReserve : kReserve;
}

int Core::epollFd()
{
    if (epollFd_ < 0)
        epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    return epollFd_;
}

void Core::watchListener()
{
    bool want = listenFd_ >= 0 && !acceptPaused_;
    if (want == listenerWatched_ || epollFd() < 0)
        return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    ::epoll_ctl(epollFd_, want ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listenFd_, &ev);
    listenerWatched_ = want;
}

void Core::watch(Sock& s)
{
    if (s.fd < 0 || epollFd() < 0)
        return;
    uint32_t want = s.peerEof ? 0 : uint32_t(EPOLLIN);
    // One waiting for a place is not read (what it sent waits in the
    // system), only watched for giving up, so that its place in the queue
    // goes to the next at once.
    if (s.phase == Sock::waitPlace)
        want = EPOLLRDHUP;
    // One new in the peer lane is looked at, not read, until its first bytes
    // tell what it is: woken by each arrival, not for as long as they lie.
    if (s.lane && !s.laneBegun)
        want |= EPOLLET;
    if (s.pendingOut() > 0 || s.connecting())
        want |= EPOLLOUT;
    if (s.watchedFd == s.fd && s.watched == want)
        return;
    epoll_event ev{};
    ev.events = want;
    ev.data.u64 = s.id;
    // A socket that reconnected has a new descriptor; the old one left the
    // set before it was closed.
    int op = s.watchedFd == s.fd ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    int rc = ::epoll_ctl(epollFd_, op, s.fd, &ev);
    if (rc != 0 && op == EPOLL_CTL_MOD && errno == ENOENT)
        rc = ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, s.fd, &ev);
    if (rc == 0) {
        s.watchedFd = s.fd;
        s.watched = want;
    }
}

void Core::unwatch(Sock& s)
{
    // Closing would do it too, unless a child process still shares the
    // descriptor.
    if (s.watchedFd >= 0 && s.watchedFd == s.fd && epollFd_ >= 0)
        ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, s.fd, nullptr);
    s.watchedFd = -1;
    s.watched = 0;
}

void Core::schedule(Sock& s)
{
    uint32_t due = 0;
    if (!s.nextDeadline(limits, due))
        return;
    // An entry no later than the socket's deadline is enough: when it comes
    // due the socket's time-outs are looked at again.
    if (s.timerArmed && int32_t(s.timerDue - due) <= 0)
        return;
    s.timerArmed = true;
    s.timerDue = due;
    timers_.push({due, s.id});
}

void Core::countInput(Sock& s)
{
    bufferedIn_ += s.in.buffered();
    bufferedIn_ -= s.countedIn;
    s.countedIn = s.in.buffered();
}

size_t Core::bufferBytes() const
{
    size_t n = 0;
    for (const auto& [id, s] : socks_)
        n += s->in.buffered() + s->out.capacity();
    return n;
}

void Core::touch(Sock& s)
{
    countInput(s);
    watch(s);
    schedule(s);
}

void Core::flushQueued()
{
    std::vector<uint64_t> ids;
    ids.swap(queued_);
    for (uint64_t id : ids) {
        auto it = socks_.find(id);
        if (it == socks_.end())
            continue;
        Sock& s = *it->second;
        s.queued = false;
        if (s.connecting())
            continue; // written once the connect is made
        onWritable(s);
        if (auto again = socks_.find(id); again != socks_.end())
            touch(*again->second);
    }
}

void Core::pollSockets(int timeoutMs, int wakeFd)
{
    if (acceptPaused_ && reached(now(), acceptPauseEnd_))
        acceptPaused_ = false;
    watchListener();
    int ep = epollFd();
    if (ep < 0) {
        if (timeoutMs > 0)
            ::poll(nullptr, 0, timeoutMs);
        return;
    }
    if (wakeFd >= 0 && timeoutMs != 0) {
        // The caller's wake descriptor changes from call to call; waiting on
        // it beside the set costs one more call only when something woke us.
        pollfd p[2] = {{ep, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(p, 2, timeoutMs) <= 0 || !(p[0].revents & POLLIN))
            return;
        timeoutMs = 0;
    }
    epoll_event evs[512];
    int n = ::epoll_wait(ep, evs, 512, timeoutMs);
    for (int i = 0; i < n; ++i) {
        uint64_t id = evs[i].data.u64;
        if (id == 0) {
            if (listenFd_ >= 0 && !acceptPaused_)
                acceptPending();
            continue;
        }
        auto it = socks_.find(id);
        if (it == socks_.end())
            continue; // closed by an earlier event of this round
        Sock& s = *it->second;
        if (s.phase == Sock::waitPlace) {
            if (evs[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
                closeSock(id);
            continue;
        }
        if (evs[i].events & EPOLLOUT)
            onWritable(s);
        if (!socks_.count(id))
            continue;
        if (evs[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
            onReadable(s);
        if (auto again = socks_.find(id); again != socks_.end())
            touch(*again->second);
    }
    boundInputMemory();
}

void Core::boundInputMemory()
{
    stats.peakBufferedBytes = std::max(stats.peakBufferedBytes, bufferedIn_ + queuedOut_);
    if (bufferedIn_ <= limits.maxBufferedInput)
        return;
    // Past the bound the largest unfinished frames go first: they hold the
    // most, and a peer that sends whole frames in time never has one.
    std::vector<std::pair<size_t, uint64_t>> partial;
    for (auto& [id, s] : socks_)
        if (s->in.partial())
            partial.push_back({s->in.buffered(), id});
    std::sort(partial.begin(), partial.end(), std::greater<>());
    for (auto [size, id] : partial) {
        if (bufferedIn_ <= limits.maxBufferedInput)
            break;
        auto it = socks_.find(id);
        if (it == socks_.end())
            continue;
        Sock& s = *it->second;
        ++stats.droppedMemoryBound;
        logDrop(DropLog::memoryBound, s.peerAddr + ", " + std::to_string(size) + " bytes");
        if (s.phase == Sock::established)
            sockDropped(s, vorskOverflow);
        else if (s.serverSide())
            closeSock(id);
        else
            sockFailed(s, vorskUnreachable);
    }
}

// ---------------------------------------------------------------- time-outs

int32_t Core::msUntilDeadline() const
{
    int32_t best = drops.msUntilReport(now());
    uint32_t t = now();
    auto consider = [&](uint32_t due) {
        int32_t d = int32_t(due - t);
        if (d < 0)
            d = 0;
        if (best < 0 || d < best)
            best = d;
    };
    if (acceptPaused_)
        consider(acceptPauseEnd_);
    // A stale entry at the top only wakes the loop early once.
    if (!timers_.empty())
        consider(timers_.top().due);
    return best;
}

void Core::checkTimeouts()
{
    uint32_t t = now();
    drops.flush(t, hooks.log);
    while (!timers_.empty() && reached(t, timers_.top().due)) {
        Timer timer = timers_.top();
        timers_.pop();
        auto it = socks_.find(timer.sock);
        if (it == socks_.end())
            continue;
        Sock& s = *it->second;
        if (!s.timerArmed || s.timerDue != timer.due)
            continue; // superseded by an earlier entry
        s.timerArmed = false;
        int reason = 0;
        if (s.hasDeadline && reached(t, s.deadline)) {
            reason = vorskTimedOut;
        } else if (s.phase == Sock::established) {
            if (s.inFrame && reached(t, s.frameStart + limits.stallMs))
                reason = vorskStalled;
            else if (s.pendingOut() > 0 && reached(t, s.lastSend + limits.outputStallMs))
                reason = vorskOverflow;
        }
        if (reason)
            expire(s, reason);
        else
            schedule(s); // its deadline moved on meanwhile
    }
}

void Core::expire(Sock& s, int reason)
{
    switch (s.phase) {
    case Sock::established:
        if (reason == vorskStalled) {
            ++stats.droppedStalled;
            logDrop(DropLog::stalled, s.peerAddr);
        } else if (reason == vorskOverflow) {
            ++stats.droppedOverflow;
            logDrop(DropLog::outputStalled, s.peerAddr);
        }
        return sockDropped(s, reason);
    case Sock::waitHello:
    case Sock::waitProof:
        if (s.lane) {
            // Its lane time is over: one that never showed a server's
            // handshake is placed as any other connection of its address
            // would have been; one that began it and did not finish is busy.
            if (!s.laneBegun)
                return placeAsAnyOther(s);
            return laneBusy(s, "no server handshake finished in time");
        }
        if (!s.heard) {
            ++stats.droppedSilent;
            logDrop(DropLog::silent, s.peerAddr);
        } else {
            logDrop(DropLog::stalled, s.peerAddr + ", handshake not finished in time");
        }
        return closeSock(s.id);
    case Sock::waitPlace:
        logDrop(DropLog::waitedTooLong, s.peerAddr);
        return closeSock(s.id);
    case Sock::closing:
        return closeSock(s.id);
    default:
        return sockFailed(s, vorskTimedOut);
    }
}

} // namespace vorsk
