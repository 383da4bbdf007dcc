// What the session asks of the parts of the client that draw and that run
// the machine script: the sprite display, the machine build, the script, the
// dialogs, the chat window, the meters and the navigation. Each call is one
// virtual; the defaults act as if the part were absent (the display set-up
// succeeds when the framework has a display). The parts install their own
// implementation; tests install one that records the calls.
#pragma once

#include <cstdint>
#include <string>

#include "scriptHost.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

enum class choiceDialog { allMachines, hotList, casinoFloor };

class sessionSeams {
public:
    virtual ~sessionSeams() = default;

    // Sprite display for the framework display's mode and resolution.
    virtual bool initDisplay(bool loggedIn);
    // The bankroll shown changed; the default shows it in the navigation
    // panel's figure.
    virtual void showControlBar();
    // The machine dialogs' placeholder background leaves the screen.
    virtual void deleteBackSprite() {}
    // A script event (19: credit changed, 20: machine goes away); the
    // default raises it in the session's script.
    virtual void scriptEvent(int event, int argument);
    // Sprites, reels, pay lines, meters and navigation of a new layout.
    // The default builds the client sprites (machineBuild.h).
    virtual void buildMachine(tag_SLOTS_MACHINEINFO& layout);
    // Loads the built machine's script; false when it cannot. The default
    // loads it into the session's script.
    virtual bool startRT();
    // A message box; onClose (may be null) runs when the player confirms it.
    virtual void messageBox(char const* title, char const* line1, char const* line2, char const* line3,
                            void (*onClose)())
    {
        (void)title;
        (void)line1;
        (void)line2;
        (void)line3;
        (void)onClose;
    }
    // The player's art letter: the sprites reload for it (spriteSeams.cpp).
    virtual void setArtPref(char letter);
    // The display offset's y, and once more beside the docked chat.
    virtual void setOffsetY(int y);
    // The framework display's window title.
    virtual void setWindowTitle(std::string const& title);
    // The width the right-hand column takes from the machine: the docked
    // chat dialog's frame while it is shown, or the navigation panel when
    // it is pinned open and wider; 0 when neither stands there.
    virtual int chatFrameWidth();
    // The display offset moved every sprite by (dx, dy): the script's
    // animation streams follow.
    virtual void offsetMoved(int dx, int dy);
    // The navigation panel's buttons; the default acts on the session's panel.
    virtual void enableNavPanel(bool on);
    // The machine's navigation (strip, panel, map) for a new layout; the
    // default builds the session's (nav/navigation.h).
    virtual void buildNavigation(SlotsSession& session, tag_SLOTS_MACHINEINFO& layout);
    // The about box closes (a new machine is being built).
    virtual void closeAbout();
    // The magnify (archive 55) or high-payout warning (archive 57) dialog,
    // made with the session they change.
    virtual void openMagnifyDialog(SlotsSession& session, bool warn)
    {
        (void)session;
        (void)warn;
    }
    virtual void openPayoutWarning(SlotsSession& session) { (void)session; }
    // The script's animation streams go (FreeAnimators).
    virtual void freeAnimators();

    // Dialogs of the choice step, made with the session whose choice they
    // take.
    virtual bool machineDialogOpen() { return false; }
    virtual bool optionsDialogOpen() { return false; }
    virtual void openChoiceDialog(SlotsSession& session, choiceDialog which)
    {
        (void)session;
        (void)which;
    }
    virtual void openOptionsDialog(SlotsSession& session) { (void)session; }
    // The session's new machine list is in place; the previous one is freed
    // after this returns, so nothing may keep pointing into it.
    virtual void machineListReplaced(SlotsSession& session) { (void)session; }

    // The session's chat window; chat records are dropped while it is
    // closed.
    virtual void showChat(SlotsSession& session, bool show)
    {
        (void)session;
        (void)show;
    }
    virtual bool chatOpen() { return false; }
    virtual void chatText(std::string const& text) { (void)text; }
    virtual void chatAddName(std::string const& name, bool group)
    {
        (void)name;
        (void)group;
    }
    virtual void chatRemoveName(std::string const& name) { (void)name; }
    virtual void chatClearPlayers() {}
    virtual void chatGroupButtons(bool enabled, char const* group)
    {
        (void)enabled;
        (void)group;
    }

    // The top-ten window's update of the standings; the default merges
    // them into the tournament records.
    virtual void topTenUpdate(tag_SLOTS_TNMT_RECORDSWPOS const& list);

    // The progressive meter: whether one exists, and the jackpot records.
    // The defaults act on the machine's main meter (progMeter.cpp).
    virtual bool hasMeter();
    virtual void meterRun(bool on);
    virtual void meterJackpot(tag_SLOTS_JPSTARTTIME const& r);
    virtual void meterOtherJackpot(tag_SLOTS_SOME1ELSEJP const& r);

    // What the script's input handling asks of the display: a client
    // sprite's state and place, the display's height and offset, the
    // pressed images of buttons, the reels, the script's pop-up menu, the
    // display changes and the about and help windows.
    // The defaults answer from the client sprites (spriteSeams.cpp).
    virtual slotsvm::SpriteState scriptSprite(int32_t id);
    virtual bool spriteBounds(int id, int& top, int& height);
    virtual int displayHeight();
    virtual void offsetDisplay(bool absolute, int x, int y);
    virtual bool loadButtonImages(int32_t id);
    virtual void showButtonImage(int32_t id, bool pressed);
    virtual void releaseButtonImages() {}
    virtual bool reelsSpinning();
    // The script's pop-up menu (builtins/sessionBuiltins.cpp).
    virtual uint32_t popupMenuId();
    virtual int popupSelected();
    virtual void deletePopupMenu();
    virtual void fallBackArtIfMissing();
    virtual void reloadAllSprites();
    virtual void updateMagnify(); // UpdateMagnify(false)
    // The display's size or mode changed; the default places the navigation.
    virtual void layoutChanged();
    // The display draws again after a held stretch, at once.
    virtual void resumeDisplayUpdate();
    // After a display change: the session's chat window shows and fits the
    // new height, or (without one) the sprites take the display offset
    // again, unless the machine set-up is switching the display.
    virtual void chatAfterDisplayChange(SlotsSession& session);
    virtual void showAbout() {}
    virtual void openHelp(int page); // LaunchHelpDlgIndex

    // The rest of the session's end that belongs to the drawing parts
    // (dialogs, sprites, reels, coins, pay lines, navigation), run before
    // the connection is closed. The default disposes of the session's
    // navigation.
    virtual void sessionEnding(SlotsSession& session);
    // The module clean-up's share: meter, script memory, idle timers,
    // fader, animators.
    virtual void moduleCleanup() {}
};

// The installed seams (never null: the defaults when none is installed).
sessionSeams& seams();
// Installs seams (null restores the defaults); the caller keeps ownership.
void setSeams(sessionSeams* s);

} // namespace slotsClientNS
