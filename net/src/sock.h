// One TCP socket of the core and the state of its handshake. Shared by the
// socket I/O (tcp.cpp) and the handshake (handshake.cpp).
#ifndef VORSK_SOCK_H
#define VORSK_SOCK_H

#include "auth.h"
#include "core.h"

#include <unistd.h>

namespace vorsk {

// Whether the time t has come (32-bit clock, compared by signed difference).
inline bool reached(uint32_t now, uint32_t t)
{
    return int32_t(now - t) >= 0;
}

// The local address a socket was reached on, without the port ("?" if unknown).
std::string localHostOf(int fd);

struct Core::Sock {
    enum Phase {
        nsConnecting,  // client: TCP connect to the name server
        nsWaitReply,   // client: look-up sent
        svcConnecting, // client: TCP connect to the service's host
        waitChallenge, // client: hello sent
        waitWelcome,   // client: proof sent
        waitPlace,     // server: accepted past its address's pending cap, unread until a place frees
        waitHello,     // server: accepted, nothing received yet
        waitProof,     // server: challenge sent
        established,
        closing, // flushing the last output, then closed
    };
    Sock() : in(kMaxHandshakeFrame) {}
    ~Sock()
    {
        if (fd >= 0)
            ::close(fd);
        wipe(key);
    }
    Sock(const Sock&) = delete;
    Sock& operator=(const Sock&) = delete;

    uint64_t id = 0;
    int fd = -1;
    Phase phase = waitHello;
    FrameReader in;
    std::string out;
    size_t outPos = 0;
    uint64_t conn = 0;     // connection served (client side from the start)
    uint32_t deadline = 0; // handshake or closing deadline
    bool hasDeadline = false;
    bool inFrame = false; // an unfinished frame is buffered, begun at frameStart
    uint32_t frameStart = 0;
    uint32_t lastSend = 0;
    std::string peerAddr;
    std::string peerHost; // server side: the address without the port
    bool pending = false; // counted in the core's per-address count of connections not yet logged in
    bool held = false;    // counted in the core's per-address count of all connections
    bool heard = false;   // server side: some byte has come
    uint32_t acceptedAt = 0;
    bool lane = false;      // server side: in the peer lane (counted neither as held nor as pending)
    bool laneBegun = false; // in the lane, it began a server handshake or a look-up and is read as usual
    // handshake state
    std::string nonce;
    std::string name;
    std::string service;
    std::string key;         // client side only, wiped as soon as the proof is sent
    uint64_t listening = 0;  // server side: the listening connection asked for
    bool peerEof = false;    // closing: the peer closed its side too
    bool awaitEof = false;   // closing: once flushed, waits for the peer's close (no reset cuts our answer)
    bool loginBound = false; // an unproved client whose server has not accepted a login: small output bound
    size_t counted = 0;      // bytes of this socket's output in the core's host-wide total
    size_t countedIn = 0;    // bytes of this socket's input in the core's running total
    int watchedFd = -1;      // the descriptor registered with the core's epoll set
    uint32_t watched = 0;    // the events it is registered for
    bool timerArmed = false; // the core's timer heap holds an entry for this socket, due at timerDue,
    uint32_t timerDue = 0;   // which is no later than the socket's earliest time-out
    bool queued = false;     // output waits in the core's list for the end of the pump

    size_t pendingOut() const { return out.size() - outPos; }
    bool serverSide() const { return phase == waitPlace || phase == waitHello || phase == waitProof; }
    bool connecting() const { return phase == nsConnecting || phase == svcConnecting; }
    // The earliest time this socket must be looked at again; false: none.
    bool nextDeadline(const Limits& l, uint32_t& due) const
    {
        bool any = false;
        auto consider = [&](uint32_t t) {
            if (!any || int32_t(t - due) < 0)
                due = t;
            any = true;
        };
        if (hasDeadline)
            consider(deadline);
        if (phase == established) {
            if (inFrame)
                consider(frameStart + l.stallMs);
            if (pendingOut() > 0)
                consider(lastSend + l.outputStallMs);
        }
        return any;
    }
};

} // namespace vorsk

#endif
