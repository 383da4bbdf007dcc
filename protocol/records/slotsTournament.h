// Slots tournament records, 700-705. Field forms and list shapes:
// codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_SLOTSTOURNAMENT_H
#define QV_PROTOCOL_RECORDS_SLOTSTOURNAMENT_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_REC_SLOTS_TNMT_RECORD QV_F(cString, playerName) QV_F(mUShort, value) QV_F(int, credit)
// A signed value, then a list with an unsigned 16-bit count, so at most 65535 records. The entries
// are the same record that travels alone as 700.
#define QV_REC_SLOTS_TNMT_RECORDS \
    QV_F(int, value) QV_VR(mUShort, SLOTS_TNMT_RECORD, count, records)
// Not SLOTS_TNMT_RECORD with fields added at the end: `round` comes in before `value`, so the two
// forms differ right after the player name.
#define QV_REC_SLOTS_TNMT_RECORDWPOS                                              \
    QV_F(cString, playerName) QV_F(mUShort, round) QV_F(mUShort, value)             \
    QV_F(int, credit) QV_F(mULong, position) QV_F(bool, flag)
#define QV_REC_SLOTS_TNMT_RECORDSWPOS \
    QV_F(int, value) QV_VR(mUShort, SLOTS_TNMT_RECORDWPOS, count, records)
#define QV_REC_SLOTS_TNMT_PARAMETERS QV_A(int, values, 8) QV_A(bool, flags, 2)
#define QV_REC_SLOTS_TNMT_START QV_F(mULong, value) QV_F(int, value2)

#define QV_RECORDS_SLOTSTNMT(R)                                                   \
    R(SLOTS_TNMT_RECORD) R(SLOTS_TNMT_RECORDS) R(SLOTS_TNMT_RECORDWPOS)             \
    R(SLOTS_TNMT_RECORDSWPOS) R(SLOTS_TNMT_PARAMETERS) R(SLOTS_TNMT_START)

// Unlike the slots game family, the nested records have ids too, so all six records appear in both
// tables.
#define QV_IDS_SLOTSTNMT(M)                                                       \
    M(700, SLOTS_TNMT_RECORD, 128) M(701, SLOTS_TNMT_RECORDS, 2048)                 \
    M(702, SLOTS_TNMT_RECORDWPOS, 128) M(703, SLOTS_TNMT_RECORDSWPOS, 2048)         \
    M(704, SLOTS_TNMT_PARAMETERS, 512) M(705, SLOTS_TNMT_START, 64)

QV_MESSAGE_FAMILY(slotsTnmtMsg, QV_IDS_SLOTSTNMT)

// clang-format on
#endif
