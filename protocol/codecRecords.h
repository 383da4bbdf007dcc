// The message catalogue, written once: every record's fields in wire order,
// and every family's ids with the record and the initial decode-block
// capacity of each. Everything else (record types, encoders, decoders, the id
// table, test fill and comparison) is generated from these lists by
// codecInstance.h / codecInstance.inc.
//
// Field forms (only expanded while a generator has them defined):
//   QV_F(type, name)                       one base-type field
//   QV_A(type, name, n)                    n base-type fields held as an array
//   QV_R(record, name)                     a nested record, inline
//   QV_RA(record, name, n)                 n nested records held as an array
//   QV_V(countType, type, countName, name) count, then count base-type values
//   QV_VR(countType, record, countName, name) count, then count records
//   QV_FA(type, name, alias)               one base-type field that code may
//                                          also reach by an older name
// Base types: bool int mLong mULong mShort mUShort mByte mUByte mI64
// mLongLong cString. A record named X is the type tag_X.
//
// Record lists R(name) are in dependency order: a record comes after the
// records it nests. Id lists are M(id, name, initialCapacity), 0 = 1024.
//
// Records 216 (token), 1022 (confirmation code), 1053 (token) and 1055
// (ticket) carry secrets: no code may log or dump them.
#ifndef QV_PROTOCOL_CODECRECORDS_H
#define QV_PROTOCOL_CODECRECORDS_H

// Everywhere but in the record declaration an aliased field is a plain one.
#define QV_FA(t, n, alias) QV_F(t, n)

// ======================================================================
// Records nested by the lobby, game server and user-database families.
// ======================================================================
#define QV_REC_seatPlayer                                                         \
    QV_F(mULong, number) QV_F(cString, userName) QV_F(bool, sysop) QV_F(bool, flag2) \
    QV_F(bool, squelched) QV_F(mUShort, chatLevel) QV_F(mULong, dbFlags)             \
    QV_F(cString, hostName)
#define QV_REC_seatPlayer2                                                        \
    QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, text2)                \
    QV_F(bool, sysop) QV_F(bool, flag2) QV_F(bool, squelched)                        \
    QV_F(mUShort, chatLevel) QV_F(mULong, dbFlags) QV_F(cString, hostName)
#define QV_REC_lobbyGameGroupUser QV_F(cString, userName) QV_F(mUShort, value)
#define QV_REC_BoardTheme QV_F(cString, text1) QV_F(cString, text2) QV_A(mULong, values, 6)
#define QV_REC_BoardAIRating QV_F(cString, name) QV_F(mULong, value) QV_A(mI64, ratings, 4)
#define QV_REC_DBPlayerRating                                                     \
    QV_F(bool, flag) QV_F(mULong, value1) QV_F(mULong, value2) QV_F(mULong, value3)  \
    QV_F(mLong, value4) QV_F(mULong, value5) QV_F(mULong, value6)                    \
    QV_F(mULong, value7) QV_F(mLong, value8) QV_A(mULong, values, 7)

#define QV_RECORDS_SHARED(R) \
    R(seatPlayer) R(seatPlayer2) R(lobbyGameGroupUser) R(BoardTheme) R(BoardAIRating) R(DBPlayerRating)

// ======================================================================
// Lobby server and game server, 400-429.
// ======================================================================
#define QV_REC_DONTUSE_lobbyUserInfo                                              \
    QV_F(mULong, refNumber) QV_VR(mUShort, seatPlayer, playerCount, players)        \
    QV_A(cString, texts, 3) QV_F(bool, flag) QV_V(mUShort, mULong, valueCount, values) \
    QV_F(mULong, value)
#define QV_REC_lobbyUsersOK QV_F(mULong, refNumber)
#define QV_REC_lobbySquelchUser QV_F(cString, guidName) QV_F(bool, squelch)
#define QV_REC_lobbyKickUser QV_F(cString, guidName)
#define QV_REC_lobbySysOpCommand \
    QV_F(cString, guidName) QV_F(cString, command) QV_F(mULong, commandId)
#define QV_REC_lobbyBroadcastMsg QV_F(cString, text)
#define QV_REC_lobbySendPrivateMsg \
    QV_F(cString, recipientGuid) QV_F(cString, senderName) QV_F(cString, text)
#define QV_REC_lobbySysopResult                                                   \
    QV_F(cString, hostGuid) QV_F(mULong, commandNumber) QV_F(mULong, value)         \
    QV_F(cString, resultText)
#define QV_REC_lobbyUserDelayed QV_F(cString, userName) QV_F(mLong, value)
#define QV_REC_unused_lobbyGetPlayerStats \
    QV_F(mULong, value1) QV_F(mULong, value2) QV_F(cString, text)
#define QV_REC_unused_lobbyPlayerStats \
    QV_F(mULong, value) QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyUserResign QV_F(cString, text)
#define QV_REC_DONTUSE_lobbyUserInfo2                                             \
    QV_F(mULong, refNumber) QV_VR(mUShort, seatPlayer, playerCount, players)        \
    QV_F(cString, text1) QV_F(bool, flag1) QV_V(mUShort, mULong, valueCount, values) \
    QV_F(mULong, value) QV_F(cString, text2) QV_F(bool, flag2) QV_F(bool, flag3)     \
    QV_F(cString, text3)
#define QV_REC_lobbyKillReservation QV_F(cString, reservation)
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

#define QV_IDS_GAMESERVER(M)                                                      \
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
    M(428, lobbyGameKeepAlive, 0) M(429, DBPlayerRating, 0)

// ======================================================================
// Lobby, 1000-1063.
// ======================================================================
// A client version packs major.minor.revision.build into one u32.
#define QV_REC_lobbyUser \
    QV_F(mULong, number) QV_F(cString, userName) QV_F(bool, flag) QV_F(mULong, version)
#define QV_REC_lobbyGameRecord                                                    \
    QV_F(mULong, gameId) QV_F(cString, gameServer) QV_F(cString, moduleName)        \
    QV_F(mULong, minVersion) QV_F(mULong, maxVersion) QV_F(cString, packageName)    \
    QV_F(cString, title) QV_F(cString, buttonArchive) QV_F(mULong, buttonImage)     \
    QV_F(mShort, value) QV_A(mULong, values, 4) QV_F(bool, isGroup)
