// A connection of the networking library's interface that a program drives
// itself, in process: what the program sends is encoded through the codec
// object it handed to connect() and kept as frame bytes; frames handed in
// are decoded through the same codec and given to the program's listener,
// as the library would. The block of a record whose handler returned 0 is
// left to the program. A server-side user hands the connection the
// server's codec at construction, as the library holds it for a connection
// the server accepted, and reads back what the server sent by record type.
// A module object whose "newConnection3" gives the connection stands in for
// the library. The slots harness replays recorded exchanges over it; the
// test kits' fake connection is this one.
#ifndef QV_LOOPNET_LOOPCONNECTION_H
#define QV_LOOPNET_LOOPCONNECTION_H

#include <Connection3.h>
#include <MessageFactory.h>
#include <mModule.h>
#include <messageIds.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace loopnet {

class LoopConnection3 : public Connection3 {
public:
    struct frame {
        unsigned long id;
        std::string bytes;
        unsigned long routingId = 0;
        bool toConnection = false; // sent with the send that names no routing id
    };
    explicit LoopConnection3(MessageCodec* c = nullptr) : codec(c) {}
    LoopConnection3(LoopConnection3 const&) = delete;
    LoopConnection3& operator=(LoopConnection3 const&) = delete;
    virtual ~LoopConnection3()
    {
        for (auto const& [madeBy, block] : decoded)
            madeBy->releaseMessage(block);
    }

    // Callbacks the connection makes, as the library's poll would.
    void succeed(unsigned long id = 7)
    {
        connId = id;
        if (listener)
            listener->onConnectionSucceeded(this, id, nullptr);
    }
    void fail(int reason = vorskUnreachable)
    {
        if (listener)
            listener->onConnectionFailed(reason);
    }
    void drop(int reason = vorskPeerClosed)
    {
        if (listener)
            listener->onConnectionDropped(reason, this, connId);
    }
    // Decodes a frame and hands it to the message listener; the handler's
    // result, or -1 when the codec refused the frame.
    int deliver(std::string bytes)
    {
        if (!codec || !messages)
            return -1;
        unsigned long id = 0;
        void* block = codec->decodeMessage(&bytes, &id);
        if (!block)
            return -1;
        int keep = messages->onMessageReceived(id, block, this, connId);
        if (keep != 0)
            codec->releaseMessage(block);
        return keep;
    }
    // Encodes a record through the program's codec and delivers it.
    int deliver(unsigned long id, void* record)
    {
        if (!codec)
            return -1;
        std::unique_ptr<std::string> bytes(codec->encodeMessage(record, id));
        return bytes ? deliver(*bytes) : -1;
    }

    size_t count(unsigned long id) const
    {
        size_t n = 0;
        for (frame const& f : sent)
            n += f.id == id;
        return n;
    }
    template <uint32_t N>
    size_t count(qvMsgId<N> id) const
    {
        return count(id.wire);
    }
    // The i-th record of its type sent, decoded through the codec (kept by
    // the connection), or null.
    template <typename Record>
    Record* get(size_t i = 0)
    {
        std::string bytes = bytesOf(qvIdOf<Record>.wire, i);
        if (bytes.empty() || !codec)
            return nullptr;
        unsigned long id = 0;
        void* block = codec->decodeMessage(&bytes, &id);
        if (!block)
            return nullptr;
        decoded.emplace_back(codec, block);
        return static_cast<Record*>(block);
    }
    void clear() { sent.clear(); }
    // The bytes of the i-th frame sent with the id ("" when none).
    std::string bytesOf(unsigned long id, size_t i = 0) const
    {
        for (frame const& f : sent)
            if (f.id == id && i-- == 0)
                return f.bytes;
        return std::string();
    }

    void release() override { ++releases; }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const* s, ConnectionListener3* l, MessageCodec* c, MessageListener3* m, int, int) override
    {
        service = s ? s : "";
        listener = l;
        codec = c;
        messages = m;
        ++connects;
        return 1;
    }
    void disconnect(unsigned long) override { ++disconnects; }
    int sendMessage(std::string* text, unsigned long, bool own) override
    {
        texts.push_back(*text);
        if (own)
            delete text;
        return 1;
    }
    int sendMessage(unsigned long id, void* record) override { return keep(id, record, 0, true); }
    int sendMessage(unsigned long id, void* record, unsigned long routingId) override
    {
        return keep(id, record, routingId, false);
    }
    // Bytes the program made itself: kept as they are; the program frees them.
    int sendEncoded(unsigned long id, void*, std::string const& bytes, unsigned long routingId) override
    {
        ++sentAsBytes;
        sent.push_back(frame{id, bytes, routingId, false});
        return 1;
    }
    bool isTrusted() override { return trusted; }
    void setName(char const* n) override { name = n ? n : ""; }
    void setKey(char const* k) override { key = k ? k : ""; }
    void setFrameLimit(unsigned long bytes) override { frameLimit = bytes; }

    std::vector<frame> sent;
    std::vector<std::string> texts;
    std::string name, key, service;
    ConnectionListener3* listener = nullptr;
    MessageCodec* codec = nullptr;
    MessageListener3* messages = nullptr;
    unsigned long connId = 0;
    int connects = 0, disconnects = 0, releases = 0;
    // Whether the peer proved a server key, as the library would report it.
    bool trusted = false;
    // The cap the program last set; a new client's starts at the login cap.
    unsigned long frameLimit = vorskLoginFrameLimit;
    // Records handed over whole, which the library encodes (and frees) itself,
    // and records handed over as the program's own bytes.
    int sentAsRecords = 0, sentAsBytes = 0;

private:
    // Each block with the codec that made it: only that codec may free it (a
    // module's codec allocates with the module's own allocator), and the user
    // may hand the connection another codec in between.
    std::vector<std::pair<MessageCodec*, void*>> decoded;

    int keep(unsigned long id, void* record, unsigned long routingId, bool toConnection)
    {
        ++sentAsRecords;
        if (!codec)
            return 0;
        std::unique_ptr<std::string> bytes(codec->encodeMessage(record, id));
        if (!bytes)
            return 0;
        sent.push_back(frame{id, *bytes, routingId, toConnection});
        return 1;
    }
};

// A module object standing in for a loaded library or game module: its
// "newConnection3" gives `connection` (or nothing when `withFactory` is
// false); resources come from an optional folder of "<TYPE>/<id>" files.
class LoopNetModule : public Qor::mModule {
public:
    explicit LoopNetModule(char const* plain = "Vorsk3") : plainName(plain) {}
    void* getEntryPoint(char const* entry) override
    {
        if (withFactory && std::string(entry) == "newConnection3")
            return reinterpret_cast<void*>(&make);
        return nullptr;
    }
    Qor::mDir* getModuleDirectory() const override { return nullptr; }
    std::string getModuleName() override { return plainName; }
    mVersion getVersion() override { return mVersion{}; }
    std::string loadString(short) override { return std::string(); }
    char const* getPlainName() override { return plainName.c_str(); }
    Qor::mIMemFile* loadResource(QorvaResType kind, short id) override
    {
        if (rsrcDir.empty())
            return nullptr;
        return readResource(rsrcDir, resTypeName(kind), id);
    }
    void unload() override {}

    bool withFactory = true;
    std::string plainName;
    std::string rsrcDir;
    static inline Connection3* connection = nullptr;

private:
    static Connection3* make() { return connection; }
};

} // namespace loopnet

#endif
