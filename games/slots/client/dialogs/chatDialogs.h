// The chat window docked at the display's right edge (online play only)
// and the tournament top-ten window at its top-left corner.
#pragma once

#include <cstdint>
#include <string>

#include <MHTMLChatCtl.h>
#include <chatSmileys.h>
#include <mDialog2.h>
#include <mSprite.h>

#include "dialogCommon.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

class CSlotSuitcase;
struct SlotsSession;

class slotsChatDialog : public Qor::mDialog2 {
public:
    // The window of the session's chat: it sends the player's lines on that
    // session's connection and stands beside that session's navigation.
    slotsChatDialog(CSlotSuitcase* archive, SlotsSession& session);
    ~slotsChatDialog() override;
    static void show(SlotsSession& session, bool visible);
    static bool IsUIEnabled();

    void handleChat(char const* text, bool newLine);
    void sendChat();
    Qor::mCtl* getChatEdit() { return getCtl(10); }
    void addUser(char const* name);
    void addGroup(char const* name);
    void removeUser(char const* name);
    void enableGroupButtons(bool flag, char const* groupName);
    void fixButtons();
    void reposition(bool fromPreferences);
    bool validateResize(Qor::mSize<short> const& size) override;
    void handleResize(bool moveSprites);
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    // Ctrl+X goes back to the lobby from the machine, also while the entry
    // has the keyboard: the key passes the entry (whose cut it would be)
    // on to the game.
    bool handleKbd(Qor::mKbdEvent const& e) override;

    // Where the window cannot hold the machine and the chat at its stored
    // width side by side, the chat folds to a tab at the right edge, under
    // the panel; a click on the tab opens it over the machine (beside the
    // panel) and the next folds it again. Lines that arrive while it is
    // folded mark the tab.
    bool isFolded() const { return folded; }
    bool isOverMachine() const { return folded && overMachine; }
    static void toggleFromTab();
    // The tab kept under the panel's strip when the panel moves.
    static void followPanel();
    // Whether the layer is the chat's tab, and whether lines wait behind it.
    static bool isTab(Qor::mLayer const* l) { return l && activeDlg() && activeDlg()->tab == l; }
    static bool tabMarked() { return activeDlg() && activeDlg()->unread; }
    // The tab's layer id and place below the panel's top.
    static constexpr uint32_t kTabId = 718;
    static constexpr short kTabTop = 316, kTabWidth = 40, kTabHeight = 64;

    static slotsChatDialog* activeDlg() { return openDialog<slotsChatDialog>(); }

    // The view of the lines: a page that shows each smiley code as its
    // picture and takes no typing (no caret).
    Qor::html::MHTMLChatCtl* lineView() const;

private:
    // The smiley pictures the view's page asks for, loaded with the window.
    struct smileyPictures : Qor::html::MHTMLCallback {
        smileyPictures();
        ~smileyPictures() override;
        smileyPictures(smileyPictures const&) = delete;
        smileyPictures& operator=(smileyPictures const&) = delete;
        bool LoadHTMLImage(char const* name, Qor::mBitmap*& bitmap, int& width, int& height) override;
        Qor::mBitmap* pictures[lobbyClientNS::kSmileyCount] = {};
    } smileys;
    void showTab(bool on);
    bool folded = false, overMachine = false, unread = false;
    // The entry's refusal of a typed character was said for this line.
    bool refusalSaid = false;
    Qor::mSprite* tab = nullptr;
    SlotsSession& session;
    // The id the next name of the user list gets.
    int32_t nextUserId = 1;
    int32_t bottomMargin = 0, viewMargin = 0, sendOffsetY = 0, sendOffsetX = 0, inputHeight = 0;
    // The user list's top above the content's foot: the list stands between
    // the view and the input line and moves down with them as the display
    // grows, or the growing view would run under it.
    int32_t usersOffsetY = 0;
    // The width the player chose, and the width shown: narrower when the
    // display cannot hold the machine and the chosen width side by side.
    int32_t wantedWidth = 0, shownWidth = -1;
};

// The chat width from the preferences, kept to 25-300 so that the frame
// and its controls never get negative sizes.
int32_t clampedChatWidth(int32_t stored);

class slotsTopTenDialog : public Qor::mDialog2 {
public:
    explicit slotsTopTenDialog(CSlotSuitcase* archive);
    ~slotsTopTenDialog() override;
    static void UpdateTopTen(tag_SLOTS_TNMT_RECORDSWPOS const& record);
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool handleKbd(Qor::mKbdEvent const& e) override;
    static slotsTopTenDialog* activeDlg() { return openDialog<slotsTopTenDialog>(); }

private:
    dialogRegistration<slotsTopTenDialog> registration;
};

} // namespace slotsClientNS
