/*
 * Fetches files over HTTP one at a time from a linked queue, moved on by a timer in small steps.
 * append queues a downloader and starts it if it is first; the timer then takes it through
 * connecting, a HEAD request, a second connection, the GET and the body. Both ends, finishFile and
 * fail, tell the listeners, delete the downloader and start the next. Listeners may cancel or
 * queue files from inside a call, so the code asks stillRunning before it goes on.
 */
#include "httpDownloader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "downloadListener.h"
#include "mApp.h"
#include "mFile.h"
#include "mTimer.h"

namespace lobbyClientNS {

namespace {

// Milliseconds. The first covers connecting for the HEAD, the second each later wait, including
// the second connect; it starts anew with every piece of the body.
constexpr std::uint32_t kConnectWait = 15000;
constexpr std::uint32_t kStateWait = 25000;

// These texts are format strings for fail, which passes the server name as the one argument, so a
// text may hold one %s or none and no other conversion.
char const* const kNoHost = "There is no download server set up for this program.\n";
char const* const kCantFind =
    "Could not find the download server \"%s\". Please make sure you're correctly connected to the Internet.\n";
char const* const kNoSocket =
    "Could not create a socket to talk to the download server \"%s\". Please make sure "
    "you're correctly connected to the Internet.\n";
char const* const kConnectError =
    "Unrecoverable error connecting to the download server \"%s\". Please make sure "
    "you're connected to the Internet.\n";
char const* const kHeadTimeout = "Unrecoverable error - file not found on the download server.\n";
char const* const kNotFound = "Unrecoverable error - file not found on the download server \"%s\".\n";
char const* const kInfoTimeout =
    "Unrecoverable error - timed out waiting for file information from the download "
    "server.\n";
char const* const kLost = "Unrecoverable error - lost connection to the download server.\n";
char const* const kRecvTimeout = "Unrecoverable error - timed out while receiving file from the download server.\n";
char const* const kRecvError = "Unrecoverable error occurred while receiving file from the download server.\n";
char const* const kBadData = "Unrecoverable error - the download server sent bad data.\n";
char const* const kCorrupt = "Unrecoverable error - the download server sent corrupt data.\n";
char const* const kWriteError = "Unrecoverable error - couldn't write download data to the hard drive.\n";

// Single bits, as one poll can report several at once.
enum ready : int { readable = 1, writable = 2, broken = 4 };

// A request path as it goes on the wire: blanks, controls, bytes above 0x7E
// and the characters a URL never holds as they are become "%XX".
std::string encodePath(std::string const& path)
{
    static char const* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // A '%' passes unchanged, so a path that already holds "%20" is not encoded twice. A
        // blank, 0x20, gives digits 2 and 0 and so "%20".
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace

// Carries the downloader as the timer's data and hands each pop to it.
class hdlClientTimer : public Qor::mTimer {
public:
    explicit hdlClientTimer(hdownloader* d) : mTimer(5, true, d) {}
    void timerPopped(std::uint32_t now) override { static_cast<hdownloader*>(data)->onTimerPopped(now); }
};

void httpDownloads::setTransferLimit(std::uint32_t ms)
{
    // Held between one second and one day. A running transfer keeps the deadline it started with.
    limit_ = std::clamp<std::uint32_t>(ms, 1000, 24u * 3600 * 1000);
}

// "files:8080" gives host "files" and port 8080, while "files" alone gives port 80. Both outputs
// are written even when the result is false.
bool splitHostPort(std::string const& text, std::string& host, std::uint16_t& port)
{
    std::size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = 80;
    if (host.empty() || host.find_first_of(" \t/@") != std::string::npos)
        return false;
    if (colon == std::string::npos)
        return true;
    std::string digits = text.substr(colon + 1);
    // Five digits at most keep stoul from overflowing; 65536 still passes here and is refused by
    // the range test below.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long v = std::stoul(digits);
    if (v == 0 || v > 65535)
        return false;
    port = std::uint16_t(v);
    return true;
}

hdownloader::hdownloader(httpDownloads& q, const char* f, const char* u, downloadListener* l)
    : queue(q), file(f), url(u ? u : "")
{
    if (l)
        listeners.push_back(l);
}

// Calls from a copy of the list, as a listener may add another through append meanwhile. After
// false the transfer has ended, and the caller must return at once.
template <typename Call>
bool hdownloader::tell(Call call)
{
    std::vector<downloadListener*> now = listeners;
    for (downloadListener* l : now) {
        call(l);
        if (!stillRunning())
            return false;
    }
    return true;
}

template <typename Call>
void hdownloader::tellLast(Call call)
{
    // A listener may end this downloader: the rest hear of it from copies.
    std::string name = file;
    // Emptying the list first means that a cancel from inside a listener finds nobody left to
    // tell, so none hears a second ending.
    std::vector<downloadListener*> now = std::exchange(listeners, {});
    for (downloadListener* l : now)
        call(l, name.c_str());
}

// Each dropped downloader is out of the queue already: its listeners may
// queue new files meanwhile.
void httpDownloads::tellCancelled(std::vector<hdownloader*> const& dropped)
{
    for (hdownloader* d : dropped) {
        // Name and listeners are taken out first because the downloader is deleted before anyone
        // is told.
        std::string name = d->file;
        std::vector<downloadListener*> told = std::exchange(d->listeners, {});
        delete d;
        for (downloadListener* l : told)
            l->onDownloadCancelled(name.c_str());
    }
}

// Neither the queue nor the timer may keep a pointer to a deleted downloader. The unlink does
// nothing when a cancel has already taken it out.
hdownloader::~hdownloader()
{
    if (queue.stepping_ == this)
        queue.stepping_ = nullptr;
    if (queue.current_ == this)
        queue.current_ = nullptr;
    if (timer)
        timer->cancel();
    closeSocket();
    queue.unlink(this);
}

void httpDownloads::unlink(hdownloader* d)
{
    // p points at the link itself, head_ or some next, so removing the first entry needs no
    // special case.
    for (hdownloader** p = &head_; *p; p = &(*p)->next)
        if (*p == d) {
            *p = d->next;
            return;
        }
}

bool httpDownloads::append(const char* file, downloadListener* listener, bool, const char* url)
{
    if (!isRelativePlainPath(file)) {
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("Download refused: the local name is not a relative path of plain names.");
        return false;
    }
    // Only the entry at the head is compared, ignoring case. The same file further back gets an
    // entry of its own.
    if (head_ && strcasecmp(head_->file.c_str(), file) == 0) {
        // One transfer, heard by each who asked for it.
        auto& ls = head_->listeners;
        if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end())
            ls.push_back(listener);
        return true;
    }
    auto* d = new hdownloader(*this, file, url, listener);
    hdownloader** tail = &head_;
    while (*tail)
        tail = &(*tail)->next;
    *tail = d;
    // The transfer can fail inside this call and delete d, so d must not be used after it. True
    // means the file was accepted, not that it arrived.
    if (head_ == d)
        d->beginTransfer();
    return true;
}

bool httpDownloads::cancelCurrent()
{
    // Without a current transfer, whatever is queued is dropped too, and false says that nothing
    // was running.
    if (!current_) {
        cancelAll();
        return false;
    }
    hdownloader* dropped = current_;
    unlink(dropped);
    current_ = nullptr;
    tellCancelled({dropped});
    // A listener told of the cancel may have queued a file into the empty queue, which append
    // started at once. current_ is then set, and starting the head again would run it twice.
    if (head_ && !current_)
        head_->beginTransfer();
    return true;
}

bool httpDownloads::cancelAll()
{
    std::vector<hdownloader*> dropped;
    while (hdownloader* d = head_) {
        unlink(d);
        dropped.push_back(d);
    }
    current_ = nullptr;
    tellCancelled(dropped);
    return true;
}

// Encodes text into out, always ending it with a zero when size is positive: "a b/c" becomes
// "a+b%2Fc". True means that the text was cut.
bool hdownloader::fixURL(const char* text, char* out, int size)
{
    static char const* const hex = "0123456789ABCDEF";
    // There is no room even for the closing zero, so out stays untouched and only an empty text
    // counts as whole.
    if (size <= 0)
        return text && *text;
    int n = 0;
    bool cut = false;
    for (auto const* p = reinterpret_cast<unsigned char const*>(text ? text : ""); *p; ++p) {
        char piece[4] = {};
        unsigned char c = *p;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || std::strchr("*-.@_", c))
            piece[0] = char(c);
        else if (c == ' ')
            piece[0] = '+';
        else {
            piece[0] = '%';
            piece[1] = hex[c >> 4];
            piece[2] = hex[c & 15];
        }
        for (char const* q = piece; *q; ++q) {
            // One byte is kept for the closing zero. The cut can fall inside a "%XX": with size 3,
            // "/" leaves "%2".
            if (n >= size - 1) {
                cut = true;
                break;
            }
            out[n++] = *q;
        }
        if (cut)
            break;
    }
    out[n] = 0;
    return cut;
}

void hdownloader::beginTransfer()
{
    // Set before any listener is called, so that a cancelCurrent from one of them reaches this
    // transfer.
    queue.current_ = this;
    queue.stepping_ = this;
    timer = new hdlClientTimer(this);
    closeSocket();
    if (!tell([this](downloadListener* l) { l->onConnectionBegins(file.c_str()); }))
        return;
    std::string hostPort;
    // Without a url the queue's host serves the file under its local name: "Lobby/Buttons.SUI" is
    // asked for as "/Lobby/Buttons.SUI".
    if (url.empty()) {
        hostPort = queue.host_;
        path = "/" + file;
        if (hostPort.empty()) {
            fail(kNoHost);
            return;
        }
    } else {
        std::string u = url;
        if (strncasecmp(u.c_str(), "http://", 7) == 0)
            u.erase(0, 7);
        u = u.substr(0, 255);
        std::size_t slash = u.find('/');
        hostPort = u.substr(0, slash);
        path = slash == std::string::npos ? "/" : u.substr(slash);
    }
    // Set before the first failure text that names the server.
    named = hostPort;
    if (!splitHostPort(hostPort, host, port)) {
        fail(kCantFind);
        return;
    }
    if (!openSocket())
        return;
    st = connecting;
    deadline = Qor::mTimer::getCurTime() + kConnectWait;
    // Fixed for the whole transfer. Arriving data moves deadline on but not this, so a server that
    // trickles bytes is still cut off.
    transferDeadline = Qor::mTimer::getCurTime() + queue.limit_;
}

// Resolves the host and starts a non-blocking connect; false when it failed
// (reported).
bool hdownloader::openSocket()
{
    closeSocket();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The lookup blocks until it is answered, and no deadline here covers it. Only IPv4 is asked
    // for, and only the first address found is tried.
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        fail(kCantFind);
        return false;
    }
    sock = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        ::freeaddrinfo(found);
        fail(kNoSocket);
        return false;
    }
    int rc = ::connect(sock, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    // EINPROGRESS is the usual answer of a non-blocking connect; sendWhenConnected learns the
    // outcome later.
    if (rc != 0 && errno != EINPROGRESS) {
        fail(kConnectError);
        return false;
    }
    return true;
}

