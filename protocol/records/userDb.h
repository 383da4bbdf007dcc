// User database, 200-273. Every record begins with a pair of u32 that
// belongs to the user-database service (senders here write 0).
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_USERDB_H
#define QV_PROTOCOL_RECORDS_USERDB_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#define QV_UDB_LEAD QV_F(mULong, lead1) QV_F(mULong, lead2)
// One high-score entry. It's nested singly in the check records and as a list in the result
// records of every game but keno, so a change here alters all of those messages.
#define QV_REC_highScoreItem QV_F(cString, name) QV_F(mLong, score) QV_F(mULong, value)
// Keno's own entry, with two signed numbers in place of the score and the unsigned value. It needs
// its own list fields, as QV_REC_udbHighScoreList is tied to highScoreItem.
#define QV_REC_kenoHighScoreItem QV_F(cString, name) QV_F(int, value1) QV_F(int, value2)

// A shape shared by eight requests, among them 200, 202 and 214. It isn't in the record table and
// has no id. To change just one of those requests, give that one its own field list, since an edit
// here reaches them all.
#define QV_REC_udbOneText QV_UDB_LEAD QV_F(cString, guidName)
// Used whole by requests such as 220 and 243, and as the opening of many longer records. It
// already contains the lead pair, so a record built on it must not put QV_UDB_LEAD in front again.
#define QV_REC_udbTwoTexts QV_UDB_LEAD QV_F(cString, text1) QV_F(cString, text2)
// Builds on the two-text shape, so the expansion is lead1, lead2, text1, text2, value. Six stats
// requests share it: 210, 233, 240, 251, 256 and 264.
#define QV_REC_udbTwoTextsNumber QV_REC_udbTwoTexts QV_F(mULong, value)
// Makes the count's name by pasting Count onto the list's name: list1 gives a 32-bit list1Count
// and the list list1. A record can therefore use it twice if the two names differ.
#define QV_REC_udbHighScoreList(list)                                             \
    QV_VR(mULong, highScoreItem, list##Count, list)

#define QV_REC_userDBGetUserInfo QV_REC_udbOneText
// The first of four user-info forms. Forms 2 and 3 keep these fields as their opening and append
// to them, whereas form 4 puts a new string in the middle. An edit here isn't carried over, as
// each form spells out its own fields.
#define QV_REC_userDBUserInfo                                                     \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags)
#define QV_REC_userDBValidateUser QV_REC_udbOneText
#define QV_REC_userDBGetFlags QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, refNumber)
// The fields of userDBGetFlags in the same order with the flags added, so refNumber stands in the
// same place in both records.
#define QV_REC_userDBFlags \
    QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, refNumber) QV_F(mULong, flags)
#define QV_REC_userDBsquelchUser QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, value)
// Equal in shape to userDBsquelchUser but defined separately, so either one can change without the
// other.
#define QV_REC_userDBbootUser QV_UDB_LEAD QV_F(cString, userName) QV_F(mULong, value)
#define QV_REC_userDBlogChat QV_UDB_LEAD QV_A(cString, texts, 4)
#define QV_REC_userDBsetChatLevel QV_UDB_LEAD QV_F(cString, guidName) QV_F(mUShort, chatLevel)
#define QV_REC_userDBupdateSolStats QV_REC_udbTwoTexts QV_A(mULong, values, 3)
#define QV_REC_userDBgetSolStats QV_REC_udbTwoTextsNumber
// Opens like the request 210, then carries 17 words: one signed and 16 unsigned. The signed word
// stands apart because a QV_A array has a single element type.
#define QV_REC_userDBsolStats QV_REC_udbTwoTexts QV_F(mLong, value) QV_A(mULong, values, 16)
#define QV_REC_userDBdumpBankRoll QV_REC_udbOneText
// Has one text where the stats update 209 has two. The board and mah play-stats records, 236 and
// 266, have the same fields without the final 16-bit value.
#define QV_REC_userDBupdateSolPlayStats                                           \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)  \
    QV_F(mUShort, value)
#define QV_REC_userDBSolGetUserInfo QV_REC_udbOneText
// Form 1 with two words and a string appended, so everything up to `flags` lies at the same place
// in both.
#define QV_REC_userDBUserInfo2                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags) QV_A(mULong, values, 2) QV_F(cString, text4)
#define QV_REC_userDBSetAuthToken \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, text2) QV_F(cString, text3)
// Matches form 2 as far as its last string: the first of the three `texts` stands where form 2 has
// text4. Two more strings and a word follow.
#define QV_REC_userDBUserInfo3                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, loginText) QV_F(cString, text3) \
    QV_F(mULong, value1) QV_F(mULong, flags) QV_A(mULong, values, 2)                 \
    QV_A(cString, texts, 3) QV_F(mULong, value4)