// One game of the game list: index, its server's service name, module name,
// lowest and current package version, package name, title, archive and
// picture id of its buttons, option string, and whether it cannot be
// requested from the list. The older names stay usable as aliases.
#define QV_REC_lobbyGameRecord2                                                   \
    QV_FA(mULong, gameId, gameIndex) QV_FA(cString, gameServer, serviceName)        \
    QV_F(cString, moduleName) QV_F(mULong, minVersion)                              \
    QV_FA(mULong, maxVersion, version) QV_F(cString, packageName) QV_F(cString, title) \
    QV_FA(cString, buttonArchive, archiveName) QV_FA(mULong, buttonImage, buttonResId) \
    QV_FA(cString, gameName, options) QV_FA(bool, isGroup, disabled)
#define QV_REC_lobbyTablePlayer \
    QV_F(cString, playerName) QV_F(mUShort, change) QV_F(mUShort, value)
// The players' count is the second of the two i32 fields.
#define QV_REC_lobbyTable                                                         \
    QV_F(cString, text1) QV_F(cString, tableName) QV_F(bool, flag)                  \
    QV_F(mLong, value) QV_VR(mLong, lobbyTablePlayer, playerCount, players)
#define QV_REC_lobbyGroupName QV_F(cString, groupName)

#define QV_REC_lobbyPing QV_F(mULong, pingNumber) QV_F(mULong, sendTime)
#define QV_REC_lobbyChat QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, text)
#define QV_REC_lobbyGroupChat QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, text)
#define QV_REC_lobbyUserLeft QV_F(mULong, number) QV_F(cString, userName)
#define QV_REC_lobbyUserList QV_VR(mUShort, lobbyUser, userCount, users)
#define QV_REC_lobbyCreateGroup                                                   \
    QV_F(cString, groupName) QV_F(mUShort, privateGroup) QV_F(mUShort, value)       \
    QV_F(mUShort, maxMembers)
#define QV_REC_lobbyJoinGroup QV_F(cString, groupName)
#define QV_REC_lobbyLeaveGroup QV_F(cString, groupName)
#define QV_REC_lobbyListGroup QV_F(cString, groupName)
#define QV_REC_lobbyGroupList QV_F(cString, groupName) QV_VR(mUShort, lobbyUser, userCount, users)
#define QV_REC_lobbyAddGroup QV_V(mUShort, cString, groupCount, groups)
#define QV_REC_lobbyRemoveGroup QV_F(cString, groupName)
#define QV_REC_lobbyGameList QV_VR(mUShort, lobbyGameRecord, gameCount, games)
#define QV_REC_lobbyAskJoinGroup QV_F(cString, groupName) QV_F(cString, userName)
#define QV_REC_lobbyReplyJoinGroup QV_F(cString, groupName) QV_F(cString, userName) QV_F(bool, admit)
#define QV_REC_lobbyRequestGame QV_V(mUShort, mULong, valueCount, values) QV_F(mULong, value)
#define QV_REC_lobbyRequestJoinUser QV_F(cString, userName) QV_F(bool, flag)
#define QV_REC_lobbyGoToGame QV_F(cString, serviceName) QV_F(cString, moduleName)
#define QV_REC_lobbyReady QV_F(bool, ready)
#define QV_REC_lobbyError QV_F(cString, text) QV_F(bool, closing)
#define QV_REC_lobbyConfirmation \
    QV_F(cString, prompt) QV_V(mUShort, mUByte, challengeCount, challenge) QV_F(bool, askCode)
#define QV_REC_lobbyAuthentication QV_F(cString, code) QV_V(mUShort, mUByte, answerCount, answer)
#define QV_REC_lobbyFindUser QV_F(cString, userName)
#define QV_REC_lobbyFoundUser QV_F(cString, userName) QV_F(cString, location)
#define QV_REC_lobbyListPlayers QV_F(mULong, gameIndex)
#define QV_REC_lobbyPlayersList QV_F(cString, playerName) QV_F(bool, flag)
#define QV_REC_lobbyNeedUpgrade QV_F(cString, fileName) QV_F(mULong, version)
#define QV_REC_lobbyRevPing QV_F(mULong, value)
#define QV_REC_lobbyGroupLeader QV_F(cString, groupName) QV_F(bool, leader)
#define QV_REC_lobbyDownloadServer QV_F(cString, serviceName) QV_F(mLong, value)
// The game index travels as 100000 + index.
#define QV_REC_lobbyGoToGameIx \
    QV_F(cString, serviceName) QV_F(cString, moduleName) QV_F(mLong, gameIndex)
#define QV_REC_lobbyDelayLeave QV_F(cString, text) QV_F(mLong, value)
#define QV_REC_lobbyChatLevel QV_F(mLong, chatLevel)
#define QV_REC_lobbyUser2 QV_REC_lobbyUser QV_F(mUShort, platform)
#define QV_REC_lobbyGetStats QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyStats QV_F(cString, text1) QV_F(cString, statsText)
#define QV_REC_lobbyReconnect QV_F(cString, serviceName)
#define QV_REC_lobbyLostLobby QV_F(mULong, state)
#define QV_REC_lobbyAskRejoin QV_A(cString, texts, 3)
#define QV_REC_lobbyResign QV_F(cString, text)
#define QV_REC_lobbyIsCasino QV_F(bool, casino)
#define QV_REC_lobbyGoToGameIx2 QV_REC_lobbyGoToGameIx
#define QV_REC_lobbyUser3 QV_REC_lobbyUser2 QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyReconnect2 \
    QV_F(cString, text) QV_F(cString, nameServerURL) QV_F(cString, nameServerPort)
#define QV_REC_lobbyGroupChange QV_F(cString, userName) QV_F(bool, joined)
#define QV_REC_lobbyAuthSendIM QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyFoundUser2 QV_F(cString, userName) QV_F(cString, location) QV_F(bool, practice)
#define QV_REC_lobbyMigrate QV_REC_lobbyReconnect2
#define QV_REC_lobbyGetRsaAuth QV_F(mULong, value)
#define QV_REC_lobbyRsaAuth                                                       \
    QV_F(mULong, value1) QV_F(mULong, value2) QV_F(cString, text1)                  \
    QV_V(mULong, mUByte, byteCount, bytes) QV_F(cString, text2)
