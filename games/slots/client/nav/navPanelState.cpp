// The navigation panel's building, settings and bankroll figure.
#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mError.h>
#include <mEvent.h>
#include <mSoundMgr.h>

#include "chatDialogs.h"
#include "clientSound.h"
#include "navigation.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Builds the panel from its archive and keeps its pictures, buttons and figure in step with the
// settings. The first Create makes the layer and its children; later calls replace just the
// bankroll figure until Dispose clears everything. The lasting settings live outside the panel, in
// user.navCollapsed and the sound manager's mute bit, and updateSettings reads both back.
// restsOpen decides whether the panel stays unfolded without the pointer, and changeExpanded shows
// or hides the children to match.
struct buttonRow {
    short x, y;
    short pictures[4]; // normal, hover, pressed, disabled
    bool offWithPanel; // disabled while the panel is
};

// Rows are in button index order. Button i uses pictures 33+i, 46+i, 59+i and 20+i, so button 3
// has 36, 49, 62 and 23. Rows 0 and 1, and rows 7 and 8, share a place because one of each pair is
// shown at a time.
constexpr buttonRow kButtons[navIds::panelButtons] = {
    {6, 0, {33, 46, 59, 20}, false},  {6, 0, {34, 47, 60, 21}, false},   {130, 1, {35, 48, 61, 22}, true},
    {5, 50, {36, 49, 62, 23}, true},  {5, 82, {37, 50, 63, 24}, true},   {5, 114, {38, 51, 64, 25}, true},
    {5, 146, {39, 52, 65, 26}, true}, {5, 178, {40, 53, 66, 27}, false}, {5, 178, {41, 54, 67, 28}, false},
    {5, 210, {42, 55, 68, 29}, true}, {6, 242, {43, 56, 69, 30}, false}, {6, 274, {44, 57, 70, 31}, true},
    {76, 274, {45, 58, 71, 32}, true}};

constexpr PIECEINFO kFoldedOn[8] = {{11, 5, 50},  {12, 5, 82},  {13, 5, 114}, {14, 5, 146},
                                    {15, 5, 178}, {17, 5, 210}, {18, 5, 242}, {19, 5, 274}};
// Pieces 15 and 18 are the same as in the enabled strip: they sit level with the sound buttons and
// Quit, which stay usable while the panel is disabled.
constexpr PIECEINFO kFoldedOff[8] = {{2, 5, 50},   {3, 5, 82},  {4, 5, 114},  {5, 5, 146},
                                     {15, 5, 178}, {8, 5, 210}, {18, 5, 242}, {10, 5, 274}};

constexpr short kAudioEntry = 16, kDigitEntry = 72;
constexpr short kFigureWidth = 90, kFigureHeight = 20, kFigureX = 45, kFigureY = 36;

bool muteBit()
{
    // Without a sound manager the sound counts as on.
    return Qor::mApp::sound && (Qor::mApp::sound->userSettings & Qor::mSoundMgr::userSoundOff);
}

void writeMuteBit(bool muted)
{
    if (!Qor::mApp::sound)
        return;
    uint16_t& s = Qor::mApp::sound->userSettings;
    // Changes this one bit and keeps the other user settings.
    s = uint16_t(muted ? (s | Qor::mSoundMgr::userSoundOff) : (s & ~Qor::mSoundMgr::userSoundOff));
}

} // namespace

NavPanel::NavPanel(SlotsSession& owner) : session(owner), user(owner.userinfo) {}

NavPanel::~NavPanel()
{
    Dispose();
}

void NavPanel::buildButtons(CSlotSuitcase& archive)
{
    for (int i = 0; i < navIds::panelButtons; ++i) {
        Qor::mBitmap* pics[4] = {};
        for (int s = 0; s < 4; ++s)
            pics[s] = archive.loadBitmap(kButtons[i].pictures[s], true);
        auto* b = new NavButton(*this, i, pics);
        // The button holds its own references by now, so the loader's are given back.
        for (Qor::mBitmap* p : pics)
            if (p)
                p->release();
        b->setVisible(false);
        b->setPosition(Qor::mPoint<short>(kButtons[i].x, kButtons[i].y));
        b->setPriority(1);
        b->setParent(layer);
        buttons[i] = b;
    }
}

