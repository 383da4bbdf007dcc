// The networking library's interface: connections, their listeners and the
// library entries. Two libraries implement it: Vorsk3 (connections inside one
// process) and Vorsk3OL (TCP). Both are loaded by plain name through the
// framework's module loader and export "newConnection3" and "Cleanup".
//
// What a caller can rely on:
//  - connect() returns at once; every callback arrives later, one at a time,
//    on the main thread, from the library's poll inside the main loop;
//  - sendMessage() encodes the record through the connection's MessageFactory
//    before it returns; the caller may free or reuse the record at once;
//  - a record handler that returns 1 leaves the block to the library, which
//    frees it through the codec that decoded it (releaseMessage) once the
//    handler has returned; one that returns 0 keeps it and frees it later
//    the same way. A codec object therefore outlives its connections and
//    every callback running on them;
//  - disconnect() and release() may be called from inside a callback;
//  - after "Cleanup" every connection object is gone.
#ifndef VORSK_CONNECTION3_H
#define VORSK_CONNECTION3_H

#include <string>

// The codec object of the program that owns the connection: anything that
// implements the MessageCodec interface of the protocol's "MessageFactory.h"
// (a program's MessageFactory does), which the library includes too and calls
// through.
class MessageCodec;
class MessageFactory;

class Connection3;

#if defined(__GNUC__)
#define VORSK_API __attribute__((visibility("default")))
#else
#define VORSK_API
#endif

// Why a connect failed (onConnectionFailed) or a connection went away
// (onConnectionDropped).
enum VorskReason : int {
    vorskUnreachable = 1,  // no such service, name server or host not reachable
    vorskTimedOut = 2,     // the peer did not answer in time
    vorskNameRejected = 3, // the connection's name was refused
    vorskKeyRejected = 4,  // the connection's key did not prove itself
    vorskBusy = 5,         // the host has no place for another connection from this address now; try later
    // dropped only:
    vorskPeerClosed = 1, // the peer disconnected or the link closed
    vorskBadFrame = 2,   // the peer broke the framing rules
    vorskOverflow = 3,   // the peer did not read its output in time
    vorskStalled = 4,    // the peer stopped in the middle of a frame
};

// The frame cap of a network client that has not logged in yet.
constexpr unsigned long vorskLoginFrameLimit = 4096;

class VORSK_API MessageListener3 {
public:
    // A raw text line. The text stays the library's.
    virtual void onMessageReceived(std::string* text, Connection3* conn, unsigned long connId) = 0;
    // A decoded record. Return 1 to leave the block to the library, 0 to keep
    // it (free it later with the connection codec's releaseMessage).
    virtual int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long connId) = 0;

protected:
    ~MessageListener3() = default;
};

class VORSK_API ConnectionListener3 {
public:
    virtual void onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const* info) = 0;
    virtual void onConnectionFailed(int reason) = 0;
    virtual void onConnectionDropped(int reason, Connection3* conn, unsigned long connId) = 0;

protected:
    ~ConnectionListener3() = default;
};

class VORSK_API Connection3 {
public:
    // A new, unconnected connection, owned by the caller until release().
    static Connection3* newConnection();

    // Destroys the object (disconnecting first when still open).
    virtual void release() = 0;
    // Offers the named service; every client that connects is reported through
    // onConnectionSucceeded on a connection object of its own (routing id 0),
    // which the library owns. Returns 0 when the service cannot be offered.
    virtual int listen(char const* service, ConnectionListener3* listener, int reserved, MessageCodec* factory,
                       MessageListener3* msgListener) = 0;
    // Starts connecting to the named service; succeeded or failed follows.
    virtual int connect(char const* service, ConnectionListener3* listener, MessageCodec* factory,
                        MessageListener3* msgListener, int reserved1, int reserved2) = 0;
    // Closes one routing id (0: the connection's own peer). No drop callback
    // follows for it: the caller runs its own drop handling.
    virtual void disconnect(unsigned long connId) = 0;
    // A raw text line to a routing id (0: the peer). ownText true hands a text
    // made with new to the library; false leaves it to the caller.
    virtual int sendMessage(std::string* text, unsigned long connId, bool ownText = false) = 0;
    // A record to the connection's own peer.
    virtual int sendMessage(unsigned long id, void* record) = 0;
    // A record to one routing id.
    virtual int sendMessage(unsigned long id, void* record, unsigned long connId) = 0;
    // A record to one routing id as bytes already made of it: what this
    // connection's codec returned from encodeMessage(record, id). A record for
    // many peers (a chat line to a crowd) is then encoded once, and only its
    // bytes go to each. A connection that cannot take bytes encodes the record.
    virtual int sendEncoded(unsigned long id, void* record, std::string const& bytes, unsigned long connId)
    {
        (void)bytes;
        return sendMessage(id, record, connId);
    }
    // Whether the peer connected under a "#" name and proved a server key.
    virtual bool isTrusted() = 0;
    virtual void setName(char const* name) = 0;
    virtual void setKey(char const* key) = 0;
    // The largest frame (record or text line, in bytes) the peer may send on
    // this connection; 0 means the library's own maximum (8 MiB), and larger
    // values are cut to it. A client accepted over the network that did not
    // prove a server key starts with vorskLoginFrameLimit, enough for a
    // login, so that an unknown peer cannot make the server hold large
    // frames; the server raises the cap (usually with 0) once the peer has
    // logged in. Connections inside one process have no cap. A frame over
    // the cap drops the connection (vorskBadFrame).
    virtual void setFrameLimit(unsigned long bytes) { (void)bytes; }

protected:
    ~Connection3() = default;
};

namespace VorskUtils {
// Told by a server each time its user count falls to 0.
VORSK_API void clientsDisconnected(char const* serverName);
} // namespace VorskUtils

extern "C" {
VORSK_API Connection3* newConnection3();
VORSK_API void Cleanup();
}

#endif
