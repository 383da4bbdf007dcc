// Files fetched over plain HTTP, one at a time, on 5 ms timer steps that
// never block: a HEAD request learns the length, a GET on a fresh
// connection fetches the body, which is kept in memory and stored in the
// download folder once it is whole. Each queued file is one hdownloader; the
// head of the queue is the transfer in progress.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "downloadListener.h"
#include "httpReply.h"

namespace lobbyClientNS {

class downloadListener;
class hdlClientTimer;

class hdownloader;

// The files one run fetches over HTTP: the queue (its head is the transfer
// in progress once begun), the transfer begun, the downloader whose step
// runs, the host files without an address come from and the longest a
// transfer may take. Whoever downloads owns one and hands it on; each
// downloader works for the queue it was appended to. The owner ends its
// transfers (cancelAll) before it goes.
class httpDownloads {
public:
    httpDownloads() = default;
    httpDownloads(httpDownloads const&) = delete;
    httpDownloads& operator=(httpDownloads const&) = delete;

    // Queues a file: `file` is the local name (a relative path of plain
    // names such as "Lobby/Buttons.SUI"; others are refused and false
    // returned); without `url` it is also requested from the download host. Appending the file in transfer starts
    // nothing: the listener hears that transfer too.
    bool append(const char* file, downloadListener* listener, bool online, const char* url);
    // Drops the transfer in progress and starts the next; without one,
    // empties the queue and returns false. Each dropped transfer's
    // listeners hear onDownloadCancelled.
    bool cancelCurrent();
    // Empties the queue, the transfer in progress included; each listener
    // hears onDownloadCancelled.
    bool cancelAll();

    // The host files without a URL come from, "name[:port]" (port 80 when
    // none); empty means no download host, and such files fail at once.
    void setDownloadHost(std::string const& hostPort) { host_ = hostPort; }
    std::string const& getDownloadHost() const { return host_; }
    // The longest a transfer may take from its connect to its last byte,
    // however steadily the host drips bytes (each of which restarts only
    // the 25 s wait for the next one). Seconds from the profile's
    // "downloadTimeLimit" (Lobby), 600 when unset; 1 s to 1 day.
    void setTransferLimit(std::uint32_t ms);
    std::uint32_t getTransferLimit() const { return limit_; }
    static constexpr std::uint32_t kDefaultTransferLimit = 600000;

    hdownloader* queueHead() const { return head_; }
    hdownloader* currDownload() const { return current_; }

private:
    friend class hdownloader;
    void unlink(hdownloader* d);
    static void tellCancelled(std::vector<hdownloader*> const& dropped);

    hdownloader* head_ = nullptr;
    hdownloader* current_ = nullptr;
    hdownloader* stepping_ = nullptr;
    std::string host_;
    std::uint32_t limit_ = kDefaultTransferLimit;
};

class hdownloader {
public:
    // A URL query value: 0-9 A-Z a-z * - . @ _ kept, a space as "+", other
    // bytes as "%XX"; at most size - 1 characters, always terminated. True
    // when the text was cut.
    static bool fixURL(const char* text, char* out, int size);

    static constexpr std::uint32_t kDefaultTransferLimit = httpDownloads::kDefaultTransferLimit;

    // The step the timer runs every 5 ms.
    void onTimerPopped(std::uint32_t now);

    static constexpr std::uint64_t kMaxBody = kMaxDownloadBytes;
    static constexpr std::size_t kStepBytes = 2048;

    ~hdownloader();
    hdownloader(hdownloader const&) = delete;
    hdownloader& operator=(hdownloader const&) = delete;

private:
    enum state { idle = 0, connecting = 1, awaitingHead = 2, readyForGet = 3, receiving = 4, done = 5, failed = 6 };

    friend class httpDownloads;
    hdownloader(httpDownloads& queue, const char* file, const char* url, downloadListener* listener);
    void beginTransfer();
    void beginNextTransfer();
    bool openSocket();
    void closeSocket();
    int readiness(bool wantWrite);
    bool sendRequest(char const* method);
    bool sendWhenConnected(std::uint32_t now, char const* method, char const* late, char const* broke);
    void stepConnecting(std::uint32_t now);
    void stepAwaitingHead(std::uint32_t now);
    void stepReadyForGet(std::uint32_t now);
    void stepReceiving(std::uint32_t now);
    bool takeBody(httpReply::event e, std::string const& body);
    void finishFile();
    // Reports the failure (host in place of %s) and ends the transfer. False
    // when the listener ended this downloader meanwhile.
    bool fail(char const* text);
    // Calls every listener in turn; false (and the rest not called) when one
    // of them ended this transfer.
    template <typename Call>
    bool tell(Call call);
    // Takes every listener away and calls each with the file's name: for
    // the last word on the transfer, which nothing may repeat.
    template <typename Call>
    void tellLast(Call call);
    bool stillRunning() const { return queue.stepping_ == this; }

    httpDownloads& queue;
    std::string file;
    std::string url;
    std::string path;
    std::string named; // the host as named ("name[:port]"), for texts
    std::string host;  // the name alone, for the look-up and the Host field
    std::uint16_t port = 80;
    std::vector<downloadListener*> listeners;
    hdownloader* next = nullptr;
    int sock = -1;
    state st = idle;
    std::uint32_t deadline = 0;
    std::uint32_t transferDeadline = 0;
    std::uint64_t total = 0;
    std::uint64_t received = 0;
    std::string out; // request bytes not yet sent
    std::string body;
    std::unique_ptr<httpReply> reply;
    hdlClientTimer* timer = nullptr;
};

// Splits "name[:port]" (port 1-65535, 80 when none); false when malformed.
bool splitHostPort(std::string const& text, std::string& host, std::uint16_t& port);

} // namespace lobbyClientNS