#define QV_REC_lobbyUpdateRsaPublicKey QV_F(mULong, value) QV_F(cString, key) QV_F(bool, flag)
#define QV_REC_lobbySetRSAAuthToken QV_F(cString, token)
#define QV_REC_lobbyFoundUser3                                                    \
    QV_F(cString, userName) QV_F(cString, location) QV_F(cString, text1)            \
    QV_F(cString, text2) QV_F(bool, practice)
#define QV_REC_lobbyUser4                                                         \
    QV_REC_lobbyUser2 QV_F(cString, reservation) QV_F(cString, migration)           \
    QV_F(cString, ticket) QV_F(cString, ownerLobby)
#define QV_REC_lobbyTableUpdate QV_VR(mLong, lobbyTable, tableCount, tables)
#define QV_REC_lobbyGameList2 QV_VR(mUShort, lobbyGameRecord2, gameCount, games)
#define QV_REC_lobbyRequestGame2 QV_F(mULong, gameIndex) QV_F(cString, options) QV_F(mULong, version)
#define QV_REC_lobbyKeepAlive
#define QV_REC_lobbyReportAbuse QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyUser5                                                         \
    QV_REC_lobbyUser2 QV_F(cString, text1) QV_F(cString, text2) QV_F(cString, text3) \
    QV_F(cString, text4) QV_F(cString, guidName)
#define QV_REC_lobbyNameUpdated QV_F(cString, userName)

#define QV_RECORDS_LOBBY(R)                                                       \
    R(lobbyUser) R(lobbyGameRecord) R(lobbyGameRecord2) R(lobbyTablePlayer)         \
    R(lobbyTable) R(lobbyGroupName) R(lobbyPing) R(lobbyChat) R(lobbyGroupChat)     \
    R(lobbyUserLeft) R(lobbyUserList) R(lobbyCreateGroup) R(lobbyJoinGroup)         \
    R(lobbyLeaveGroup) R(lobbyListGroup) R(lobbyGroupList) R(lobbyAddGroup)         \
    R(lobbyRemoveGroup) R(lobbyGameList) R(lobbyAskJoinGroup)                       \
    R(lobbyReplyJoinGroup) R(lobbyRequestGame) R(lobbyRequestJoinUser)              \
    R(lobbyGoToGame) R(lobbyReady) R(lobbyError) R(lobbyConfirmation)               \
    R(lobbyAuthentication) R(lobbyFindUser) R(lobbyFoundUser) R(lobbyListPlayers)   \
    R(lobbyPlayersList) R(lobbyNeedUpgrade) R(lobbyRevPing) R(lobbyGroupLeader)     \
    R(lobbyDownloadServer) R(lobbyGoToGameIx) R(lobbyDelayLeave) R(lobbyChatLevel)  \
    R(lobbyUser2) R(lobbyGetStats) R(lobbyStats) R(lobbyReconnect) R(lobbyLostLobby) \
    R(lobbyAskRejoin) R(lobbyResign) R(lobbyIsCasino) R(lobbyGoToGameIx2)           \
    R(lobbyUser3) R(lobbyReconnect2) R(lobbyGroupChange) R(lobbyAuthSendIM)         \
    R(lobbyFoundUser2) R(lobbyMigrate) R(lobbyGetRsaAuth) R(lobbyRsaAuth)           \
    R(lobbyUpdateRsaPublicKey) R(lobbySetRSAAuthToken) R(lobbyFoundUser3)           \
    R(lobbyUser4) R(lobbyTableUpdate) R(lobbyGameList2) R(lobbyRequestGame2)        \
    R(lobbyKeepAlive) R(lobbyReportAbuse) R(lobbyUser5) R(lobbyNameUpdated)

#define QV_IDS_LOBBY(M)                                                           \
    M(1000, lobbyPing, 16) M(1001, lobbyUser, 512) M(1002, lobbyChat, 512)          \
    M(1003, lobbyGroupChat, 512) M(1004, lobbyUserLeft, 512)                        \
    M(1005, lobbyUserList, 1024) M(1006, lobbyCreateGroup, 1024)                    \
    M(1007, lobbyJoinGroup, 1024) M(1008, lobbyLeaveGroup, 1024)                    \
    M(1009, lobbyListGroup, 1024) M(1010, lobbyGroupList, 1024)                     \
    M(1011, lobbyAddGroup, 1024) M(1012, lobbyRemoveGroup, 0)                       \
    M(1013, lobbyGameList, 3072) M(1014, lobbyAskJoinGroup, 0)                      \
    M(1015, lobbyReplyJoinGroup, 0) M(1016, lobbyRequestGame, 0)                    \
    M(1017, lobbyRequestJoinUser, 0) M(1018, lobbyGoToGame, 0)                      \
    M(1019, lobbyReady, 0) M(1020, lobbyError, 0) M(1021, lobbyConfirmation, 0)     \
    M(1022, lobbyAuthentication, 0) M(1023, lobbyFindUser, 0)                       \
    M(1024, lobbyFoundUser, 0) M(1025, lobbyListPlayers, 0)                         \
    M(1026, lobbyPlayersList, 0) M(1027, lobbyNeedUpgrade, 0)                       \
    M(1028, lobbyRevPing, 0) M(1029, lobbyGroupLeader, 0)                           \
    M(1030, lobbyDownloadServer, 0) M(1031, lobbyGoToGameIx, 0)                     \
    M(1032, lobbyDelayLeave, 0) M(1033, lobbyChatLevel, 0)                          \
    M(1034, lobbyUser2, 512) M(1035, lobbyGetStats, 0) M(1036, lobbyStats, 0)       \
    M(1037, lobbyReconnect, 0) M(1038, lobbyLostLobby, 0)                           \
    M(1039, lobbyAskRejoin, 0) M(1040, lobbyResign, 0) M(1041, lobbyIsCasino, 0)    \
    M(1042, lobbyGoToGameIx2, 0) M(1043, lobbyUser3, 768)                           \
    M(1044, lobbyReconnect2, 0) M(1045, lobbyGroupChange, 0)                        \
    M(1046, lobbyAuthSendIM, 0) M(1047, lobbyFoundUser2, 0)                         \
    M(1049, lobbyMigrate, 0) M(1050, lobbyGetRsaAuth, 0)                            \
    M(1051, lobbyRsaAuth, 512) M(1052, lobbyUpdateRsaPublicKey, 1024)               \
    M(1053, lobbySetRSAAuthToken, 256) M(1054, lobbyFoundUser3, 0)                  \
    M(1055, lobbyUser4, 768) M(1056, lobbyTableUpdate, 0)                           \
    M(1057, lobbyGameList2, 3072) M(1058, lobbyRequestGame2, 0)                     \
    M(1059, lobbyKeepAlive, 0) M(1060, lobbyReportAbuse, 0)                         \
    M(1061, lobbyUser5, 768) M(1062, lobbyNameUpdated, 0) M(1063, seatPlayer, 0)

