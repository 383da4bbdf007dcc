// Authentication, 900-902.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_AUTH_H
#define QV_PROTOCOL_RECORDS_AUTH_H

#define QV_REC_authPing QV_F(mULong, value1) QV_F(mULong, value2)
// The byte count is the second u32.
#define QV_REC_authDoSns \
    QV_F(cString, text1) QV_F(cString, text2) QV_F(mULong, value) QV_V(mULong, mUByte, byteCount, bytes)
#define QV_REC_authSnsResult \
    QV_F(cString, text1)     \
    QV_F(bool, flag) QV_F(cString, text2) QV_F(mULong, value1) QV_F(mULong, value2) QV_F(cString, text3)

#define QV_RECORDS_AUTH(R) R(authPing) R(authDoSns) R(authSnsResult)
#define QV_IDS_AUTH(M) M(900, authPing, 16) M(901, authDoSns, 512) M(902, authSnsResult, 0)

QV_MESSAGE_FAMILY(authMsg, QV_IDS_AUTH)

#endif
