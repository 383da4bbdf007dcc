/*
 * Fetches files from the download service through callbacks, with one downloader object for each
 * queued file. append() links it into the session's queue and starts it if it is the head;
 * onConnectionSucceeded() sends the request, onBegin() takes the announcement, and onChunk()
 * gathers the data and stores the finished file. A transfer ends through beginNextTransfer(),
 * which only sets finished and a timer. The timer's step then deletes the object, rather than a
 * callback of its own connection, and starts the next in the queue.
 */
#include "msgDownloader.h"

#include "client.h"
#include "downloadListener.h"
#include "mApp.h"
#include "mFile.h"
#include "mModule.h"
#include "mTimer.h"

namespace lobbyClientNS {

namespace {

char const* const kFailed = "Connection to the download server failed.";
char const* const kDropped = "Connection to the download server was dropped.";
char const* const kNotAvailable = "File was not available for download.";
char const* const kBadData = "The download server sent bad data.";
char const* const kNotKept = "The downloaded file could not be kept.";

// A connection of the session's networking library: no download runs while
// the session has none.
Connection3* newConnection(Client const& session)
{
    Qor::mModule* net = session.netLibrary();
    if (!net)
        return nullptr;
    auto make = reinterpret_cast<Connection3* (*)()>(net->getEntryPoint("newConnection3"));
    Connection3* c = make ? make() : nullptr;
    if (c) {
        // The download server sees the player, or the program without one.
        c->setName(session.playerName()[0] ? session.playerName() : "Foyerly");
        c->setKey(connectionKey().c_str());
    }
    return c;
}

} // namespace

class dlClientTimer : public Qor::mTimer {
public:
    explicit dlClientTimer(downloader* d) : mTimer(1, true, d) {}
    void timerPopped(std::uint32_t now) override
    {
        // This call deletes the downloader, so data must not be used after it; the timer itself
        // lives on to reach cancel().
        static_cast<downloader*>(data)->onTimerPopped(now);
        cancel();
    }
};

downloader::downloader(Client& s, const char* file, bool v, downloadListener* l, bool second)
    : session(s), requestName(file), variant(v), listener(l), secondFlag(second), factory(new MessageFactory)
{
    connection = newConnection(session);
}

downloader::~downloader()
{
    // A timer still set here points to this object, so it has to be cancelled. onTimerPopped()
    // clears the field before its delete, which leaves that timer to cancel itself.
    if (timer)
        timer->cancel();
    if (connection) {
        connection->disconnect(0);
        connection->release();
    }
    delete factory;
    // p walks the links themselves, so the head and a later entry are unlinked alike. A downloader
    // that append() rejects was never linked and matches nothing.
    for (downloader** p = &session.msgDownloads(); *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            break;
        }
}

bool downloader::append(Client& session, const char* file, bool variant, downloadListener* listener, bool secondFlag)
{
    if (!file || !Qor::mFSEntry::isPlainName(file)) {
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("Download refused: the local name is not a plain file name.");
        return false;
    }
    auto* d = new downloader(session, file, variant, listener, secondFlag);
    if (!d->connection) {
        delete d;
        return false;
    }
    downloader** tail = &session.msgDownloads();
    while (*tail)
        tail = &(*tail)->next;
    *tail = d;
    // Only a downloader that became the head starts now; others wait for onTimerPopped(). If its
    // connect fails at once, the listener hears the failure before append() returns true.
    if (session.msgDownloads() == d)
        d->beginTransfer();
    return true;
}

void downloader::beginTransfer()
{
    if (connection && !connection->connect("downloadServer", this, factory, this, 0, 0))
        onConnectionFailed(vorskUnreachable);
}

void downloader::beginNextTransfer(bool cancel)
{
    if (cancel && connection) {
        tag_downloadCancel r{transferId};
        connection->sendMessage(downloadMsg::downloadCancel.wire, &r, connId);
    }
    // From here on messages, failures and drops are ignored until the timer deletes the object. A
    // second call keeps the timer already set.
    finished = true;
    if (!timer)
        timer = new dlClientTimer(this);
}

void downloader::onTimerPopped(std::uint32_t)
{
    timer = nullptr; // it cancels itself on return
    // next and session are copied because the members are gone after delete this. The destructor
    // unlinks the object, so the next one is started only if it has become the head.
    downloader* after = next;
    Client& owner = session;
    delete this;
    if (owner.msgDownloads() && owner.msgDownloads() == after)
        after->beginTransfer();
}

void downloader::abandon(char const* message)
{
    if (listener)
        listener->onDownloadFailed(requestName.c_str(), message);
    beginNextTransfer(true);
}

void downloader::onMessageReceived(std::string*, Connection3*, unsigned long) {}

int downloader::onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long fromId)
{
    if (finished)
        return 1;
    Connection3* from = conn ? conn : connection;
    qvDispatch(id, record,
               qvOverload{[&](tag_downloadPing& r) { from->sendMessage(downloadMsg::downloadPing.wire, &r, fromId); },
                          [&](tag_downloadBegin& r) { onBegin(r); },
                          [&](tag_downloadFileChunk& r) { onChunk(r, from, fromId); },
                          [&](tag_downloadFileNotFound&) {
                              // The owner knows the file by the name it asked for.
                              if (listener)
                                  listener->onDownloadFailed(requestName.c_str(), kNotAvailable);
                              beginNextTransfer(false);
                          },
                          [](qvUnhandled) {}});
    return 1;
}

