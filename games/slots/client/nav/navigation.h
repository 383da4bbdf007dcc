// The navigation furniture laid over every machine: the strip of menu
// buttons at the top right, the panel on the right edge (13 buttons, the
// bankroll figure, folding, pinning and the sound switch) and the small map
// at the top left. Clicks become application events 2048 (panel) and 4096
// (map) carrying the button's index; the client's event handler acts on
// them. The three objects belong to the session (CSlotClient::nav).
#pragma once

#include <cstdint>

#include <mLayer.h>
#include <mSprite.h>
#include <mTimer.h>

#include "numSprite.h"
#include "slotsClientCodec.h"

namespace Qor {
class mBitmap;
class mMouseEvent;
} // namespace Qor

namespace slotsClientNS {

class CSlotSuitcase;
class NavPanel;
struct tag_SLOTS_USERINFO_LOC;
struct SlotsSession;
class NavMapButton;

// Archives, layer ids and priorities of the navigation.
namespace navIds {
constexpr short stripArchive = 67, panelArchive = 75, mapArchive = 78;
constexpr short stripEntry = 8;
constexpr uint32_t strip = 301, panelBackground = 700, audioIndicator = 701, bankroll = 702, panelLayer = 703,
                   firstPanelButton = 704, quitTip = 717, mapLayer = 720, mapBackground = 721, firstMapButton = 722;
// The chat window (31003) and its tab (31004) stand between the strip with
// its menu buttons and the panel: opened over the machine, nothing of the
// machine draws over the chat, and the panel unfolds over both.
constexpr short stripPriority = 31001, menuButtonPriority = 31002, panelPriority = 31005, bankrollPriority = 31006,
                mapPriority = 31002, chatPriority = 31003, chatTabPriority = 31004;
constexpr int panelButtons = 13, mapButtons = 6;
// Panel buttons with an action of their own before the event.
constexpr int unpinButton = 0, pinButton = 1, soundOnButton = 7, soundOffButton = 8;
// Quit ends the whole program: under the pointer it says so, and names the
// way back to the lobby, in a tip beside the panel (the panel's picture 85).
constexpr int quitButton = 10;
constexpr short quitTipEntry = 85, quitTipPriority = 31007;
} // namespace navIds

// One piece of a composite picture: its entry and where it goes.
struct PIECEINFO {
    int32_t entry;
    int32_t x;
    int32_t y;
};

// Entry `base` of the archive, uncached (the pieces are drawn into it, and a
// cached picture is shared), with each piece drawn over it in order; one
// reference for the caller, null when the base does not load.
Qor::mBitmap* createCompositeBitmap(CSlotSuitcase* archive, int base, PIECEINFO const* pieces, int n);

// Posts an application event with a button index as its value.
void postNavEvent(uint32_t code, int index);

class NavStrip {
public:
    // The strip of a session: its sprite and menu buttons are the session's.
    explicit NavStrip(SlotsSession& owner) : session(owner) {}
    NavStrip(NavStrip const&) = delete;
    NavStrip& operator=(NavStrip const&) = delete;

    void Create(tag_SLOTS_MACHINEINFO const& layout);
    void Dispose();
    void ShowVisible();
    void hideEntireStrip();
    void OnLayoutChanged();

    bool visible = true;

private:
    SlotsSession& session;
};

class NavButton : public Qor::mSprite {
public:
    // pictures: normal, hover, pressed, disabled; one reference taken each.
    NavButton(NavPanel& panel, int index, Qor::mBitmap* const pictures[4]);
    ~NavButton() override;
    NavButton(NavButton const&) = delete;
    NavButton& operator=(NavButton const&) = delete;

    void setState(int s);
    void setEnabled(bool on);
    // True when the event was a press or release it took.
    bool forwardMouseEvent(Qor::mMouseEvent const& e);
    // Whether the event's point is on the button: its picture, or for the
    // icons of the unfolded panel the caption beside it too (a player
    // clicks the words, "All machines", as readily as the icon).
    bool hitBy(Qor::mMouseEvent const& e);
    void doEvent();
    void releaseHover() { setState(0); }
    void releaseClicked()
    {
        setState(0);
        pressed = false;
    }

    Qor::mBitmap* pictures[4] = {};
    int state = 0;
    bool pressed = false;
    int index;
    NavPanel& panel;
    bool enabled = true;
};

class NavPanelLayer : public Qor::mCompLayer {
public:
    NavPanelLayer(NavPanel& panel, Qor::mRect<short> const& bounds, Qor::mBitmap* foldedOn, Qor::mBitmap* unfolded,
                  Qor::mBitmap* foldedOff);
    ~NavPanelLayer() override;
    NavPanelLayer(NavPanelLayer const&) = delete;
    NavPanelLayer& operator=(NavPanelLayer const&) = delete;

    bool handleMouse(Qor::mMouseEvent const& e) override;
    void setEnabled(bool on);
    void setExpanded(bool unfold);

