// The lobby window's places for each mode and display size, worked out by
// hand from the window's rules.
#include <gtest/gtest.h>

#include "lobbyLayout.h"

// Failures name the box rather than its bytes.
namespace lobbyClientNS {
// gtest finds this printer by argument-dependent lookup, so it has to stay in layoutBox's own
// namespace; moved elsewhere, failures would fall back to raw bytes.
inline std::ostream& operator<<(std::ostream& os, layoutBox const& b)
{
    return os << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}
} // namespace lobbyClientNS

namespace lobbyLayout_test_unit {

using namespace lobbyClientNS;

namespace {

// Titles 20 high, frame headers 6 high: sizes that show up in every formula
// they take part in.
lobbyLayoutInput window(int W, int H, bool online, bool singleGame, bool pane = false)
{
    // Each test starts from this complete input and overwrites just the fields it is about, so a
    // changed result can be traced to that field.
    lobbyLayoutInput in;
    in.width = W;
    in.height = H;
    in.online = online;
    in.singleGame = singleGame;
    in.groupPaneShown = pane;
    lobbyLayoutInput::size const title{120, 20};
    in.chatEditTab = in.groupChatEditTab = in.chatViewTab = in.groupChatViewTab = title;
    in.userListTab = in.groupListTab = in.gameListTab = title;
    in.frameHeader.fill(6);
    return in;
}

} // namespace

// The three rows follow one sum: chat width is W - 367, the entry 58 less, Send at 174 + entry -
// 1, the game column at 174 + chat + 6. For 800: 433, 375, 548 and 613.
TEST(LobbyLayout, WorkedSizesFollowTheDisplayWidth)
{
    struct row {
        int W, H, chatW, entryW, sendX, gamesX;
    } const rows[] = {
        {640, 480, 273, 215, 388, 453},
        {800, 600, 433, 375, 548, 613},
        {1024, 768, 657, 599, 772, 837},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.W);
        // Widths and x positions must come out the same with the group pane shown or hidden; the
        // pane may change only vertical places.
        for (bool pane : {false, true}) {
            lobbyLayout const l = layoutLobby(window(r.W, r.H, true, false, pane));
            EXPECT_EQ(l.chatView->w, r.chatW);
            EXPECT_EQ(l.groupChatView->w, r.chatW);
            EXPECT_EQ(l.frames[3]->w, r.chatW);
            EXPECT_EQ(l.frames[4]->w, r.chatW);
            EXPECT_EQ(l.chatEdit->w, r.entryW);
            EXPECT_EQ(l.groupChatEdit->w, r.entryW);
            EXPECT_EQ(l.sendButton->x, r.sendX);
            EXPECT_EQ(l.groupSendButton->x, r.sendX);
            EXPECT_EQ(l.gameListTab->x, r.gamesX);
            EXPECT_EQ(l.gameArea->x, r.gamesX);
            // The Send buttons are only moved: they keep their own size.
            EXPECT_EQ(l.sendButton->w, 60);
            EXPECT_EQ(l.sendButton->h, 22);
        }
    }
}