// ======================================================================
// Authentication, 900-902.
// ======================================================================
#define QV_REC_authPing QV_F(mULong, value1) QV_F(mULong, value2)
// The byte count is the second u32.
#define QV_REC_authDoSns                                                          \
    QV_F(cString, text1) QV_F(cString, text2) QV_F(mULong, value)                   \
    QV_V(mULong, mUByte, byteCount, bytes)
#define QV_REC_authSnsResult                                                      \
    QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2) QV_F(mULong, value1) \
    QV_F(mULong, value2) QV_F(cString, text3)

#define QV_RECORDS_AUTH(R) R(authPing) R(authDoSns) R(authSnsResult)
#define QV_IDS_AUTH(M) M(900, authPing, 16) M(901, authDoSns, 512) M(902, authSnsResult, 0)

// ======================================================================
// Score and session reports, game-table events, 1200-1218. Every record
// begins with two u32.
// ======================================================================
#define QV_REPORT_LEAD QV_F(mULong, value1) QV_F(mULong, value2)
#define QV_REC_zbSess QV_REPORT_LEAD QV_F(cString, text)
#define QV_REC_zbBeginSess QV_REC_zbSess
#define QV_REC_zbEndSess QV_REC_zbSess
#define QV_REC_zbRefreshSess QV_REC_zbSess
#define QV_REC_zbThreeTexts QV_REPORT_LEAD QV_A(cString, texts, 3)
#define QV_REC_zbBeginGame QV_REC_zbThreeTexts
#define QV_REC_zbScore QV_REPORT_LEAD QV_A(cString, texts, 2) QV_F(mLong, value3) QV_F(mLong, value4)
#define QV_REC_zbEndGame QV_REC_zbScore
#define QV_REC_zbRegScore QV_REC_zbScore
#define QV_REC_zbTrigEvnt QV_REC_zbThreeTexts
#define QV_REC_zbMilestone QV_REC_zbThreeTexts
#define QV_REC_zbFailure QV_REC_zbThreeTexts
#define QV_REC_zbSessID QV_REPORT_LEAD QV_F(mLong, value3) QV_F(cString, text)
#define QV_REC_zbResult QV_REPORT_LEAD QV_F(mLong, value3)
#define QV_REC_zbGameID QV_REPORT_LEAD QV_F(mLong, value3) QV_A(cString, texts, 2)
#define QV_REC_hxWRN_PlayerEnterRoom                                              \
    QV_REPORT_LEAD QV_A(cString, texts, 3) QV_F(mLong, value3) QV_F(cString, text4)  \
    QV_F(mLong, value4) QV_F(mLong, value5)
#define QV_REC_hxWRN_PlayerBooted QV_REPORT_LEAD QV_A(cString, texts, 2)
#define QV_REC_hxWRN_DealerMessage QV_REC_zbThreeTexts
// After the lone u32 come four i32, the fourth being the first list's count.
#define QV_REC_hxWRN_Broadcast                                                    \
    QV_REPORT_LEAD QV_A(cString, texts, 3) QV_F(mLong, value3) QV_F(mLong, value4)   \
    QV_F(mULong, value5) QV_F(mLong, value6) QV_F(mLong, value7) QV_F(mLong, value8) \
    QV_V(mLong, cString, list1Count, list1) QV_V(mLong, cString, list2Count, list2)  \
    QV_V(mLong, cString, list3Count, list3)
#define QV_REC_hxWRN_TableText QV_REPORT_LEAD QV_F(cString, text) QV_F(mLong, value3)
#define QV_REC_hxWRN_CanChat QV_REC_hxWRN_TableText
#define QV_REC_hxWRN_SetTableNumber QV_REC_hxWRN_TableText
#define QV_REC_hxWRN_Result QV_REPORT_LEAD QV_F(mULong, value3)

#define QV_RECORDS_REPORT(R)                                                      \
    R(zbBeginSess) R(zbEndSess) R(zbRefreshSess) R(zbBeginGame) R(zbEndGame)        \
    R(zbRegScore) R(zbTrigEvnt) R(zbMilestone) R(zbFailure) R(zbSessID)             \
    R(zbResult) R(zbGameID) R(hxWRN_PlayerEnterRoom) R(hxWRN_PlayerBooted)          \
    R(hxWRN_DealerMessage) R(hxWRN_Broadcast) R(hxWRN_CanChat)                      \
    R(hxWRN_SetTableNumber) R(hxWRN_Result)

#define QV_IDS_REPORT(M)                                                          \
    M(1200, zbBeginSess, 0) M(1201, zbEndSess, 0) M(1202, zbRefreshSess, 0)         \
    M(1203, zbBeginGame, 0) M(1204, zbEndGame, 0) M(1205, zbRegScore, 0)            \
    M(1206, zbTrigEvnt, 0) M(1207, zbMilestone, 0) M(1208, zbFailure, 0)            \
    M(1209, zbSessID, 0) M(1210, zbResult, 0) M(1211, zbGameID, 0)                  \
    M(1212, hxWRN_PlayerEnterRoom, 0) M(1213, hxWRN_PlayerBooted, 0)                \
    M(1214, hxWRN_DealerMessage, 0) M(1215, hxWRN_Broadcast, 0)                     \
    M(1216, hxWRN_CanChat, 0) M(1217, hxWRN_SetTableNumber, 0)                      \
    M(1218, hxWRN_Result, 0)

