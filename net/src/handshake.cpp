// The TCP handshake and the frames of an established connection.
//
// Accepting side:  waitHello --hello--> (challenge) waitProof --proof-->
//                  (welcome) established; a look-up instead of the hello is
//                  answered and the socket closed.
// Connecting side: nsWaitReply --reply--> svcConnecting, then (hello)
//                  waitChallenge --challenge--> (proof) waitWelcome
//                  --welcome--> established.
// A frame that does not fit the phase ends the socket.
#include "sock.h"

#include <algorithm>

namespace vorsk {

void Core::onFrame(Sock& s, uint8_t type, uint32_t rid, std::string& payload)
{
    switch (s.phase) {
    case Sock::waitHello:
    case Sock::waitProof:
        if (rid != 0)
            return garbageBeforeHandshake(s);
        return serverFrame(s, type, payload);
    case Sock::nsWaitReply:
    case Sock::waitChallenge:
    case Sock::waitWelcome:
        if (rid != 0)
            return sockFailed(s, vorskUnreachable);
        return clientFrame(s, type, payload);
    case Sock::established:
        if (Conn* c = find(s.conn))
            return establishedFrame(s, c, type, rid, payload);
        return closeAfterFlush(s);
    default:
        return;
    }
}

// ---------------------------------------------------------------- accepting side

void Core::garbageBeforeHandshake(Sock& s)
{
    logDrop(DropLog::garbage, s.peerAddr);
    closeSock(s.id);
}

void Core::serverFrame(Sock& s, uint8_t type, std::string& payload)
{
    if (s.phase == Sock::waitHello && type == fLookup)
        return answerLookup(s, payload);
    if (s.phase == Sock::waitHello && type == fHello)
        return acceptHello(s, payload);
    if (s.phase == Sock::waitProof && type == fProof)
        return acceptProof(s, payload);
    garbageBeforeHandshake(s);
}

void Core::refuse(Sock& s, int status)
{
    std::string p;
    p.push_back(char(status));
    putStr(p, "");
    appendFrame(s.out, fWelcome, 0, p);
    closeAfterFlush(s);
}

void Core::answerLookup(Sock& s, std::string& payload)
{
    // Name-server look-up: services of this process answer with the address
    // the question came in on.
    PayloadReader r(payload);
    std::string service;
    if (!r.str(service, kMaxNameLength) || !r.atEnd())
        return garbageBeforeHandshake(s);
    std::string p;
    auto it = services_.find(offeredName(service));
    if (it != services_.end() && find(it->second)) {
        std::string host = localHostOf(s.fd);
        if (!settings.advertiseHost.empty() && settings.advertiseHost.size() < 256)
            host = settings.advertiseHost;
        p.push_back(1);
        putStr(p, host);
        putBE16(p, uint16_t(boundPort_));
    } else {
        p.push_back(0);
        putStr(p, "");
        putBE16(p, 0);
    }
    appendFrame(s.out, fLookupReply, 0, p);
    closeAfterFlush(s);
}

void Core::acceptHello(Sock& s, std::string& payload)
{
    PayloadReader r(payload);
    uint8_t version;
    if (!r.u8(version) || !r.str(s.name, 65535) || !r.str(s.service, 65535) || !r.atEnd())
        return garbageBeforeHandshake(s);
    auto it = services_.find(offeredName(s.service));
    Conn* l = it == services_.end() ? nullptr : find(it->second);
    if (version != kProtocolVersion || !l || l->state_ != Conn::State::listening)
        return refuse(s, vorskUnreachable);
    if (!validName(s.name))
        return refuse(s, vorskNameRejected);
    s.listening = l->serial_;
    s.nonce = makeNonce();
    appendFrame(s.out, fChallenge, 0, s.nonce);
    s.phase = Sock::waitProof;
    onWritable(s);
}

void Core::acceptProof(Sock& s, std::string& payload)
{
    if (payload.size() != kMacSize)
        return garbageBeforeHandshake(s);
    Conn* l = find(s.listening);
    if (!l || l->state_ != Conn::State::listening)
        return refuse(s, vorskUnreachable);
    // Only the configured server keys are trust anchors: not the keys this
    // process's own servers listen under.
    bool proved = false;
    if (s.name[0] == '#') {
        proved = proofMatchesAny(settings.serverKeys, payload, s.nonce, s.name, s.service);
        if (!proved) {
            // Every proof is checked, however many wrong ones came before:
            // a check costs an HMAC per key, and slowing the checks would
            // let a flood of guesses hold up the key's owner. Guessing stays
            // hopeless because a key is long and random. Only the log line
            // is bounded, so that a guesser cannot fill the disk.
            ++stats.rejectedProofs;
            logDrop(DropLog::keyRejected, s.name + " from " + s.peerAddr);
            return refuse(s, vorskKeyRejected);
        }
    }
    if (proved) {
        // A proved server is no player of its address, and its address is
        // a peer's from now on: a crowd from it cannot keep the peer out.
        rememberPeer(s.peerHost);
        leaveLane(s);
        stopHeld(s);
        stopPending(s);
    }
    Conn* a = acceptClient(l, s.name, s.service, proved);
    a->sock_ = s.id;
    a->info_ = s.name + "@" + s.peerAddr;
    a->peerHost_ = s.peerHost;
    s.conn = a->serial_;
    s.phase = Sock::established;
    s.hasDeadline = false;
    // Until the server raises it, an unproved client may send no more than a
    // login needs.
    s.in.setMaxFrame(proved ? limits.maxFrame : std::min(limits.loginFrame, limits.maxFrame));
    s.loginBound = !proved;
    std::string p;
    p.push_back(0);
    putStr(p, "");
    appendFrame(s.out, fWelcome, 0, p);
    post(Event::succeeded, a->serial_);
    onWritable(s);
}

// ---------------------------------------------------------------- connecting side

void Core::clientFrame(Sock& s, uint8_t type, std::string& payload)
{
    Conn* c = find(s.conn);
    if (!c || c->state_ != Conn::State::connecting)
        return closeSock(s.id);
    if (s.phase == Sock::nsWaitReply && type == fLookupReply)
        return onLookupReply(s, payload);
    if (s.phase == Sock::waitChallenge && type == fChallenge)
        return onChallenge(s, payload);
    // A host with no place for this address says so at once, to a look-up
    // as to a hello.
    if ((s.phase == Sock::nsWaitReply || s.phase == Sock::waitChallenge || s.phase == Sock::waitWelcome) &&
        type == fWelcome)
        return onWelcome(s, c, payload);
    sockFailed(s, vorskUnreachable);
}

void Core::onLookupReply(Sock& s, std::string& payload)
{
    PayloadReader r(payload);
    uint8_t found;
    uint16_t port;
    std::string host;
    if (!r.u8(found) || !r.str(host, 255) || !r.u16(port) || !r.atEnd())
        return sockFailed(s, vorskUnreachable);
    if (!found || port == 0 || host.empty())
        return sockFailed(s, vorskUnreachable);
    if (!openSocketTo(s, host, port))
        return sockFailed(s, vorskUnreachable);
    s.phase = Sock::svcConnecting;
}

void Core::onChallenge(Sock& s, std::string& payload)
{
    if (payload.size() != kNonceSize)
        return sockFailed(s, vorskUnreachable);
    // Only a server name proves a key. A player's key is not checked by the
    // library, so nothing derived from it leaves this process.
    std::string proof = makeProof(s.name[0] == '#' ? s.key : std::string(), payload, s.name, s.service);
    wipe(s.key);
    appendFrame(s.out, fProof, 0, proof);
    s.phase = Sock::waitWelcome;
    onWritable(s);
}

void Core::onWelcome(Sock& s, Conn* c, std::string& payload)
{
    PayloadReader r(payload);
    uint8_t status;
    std::string info;
    if (!r.u8(status) || !r.str(info, 65535) || !r.atEnd())
        return sockFailed(s, vorskUnreachable);
    if (status != 0) {
        int reason = status == vorskNameRejected || status == vorskKeyRejected || status == vorskBusy
                         ? int(status)
                         : int(vorskUnreachable);
        return sockFailed(s, reason);
    }
    if (s.phase != Sock::waitWelcome)
        return sockFailed(s, vorskUnreachable);
    s.phase = Sock::established;
    s.hasDeadline = false;
    s.in.setMaxFrame(limits.maxFrame);
    c->state_ = Conn::State::connected;
    c->info_ = s.service + "@" + s.peerAddr; // the service and where it was reached
    post(Event::succeeded, c->serial_);
}

// ---------------------------------------------------------------- established

void Core::establishedFrame(Sock& s, Conn* c, uint8_t type, uint32_t rid, std::string& payload)
{
    auto drop = [&](DropLog::Kind kind) {
        ++stats.droppedBadFrame;
        logDrop(kind, c->info_);
        sockDropped(s, vorskBadFrame);
    };
    if (c->state_ != Conn::State::connected)
        return;
    switch (type) {
    case fRecord:
    case fText:
        if (rid != 0) {
            if (!c->trusted_)
                return drop(DropLog::untrustedProxy);
            if (!c->routes_.count(rid))
                return; // a user that already left
        }
        post(type == fRecord ? Event::record : Event::text, c->serial_, rid, 0, std::move(payload));
        return;
    case fRouteOpen:
        if (!c->trusted_)
            return drop(DropLog::untrustedProxy);
        if (!c->accepted_ || rid == 0 || !payload.empty())
            return drop(DropLog::badFrame);
        if (c->routes_.insert(rid).second)
            post(Event::succeeded, c->serial_, rid);
        return;
    case fRouteClose:
        if (!c->trusted_)
            return drop(DropLog::untrustedProxy);
        if (rid == 0 || !payload.empty())
            return drop(DropLog::badFrame);
        if (c->routes_.erase(rid))
            post(Event::dropped, c->serial_, rid, vorskPeerClosed);
        return;
    default:
        return drop(DropLog::badFrame);
    }
}

} // namespace vorsk