void NavPanel::Create(tag_SLOTS_MACHINEINFO const&)
{
    // A layer from an earlier machine is kept; the figure alone is made anew.
    if (layer) {
        createBankrollSprite();
        return;
    }
    CSlotSuitcase* archive = nullptr;
    try {
        archive = CSlotSuitcase::Load(navIds::panelArchive);
    } catch (Qor::mError const& e) {
        // A failed load leaves layer null, which the panel's other methods check before using it.
        clientLog("The navigation panel (archive %d) could not be loaded: %s", int(navIds::panelArchive),
                  e.getMessage());
        return;
    }
    Qor::mBitmap* on = createCompositeBitmap(archive, 0, kFoldedOn, 8);
    Qor::mBitmap* open = archive ? archive->loadBitmap(1, false) : nullptr;
    Qor::mBitmap* off = createCompositeBitmap(archive, 0, kFoldedOff, 8);
    // All three pictures are needed, so a missing one means no panel. A null archive ends here
    // too, since it yields no pictures.
    if (on && open && off) {
        foldedWidth = on->getSize().width;
        unfoldedWidth = open->getSize().width;
        Qor::mSize<short> size = open->getSize();
        layer = new NavPanelLayer(*this, Qor::mRect<short>(0, 0, size.width, size.height), on, open, off);
    }
    for (Qor::mBitmap* b : {on, open, off})
        if (b)
            b->release();
    if (!layer)
        return;
    buildButtons(*archive);
    if (Qor::mBitmap* mark = archive->loadBitmap(kAudioEntry, true)) {
        audioIndicator = new Qor::mSprite(navIds::audioIndicator, mark, nullptr);
        mark->release();
        audioIndicator->setParent(layer);
        audioIndicator->setPriority(2);
        // Places the mark 5 pixels into the folded strip, over its sound icon: widths 130 and 40
        // give x 95.
        audioIndicator->setPosition(Qor::mPoint<short>(short(unfoldedWidth - foldedWidth + 5), 178));
    }
    audioOn = !muteBit();
    if (audioIndicator)
        audioIndicator->setVisible(audioOn);
    writeMuteBit(!audioOn);
    createBankrollSprite();
    if (bankroll)
        bankroll->setVisibleAbs(false);
    if (Qor::mBitmap* tip = archive->loadBitmap(navIds::quitTipEntry, true)) {
        quitTip = new Qor::mSprite(navIds::quitTip, tip, nullptr);
        tip->release();
        quitTip->setPriority(navIds::quitTipPriority);
        if (Qor::mDisplay* d = clientDisplay())
            quitTip->setParent(d);
    }
    // pinned and audioOn must be set before setExpanded, because changeExpanded uses them to
    // choose which button of each pair to hide.
    pinned = !user.navCollapsed;
    layer->setExpanded(restsOpen());
    if (Qor::mDisplay* d = clientDisplay())
        layer->setParent(d);
    updatePosition();
    layer->setPriority(navIds::panelPriority);
    layer->setVisible(true);
}

void NavPanel::Dispose()
{
    delete bankroll;
    bankroll = nullptr;
    // The tip's parent is the display, so deleting the layer would not remove it.
    delete quitTip;
    quitTip = nullptr;
    delete layer;
    layer = nullptr;
    for (NavButton*& b : buttons)
        b = nullptr;
    audioIndicator = nullptr;
    pinned = false;
    audioOn = true;
    pressedIndex = -1;
    hoverIndex = -1;
}