// ======================================================================
// User database, 200-273. Every record begins with a pair of u32 that
// belongs to the user-database service (senders here write 0).
// ======================================================================
#define QV_UDB_LEAD QV_F(mULong, lead1) QV_F(mULong, lead2)
#define QV_REC_highScoreItem QV_F(cString, name) QV_F(mLong, score) QV_F(mULong, value)
#define QV_REC_kenoHighScoreItem QV_F(cString, name) QV_F(int, value1) QV_F(int, value2)

#define QV_REC_udbOneText QV_UDB_LEAD QV_F(cString, guidName)
#define QV_REC_udbTwoTexts QV_UDB_LEAD QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_udbTwoTextsNumber QV_REC_udbTwoTexts QV_F(mULong, value)
#define QV_REC_udbHighScoreList(list)                                             \
    QV_VR(mULong, highScoreItem, list##Count, list)

#define QV_REC_userDBGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBUserInfo                                                     \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags)
#define QV_REC_userDBValidateUser QV_REC_udbOneText
#define QV_REC_userDBGetFlags QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, refNumber)
#define QV_REC_userDBFlags \
    QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, refNumber) QV_F(mULong, flags)
#define QV_REC_userDBsquelchUser QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, value)
#define QV_REC_userDBbootUser QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, value)
#define QV_REC_userDBlogChat QV_UDB_LEAD QV_A(cString, texts, 4)
#define QV_REC_userDBsetChatLevel QV_UDB_LEAD QV_F(cString, guidName) QV_F(mUShort, chatLevel)
#define QV_REC_userDBupdateSolStats QV_REC_udbTwoTexts QV_A(mULong, values, 3)
#define QV_REC_userDBgetSolStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBsolStats QV_REC_udbTwoTexts QV_F(mLong, value) QV_A(mULong, values, 16)
#define QV_REC_userDBdumpBankRoll QV_REC_udbOneText
#define QV_REC_userDBupdateSolPlayStats                                           \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)  \
    QV_F(mUShort, value)
#define QV_REC_userDBSolGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBUserInfo2                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags) QV_A(mULong, values, 2) QV_F(cString, text4)
#define QV_REC_userDBSetAuthToken \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, text2) QV_F(cString, text3)
#define QV_REC_userDBUserInfo3                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags) QV_A(mULong, values, 2)                 \
    QV_A(cString, texts, 3) QV_F(mULong, value4)
#define QV_REC_userDBUserInfo4                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, userName)                     \
    QV_F(cString, loginText) QV_F(cString, text4) QV_F(mULong, value1)              \
    QV_F(mULong, flags) QV_A(mULong, values, 2) QV_A(cString, texts, 3)             \
    QV_F(mULong, value4) QV_F(cString, text8)
#define QV_REC_userDBSolCheckHighScore \
    QV_REC_udbTwoTexts QV_R(highScoreItem, item) QV_F(bool, flag)
#define QV_REC_userDBSolResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBSolHighScoreResult                                           \
    QV_UDB_LEAD QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2)          \
    QV_REC_udbHighScoreList(list1) QV_REC_udbHighScoreList(list2)
#define QV_REC_userDBbingoUpdateStats QV_UDB_LEAD QV_A(cString, texts, 3) QV_A(mULong, values, 4)
#define QV_REC_userDBbingoGetStats QV_UDB_LEAD QV_A(cString, texts, 3) QV_F(mULong, value)
#define QV_REC_userDBbingoStats QV_UDB_LEAD QV_A(cString, texts, 3) QV_A(mULong, values, 19)
#define QV_REC_userDBbingoUpdatePlayStats \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 4) QV_A(mLong, svalues, 2)
#define QV_REC_userDBbingoGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBbingoCheckHighScore QV_UDB_LEAD QV_A(cString, texts, 3) QV_R(highScoreItem, item)
#define QV_REC_userDBbingoResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBbingoHighScoreResult                                         \
    QV_UDB_LEAD QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2)          \
    QV_REC_udbHighScoreList(list1) QV_F(cString, text3) QV_REC_udbHighScoreList(list2)
#define QV_REC_userDBsolSavePlayerOptions QV_REC_udbTwoTexts
#define QV_REC_userDBsolUserInfo4                                                 \
    QV_UDB_LEAD QV_VR(int, userDBUserInfo4, userCount, users) QV_F(cString, text)   \
    QV_A(mULong, values, 3)
#define QV_REC_userDBBoardGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBBoardGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBboardUpdateStats                                             \
    QV_REC_udbTwoTexts QV_F(bool, flag1) QV_F(mByte, value1) QV_F(bool, flag2)      \
    QV_F(bool, flag3) QV_F(mLong, value2) QV_F(mULong, value3)
#define QV_REC_userDBboardStats \
    QV_UDB_LEAD QV_F(cString, text) QV_VR(mUShort, DBPlayerRating, ratingCount, ratings)
#define QV_REC_userDBboardUpdatePlayStats \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)
#define QV_REC_userDBboardCheckHighScore QV_REC_udbTwoTexts QV_R(highScoreItem, item)
#define QV_REC_userDBboardResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBboardHighScoreResult                                         \
    QV_UDB_LEAD QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2)          \
    QV_REC_udbHighScoreList(list1)
#define QV_REC_userDBGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBSolGetGamesSinceDate QV_UDB_LEAD QV_A(cString, texts, 3)
#define QV_REC_userDBSolGamesSinceDate QV_UDB_LEAD QV_A(cString, texts, 3) QV_A(int, values, 3)
#define QV_REC_userDBupdateAvatar QV_REC_udbTwoTexts
#define QV_REC_userDBbingoSavePlayerOptions QV_REC_udbTwoTexts
#define QV_REC_userDBbingoUserInfo4                                               \
    QV_UDB_LEAD QV_VR(int, userDBUserInfo4, userCount, users) QV_F(cString, text)   \
    QV_A(mULong, values, 2)
