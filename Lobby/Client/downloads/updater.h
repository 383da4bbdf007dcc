// Installations: the outside updater program and what it leaves for the
// lobby to finish at its next start (a replacement of itself, rename lists
// in the "Lobby" folders), and the names of packages and patches.
//
// The updater lives in the application folder, which downloads never reach;
// it is started with an argument vector, never through a shell, and the
// lobby never runs downloaded bytes itself: checking a package is the
// updater's.
#pragma once

#include <string>
#include <vector>

namespace lobbyClientNS {

// True for a lobby update: a name beginning with "LobbyClient" or
// "KivoLobbyClient".
bool isLobbyUpdate(char const* file);
// The full lobby package.
inline constexpr char const* kFullLobbyPackage = "LobbyClientNew.Mac.SUI";
// True for a patch package name: the part before the first '.' is at least
// nine characters and ends in eight decimal digits; full is then the name
// without them.
bool wasUpdater(char const* file, std::string& full);
// The install marker of a package file: ".SUI" replaced by ".txt".
std::string installMarker(std::string const& packagePath);

bool launchUpdater(std::vector<std::string> const& args);

// At start: a downloaded "newUpd" in the application folder replaces
// "Updater".
void checkUpdaterUpdate();
void checkUpdaterUpdate(std::string const& appFolder);

// Rename lists: "ren*.ren" files in a "Lobby" folder, each one line
// "source=target" of paths relative to the folder that holds that "Lobby".
bool isRenameList(char const* name);
// Carries out the list `name` of base + "/Lobby/"; false with the text for
// the player in error. The start-up scan of the "Lobby" folders
// (iterateLobbyDirectory) runs it for every list it finds.
bool handleRename(std::string const& base, char const* name, std::string& error);

} // namespace lobbyClientNS
