// Slots database records, 300-308: a slots game server and the slots
// database service. Every record but 302 starts with two head words and a
// string. Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_SLOTSDB_H
#define QV_PROTOCOL_RECORDS_SLOTSDB_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_REC_slotsDBGetUserInfo QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, accountName)
#define QV_REC_slotsDBUserInfo                                                    \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, accountName)              \
    QV_F(cString, displayName) QV_F(cString, text5) QV_F(cString, text6)            \
    QV_F(mULong, value7) QV_F(mULong, accountFlags) QV_F(mULong, value9)            \
    QV_F(mULong, value10) QV_F(cString, text11) QV_F(cString, text12)               \
    QV_F(cString, authString) QV_F(mULong, value14) QV_F(mUShort, value15)          \
    QV_A(mULong, values16, 4) QV_F(cString, text20) QV_F(cString, text21)           \
    QV_A(mULong, values22, 23) QV_F(mULong, value45)
#define QV_REC_slotsTulkStats QV_F(cString, text) QV_A(mULong, counters, 3) QV_F(mULong, value5)
// 302's fields stand inline, with no id or count before them.
#define QV_REC_slotsDBUserUpdate                                                  \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, text)                     \
    QV_A(mLong, signedWords, 6) QV_A(mULong, words, 20)                             \
    QV_R(slotsTulkStats, tulkStats) QV_A(mULong, tailWords, 4)
#define QV_REC_slotsDBIncContestEntry \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, text) QV_F(mULong, value)
#define QV_REC_slotsDBChatLevel \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, userName) QV_F(mUShort, chatLevel)
#define QV_REC_slotsDBGetMachJPInfo \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, text) QV_A(mULong, values, 3)
#define QV_REC_slotsDBMachJPInfo QV_REC_slotsDBGetMachJPInfo
#define QV_REC_slotsDBSetMachJPStarttime                                          \
    QV_F(mULong, head1) QV_F(mULong, head2) QV_F(cString, text) QV_F(mULong, value1) \
    QV_F(mULong, value2)

#define QV_RECORDS_SLOTSDB(R)                                                     \
    R(slotsDBGetUserInfo) R(slotsDBUserInfo) R(slotsTulkStats) R(slotsDBUserUpdate) \
    R(slotsDBIncContestEntry) R(slotsDBChatLevel) R(slotsDBGetMachJPInfo)           \
    R(slotsDBMachJPInfo) R(slotsDBSetMachJPStarttime)

#define QV_IDS_SLOTSDB(M)                                                         \
    M(300, slotsDBGetUserInfo, 0) M(301, slotsDBUserInfo, 0) M(302, slotsTulkStats, 0) \
    M(303, slotsDBUserUpdate, 0) M(304, slotsDBIncContestEntry, 0)                  \
    M(305, slotsDBChatLevel, 32) M(306, slotsDBGetMachJPInfo, 0)                    \
    M(307, slotsDBMachJPInfo, 0) M(308, slotsDBSetMachJPStarttime, 0)

QV_MESSAGE_FAMILY(slotsDbMsg, QV_IDS_SLOTSDB)

// clang-format on
#endif
