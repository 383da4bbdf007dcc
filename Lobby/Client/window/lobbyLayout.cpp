/*
 * Works out the lobby window's places by plain arithmetic on the display size and the sizes of its
 * pieces, without touching a control. layoutLobby starts from empty places, fills the chat and
 * left columns only for the online lobby, and the menu row and game column in every mode. Each
 * helper writes its own members of the result, so their order does not matter. They do share fixed
 * margins, so an offset changed in one column can make it collide with its neighbour.
 */
#include "lobbyLayout.h"

#include <algorithm>

namespace lobbyClientNS {

namespace {

constexpr int chatX = 174;
constexpr int sendW = 60;
constexpr int sendH = 22;
constexpr int entryH = 24;

layoutBox at(int x, int y, lobbyLayoutInput::size s)
{
    return {x, y, s.w, s.h};
}

// One entry row: its title, frame, field and Send button, the title's top
// edge at `top` + 1 (the frame and field start at `top` + the title height).
void entryRow(lobbyLayoutInput const& in, int top, lobbyLayoutInput::size title, int header, layoutPlace& tab,
              layoutPlace& frame, layoutPlace& edit, layoutPlace& send)
{
    int const W = in.width;
    tab = at(chatX, top + 1, title);
    // With W = 800, top = 508, a title 20 high and a header of 5, the frame is at y 528 and 29
    // high, the field at y 533 and 375 wide, and the button at x 548, y 534.
    frame = layoutBox{chatX, top + title.h, W - 367, header + entryH};
    edit = layoutBox{chatX, top + title.h + header, W - 425, entryH};
    send = layoutBox{W - 252, top + title.h + header + 1, sendW, sendH};
}

void chatColumn(lobbyLayoutInput const& in, lobbyLayout& out)
{
    int const W = in.width;
    int const H = in.height;
    int K = 45;
    int M = 24;
    int N = 45;
    if (in.groupPaneShown) {
        // K is the top of the chat view's title, M the height of the group chat view with its
        // header, and N the top of the group entry row. H = 600 gives t = 189, K = 243, M = 114
        // and N = 184. The group places are filled in even when the pane is not shown.
        int const t = (H - 222) / 2;
        K = t + 54;
        M = t - 75;
        N = t - 5;
    }
    entryRow(in, H - 92, in.chatEditTab, in.frameHeader[4], out.chatEditTab, out.frames[4], out.chatEdit,
             out.sendButton);
    entryRow(in, N, in.groupChatEditTab, in.frameHeader[2], out.groupChatEditTab, out.frames[2], out.groupChatEdit,
             out.groupSendButton);

    int const h3 = in.frameHeader[3];
    out.chatViewTab = at(chatX, K + 1, in.chatViewTab);
    out.frames[3] = layoutBox{chatX, K + in.chatViewTab.h, W - 367, h3};
    // The header is added to the top and taken from the height, so the bottom edge stays at H -
    // 117 plus the title height, just above the entry row at H - 92.
    out.chatView = layoutBox{chatX, K + in.chatViewTab.h + h3, W - 367, (H - 92) - K - 25 - h3};

    int const h1 = in.frameHeader[1];
    out.groupChatViewTab = at(chatX, 46, in.groupChatViewTab);
    out.frames[1] = layoutBox{chatX, 45 + in.groupChatViewTab.h, W - 367, h1};
    out.groupChatView = layoutBox{chatX, 45 + in.groupChatViewTab.h + h1, W - 367, M - h1};
}

// The group list takes a third of the height left (less 2), the user list
// the rest, the rounding remainder included.
void leftColumn(lobbyLayoutInput const& in, lobbyLayout& out)
{
    // With H = 600 and both titles 21 high, L is 398, so g = 132 and u = 264. The 160 covers the
    // fixed offsets and the four button rows, which makes the user list end at H - 39 = 561.
    int const L = in.height - 160 - in.groupListTab.h - in.userListTab.h;
    int g = (L - 2) / 3;
    int u = (L - 2) - g;
    int y = 45;

    out.groupListTab = at(12, 46, in.groupListTab);
    y = 45 + in.groupListTab.h;
    out.frames[5] = layoutBox{12, y, 150, g + 1};
    g -= in.frameHeader[5];
    y += in.frameHeader[5];
    out.groupList = layoutBox{13, y - 4, 148, g + 4};
    y = out.groupList->y + out.groupList->h + 2;

    for (auto& b : out.groupButtons) {
        b = layoutBox{20, y, 150, 17};
        y += 19;
    }

    out.userListTab = at(12, y + 1, in.userListTab);
    y += in.userListTab.h;
    out.frames[0] = layoutBox{12, y, 150, u + 1};
    u -= in.frameHeader[0];
    y += in.frameHeader[0];
    out.userList = layoutBox{13, y - 4, 148, u + 4};
}

void menuRow(lobbyLayoutInput const& in, lobbyLayout& out)
{
    static constexpr int widths[4] = {60, 63, 70, 48};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !in.online)
            continue; // no "Player" menu offline
        // Online the buttons start at 0, 61, 125 and 196; offline the skipped one leaves no gap
        // and the last two move to 61 and 132. The test is on online alone, so an online single
        // game keeps all four.
        out.menuButtons[std::size_t(i)] = layoutBox{x, in.height - 23, widths[i], 22};
        x += widths[i] + 1;
    }
}

void gameColumn(lobbyLayoutInput const& in, lobbyLayout& out)
{
    int const W = in.width;
    int const H = in.height;
    // Both variants end 12 short of the right edge: W - 187 + 175 and 12 + W - 24 both give W -
    // 12.
    bool const right = onlineLobby(in);
    int const X = right ? W - 187 : 12;
    int const Y = right ? 12 : 45;
    int const GW = right ? 175 : W - 24;
    if (!in.singleGame) {
        out.gameListTab = at(X, Y + 1, in.gameListTab);
        out.gameArea = layoutBox{X, Y + 21, GW, (H - 49) - Y - 9};
    }
    out.gameButtons = layoutBox{X, Y + 35, GW, (H - 49) - Y - 35};
}

} // namespace

lobbyLayout layoutLobby(lobbyLayoutInput const& in)
{
    lobbyLayout out;
    if (onlineLobby(in)) {
        chatColumn(in, out);
        leftColumn(in, out);
    }
    menuRow(in, out);
    gameColumn(in, out);
    return out;
}

bannerLayout layoutBanner(bannerInput const& in)
{
    int x = in.bannerLeftWidth - in.bannerEndWidth;
    // The end piece must not run under the game list's title. With a left width of 700, an end
    // width of 40 and the title at 613, x drops from 660 to 573, and the fill starts at 613 and
    // runs to the port's edge.
    if (in.onlineLobby)
        x = std::min(x, in.gameListTabX - in.bannerEndWidth);
    bannerLayout out;
    out.endX = x;
    out.fill = {x + in.bannerEndWidth, 0, in.portWidth - x - in.bannerEndWidth, in.bannerEndHeight};
    return out;
}

} // namespace lobbyClientNS
