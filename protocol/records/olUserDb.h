// Online user database, 500-535.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_OLUSERDB_H
#define QV_PROTOCOL_RECORDS_OLUSERDB_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_REC_olUserDBUser QV_F(mULong, value) QV_F(cString, userName)
// The older group entry, with three strings before the users; olUserDBGroup4 has five before the
// same list. 506 lists the one and 529 the other, and they cannot be mixed, since the user count
// stands at a different place.
#define QV_REC_DONTUSE_olUserDBGroup \
    QV_A(cString, texts, 3) QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBGroup4 \
    QV_A(cString, texts, 5) QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBServerLoad QV_F(cString, serverName) QV_F(mULong, load)
#define QV_REC_olUserDBRoomCount QV_F(cString, roomName) QV_F(mULong, count)

// First of four user location forms. 514 puts a third u32 before the strings, so neither of these
// two can be read as the other. 523 appends a flag to the layout of 514, and 526 appends two
// strings to that of 523.
#define QV_REC_DONTUSE_olUserDBUserLocation QV_A(mULong, values, 2) QV_A(cString, texts, 3)
#define QV_REC_olUserDBUserLeft QV_F(mULong, value) QV_F(cString, userName)
#define QV_REC_olUserDBFindUser QV_A(mULong, values, 2) QV_F(cString, userName)
#define QV_REC_DONTUSE_olUserDBGroupLocation QV_A(cString, texts, 3)
#define QV_REC_olUserDBGroupLeft QV_F(cString, groupName)
#define QV_REC_DONTUSE_olUserDBGetGroupList QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_DONTUSE_olUserDBGroupList \
    QV_F(mULong, value) QV_VR(mUShort, DONTUSE_olUserDBGroup, groupCount, groups)
// First of four group user forms, changed twice in the middle: 515 puts a u32 between the strings
// and the users, and 524 a flag behind that u32. 527 keeps the layout of 524 and appends two
// strings after the list, where a reader of the older form has already finished.
#define QV_REC_DONTUSE_olUserDBGroupUsers \
    QV_A(cString, texts, 3) QV_VR(mUShort, olUserDBUser, userCount, users)
// A single mUShort, where the pings of the download and lobby families carry two mULong fields, so
// their ping records do not fit here.
#define QV_REC_olUserDBPing QV_F(mUShort, value)
#define QV_REC_olUserDBGetLoad QV_F(mULong, value)
// serverCount is a mULong, not a mUShort like the counts of the user and group lists here. It is
// the fifth u32, right after the four values.
#define QV_REC_olUserDBSystemLoad \
    QV_A(mULong, values, 4) QV_VR(mULong, olUserDBServerLoad, serverCount, servers)
#define QV_REC_olUserDBKillUser QV_F(cString, userName)
#define QV_REC_olUserDBResetUsers QV_F(cString, text)
#define QV_REC_olUserDBUpdateGroupDescription QV_A(cString, texts, 3)
#define QV_REC_DONTUSE_olUserDBUserLocation2 QV_A(mULong, values, 3) QV_A(cString, texts, 3)
#define QV_REC_DONTUSE_olUserDBGroupUsers2                                        \
    QV_A(cString, texts, 3) QV_F(mULong, value)                                     \
    QV_VR(mUShort, olUserDBUser, userCount, users)
// Both a message of its own, 516, and the entry of the list in 518. A field added for one use
// appears in the other and lengthens each entry there.
#define QV_REC_olUserDBLobbyCount QV_F(cString, lobbyName) QV_F(mULong, count)
#define QV_REC_olUserDBGetLobbyLoad QV_F(mULong, value)
#define QV_REC_olUserDBLobbyLoad QV_VR(mULong, olUserDBLobbyCount, lobbyCount, lobbies)
#define QV_REC_olUserDBFindReservation QV_F(mULong, value) QV_A(cString, texts, 3)
// Same layout as 519, one u32 and three strings, so the message number is what tells the two
// apart.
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
// Same fields as 505, though the matching list changed its entry from 506 to 529.
#define QV_REC_olUserDBGetGroupList4 QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_olUserDBGroupList4 \
    QV_F(mULong, value) QV_VR(mUShort, olUserDBGroup4, groupCount, groups)
#define QV_REC_olUserDBRegisterLobbyRoomListener QV_F(cString, text) QV_F(mULong, value)
// Close to 524 but without the u32 between the strings and the flag, so bytes of one cannot be
// read as the other.
#define QV_REC_olUserDBLobbyRoomChange                                            \
    QV_A(cString, texts, 3) QV_F(bool, flag)                                        \
    QV_VR(mUShort, olUserDBUser, userCount, users)
#define QV_REC_olUserDBGetLobbyRoomLoad QV_F(mULong, value)
// Built like 510: four u32, then a mULong count. An entry is a string and a u32 in both, so the
// layouts agree and the number decides whether the entries are rooms or servers.
#define QV_REC_olUserDBLobbyRoomLoad \
    QV_A(mULong, values, 4) QV_VR(mULong, olUserDBRoomCount, roomCount, rooms)
#define QV_REC_olUserDBLoadComplete QV_F(mULong, value1) QV_F(mUShort, value2)
#define QV_REC_olUserDBDumpPlayerList QV_A(mULong, values, 2)

// The first five are parts without a number; the messages follow in the order 500-535.
// olUserDBUser leads because both group forms hold it, and these in turn come before the lists
// made of them.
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

// The numbers run from 500 to 535 without a gap. The DONTUSE forms keep their entries, so their
// numbers stay bound to the old layouts and are not free for a new message.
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

QV_MESSAGE_FAMILY(olUserDbMsg, QV_IDS_OLUSERDB)

// clang-format on
#endif
