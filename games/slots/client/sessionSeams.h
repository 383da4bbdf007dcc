// What the session asks of the parts of the client that draw and that run
// the machine script: the sprite display, the machine build, the script, the
// dialogs, the chat window, the meters and the navigation. Each call is one
// virtual; the defaults act as if the part were absent (the display set-up
// succeeds when the framework has a display). The parts install their own
// implementation; tests install one that records the calls.
#pragma once

#include <string>

#include "slotsClientCodec.h"

namespace slotsClientNS {

enum class choiceDialog { allMachines, hotList, casinoFloor };

class sessionSeams {
public:
    virtual ~sessionSeams() = default;

    // Sprite display for the framework display's mode and resolution.
    virtual bool initDisplay(bool loggedIn);
    // The control bar's bankroll display.
    virtual void showControlBar() {}
    // A script event (19: credit changed, 20: machine goes away).
    virtual void scriptEvent(int event, int argument) { (void)event; (void)argument; }
    // Sprites, reels, pay lines, meters and navigation of a new layout.
    virtual void buildMachine(tag_SLOTS_MACHINEINFO& layout) { (void)layout; }
    // Loads the built machine's script; false when it cannot.
    virtual bool startRT() { return false; }
    virtual void messageBox(char const* title, char const* line1, char const* line2, char const* line3)
    {
        (void)title; (void)line1; (void)line2; (void)line3;
    }
    virtual void setArtPref(char letter) { (void)letter; }
    // The display offset's y, and once more beside the docked chat.
    virtual void setOffsetY(int y) { (void)y; }
    virtual void setWindowTitle(std::string const& title) { (void)title; }

    // Dialogs of the choice step.
    virtual bool machineDialogOpen() { return false; }
    virtual bool optionsDialogOpen() { return false; }
    virtual void openChoiceDialog(choiceDialog which) { (void)which; }
    virtual void openOptionsDialog() {}

    // The chat window; chat records are dropped while it is closed.
    virtual void showChat(bool show) { (void)show; }
    virtual bool chatOpen() { return false; }
    virtual void chatText(std::string const& text) { (void)text; }
    virtual void chatAddName(std::string const& name, bool group) { (void)name; (void)group; }
    virtual void chatRemoveName(std::string const& name) { (void)name; }
    virtual void chatClearPlayers() {}
    virtual void chatGroupButtons(bool enabled, char const* group) { (void)enabled; (void)group; }

    // The top-ten window's update of the standings; the default merges
    // them into the tournament records.
    virtual void topTenUpdate(tag_SLOTS_TNMT_RECORDSWPOS const& list);

    // The progressive meter: whether one exists, and the jackpot records.
    virtual bool hasMeter() { return false; }
    virtual void meterRun(bool on) { (void)on; }
    virtual void meterJackpot(tag_SLOTS_JPSTARTTIME const& r) { (void)r; }
    virtual void meterOtherJackpot(tag_SLOTS_SOME1ELSEJP const& r) { (void)r; }

    // The rest of the session's end that belongs to the drawing parts
    // (dialogs, sprites, reels, coins, pay lines, navigation), run before
    // the connection is closed.
    virtual void sessionEnding() {}
    // The module clean-up's share: meter, script memory, idle timers,
    // fader, animators.
    virtual void moduleCleanup() {}
};

// The installed seams (never null: the defaults when none is installed).
sessionSeams& seams();
// Installs seams (null restores the defaults); the caller keeps ownership.
void setSeams(sessionSeams* s);

} // namespace slotsClientNS