void NavPanel::createBankrollSprite()
{
    if (!layer)
        return;
    // A second figure would stay drawn under the new one.
    delete bankroll;
    bankroll = nullptr;
    // Each entry holds the character in its low byte and a number in its high byte: '$' is 36, so
    // the first is 82 * 256 + 36 = 21028.
    short chars[3] = {short('$' | (82 << 8)), short(',' | (83 << 8)), short('.' | (84 << 8))};
    tag_SLOTS_NUMSPRITEINFO info{};
    info.sprite.suitcase = navIds::panelArchive;
    info.sprite.entry = kDigitEntry;
    info.sprite.spriteId = short(navIds::bankroll);
    info.sprite.priority = navIds::bankrollPriority;
    info.sprite.flags = 0x0004;
    for (int a = 0; a < 3; ++a) {
        info.layout[2 * a] = kFigureWidth;
        info.layout[2 * a + 1] = kFigureHeight;
    }
    info.layout[6] = 0;
    info.layout[7] = 2;
    info.color = 0xFFFFFFFFu;
    info.nChars = 3;
    info.chars = chars;
    bankroll = new NavBankrollSprite(session, info, this);
    bankroll->setParent(layer);
    // The Abs setters are required, as this sprite's plain setPosition and setVisible do nothing.
    bankroll->setPositionAbs(Qor::mPoint<short>(kFigureX, kFigureY));
    // A figure made for a new machine thus appears at once if the panel is already open.
    bankroll->setVisibleAbs(layer->unfolded);
    updateBankroll();
}

void NavPanel::updateBankroll()
{
    if (!bankroll)
        return;
    // The limit is exclusive: 999999999 cents still shows its cents, 1000000000 does not.
    Money amount = user.bankroll();
    // Cents only below 10^9 cents: the figure has room for ten characters.
    std::string text = amount.format(true, true, amount < Money::cents(Money::kBillion));
    bankroll->setText(text.c_str(), false, 0);
}

void NavPanel::setVisible(bool v)
{
    if (layer)
        layer->setVisible(v);
}

void NavPanel::setEnabled(bool on)
{
    if (!layer)
        return;
    layer->setEnabled(on);
    // Buttons without offWithPanel keep working, among them pinning, sound and Quit.
    for (int i = 0; i < navIds::panelButtons; ++i)
        if (kButtons[i].offWithPanel && buttons[i])
            buttons[i]->setEnabled(on);
}

namespace {
// The folded strip and the chat's tab below it.
constexpr int kClearHeight = 380;
} // namespace

void NavPanel::updatePosition()
{
    if (!layer)
        return;
    // Resting folded over the machine, the panel's strip (and the chat's tab
    // under it) keeps clear of the machine's buttons and meters down the edge.
    int const w = displaySizeNow().width;
    int const y = restsOpen() ? 0 : clearTop(w - foldedWidth, foldedWidth, kClearHeight);
    // The layer is aligned by its unfolded width even when folded. In a display 1000 wide, with
    // widths 130 and 40, it sits at x 870 and its strip at 960, the column clearTop was asked
    // about.
    Qor::mPoint<short> const at(short(w - unfoldedWidth), short(y));
    if (layer->getPosition() != at) {
        layer->setPosition(at);
        slotsChatDialog::followPanel();
    }
}

// While a button hover is recorded the panel keeps its fold state, so a resize does not close it
// under the pointer.
void NavPanel::OnLayoutChanged()
{
    updatePosition();
    // The window's new size may hold a pinned panel beside the art, or no longer.
    if (layer && hoverIndex < 0 && layer->unfolded != restsOpen())
        updateSettings();
}

bool NavPanel::restsOpen() const
{
    return pinned && pinnedPanelFits(unfoldedWidth);
}

void NavPanel::showQuitTip(bool on)
{
    if (!quitTip || !layer)
        return;
    if (on && buttons[navIds::quitButton]) {
        NavButton& quit = *buttons[navIds::quitButton];
        Qor::mPoint<short> at = quit.getPosition();
        quit.parentToDisplay(at);
        // The layer is a child of the display, so its position can be mixed with the button's
        // converted one. The tip ends 2 pixels left of the layer and is centred on the button: y
        // 242 with heights 24 and 40 gives 234.
        Qor::mPoint<short> const corner = layer->getPosition();
        short const h = quitTip->getSize().height, b = quit.getSize().height;
        quitTip->setPosition(
            Qor::mPoint<short>(short(corner.x - quitTip->getSize().width - 2), short(at.y + (b - h) / 2)));
    }
    quitTip->setVisible(on);
}

