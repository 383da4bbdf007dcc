// The transport core shared by both libraries: connection objects (conn.cpp),
// the event queue that turns everything into main-thread callbacks
// (core.cpp), in-process pairs (local.cpp), and the TCP transport (tcp.cpp)
// with its handshake (handshake.cpp). It knows nothing of the framework: the
// libraries hand it its settings and plug in the clock, the log and the
// module loader through Core::Hooks.
#ifndef VORSK_CORE_H
#define VORSK_CORE_H

#include "Connection3.h"
#include "MessageFactory.h"
#include "droplog.h"
#include "settings.h"
#include "wire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <queue>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorsk {

enum class Mode { offline, online };

struct Limits {
    size_t maxFrame = 8u << 20;               // payload bytes of one frame
    size_t loginFrame = vorskLoginFrameLimit; // frame cap of an unproved client until the server raises it
    size_t maxQueuedOutput = 16u << 20;       // bytes waiting to be written on one connection
    size_t loginQueuedOutput = 64u << 10;     // the same for an unproved client until its server raises its frame limit
    size_t maxBufferedInput = 64u << 20;      // bytes of unfinished frames across all connections
    size_t maxSockets =
        8192; // accepted + outgoing sockets (the settings' value, else the descriptor limit less a reserve)
    uint32_t handshakeMs = 15000;    // connect, look-up and key proof
    uint32_t stallMs = 30000;        // a frame unfinished this long after its first byte
    uint32_t outputStallMs = 60000;  // queued output with no progress
    uint32_t closingMs = 5000;       // flushing after a disconnect
    size_t readPerPump = 256u << 10; // fairness between sockets
    size_t sendAtOnce = 64u << 10;   // queued bytes that leave before the end of the pump
    // The peer lane: connections from a peer server's address past its
    // caps, read at once; at most this many at a time, host-wide, each for
    // at most peerLaneMs.
    size_t peerLane = 16;
    uint32_t peerLaneMs = 1000;
    // Addresses that proved a server key are peers for this long; at most
    // this many are remembered.
    uint32_t peerMemoryMs = 6u * 3600u * 1000u;
    size_t peerMemory = 256;
};

struct Stats {
    size_t peakBufferedBytes = 0; // largest sum of buffered input and queued output seen after a poll
    size_t refusedAtCap = 0;      // connections accepted past the socket cap and closed at once
    size_t sendCalls = 0;         // send() calls that wrote output
    size_t droppedBadFrame = 0;
    size_t droppedOverflow = 0;
    size_t droppedStalled = 0;
    size_t droppedMemoryBound = 0;
    size_t droppedOutputBound = 0; // dropped to keep the host's queued output within its bound
    size_t clientsDisconnectedCalls = 0;
    size_t droppedSilent = 0;     // closed having sent nothing within the short time
    size_t refusedPerAddress = 0; // closed at once past the per-address caps
    size_t waitedForPlace = 0;    // accepted past the pending cap and held until a place came free
    size_t rejectedProofs = 0;    // server-key proofs that failed
    size_t peerLane = 0;          // connections that entered the peer lane
    size_t laneBusy = 0;          // lane connections answered busy there (gave way, or no handshake in time)
};

class Core;

class Conn final : public Connection3 {
public:
    void release() override;
    int listen(char const* service, ConnectionListener3* listener, int reserved, MessageCodec* factory,
               MessageListener3* msgListener) override;
    int connect(char const* service, ConnectionListener3* listener, MessageCodec* factory,
                MessageListener3* msgListener, int reserved1, int reserved2) override;
    void disconnect(unsigned long connId) override;
    int sendMessage(std::string* text, unsigned long connId, bool ownText) override;
    int sendMessage(unsigned long id, void* record) override;
    int sendMessage(unsigned long id, void* record, unsigned long connId) override;
    int sendEncoded(unsigned long id, void* record, std::string const& bytes, unsigned long connId) override;
    bool isTrusted() override;
    void setName(char const* name) override;
    void setKey(char const* key) override;
    void setFrameLimit(unsigned long bytes) override;

private:
    friend class Core;
    explicit Conn(Core* core, uint64_t serial) : core_(core), serial_(serial) {}
    bool mayRecord(uint32_t rid) const;
    int sendRecordBytes(std::string&& bytes, uint32_t rid);
    ~Conn();

    enum class State { idle, listening, connecting, connected, peerGone, closed };
    Core* core_;
    uint64_t serial_;
    State state_ = State::idle;
    std::string name_;
    std::string key_;
    std::string service_;
    std::string info_;
    ConnectionListener3* listener_ = nullptr;
    MessageCodec* codec_ = nullptr;
    MessageListener3* msgListener_ = nullptr;
    bool accepted_ = false; // made by the library for a client of a listening connection
    bool trusted_ = false;
    uint64_t parent_ = 0;       // listening connection of an accepted one
    uint64_t peer_ = 0;         // the other end of an in-process pair
    uint64_t sock_ = 0;         // TCP socket id
    std::string peerHost_;      // accepted over TCP: the peer's address
    std::set<uint32_t> routes_; // routing ids a trusted proxy opened
};