#define QV_REC_userDBregisterGuestSession QV_REC_udbTwoTexts
#define QV_REC_userDBkenoGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBkenoCheckHighScore QV_REC_udbTwoTexts QV_RA(kenoHighScoreItem, items, 2)
#define QV_REC_userDBkenoResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBkenoUpdateStats QV_REC_udbTwoTexts QV_A(int, values, 13) QV_F(mULong, value)
#define QV_REC_userDBkenoGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBkenoUpdatePlayerStats QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 2)
#define QV_REC_userDBkenoSavePlayerOptions QV_REC_udbTwoTexts
#define QV_REC_userDBkenoHighScoreResult                                          \
    QV_UDB_LEAD QV_F(cString, text) QV_F(bool, flag)                                \
    QV_VR(mULong, kenoHighScoreItem, list1Count, list1)                             \
    QV_VR(mULong, kenoHighScoreItem, list2Count, list2)
#define QV_REC_userDBkenoStats QV_UDB_LEAD QV_F(cString, text) QV_A(int, values, 15) QV_F(mULong, value)
#define QV_REC_userDBgetRaceStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBupdateRaceHandStats                                          \
    QV_REC_udbTwoTexts QV_A(mLong, values1, 2) QV_A(bool, flags, 2) QV_A(mLong, values2, 2)
#define QV_REC_userDBupdateRaceMatchStats \
    QV_REC_udbTwoTexts QV_A(mLong, values1, 2) QV_F(bool, flag) QV_A(mLong, values2, 3)
// 24 i32 in groups of 1, 4, 8, 4 and 7.
#define QV_REC_userDBraceStats                                                    \
    QV_REC_udbTwoTexts QV_F(mLong, value1) QV_A(mLong, group2, 4)                   \
    QV_A(mLong, values6, 8) QV_A(mLong, group14, 4) QV_A(mLong, values18, 7)
#define QV_REC_userDBSolGetUserInfo2 QV_UDB_LEAD QV_F(cString, guidName) QV_F(mUShort, value)
#define QV_REC_userDBboardGetThemes QV_REC_udbTwoTexts
#define QV_REC_userDBboardSetThemes \
    QV_REC_udbTwoTexts QV_VR(mULong, BoardTheme, themeCount, themes)
#define QV_REC_userDBmahUpdateStats QV_REC_udbTwoTexts QV_A(int, values, 10) QV_F(mULong, value)
#define QV_REC_userDBmahGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBmahStats QV_REC_udbTwoTexts QV_F(mLong, value) QV_A(mULong, values, 17)
#define QV_REC_userDBmahUpdatePlayStats \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)
#define QV_REC_userDBmahGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBmahSavePlayerOptions QV_REC_udbTwoTexts
#define QV_REC_userDBmahCheckHighScore QV_REC_udbTwoTexts QV_R(highScoreItem, item) QV_F(bool, flag)
#define QV_REC_userDBmahResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBmahHighScoreResult QV_REC_userDBSolHighScoreResult
#define QV_REC_userDBBoardGetAIRatings QV_UDB_LEAD QV_F(cString, text) QV_F(bool, flag)
#define QV_REC_userDBBoardUpdateAIRatings \
    QV_UDB_LEAD QV_F(cString, text) QV_VR(int, BoardAIRating, ratingCount, ratings)

#define QV_RECORDS_USERDB(R)                                                      \
    R(highScoreItem) R(kenoHighScoreItem) R(userDBGetUserInfo) R(userDBUserInfo)    \
    R(userDBValidateUser) R(userDBGetFlags) R(userDBFlags) R(userDBsquelchUser)     \
    R(userDBbootUser) R(userDBlogChat) R(userDBsetChatLevel)                        \
    R(userDBupdateSolStats) R(userDBgetSolStats) R(userDBsolStats)                  \
    R(userDBdumpBankRoll) R(userDBupdateSolPlayStats) R(userDBSolGetUserInfo)       \
    R(userDBUserInfo2) R(userDBSetAuthToken) R(userDBUserInfo3) R(userDBUserInfo4)  \
    R(userDBSolCheckHighScore) R(userDBSolResetHighScores)                          \
    R(userDBSolHighScoreResult) R(userDBbingoUpdateStats) R(userDBbingoGetStats)    \
    R(userDBbingoStats) R(userDBbingoUpdatePlayStats) R(userDBbingoGetUserInfo)     \
    R(userDBbingoCheckHighScore) R(userDBbingoResetHighScores)                      \
    R(userDBbingoHighScoreResult) R(userDBsolSavePlayerOptions)                     \
    R(userDBsolUserInfo4) R(userDBBoardGetUserInfo) R(userDBBoardGetStats)          \
    R(userDBboardUpdateStats) R(userDBboardStats) R(userDBboardUpdatePlayStats)     \
    R(userDBboardCheckHighScore) R(userDBboardResetHighScores)                      \
    R(userDBboardHighScoreResult) R(userDBGetStats) R(userDBSolGetGamesSinceDate)   \
    R(userDBSolGamesSinceDate) R(userDBupdateAvatar) R(userDBbingoSavePlayerOptions) \
    R(userDBbingoUserInfo4) R(userDBregisterGuestSession) R(userDBkenoGetUserInfo)  \
    R(userDBkenoCheckHighScore) R(userDBkenoResetHighScores)                        \
    R(userDBkenoUpdateStats) R(userDBkenoGetStats) R(userDBkenoUpdatePlayerStats)   \
    R(userDBkenoSavePlayerOptions) R(userDBkenoHighScoreResult) R(userDBkenoStats)  \
    R(userDBgetRaceStats) R(userDBupdateRaceHandStats)                              \
    R(userDBupdateRaceMatchStats) R(userDBraceStats) R(userDBSolGetUserInfo2)       \
    R(userDBboardGetThemes) R(userDBboardSetThemes) R(userDBmahUpdateStats)         \
    R(userDBmahGetStats) R(userDBmahStats) R(userDBmahUpdatePlayStats)              \
    R(userDBmahGetUserInfo) R(userDBmahSavePlayerOptions)                           \
    R(userDBmahCheckHighScore) R(userDBmahResetHighScores)                          \
    R(userDBmahHighScoreResult) R(userDBBoardGetAIRatings)                          \
    R(userDBBoardUpdateAIRatings)

