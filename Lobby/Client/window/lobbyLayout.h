// Where every control of the lobby window goes for a display size. Kept
// apart from the controls themselves so that the window only applies the
// result: every size comes from the caller (title images, frame headers), an
// absent piece counts 0, and an absent control gets no place.
#pragma once

#include <array>
#include <optional>

namespace lobbyClientNS {

struct layoutBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(layoutBox const&) const = default;
};

using layoutPlace = std::optional<layoutBox>;

// Sizes the layout reads off the window's pieces.
struct lobbyLayoutInput {
    int width = 0; // display port
    int height = 0;
    bool online = false;
    bool singleGame = false;
    bool groupPaneShown = false;
    // Title image sizes (width, height); {0, 0} when the image is missing.
    struct size {
        int w = 0;
        int h = 0;
    };
    size chatEditTab, groupChatEditTab, chatViewTab, groupChatViewTab, userListTab, groupListTab, gameListTab;
    // Header height of frames[0..5]; 0 for a frame without pieces.
    std::array<int, 6> frameHeader{};
};

// The places, in the window's own coordinates. Controls the mode does not
// create stay empty.
struct lobbyLayout {
    layoutPlace chatEditTab, chatEdit, sendButton;
    layoutPlace groupChatEditTab, groupChatEdit, groupSendButton;
    layoutPlace chatViewTab, chatView;
    layoutPlace groupChatViewTab, groupChatView;
    layoutPlace groupListTab, groupList, userListTab, userList;
    std::array<layoutPlace, 4> groupButtons; // create, join, leave, list
    std::array<layoutPlace, 6> frames;
    std::array<layoutPlace, 4> menuButtons; // Game, Player, Options, Help
    layoutPlace gameListTab, gameArea;
    layoutBox gameButtons; // where the game list lays its buttons
};

// True for the mode with chat, lists and frames.
inline bool onlineLobby(lobbyLayoutInput const& in)
{
    return in.online && !in.singleGame;
}

lobbyLayout layoutLobby(lobbyLayoutInput const& in);

// The background banner: the end piece and the tiled fill right of it.
struct bannerInput {
    int portWidth = 0;
    int bannerLeftWidth = 0;
    int bannerEndWidth = 0;
    int bannerEndHeight = 0;
    int gameListTabX = 0;
    bool onlineLobby = false;
};
struct bannerLayout {
    int endX = 0;
    layoutBox fill;
};
bannerLayout layoutBanner(bannerInput const& in);

} // namespace lobbyClientNS
