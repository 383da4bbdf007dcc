// A hand-driven TCP peer for the transport tests: raw bytes, and the
// handshake done step by step, against a server core pumped meanwhile.
#ifndef NET_RAW_PEER_H
#define NET_RAW_PEER_H

#include "auth.h"
#include "harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

using namespace vorsk;

class RawPeer {
public:
    // from: the loopback address it connects from (127.0.0.1 unless given).
    RawPeer(Core& server, int port, const char* from = nullptr) : server_(server)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in b{};
            b.sin_family = AF_INET;
            inet_pton(AF_INET, from, &b.sin_addr);
            EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&b), sizeof b), 0);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~RawPeer() { close(); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    void sendRaw(const std::string& b) { ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    // Sends all of b however long the peer takes to read it, pumping the
    // server meanwhile; false when the link broke.
    bool sendAll(const std::string& b)
    {
        size_t at = 0;
        return pumpUntil(
                   {&server_},
                   [&] {
                       ssize_t n = ::send(fd_, b.data() + at, b.size() - at, MSG_NOSIGNAL);
                       if (n > 0)
                           at += size_t(n);
                       return at == b.size() || (n < 0 && errno != EAGAIN);
                   },
                   60000) &&
               at == b.size();
    }
    void sendFrame(uint8_t type, uint32_t rid, const std::string& payload)
    {
        std::string f;
        appendFrame(f, type, rid, payload);
        sendRaw(f);
    }
    // Reads one frame, pumping the server meanwhile; false on time-out or close.
    bool readFrame(uint8_t& type, std::string& payload, uint32_t* rid = nullptr)
    {
        FrameReader::Result res;
        uint32_t r;
        bool ok = pumpUntil({&server_}, [&] {
            res = in_.next(type, r, payload);
            if (res != FrameReader::needMore)
                return true;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n == 0) {
                res = FrameReader::badFrame;
                return true;
            }
            if (n > 0)
                in_.append(buf, size_t(n));
            return false;
        });
        if (rid)
            *rid = r;
        return ok && res == FrameReader::gotFrame;
    }
    void sendHello(const std::string& name, const std::string& service)
    {
        std::string p;
        p.push_back(char(kProtocolVersion));
        putStr(p, name);
        putStr(p, service);
        sendFrame(fHello, 0, p);
    }
    // Hello, challenge, proof, welcome; returns the welcome status, and
    // whether a challenge came before it.
    int handshake(const std::string& name, const std::string& key, const std::string& service,
                  bool* challenged = nullptr)
    {
        if (challenged)
            *challenged = false;
        sendHello(name, service);
        uint8_t type;
        std::string payload;
        if (!readFrame(type, payload))
            return -1;
        if (type == fWelcome)
            return uint8_t(payload[0]);
        EXPECT_EQ(type, fChallenge);
        if (challenged)
            *challenged = true;
        sendFrame(fProof, 0, makeProof(key, payload, name, service));
        if (!readFrame(type, payload))
            return -1;
        EXPECT_EQ(type, fWelcome);
        return uint8_t(payload[0]);
    }
    // Pumps the server for ms; true when the socket is still open after it.
    bool openAfter(int ms)
    {
        char buf[256];
        return !pumpUntil(
            {&server_},
            [&] {
                ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_PEEK);
                return n == 0 || (n < 0 && errno != EAGAIN);
            },
            ms);
    }
    // Pumps the server for ms; true when nothing came and the socket stayed open.
    bool quietFor(int ms)
    {
        char b;
        return !pumpUntil(
            {&server_},
            [&] {
                ssize_t n = ::recv(fd_, &b, 1, MSG_PEEK);
                return n >= 0 || errno != EAGAIN;
            },
            ms);
    }
    bool closedByPeer()
    {
        char buf[256];
        return pumpUntil({&server_}, [&] {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            return n == 0 || (n < 0 && errno != EAGAIN);
        });
    }

private:
    Core& server_;
    int fd_ = -1;
    FrameReader in_{1 << 20};
};

} // namespace nettest

#endif