// The server names the file; only a plain name within the size limit is
// taken.
void downloader::onBegin(tag_downloadBegin const& r)
{
    if (begun)
        return;
    transferId = r.transferId;
    if (!r.fileName || !Qor::mFSEntry::isPlainName(r.fileName) || r.fileSize > kMaxDownloadBytes) {
        abandon(kNotKept);
        return;
    }
    serverFileName = r.fileName;
    begun = true;
    chunkSize = r.chunkSize;
    fileSize = r.fileSize;
    received = 0;
    data.clear();
    if (listener)
        listener->onDownloadBegins(requestName.c_str(), fileSize);
}

void downloader::onChunk(tag_downloadFileChunk const& r, Connection3* from, unsigned long fromId)
{
    // Chunks that come before the announcement, repeated or out of order are dropped without an
    // acknowledgement.
    if (!begun || r.chunkIndex != expectedChunk)
        return;
    // A chunk that runs past the announced size can never complete.
    if (std::uint64_t(received) + r.dataLength > fileSize) {
        abandon(kBadData);
        return;
    }
    if (r.dataLength)
        data.append(reinterpret_cast<char const*>(r.data), r.dataLength);
    received += r.dataLength;
    tag_downloadValidateChunk ack{r.transferId, r.chunkIndex};
    from->sendMessage(downloadMsg::downloadValidateChunk.wire, &ack, fromId);
    if (listener)
        listener->onDownloadChunk(requestName.c_str(), received);
    if (received == fileSize) {
        std::string why;
        // Storing comes before any word of success, so the server and the listener hear of it only
        // when the file is kept.
        if (!storeDownload(serverFileName.c_str(), data, why)) {
            if (Qor::mApp::app)
                Qor::mApp::app->writeLog("Download of %s not stored: %s", serverFileName.c_str(), why.c_str());
            abandon(kNotKept);
            return;
        }
        // Set before the calls below: a drop reported during them would find finished still false,
        // and complete then keeps the listener from hearing of a failure.
        complete = true;
        tag_downloadSuccess done{transferId};
        connection->sendMessage(downloadMsg::downloadSuccess.wire, &done, connId);
        if (listener)
            listener->onDownloadComplete(requestName.c_str());
        beginNextTransfer(false);
        return;
    }
    // Only the chunk that reaches fileSize may be short. With fileSize 2500 and chunkSize 1000,
    // chunks 0 and 1 bring received to 2000 and chunk 2 ends it with 500; a chunk 1 of 800 bytes
    // would stop at 1800 and be refused here.
    if (r.dataLength != chunkSize) {
        abandon(kBadData);
        return;
    }
    ++expectedChunk;
}

void downloader::onConnectionSucceeded(Connection3*, unsigned long id, std::string const*)
{
    connId = id;
    expectedChunk = 0;
    tag_downloadGetFile r{2, std::uint8_t(variant ? 2 : 1), requestName.data()};
    connection->sendMessage(downloadMsg::downloadGetFile.wire, &r, connId);
}

void downloader::onConnectionFailed(int)
{
    // beginTransfer() also calls this when connect() fails at once. No cancel is sent afterwards,
    // as there is no connection to carry it.
    if (finished)
        return;
    if (listener)
        listener->onDownloadFailed(requestName.c_str(), kFailed);
    beginNextTransfer(false);
}

void downloader::onConnectionDropped(int, Connection3*, unsigned long)
{
    if (finished)
        return;
    if (!complete && listener)
        listener->onDownloadFailed(requestName.c_str(), kDropped);
    beginNextTransfer(false);
}

} // namespace lobbyClientNS
