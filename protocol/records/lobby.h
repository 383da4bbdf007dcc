// Lobby, 1000-1063.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_LOBBY_H
#define QV_PROTOCOL_RECORDS_LOBBY_H

#include "lobbyTables.h"

// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

// A client version packs major.minor.revision.build into one u32.
#define QV_REC_lobbyUser \
    QV_F(mULong, number) QV_F(cString, userName) QV_F(bool, flag) QV_F(mULong, version)
// Shares its first nine fields with lobbyGameRecord2, gameId to buttonImage, and then differs:
// here a signed value, four u32 and the flag, there one string and the flag. An entry of list 1013
// therefore cannot be read as one of list 1057.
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
// A table's players: name, change (lobbyTables.h) and a value.
#define QV_REC_lobbyTablePlayer \
    QV_F(cString, playerName) QV_F(mUShort, change) QV_F(mUShort, value)
// The players' count is the second of the two i32 fields.
#define QV_REC_lobbyTable                                                         \
    QV_F(cString, text1) QV_F(cString, tableName) QV_F(bool, flag)                  \
    QV_F(mLong, value) QV_VR(mLong, lobbyTablePlayer, playerCount, players)
#define QV_REC_lobbyGroupName QV_F(cString, groupName)

#define QV_REC_lobbyPing QV_F(mULong, pingNumber) QV_F(mULong, sendTime)
// Same layout as the group chat below. The message number, 1002 or 1003, tells the two apart, as
// neither record carries a group name.
#define QV_REC_lobbyChat QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, text)
#define QV_REC_lobbyGroupChat QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, text)
#define QV_REC_lobbyUserLeft QV_F(mULong, number) QV_F(cString, userName)
// The entries are plain lobbyUser records, without the platform or the strings of the later user
// forms. A field added to lobbyUser would lengthen each entry here and in 1010, and would move the
// fields behind it in 1034, 1043, 1055 and 1061.
#define QV_REC_lobbyUserList QV_VR(mUShort, lobbyUser, userCount, users)
// privateGroup travels as a mUShort, not as a bool like privateGame of record 422. Changing its
// type could move value and maxMembers.
#define QV_REC_lobbyCreateGroup                                                   \
    QV_F(cString, groupName) QV_F(mUShort, privateGroup) QV_F(mUShort, value)       \
    QV_F(mUShort, maxMembers)
#define QV_REC_lobbyJoinGroup QV_F(cString, groupName)
#define QV_REC_lobbyLeaveGroup QV_F(cString, groupName)
#define QV_REC_lobbyListGroup QV_F(cString, groupName)
#define QV_REC_lobbyGroupList QV_F(cString, groupName) QV_VR(mUShort, lobbyUser, userCount, users)
// Takes a counted list of names where the removal takes a single one: three groups can arrive in
// one 1011 with groupCount 3, but leave in three messages 1012.
#define QV_REC_lobbyAddGroup QV_V(mUShort, cString, groupCount, groups)
#define QV_REC_lobbyRemoveGroup QV_F(cString, groupName)
#define QV_REC_lobbyGameList QV_VR(mUShort, lobbyGameRecord, gameCount, games)
#define QV_REC_lobbyAskJoinGroup QV_F(cString, groupName) QV_F(cString, userName)
// Repeats the group and user name of 1014 in the same order, so an answer can be matched to its
// request by these two names; neither record has a request number.
#define QV_REC_lobbyReplyJoinGroup QV_F(cString, groupName) QV_F(cString, userName) QV_F(bool, admit)
// The last value sits behind a list of varying length, so its place follows from the count: with
// valueCount 3 it is the fourth u32 after the count, with 0 the first.
#define QV_REC_lobbyRequestGame QV_V(mUShort, mULong, valueCount, values) QV_F(mULong, value)
#define QV_REC_lobbyRequestJoinUser QV_F(cString, userName) QV_F(bool, flag)
#define QV_REC_lobbyGoToGame QV_F(cString, serviceName) QV_F(cString, moduleName)
#define QV_REC_lobbyReady QV_F(bool, ready)
#define QV_REC_lobbyError QV_F(cString, text) QV_F(bool, closing)
#define QV_REC_lobbyConfirmation \
    QV_F(cString, prompt) QV_V(mUShort, mUByte, challengeCount, challenge) QV_F(bool, askCode)
