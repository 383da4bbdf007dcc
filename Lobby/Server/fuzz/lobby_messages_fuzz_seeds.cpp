// Seeds for lobby_messages_fuzz: short sessions in the message driver's
// byte code (an operation byte: connection, routed id and step; then the
// step's own bytes) that log users in, chat, run groups, request games,
// pass through a trusted proxy, feed raw frames and let the clock run.
#include "qvSeedWriter.h"

#include <cstdint>
#include <string>

namespace {

enum Step { connect = 0, marker = 1, raw = 2, record = 3, clock = 6, drop = 7 };
enum Kind {
    login = 0,
    login2 = 1,
    login5 = 2,
    chat = 3,
    createGroup = 4,
    joinGroup = 5,
    leaveGroup = 6,
    listGroup = 7,
    replyJoin = 8,
    authentication = 9,
    isCasino = 10,
    requestGame = 11,
    keepAlive = 12,
    ping = 13,
    usersOk = 14,
    listPlayers = 15
};
// Indexes into the driver's names: "ann", "BOB", "cid", "", "g", "guest1",
// "QX Office", "Room", "room", "qxRoom", "A", "/who", "Guest~2".
enum Name { ann = 0, bob = 1, cid = 2, empty = 3, room = 7, qxRoom = 9, who = 11, guest2 = 12 };

struct Session {
    std::string s;
    // conn 0 and 1 are plain clients, 2 a trusted proxy; routed 1-2 are its users.
    Session& op(Step step, int conn, int routed = 0)
    {
        s += char((step << 4) | (routed << 2) | conn);
        return *this;
    }
    Session& bytes(std::initializer_list<int> b)
    {
        for (int v : b)
            s += char(v);
        return *this;
    }
    // A well-formed record: its kind, a good version, then its fields.
    Session& rec(int conn, Kind kind, std::initializer_list<int> fields, int routed = 0)
    {
        op(record, conn, routed);
        bytes({kind, 1});
        return bytes(fields);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    {
        Session t;
        t.op(connect, 0).rec(0, login, {5, ann});
        t.op(connect, 1).rec(1, login2, {6, bob, 2});
        t.rec(0, chat, {ann, who, 0}).rec(1, chat, {bob, cid, 1});
        t.op(clock, 0).bytes({10}).op(drop, 0).op(drop, 1);
        seeds.put("login_and_chat", t.s);
    }
    {
        Session t;
        t.op(connect, 0).rec(0, login5, {7, ann, cid, room, qxRoom, empty, guest2});
        t.op(connect, 1).rec(1, login, {8, bob});
        t.rec(0, createGroup, {room, 1, 2}).rec(1, joinGroup, {room});
        t.rec(0, replyJoin, {room, bob, 1}).rec(1, listGroup, {room});
        t.rec(1, leaveGroup, {room}).rec(0, leaveGroup, {room});
        seeds.put("groups", t.s);
    }
    {
        Session t;
        t.op(connect, 2).op(marker, 2).bytes({1});
        t.op(connect, 2, 1).rec(2, login, {9, ann}, 1);
        t.op(connect, 2, 2).rec(2, login, {10, empty}, 2);
        t.rec(2, chat, {ann, bob, 0}, 1).op(drop, 2, 1);
        seeds.put("trusted_proxy", t.s);
    }
    {
        Session t;
        t.op(connect, 0).rec(0, login, {11, guest2});
        t.rec(0, authentication, {cid}).rec(0, isCasino, {}).rec(0, requestGame, {1, qxRoom});
        t.rec(0, keepAlive, {}).rec(0, ping, {42}).rec(0, usersOk, {3}).rec(0, listPlayers, {0});
        seeds.put("game_requests", t.s);
    }
    {
        Session t; // raw frame bodies behind known ids, and an untrusted marker
        t.op(connect, 1).op(marker, 1).bytes({1});
        t.op(raw, 1).bytes({0, 6, 0, 0, 0, 1, 'a', 0});
        t.op(raw, 1).bytes({11, 3, 0xFF, 0xFF, 0xFF});
        seeds.put("raw_frames", t.s);
    }
    {
        Session t; // users left idle while the clock runs out their time
        t.op(connect, 0).rec(0, login, {12, ann});
        t.op(connect, 1).rec(1, login, {13, bob}).rec(1, createGroup, {room, 0, 0});
        for (int i = 0; i < 8; ++i)
            t.op(clock, 0).bytes({255});
        seeds.put("idle_timeouts", t.s);
    }
    return seeds.finish();
}
