// The login screen: its backdrop and the login dialog in its two forms
// (definition 39 offline only, 40 online with the password), the remembered
// user names and the saved password.
#pragma once

#include <cstdint>
#include <string>

#include "mDialog2.h"

namespace Qor {
class mSuitCase;
}

namespace lobbyClientNS {

class myGameContainerCtl;

namespace loginId {
inline constexpr int offlineEntry = 39, onlineEntry = 40;
inline constexpr std::uint32_t offlineDialog = 87, onlineDialog = 93;
inline constexpr std::uint32_t userName = 82, password = 108, savePassword = 116;
inline constexpr std::uint32_t playOnline = 30, playOffline = 29, quit = 68, forgetUser = 31;
} // namespace loginId

// Longest user name and password the dialog takes: the lobby's own bound
// for names.
inline constexpr std::size_t kMaxLoginText = 20;

// Why a typed or given user name cannot be used, as the player is told
// (empty when it can); the name is cleaned first (validateName).
std::string loginNameProblem(std::string& name);

class checkOnline : public Qor::mDialog2 {
public:
    // The offline form (definition 39).
    explicit checkOnline(Qor::mSuitCase* archive);
    // The online form (definition 40); without offline play its button hides.
    checkOnline(Qor::mSuitCase* archive, bool offlineOK);
    ~checkOnline() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;

    // Remembered names: "user1", "user2", ... of section "Lobby", no gaps.
    static void addUser(char const* name);
    static void removeUser(char const* name);
    // Drops control bytes and leading spaces; false when nothing is left.
    // Letters of ISO 8859-1 stay (the name rule refuses the rest in words).
    static bool validateName(std::string& name);

    bool offlineOK = false;
    bool onlineForm = false;

private:
    void setUp();
    void fillPassword(char const* user);
    // Both end in the session or leave the dialog up with a message; true
    // when the dialog is gone.
    bool onlineLogin();
    bool offlineLogin();
    // The cleaned name of the name field; false (and the reason shown) when
    // it is empty or too long.
    bool typedName(std::string& name);
    bool logIn(bool online, std::string const& name, std::string const& password);
    void forgetUser();
    std::string passwordText();
    void sayRefusal(std::uint32_t field);
    std::string lastRefusal, refusedText;
};

// The lobby listed a player by this name: when it is the name of the login
// the dialog sent, it joins the remembered names ("user%d"). A name the
// lobby refused is never remembered.
void rememberLoginName(char const* listed);

// The login screen's background and the frame round the dialog; false when
// "Lobby/BgTiles.sui" cannot be opened.
bool buildLoginBackdrop();
void deleteLoginBackdrop();
// The login screen laid out again for the display's new size: the banner
// and the bottom bar across it, the frame round the login area, the login
// dialog in the middle.
void repositionLoginScreen();
// The frame round the login area while the backdrop shows.
myGameContainerCtl* loginBigBox();

} // namespace lobbyClientNS