void NavPanel::changeExpanded(bool unfold)
{
    // Hiding the buttons does not reset their states, so the tip has to be hidden separately.
    if (!unfold)
        showQuitTip(false);
    for (NavButton* b : buttons)
        if (b)
            b->setVisible(unfold);
    if (bankroll)
        bankroll->setVisibleAbs(unfold);
    // All buttons were just shown; now the one for the setting already in force is hidden. A
    // pinned panel offers unpinning, and sound that is on offers switching off.
    if (unfold) {
        if (buttons[pinned ? navIds::pinButton : navIds::unpinButton])
            buttons[pinned ? navIds::pinButton : navIds::unpinButton]->setVisible(false);
        if (buttons[audioOn ? navIds::soundOnButton : navIds::soundOffButton])
            buttons[audioOn ? navIds::soundOnButton : navIds::soundOffButton]->setVisible(false);
        if (audioIndicator)
            audioIndicator->setVisible(false);
    } else if (audioIndicator) {
        audioIndicator->setVisible(audioOn);
    }
}

void NavPanel::updateSettings()
{
    if (!layer)
        return;
    // Overwrites pinned and audioOn from the stored settings, so a caller must store a change
    // before calling this.
    pinned = !user.navCollapsed;
    bool const folds = !restsOpen();
    layer->setExpanded(!folds);
    audioOn = !muteBit();
    // setExpanded ran before audioOn was refreshed, so the sound controls are set again from the
    // new value.
    if (audioIndicator)
        audioIndicator->setVisible(audioOn && folds);
    if (buttons[navIds::soundOffButton])
        buttons[navIds::soundOffButton]->setVisible(audioOn && !folds);
    if (buttons[navIds::soundOnButton])
        buttons[navIds::soundOnButton]->setVisible(!audioOn && !folds);
}

void NavPanel::setLocked(bool pin)
{
    pinned = pin;
    // Stored inverted, and before updateSettings, which would otherwise restore the old pin state.
    user.navCollapsed = !pin;
    updateSettings();
    // A pinned panel is a column the machine stays clear of.
    fitWindowToColumn();
    if (CSlotSprite::spriteMap())
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
}

void NavPanel::setAudioOn(bool on)
{
    audioOn = on;
    // updateSettings reads audioOn back from this bit. With no sound manager nothing is written,
    // and audioOn returns to true.
    writeMuteBit(!on);
    if (!on) {
        if (Qor::mApp::sound)
            Qor::mApp::sound->stopAllSounds();
        ClientSoundMgr::stopLobbySound(session);
    } else {
        ClientSoundMgr::startLobbySound(session);
    }
    updateSettings();
}

void NavPanel::buttonHover(int index)
{
    // Resets the button hovered before, so that two do not stay lit; if that was Quit, its tip
    // goes too.
    if (hoverIndex >= 0 && hoverIndex != index && buttons[hoverIndex])
        buttons[hoverIndex]->releaseHover();
    hoverIndex = index;
}

void NavPanel::forwardMouseEvent(Qor::mMouseEvent const& e)
{
    // This event type ends any press and hover without a click.
    if (e.type == Qor::mMouseEvent::meNone) {
        if (pressedIndex >= 0 && buttons[pressedIndex])
            buttons[pressedIndex]->releaseClicked();
        pressedIndex = -1;
        if (hoverIndex >= 0 && buttons[hoverIndex])
            buttons[hoverIndex]->releaseHover();
        hoverIndex = -1;
        return;
    }
    // The pressed button goes first and is remembered by pointer: handling a release sets
    // pressedIndex to -1, and the loop below must still skip it to avoid a second delivery.
    NavButton* first = pressedIndex >= 0 ? buttons[pressedIndex] : nullptr;
    if (first)
        first->forwardMouseEvent(e);
    for (NavButton* b : buttons)
        if (b && b != first)
            b->forwardMouseEvent(e);
}

} // namespace slotsClientNS
