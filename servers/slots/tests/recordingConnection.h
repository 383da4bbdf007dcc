// A connection that keeps what the server sends through it: each record is
// encoded by the slots server's codec, as the networking library would, and
// can be decoded again for inspection.
#pragma once

#include <Connection3.h>

#include <memory>
#include <string>
#include <vector>

#include "slotsResult.h"

namespace slotstest {

using namespace QV_SERVER_NS;

struct sentMessage {
    unsigned long id;
    unsigned long routingId;
    bool toConnection;  // sent with the send that names no routing id
    std::string bytes;
};

class recordingConnection final : public Connection3 {
public:
    std::vector<sentMessage> sent;
    std::vector<std::string> texts;
    int disconnects = 0, releases = 0;
    bool trusted = false;
    static constexpr unsigned long kLoginFrameCap = 4096;
    unsigned long frameLimit = kLoginFrameCap;  // 0 once the server lifted the cap

    void release() override { ++releases; }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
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
    bool isTrusted() override { return trusted; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
    void setFrameLimit(unsigned long bytes) override { frameLimit = bytes; }

    template <uint32_t N>
    size_t count(qvMsgId<N> id) const
    {
        return count(id.wire);
    }
    size_t count(unsigned long id) const
    {
        size_t n = 0;
        for (const sentMessage& m : sent)
            n += m.id == id;
        return n;
    }
    // The i-th message of the id, decoded (owned by the connection).
    template <typename Record>
    Record* get(size_t i = 0)
    {
        size_t seen = 0;
        for (sentMessage& m : sent) {
            if (m.id != qvIdOf<Record>.wire || seen++ != i)
                continue;
            unsigned long id = 0;
            blocks.emplace_back(static_cast<char*>(qvDecodeMessage(&m.bytes, &id)));
            return reinterpret_cast<Record*>(blocks.back().get());
        }
        return nullptr;
    }
    void clear() { sent.clear(); }

private:
    std::vector<std::unique_ptr<char[]>> blocks;

    int keep(unsigned long id, void* record, unsigned long routingId, bool toConnection)
    {
        std::unique_ptr<std::string> bytes(qvEncodeMessage(record, id));
        if (!bytes)
            return 0;
        sent.push_back(sentMessage{id, routingId, toConnection, *bytes});
        return 1;
    }
};

} // namespace slotstest
