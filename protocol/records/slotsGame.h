// Slots game records, 8000-8042: the slots client and the slots game
// server (login and keep-alive, chat and groups, machine list, layout,
// spins, jackpots, player settings). The layout records nested in 8030 are
// in slotsLayout.h. Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_SLOTSGAME_H
#define QV_PROTOCOL_RECORDS_SLOTSGAME_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

#include "slotsLayout.h"
#include "slotsUserInfoFlags.h"

// Nested records.
#define QV_REC_SlotsGroupName QV_F(cString, name)
// A record of two strings and two words, nested in each machine of the machine list. It has no
// message id, so it travels only inside SLOTS_MCHLISTNODE, and a change here changes the bytes of
// 8021.
#define QV_REC_SLOTS_SCINFO QV_F(cString, classCode) QV_F(cString, pack) QV_A(mULong, values, 2)
// The class list uses a signed 16-bit count where the machine list around it uses an unsigned one,
// so classCount can reach only 32767. The machine id is a 32-bit word here and in 8022, but a
// signed 16-bit field in 8024, 8025 and 8032. An id that must pass through all of them has to stay
// within 32767.
#define QV_REC_SLOTS_MCHLISTNODE                                                  \
    QV_F(mULong, machineId) QV_F(cString, code) QV_F(cString, title) QV_F(mUShort, flags) \
    QV_VR(mShort, SLOTS_SCINFO, classCount, classes)

// Login and keep-alive.
#define QV_REC_SLOTS_PING QV_F(mULong, reference) QV_F(mULong, time)
#define QV_REC_systemMsg QV_F(cString, text)
#define QV_REC_SLOTS_USER QV_F(mULong, number) QV_F(cString, userName)
// Numbers in the plain field names are positions in the record: after number, userName, groupName,
// guidName and reservationId come text6 and text7, then flag in eighth place and text9. The first
// two fields match SLOTS_USER, but this is a separate definition, so a change to one doesn't reach
// the other.
#define QV_REC_SLOTS_USER3                                                        \
    QV_F(mULong, number) QV_F(cString, userName) QV_F(cString, groupName)           \
    QV_F(cString, guidName) QV_F(cString, reservationId) QV_F(cString, text6)       \
    QV_F(cString, text7) QV_F(bool, flag) QV_F(cString, text9)

// Chat and groups.
#define QV_REC_SlotsChatLevel QV_F(cString, playerName) QV_F(mUShort, chatLevel)
// Field order is wire order. `kind` is a single byte ahead of the fields that SlotsGroupChat also
// has, so the two chat messages can't be read with each other's record even though the rest is
// equal.
#define QV_REC_SlotsChat \
    QV_F(mUByte, kind) QV_F(mULong, value) QV_F(cString, sender) QV_F(cString, text)
#define QV_REC_SlotsGroupChat QV_F(mULong, value) QV_F(cString, sender) QV_F(cString, text)
#define QV_REC_SlotsUserLeft QV_F(mULong, value) QV_F(cString, userName)
// Nests the same SLOTS_USER that travels alone as 8002 and in the group list 8013. Adding or
// reordering a field there changes all three messages at once.
#define QV_REC_SlotsUserList QV_VR(mUShort, SLOTS_USER, count, users)
#define QV_REC_SlotsCreateGroup QV_F(cString, groupName) QV_A(mUShort, values, 2)
#define QV_REC_SlotsJoinGroup QV_F(cString, groupName)
#define QV_REC_SlotsLeaveGroup QV_F(cString, userName)
#define QV_REC_SlotsListGroup QV_F(cString, groupName)
// The group's name followed by the list shape of SlotsUserList. An empty group is a count of 0
// with no entries after it.
#define QV_REC_SlotsGroupList QV_F(cString, groupName) QV_VR(mUShort, SLOTS_USER, count, users)
// Each entry is a SlotsGroupName record holding one string, so one message can name several
// groups, while SlotsRemoveGroup names just one.
#define QV_REC_SlotsAddGroup QV_VR(mUShort, SlotsGroupName, count, groups)
#define QV_REC_SlotsRemoveGroup QV_F(mULong, value) QV_F(cString, groupName)
#define QV_REC_SlotsAskJoinGroup QV_F(cString, text1) QV_F(cString, text2)
// Starts with the same two strings in the same places as SlotsAskJoinGroup and adds the flag at
// the end. Keep the two records in step when changing either.
#define QV_REC_SlotsReplyJoinGroup QV_F(cString, text1) QV_F(cString, text2) QV_F(bool, flag)

