// The session's calls into the dialogs: the choice step's dialogs, the
// options dialog, message boxes, the chat window, the standings and the
// about box, and the dialogs' share of the session's end. The drawing
// parts' seams derive from this class so that one installed object serves
// both.
#pragma once

#include "sessionSeams.h"

namespace slotsClientNS {

class dialogSeams : public sessionSeams {
public:
    bool machineDialogOpen() override;
    bool optionsDialogOpen() override;
    void openChoiceDialog(SlotsSession& session, choiceDialog which) override;
    void openOptionsDialog(SlotsSession& session) override;
    void openMagnifyDialog(SlotsSession& session, bool warn) override;
    void deleteBackSprite() override;
    void openPayoutWarning(SlotsSession& session) override;
    void machineListReplaced(SlotsSession& session) override;
    void messageBox(char const* title, char const* line1, char const* line2, char const* line3,
                    void (*onClose)()) override;
    void showChat(SlotsSession& session, bool show) override;
    bool chatOpen() override;
    void chatText(std::string const& text) override;
    void chatAddName(std::string const& name, bool group) override;
    void chatRemoveName(std::string const& name) override;
    void chatClearPlayers() override;
    void chatGroupButtons(bool enabled, char const* group) override;
    void topTenUpdate(tag_SLOTS_TNMT_RECORDSWPOS const& list) override;
    void showAbout() override;
    void layoutChanged() override;
    void sessionEnding(SlotsSession& session) override;
};

// Closes every dialog of the client (the session's end).
void closeAllDialogs();

} // namespace slotsClientNS
