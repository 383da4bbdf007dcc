// Every text the lobby server shows to its users, in one table. Raw lines
// beginning "~!$" are shown by the lobby client as system lines, "~!@" as
// game errors; the others travel inside 1020 and 1021 records or as the
// plain line of a refused second login.
#pragma once

#include <cstddef>
#include <string>

namespace lobbyServerNS {

enum lobbyTextId {
    // Login (raw line and 1020 error texts).
    txtAlreadyLoggedIn,
    txtGuestAddFailed,
    txtUserAddFailed,
    txtNameRefused,
    txtNameInUse, // the name is held by another connection
    // Chat.
    txtGuestChat,
    txtSquelched,
    txtChatTooFast,
    txtChatTooLongHead, // followed by the bound and txtChatTooLongTail
    txtChatTooLongTail,
    txtHostResultHead, // followed by the result text and txtHostResultTail
    txtHostResultTail,
    // Creating a group.
    txtCreateInGroup,
    txtCreateReserved,
    txtCreateTooShort,
    txtCreateOffensive,
    txtCreateExists,
    txtCreateSystemError,
    txtCreateTooLong,
    txtCreateUnprintable,
    txtCreateBadSize,
    // Joining a group: the head, the group name, then one reason.
    txtJoinRefusedHead,
    txtJoinInGroup,
    txtJoinFull,
    txtJoinNoLeader,
    txtJoinNoLongerExists,
    txtJoinLeaderSaidNo,
    txtJoinGroupGone,
    txtJoinNoAnswer,
    txtAnswerTooLateHead, // followed by the asking user's name and txtAnswerTooLateTail
    txtAnswerTooLateTail,
    txtLeaderAskedHead, // followed by the group's name and txtLeaderAskedTail
    txtLeaderAskedTail,
    txtOfficeErrorHead, // followed by the group name and txtOfficeErrorTail
    txtOfficeErrorTail,
    // Leaving and listing.
    txtLeaveNotMember,
    txtListNoGroup,
    // Confirmation answers (1021 texts).
    txtConfirmInvalidRecord,
    txtConfirmWrongCode,
    // Game requests and hand-over.
    txtGameNoOptions,
    txtGameInvalidOption,
    txtGameGroupMismatch,
    txtNotInstalledHead, // followed by the game's title and txtNotInstalledTail
    txtNotInstalledTail,
    // Joining a player (1017): plain lines, which the client shows in a box.
    txtJoinPlayerSelf,
    txtJoinPlayerGameGoneHead, // followed by the player's name and txtJoinPlayerGameGoneTail
    txtJoinPlayerGameGoneTail,
    txtJoinPlayerPrivateTail, // after txtJoinPlayerGameGoneHead and the player's name
    txtCount
};

// The text of an entry (never null).
const char* lobbyText(lobbyTextId id);

// The refusal line of a join: head, group name as sent, reason.
std::string joinRefusal(const std::string& groupName, lobbyTextId reason);
// The refusal of a chat line longer than `bound` bytes.
std::string chatTooLongLine(size_t bound);
// "~!@The game \"<title>\" is not correctly installed."
std::string notInstalledLine(const std::string& title);

} // namespace lobbyServerNS