// Credit, errors, machines.
#define QV_REC_SLOTS_ERROR QV_F(cString, text) QV_F(bool, fatal)
// Credit is unsigned here but signed in SLOTS_USERINFO. A value above 2147483647 fits this message
// and not the other.
#define QV_REC_SLOTS_SETCREDIT QV_F(mULong, credit)
#define QV_REC_SLOTS_REQMCHLIST QV_F(mUShort, value)
// Lists nest two deep: each machine carries its own class count. With two machines, the first
// having one class and the second none, the record holds count 2, the first machine's fields with
// classCount 1 and that class, then the second machine's fields with classCount 0.
#define QV_REC_SLOTS_MCHLIST QV_VR(mUShort, SLOTS_MCHLISTNODE, count, machines)
#define QV_REC_SLOTS_REQMCHARTWORK QV_F(mULong, machineId) QV_F(mULong, layoutArg)

// Play. A jackpot's amounts are cents in one unsigned word, as the layout's
// meter start amount (slotsLayout.h): a jackpot is never below zero.
#define QV_REC_SLOTS_RESULT QV_F(mLong, number) QV_A(mShort, stops, 5) QV_A(mLong, words, 20)
// The machine id is a signed 16-bit field, narrower than in the machine list. Amounts in cents
// mean that 12345 stands for 123.45, and the largest amount the unsigned word can hold is
// 4294967295, or 42,949,672.95.
#define QV_REC_SLOTS_JPSTARTTIME                                                  \
    QV_F(mShort, machineId) QV_F(mLong, value) QV_F(mULong, baseAmount) QV_F(mULong, shownAmount)
#define QV_REC_SLOTS_SOME1ELSEJP QV_F(mShort, machineId) QV_F(mULong, amount) QV_F(cString, winner)
#define QV_REC_SLOTS_TOURCANSPIN QV_F(bool, canSpin)
#define QV_REC_SLOTS_TOURRECORD QV_F(cString, text)
#define QV_REC_SLOTS_TOURROUND_ENDS QV_F(mLong, value)
#define QV_REC_SLOTS_SCRIPT \
    QV_A(mULong, values, 2) QV_F(mLong, value3) QV_F(cString, text1) QV_F(cString, text2)
// Counts are 16-bit but for the reels and the script image (32-bit).
#define QV_REC_SLOTS_MACHINEINFO                                                  \
    QV_F(mShort, reelOverlayEntry) QV_F(mShort, reelOverlayId)                      \
    QV_F(mShort, stopSoundSuitcase) QV_VR(mShort, SLOTS_SPRITEINFO, nSprites, sprites) \
    QV_F(mShort, MachineID) QV_VR(mShort, SLOTS_BTNINFO, nButtons, buttons)          \
    QV_F(mShort, stopSoundEntry) QV_VR(mShort, SLOTS_TEXTSPRITEINFO, nTexts, texts)  \
    QV_A(mShort, mismatchOffsetY, 3) QV_VR(mShort, SLOTS_NUMSPRITEINFO, nNumbers, numbers) \
    QV_F(mShort, spinSoundSuitcase) QV_VR(mShort, SLOTS_PROGRESSIVEBARINFO, nBars, bars) \
    QV_F(mLong, maxCoinsPerLine) QV_F(mLong, nLines)                                \
    QV_VR(mLong, SLOTS_REELINFO, nReels, reels) QV_F(mShort, spinSoundEntry)        \
    QV_F(mShort, payLineLayerId) QV_F(mShort, payLineLayerPriority)                 \
    QV_V(mLong, mUByte, scriptLength, scriptData)