class Core {
public:
    struct Hooks {
        std::function<uint32_t()> clock; // milliseconds
        // Offline: loads the server module that offers a service and calls its
        // entry; true when it could be loaded.
        std::function<bool(const std::string& module)> startServerModule;
        // The profile's table "Vorsk Services": the module (and service of
        // this process) that answers for another service name; "" for none.
        std::function<std::string(const std::string& service)> serviceTable;
        // A value of an ini file (the name server's address lives in the
        // client's "config.txt", which it may write while running); file,
        // section, key, default.
        std::function<std::string(const char*, const char*, const char*, const char*)> configString;
        // Lines for the log (never holding a key).
        std::function<void(const std::string&)> log;
        // The address of an unproved peer whose event is being delivered
        // ("" once it is done): what the program logs meanwhile is that
        // peer's doing, and the log limits each address's share.
        std::function<void(const std::string&)> logSource;
    };

    explicit Core(Mode mode, Settings settings = {});
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    Conn* newConnection();
    // Waits up to timeoutMs for socket activity, or for wakeFd to become
    // readable (-1: none), but never past the core's own next deadline (0:
    // do not wait); then runs the I/O, the time-outs and every callback that
    // was due. wakeFd is only watched, never read.
    void pump(int timeoutMs, int wakeFd = -1);
    // Disposes of every connection and socket; no callbacks.
    void cleanup();
    bool idle() const { return events_.empty(); }

    Hooks hooks;
    Limits limits;
    Stats stats;
    DropLog drops;
    // Read once when the library starts; the listening port may still change
    // before the first listen.
    Settings settings;
    // Where online clients ask for services. Unset: "config.txt".
    void setNameServer(const std::string& host, int port) { nsHost_ = host, nsPort_ = port; }
    // Port of the listening socket (0: any free port), before the first listen.
    void setListenPort(int port) { settings.port = port, settings.portValid = true; }
    int boundPort() const { return boundPort_; }
    size_t connectionCount() const { return conns_.size(); }
    size_t socketCount() const { return socks_.size(); }
    size_t queuedOutput() const { return queuedOut_; }
    size_t peerLaneCount() const { return lane_.size(); }
    // Memory the sockets' input and output buffers hold, used or not (a
    // look at every socket: for tests and diagnostics, not the loop).
    size_t bufferBytes() const;
    void clientsDisconnected(const char* server);
    // Takes on a connected non-blocking stream socket as if the listening
    // socket had accepted it (the accept loop, and tests).
    void acceptSocket(int fd, const std::string& peer);
    uint32_t now() const { return hooks.clock(); }
    // Milliseconds until the next time-out the core must act on; -1: none.
    int32_t msUntilDeadline() const;

private:
    friend class Conn;
    struct Sock;
    struct Event {
        enum Kind { succeeded, failed, dropped, record, text, localConnect, localPeerClosed } kind;
        uint64_t conn;
        uint32_t rid = 0;
        int reason = 0;
        std::string data;
    };

    // connections and events (core.cpp)
    Conn* find(uint64_t serial) const;
    void post(Event::Kind k, uint64_t conn, uint32_t rid = 0, int reason = 0, std::string data = {});
    void deliver(Event& ev);
    void deliverTo(Conn* c, Event& ev);
    void deliverRecord(Conn* c, Event& ev);
    void dispose(Conn* c);      // destroy now (listening children closed silently)
    void closeQuietly(Conn* c); // app-side close of rid 0
    void closeChildren(Conn* listening);
    void peerGone(Conn* c, int reason); // the link died under an open connection
    // A connection for a client of a listening connection, open at once.
    Conn* acceptClient(Conn* listening, const std::string& name, const std::string& service, bool trusted);
    void log(const std::string& line);
    void logDrop(DropLog::Kind kind, const std::string& detail);
    std::string moduleForService(const std::string& service) const;
    std::string offeredName(const std::string& service) const;

    // in-process (local.cpp)
    void localConnect(Conn* c);
    bool startModuleFor(const std::string& service);
    void sendLocal(Conn* c, Event::Kind k, std::string&& bytes);