// userName comes in right after guidName, so from the third string on this form no longer lines up
// with forms 1 to 3. The numbers in text4 and text8 count strings only: guidName, userName,
// loginText, text4, the three in `texts` as 5 to 7, then text8. This form is also nested as a list
// in 231 and 245, so changing it changes three messages.
#define QV_REC_userDBUserInfo4                                                    \
    QV_UDB_LEAD QV_F(cString, guidName) QV_F(cString, userName)                     \
    QV_F(cString, loginText) QV_F(cString, text4) QV_F(mULong, value1)              \
    QV_F(mULong, flags) QV_A(mULong, values, 2) QV_A(cString, texts, 3)             \
    QV_F(mULong, value4) QV_F(cString, text8)
// The item is a single nested record with no count, and the flag follows it. The mah check 269 has
// the same fields, the board check 237 lacks the flag, and the bingo check 227 lacks the flag and
// has three texts.
#define QV_REC_userDBSolCheckHighScore \
    QV_REC_udbTwoTexts QV_R(highScoreItem, item) QV_F(bool, flag)
#define QV_REC_userDBSolResetHighScores QV_REC_udbTwoTexts
// Both lists are always present, each with its own count, so the end of the record reads
// list1Count, list1, list2Count, list2. An empty list is a count of 0, not a missing field. Mah's
// result 271 is an alias of this record and follows any change made here.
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
// Differs from the solitaire form by text3 between the two lists. The position of list2 depends on
// how many entries list1 has, so the record has to be read from front to back.
#define QV_REC_userDBbingoHighScoreResult                                         \
    QV_UDB_LEAD QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2)          \
    QV_REC_udbHighScoreList(list1) QV_F(cString, text3) QV_REC_udbHighScoreList(list2)
#define QV_REC_userDBsolSavePlayerOptions QV_REC_udbTwoTexts
// Every nested userDBUserInfo4 brings its own lead pair besides the one that opens this record.
// With userCount 2 the message holds three lead pairs. The count is a signed int, unlike the
// unsigned counts of the high-score lists.
#define QV_REC_userDBsolUserInfo4                                                 \
    QV_UDB_LEAD QV_VR(int, userDBUserInfo4, userCount, users) QV_F(cString, text)   \
    QV_A(mULong, values, 3)
#define QV_REC_userDBBoardGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBBoardGetStats QV_REC_udbTwoTextsNumber
// The one-byte value1 sits between bools, so the order of these small fields matters: a swap would
// shift or mix up what the reader gets.
#define QV_REC_userDBboardUpdateStats                                             \
    QV_REC_udbTwoTexts QV_F(bool, flag1) QV_F(mByte, value1) QV_F(bool, flag2)      \
    QV_F(bool, flag3) QV_F(mLong, value2) QV_F(mULong, value3)
// The list has a 16-bit count. Its entry, DBPlayerRating, comes from shared.h and holds a flag and
// 15 words: value1 to value8, then an array of seven.
#define QV_REC_userDBboardStats \
    QV_UDB_LEAD QV_F(cString, text) QV_VR(mUShort, DBPlayerRating, ratingCount, ratings)
#define QV_REC_userDBboardUpdatePlayStats \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)
#define QV_REC_userDBboardCheckHighScore QV_REC_udbTwoTexts QV_R(highScoreItem, item)
#define QV_REC_userDBboardResetHighScores QV_REC_udbTwoTexts
// The board result has a single list, where the solitaire, bingo and keno results have two.
#define QV_REC_userDBboardHighScoreResult                                         \
    QV_UDB_LEAD QV_F(cString, text1) QV_F(bool, flag) QV_F(cString, text2)          \
    QV_REC_udbHighScoreList(list1)
#define QV_REC_userDBGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBSolGetGamesSinceDate QV_UDB_LEAD QV_A(cString, texts, 3)
// Repeats the three texts of the request 241 in front and adds three signed numbers.
#define QV_REC_userDBSolGamesSinceDate QV_UDB_LEAD QV_A(cString, texts, 3) QV_A(int, values, 3)
#define QV_REC_userDBupdateAvatar QV_REC_udbTwoTexts
#define QV_REC_userDBbingoSavePlayerOptions QV_REC_udbTwoTexts
// Shaped like the solitaire record 231 but ending in two words instead of three. The nested users
// carry their own lead pairs here too.
#define QV_REC_userDBbingoUserInfo4                                               \
    QV_UDB_LEAD QV_VR(int, userDBUserInfo4, userCount, users) QV_F(cString, text)   \
    QV_A(mULong, values, 2)
