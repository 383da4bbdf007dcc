// Drives the server with an arbitrary sequence of connections, records,
// raw lines, clock steps and drops taken from a byte string, and checks
// that nothing outlives its connections. Used by a randomized test and by
// the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lobbyServer.h"
#include "lobbyServerCodec.h"

namespace lobbydrive {

using namespace lobbyServerNS;

// Turns a byte string into server traffic and reports whether the server ends up empty. drive()
// opens three of these in-memory connections, then lets each op byte pick a connection, a routed
// id and an action. Incoming records pass through the codec before reaching onMessageReceived, and
// whatever the server answers comes back through sendMessage here, where it is encoded as a check
// and discarded. At the end all three connections are dropped and the server's lists and counts
// are examined, so the global server must be running and hold no users or groups when drive() is
// called.
class NullConn final : public Connection3 {
public:
    void release() override {}
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 0; }
    // Does not call back into the server: after the server hangs up, the sequence may still send
    // on this connection until a drop step or the final cleanup reports it gone.
    void disconnect(unsigned long) override {}
    int sendMessage(std::string* text, unsigned long, bool own) override
    {
        // With own set the text has been handed over and must be freed here; otherwise it still
        // belongs to the caller.
        if (own)
            delete text;
        return 1;
    }
    int sendMessage(unsigned long id, void* rec) override { return sendMessage(id, rec, 0); }
    int sendMessage(unsigned long id, void* rec, unsigned long) override
    {
        // Every record the server sends must encode.
        std::string* bytes = codec.encodeMessage(rec, id);
        // A trap stops the process at the faulty send, with the server's call still on the stack.
        // The record itself is not freed here; only the encoded bytes are.
        if (!bytes)
            __builtin_trap();
        delete bytes;
        return 1;
    }
    bool isTrusted() override { return trusted; }
    void setName(char const*) override {}
    void setKey(char const*) override {}

    MessageFactory codec;
    bool trusted = false;
};

// Ids for the raw frames, picked by a byte modulo the table's 20 entries, so 21 gives lobbyUser.
// lobbyUser3, lobbyUser4 and lobbyUserInfo3 are reached only this way, as no well-formed record
// below uses them.
constexpr unsigned long kIds[] = {
    lobbyMsg::lobbyPing.wire,           lobbyMsg::lobbyUser.wire,        lobbyMsg::lobbyChat.wire,
    lobbyMsg::lobbyGroupChat.wire,      lobbyMsg::lobbyCreateGroup.wire, lobbyMsg::lobbyJoinGroup.wire,
    lobbyMsg::lobbyLeaveGroup.wire,     lobbyMsg::lobbyListGroup.wire,   lobbyMsg::lobbyReplyJoinGroup.wire,
    lobbyMsg::lobbyAuthentication.wire, lobbyMsg::lobbyListPlayers.wire, lobbyMsg::lobbyUser2.wire,
    lobbyMsg::lobbyIsCasino.wire,       lobbyMsg::lobbyUser3.wire,       lobbyMsg::lobbyUser4.wire,
    lobbyMsg::lobbyRequestGame2.wire,   lobbyMsg::lobbyKeepAlive.wire,   lobbyMsg::lobbyUser5.wire,
    gameServerMsg::lobbyUserInfo3.wire, gameServerMsg::lobbyUsersOK.wire};