    Qor::mBitmap* foldedOn;
    Qor::mBitmap* unfoldedPicture;
    Qor::mBitmap* foldedOff;
    bool enabled = true;
    bool unfolded = false;
    NavPanel& panel;
    short foldedX;
    Qor::mSprite* background = nullptr;

private:
    bool over(Qor::mMouseEvent const& e);
    void fold();
};

// The bankroll figure: it stays where the panel puts it whatever moves,
// shows or hides the client sprites together.
class NavBankrollSprite : public CNumSprite {
public:
    NavBankrollSprite(SlotsSession& session, tag_SLOTS_NUMSPRITEINFO const& info, NavPanel* owner);
    ~NavBankrollSprite() override;
    NavBankrollSprite(NavBankrollSprite const&) = delete;
    NavBankrollSprite& operator=(NavBankrollSprite const&) = delete;

    void setVisible(bool) override {}
    void setPosition(Qor::mPoint<short>) override {}
    void Reload(char art, int rez) override;
    void setPositionAbs(Qor::mPoint<short> p) { Qor::mSprite::setPosition(p); }
    void setVisibleAbs(bool v) { Qor::mSprite::setVisible(v); }

    NavPanel* owner;
};

class NavPanel {
public:
    // The panel of a session: it shows the player's bankroll and keeps
    // whether the player pinned it in the session's user information.
    explicit NavPanel(SlotsSession& owner);
    ~NavPanel();
    NavPanel(NavPanel const&) = delete;
    NavPanel& operator=(NavPanel const&) = delete;

    void Create(tag_SLOTS_MACHINEINFO const& layout);
    void Dispose();
    void setVisible(bool v);
    void setEnabled(bool on);
    void setLocked(bool pin);
    void setAudioOn(bool on);
    void updateSettings();
    void updateBankroll();
    void updatePosition();
    void OnLayoutChanged();
    void changeExpanded(bool unfold);
    void buttonHover(int index);
    void forwardMouseEvent(Qor::mMouseEvent const& e);
    void createBankrollSprite();
    // Shows or hides the tip of Quit beside the panel, level with the button.
    void showQuitTip(bool on);
    // Whether the panel rests unfolded: pinned by the player, and the window
    // can hold it beside the machine's art (else it rests folded and unfolds
    // under the pointer, so that it never lies over the machine for good).
    bool restsOpen() const;

    NavPanelLayer* layer = nullptr;
    NavButton* buttons[navIds::panelButtons] = {};
    Qor::mSprite* audioIndicator = nullptr;
    bool pinned = false;
    bool audioOn = true;
    int pressedIndex = -1;
    int hoverIndex = -1;
    short unfoldedWidth = 0;
    short foldedWidth = 0;
    NavBankrollSprite* bankroll = nullptr;
    Qor::mSprite* quitTip = nullptr; // on the display: the panel's layer clips what lies outside it

private:
    void buildButtons(CSlotSuitcase& archive);
    SlotsSession& session;
    tag_SLOTS_USERINFO_LOC& user;
};

class RepeatTimer : public Qor::mTimer {
public:
    RepeatTimer(NavMapButton& button, uint32_t interval);
    ~RepeatTimer() override;
    void timerPopped(uint32_t now) override;
    NavMapButton& button;
};

class NavMapButton : public Qor::mSprite {
public:
    NavMapButton(int index, Qor::mBitmap* const pictures[4]);
    ~NavMapButton() override;
    NavMapButton(NavMapButton const&) = delete;
    NavMapButton& operator=(NavMapButton const&) = delete;

    bool handleMouse(Qor::mMouseEvent const& e) override;
    void setState(int s);
    void setEnabled(bool on);
    void setRepeat(int ms) { repeatInterval = ms; }
    void timerPopped(uint32_t now);

    Qor::mBitmap* pictures[4] = {};
    int state = 0;
    bool pressed = false;
    int index;
    bool enabled = true;
    bool captured = false;
    int repeatInterval = 0;
    RepeatTimer* timer = nullptr;

private:
    friend class RepeatTimer;
    void capture();
    void release();
    void cancelTimer();
};

class NavMap {
public:
    NavMap() = default;
    ~NavMap() { Dispose(); }
    NavMap(NavMap const&) = delete;
    NavMap& operator=(NavMap const&) = delete;

    void Create();
    void Dispose();
    void setVisible(bool v);
    void setEnabled(bool on);
    void atLocation(int k);
    void OnLayoutChanged() { placeClear(); }
    // The map keeps to the display's left edge: at the top where the machine
    // shows no button or meter there, else at the first place down the edge
    // clear of them (the top when none is), so that it never hides what a
    // player presses or reads; placed again whenever the machine moves or
    // shows a sprite.
    void placeClear();

    Qor::mCompLayer* layer = nullptr;
    int selected = -1;
    NavMapButton* buttons[navIds::mapButtons] = {};
};

// The session's three pieces of navigation.
struct clientNavigation {
    explicit clientNavigation(SlotsSession& session) : strip(session), panel(session) {}
    NavStrip strip;
    NavPanel panel;
    NavMap map;
};

// The session's navigation; null when it has none.
clientNavigation* sessionNavigation(SlotsSession& session);
// The running session's navigation; null without a session or one.
clientNavigation* sessionNavigation();

} // namespace slotsClientNS

namespace slotsClientNS {
// Places the session's strip, panel and map for the display's size.
void navigationLayoutChanged();
} // namespace slotsClientNS
