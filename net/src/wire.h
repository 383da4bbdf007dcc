// Framing of the TCP transport and the small helpers around it.
//
// A frame: u32 big-endian length L, then L bytes: u8 type, u32 big-endian
// routing id, and the payload (L - 5 bytes). L is checked against the cap
// before any byte of the body is buffered.
#ifndef VORSK_WIRE_H
#define VORSK_WIRE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorsk {

enum FrameType : uint8_t {
    fHello = 1,       // client: u8 version, str name, str service
    fChallenge = 2,   // server: 32-byte nonce
    fProof = 3,       // client: 32-byte HMAC
    fWelcome = 4,     // server: u8 status (0 ok, else a failure reason), str info
    fLookup = 5,      // client: str service
    fLookupReply = 6, // server: u8 found, str host, u16 port
    fRecord = 10,     // an encoded record
    fText = 11,       // a raw text line
    fRouteOpen = 12,  // a proxy announces a routed user
    fRouteClose = 13, // a routed user went away
};

constexpr uint8_t kProtocolVersion = 1;
constexpr size_t kFrameHead = 4 + 1 + 4;
constexpr size_t kNonceSize = 32;
constexpr size_t kMacSize = 32;
constexpr size_t kMaxNameLength = 63;
// Frames before the handshake is done (hello, challenge, proof, welcome,
// look-up and its reply) are small: a peer that has not proved anything may
// not make us buffer a record-sized frame.
constexpr size_t kMaxHandshakeFrame = 1024;

inline void putBE16(std::string& s, uint16_t v)
{
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}
inline void putBE32(std::string& s, uint32_t v)
{
    s.push_back(char(v >> 24));
    s.push_back(char(v >> 16));
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}
inline uint32_t getBE32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// A short string: u16 length and the bytes (no NUL). Texts longer than 65535
// bytes never pass through here (names, services, hosts).
inline void putStr(std::string& s, std::string_view v)
{
    putBE16(s, uint16_t(v.size()));
    s.append(v.data(), v.size());
}

// Bytes a buffer keeps when it runs empty; a larger one is given back.
constexpr size_t kIdleBufferKeep = 256;
// Empties a buffer, giving its memory back unless it is small.
inline void releaseIdleBuffer(std::string& b)
{
    if (b.capacity() > kIdleBufferKeep)
        std::string().swap(b);
    else
        b.clear();
}

// Appends one frame to out.
void appendFrame(std::string& out, uint8_t type, uint32_t routingId, std::string_view payload);

// Bounded reader over a payload: every read checks what is left.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view p) : data_(p) {}
    bool u8(uint8_t& v);
    bool u16(uint16_t& v);
    bool str(std::string& v, size_t maxLength);
    bool bytes(std::string& v, size_t n);
    bool atEnd() const { return pos_ == data_.size(); }

private:
    std::string_view data_;
    size_t pos_ = 0;
};

// Collects bytes from a stream and cuts them into frames.
class FrameReader {
public:
    explicit FrameReader(size_t maxFrame) : maxFrame_(maxFrame) {}
    enum Result { needMore, gotFrame, badFrame };
    void append(const char* data, size_t n) { buf_.append(data, n); }
    // The cap applies to the frames cut from here on.
    void setMaxFrame(size_t maxFrame) { maxFrame_ = maxFrame; }
    // Takes the next whole frame out of the buffer when there is one.
    Result next(uint8_t& type, uint32_t& routingId, std::string& payload);
    // Bytes of an unfinished frame are waiting.
    bool partial() const { return buf_.size() > pos_; }
    size_t buffered() const { return buf_.capacity(); }

private:
    size_t maxFrame_;
    std::string buf_;
    size_t pos_ = 0;
};

// Names of connections and services: 1..63 printable bytes.
bool validName(std::string_view name);
// Service names also become module names: plain names only.
bool validServiceName(std::string_view name);

} // namespace vorsk

#endif
