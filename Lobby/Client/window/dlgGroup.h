// The dialogs of groups, players and reconnection: creating a group,
// answering a request to join it, finding a player, the players of a game,
// the name for a statistics page, rejoining a game left running, and what
// follows a lost connection or a move to another lobby server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dlgBase.h"
#include "mTimer.h"
#include "lobbyClientCodec.h"

namespace lobbyClientNS {

// A group name as typed, less the leading and trailing bytes that are no
// printable ASCII, and at most 255 bytes of it.
std::string trimGroupName(std::string_view typed);
// The rows a player-list text shows: lines cut at '\n', control bytes and
// bytes from 128 up dropped, rows of at most 127 bytes (the byte after a
// full row is skipped), empty rows left out.
std::vector<std::string> playerListRows(std::string_view text);
// The player a row names ("    name": exactly four spaces, then a byte
// above the space), or none.
std::optional<std::string> playerOfRow(std::string_view row);

class createGroup : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 42, kNameId = 58, kOkId = 41, kSizeId = 75, kPrivateId = 106;
    static constexpr std::uint32_t kCancelId = 32;
    static constexpr int kNameLength = 20, kDefaultSize = 9, kMinSize = 2, kMaxSize = 100;

    createGroup(Qor::mSuitCase* archive, Client* session);
    void create();

private:
    void onEvent(std::uint32_t from, int code) override;
};

class askJoinGroup : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 42, kTextId = 138, kYesId = 143, kNoId = 84;

    // How long the question stays open: the asker's own wait.
    static constexpr std::uint32_t kOpenMs = 10000;

    askJoinGroup(Qor::mSuitCase* archive, Client* session, char const* user, char const* group, char const* shownName);
    ~askJoinGroup() override;
    // The asker's wait is over: the question closes unanswered, and the
    // leader reads so.
    void expire();

private:
    void onEvent(std::uint32_t from, int code) override;
    std::string user, group, shown;
    Qor::mTimer* openFor = nullptr;
};

class findUserDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 52, kNameId = 81, kFindId = 50, kCancelId = 32;

    findUserDlg(Qor::mSuitCase* archive, Client* session, bool join);

private:
    void onEvent(std::uint32_t from, int code) override;
    bool join;
    sessionHold<findUserDlg> held;
};

class foundUserDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 51, kTextId = 9, kJoinId = 7, kOkId = 52, kCancelId = 3;

    foundUserDlg(Qor::mSuitCase* archive, Client* session, char const* text, char const* name);

private:
    void onEvent(std::uint32_t from, int code) override;
    std::optional<std::string> name;
};

class listPlayersDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 60, kListId = 73, kJoinId = 67, kWatchId = 85, kCloseId = 47;

    listPlayersDlg(Qor::mSuitCase* archive, Client* session);
    void appendItem(char const* text);

private:
    void onEvent(std::uint32_t from, int code) override;
    std::optional<std::string> selectedPlayer();
    // True when the dialog closed.
    bool joinSelected(bool watch);
    sessionHold<listPlayersDlg> held;
};

class statsGetNameDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 134, kNameId = 81, kOkId = 4, kCancelId = 32;
    static constexpr int kNameLength = 20;

    statsGetNameDlg(Qor::mSuitCase* archive, Client* session, char const* page);

private:
    void onEvent(std::uint32_t from, int code) override;
    std::string page;
};

// Owns the record it was opened for and releases its block when it goes.
class askRejoinDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 26, kTextId = 2, kRejoinId = 8, kResignId = 6;

    askRejoinDlg(Qor::mSuitCase* archive, Client* session, tag_lobbyAskRejoin* record);
    ~askRejoinDlg() override;

private:
    void onEvent(std::uint32_t from, int code) override;
    tag_lobbyAskRejoin* record;
};

class askReconnectDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 25, kReconnectId = 8, kFreeSeatId = 5, kQuitId = 6;

    askReconnectDlg(Qor::mSuitCase* archive, Client* session);

private:
    void onEvent(std::uint32_t from, int code) override;
};

class tellMigrateDlg : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 24, kAfterGameDialogId = 78, kOkId = 79;

    tellMigrateDlg(Qor::mSuitCase* archive, Client* session, bool afterGame);

private:
    void onEvent(std::uint32_t from, int code) override;
    bool afterGame;
};

} // namespace lobbyClientNS
