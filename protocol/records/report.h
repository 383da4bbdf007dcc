// Score and session reports, game-table events, 1200-1218. Every record
// begins with two u32.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_REPORT_H
#define QV_PROTOCOL_RECORDS_REPORT_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_REPORT_LEAD QV_F(mULong, value1) QV_F(mULong, value2)
// A shared shape and not a message: 1200, 1201 and 1202 expand to it, so a field added here
// changes those three.
#define QV_REC_zbSess QV_REPORT_LEAD QV_F(cString, text)
#define QV_REC_zbBeginSess QV_REC_zbSess
#define QV_REC_zbEndSess QV_REC_zbSess
#define QV_REC_zbRefreshSess QV_REC_zbSess
// Five messages take this shape: 1203, 1206, 1207, 1208 and 1214. If one of them needs another
// field, it has to get its own definition, or the other four change too.
#define QV_REC_zbThreeTexts QV_REPORT_LEAD QV_A(cString, texts, 3)
#define QV_REC_zbBeginGame QV_REC_zbThreeTexts
// Shared by 1204 and 1205. The i32 fields begin at value3 because the lead already holds value1
// and value2, and names within a record must differ.
#define QV_REC_zbScore QV_REPORT_LEAD QV_A(cString, texts, 2) QV_F(mLong, value3) QV_F(mLong, value4)
#define QV_REC_zbEndGame QV_REC_zbScore
#define QV_REC_zbRegScore QV_REC_zbScore
#define QV_REC_zbTrigEvnt QV_REC_zbThreeTexts
#define QV_REC_zbMilestone QV_REC_zbThreeTexts
#define QV_REC_zbFailure QV_REC_zbThreeTexts
#define QV_REC_zbSessID QV_REPORT_LEAD QV_F(mLong, value3) QV_F(cString, text)
#define QV_REC_zbResult QV_REPORT_LEAD QV_F(mLong, value3)
#define QV_REC_zbGameID QV_REPORT_LEAD QV_F(mLong, value3) QV_A(cString, texts, 2)
// text4 stands apart from the array because value3 comes between them; joining it to texts would
// change the field order.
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
// value3 is unsigned here and signed in zbResult, though the layouts agree otherwise: the bits of
// -1 there would read as 4294967295 here.
#define QV_REC_hxWRN_Result QV_REPORT_LEAD QV_F(mULong, value3)

// The shared shapes zbSess, zbThreeTexts, zbScore and hxWRN_TableText are not listed; the records
// defined through them are.
#define QV_RECORDS_REPORT(R)                                                      \
    R(zbBeginSess) R(zbEndSess) R(zbRefreshSess) R(zbBeginGame) R(zbEndGame)        \
    R(zbRegScore) R(zbTrigEvnt) R(zbMilestone) R(zbFailure) R(zbSessID)             \
    R(zbResult) R(zbGameID) R(hxWRN_PlayerEnterRoom) R(hxWRN_PlayerBooted)          \
    R(hxWRN_DealerMessage) R(hxWRN_Broadcast) R(hxWRN_CanChat)                      \
    R(hxWRN_SetTableNumber) R(hxWRN_Result)

// Nineteen messages, 1200-1218 without a gap, in the same order as the record list above.
#define QV_IDS_REPORT(M)                                                          \
    M(1200, zbBeginSess, 0) M(1201, zbEndSess, 0) M(1202, zbRefreshSess, 0)         \
    M(1203, zbBeginGame, 0) M(1204, zbEndGame, 0) M(1205, zbRegScore, 0)            \
    M(1206, zbTrigEvnt, 0) M(1207, zbMilestone, 0) M(1208, zbFailure, 0)            \
    M(1209, zbSessID, 0) M(1210, zbResult, 0) M(1211, zbGameID, 0)                  \
    M(1212, hxWRN_PlayerEnterRoom, 0) M(1213, hxWRN_PlayerBooted, 0)                \
    M(1214, hxWRN_DealerMessage, 0) M(1215, hxWRN_Broadcast, 0)                     \
    M(1216, hxWRN_CanChat, 0) M(1217, hxWRN_SetTableNumber, 0)                      \
    M(1218, hxWRN_Result, 0)

QV_MESSAGE_FAMILY(reportMsg, QV_IDS_REPORT)

// clang-format on
#endif