#define QV_IDS_USERDB(M)                                                          \
    M(200, userDBGetUserInfo, 256) M(201, userDBUserInfo, 512)                      \
    M(202, userDBValidateUser, 64) M(203, userDBGetFlags, 64)                       \
    M(204, userDBFlags, 64) M(205, userDBsquelchUser, 64)                           \
    M(206, userDBbootUser, 64) M(207, userDBlogChat, 256)                           \
    M(208, userDBsetChatLevel, 0) M(209, userDBupdateSolStats, 0)                   \
    M(210, userDBgetSolStats, 0) M(211, userDBsolStats, 0)                          \
    M(212, userDBdumpBankRoll, 0) M(213, userDBupdateSolPlayStats, 0)               \
    M(214, userDBSolGetUserInfo, 256) M(215, userDBUserInfo2, 512)                  \
    M(216, userDBSetAuthToken, 256) M(217, userDBUserInfo3, 1024)                   \
    M(218, userDBUserInfo4, 1024) M(219, userDBSolCheckHighScore, 0)                \
    M(220, userDBSolResetHighScores, 0) M(221, userDBSolHighScoreResult, 0)         \
    M(222, userDBbingoUpdateStats, 0) M(223, userDBbingoGetStats, 0)                \
    M(224, userDBbingoStats, 0) M(225, userDBbingoUpdatePlayStats, 0)               \
    M(226, userDBbingoGetUserInfo, 256) M(227, userDBbingoCheckHighScore, 0)        \
    M(228, userDBbingoResetHighScores, 0) M(229, userDBbingoHighScoreResult, 0)     \
    M(230, userDBsolSavePlayerOptions, 0) M(231, userDBsolUserInfo4, 0)             \
    M(232, userDBBoardGetUserInfo, 256) M(233, userDBBoardGetStats, 0)              \
    M(234, userDBboardUpdateStats, 0) M(235, userDBboardStats, 0)                   \
    M(236, userDBboardUpdatePlayStats, 0) M(237, userDBboardCheckHighScore, 0)      \
    M(238, userDBboardResetHighScores, 0) M(239, userDBboardHighScoreResult, 0)     \
    M(240, userDBGetStats, 256) M(241, userDBSolGetGamesSinceDate, 0)               \
    M(242, userDBSolGamesSinceDate, 0) M(243, userDBupdateAvatar, 0)                \
    M(244, userDBbingoSavePlayerOptions, 0) M(245, userDBbingoUserInfo4, 0)         \
    M(246, userDBregisterGuestSession, 0) M(247, userDBkenoGetUserInfo, 256)        \
    M(248, userDBkenoCheckHighScore, 0) M(249, userDBkenoResetHighScores, 0)        \
    M(250, userDBkenoUpdateStats, 0) M(251, userDBkenoGetStats, 0)                  \
    M(252, userDBkenoUpdatePlayerStats, 0) M(253, userDBkenoSavePlayerOptions, 0)   \
    M(254, userDBkenoHighScoreResult, 0) M(255, userDBkenoStats, 0)                 \
    M(256, userDBgetRaceStats, 0) M(257, userDBupdateRaceHandStats, 0)              \
    M(258, userDBupdateRaceMatchStats, 0) M(259, userDBraceStats, 0)                \
    M(260, userDBSolGetUserInfo2, 256) M(261, userDBboardGetThemes, 0)              \
    M(262, userDBboardSetThemes, 0) M(263, userDBmahUpdateStats, 0)                 \
    M(264, userDBmahGetStats, 0) M(265, userDBmahStats, 0)                          \
    M(266, userDBmahUpdatePlayStats, 0) M(267, userDBmahGetUserInfo, 256)           \
    M(268, userDBmahSavePlayerOptions, 0) M(269, userDBmahCheckHighScore, 0)        \
    M(270, userDBmahResetHighScores, 0) M(271, userDBmahHighScoreResult, 0)         \
    M(272, userDBBoardGetAIRatings, 0) M(273, userDBBoardUpdateAIRatings, 0)

// ======================================================================
// Online user database, 500-535.
// ======================================================================
#define QV_REC_olUserDBUser QV_F(mULong, value) QV_F(cString, userName)
#define QV_REC_DONTUSE_olUserDBGroup \
    QV_A(cString, texts, 3) QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBGroup4 \
    QV_A(cString, texts, 5) QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBServerLoad QV_F(cString, serverName) QV_F(mULong, load)
#define QV_REC_olUserDBRoomCount QV_F(cString, roomName) QV_F(mULong, count)

#define QV_REC_DONTUSE_olUserDBUserLocation QV_A(mULong, values, 2) QV_A(cString, texts, 3)
#define QV_REC_olUserDBUserLeft QV_F(mULong, value) QV_F(cString, userName)
#define QV_REC_olUserDBFindUser QV_A(mULong, values, 2) QV_F(cString, userName)
#define QV_REC_DONTUSE_olUserDBGroupLocation QV_A(cString, texts, 3)
#define QV_REC_olUserDBGroupLeft QV_F(cString, groupName)
#define QV_REC_DONTUSE_olUserDBGetGroupList QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_DONTUSE_olUserDBGroupList \
    QV_F(mULong, value) QV_VR(mUShort, DONTUSE_olUserDBGroup, groupCount, groups)
#define QV_REC_DONTUSE_olUserDBGroupUsers \
    QV_A(cString, texts, 3) QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBPing QV_F(mUShort, value)
#define QV_REC_olUserDBGetLoad QV_F(mULong, value)
#define QV_REC_olUserDBSystemLoad \
    QV_A(mULong, values, 4) QV_VR(mULong, olUserDBServerLoad, serverCount, servers)
#define QV_REC_olUserDBKillUser QV_F(cString, userName)
#define QV_REC_olUserDBResetUsers QV_F(cString, text)
#define QV_REC_olUserDBUpdateGroupDescription QV_A(cString, texts, 3)
#define QV_REC_DONTUSE_olUserDBUserLocation2 QV_A(mULong, values, 3) QV_A(cString, texts, 3)
#define QV_REC_DONTUSE_olUserDBGroupUsers2                                        \
    QV_A(cString, texts, 3) QV_F(mULong, value)                                     \
    QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBLobbyCount QV_F(cString, lobbyName) QV_F(mULong, count)