#define QV_REC_userDBregisterGuestSession QV_REC_udbTwoTexts
#define QV_REC_userDBkenoGetUserInfo QV_REC_udbOneText
// Always exactly two items: the length is fixed in the record, so no count is sent with them.
#define QV_REC_userDBkenoCheckHighScore QV_REC_udbTwoTexts QV_RA(kenoHighScoreItem, items, 2)
#define QV_REC_userDBkenoResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBkenoUpdateStats QV_REC_udbTwoTexts QV_A(int, values, 13) QV_F(mULong, value)
#define QV_REC_userDBkenoGetStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBkenoUpdatePlayerStats QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 2)
#define QV_REC_userDBkenoSavePlayerOptions QV_REC_udbTwoTexts
// Has one text before the flag and none after it, and writes its lists out in full because the
// entries are kenoHighScoreItem. The counts still follow the list1Count naming of the other
// results.
#define QV_REC_userDBkenoHighScoreResult                                          \
    QV_UDB_LEAD QV_F(cString, text) QV_F(bool, flag)                                \
    QV_VR(mULong, kenoHighScoreItem, list1Count, list1)                             \
    QV_VR(mULong, kenoHighScoreItem, list2Count, list2)
// One text and 16 numbers, 15 of them signed. The update 250 instead has two texts and 13 signed
// numbers before its last word, so the two can't share a field list.
#define QV_REC_userDBkenoStats QV_UDB_LEAD QV_F(cString, text) QV_A(int, values, 15) QV_F(mULong, value)
#define QV_REC_userDBgetRaceStats QV_REC_udbTwoTextsNumber
#define QV_REC_userDBupdateRaceHandStats                                          \
    QV_REC_udbTwoTexts QV_A(mLong, values1, 2) QV_A(bool, flags, 2) QV_A(mLong, values2, 2)
// Close to the hand record 257 but not equal to it: one flag instead of two, and three closing
// words instead of two.
#define QV_REC_userDBupdateRaceMatchStats \
    QV_REC_udbTwoTexts QV_A(mLong, values1, 2) QV_F(bool, flag) QV_A(mLong, values2, 3)
// 24 i32 in groups of 1, 4, 8, 4 and 7.
#define QV_REC_userDBraceStats                                                    \
    QV_REC_udbTwoTexts QV_F(mLong, value1) QV_A(mLong, group2, 4)                   \
    QV_A(mLong, values6, 8) QV_A(mLong, group14, 4) QV_A(mLong, values18, 7)
#define QV_REC_userDBSolGetUserInfo2 QV_UDB_LEAD QV_F(cString, guidName) QV_F(mUShort, value)
#define QV_REC_userDBboardGetThemes QV_REC_udbTwoTexts
// The two texts of the request 261, then the themes with a 32-bit count. Each BoardTheme, from
// shared.h, is two strings and six words.
#define QV_REC_userDBboardSetThemes \
    QV_REC_udbTwoTexts QV_VR(mULong, BoardTheme, themeCount, themes)
#define QV_REC_userDBmahUpdateStats QV_REC_udbTwoTexts QV_A(int, values, 10) QV_F(mULong, value)
#define QV_REC_userDBmahGetStats QV_REC_udbTwoTextsNumber
// 18 words, one signed and 17 unsigned, which is one more than the solitaire stats 211.
#define QV_REC_userDBmahStats QV_REC_udbTwoTexts QV_F(mLong, value) QV_A(mULong, values, 17)
#define QV_REC_userDBmahUpdatePlayStats \
    QV_UDB_LEAD QV_F(cString, text) QV_A(mULong, values, 3) QV_A(mLong, svalues, 2)
#define QV_REC_userDBmahGetUserInfo QV_REC_udbOneText
#define QV_REC_userDBmahSavePlayerOptions QV_REC_udbTwoTexts
#define QV_REC_userDBmahCheckHighScore QV_REC_udbTwoTexts QV_R(highScoreItem, item) QV_F(bool, flag)
#define QV_REC_userDBmahResetHighScores QV_REC_udbTwoTexts
#define QV_REC_userDBmahHighScoreResult QV_REC_userDBSolHighScoreResult
#define QV_REC_userDBBoardGetAIRatings QV_UDB_LEAD QV_F(cString, text) QV_F(bool, flag)
// A signed int counts the entries here, while the player ratings of 235 use 16 bits. Each
// BoardAIRating, from shared.h, ends in four 64-bit values.
#define QV_REC_userDBBoardUpdateAIRatings \
    QV_UDB_LEAD QV_F(cString, text) QV_VR(int, BoardAIRating, ratingCount, ratings)

// Lists 76 records: the 74 messages and the two high-score items, which have no id. The items
// stand first because later records hold them, and userDBUserInfo4 comes before the two records
// that list it. The helper shapes such as udbTwoTexts are left out, as they're only field lists.
// BoardTheme, BoardAIRating and DBPlayerRating come from QV_RECORDS_SHARED, so that table has to
// be expanded before this one.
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

// Ids run from 200 to 273 without a gap. Records that are aliases of one shape still get separate
// ids, so the id alone tells a 220 from a 238: their fields are the same. A new message needs a
// line here and a name in QV_RECORDS_USERDB.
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

// Takes the id table as an unexpanded macro name, so QV_IDS_USERDB must stay a function-like macro
// with one parameter.
QV_MESSAGE_FAMILY(userDbMsg, QV_IDS_USERDB)

// clang-format on
#endif
