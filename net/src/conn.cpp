// Connection objects: what a program calls. Every operation returns at once;
// what follows arrives through the core's event queue.
#include "auth.h"
#include "core.h"

namespace vorsk {

Conn::~Conn()
{
    wipe(key_);
}

// The object outlives this call: dispose puts it on doomed_, which pump empties after its
// callbacks, so a callback may release its own connection.
void Conn::release()
{
    core_->dispose(this);
}

// Returns 1 on success. The port is opened before any field is set, so each refusal leaves an idle
// connection idle and listen can be tried again.
int Conn::listen(char const* service, ConnectionListener3* listener, int, MessageCodec* factory,
                 MessageListener3* msgListener)
{
    if (state_ != State::idle || !service || !validServiceName(service))
        return 0;
    if (core_->services_.count(service)) {
        core_->log(std::string("service already offered: ") + service);
        return 0;
    }
    if (core_->mode_ == Mode::online && !core_->openListener())
        return 0;
    service_ = service;
    listener_ = listener;
    codec_ = factory;
    msgListener_ = msgListener;
    state_ = State::listening;
    core_->services_[service_] = serial_;
    return 1;
}

// Returns 0 only when the connection is not idle. A bad service name still returns 1, and the
// failure arrives later through onConnectionFailed. A service offered by this same process is
// reached without TCP, even online.
int Conn::connect(char const* service, ConnectionListener3* listener, MessageCodec* factory,
                  MessageListener3* msgListener, int, int)
{
    if (state_ != State::idle)
        return 0;
    listener_ = listener;
    codec_ = factory;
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

// A non-zero connId closes one route and leaves the connection open; the other side is told only
// if the route existed and a connected socket is there. Zero closes the whole connection, with no
// callback on this side.
void Conn::disconnect(unsigned long connId)
{
    if (connId != 0) {
        uint32_t rid = uint32_t(connId);
        if (routes_.erase(rid) && (state_ == State::connected) && sock_)
            core_->sendFrame(this, fRouteClose, rid, {});
        return;
    }
    core_->closeQuietly(this);
}

int Conn::sendMessage(std::string* text, unsigned long connId, bool ownText)
{
    if (!text)
        return 0;
    std::string bytes = ownText ? std::move(*text) : *text;
    // With ownText the string is freed before the state is checked, so the caller has given it up
    // even when the result is 0.
    if (ownText)
        delete text;
    uint32_t rid = uint32_t(connId);
    if (state_ != State::connected || (rid != 0 && !routes_.count(rid)))
        return 0;
    if (peer_) {
        core_->sendLocal(this, Core::Event::text, std::move(bytes));
        return 1;
    }
    return core_->sendFrame(this, fText, rid, bytes);
}

int Conn::sendMessage(unsigned long id, void* record)
{
    return sendMessage(id, record, 0);
}

bool Conn::mayRecord(uint32_t rid) const
{
    // Route 0 is the connection itself; another id must be in routes_. Records also need a codec,
    // text does not.
    return state_ == State::connected && codec_ && (rid == 0 || routes_.count(rid));
}

int Conn::sendRecordBytes(std::string&& bytes, uint32_t rid)
{
    if (peer_) {
        core_->sendLocal(this, Core::Event::record, std::move(bytes));
        return 1;
    }
    return core_->sendFrame(this, fRecord, rid, bytes);
}

int Conn::sendMessage(unsigned long id, void* record, unsigned long connId)
{
    uint32_t rid = uint32_t(connId);
    if (!mayRecord(rid))
        return 0;
    std::string* enc = nullptr;
    try {
        // Only the low 32 bits of the id count: where unsigned long has 64 bits, 0x100000005 is
        // encoded as 5. A codec that throws is treated like one that returns null.
        enc = codec_->encodeMessage(record, (unsigned long)uint32_t(id));
    } catch (...) {
        enc = nullptr;
    }
    if (!enc)
        return 0;
    std::string bytes = std::move(*enc);
    delete enc;
    return sendRecordBytes(std::move(bytes), rid);
}

// Takes bytes that are already encoded, so the codec is not called here, though mayRecord still
// demands one.
int Conn::sendEncoded(unsigned long, void*, std::string const& bytes, unsigned long connId)
{
    uint32_t rid = uint32_t(connId);
    if (!mayRecord(rid) || bytes.empty())
        return 0;
    // A socket copies the bytes into its output at once: no copy of our own.
    if (!peer_)
        return core_->sendFrame(this, fRecord, rid, bytes);
    return sendRecordBytes(std::string(bytes), rid);
}

bool Conn::isTrusted()
{
    return trusted_;
}

void Conn::setName(char const* name)
{
    name_ = name ? name : "";
}

void Conn::setKey(char const* key)
{
    // Wiped first because assigning a longer key could free the old buffer with its bytes intact.
    wipe(key_);
    key_ = key ? key : "";
}

void Conn::setFrameLimit(unsigned long bytes)
{
    // Without a socket the limit is dropped, not remembered for a later connect.
    if (sock_)
        core_->setFrameLimit(this, bytes);
}

} // namespace vorsk