// Chat controls need online play with more than one game; a single game drops them and the game
// frame even online, and its buttons take the wide offline area. Offline lacks the second menu
// button, so the later ones move left by 64: 125 to 61, 196 to 132.
TEST(LobbyLayout, EachModeMakesItsOwnControlsAndGameColumn)
{
    struct row {
        char const* name;
        bool online, singleGame;
        int W, H;
        bool chat;
        std::array<int, 4> menuX; // -1: no such button
        bool gameFrame;
        layoutBox games;
    } const rows[] = {
        {"online 640", true, false, 640, 480, true, {0, 61, 125, 196}, true, {453, 47, 175, 384}},
        {"online 1024", true, false, 1024, 768, true, {0, 61, 125, 196}, true, {837, 47, 175, 672}},
        {"offline 800", false, false, 800, 600, false, {0, -1, 61, 132}, true, {12, 80, 776, 471}},
        {"offline 1024", false, false, 1024, 768, false, {0, -1, 61, 132}, true, {12, 80, 1000, 639}},
        {"single online 800", true, true, 800, 600, false, {0, 61, 125, 196}, false, {12, 80, 776, 471}},
        {"single offline 640", false, true, 640, 480, false, {0, -1, 61, 132}, false, {12, 80, 616, 351}},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.name);
        lobbyLayout const l = layoutLobby(window(r.W, r.H, r.online, r.singleGame));
        EXPECT_EQ(l.chatView.has_value(), r.chat);
        EXPECT_EQ(l.chatEdit.has_value(), r.chat);
        EXPECT_EQ(l.userList.has_value(), r.chat);
        EXPECT_EQ(l.groupButtons[0].has_value(), r.chat);
        for (auto const& f : l.frames)
            EXPECT_EQ(f.has_value(), r.chat);
        for (std::size_t i = 0; i < 4; ++i) {
            // ASSERT rather than EXPECT, because the lines below dereference the optional. The
            // marker is -1 since 0 is a real position, that of the first button.
            ASSERT_EQ(l.menuButtons[i].has_value(), r.menuX[i] >= 0) << i;
            if (r.menuX[i] >= 0) {
                EXPECT_EQ(l.menuButtons[i]->x, r.menuX[i]) << i;
                EXPECT_EQ(l.menuButtons[i]->y, r.H - 23) << i;
                EXPECT_EQ(l.menuButtons[i]->h, 22) << i;
            }
        }
        // Stops the test before an empty gameArea could be dereferenced below.
        ASSERT_EQ(l.gameArea.has_value(), r.gameFrame);
        EXPECT_EQ(l.gameListTab.has_value(), r.gameFrame);
        // Compared without a presence check: the button area is placed in every mode, with or
        // without a frame around it.
        EXPECT_EQ(l.gameButtons, r.games);
        if (r.gameFrame) {
            EXPECT_EQ(l.gameListTab->x, r.games.x);
            // The title ends where the frame begins: for games at y 47 it covers 13 to 33, and the
            // frame starts at 47 - 14 = 33. The frame reaches 12 below the buttons, hence 14 + 12
            // = 26 extra height.
            EXPECT_EQ(l.gameListTab->y, r.games.y - 34);
            EXPECT_EQ(*l.gameArea, (layoutBox{r.games.x, r.games.y - 14, r.games.w, r.games.h + 26}));
        }
    }
    // Offline at 800 x 600 the game frame spans x 12 to 788.
    lobbyLayout const off = layoutLobby(window(800, 600, false, false));
    EXPECT_EQ(off.gameArea->x + off.gameArea->w, 788);
}

TEST(LobbyLayout, TheGroupPaneMovesTheLobbyChatDown)
{
    lobbyLayout const hidden = layoutLobby(window(800, 600, true, false, false));
    lobbyLayout const shown = layoutLobby(window(800, 600, true, false, true));
    // Hidden: K = N = 45, M = 24; the hidden group controls are still placed.
    EXPECT_EQ(hidden.chatViewTab->y, 46);
    EXPECT_EQ(hidden.groupChatEditTab->y, 46);
    EXPECT_EQ(*hidden.frames[3], (layoutBox{174, 65, 433, 6}));
    // The view starts under its 6-high header, 65 + 6 = 71, and ends at 503, 6 above the entry
    // row's title at 509.
    EXPECT_EQ(*hidden.chatView, (layoutBox{174, 71, 433, 432}));
    EXPECT_EQ(*hidden.groupChatView, (layoutBox{174, 71, 433, 18}));
    // Shown at 600 high: t = 189, K = 243, M = 114, N = 184.
    EXPECT_EQ(shown.groupChatEditTab->y, 185);
    EXPECT_EQ(shown.chatViewTab->y, 244);
    // The frame overlaps its title's last pixel row, 185 + 20 - 1 = 204, and holds header and
    // entry: 6 + 24 = 30.
    EXPECT_EQ(*shown.frames[2], (layoutBox{174, 204, 433, 30}));
    EXPECT_EQ(*shown.groupChatEdit, (layoutBox{174, 210, 375, 24}));
    EXPECT_EQ(*shown.groupSendButton, (layoutBox{548, 211, 60, 22}));
    // The top moves down by 198 and the height shrinks by 198, so the bottom stays at 503 as when
    // hidden.
    EXPECT_EQ(*shown.chatView, (layoutBox{174, 269, 433, 234}));
    EXPECT_EQ(*shown.groupChatView, (layoutBox{174, 71, 433, 108}));
    EXPECT_EQ(shown.groupChatViewTab->y, 46);
    // The lobby entry row does not move with the pane.
    for (lobbyLayout const* l : {&hidden, &shown}) {
        EXPECT_EQ(l->chatEditTab->y, 509);
        EXPECT_EQ(*l->frames[4], (layoutBox{174, 528, 433, 30}));
        EXPECT_EQ(*l->chatEdit, (layoutBox{174, 534, 375, 24}));
        EXPECT_EQ(*l->sendButton, (layoutBox{548, 535, 60, 22}));
    }
}

