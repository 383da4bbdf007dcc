// Files fetched from the service "downloadServer" over the message
// protocol (records 100-109), one at a time, each over a connection of its
// own: the server announces the file, sends it in numbered chunks of one
// size (the last may be shorter), and every accepted chunk is acknowledged.
// The bytes are kept in memory and stored in the download folder once the
// announced size is reached.
#pragma once

#include <cstdint>
#include <string>

#include "Connection3.h"
#include "lobbyClientCodec.h"

namespace lobbyClientNS {

class Client;
class downloadListener;
class dlClientTimer;

class downloader final : public MessageListener3, public ConnectionListener3 {
public:
    // Queues a file (a plain name; others are refused) in the session's queue
    // and starts it when the queue was empty. The connection is one of the
    // session's networking library; false when none can be made.
    static bool append(Client& session, const char* file, bool variant, downloadListener* listener, bool secondFlag);

    ~downloader();
    downloader(downloader const&) = delete;
    downloader& operator=(downloader const&) = delete;

    // MessageListener3
    void onMessageReceived(std::string* text, Connection3* conn, unsigned long connId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long connId) override;
    // ConnectionListener3
    void onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const* info) override;
    void onConnectionFailed(int reason) override;
    void onConnectionDropped(int reason, Connection3* conn, unsigned long connId) override;

    // The finishing timer: leaves the queue, starts the next, deletes itself.
    void onTimerPopped(std::uint32_t now);

private:
    downloader(Client& session, const char* file, bool variant, downloadListener* listener, bool secondFlag);
    void beginTransfer();
    // Ends the transfer; with cancel the server hears downloadCancel.
    void beginNextTransfer(bool cancel);
    // A transfer the lobby cannot go on with: the server hears the cancel,
    // the owner the reason.
    void abandon(char const* message);
    void onBegin(tag_downloadBegin const& r);
    void onChunk(tag_downloadFileChunk const& r, Connection3* from, unsigned long fromId);

    // The session whose queue holds the downloader (Client::msgDownloads).
    Client& session;
    Connection3* connection = nullptr;
    unsigned long connId = 0;
    downloader* next = nullptr;
    std::string requestName;
    std::string serverFileName;
    bool variant;
    downloadListener* listener;
    [[maybe_unused]] bool secondFlag; // kept; no effect
    bool begun = false;
    bool complete = false;
    bool finished = false;
    MessageFactory* factory;
    std::string data;
    std::uint16_t expectedChunk = 0;
    std::uint16_t chunkSize = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t received = 0;
    std::uint32_t transferId = 0;
    dlClientTimer* timer = nullptr;
};

} // namespace lobbyClientNS
