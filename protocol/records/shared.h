// Records nested by the lobby, game server and user-database families.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_SHARED_H
#define QV_PROTOCOL_RECORDS_SHARED_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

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

// clang-format on
#endif