// A signed 16-bit count of signed 32-bit words, so a message holds at most 32767 of them. The
// script image in 8030 is the other way round: a 32-bit count of single bytes.
#define QV_REC_SLOTS_SCRIPTMSG QV_V(mShort, mLong, count, words)
// Field groups by flag bit (slotsUserInfoFlags.h): the server's player
// settings and balances.
// `highPayOffered` has no bit of its own: in a server's record that carries
// high pay (bit 0x1) it says whether the server takes a change of it from
// this player; a client sends it false, and an older server echoes that.
#define QV_REC_SLOTS_USERINFO                                                     \
    QV_F(mULong, flags) QV_F(mShort, magnifyHint) QV_F(mShort, highPay)             \
    QV_F(mShort, displayOffset) QV_F(mShort, machineDisplayOffset)                  \
    QV_F(mLong, denomination) QV_F(mLong, credit) QV_F(mLong, bankroll)             \
    QV_F(mLong, bankroll2) QV_F(mLong, billions) QV_F(mLong, billions2)             \
    QV_F(mShort, machineId) QV_F(mShort, artLetter) QV_F(mShort, soundFlags)        \
    QV_F(mShort, spinSpeed) QV_F(mShort, highPayWarning) QV_F(bool, navCollapsed)   \
    QV_F(bool, highPayOffered) QV_F(mLong, lines) QV_F(mLong, betPerLine)           \
    QV_F(cString, text1) QV_F(cString, text2)

// Server and table management.
#define QV_REC_SLOTS_PROTOCOL QV_F(mShort, version)
#define QV_REC_SLOTS_MIGRATEUSER QV_F(mShort, value) QV_F(cString, text1) QV_F(cString, text2)
// Three bools stand side by side and only their position tells them apart. Swapping two of them
// still compiles but changes what the other end reads.
#define QV_REC_SLOTS_SETOWNER \
    QV_F(cString, owner) QV_F(bool, flag) QV_F(bool, ownedGroup) QV_F(bool, isOwner)
#define QV_REC_SLOTS_BOOTED QV_F(cString, text)
#define QV_REC_SLOTS_RESERVATIONSTRING QV_F(cString, reservationId)
#define QV_REC_SLOTS_BOOTUSER QV_F(cString, userName) QV_F(cString, text)
#define QV_REC_SLOTS_SHOWABOUTBOX QV_F(bool, show)
#define QV_REC_SLOTS_IMSTATS QV_F(mULong, value) QV_A(mLong, values, 2)
// Seats are seatPlayer2 from shared.h, the form with a second string after the user name, not
// seatPlayer. Numbers in the names are positions, with arrays taking one place per element: flags8
// covers 8 and 9, texts10 covers 10 to 14, and so the last field is value15. Changing an array's
// length shifts everything behind it.
#define QV_REC_SLOTS_ReserveTable                                                 \
    QV_F(mULong, value) QV_VR(mUShort, seatPlayer2, count, seats) QV_F(cString, text3) \
    QV_F(bool, flag4) QV_F(cString, text5) QV_F(mULong, value6) QV_F(cString, text7) \
    QV_A(bool, flags8, 2) QV_A(cString, texts10, 5) QV_F(mUShort, value15)
#define QV_REC_SLOTS_ReportAbuse QV_F(cString, text1) QV_F(cString, text2)

// Names every record of the family for a macro R to expand, including the ones with no message id.
// Nested records come before the records that hold them, as C++ needs a complete type for a member
// held by value: the layout records precede SLOTS_MACHINEINFO, SLOTS_SCINFO precedes
// SLOTS_MCHLISTNODE, and that precedes SLOTS_MCHLIST. seatPlayer2 isn't listed here because it
// belongs to QV_RECORDS_SHARED.
#define QV_RECORDS_SLOTSGAME(R)                                                   \
    QV_RECORDS_SLOTSLAYOUT(R) R(SlotsGroupName) R(SLOTS_SCINFO) R(SLOTS_MCHLISTNODE) \
    R(SLOTS_PING) R(systemMsg) R(SLOTS_USER) R(SLOTS_USER3) R(SlotsChatLevel)         \
    R(SlotsChat) R(SlotsGroupChat) R(SlotsUserLeft) R(SlotsUserList)                \
    R(SlotsCreateGroup) R(SlotsJoinGroup) R(SlotsLeaveGroup) R(SlotsListGroup)      \
    R(SlotsGroupList) R(SlotsAddGroup) R(SlotsRemoveGroup) R(SlotsAskJoinGroup)     \
    R(SlotsReplyJoinGroup) R(SLOTS_ERROR) R(SLOTS_SETCREDIT) R(SLOTS_REQMCHLIST)    \
    R(SLOTS_MCHLIST) R(SLOTS_REQMCHARTWORK) R(SLOTS_RESULT) R(SLOTS_JPSTARTTIME)    \
    R(SLOTS_SOME1ELSEJP) R(SLOTS_TOURCANSPIN) R(SLOTS_TOURRECORD)                   \
    R(SLOTS_TOURROUND_ENDS) R(SLOTS_SCRIPT) R(SLOTS_MACHINEINFO) R(SLOTS_SCRIPTMSG)  \
    R(SLOTS_USERINFO) R(SLOTS_PROTOCOL) R(SLOTS_MIGRATEUSER) R(SLOTS_SETOWNER)       \
    R(SLOTS_BOOTED) R(SLOTS_RESERVATIONSTRING) R(SLOTS_BOOTUSER)                    \
    R(SLOTS_SHOWABOUTBOX) R(SLOTS_IMSTATS) R(SLOTS_ReserveTable) R(SLOTS_ReportAbuse)