// Runs one sequence against the running server; `advanceClock(ms)` moves the
// clock. Returns false when a record or a count outlived the connections.
template <typename Advance>
bool drive(const uint8_t* data, size_t size, Advance advanceClock)
{
    NullConn conns[3];
    // Only the third connection is trusted, so one sequence can mix trusted and untrusted senders.
    conns[2].trusted = true;
    std::string info = "drive";
    for (auto& c : conns)
        server->onConnectionSucceeded(&c, 0, &info);
    MessageFactory codec;
    size_t i = 0;
    // Yields 0 once the input has run out, so a step cut short still completes with zero fields
    // and the loop then ends.
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        // One byte makes three choices. For example 0x65 (101) gives connection 101 % 3 = 2,
        // routed id 25 & 3 = 1 and action 6, the clock step.
        uint8_t op = next();
        NullConn& c = conns[op % 3];
        unsigned long rid = ((op >> 2) & 3) == 3 ? 0 : (op >> 2) & 3; // half 0, else a routed id
        switch ((op >> 4) % 8) {
        case 0:
            // May hit a connection that is already up, or announce a routed id on it.
            server->onConnectionSucceeded(&c, rid, &info);
            break;
        case 1: {
            std::string marker = next() & 1 ? kProxyMarker : "junk";
            server->onMessageReceived(&marker, &c, rid);
            break;
        }
        case 2: {
            // Raw bytes behind a frame head: whatever the codec makes of them.
            unsigned long id = kIds[next() % (sizeof kIds / sizeof kIds[0])];
            // The length is an upper limit: the loop below also stops at the end of the input.
            size_t len = next();
            std::string frame = "wKzR";
            // The id follows the head as four bytes, highest first.
            for (int s = 24; s >= 0; s -= 8)
                frame += char((id >> s) & 0xFF);
            for (size_t k = 0; k < len && i < size; ++k)
                frame += char(next());
            unsigned long got = 0;
            void* rec = codec.decodeMessage(&frame, &got);
            // Bytes the codec turns down never reach the server. A decoded record stays the
            // driver's and is freed as the char array it was allocated as.
            if (rec) {
                server->onMessageReceived(got, rec, &c, rid);
                delete[] static_cast<char*>(rec);
            }
            break;
        }
        // Three of the eight actions land here, so well-formed records outnumber any other step.
        case 3:
        case 4:
        case 5: {
            // A well-formed record with fields from small dictionaries, sent
            // through the codec as a client would send it.
            static const char* const kNames[] = {"ann",  "BOB",  "cid",    "",  "g",    "guest1", "QX Office",
                                                 "Room", "room", "qxRoom", "A", "/who", "Guest~2"};
            // The record fields are plain char*, hence the cast; these are string literals, so
            // nothing may write through them.
            auto name = [&] { return const_cast<char*>(kNames[next() % (sizeof kNames / sizeof kNames[0])]); };
            auto word = [&] { return uint32_t(next()); };
            uint8_t kind = next() % 16;
            std::unique_ptr<std::string> bytes;
            auto enc = [&](unsigned long id, void* r) { bytes.reset(codec.encodeMessage(r, id)); };
            uint32_t goodVersion = 3u << 24 | 2u << 16 | 1u << 8 | 9u;
            // Three values in four give 0x03020109, the version the login tests see accepted, so
            // most logins get past the version check. The bytes are drawn for every kind, even
            // those without a version.
            uint32_t version = next() % 4 ? goodVersion : word() << 24 | word() << 16 | word() << 8 | word();
            switch (kind) {
            case 0: {
                tag_lobbyUser r{word(), name(), false, version};
                enc(lobbyMsg::lobbyUser.wire, &r);
                break;
            }
            case 1: {
                tag_lobbyUser2 r{word(), name(), false, version, mUShort(next() % 4)};
                enc(lobbyMsg::lobbyUser2.wire, &r);
                break;
            }
            case 2: {
                tag_lobbyUser5 r{word(), name(), false, version, 3, name(), name(), name(), name(), name()};
                enc(lobbyMsg::lobbyUser5.wire, &r);
                break;
            }
            case 3: {
                tag_lobbyChat r{0, name(), name()};
                // Both chat messages share one record layout; the low bit of the next byte picks
                // the id.
                enc(next() & 1 ? lobbyMsg::lobbyChat.wire : lobbyMsg::lobbyGroupChat.wire, &r);
                break;
            }
            case 4: {
                tag_lobbyCreateGroup r{name(), mUShort(next() % 2), 0, mUShort(next() % 4)};
                enc(lobbyMsg::lobbyCreateGroup.wire, &r);
                break;
            }
            case 5: {
                tag_lobbyJoinGroup r{name()};
                enc(lobbyMsg::lobbyJoinGroup.wire, &r);
                break;
            }
            case 6: {
                tag_lobbyLeaveGroup r{name()};
                enc(lobbyMsg::lobbyLeaveGroup.wire, &r);
                break;
            }
            case 7: {
                tag_lobbyListGroup r{name()};
                enc(lobbyMsg::lobbyListGroup.wire, &r);
                break;
            }
            case 8: {
                tag_lobbyReplyJoinGroup r{name(), name(), bool(next() & 1)};
                enc(lobbyMsg::lobbyReplyJoinGroup.wire, &r);
                break;
            }
            case 9: {
                tag_lobbyAuthentication r{name(), 0, nullptr};
                enc(lobbyMsg::lobbyAuthentication.wire, &r);
                break;
            }
            case 10: {
                tag_lobbyIsCasino r{true};
                enc(lobbyMsg::lobbyIsCasino.wire, &r);
                break;
            }
            case 11: {
                tag_lobbyRequestGame2 r{uint32_t(next() % 3), name(), 0};
                enc(lobbyMsg::lobbyRequestGame2.wire, &r);
                break;
            }
            case 12: {
                tag_lobbyKeepAlive r;
                enc(lobbyMsg::lobbyKeepAlive.wire, &r);
                break;
            }
            case 13: {
                tag_lobbyPing r{1, word()};
                enc(lobbyMsg::lobbyPing.wire, &r);
                break;
            }
            case 14: {
                tag_lobbyUsersOK r{word()};
                enc(gameServerMsg::lobbyUsersOK.wire, &r);
                break;
            }
            default: {
                tag_lobbyListPlayers r{word()};
                enc(lobbyMsg::lobbyListPlayers.wire, &r);
                break;
            }
            }
            unsigned long got = 0;
            // Decoding the encoded bytes gives the server a record built by the codec, not the
            // local one with its pointers to literals.
            void* rec = bytes ? codec.decodeMessage(bytes.get(), &got) : nullptr;
            if (rec) {
                server->onMessageReceived(got, rec, &c, rid);
                delete[] static_cast<char*>(rec);
            }
            break;
        }
        case 6:
            // Moves 0 to 127500 ms in half-second steps, enough to pass the 5, 25 and 30 second
            // login deadlines in one go. A zero byte gives a heartbeat with no time passed.
            advanceClock(uint32_t(next()) * 500);
            server->heartBeat(0);
            break;
        case 7:
            server->onConnectionDropped(1, &c, rid);
            break;
        }
    }
    // Only id 0 is dropped, so users under routed ids 1 and 2 have to go with their connection.
    // Some connections may already have been dropped by the sequence.
    for (auto& c : conns)
        server->onConnectionDropped(1, &c, 0);
    // The connections are locals of this function, so a user still pointing at one would dangle
    // after the return. Walking the list catches such a record even if the count says zero.
    for (userQueue* u = server->ctx.users.getHead(); u; u = u->getNext())
        for (auto& c : conns)
            if (u->getConnection() == &c)
                return false;
    return server->userCount == 0 && server->groupCount == 0 && server->ctx.groups.getHead() == nullptr;
}

} // namespace lobbydrive
