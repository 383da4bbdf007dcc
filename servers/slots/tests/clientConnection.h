// A client's connection as the slots server sees it: the test kit's fake
// connection, holding the server's codec as the networking library holds it
// for a connection the server accepted, so that what the server sends is
// encoded as on the wire and can be decoded again for inspection.
#pragma once

#include <MessageFactory.h>

#include <string>

#include "fakeConnection3.h"
#include "slotsResult.h"

namespace slotstest {

class slotsServerCodec final : public MessageCodec {
public:
    std::string* encodeMessage(void* record, unsigned long id) override
    {
        return QV_SERVER_NS::qvEncodeMessage(record, id);
    }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        return QV_SERVER_NS::qvDecodeMessage(data, id);
    }
    void releaseMessage(void* record) override { delete[] static_cast<char*>(record); }
};

class recordingConnection final : public testkit::FakeConnection3 {
public:
    recordingConnection() : FakeConnection3(&codec()) {}

private:
    static slotsServerCodec& codec()
    {
        static slotsServerCodec c;
        return c;
    }
};

} // namespace slotstest
