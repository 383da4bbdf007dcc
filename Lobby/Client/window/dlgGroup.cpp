/*
 * Runs the dialogs for groups, players and reconnection. Each constructor prepares its controls
 * and shows the dialog; onEvent then sorts the control events, hands the matching request to the
 * session and closes. Closing comes last in each handler, after the members and controls it needs
 * have been read. Without a session the dialogs still react and close, but send nothing. Group
 * names and player rows pass through the free functions at the top, which hold the rules on bytes
 * and lengths.
 */
#include "dlgGroup.h"

#include "archiveText.h"
#include "client.h"
#include "helpStats.h"
#include "lobbyControls.h"
#include "mList.h"
#include "mNumEdit.h"

namespace lobbyClientNS {

namespace {

constexpr std::size_t kGroupNameLength = 255;
constexpr std::size_t kRowLength = 127;

bool printable(char c)
{
    // As a signed char a byte from 128 up is negative, so it fails along with the space and the
    // control bytes; 33 to 127 pass.
    return static_cast<signed char>(c) > 32;
}

} // namespace

std::string trimGroupName(std::string_view typed)
{
    std::size_t first = 0, last = typed.size();
    while (first < last && !printable(typed[first]))
        ++first;
    while (last > first && !printable(typed[last - 1]))
        --last;
    // "  my group " gives first 2 and last 10, so "my group" with its inner space. Spaces alone
    // let first meet last and give an empty name. The length is cut after the trimming.
    return std::string(typed.substr(first, std::min(last - first, kGroupNameLength)));
}

std::vector<std::string> playerListRows(std::string_view text)
{
    std::vector<std::string> rows;
    std::string row;
    auto endRow = [&] {
        if (!row.empty())
            rows.push_back(row);
        row.clear();
    };
    bool skipNext = false;
    for (char c : text) {
        if (c == '\n') {
            // A new line cancels a pending skip, so the first byte of the next row is not lost.
            skipNext = false;
            endRow();
            continue;
        }
        // Stands before the skip test, so a control byte doesn't use up the skip. The space, 32,
        // is kept, because playerOfRow needs the indent.
        if (static_cast<signed char>(c) <= 31)
            continue;
        if (skipNext) {
            skipNext = false;
            continue;
        }
        row.push_back(c);
        // A run of 130 kept bytes becomes a row of 127, one dropped byte and a row of 2.
        if (row.size() == kRowLength) {
            endRow();
            skipNext = true;
        }
    }
    // The last line may lack its '\n'.
    endRow();
    return rows;
}

std::optional<std::string> playerOfRow(std::string_view row)
{
    // "    ann" names ann; a row with a shorter indent, or with a fifth space, names nobody.
    if (row.size() <= 4 || row.substr(0, 4) != "    " || !printable(row[4]))
        return std::nullopt;
    return std::string(row.substr(4));
}

// --- new group -----------------------------------------------------------------------------

createGroup::createGroup(Qor::mSuitCase* archive, Client* s) : sessionDlg(s, archive, dlgEntry::newGroup, true)
{
    limitEntry(*this, kNameId, kNameLength);
    // Stays off until the name field reports a change that leaves text in it.
    enableCtl(*this, kOkId, false);
    if (auto* places = dynamic_cast<Qor::mNumEdit*>(getCtl(kSizeId))) {
        places->setMin(kMinSize);
        places->setMax(kMaxSize);
        places->setValue(kDefaultSize);
    }
    showLobbyDialog(*this);
}

void createGroup::create()
{
    auto* sizeField = dynamic_cast<Qor::mNumEdit*>(getCtl(kSizeId));
    // A dialog definition without the size field still works, with 9 places.
    int const places = sizeField ? sizeField->getValue() : kDefaultSize;
    std::string const name = trimGroupName(ctlText(*this, kNameId));
    if (!session)
        return;
    // The OK button is enabled by the untrimmed text, so a name of spaces gets this far. The error
    // line is reported, no group is made, and onEvent closes the dialog all the same.
    if (name.empty()) {
        std::string line = "Error: group names may not consist solely of spaces.";
        session->onMessageReceived(&line, nullptr, session->connectionId());
        return;
    }
    session->createGroup(name.c_str(), ctlSelected(*this, kPrivateId), false, places);
}

void createGroup::onEvent(std::uint32_t from, int code)
{
    if (from == kNameId && code == dlgCode::changed) {
        enableCtl(*this, kOkId, !ctlText(*this, kNameId).empty());
        return;
    }
    dlgAnswer const answer = answerOf(from, kDialogId, kOkId, kCancelId, code);
    if (answer == dlgAnswer::yes)
        create();
    if (answer != dlgAnswer::none)
        closeAndRedraw();
}

// --- join request --------------------------------------------------------------------------

namespace {

// Carries the dialog as its data and calls it when the time is up, so the dialog must cancel it
// before going away first.
class questionTimer : public Qor::mTimer {
public:
    explicit questionTimer(askJoinGroup* d) : mTimer(askJoinGroup::kOpenMs, false, d) {}
    void timerPopped(std::uint32_t) override { static_cast<askJoinGroup*>(getData())->expire(); }
};

} // namespace

// shown falls back on user, which is ready by then because it is declared earlier in the class. A
// null name or group becomes an empty string.
askJoinGroup::askJoinGroup(Qor::mSuitCase* archive, Client* s, char const* asking, char const* groupName,
                           char const* shownName)
    : sessionDlg(s, archive, dlgEntry::joinRequest, true),
      user(asking ? asking : ""),
      group(groupName ? groupName : ""),
      shown(shownName ? shownName : user)
{
    std::string const question = shown + " would like to join your group.\nIs that OK?";
    setCtlText(*this, kTextId, question.c_str());
    showLobbyDialog(*this);
    // Started last: if an earlier step throws, no destructor runs, and a timer already going would
    // point at a dialog that was never finished.
    openFor = new questionTimer(this);
}

askJoinGroup::~askJoinGroup()
{
    if (openFor)
        openFor->cancel();
}

// Tells only the leader's own window; unlike onEvent it passes no joinGroupOK, neither yes nor no.
void askJoinGroup::expire()
{
    // Cleared before closing, or the destructor would cancel a timer that is already ending by
    // itself.
    openFor = nullptr; // it deletes itself after this call
    if (lobbyControls* w = session ? session->lobbyWindow() : nullptr)
        w->displayMessage(nullptr, (shown + "'s request to join your group ended unanswered.").c_str(), true, true,
                          false);
    closeAndRedraw();
}

void askJoinGroup::onEvent(std::uint32_t from, int code)
{
    dlgAnswer const answer = answerOf(from, kDialogId, kYesId, kNoId, code);
    if (answer == dlgAnswer::none)
        return;
    // A refusal is passed on too, with false as the first argument.
    if (session)
        session->joinGroupOK(answer == dlgAnswer::yes, user.c_str(), group.c_str());
    closeAndRedraw();
}

// --- find a player and the answer ----------------------------------------------------------

findUserDlg::findUserDlg(Qor::mSuitCase* archive, Client* s, bool joining)
    : sessionDlg(s, archive, dlgEntry::find, false), join(joining), held(s)
{
    // Finding and joining share one archive entry; only the title, the button and the flag given
    // to findUser differ.
    if (join) {
        setText("Name of Player to Join");
        setCtlText(*this, kFindId, "Join");
    }
    limitEntry(*this, kNameId, 20);
    held.hold(this);
    showLobbyDialog(*this);
}

void findUserDlg::onEvent(std::uint32_t from, int code)
{
    dlgAnswer const answer = answerOf(from, kDialogId, kFindId, kCancelId, code);
    if (answer == dlgAnswer::yes && session)
        session->findUser(ctlText(*this, kNameId).c_str(), join, false);
    if (answer != dlgAnswer::none)
        close();
}

foundUserDlg::foundUserDlg(Qor::mSuitCase* archive, Client* s, char const* message, char const* found)
    : sessionDlg(s, archive, dlgEntry::found, false)
{
    if (message)
        setCtlText(*this, kTextId, message);
    // Without a name there is nobody to join, so the button goes off and name stays empty, which
    // onEvent checks once more.
    if (found)
        name = found;
    else
        enableCtl(*this, kJoinId, false);
    showLobbyDialog(*this);
}

void foundUserDlg::onEvent(std::uint32_t from, int code)
{
    if (isClick(from, kJoinId, code)) {
        if (name && session)
            session->findUser(name->c_str(), true, false);
        close();
    } else if (isReturn(from, kDialogId, code) || isClick(from, kOkId, code) || isClick(from, kCancelId, code)) {
        close();
    }
}

// --- the players of a game ---------------------------------------------------------------

listPlayersDlg::listPlayersDlg(Qor::mSuitCase* archive, Client* s)
    : sessionDlg(s, archive, dlgEntry::players, false), held(s)
{
    enableCtl(*this, kJoinId, false);
    enableCtl(*this, kWatchId, false);
    // Fills the session's place for this kind of dialog, where appendPlayersList finds it for the
    // names that follow.
    held.hold(this);
    showLobbyDialog(*this);
}

void listPlayersDlg::appendItem(char const* players)
{
    auto* list = dynamic_cast<Qor::mList*>(getCtl(kListId));
    if (!list || !players)
        return;
    // Rows take the session's list ids; a dialog shown with no session (a
    // picture of it) numbers its rows in order.
    for (std::string const& row : playerListRows(players))
        list->insert(session ? session->nextListId() : std::uint32_t(list->getCount()), row.c_str(), nullptr, -1);
}

std::optional<std::string> listPlayersDlg::selectedPlayer()
{
    auto* list = dynamic_cast<Qor::mList*>(getCtl(kListId));
    // A negative index means no selection, and getItem is then not asked.
    Qor::mLItem* item = list && list->getSelectedIndex() >= 0 ? list->getItem(list->getSelectedIndex()) : nullptr;
    return item ? playerOfRow(item->text) : std::nullopt;
}

bool listPlayersDlg::joinSelected(bool watch)
{
    // The name is a copy, so it doesn't depend on the list item. Asking here also covers the
    // double click, which reaches this method without the buttons: on a row that names no player
    // the dialog stays open.
    std::optional<std::string> const player = selectedPlayer();
    if (!player)
        return false;
    if (session)
        session->findUser(player->c_str(), true, watch);
    close();
    return true;
}

void listPlayersDlg::onEvent(std::uint32_t from, int code)
{
    if (from == kListId && code == dlgCode::released) {
        // Both buttons follow the selected row, going off again when it is no player's.
        bool const player = selectedPlayer().has_value();
        enableCtl(*this, kJoinId, player);
        enableCtl(*this, kWatchId, player);
    } else if (isClick(from, kJoinId, code) || (from == kListId && code == dlgCode::doubleClick)) {
        joinSelected(false);
    } else if (isClick(from, kWatchId, code)) {
        joinSelected(true);
    } else if (isDismiss(from, kDialogId, kCloseId, code)) {
        close();
    }
}

// --- the name for a statistics page ------------------------------------------------------

statsGetNameDlg::statsGetNameDlg(Qor::mSuitCase* archive, Client* s, char const* statsPage)
    : sessionDlg(s, archive, dlgEntry::statsName, false), page(statsPage ? statsPage : "")
{
    limitEntry(*this, kNameId, kNameLength);
    enableCtl(*this, kOkId, false);
    showLobbyDialog(*this);
}

void statsGetNameDlg::onEvent(std::uint32_t from, int code)
{
    if (from == kNameId && code == dlgCode::changed) {
        enableCtl(*this, kOkId, !ctlText(*this, kNameId).empty());
        return;
    }
    dlgAnswer const answer = answerOf(from, kDialogId, kOkId, kCancelId, code);
    // An empty page stands for none given and is passed on as null.
    if (answer == dlgAnswer::yes && session)
        getPlayerStats(*session, false, ctlText(*this, kNameId).c_str(), page.empty() ? nullptr : page.c_str());
    if (answer != dlgAnswer::none)
        close();
}

// --- rejoin, reconnect, move -----------------------------------------------------------------

askRejoinDlg::askRejoinDlg(Qor::mSuitCase* archive, Client* s, tag_lobbyAskRejoin* r)
    : sessionDlg(s, archive, dlgEntry::rejoin, true), record(r)
{
    auto part = [&](int k) -> std::string_view { return record && record->texts[k] ? record->texts[k] : ""; };
    // The first place takes texts[2] and the second texts[1]: "%s in %s" with "A" in texts[1] and
    // "B" in texts[2] reads "B in A". A missing record or text fills its place with nothing.
    std::string const line = fillArchiveText(ctlText(*this, kTextId), {part(2), part(1)});
    setCtlText(*this, kTextId, line.c_str());
    showLobbyDialog(*this);
}

askRejoinDlg::~askRejoinDlg()
{
    // The block is released as the char array it came as, its texts not one by one; a null record
    // is harmless here.
    delete[] reinterpret_cast<char*>(record);
}

void askRejoinDlg::onEvent(std::uint32_t from, int code)
{
    dlgAnswer const answer = answerOf(from, kDialogId, kRejoinId, kResignId, code);
    if (answer == dlgAnswer::none)
        return;
    // May point into the record's block, so the message has to be sent before the dialog closes
    // and releases it.
    char* game = const_cast<char*>(record && record->texts[0] ? record->texts[0] : "");
    if (session && answer == dlgAnswer::yes) {
        tag_lobbyRequestJoinUser r{};
        r.userName = game;
        r.flag = false;
        session->send(r);
    } else if (session) {
        // Reached by an answer other than yes, since none has returned above: declining to rejoin
        // sends a resignation.
        tag_lobbyResign r{};
        r.text = game;
        session->send(r);
    }
    close();
}

askReconnectDlg::askReconnectDlg(Qor::mSuitCase* archive, Client* s) : sessionDlg(s, archive, dlgEntry::reconnect, true)
{
    showLobbyDialog(*this);
}

void askReconnectDlg::onEvent(std::uint32_t from, int code)
{
    bool const reconnect = isReturn(from, kDialogId, code) || isClick(from, kReconnectId, code);
    bool const freeSeat = isClick(from, kFreeSeatId, code);
    if (reconnect || freeSeat) {
        if (session) {
            // The reservation call comes before the reconnect; choosing plain reconnect leaves it
            // out.
            if (freeSeat)
                Client::freeReservationString(session->playerName(), true, session->connectFailed());
            session->doLobbyReconnect();
        }
        close();
    } else if (isEscape(from, kDialogId, code) || isClick(from, kQuitId, code)) {
        quit();
    }
}

tellMigrateDlg::tellMigrateDlg(Qor::mSuitCase* archive, Client* s, bool after)
    : sessionDlg(s, archive, after ? dlgEntry::migrateAfterGame : dlgEntry::migrate, true), afterGame(after)
{
    showLobbyDialog(*this);
}

void tellMigrateDlg::onEvent(std::uint32_t from, int code)
{
    // The two archive entries have different dialog ids, and Return is recognised only under the
    // right one. OK and Return are the only events handled, and both lead to the reconnect.
    std::uint32_t const own = afterGame ? kAfterGameDialogId : kDialogId;
    if (isReturn(from, own, code) || isClick(from, kOkId, code)) {
        if (session)
            session->doLobbyReconnect();
        close();
    }
}

} // namespace lobbyClientNS
