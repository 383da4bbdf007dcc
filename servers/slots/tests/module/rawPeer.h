// The raw slots client of the module tests and their host: a codec that hands message
// bodies through as they are, and a peer that keeps what it receives, for
// clients written from the wire layout, independently of the codec.
#pragma once

#include <Connection3.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostOverTcp.h"
#include "lobbyServerCodec.h"
#include "wireBytes.h"

namespace slotsmodtest {

using namespace lobbyServerNS;
using namespace wire;

// A codec object that hands message bodies through as they are: the record
// given to a send is the body's bytes; a received message arrives as its
// length and body in one block.
class rawCodec final : public MessageCodec {
public:
    std::string* encodeMessage(void* record, unsigned long id) override
    {
        return new std::string(head(uint32_t(id)) + *static_cast<std::string*>(record));
    }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        if (data->size() < 8 || data->compare(0, 4, "wKzR") != 0)
            return nullptr;
        *id = read32(*data, 4);
        uint32_t n = uint32_t(data->size() - 8);
        char* block = new char[n + 4];
        std::memcpy(block, &n, 4);
        std::memcpy(block + 4, data->data() + 8, n);
        return block;
    }
    void releaseMessage(void* record) override { delete[] static_cast<char*>(record); }
};

struct received {
    unsigned long id;
    std::string body;
};

class Peer final : public MessageListener3, public ConnectionListener3 {
public:
    explicit Peer(Connection3* c) : conn(c) {}
    void onMessageReceived(std::string* text, Connection3*, unsigned long) override { texts.push_back(*text); }
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long) override
    {
        if (raw) {
            uint32_t n;
            std::memcpy(&n, rec, 4);
            got.push_back({id, std::string(static_cast<char*>(rec) + 4, n)});
        } else if (id == qvIdOf<tag_lobbyGoToGameIx2>.wire) {
            reservation = static_cast<tag_lobbyGoToGameIx2*>(rec)->reservationId;
        }
        ids.push_back(id);
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int) override { failed = true; }
    void onConnectionDropped(int, Connection3*, unsigned long) override { dropped = true; }
    void sendRaw(unsigned long id, std::string body) { conn->sendMessage(id, &body); }
    size_t count(unsigned long id) const
    {
        size_t n = 0;
        for (unsigned long i : ids)
            n += i == id;
        return n;
    }
    const received* last(unsigned long id) const
    {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }

    Connection3* conn;
    bool raw = false, up = false, failed = false, dropped = false;
    std::vector<unsigned long> ids;
    std::vector<received> got;
    std::vector<std::string> texts;
    std::string reservation;
};

inline std::string user3(const std::string& name, const std::string& reservation)
{
    return u32(0) + str(name) + str("") + str(name) + str(reservation) + str("") + str("") + std::string(1, '\0') +
           str("");
}

// The host with the lobby's add-on file for the slots game.
class SlotsOverTcp : public testkit::HostOverTcp {
protected:
    SlotsOverTcp()
        : HostOverTcp({"addon3slots.txt",
                       "1\n100\nSpindrel\nslots_client\nTavrel Slots\n0\n1\nslots\nslots\n0\ndefault\n0\n",
                       "qvslotstcp", "slotstcptest"})
    {
    }
};

} // namespace slotsmodtest
