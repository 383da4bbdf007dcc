// Feeds arbitrary bytes to the accepting side of the TCP transport: either
// from the first byte on (handshake parsing), or after a real handshake
// (frame parsing, routing, records and text). No crash, no overread, and the
// core never buffers more than its caps.
#include "auth.h"
#include "core.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

std::string* MessageFactory::encodeMessage(void*, unsigned long)
{
    return nullptr;
}
// Input under 8 bytes is refused with null; anything longer yields id 1 and an uninitialised block
// of the same length, 12 bytes for 12.
void* MessageFactory::decodeMessage(std::string* bytes, unsigned long* id)
{
    if (bytes->size() < 8)
        return nullptr;
    *id = 1;
    return new char[bytes->size()];
}
void MessageFactory::releaseMessage(void* record)
{
    // The array form matches the new char[] in decodeMessage.
    delete[] static_cast<char*>(record);
}

namespace {

struct Quiet final : MessageListener3, ConnectionListener3 {
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    // Returning 1 leaves the block to the library, which frees it through releaseMessage; 0 would
    // leak one block per record.
    int onMessageReceived(unsigned long, void*, Connection3*, unsigned long) override { return 1; }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override {}
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
};

vorsk::Core* core()
{
    // Built on the first call and kept for the whole process, so whatever one input left behind
    // would reach the next.
    static vorsk::Core* c = [] {
        auto* k = new vorsk::Core(vorsk::Mode::online);
        k->setListenPort(0);
        k->limits.maxFrame = 4096;
        static Quiet q;
        static MessageFactory f;
        Connection3* l = k->newConnection();
        l->listen("svc", &q, 0, &f, &q);
        return k;
    }();
    return c;
}

bool readFrame(int fd, vorsk::Core* k, std::string& payload)
{
    // The reader lives for one call: bytes that arrive behind the first frame are lost with it.
    vorsk::FrameReader in(1 << 16);
    uint8_t type;
    uint32_t rid;
    for (int i = 0; i < 100; ++i) {
        k->pump(0);
        char buf[512];
        // The core runs on this same thread, so a blocking read would stop the pump that produces
        // the answer.
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            in.append(buf, size_t(n));
        if (in.next(type, rid, payload) == vorsk::FrameReader::gotFrame)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vorsk::Core* k = core();
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv) != 0)
        return 0;
    k->acceptSocket(sv[0], "fuzz");
    // Only the low bit selects the mode, so 1 and 3 both run the handshake; this byte itself is
    // not sent.
    if (data[0] & 1) {
        std::string p;
        p.push_back(char(vorsk::kProtocolVersion));
        vorsk::putStr(p, "fuzzer");
        vorsk::putStr(p, "svc");
        std::string f;
        vorsk::appendFrame(f, vorsk::fHello, 0, p);
        send(sv[1], f.data(), f.size(), MSG_NOSIGNAL);
        std::string nonce;
        if (readFrame(sv[1], k, nonce)) {
            f.clear();
            // The proof uses the nonce just read, an empty key and the same two names as the
            // hello.
            vorsk::appendFrame(f, vorsk::fProof, 0, vorsk::makeProof("", nonce, "fuzzer", "svc"));
            send(sv[1], f.data(), f.size(), MSG_NOSIGNAL);
            std::string welcome;
            readFrame(sv[1], k, welcome);
        }
    }
    size_t off = 1;
    while (off < size) {
        // A short write advances by what was taken, and the pump lets the core drain the socket
        // before the next. MSG_NOSIGNAL gives an error instead of a fatal SIGPIPE once the core
        // has closed its end.
        ssize_t n = send(sv[1], data + off, size - off, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        off += size_t(n);
        k->pump(0);
    }
    for (int i = 0; i < 4; ++i)
        k->pump(0);
    close(sv[1]);
    for (int i = 0; i < 50 && k->socketCount() > 0; ++i)
        k->pump(0);
    // Every socket and every connection of a closed peer is gone again (the
    // listening connection stays).
    if (k->socketCount() != 0 || k->connectionCount() != 1)
        __builtin_trap();
    return 0;
}
