// The game list the lobby offers, built from add-on text files that each
// installed game brings ("Lobby/addon3*.txt" in the preferences, the
// application-support and the application folder).
//
// An add-on file, line by line (";" at the start of a line makes it a comment;
// every other line is trimmed and counts, empty or not):
//   the number of games that follow (0 or less: read to the end of the file)
//   optionally the file's sort order, digits only (default 40000)
//   then ten lines per game: service, module, title, value 4, value 5,
//   text 6, text 7, value 8, text 9, flag 10
// Files are merged by sort order (ties keep their file order); a file whose
// sort order and first title match those of an earlier one continues that
// family and loses its own copy of the first game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobbyServerCodec.h"

namespace Qor {
class mDir;
}

namespace lobbyServerNS {

enum { kMaxAddons = 50, kGameListGrowth = 30, kMaxGames = 65535, kDefaultSortOrder = 40000 };

// Add-on file prefix: "addon3", or "ybaddon3" for the variant module.
extern std::string Prefix;

// The add-on file names collected so far (at most 50, as the folders list them).
const std::vector<std::string>& addonNames();
// Looks into "Lobby" in the preferences, application-support and
// application folders (in this order) and collects every new add-on name.
// A folder the host did not set is skipped with a log line.
void iterateAddons();
// Where iterateAddons looks: folder 0 preferences, 1 application support,
// 2 application; may throw when the host has not set it. Tests replace it.
using addonFolderGetter = Qor::mDir* (*)(int which);
void setAddonFolderGetter(addonFolderGetter getter); // null: the application's folders
// The per-name test; true when the name was collected.
bool handleFile(const char* name);
void freeAddons();

// The game list: the 1057 record, its entries and the texts they point to.
class gameListData {
public:
    gameListData();
    gameListData(const gameListData&) = delete;
    gameListData& operator=(const gameListData&) = delete;

    tag_lobbyGameList2* record() { return &list; }
    size_t count() const { return list.gameCount; }
    const tag_lobbyGameRecord2& game(size_t i) const { return games[i]; }
    // Room of the entry array (grows by 30 entries).
    size_t capacity() const { return cap; }

    // Builder side.
    tag_lobbyGameRecord2& newEntry(); // grows when full
    void dropLast();
    char* keep(const std::string& text);
    void reorder(const std::vector<size_t>& order);
    size_t size() const { return games.size(); }

private:
    void sync();

    tag_lobbyGameList2 list;
    std::vector<tag_lobbyGameRecord2> games;
    std::vector<std::unique_ptr<char[]>> texts;
    size_t cap = 0;
};

// Where the text of an add-on file comes from: called with the file name
// ("Lobby/<name>"); fills the lines or returns false when the file cannot
// be opened.
using addonReader = std::function<bool(const std::string& path, std::vector<std::string>& lines)>;

// Reads the collected files through the framework's search directories.
bool readAddonFile(const std::string& path, std::vector<std::string>& lines);

// Builds the list from the named files, read by `reader`.
std::unique_ptr<gameListData> buildGameList2(const std::vector<std::string>& names,
                                             const addonReader& reader = readAddonFile);

// Trims bytes of code 32 or below, and bytes above 127, from both ends.
std::string trimAddonLine(const std::string& line);

} // namespace lobbyServerNS
