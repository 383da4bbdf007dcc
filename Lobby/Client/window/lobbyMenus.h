// The lobby window's four menus (Game, Help, Options, Player), read from
// the lobby dialog archive, and the commands of their items.
#pragma once

#include <cstdint>

namespace Qor {
class mPushButton;
}

namespace lobbyClientNS {

class lobbyControls;

namespace lobbyMenu {
// Archive entries of the menus and the popup ids their definitions carry.
inline constexpr int gameEntry = 51, helpEntry = 52, optionsEntry = 53, playerEntry = 54;
inline constexpr std::uint32_t gamePopup = 57, helpPopup = 65, optionsPopup = 98, playerPopup = 105;
// Item ids: the commands.
inline constexpr std::uint32_t changePlayer = 11, displaySettings = 12, findPlayer = 13, myStats = 14;
inline constexpr std::uint32_t myGroupStats = 15, groupStats = 16, joinPlayer = 17, about = 18, help = 19;
inline constexpr std::uint32_t whoIsPlaying = 20, quit = 21, chatPrefs = 22;
// Help item k of the games' help pages.
inline constexpr std::uint32_t firstHelpPage = 19000;
inline constexpr std::uint32_t kEveryGame = 0xFFFFFFFFu;
} // namespace lobbyMenu

// Opens menu `entry` of the archive at the pressed button, in place of the
// menu open before; nothing when the archive cannot be opened.
void openLobbyMenu(lobbyControls& window, int entry, Qor::mPushButton* pressed);
// Carries out the command of a menu item.
void runMenuCommand(lobbyControls& window, std::uint32_t item);
// True for the popup ids of the four menus.
bool isLobbyMenu(std::uint32_t id);

} // namespace lobbyClientNS
