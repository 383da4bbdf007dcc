// What the lobby knows of installed game packages (their information files
// "Lobby/<package>.ini"), the mapping of older game-list button pictures onto
// the combined button archive, and how a title is fitted onto the generic
// button picture.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Qor {
class mBitmap;
class mFont2;
} // namespace Qor

namespace lobbyClientNS {

// The combined button archive and its generic button picture.
inline constexpr char const* kGameButtonsArchive = "Lobby/GameButtonsN.SUI";
inline constexpr int kGenericButtonEntry = 29;

// Package names come from the server's game list and become file names: only
// plain names of letters, digits, '.', '_' and '-' are taken.
bool isPlainPackageName(std::string_view name);

// The package's information file in `folder`; empty for a name that is not
// plain.
std::optional<std::string> packageInfoPath(std::string_view package, std::string_view folder = "Lobby/");

// "PkgVersion" (its four bytes the version parts, most significant first);
// 0 when the name is not plain or the file or key is missing.
int getPackageVersion(std::string_view package, std::string_view folder = "Lobby/");
// "PkgHelp" and "PkgHelpName"; empty when missing or blank.
std::optional<std::string> getPackageHelpName(std::string_view package, std::string_view folder = "Lobby/");
std::optional<std::string> getPackageHelpMenuName(std::string_view package, std::string_view folder = "Lobby/");
// An installation writes the file itself: nothing to record here.
void updatePackageVersion(std::string_view package, unsigned long version);

// Maps a button picture named as (archive, index) by an older game list
// onto the combined archive, in place; anything else stays as it is.
void lookupGameSC(char const** archive, int* index);

// The text drawn on a game button: upper case, with the renamed games, and
// at most the first kMaxButtonTitle bytes of the server's title (a button
// shows about 20 characters; a longer title only costs layout time).
inline constexpr std::size_t kMaxButtonTitle = 64;
std::string buttonTitleText(std::string_view title);

struct textBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(textBox const&) const = default;
};
// The area a title of measured size (w, h) is drawn in on a button of
// (width, height): centred across, and a little above the middle.
textBox buttonTitleArea(int width, int height, int textW, int textH);

// Draws the title onto a copy of the generic button picture for one state
// (0 normal, black; 1 selected, green; 2 disabled, grey). The title font is
// made on first use in `font` (the run's, handed by the maker of the game
// list) and shared; a null button releases it.
void fixupButtonImg(Qor::mFont2*& font, Qor::mBitmap* button, char const* title, int state);

} // namespace lobbyClientNS
