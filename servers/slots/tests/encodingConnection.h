// A connection for the spin benchmarks: it encodes what it is sent, as a
// real connection does, and sends nothing on.
#pragma once

#include <Connection3.h>

#include <memory>
#include <string>

#include "slotsResult.h"

namespace slotstest {

class encodingConnection final : public Connection3 {
public:
    size_t bytes = 0;
    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 1; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string*, unsigned long, bool) override { return 1; }
    int sendMessage(unsigned long id, void* record) override { return sendMessage(id, record, 0); }
    int sendMessage(unsigned long id, void* record, unsigned long) override
    {
        std::unique_ptr<std::string> s(QV_SERVER_NS::qvEncodeMessage(record, id));
        bytes += s ? s->size() : 0;
        return 1;
    }
    bool isTrusted() override { return false; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
};

} // namespace slotstest
