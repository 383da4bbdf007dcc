// Lobby server and game server, 400-429.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_GAMESERVER_H
#define QV_PROTOCOL_RECORDS_GAMESERVER_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_REC_DONTUSE_lobbyUserInfo                                              \
    QV_F(mULong, refNumber) QV_VR(mUShort, seatPlayer, playerCount, players)        \
    QV_A(cString, texts, 3) QV_F(bool, flag) QV_V(mUShort, mULong, valueCount, values) \
    QV_F(mULong, value)
#define QV_REC_lobbyUsersOK QV_F(mULong, refNumber)
#define QV_REC_lobbySquelchUser QV_F(cString, guidName) QV_F(bool, squelch)
#define QV_REC_lobbyKickUser QV_F(cString, guidName)
// Record 419 expands this macro in place, so a field added here lands there too. None may be named
// proxy, or the two would clash in that record.
#define QV_REC_lobbySysOpCommand \
    QV_F(cString, guidName) QV_F(cString, command) QV_F(mULong, commandId)
#define QV_REC_lobbyBroadcastMsg QV_F(cString, text)
#define QV_REC_lobbySendPrivateMsg \
    QV_F(cString, recipientGuid) QV_F(cString, senderName) QV_F(cString, text)
// value stands between the command number and the text, so a reader has to take it even if it has
// no use for it. Record 415 holds this record whole, as its member result.
#define QV_REC_lobbySysopResult                                                   \
    QV_F(cString, hostGuid) QV_F(mULong, commandNumber) QV_F(mULong, value)         \
    QV_F(cString, resultText)
#define QV_REC_lobbyUserDelayed QV_F(cString, userName) QV_F(mLong, value)
#define QV_REC_unused_lobbyGetPlayerStats \
    QV_F(mULong, value1) QV_F(mULong, value2) QV_F(cString, text)
#define QV_REC_unused_lobbyPlayerStats \
    QV_F(mULong, value) QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyUserResign QV_F(cString, text)
// Not an extension of 400: that form has three strings after the players and this one has a single
// string, so the layouts part after the first string. The old flag, list and value follow, then
// text2, two more flags and text3.
#define QV_REC_DONTUSE_lobbyUserInfo2                                             \
    QV_F(mULong, refNumber) QV_VR(mUShort, seatPlayer, playerCount, players)        \
    QV_F(cString, text1) QV_F(bool, flag1) QV_V(mUShort, mULong, valueCount, values) \
    QV_F(mULong, value) QV_F(cString, text2) QV_F(bool, flag2) QV_F(bool, flag3)     \
    QV_F(cString, text3)
#define QV_REC_lobbyKillReservation QV_F(cString, reservation)
// The proxy string comes first and the wrapped record follows as a member, so its fields are
// reached through info, and a change to 400 changes 414 with it.
#define QV_REC_DONTUSE_lobbyUserInfo_Proxy QV_F(cString, proxy) QV_R(DONTUSE_lobbyUserInfo, info)
#define QV_REC_lobbySysopResult_Proxy QV_F(cString, proxy) QV_R(lobbySysopResult, result)
#define QV_REC_lobbyUserDelayed_Proxy QV_F(cString, proxy) QV_R(lobbyUserDelayed, delayed)
#define QV_REC_DONTUSE_lobbyUserInfo2_Proxy QV_F(cString, proxy) QV_R(DONTUSE_lobbyUserInfo2, info)
// The number comes before the string here, unlike the other proxy forms.
#define QV_REC_lobbyUsersOK_Proxy QV_F(mULong, refNumber) QV_F(cString, proxy)
// The fields of 404 stand directly in this record.
#define QV_REC_lobbySysOpCommand_Proxy QV_F(cString, proxy) QV_REC_lobbySysOpCommand
#define QV_REC_lobbyDealerChat QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyMigrateUsers QV_F(cString, text1) QV_F(cString, text2)
// One gameIndex replaces the counted list of values that 400 and 412 have. The numbers in text10,
// text13 and flag16 are field positions, with the player list counted as one: refNumber is 1,
// players 2, reservationId 3, and so on to lobbyName at 15. A field put in the middle would make
// these names wrong and shift what an existing reader finds behind it; one added at the end leaves
// the earlier fields in place.
#define QV_REC_lobbyUserInfo3                                                     \
    QV_F(mULong, refNumber) QV_VR(mUShort, seatPlayer, playerCount, players)        \
    QV_F(cString, reservationId) QV_F(cString, seatWithUser)                        \
    QV_F(cString, seatWithGroup) QV_F(cString, lobbyGroupName)                      \
    QV_F(cString, options) QV_F(bool, privateGame) QV_F(mULong, gameIndex)          \
    QV_F(cString, text10) QV_F(bool, joiner) QV_F(bool, practice)                   \
    QV_F(cString, text13) QV_F(cString, owner) QV_F(cString, lobbyName)            \
    QV_F(bool, flag16)
