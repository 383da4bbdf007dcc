// What the script's client side needs of the client session: the session
// flags and the ways out, the shared figures, the requests the navigation
// sends, and the presentation hooks the input handler drives (sprites,
// button images, dialogs, offset, reload, magnifier). The session
// implements it; the tests use a recording host.
#pragma once

#include <cstdint>
#include <vector>

#include "globalBinding.h"

namespace slotsvm {

// Session flag bits the script side sets or reads.
namespace sessionFlag {
constexpr std::uint32_t toLobby = 0x2; // leave the game when the event ends
constexpr std::uint32_t quitApp = 0x4; // leave the program when the event ends
constexpr std::uint32_t switchingDisplay = 0x400;
} // namespace sessionFlag

// What the input handler needs to know of a client sprite.
struct SpriteState {
    bool exists = false;  // a client sprite has this id
    bool enabled = false; // its enabled status bit
    bool button = false;  // its layout flags have 0x20 or 0x40
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // ---- Session.
    virtual std::uint32_t sessionFlags() const = 0;
    virtual void setSessionFlags(std::uint32_t bits) = 0; // or-ed into the word
    virtual bool hasLobbyServices() const = 0;            // session object and its services record exist
    virtual void goAway() = 0;                            // the lobby services' goAway
    virtual void clientShutdown() = 0;                    // ClientShutdown without a reason
    virtual SharedFigures& figures() = 0;
    virtual HoldingVariables& holding() = 0;

    // ---- Navigation and requests.
    virtual void sendUserInfo(std::uint32_t flagWord) = 0; // user information as message 8032
    virtual void chooseMachine(int how) = 0;               // util_ChooseMachine
    virtual void nextMachine(bool backwards) = 0;          // util_NextMachine
    virtual void setMachineLocation(int where, int arg) = 0;
    virtual void offsetDisplay(bool absolute, int x, int y) = 0; // util_OffsetDisplay
    // Moves the display offset's vertical part by dy, stores the change in
    // the preferences and applies it (clamped).
    virtual void stepVerticalOffset(int dy) = 0;
    virtual void showAbout() = 0;
    virtual void requestOptions() = 0; // ShowPrefDlg
    virtual void openHelp(int page) = 0;
    // Sends the words as a script message (8031) to the server.
    virtual void sendScriptMessage(std::vector<std::int32_t> const& words) = 0;
    // Redraws the bankroll in the control bar (util_ShowControlBar).
    virtual void showControlBar() = 0;
    // The machine is on the screen: the machine dialogs' placeholder
    // background goes.
    virtual void machineLoaded() = 0;

    // ---- Sprites and button images.
    virtual SpriteState sprite(std::int32_t id) const = 0;
    // Loads the normal and pressed images of button sprite id; false when
    // its archive cannot be loaded.
    virtual bool loadButtonImages(std::int32_t id) = 0;
    virtual void showButtonImage(std::int32_t id, bool pressed) = 0; // when not shown already
    virtual void releaseButtonImages() = 0;
    virtual bool reelsSpinning() const = 0;

    // ---- Pop-up menu of the script (0: none open).
    virtual std::uint32_t popupMenuId() const = 0;
    virtual int popupSelected() const = 0;
    virtual void deletePopupMenu() = 0;

    // ---- Display changes.
    virtual void fallBackArtIfMissing() = 0; // preferred art missing: setArtPref(0, true, true)
    virtual void reloadAllSprites() = 0;     // ReloadAll for display size 2
    virtual void updateMagnify() = 0;        // UpdateMagnify(false)
    // The machine keeps its place in the window at the new size, and the
    // window is fitted to its column again (every change, both ways).
    virtual void followDisplaySize() = 0;
    // Tells the session of the new display.
    virtual void layoutChanged() = 0;
    // Shows the chat dialog and lets it resize, else applies the display
    // offset again (unless the display is switching).
    virtual void chatAfterDisplayChange() = 0;
    virtual void resumeDisplayUpdate() = 0;
};

} // namespace slotsvm