// Like the challenge in 1021, the answer is a byte list with its own mUShort length, so it may
// hold zero bytes and need not have a fixed size.
#define QV_REC_lobbyAuthentication QV_F(cString, code) QV_V(mUShort, mUByte, answerCount, answer)
#define QV_REC_lobbyFindUser QV_F(cString, userName)
#define QV_REC_lobbyFoundUser QV_F(cString, userName) QV_F(cString, location)
#define QV_REC_lobbyListPlayers QV_F(mULong, gameIndex)
// Holds one player, so a game with four players takes four of these. The record does not say which
// game is meant, though 1025 names one by its index.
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
// Expands the fields of lobbyUser in place and adds the platform behind them. The later forms
// 1043, 1055 and 1061 each start from this one and not from one another, so a field added here
// moves the strings in those three.
#define QV_REC_lobbyUser2 QV_REC_lobbyUser QV_F(mUShort, platform)
#define QV_REC_lobbyGetStats QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyStats QV_F(cString, text1) QV_F(cString, statsText)
#define QV_REC_lobbyReconnect QV_F(cString, serviceName)
#define QV_REC_lobbyLostLobby QV_F(mULong, state)
#define QV_REC_lobbyAskRejoin QV_A(cString, texts, 3)
#define QV_REC_lobbyResign QV_F(cString, text)
#define QV_REC_lobbyIsCasino QV_F(bool, casino)
// The player's seat reservation at the game server follows the index: an
// older reader stops before it, and one that meets an older sender reads it
// empty.
#define QV_REC_lobbyGoToGameIx2 QV_REC_lobbyGoToGameIx QV_F(cString, reservationId)
#define QV_REC_lobbyUser3 QV_REC_lobbyUser2 QV_F(cString, text1) QV_F(cString, text2)
#define QV_REC_lobbyReconnect2 \
    QV_F(cString, text) QV_F(cString, nameServerURL) QV_F(cString, nameServerPort)
#define QV_REC_lobbyGroupChange QV_F(cString, userName) QV_F(bool, joined)
#define QV_REC_lobbyAuthSendIM QV_F(cString, text1) QV_F(cString, text2)
// Keeps the two strings of 1024 and appends the flag. The next form, 1054, does not extend this
// one: it puts two strings before practice, so a reader of 1047 would take the start of gameTitle
// for the flag.
#define QV_REC_lobbyFoundUser2 QV_F(cString, userName) QV_F(cString, location) QV_F(bool, practice)
// Takes its fields from 1044, so a change there changes this message too. A field meant for just
// one of them needs separate definitions first.
#define QV_REC_lobbyMigrate QV_REC_lobbyReconnect2
#define QV_REC_lobbyGetRsaAuth QV_F(mULong, value)
// text2 follows the bytes, so its place depends on byteCount, and the bytes have to be passed over
// by that count even when they are not wanted.
#define QV_REC_lobbyRsaAuth                                                       \
    QV_F(mULong, value1) QV_F(mULong, value2) QV_F(cString, text1)                  \
    QV_V(mULong, mUByte, byteCount, bytes) QV_F(cString, text2)
#define QV_REC_lobbyUpdateRsaPublicKey QV_F(mULong, value) QV_F(cString, key) QV_F(bool, flag)
#define QV_REC_lobbySetRSAAuthToken QV_F(cString, token)
// A player at a game: the title of the game he chose follows the location
// (a game server may serve several games); empty otherwise.
#define QV_REC_lobbyFoundUser3                                                    \
    QV_F(cString, userName) QV_F(cString, location) QV_FA(cString, text1, gameTitle) \
    QV_F(cString, text2) QV_F(bool, practice)
#define QV_REC_lobbyUser4                                                         \
    QV_REC_lobbyUser2 QV_F(cString, reservation) QV_F(cString, migration)           \
    QV_F(cString, ticket) QV_F(cString, ownerLobby)
// A list within a list: a table count, and in each table a count of its players. With two tables
// of three players and none, the second table begins right after the third player and ends with
// its zero count. The counts are signed, unlike those of the user and game lists.
#define QV_REC_lobbyTableUpdate QV_VR(mLong, lobbyTable, tableCount, tables)
#define QV_REC_lobbyGameList2 QV_VR(mUShort, lobbyGameRecord2, gameCount, games)
// Names one game by its index, where 1016 has a list of values. The three fields have the types of
// gameIndex, options and version in lobbyGameRecord2, the entry of list 1057.
#define QV_REC_lobbyRequestGame2 QV_F(mULong, gameIndex) QV_F(cString, options) QV_F(mULong, version)
#define QV_REC_lobbyKeepAlive
#define QV_REC_lobbyReportAbuse QV_F(cString, text1) QV_F(cString, text2)
// Has the field types of 1055 with one more string at the end, guidName. text1 to text4 stand
// where that form has reservation, migration, ticket and ownerLobby.
#define QV_REC_lobbyUser5                                                         \
    QV_REC_lobbyUser2 QV_F(cString, text1) QV_F(cString, text2) QV_F(cString, text3) \
    QV_F(cString, text4) QV_F(cString, guidName)
#define QV_REC_lobbyNameUpdated QV_F(cString, userName)

// Five of these have no number in this family: the two game records, lobbyTablePlayer, lobbyTable
// and lobbyGroupName. Parts stand before the records that hold them, lobbyTablePlayer before
// lobbyTable and that before lobbyTableUpdate; keep this order when adding a record.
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

// The lobby client knows 1000-1062 only.
#define QV_IDS_LOBBY(M) QV_IDS_LOBBY_CLIENT(M) M(1063, seatPlayer, 0)
// 1048 is not assigned, so a place in this list cannot be worked out from the number:
// lobbyMigrate, 1049, is the 49th entry and not the 50th.
#define QV_IDS_LOBBY_CLIENT(M)                                                    \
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
    M(1061, lobbyUser5, 768) M(1062, lobbyNameUpdated, 0)

// Uses the full list, so the family includes seatPlayer as 1063, which the lobby client's list
// leaves out.
QV_MESSAGE_FAMILY(lobbyMsg, QV_IDS_LOBBY)

// clang-format on
#endif