void hdownloader::closeSocket()
{
    if (sock >= 0)
        ::close(sock);
    // -1 marks that no socket is open, so closing twice does no harm.
    sock = -1;
}

// What the socket is ready for, waiting at most 50 microseconds.
int hdownloader::readiness(bool wantWrite)
{
    pollfd p{sock, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
    timespec wait{0, 50000};
    // A timeout and an interrupted poll both give 0, and the caller tries again at the next pop
    // until its deadline.
    if (::ppoll(&p, 1, &wait, nullptr) <= 0)
        return 0;
    int r = 0;
    if (p.revents & POLLIN)
        r |= readable;
    if (p.revents & POLLOUT)
        r |= writable;
    if (p.revents & (POLLERR | POLLNVAL))
        r |= broken;
    // A hang-up with bytes still waiting is not broken yet: they are read first.
    if ((p.revents & POLLHUP) && !(p.revents & POLLIN))
        r |= broken;
    return r;
}

// Lines end in CRLF; each request has its own connection.
bool hdownloader::sendRequest(char const* method)
{
    std::string hostField = port == 80 ? host : host + ":" + std::to_string(port);
    out = std::string(method) + " " + encodePath(path) + " HTTP/1.1\r\nHost: " + hostField +
          "\r\nConnection: close\r\n\r\n";
    // A partial send counts as failure, as nothing keeps the rest for later. MSG_NOSIGNAL makes a
    // closed connection an error instead of a signal that would end the program.
    ssize_t n = ::send(sock, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n == ssize_t(out.size());
}

void hdownloader::onTimerPopped(std::uint32_t now)
{
    queue.stepping_ = this;
    // The range test relies on the order of the states, with connecting first and receiving last.
    if (st >= connecting && st <= receiving && Qor::clockAfter(now, transferDeadline)) {
        fail(kRecvTimeout);
        return;
    }
    switch (st) {
    case connecting:
        stepConnecting(now);
        break;
    case awaitingHead:
        stepAwaitingHead(now);
        break;
    case readyForGet:
        stepReadyForGet(now);
        break;
    case receiving:
        stepReceiving(now);
        break;
    default:
        break;
    }
}

// A connection being made: once it is up, the request goes. False while
// waiting or when the step failed (reported).
bool hdownloader::sendWhenConnected(std::uint32_t now, char const* method, char const* late, char const* broke)
{
    if (Qor::clockAfter(now, deadline))
        return fail(late);
    int r = readiness(true);
    if (!r)
        return false;
    int err = 0;
    socklen_t len = sizeof err;
    // A refused connect wakes the poll as well, so SO_ERROR must be read before the socket counts
    // as connected.
    if ((r & broken) || ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
        return fail(broke);
    if (!(r & writable))
        return false;
    if (!sendRequest(method))
        return fail(broke);
    deadline = now + kStateWait;
    return true;
}

void hdownloader::stepConnecting(std::uint32_t now)
{
    if (!sendWhenConnected(now, "HEAD", kConnectError, kConnectError))
        return;
    reply = std::make_unique<httpReply>(true);
    st = awaitingHead;
}

void hdownloader::stepAwaitingHead(std::uint32_t now)
{
    if (Qor::clockAfter(now, deadline)) {
        fail(kHeadTimeout);
        return;
    }
    int r = readiness(false);
    if (!(r & readable)) {
        if (r & broken)
            fail(kNotFound);
        return;
    }
    char buf[kStepBytes];
    ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
    // Nothing to read after all is no failure; the next pop tries again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Zero means that the server closed before its header was complete.
    if (n <= 0) {
        fail(kNotFound);
        return;
    }
    std::string ignored;
    std::size_t used = 0;
    httpReply::event e = reply->feed(buf, std::size_t(n), ignored, used);
    if (e == httpReply::event::more)
        return;
    if (e != httpReply::event::header || reply->status() < 200 || reply->status() > 299) {
        fail(kNotFound);
        return;
    }
    // 0 stands for an unknown length and switches off the checks against total in takeBody.
    total = reply->hasLength() ? reply->length() : 0;
    if (total > kMaxBody) {
        fail(kCorrupt);
        return;
    }
    // The HEAD request asked the server to close, so the GET needs a new connection. If a listener
    // ended the transfer, no socket may be opened for it.
    if (!tell([this](downloadListener* l) { l->onDownloadBegins(file.c_str(), static_cast<unsigned long>(total)); }) ||
        !openSocket())
        return;
    st = readyForGet;
    deadline = now + kStateWait;
}

void hdownloader::stepReadyForGet(std::uint32_t now)
{
    if (!sendWhenConnected(now, "GET", kInfoTimeout, kLost))
        return;
    reply = std::make_unique<httpReply>(false);
    received = 0;
    body.clear();
    st = receiving;
}

void hdownloader::stepReceiving(std::uint32_t now)
{
    // A transfer that stops sending has not delivered the file, whatever it
    // sent before.
    if (Qor::clockAfter(now, deadline)) {
        fail(kRecvTimeout);
        return;
    }
    int r = readiness(false);
    if (!(r & readable)) {
        if (r & broken)
            fail(kRecvError);
        return;
    }
    char buf[kStepBytes];
    ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n < 0) {
        fail(kRecvError);
        return;
    }
    deadline = now + kStateWait;
    std::string fresh;
    if (n == 0) {
        // A close can be the proper end of a body or an early one; the reply decides which event
        // it amounts to.
        takeBody(reply->closed(), fresh);
        return;
    }
    std::size_t off = 0;
    httpReply::event e;
    // One read can hold the header and the start of the body. With 300 bytes read and a header of
    // 180, the second round feeds the 120 bytes from off 180.
    do {
        std::size_t used = 0;
        e = reply->feed(buf + off, std::size_t(n) - off, fresh, used);
        off += used;
        if (e == httpReply::event::header) {
            // Tested before any body is kept, so a server's error page never ends up stored as the
            // file.
            if (reply->status() < 200 || reply->status() > 299) {
                fail(kNotFound);
                return;
            }
            // Refuses an announced size before collecting it. Chunked bodies and those without a
            // length are caught by the running sum in takeBody.
            if (reply->hasLength() && !reply->chunked() && reply->length() > kMaxBody) {
                fail(kCorrupt);
                return;
            }
        }
    } while (e == httpReply::event::header);
    takeBody(e, fresh);
}

// Keeps the new body bytes and acts on how the reply stands; false when
// the transfer ended (or was ended by the listener).
bool hdownloader::takeBody(httpReply::event e, std::string const& fresh)
{
    if (e == httpReply::event::bad)
        return fail(kBadData);
    // The sum is tested before the bytes are added, so body never grows past kMaxBody.
    if (e == httpReply::event::corrupt || body.size() + fresh.size() > kMaxBody)
        return fail(kCorrupt);
    body += fresh;
    received = body.size();
    // A length the HEAD reply announced holds for the body too, however the
    // GET reply frames it: a close that comes early is no whole file.
    if (total > 0 && received > total)
        return fail(kCorrupt);
    if (!fresh.empty() && !reply->chunked() &&
        !tell([this](downloadListener* l) { l->onDownloadChunk(file.c_str(), static_cast<unsigned long>(received)); }))
        return false;
    if (e != httpReply::event::complete)
        return true;
    // With 1000 bytes announced by the HEAD, a reply complete at 900 fails here; one that reached
    // 1001 has failed above.
    if (total > 0 && received != total)
        return fail(kBadData);
    finishFile();
    return false;
}

void hdownloader::finishFile()
{
    std::string why;
    closeSocket();
    // The file is stored before anyone is told, so a listener finds it in place.
    if (!storeDownload(file.c_str(), body, why)) {
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("Download of %s not stored: %s", file.c_str(), why.c_str());
        fail(kWriteError);
        return;
    }
    st = done;
    tellLast([](downloadListener* l, char const* name) { l->onDownloadComplete(name); });
    // If a listener cancelled this transfer, the cancel has already moved the queue on.
    if (stillRunning())
        beginNextTransfer();
}

// The result is false every time, so a step can end with "return fail(...)". The downloader is
// normally deleted by then, and callers must not touch its members.
bool hdownloader::fail(char const* text)
{
    st = failed;
    closeSocket();
    char message[1024];
    // Built in a local buffer, as the listeners may end this object while the text is in use.
    // Longer texts are cut at 1023 characters.
    std::snprintf(message, sizeof message, text, named.c_str());
    if (reply && !reply->problem().empty() && Qor::mApp::app)
        Qor::mApp::app->writeLog("Download of %s: %s", file.c_str(), reply->problem().c_str());
    tellLast([&message](downloadListener* l, char const* name) { l->onDownloadFailed(name, message); });
    if (stillRunning())
        beginNextTransfer();
    return false;
}

// The finished downloader leaves the queue and is deleted; the next one
// begins.
void hdownloader::beginNextTransfer()
{
    // The queue is reached through a local reference because the member goes with the delete. The
    // destructor unlinks this entry and clears current_, which leaves the next file at the head.
    httpDownloads& q = queue;
    delete this;
    if (q.head_ && !q.current_)
        q.head_->beginTransfer();
}

} // namespace lobbyClientNS