#define QV_REC_lobbyUserInfo3_Proxy QV_F(cString, proxy) QV_R(lobbyUserInfo3, info)
#define QV_REC_lobbyRegisterGroupListener QV_A(cString, texts, 3)
// The member count is the second of the two i32 fields.
#define QV_REC_lobbyGameGroupUpdate                                               \
    QV_F(cString, text1) QV_A(cString, texts, 3) QV_A(bool, flags, 2)               \
    QV_F(mLong, value) QV_VR(mLong, lobbyGameGroupUser, userCount, users)
#define QV_REC_lobbyLostServer QV_F(cString, serverName)
#define QV_REC_lobbyOpenConn QV_F(cString, serverName)
#define QV_REC_lobbyGameKeepAlive

// The records stand in the order of their numbers, 400-428. One that is held by another comes
// before its holder, as 400 before 414 and 422 before 423; keep that order when adding a record.
#define QV_RECORDS_GAMESERVER(R)                                                  \
    R(DONTUSE_lobbyUserInfo) R(lobbyUsersOK) R(lobbySquelchUser) R(lobbyKickUser)   \
    R(lobbySysOpCommand) R(lobbyBroadcastMsg) R(lobbySendPrivateMsg)                \
    R(lobbySysopResult) R(lobbyUserDelayed) R(unused_lobbyGetPlayerStats)           \
    R(unused_lobbyPlayerStats) R(lobbyUserResign) R(DONTUSE_lobbyUserInfo2)          \
    R(lobbyKillReservation) R(DONTUSE_lobbyUserInfo_Proxy)                          \
    R(lobbySysopResult_Proxy) R(lobbyUserDelayed_Proxy)                             \
    R(DONTUSE_lobbyUserInfo2_Proxy) R(lobbyUsersOK_Proxy)                           \
    R(lobbySysOpCommand_Proxy) R(lobbyDealerChat) R(lobbyMigrateUsers)              \
    R(lobbyUserInfo3) R(lobbyUserInfo3_Proxy) R(lobbyRegisterGroupListener)         \
    R(lobbyGameGroupUpdate) R(lobbyLostServer) R(lobbyOpenConn) R(lobbyGameKeepAlive)

// The slots client knows 400-428 only.
#define QV_IDS_GAMESERVER(M) QV_IDS_GAMESERVER_HANDOVER(M) M(429, DBPlayerRating, 0)
// The number tells a reader which layout the bytes have, so a changed layout gets a new number and
// the old one stays, as 412 and 422 stand beside 400. A message added here reaches the slots
// client as well; one it should not know goes beside 429.
#define QV_IDS_GAMESERVER_HANDOVER(M)                                             \
    M(400, DONTUSE_lobbyUserInfo, 1024) M(401, lobbyUsersOK, 16)                    \
    M(402, lobbySquelchUser, 0) M(403, lobbyKickUser, 0)                            \
    M(404, lobbySysOpCommand, 0) M(405, lobbyBroadcastMsg, 0)                       \
    M(406, lobbySendPrivateMsg, 0) M(407, lobbySysopResult, 0)                      \
    M(408, lobbyUserDelayed, 0) M(409, unused_lobbyGetPlayerStats, 0)               \
    M(410, unused_lobbyPlayerStats, 0) M(411, lobbyUserResign, 0)                   \
    M(412, DONTUSE_lobbyUserInfo2, 1024) M(413, lobbyKillReservation, 0)            \
    M(414, DONTUSE_lobbyUserInfo_Proxy, 1024) M(415, lobbySysopResult_Proxy, 0)     \
    M(416, lobbyUserDelayed_Proxy, 0) M(417, DONTUSE_lobbyUserInfo2_Proxy, 1024)    \
    M(418, lobbyUsersOK_Proxy, 16) M(419, lobbySysOpCommand_Proxy, 0)               \
    M(420, lobbyDealerChat, 0) M(421, lobbyMigrateUsers, 0)                         \
    M(422, lobbyUserInfo3, 1024) M(423, lobbyUserInfo3_Proxy, 1024)                 \
    M(424, lobbyRegisterGroupListener, 0) M(425, lobbyGameGroupUpdate, 0)           \
    M(426, lobbyLostServer, 0) M(427, lobbyOpenConn, 0)                             \
    M(428, lobbyGameKeepAlive, 0)

// Built from the full list, so this family has 429 in addition to the 29 messages of the handover
// list.
QV_MESSAGE_FAMILY(gameServerMsg, QV_IDS_GAMESERVER)

// clang-format on
#endif
