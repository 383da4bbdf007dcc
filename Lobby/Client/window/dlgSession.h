// The dialogs that serve the lobby session as a whole: the confirmation-code
// prompt, the display settings, the download progress, the chat
// preferences, the idle warning and the about box.
#pragma once

#include <cstdint>

#include "dlgBase.h"
#include "lobbyServices.h"

namespace lobbyClientNS {

class progBar;

// The code the lobby server asks for at login. Escape or Quit ends the
// program; the session deletes the prompt before a game starts.
class getConfirmation : public sessionDlg<Qor::mDialog2> {
public:
    static constexpr std::uint32_t kDialogId = 39, kPromptId = 76, kCodeId = 38, kOkId = 92, kQuitId = 68;
    static constexpr int kCodeLength = 10;

    getConfirmation(Qor::mSuitCase* archive, Client* session, char const* prompt);

private:
    void onEvent(std::uint32_t from, int code) override;
    sessionHold<getConfirmation> held;
};

// A dialog of settings: Return or OK applies them, Escape or Cancel drops
// them; either closes it.
class settingsDlg : public sessionDlg<Qor::mDialog2> {
public:
    virtual void apply() = 0;

protected:
    settingsDlg(Client* session, Qor::mSuitCase* archive, int entry, std::uint32_t dialogId, std::uint32_t okId,
                std::uint32_t cancelId);

private:
    void onEvent(std::uint32_t from, int code) final;
    std::uint32_t const dialogId, okId, cancelId;
};

// Full screen or a window, at one of three sizes; only the sizes the
// display offers in each mode can be chosen.
class setDisplay : public settingsDlg {
public:
    static constexpr std::uint32_t kDialogId = 43, kOkId = 92, kCancelId = 32;
    static constexpr std::uint32_t kFull640 = 55, kFull800 = 56, kFull1024 = 54;
    static constexpr std::uint32_t kWindow640 = 141, kWindow800 = 142, kWindow1024 = 140;

    setDisplay(bool noLobby, Qor::mSuitCase* archive, Client* session);
    // Switches to the selected mode and size when they differ from the
    // display's; the confirmation of the new size follows.
    void apply() override;

private:
    void offerChoices();
    sessionHold<setDisplay> held;
};

class dlProgress : public sessionDlg<Qor::mDialog2> {
public:
    static constexpr std::uint32_t kDialogId = 44, kBarId = 107, kLabelId = 124, kStatusId = 45, kCancelId = 32;

    dlProgress(Qor::mSuitCase* archive, Client* session, unsigned long total, char const* label);
    ~dlProgress() override;
    void setProgress(unsigned long received);
    void setLabel(char const* text);
    void setRange(unsigned long total);
    progBar* bar() const { return progress; }

private:
    void onEvent(std::uint32_t from, int code) override;
    unsigned long total;
    progBar* progress = nullptr;
};

class chatPref : public settingsDlg {
public:
    static constexpr std::uint32_t kDialogId = 34, kOkId = 92, kCancelId = 32;
    static constexpr std::uint32_t kNobody = 28, kTable = 49, kEverybody = 110, kOption1 = 86, kOption2 = 33;
    static constexpr std::uint32_t kGroupId = 200;

    chatPref(bool noLobby, Qor::mSuitCase* archive, Client* session, chatPrefCallback levelCallback,
             chatPrefCallbackEx levelCallbackEx, bool showOption1, bool option1, bool showOption2, bool option2);
    void apply() override;

private:
    // Where every confirmed choice ends: the chat level of the session the
    // dialog serves.
    void tellSession(int level);
    void closeHiddenBand();
    chatPrefCallback levelCallback;
    chatPrefCallbackEx levelCallbackEx;
    bool showOption1, showOption2;
    sessionHold<chatPref> held;
};

class inactiveTimeOut : public lobbyDlg {
public:
    static constexpr std::uint32_t kDialogId = 66, kOkId = 92;

    inactiveTimeOut(Qor::mSuitCase* archive, Client* session);
    ~inactiveTimeOut() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;

private:
    Client* session;
};

class aboutBox : public sessionDlg<lobbyDlg> {
public:
    static constexpr std::uint32_t kDialogId = 23, kVersionId = 1, kOkId = 92;

    aboutBox(Qor::mSuitCase* archive, Client* session);

private:
    void onEvent(std::uint32_t from, int code) override;
    sessionHold<aboutBox> held;
};

} // namespace lobbyClientNS