#define QV_REC_olUserDBGetLobbyLoad QV_F(mULong, value)
#define QV_REC_olUserDBLobbyLoad QV_VR(mULong, olUserDBLobbyCount, lobbyCount, lobbies)
#define QV_REC_olUserDBFindReservation QV_F(mULong, value) QV_A(cString, texts, 3)
#define QV_REC_olUserDBFoundReservation QV_F(mULong, value) QV_A(cString, texts, 3)
#define QV_REC_olUserDBKillReservation QV_F(cString, reservation)
#define QV_REC_olUserDBAddReservation QV_A(cString, texts, 2)
#define QV_REC_DONTUSE_olUserDBUserLocation3 \
    QV_A(mULong, values, 3) QV_A(cString, texts, 3) QV_F(bool, flag)
#define QV_REC_DONTUSE_olUserDBGroupUsers3                                        \
    QV_A(cString, texts, 3) QV_F(mULong, value) QV_F(bool, flag)                   \
    QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBGroupLocation4 QV_A(cString, texts, 5)
#define QV_REC_olUserDBUserLocation4                                              \
    QV_A(mULong, values, 3) QV_A(cString, texts, 3) QV_F(bool, flag)                \
    QV_A(cString, texts2, 2)
#define QV_REC_olUserDBGroupUsers4                                                \
    QV_A(cString, texts, 3) QV_F(mULong, value) QV_F(bool, flag)                   \
    QV_VR(mUShort, olUserDBUser, userCount, users) QV_A(cString, texts2, 2)
#define QV_REC_olUserDBGetGroupList4 QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_olUserDBGroupList4 \
    QV_F(mULong, value) QV_VR(mUShort, olUserDBGroup4, groupCount, groups)
#define QV_REC_olUserDBRegisterLobbyRoomListener QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_olUserDBLobbyRoomChange                                            \
    QV_A(cString, texts, 3) QV_F(bool, flag)                                        \
    QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBGetLobbyRoomLoad QV_F(mULong, value)
#define QV_REC_olUserDBLobbyRoomLoad \
    QV_A(mULong, values, 4) QV_VR(mULong, olUserDBRoomCount, roomCount, rooms)
#define QV_REC_olUserDBLoadComplete QV_F(mULong, value1) QV_F(mUShort, value2)
#define QV_REC_olUserDBDumpPlayerList QV_A(mULong, values, 2)

#define QV_RECORDS_OLUSERDB(R)                                                    \
    R(olUserDBUser) R(DONTUSE_olUserDBGroup) R(olUserDBGroup4)                      \
    R(olUserDBServerLoad) R(olUserDBRoomCount)                                      \
    R(DONTUSE_olUserDBUserLocation) R(olUserDBUserLeft) R(olUserDBFindUser)         \
    R(DONTUSE_olUserDBGroupLocation) R(olUserDBGroupLeft)                           \
    R(DONTUSE_olUserDBGetGroupList) R(DONTUSE_olUserDBGroupList)                    \
    R(DONTUSE_olUserDBGroupUsers) R(olUserDBPing) R(olUserDBGetLoad)                \
    R(olUserDBSystemLoad) R(olUserDBKillUser) R(olUserDBResetUsers)                 \
    R(olUserDBUpdateGroupDescription) R(DONTUSE_olUserDBUserLocation2)              \
    R(DONTUSE_olUserDBGroupUsers2) R(olUserDBLobbyCount) R(olUserDBGetLobbyLoad)    \
    R(olUserDBLobbyLoad) R(olUserDBFindReservation) R(olUserDBFoundReservation)     \
    R(olUserDBKillReservation) R(olUserDBAddReservation)                            \
    R(DONTUSE_olUserDBUserLocation3) R(DONTUSE_olUserDBGroupUsers3)                 \
    R(olUserDBGroupLocation4) R(olUserDBUserLocation4) R(olUserDBGroupUsers4)       \
    R(olUserDBGetGroupList4) R(olUserDBGroupList4)                                  \
    R(olUserDBRegisterLobbyRoomListener) R(olUserDBLobbyRoomChange)                 \
    R(olUserDBGetLobbyRoomLoad) R(olUserDBLobbyRoomLoad) R(olUserDBLoadComplete)    \
    R(olUserDBDumpPlayerList)

#define QV_IDS_OLUSERDB(M)                                                        \
    M(500, DONTUSE_olUserDBUserLocation, 256) M(501, olUserDBUserLeft, 256)         \
    M(502, olUserDBFindUser, 256) M(503, DONTUSE_olUserDBGroupLocation, 0)          \
    M(504, olUserDBGroupLeft, 0) M(505, DONTUSE_olUserDBGetGroupList, 0)            \
    M(506, DONTUSE_olUserDBGroupList, 1024) M(507, DONTUSE_olUserDBGroupUsers, 1024) \
    M(508, olUserDBPing, 0) M(509, olUserDBGetLoad, 0)                              \
    M(510, olUserDBSystemLoad, 4096) M(511, olUserDBKillUser, 0)                    \
    M(512, olUserDBResetUsers, 0) M(513, olUserDBUpdateGroupDescription, 0)         \
    M(514, DONTUSE_olUserDBUserLocation2, 256)                                      \
    M(515, DONTUSE_olUserDBGroupUsers2, 1024) M(516, olUserDBLobbyCount, 0)         \
    M(517, olUserDBGetLobbyLoad, 0) M(518, olUserDBLobbyLoad, 0)                    \
    M(519, olUserDBFindReservation, 512) M(520, olUserDBFoundReservation, 512)      \
    M(521, olUserDBKillReservation, 256) M(522, olUserDBAddReservation, 256)        \
    M(523, DONTUSE_olUserDBUserLocation3, 256)                                      \
    M(524, DONTUSE_olUserDBGroupUsers3, 1024) M(525, olUserDBGroupLocation4, 0)     \
    M(526, olUserDBUserLocation4, 256) M(527, olUserDBGroupUsers4, 1024)            \
    M(528, olUserDBGetGroupList4, 0) M(529, olUserDBGroupList4, 1024)               \
    M(530, olUserDBRegisterLobbyRoomListener, 0) M(531, olUserDBLobbyRoomChange, 0) \
    M(532, olUserDBGetLobbyRoomLoad, 0) M(533, olUserDBLobbyRoomLoad, 4096)         \
    M(534, olUserDBLoadComplete, 0) M(535, olUserDBDumpPlayerList, 0)

#endif
