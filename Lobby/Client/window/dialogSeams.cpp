/*
 * Opens lobby dialogs for callers that know only the session, and reduces the resulting pointer to
 * a success flag. The join request and a newly opened players list also redraw the display at
 * once.
 */
#include "dialogSeams.h"

#include "client.h"
#include "dlgGroup.h"

namespace lobbyClientNS {

bool openAskJoinGroup(Client& session, char const* group, char const* user, char const* displayName)
{
    // The dialog takes the user before the group, the reverse of this function's order.
    if (!openLobbyDialog<askJoinGroup>(&session, user, group, displayName))
        return false;
    redrawDisplay();
    return true;
}

bool appendPlayersList(Client& session, char const* name)
{
    if (!session.dialogs().kept<listPlayersDlg>() && openLobbyDialog<listPlayersDlg>(&session))
        redrawDisplay();
    // Looked up again, because a list opened just above has put itself in the session's place by
    // now.
    listPlayersDlg* shown = session.dialogs().kept<listPlayersDlg>();
    if (!shown)
        return false;
    shown->appendItem(name);
    return true;
}

bool openAskRejoin(Client& session, void* block)
{
    return openLobbyDialog<askRejoinDlg>(&session, static_cast<tag_lobbyAskRejoin*>(block)) != nullptr;
}

bool openTellMigrate(Client& session)
{
    return openLobbyDialog<tellMigrateDlg>(&session, false) != nullptr;
}

bool openFoundUser(Client& session, char const* text, char const* name)
{
    return openLobbyDialog<foundUserDlg>(&session, text, name) != nullptr;
}

} // namespace lobbyClientNS