    // TCP sockets (tcp.cpp)
    int sendFrame(Conn* c, uint8_t type, uint32_t rid, std::string_view payload);
    void setFrameLimit(Conn* c, size_t bytes);
    bool openListener();
    void startLookup(Conn* c);
    bool openSocketTo(Sock& s, const std::string& host, int port);
    void pollSockets(int timeoutMs, int wakeFd);
    void acceptPending();
    void onReadable(Sock& s);
    bool cutFrames(Sock& s);
    void onWritable(Sock& s);
    void sockFailed(Sock& s, int reason);  // before the connection was made
    void sockDropped(Sock& s, int reason); // an open connection lost its link
    void closeSock(uint64_t id);
    void closeAfterFlush(Sock& s);
    void checkTimeouts();
    void expire(Sock& s, int reason);
    void boundInputMemory();
    // Connections not yet proved or logged in, counted per address; past
    // the cap a connection waits unread for a place, within its handshake
    // time.
    bool pendingCapReached(const std::string& host) const;
    void stopPending(Sock& s);
    void waitForPlace(int fd, const std::string& peer);
    // Past the waiting ones too: answered "busy" and closed.
    void refuseBusy(int fd, const std::string& peer);
    Sock& addAccepted(int fd, const std::string& peer, bool waiting);
    // What an accepted connection past nothing, past the pending cap, or
    // past the waiting ones too gets; on a socket already made.
    void countHeld(Sock& s);
    void makePending(Sock& s);
    void makeWaiting(Sock& s);
    void answerBusy(Sock& s);
    // Queues the welcome that says "busy" and starts sending it: the
    // socket, or null when it went away meanwhile.
    Sock* sendBusyWelcome(Sock& s);
    // The peer lane: a newcomer from a peer's address past its caps is read
    // at once; one that begins a server handshake (or a look-up) goes on
    // within the lane's time, anything else is placed as any other would be.
    bool isPeerAddress(const std::string& host);
    void rememberPeer(const std::string& host);
    void enterLane(int fd, const std::string& peer);
    void peekLane(Sock& s);
    void placeAsAnyOther(Sock& s);
    void laneBusy(Sock& s, const char* why);
    void leaveLane(Sock& s);
    void admitWaiting(const std::string& host);
    // Every connection of an address but proved servers.
    size_t perAddressCap() const;
    void stopHeld(Sock& s);
    // The epoll set, made on first use.
    int epollFd();
    void watchListener();
    // Brings a socket's epoll registration, timer and input count up to date
    // after anything that may have changed them.
    void touch(Sock& s);
    void watch(Sock& s);
    void unwatch(Sock& s); // before its descriptor is closed
    void schedule(Sock& s);
    void countInput(Sock& s);
    // Writes what records queued on each socket since the last flush.
    void flushQueued();
    // Makes room for `need` more bytes of output within the host's bound by
    // dropping the peers with the most queued; false when `target` went.
    bool boundOutputMemory(Sock& target, size_t need);
    void countOutput(Sock& s);
    void readNameServer(std::string& host, int& port) const;

    // handshake and established frames (handshake.cpp)
    void onFrame(Sock& s, uint8_t type, uint32_t rid, std::string& payload);
    void garbageBeforeHandshake(Sock& s);
    void serverFrame(Sock& s, uint8_t type, std::string& payload);
    void answerLookup(Sock& s, std::string& payload);
    void acceptHello(Sock& s, std::string& payload);
    void acceptProof(Sock& s, std::string& payload);
    void refuse(Sock& s, int status);
    void clientFrame(Sock& s, uint8_t type, std::string& payload);
    void onLookupReply(Sock& s, std::string& payload);
    void onChallenge(Sock& s, std::string& payload);
    void onWelcome(Sock& s, Conn* c, std::string& payload);
    void establishedFrame(Sock& s, Conn* c, uint8_t type, uint32_t rid, std::string& payload);

    Mode mode_;
    uint64_t nextSerial_ = 1;
    std::unordered_map<uint64_t, Conn*> conns_;
    std::vector<Conn*> doomed_;
    std::deque<Event> events_;
    std::map<std::string, uint64_t> services_; // offered service -> listening connection
    std::map<uint64_t, std::unique_ptr<Sock>> socks_;
    uint64_t nextSock_ = 1;
    size_t queuedOut_ = 0;         // output bytes waiting on all sockets together
    size_t bufferedIn_ = 0;        // input bytes buffered on all sockets together
    std::vector<uint64_t> queued_; // sockets with output queued since the last flush
    struct Timer {
        uint32_t due;
        uint64_t sock;
        // Time-outs lie within seconds of each other, so the wrapping clock
        // orders them by signed difference.
        bool operator<(const Timer& o) const { return int32_t(due - o.due) > 0; }
    };
    std::priority_queue<Timer> timers_; // earliest first; entries that no longer match their socket are skipped
    int epollFd_ = -1;
    bool listenerWatched_ = false;
    bool delivering_ = false; // callbacks run: their output waits for the end of the pump
    int listenFd_ = -1;
    int spareFd_ = -1;          // held back so that a connection can be refused at the open-file limit
    bool acceptPaused_ = false; // no descriptor to refuse with: the listener rests until acceptPauseEnd_
    uint32_t acceptPauseEnd_ = 0;
    int boundPort_ = 0;
    std::string nsHost_;
    int nsPort_ = 0;
    uint64_t generation_ = 0; // bumped by cleanup, stops a delivery in progress
    std::set<std::string> modulesTried_;
    std::unordered_map<std::string, size_t> pendingByHost_;
    std::unordered_map<std::string, size_t> heldByHost_;
    std::unordered_map<std::string, std::deque<uint64_t>> waitingByHost_; // oldest first
    size_t waitingCount(const std::string& host) const;
    std::vector<uint64_t> lane_;                       // sockets in the peer lane, oldest first
    std::unordered_map<std::string, uint32_t> proved_; // address -> when a connection from it last proved a key
};

} // namespace vorsk

#endif
