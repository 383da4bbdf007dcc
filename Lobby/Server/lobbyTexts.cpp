/*
 * Holds the wording of the lobby server's messages and builds the lines that need a name or a
 * number put in. Callers pass an id; lobbyText looks it up in one constant table, and the line
 * builders fetch their fixed parts through lobbyText and join them around the variable part.
 * Nothing here changes shared state, so the functions can be called in any order. The table and
 * the enum in the header are tied by position alone and must be changed together.
 */
#include "lobbyTexts.h"

namespace lobbyServerNS {

namespace {

// Entry i belongs to the enumerator with value i: the first string is id 0, txtAlreadyLoggedIn,
// and a new text goes to the same place in both lists. One string too many does not compile, but
// one too few does: the last entry becomes null and the texts after the gap answer to the wrong
// ids. Neighbouring literals without a comma are one entry, so a lost comma shifts the table as
// well.
const char* const kTexts[txtCount] = {
    // txtAlreadyLoggedIn
    "You appear to be already logged into the lobby. If this is incorrect, please try back in a couple of "
    "minutes. This connection will be dropped in five seconds.",
    "Fatal Server Error: Unable to add guest user.",
    "Fatal Server Error: Unable to add user to the user queue.",
    // txtNameRefused
    "Error: That user name cannot be used. A name has 1 to 20 characters (letters, accented ones too, digits, "
    "spaces and signs), no control characters or no-break spaces, no space at either end or two in a row, is "
    "not a guest's name (\"Guest\" and a number) or a name of the system or its staff, and does not begin "
    "with \"#\", \"QX \" or \"Guest~\".",
    // txtNameInUse: the lobby cannot know whose the other connection is.
    "That user name is in use in the lobby now. If it is yours, your earlier connection is still open: try "
    "again in a couple of minutes. If it is not, please choose another name. This connection will be dropped "
    "in five seconds.",
    // chat
    "~!$Unable to send chat because you are logged in as a guest.",
    "~!$You have been squelched and may not chat in the lobby. If you think this is a mistake, please "
    "write to Tavrel support at support@tavrel.invalid.",
    // txtChatTooFast
    "~!$Error: You are sending chat too quickly, so some of your lines were not sent. Please wait a few "
    "seconds.",
    // txtChatTooLongHead, txtChatTooLongTail
    "~!$Error: Your line was not sent because it is longer than ",
    " bytes. Please send it in shorter lines.",
    "~!$HOST command result: \"",
    "\".",
    // create
    "~!$Error: I can't create a group for you because you're a member of another group.",
    "~!$Error: That group name is invalid. Group names may not begin with \"QX\".",
    "~!$Error: That group name is invalid. It is too short.",
    "~!$Error: That group name is invalid. It appears to contain one or more offensive words.",
    "~!$Sorry, but you can't create that group because it already exists.",
    "~!$Error: System error creating the group.",
    "~!$Error: That group name is invalid. It is longer than 20 characters.",
    "~!$Error: That group name is invalid. It may hold only printable characters.",
    "~!$Error: A group must have 2 to 100 places.",
    // join
    "~!$Sorry, but you can't join group ",
    " because you're already a member of a group.\n",
    " because it's currently full.\n",
    " because I couldn't find the leader.\n",
    " because it no longer exists.\n",
    " because the group leader said no.\n",
    " because the group no longer exists.\n",
    " because its leader did not answer in time.\n",
    // txtAnswerTooLateHead, txtAnswerTooLateTail
    "~!$",
    " is no longer waiting to join your group: the request ended before your answer came.",
    // txtLeaderAskedHead, txtLeaderAskedTail
    "~!$The leader of group \"",
    "\" has been asked to let you in.",
    "~!$Error: system error creating the group ",
    ".\n",
    // leave, list
    "~!$Error: Can't leave a group because you aren't a member of a group.",
    "~!$Sorry, but you can't list that group because it doesn't exist.",
    // confirmation
    "Invalid userDataRecord. Please try again. If this error persists, please contact Tavrel.",
    "I'm sorry, that confirmation code is incorrect. Please try again.",
    // games
    "~!$Error: can't go to a game because you haven't set any options.",
    "~!$Error: Invalid option for this game.",
    "~!$Error: Group user count and list of found users didn't match up.",
    "~!@The game \"",
    "\" is not correctly installed.",
    // join a player
    "You can't join yourself.",
    "Player \"",
    "\" is at a game this lobby no longer offers, and can't be joined.",
    "\" is at a private game and can't be joined.",
};

} // namespace

const char* lobbyText(lobbyTextId id)
{
    // The upper bound also turns away txtCount, which is a count and not a text; the empty string
    // lets callers append the result without a null test.
    if (id < 0 || id >= txtCount)
        return "";
    return kTexts[id];
}

// For "Aces" and txtJoinFull this gives "~!$Sorry, but you can't join group Aces because it's
// currently full." and a newline. The reason's text brings its own leading space and line end, so
// an id that is not a join reason makes a broken sentence.
std::string joinRefusal(const std::string& groupName, lobbyTextId reason)
{
    return std::string(lobbyText(txtJoinRefusedHead)) + groupName + lobbyText(reason);
}

// The bound is only printed here, not applied: 200 gives "longer than 200 bytes."
std::string chatTooLongLine(size_t bound)
{
    return std::string(lobbyText(txtChatTooLongHead)) + std::to_string(bound) + lobbyText(txtChatTooLongTail);
}

std::string notInstalledLine(const std::string& title)
{
    return std::string(lobbyText(txtNotInstalledHead)) + title + lobbyText(txtNotInstalledTail);
}

} // namespace lobbyServerNS
