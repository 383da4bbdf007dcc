/*
 * Builds the lobby window's controls, places them for the display's current port, and turns them
 * on and off as the session's state changes. The constructor makes the parts that the mode needs,
 * so members for the other modes stay null and the small helpers below accept null. Placement runs
 * in one direction: layoutInput measures the existing controls, layoutLobby computes places from
 * that, and applyLayout moves the controls and then reveals the game list. Enabling goes through
 * enableControls and enableGroupButtons, which also open or close the group pane and so start a
 * new layout. The session is borrowed, while the controls, queues and background are released
 * here, both at destruction and when construction fails.
 */
#include "lobbyControls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "MHTMLChatCtl.h"
#include "chatQueue.h"
#include "client.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mButton.h"
#include "mCompTheme.h"
#include "mDisplay.h"
#include "mEditCtl.h"
#include "mError.h"
#include "mList.h"
#include "mPopup.h"
#include "mSprite.h"
#include "mStatic.h"
#include "mFont.h"
#include "mSuitCase.h"
#include "packageInfo.h"
#include "panelLayers.h"

namespace lobbyClientNS {

using Qor::mColorSpec;
using Qor::mPoint;
using Qor::mRect;

namespace {

char const* const kLobby = "Lobby";
char const* const kUIParts = "Lobby/UIParts.SUI";
// Applied to both chat entries at the end of the constructor.
constexpr int kTextLimit = 128;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Title pictures and image buttons of "Lobby/UIParts.SUI".
namespace part {
constexpr int groupsTitle = 0, chatTitle = 1, gamesTitle = 2, groupChatTitle = 3, groupEntryTitle = 4;
// Each button constant is the first of four consecutive entries that imageButton loads, while a
// title is a single entry. For example joinGroup takes 31, 32, 33 and 34, and leaveGroup starts at
// 35, so a button's number cannot shift without running into its neighbour.
constexpr int chatEntryTitle = 5, playersTitle = 45, pageUp = 13, pageDown = 17, createGroup = 27;
constexpr int joinGroup = 31, leaveGroup = 35, listGroup = 39;
} // namespace part

mRect<short> const kProvisional(0, 0, 100, 30);

// What the game list's frame says while it holds no game: offline the list
// is this computer's own, so the way to games is the online lobby.
char const* const kNoGamesOffline =
    "No games are installed.\r\n\r\nThere is no game to play offline on this computer. To get games, choose "
    "\"Change player or go online...\" in the Game menu and log in: the online lobby offers its games and "
    "downloads the one you choose.\r\n\r\nQuit is in the Game menu too.";
char const* const kNoGamesOnline = "This lobby offers no games at the moment.";

// A chat entry: drawn by the window's theme, so that what is typed shows with
// its caret. The window's own keys pass it by: the arrows recall sent lines
// (a one-line field has no line to move to).
class chatEntry : public Qor::mEditCtl {
public:
    using mEditCtl::mEditCtl;
    bool handleKbd(Qor::mKbdEvent const& e) override
    {
        // Only unmodified arrows are declined; with a qualifier held they go to the edit control
        // like any other key.
        if (e.qualifiers == Qor::mEvent::kqNone && (e.key == Qor::mKbdEvent::vkUp || e.key == Qor::mKbdEvent::vkDown))
            return false;
        return mEditCtl::handleKbd(e);
    }
};

// A button drawn with four pictures in state order (normal, selected,
// disabled, both); a missing one shows the normal picture. Without any the
// button is a plain one of the window theme.
Qor::mPushButton* imageButton(std::uint32_t id, short prio, Qor::mSuitCase& parts, int first, Qor::mTheme* theme)
{
    Qor::mBitmap* images[4];
    Qor::mBitmap* any = nullptr;
    for (int i = 0; i < 4; ++i) {
        images[i] = pictureOrNull(parts, first + i);
        // Keeps the first picture found, which is the normal one whenever it exists. If only
        // entries 1 and 3 load, entry 1 also stands in for 0 and 2.
        if (!any)
            any = images[i];
    }
    Qor::mPushButton* b;
    if (!any) {
        b = new Qor::mPushButton(id, Qor::mApp::display, prio, kProvisional, "", 0, theme);
    } else {
        auto pick = [&](int i) -> Qor::mBitmap& { return *(images[i] ? images[i] : any); };
        b = new Qor::mPushButton(id, Qor::mApp::display, prio, kProvisional, 0, pick(0), pick(1), pick(2), pick(3));
    }
    // Gives back the references obtained from pictureOrNull, now that the button has been
    // constructed with the pictures. Null slots are skipped.
    for (Qor::mBitmap* image : images)
        if (image)
            image->release();
    return b;
}

Qor::mPushButton* textButton(std::uint32_t id, short prio, mRect<short> const& r, char const* text, Qor::mTheme* theme)
{
    return new Qor::mPushButton(id, Qor::mApp::display, prio, r, text, 0, theme);
}

myTabCtl* title(std::uint32_t id, short prio, Qor::mSuitCase& parts, int entry)
{
    return new myTabCtl(id, Qor::mApp::display, prio, kProvisional, &parts, entry);
}

Qor::html::MHTMLChatCtl* chatArea(std::uint32_t id)
{
    // Black like the game list beside it; the text light on it.
    auto* view = new Qor::html::MHTMLChatCtl(id, Qor::mApp::display, 17, kProvisional, "", mColorSpec(0xFFFFFFFFu), 0,
                                             mColorSpec(kBlack), nullptr);
    view->EnableHTMLContinue(true);
    return view;
}

lobbyLayoutInput::size sizeOf(Qor::mLayer* l)
{
    // A control that this mode did not make reports a default size, so layoutInput can measure
    // every title without checking the mode.
    if (!l)
        return {};
    mRect<short> const r = l->getBounds();
    return {r.width, r.height};
}

mRect<short> rectOf(layoutBox const& b)
{
    // Layout boxes are narrowed to the display's short coordinates, so their values have to fit
    // that range.
    return mRect<short>(short(b.x), short(b.y), short(b.w), short(b.h));
}

void moveTo(Qor::mLayer* l, layoutPlace const& p)
{
    // An absent place means that the layout has nothing to say about this control, which then
    // stays where it is. Only the position changes; the size is kept.
    if (l && p)
        l->setPosition(mPoint<short>(short(p->x), short(p->y)));
}

void boundTo(Qor::mLayer* l, layoutPlace const& p)
{
    if (l && p)
        l->setBounds(rectOf(*p));
}

void frameTo(myGameContainerCtl* f, layoutPlace const& p)
{
    if (!f || !p)
        return;
    f->setBounds(rectOf(*p));
    // Has to follow setBounds, so that the frame arranges itself from its new bounds and not the
    // previous ones.
    f->reposition();
}

void enable(Qor::mCtl* c, bool on)
{
    if (c)
        c->setEnabled(on);
}

void show(Qor::mLayer* l, bool on)
{
    if (l)
        l->setVisible(on);
}

template <class T>
void drop(T*& p)
{
    // The pointer is taken by reference so that the member itself becomes null. That lets
    // deleteControls run on a half-built window and keeps later null checks truthful.
    delete p;
    p = nullptr;
}

} // namespace

// The last parameter is unnamed and has no effect. If anything in the body throws, the destructor
// will not run, so the handler at the end does the clean-up and passes the exception on.
lobbyControls::lobbyControls(char const* userName, bool onl, Client* session, smileyPictures& pictures, bool single,
                             bool)
    : client(session), smileys(pictures), online(onl), singleGame(single)
{
    Qor::mApp* app = Qor::mApp::app;
    Qor::mDisplay* d = Qor::mApp::display;
    Qor::mTheme* theme = nullptr;
    try {
        if (!singleGame)
            showBgStuff();
        auto* themeArchive = new Qor::mSuitCase("theme2.sui");
        try {
            // When create throws, the archive still belongs to this code and is deleted here;
            // after a success it is left to the theme.
            theme = Qor::mCompTheme::create(themeArchive);
        } catch (...) {
            delete themeArchive;
            throw;
        }
        {
            Qor::mSuitCase buttons(kGameButtonsArchive);
            groupCap = pictureOrNull(buttons, 27);
        }
        d->setBgColor(mColorSpec(kBlack));
        // poppedGroup starts zero-filled and at most 127 characters are copied into its 128, so
        // the text stays terminated even when the saved value is longer.
        std::strncpy(poppedGroup, app->getProfileString(kLobby, "PoppedGroup", ""), sizeof poppedGroup - 1);
        std::string windowTitle = app->getProfileString(kLobby, "windowTitle", "Tavrel Lobby");
        windowTitle += " - ";
        windowTitle += userName ? userName : "";
        d->setWindowTitle(windowTitle.c_str());

        Qor::mSuitCase parts(kUIParts);
        gameListUpButton = imageButton(lobbyId::gameListUp, listBaseID + 204, parts, part::pageUp, theme);
        gameListDownButton = imageButton(lobbyId::gameListDown, listBaseID + 205, parts, part::pageDown, theme);
        // The page buttons exist in every mode but start hidden.
        show(gameListUpButton, false);
        show(gameListDownButton, false);
        // Offline or in single-game mode none of the chat controls, lists or frames exist, so code
        // that uses these members has to expect null.
        if ((online && !singleGame)) {
            makeChatColumn(parts, theme);
            makeLists(parts, theme);
            makeFrames();
        }
        makeMenuButtons(theme);
        if (!singleGame) {
            gameListTab = title(lobbyId::gameListTab, 7, parts, part::gamesTitle);
            makeGameList();
        }
        // Runs after all the controls are made, because the layout is computed from the sizes of
        // the titles and the header heights of the frames.
        reposition();
        // The window starts with its controls disabled until the session enables them. The Game
        // menu button is not among those switched off, so it stays usable.
        enableControls(false, 0, false);
        Qor::mEvent::addHandler(*this, true);
        if (chatEdit)
            chatEdit->setTextLimit(kTextLimit);
        if (groupChatEdit)
            groupChatEdit->setTextLimit(kTextLimit);
    } catch (...) {
        // The session sees the archive's error; nothing of the window stays.
        if (theme)
            theme->release();
        // Copes with any stage of construction, since members not yet made are still null.
        deleteControls();
        hideBgStuff();
        throw;
    }
    if (theme)
        theme->release();
}

void lobbyControls::makeChatColumn(Qor::mSuitCase& parts, Qor::mTheme* theme)
{
    Qor::mDisplay* d = Qor::mApp::display;
    mColorSpec const black(kBlack);
    chatEditTab = title(lobbyId::chatEditTab, 9, parts, part::chatEntryTitle);
    chatEdit = new chatEntry(lobbyId::chatEdit, d, 10, kProvisional, "", black, 0, theme);
    groupChatEditTab = title(lobbyId::groupChatEditTab, 9, parts, part::groupEntryTitle);
    show(groupChatEditTab, false);
    groupChatEdit = new chatEntry(lobbyId::groupChatEdit, d, 10, kProvisional, "", black, 0, theme);
    show(groupChatEdit, false);
    // The layout only moves the Send buttons, so the 60 by 22 given here is their final size.
    groupSendButton = textButton(lobbyId::groupSendButton, 12, mRect<short>(0, 0, 60, 22), "Send", theme);
    show(groupSendButton, false);
    sendButton = textButton(lobbyId::sendButton, 11, mRect<short>(0, 0, 60, 22), "Send", theme);
    chatViewTab = title(lobbyId::chatViewTab, 7, parts, part::chatTitle);
    chatView = chatArea(lobbyId::chatView);
    groupChatViewTab = title(lobbyId::groupChatViewTab, 7, parts, part::groupChatTitle);
    show(groupChatViewTab, false);
    groupChatView = chatArea(lobbyId::groupChatView);
    show(groupChatView, false);
    // The queues are made last because each is bound to a view that must already exist.
    chatQueue = new cChatQueue(smileys, chatView, 50, nullptr);
    groupChatQueue = new cChatQueue(smileys, groupChatView, 20, nullptr);
}

void lobbyControls::makeLists(Qor::mSuitCase& parts, Qor::mTheme* theme)
{
    Qor::mDisplay* d = Qor::mApp::display;
    userListTab = title(lobbyId::userListTab, 8, parts, part::playersTitle);
    userList = new Qor::mListCtl(lobbyId::userList, d, 7, kProvisional, 2, theme);
    groupListTab = title(lobbyId::groupListTab, 8, parts, part::groupsTitle);
    groupList = new Qor::mListCtl(lobbyId::groupList, d, 7, kProvisional, 2, theme);
    createGroupButton = imageButton(lobbyId::createGroup, 14, parts, part::createGroup, theme);
    joinGroupButton = imageButton(lobbyId::joinGroup, 15, parts, part::joinGroup, theme);
    leaveGroupButton = imageButton(lobbyId::leaveGroup, 15, parts, part::leaveGroup, theme);
    listGroupButton = imageButton(lobbyId::listGroup, 16, parts, part::listGroup, theme);
}

void lobbyControls::makeFrames()
{
    // Surrounds: user list, group chat, group entry, lobby chat, lobby entry,
    // group list.
    static constexpr int styles[6] = {psLined, psHeader, psLined, psHeader, psLined, psLined};
    // Entry i of both tables describes frames[i]: frame 3, the lobby chat, gets psHeader on black.
    // applyLayout pairs frames with panels by the same indexes, so a change of order has to be
    // made in both places.
    static constexpr std::uint32_t backs[6] = {0, kBlack, 0xFFDED6B5u, kBlack, 0xFFDED6B5u, 0};
    Qor::mSuitCase tiles(kBgTilesArchive);
    // The six ids run from 12346 to 12351. The game area has 12345 and the empty-list note 12352,
    // so a seventh frame would collide with the note.
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = new myGameContainerCtl(lobbyId::firstFrame + std::uint32_t(i), Qor::mApp::display, 9,
                                           mRect<short>(10, 10, 100, 100), mColorSpec(backs[i]), &tiles,
                                           bgEntry::frameBase, styles[i]);
    // The two group frames stay hidden until showGroupPane opens the pane, matching
    // groupPaneShown, which starts false.
    show(frames[1], false);
    show(frames[2], false);
}

void lobbyControls::makeMenuButtons(Qor::mTheme* theme)
{
    mRect<short> const r(0, 0, 100, 28);
    gameMenuButton = textButton(lobbyId::gameMenu, 13, r, "Game", theme);
    if (online)
        playerMenuButton = textButton(lobbyId::playerMenu, 13, r, "Player", theme);
    optionsMenuButton = textButton(lobbyId::optionsMenu, 13, r, "Options", theme);
    helpMenuButton = textButton(lobbyId::helpMenu, 13, r, "Help", theme);
    // The menu buttons wait hidden until applyLayout finds that a game list has arrived. Offline
    // the Player button is null, which show ignores.
    for (Qor::mPushButton* b : {gameMenuButton, playerMenuButton, optionsMenuButton, helpMenuButton})
        show(b, false);
}

void lobbyControls::makeGameList()
{
    Qor::mSuitCase tiles(kBgTilesArchive);
    gameArea = new myGameContainerCtl(lobbyId::gameArea, Qor::mApp::display, 20, kProvisional, mColorSpec(kBlack),
                                      &tiles, bgEntry::frameBase, psFull);
}

lobbyControls::~lobbyControls()
{
    // A group title the server sent: kept only while it reads back as one value.
    Qor::mApp::app->setProfileString(kLobby, "PoppedGroup", std::strpbrk(poppedGroup, "\r\n") ? "" : poppedGroup);
    // The controls go before the session is told that the window is gone, and the event handler is
    // removed last.
    deleteControls();
    if (client)
        client->removeDisplayDlg();
    hideBgStuff();
    Qor::mEvent::remHandler(*this);
}

void lobbyControls::deleteControls()
{
    drop(openMenu);
    // Records hold plain pointers, so the button and cap sprite are deleted by hand before the
    // vector is cleared.
    for (gameButtonRecord& r : gameButtons) {
        delete r.button;
        delete r.capSprite;
    }
    gameButtons.clear();
    // The queues leave their views' callbacks: they go first.
    drop(chatQueue);
    drop(groupChatQueue);
    if (groupCap) {
        // The cap picture is reference counted, so it is released and not deleted like the
        // controls around it.
        groupCap->release();
        groupCap = nullptr;
    }
    drop(gameListUpButton);
    drop(gameListDownButton);
    drop(chatEdit);
    drop(groupChatEdit);
    for (myTabCtl** t :
         {&chatEditTab, &groupChatEditTab, &chatViewTab, &groupChatViewTab, &userListTab, &groupListTab, &gameListTab})
        drop(*t);
    for (Qor::mPushButton** b :
         {&sendButton, &groupSendButton, &gameMenuButton, &playerMenuButton, &optionsMenuButton, &helpMenuButton,
          &createGroupButton, &joinGroupButton, &leaveGroupButton, &listGroupButton})
        drop(*b);
    drop(chatView);
    drop(groupChatView);
    drop(userList);
    drop(groupList);
    drop(noGamesNote);
    drop(gameArea);
    for (myGameContainerCtl*& f : frames)
        drop(f);
}

lobbyLayoutInput lobbyControls::layoutInput()
{
    // Measured afresh on each call, so a resized port or a changed group pane takes effect at the
    // next reposition.
    mRect<short> const port = Qor::mApp::display->getPortRect();
    lobbyLayoutInput in;
    in.width = port.width;
    in.height = port.height;
    in.online = online;
    in.singleGame = singleGame;
    in.groupPaneShown = groupPaneShown;
    in.chatEditTab = sizeOf(chatEditTab);
    in.groupChatEditTab = sizeOf(groupChatEditTab);
    in.chatViewTab = sizeOf(chatViewTab);
    in.groupChatViewTab = sizeOf(groupChatViewTab);
    in.userListTab = sizeOf(userListTab);
    in.groupListTab = sizeOf(groupListTab);
    in.gameListTab = sizeOf(gameListTab);
    // A frame that was not made counts as having no header.
    for (std::size_t i = 0; i < frames.size(); ++i)
        in.frameHeader[i] = frames[i] ? frames[i]->headerHeight() : 0;
    return in;
}

void lobbyControls::reposition()
{
    // The controls are placed first because the banner is laid out from the Games title's new x
    // position.
    applyLayout(layoutLobby(layoutInput()));
    reposBgStuff();
}

void lobbyControls::applyLayout(lobbyLayout const& p)
{
    // Each panel: its title moved, its frame re-bounded, its body inside.
    auto panel = [](myTabCtl* tab, layoutPlace const& tabAt, myGameContainerCtl* frame, layoutPlace const& frameAt,
                    Qor::mLayer* body, layoutPlace const& bodyAt) {
        moveTo(tab, tabAt);
        frameTo(frame, frameAt);
        boundTo(body, bodyAt);
    };
    // Frame numbers follow the order in makeFrames: 4 lobby entry, 2 group entry, 3 lobby chat, 1
    // group chat, 5 group list, 0 user list.
    panel(chatEditTab, p.chatEditTab, frames[4], p.frames[4], chatEdit, p.chatEdit);
    moveTo(sendButton, p.sendButton);
    panel(groupChatEditTab, p.groupChatEditTab, frames[2], p.frames[2], groupChatEdit, p.groupChatEdit);
    moveTo(groupSendButton, p.groupSendButton);
    panel(chatViewTab, p.chatViewTab, frames[3], p.frames[3], chatView, p.chatView);
    panel(groupChatViewTab, p.groupChatViewTab, frames[1], p.frames[1], groupChatView, p.groupChatView);
    panel(groupListTab, p.groupListTab, frames[5], p.frames[5], groupList, p.groupList);
    panel(userListTab, p.userListTab, frames[0], p.frames[0], userList, p.userList);
    // The game area has no single body control; its buttons are placed separately below.
    panel(gameListTab, p.gameListTab, gameArea, p.gameArea, nullptr, std::nullopt);

    Qor::mPushButton* const groupButtons[4] = {createGroupButton, joinGroupButton, leaveGroupButton, listGroupButton};
    Qor::mPushButton* const menus[4] = {gameMenuButton, playerMenuButton, optionsMenuButton, helpMenuButton};
    for (std::size_t i = 0; i < 4; ++i) {
        boundTo(groupButtons[i], p.groupButtons[i]);
        boundTo(menus[i], p.menuButtons[i]);
    }
    // The game buttons (and with them the menu buttons) are laid out once a
    // game list has arrived; an empty one says so in its frame, and the
    // menus stay, so that the player can change player or quit.
    bool const listed = client && client->games().list && !gameMenuHidden;
    // This branch only reveals. When no list has arrived or the menu is hidden, the title, area
    // and menu buttons keep the visibility they had.
    if (listed) {
        show(gameListTab, true);
        show(gameArea, true);
        for (Qor::mPushButton* b : menus)
            show(b, true);
        if (recordCount() > 0)
            positionGameButtons(p.gameButtons.x, p.gameButtons.y, p.gameButtons.w, p.gameButtons.h);
    }
    // Called on every layout, so the note disappears at the first layout after a game has been
    // added.
    showNoGamesNote(listed && recordCount() == 0, p.gameButtons);
}

void lobbyControls::showNoGamesNote(bool on, layoutBox const& inside)
{
    if (!on) {
        show(noGamesNote, false);
        return;
    }
    // The note is made the first time it is needed and then reused, so its online or offline
    // wording is fixed at that moment.
    if (!noGamesNote) {
        Qor::mFont2* font = Qor::mFont2::create(0, 14, 1000, 1000);
        char const* text = online ? kNoGamesOnline : kNoGamesOffline;
        noGamesNote = new Qor::mStaticCtl(lobbyId::noGamesNote, Qor::mApp::display, 21, kProvisional, text, 0,
                                          mColorSpec(0xFFFFFFFFu), font);
        if (font)
            font->release();
    }
    int const margin = 12;
    // A margin of 12 on both sides takes 24 off the width: a box at x 100 and 300 wide gives a
    // note at 112, 276 wide. A negative height becomes 0.
    noGamesNote->setBounds(mRect<short>(short(inside.x + margin), short(inside.y), short(inside.w - 2 * margin),
                                        short(std::max(inside.h, 0))));
    show(noGamesNote, true);
}

void lobbyControls::showBgStuff()
{
    // A second call while the background exists does nothing, so the tiles are not built twice.
    if (bgShown || bg.windowTile)
        return;
    Qor::mSuitCase tiles(kBgTilesArchive);
    bg.build(tiles, 4);
    if (client)
        client->keepBottomBar(bg.bottomBarHeight);
    // During construction the Games title does not exist yet and this call returns without placing
    // anything; the constructor's later reposition places the banner.
    reposBgStuff();
    // Records whether anything was really built, which decides whether hideBgStuff has work to do.
    bgShown = bg.any();
}

void lobbyControls::reposBgStuff()
{
    // The banner needs both its end pieces and the Games title as a reference point. Single-game
    // mode has no such title, so nothing is placed there.
    if (!bg.bannerEnd || !gameListTab || !bg.bannerLeft)
        return;
    bannerInput in;
    in.portWidth = Qor::mApp::display->getPortRect().width;
    in.bannerLeftWidth = bg.bannerLeftWidth();
    in.bannerEndWidth = bg.bannerEndWidth();
    in.gameListTabX = gameListTab->getBounds().x;
    in.onlineLobby = (online && !singleGame);
    bg.placeBanner(layoutBanner(in).endX);
}

void lobbyControls::hideBgStuff()
{
    if (!bgShown)
        return;
    bg.clear();
    bgShown = false;
}

void lobbyControls::placeBottomBar(int h)
{
    bg.placeBottomBar(h);
}

void lobbyControls::setConnection(Client* session, Connection3* connection)
{
    // Both pointers are borrowed and may be null. With a null session the destructor skips its
    // notice, the game list counts as not arrived, and setWaitingGame leaves the group buttons
    // alone.
    client = session;
    conn = connection;
}

void lobbyControls::enableMenu(bool on)
{
    enable(playerMenuButton, on && online);
    enable(optionsMenuButton, on);
}

void lobbyControls::enableControls(bool on, int groupState, bool leader)
{
    enable(chatEdit, on);
    // Focus is taken only after the entry has been enabled, and only when turning the window on.
    if (on && chatEdit)
        chatEdit->grabFocus();
    for (Qor::mCtl* c : {static_cast<Qor::mCtl*>(sendButton), static_cast<Qor::mCtl*>(optionsMenuButton),
                         static_cast<Qor::mCtl*>(helpMenuButton), static_cast<Qor::mCtl*>(chatView),
                         static_cast<Qor::mCtl*>(groupChatView), static_cast<Qor::mCtl*>(userList),
                         static_cast<Qor::mCtl*>(groupList)})
        enable(c, on);
    enable(playerMenuButton, on && online);
    // Turning on leaves the group buttons to the group state, which may also open or close the
    // pane. Turning off disables all five whatever the state, and leaves the pane and the game
    // buttons as they are.
    if (on) {
        enableGroupButtons(groupState, leader);
        return;
    }
    for (Qor::mPushButton* b : {groupSendButton, createGroupButton, joinGroupButton, leaveGroupButton, listGroupButton})
        enable(b, false);
}

void lobbyControls::showGroupPane(bool on)
{
    // Opening the pane starts with an empty chat, so lines from an earlier group do not reappear.
    // The queue does the clearing when there is one; otherwise the view is emptied directly.
    if (on && groupChatQueue)
        groupChatQueue->clearMessages();
    else if (on && groupChatView)
        groupChatView->setText("");
    for (Qor::mLayer* l : {static_cast<Qor::mLayer*>(groupChatEdit), static_cast<Qor::mLayer*>(frames[2]),
                           static_cast<Qor::mLayer*>(groupChatView), static_cast<Qor::mLayer*>(frames[1]),
                           static_cast<Qor::mLayer*>(groupSendButton), static_cast<Qor::mLayer*>(groupChatViewTab),
                           static_cast<Qor::mLayer*>(groupChatEditTab)})
        show(l, on);
    // Set before reposition, because layoutInput reads this flag to decide whether room is made
    // for the pane.
    groupPaneShown = on;
    if (!on)
        lobbyEditActive = true;
    reposition();
}

void lobbyControls::enableGroupButtons(int groupState, bool leader)
{
    // The pane is shown exactly when groupState is 1. It is toggled only on a change, so repeated
    // calls neither clear the group chat nor lay the window out again.
    if (groupState == 1 && !groupPaneShown)
        showGroupPane(true);
    else if (groupState != 1 && groupPaneShown)
        showGroupPane(false);
    // Waiting for a game overrides the group state for everything here except the group Send
    // button. Example: a leader in state 1, not waiting, gets the game buttons, Send, Leave and
    // List, but not Create or Join. Once waiting, only Send remains.
    bool const idle = groupState == 0 && !waitingGame;
    for (gameButtonRecord& r : gameButtons)
        enable(r.button, (leader || groupState == 0) && !waitingGame);
    enable(createGroupButton, idle);
    enable(groupSendButton, groupState != 0);
    enable(leaveGroupButton, groupState == 1 && !waitingGame);
    if (groupList) {
        // A negative index means that no group is selected. Join needs a selection and state 0,
        // while List needs either a selection or a nonzero state.
        bool const chosen = groupList->getSelectedIndex() >= 0;
        enable(joinGroupButton, idle && chosen);
        enable(listGroupButton, (chosen || groupState != 0) && !waitingGame);
    }
    if (Qor::mApp::display)
        Qor::mApp::display->update();
}

void lobbyControls::setWaitingGame(bool waiting)
{
    // Stored first, because enableGroupButtons reads the flag when it works out each button.
    waitingGame = waiting;
    if (client)
        enableGroupButtons(int(client->group().state), client->group().leader);
    // The lists are locked while waiting, so the selection that Join and List depend on cannot be
    // changed by clicking.
    enable(userList, !waiting);
    enable(groupList, !waiting);
}

} // namespace lobbyClientNS