// Ids run from 8000 to 8042 without a gap, one record each. A name here must also stand in
// QV_RECORDS_SLOTSGAME, which has three more of its own, SlotsGroupName, SLOTS_SCINFO and
// SLOTS_MCHLISTNODE, since they're only ever nested. Both ends must agree on an id, so renumbering
// an entry breaks the protocol.
#define QV_IDS_SLOTSGAME(M)                                                       \
    M(8000, SLOTS_PING, 16) M(8001, systemMsg, 0) M(8002, SLOTS_USER, 512)          \
    M(8003, SLOTS_USER3, 512) M(8004, SlotsChatLevel, 32) M(8005, SlotsChat, 512)   \
    M(8006, SlotsGroupChat, 512) M(8007, SlotsUserLeft, 512)                        \
    M(8008, SlotsUserList, 1024) M(8009, SlotsCreateGroup, 1024)                    \
    M(8010, SlotsJoinGroup, 1024) M(8011, SlotsLeaveGroup, 1024)                    \
    M(8012, SlotsListGroup, 1024) M(8013, SlotsGroupList, 1024)                     \
    M(8014, SlotsAddGroup, 1024) M(8015, SlotsRemoveGroup, 0)                       \
    M(8016, SlotsAskJoinGroup, 0) M(8017, SlotsReplyJoinGroup, 0)                   \
    M(8018, SLOTS_ERROR, 0) M(8019, SLOTS_SETCREDIT, 0) M(8020, SLOTS_REQMCHLIST, 1) \
    M(8021, SLOTS_MCHLIST, 1000000) M(8022, SLOTS_REQMCHARTWORK, 0)                 \
    M(8023, SLOTS_RESULT, 0) M(8024, SLOTS_JPSTARTTIME, 0)                          \
    M(8025, SLOTS_SOME1ELSEJP, 0) M(8026, SLOTS_TOURCANSPIN, 0)                     \
    M(8027, SLOTS_TOURRECORD, 0) M(8028, SLOTS_TOURROUND_ENDS, 0)                   \
    M(8029, SLOTS_SCRIPT, 0) M(8030, SLOTS_MACHINEINFO, 1024000)                    \
    M(8031, SLOTS_SCRIPTMSG, 0) M(8032, SLOTS_USERINFO, 0) M(8033, SLOTS_PROTOCOL, 0) \
    M(8034, SLOTS_MIGRATEUSER, 0) M(8035, SLOTS_SETOWNER, 0) M(8036, SLOTS_BOOTED, 0) \
    M(8037, SLOTS_RESERVATIONSTRING, 0) M(8038, SLOTS_BOOTUSER, 0)                  \
    M(8039, SLOTS_SHOWABOUTBOX, 0) M(8040, SLOTS_IMSTATS, 0)                        \
    M(8041, SLOTS_ReserveTable, 0) M(8042, SLOTS_ReportAbuse, 0)

// The id table is passed by name without parentheses, so the preprocessor leaves it unexpanded and
// the family macro can apply it to a macro of its own.
QV_MESSAGE_FAMILY(slotsMsg, QV_IDS_SLOTSGAME)

// clang-format on
#endif