// The height 501 makes L indivisible by three, so the rounding shows: 99 + 200 is 2 less than 301.
// Each frame is one pixel higher than its share.
TEST(LobbyLayout, TheListsShareTheHeightLeftAThirdToTwoThirds)
{
    // L = 501 - 160 - 20 - 20 = 301: g = 99, u = 200.
    lobbyLayout const l = layoutLobby(window(800, 501, true, false));
    EXPECT_EQ(*l.groupListTab, (layoutBox{12, 46, 120, 20}));
    EXPECT_EQ(*l.frames[5], (layoutBox{12, 65, 150, 100}));
    // The list starts at frame top + header - 4 = 67 and ends one pixel above the frame's bottom,
    // 164 against 165.
    EXPECT_EQ(*l.groupList, (layoutBox{13, 67, 148, 97}));
    // Buttons start one pixel below the group frame's end at 165 and step by 19, leaving 2 between
    // them at 17 high.
    int const buttonsY[4] = {166, 185, 204, 223};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(*l.groupButtons[i], (layoutBox{20, buttonsY[i], 150, 17})) << i;
    EXPECT_EQ(*l.userListTab, (layoutBox{12, 243, 120, 20}));
    EXPECT_EQ(*l.frames[0], (layoutBox{12, 262, 150, 201}));
    EXPECT_EQ(*l.userList, (layoutBox{13, 264, 148, 198}));
}

TEST(LobbyLayout, AMissingTitleOrFrameHeaderCountsZero)
{
    lobbyLayoutInput in = window(800, 501, true, false);
    in.chatViewTab = {};
    in.groupListTab = {};
    in.frameHeader[3] = 0;
    in.frameHeader[5] = 0;
    lobbyLayout const l = layoutLobby(in);
    EXPECT_EQ(*l.chatViewTab, (layoutBox{174, 46, 0, 0}));
    // With no title height the frame sits at 46 + 0 - 1 = 45, and a zero header leaves it no
    // height.
    EXPECT_EQ(*l.frames[3], (layoutBox{174, 45, 433, 0}));
    EXPECT_EQ(*l.chatView, (layoutBox{174, 45, 433, 339}));
    // L = 501 - 160 - 20 = 321: g = 106, u = 213.
    EXPECT_EQ(*l.frames[5], (layoutBox{12, 45, 150, 107}));
    // Without a header the same sum gives 45 + 0 - 4 = 41, above the frame's top; the bottom is
    // still one pixel short of the frame's, 151 against 152.
    EXPECT_EQ(*l.groupList, (layoutBox{13, 41, 148, 110}));
    EXPECT_EQ(l.frames[0]->h, 214);
}

// The fill starts at the banner's width or, online, at the game column if that is nearer, and runs
// to the display's right edge. The end piece sits 40 to its left: min(500, 453) = 453 gives endX
// 413 and a fill 640 - 453 = 187 wide.
TEST(LobbyLayout, TheBannerEndStopsShortOfTheGameColumnOnline)
{
    struct row {
        char const* name;
        bannerInput in;
        int endX;
        layoutBox fill;
    } const rows[] = {
        {"online, room to spare", {800, 300, 40, 45, 613, true}, 260, {300, 0, 500, 45}},
        {"online, game column nearer", {640, 500, 40, 45, 453, true}, 413, {453, 0, 187, 45}},
        {"offline ignores the column", {640, 500, 40, 45, 12, false}, 460, {500, 0, 140, 45}},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.name);
        bannerLayout const b = layoutBanner(r.in);
        EXPECT_EQ(b.endX, r.endX);
        EXPECT_EQ(b.fill, r.fill);
    }
}

} // namespace lobbyLayout_test_unit
