// What the downloader tests share: a listener that writes down every call
// as one line, and a loopback HTTP peer that answers each connection with
// a script of pieces, one piece per step of the manual clock.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "downloadListener.h"

namespace downloadkit {

class recordingListener : public lobbyClientNS::downloadListener {
public:
    virtual ~recordingListener() = default;
    void onDownloadComplete(const char* file) override { calls.push_back(std::string("complete ") + file); }
    void onDownloadFailed(const char* file, const char* message) override
    {
        calls.push_back(std::string("failed ") + file + ": " + message);
    }
    void onDownloadBegins(const char* file, unsigned long size) override
    {
        calls.push_back(std::string("begins ") + file + " " + std::to_string(size));
    }
    void onDownloadChunk(const char* file, unsigned long received) override
    {
        lastChunk = received;
        ++chunkCalls;
        (void)file;
    }
    void getDownloadServer(char* buffer, int size) override
    {
        if (size > 0)
            buffer[0] = 0;
    }
    void onConnectionBegins(const char* file) override { calls.push_back(std::string("connecting ") + file); }
    void onDownloadCancelled(const char* file) override { calls.push_back(std::string("cancelled ") + file); }

    std::vector<std::string> calls;
    unsigned long lastChunk = 0;
    int chunkCalls = 0;
};

// Pieces that stand for no bytes: "" waits one step, kClose closes the
// connection, kStall ends the script and keeps the connection open.
inline std::string const kClose = "\x01close";
inline std::string const kStall = "\x01stall";

class scriptedPeer {
public:
    scriptedPeer()
    {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listenFd, 8);
        socklen_t len = sizeof a;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~scriptedPeer()
    {
        for (auto& c : conns)
            if (c.fd >= 0)
                ::close(c.fd);
        ::close(listenFd);
    }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port); }

    // The script of the next connection to arrive; without one a connection
    // gets kClose.
    void script(std::vector<std::string> pieces) { scripts.push_back(std::move(pieces)); }

    // One step: takes new connections, reads what they sent and, once a
    // request is whole, sends its connection's next piece.
    void step()
    {
        for (int fd; (fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            conn c;
            c.fd = fd;
            c.pieces = accepted < scripts.size() ? scripts[accepted] : std::vector<std::string>{kClose};
            ++accepted;
            conns.push_back(c);
        }
        for (auto& c : conns) {
            if (c.fd < 0)
                continue;
            char buf[4096];
            for (ssize_t n; (n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;)
                c.request.append(buf, size_t(n));
            if (c.request.find("\r\n\r\n") == std::string::npos || c.next >= c.pieces.size())
                continue;
            if (!c.counted) {
                requests.push_back(c.request);
                c.counted = true;
            }
            std::string const& piece = c.pieces[c.next++];
            if (piece == kClose) {
                ::close(c.fd);
                c.fd = -1;
            } else if (piece != kStall && !piece.empty()) {
                ::send(c.fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            }
        }
    }

    int listenFd = -1;
    unsigned short port = 0;
    std::vector<std::string> requests;
    size_t accepted = 0;

private:
    struct conn {
        int fd = -1;
        std::string request;
        std::vector<std::string> pieces;
        size_t next = 0;
        bool counted = false;
    };
    std::vector<std::vector<std::string>> scripts;
    std::vector<conn> conns;
};

} // namespace downloadkit
