// The game list's entries, whether a game's package must be fetched before
// it runs, and the player's request for a game.
#include "gameRequest.h"

#include <cstring>

#include "client.h"
#include "httpDownloader.h"
#include "lobbyControls.h"
#include "mApp.h"
#include "packageInfo.h"

namespace lobbyClientNS {

namespace {

} // namespace

void startGame(Client& c, char const* module, char const* service)
{
    c.startChildGame(module, service);
}

bool isSafeArchiveName(char const* name)
{
    return isRelativePlainPath(name);
}

// The result points into the list that games_.list owns, so it must not be kept past the next
// takeGameList. Null covers both a missing list and an index outside it, which goToGameIx relies
// on for an index sent by the server.
tag_lobbyGameRecord2* Client::gameEntry(int index) const
{
    tag_lobbyGameList2 const* list = games_.list.get();
    if (!list || index < 0 || index >= int(list->gameCount))
        return nullptr;
    return &list->games[index];
}

int Client::gameEntryCount() const
{
    tag_lobbyGameList2 const* list = games_.list.get();
    return list ? int(list->gameCount) : 0;
}

// True when the installed version lies outside minVersion to maxVersion, with the file to fetch in
// `file`. `latest` and `installed` are filled on a false result too, because setRequestedGame then
// sends the installed version.
bool Client::checkDownload(int index, std::string& file, unsigned long* latest, unsigned long* installed)
{
    tag_lobbyGameRecord2 const* e = gameEntry(index);
    if (!e)
        return false;
    std::string const package = e->packageName ? e->packageName : "";
    auto have = static_cast<std::uint32_t>(getPackageVersion(package));
    // The name comes from the server: only a plain package name may reach
    // the profile (the updater reads it back after a restart).
    if (Qor::mApp::app && isPlainPackageName(package))
        Qor::mApp::app->setProfileString("LastPkg", "LastPkg", package.c_str());
    bool const below = have < e->minVersion;
    bool const above = have > e->maxVersion;
    // A version above the range counts as none installed, so the file name below carries no
    // version characters.
    if (above)
        have = 0;
    if (latest)
        *latest = e->maxVersion;
    if (installed)
        *installed = have;
    if (!below && !above)
        return false;
    file = package;
    // Each version byte becomes one character, high byte first: package "abc" with 0x01020304
    // installed and 0x01020400 as maxVersion gives "abc12341240.Mac.SUI".
    if (have) {
        for (std::uint32_t v : {have, std::uint32_t(e->maxVersion)})
            for (int shift = 24; shift >= 0; shift -= 8)
                file += char('0' + ((v >> shift) & 0xFF));
    }
    file += ".Mac.SUI";
    return true;
}

bool Client::setRequestedGame(int index, char const* name)
{
    // Stored even without a connection or a matching entry: goToGameIx later compares the server's
    // index with it.
    games_.requested = index;
    if (!conn)
        return true;
    game_.requested = name ? name : "";
    tag_lobbyGameRecord2 const* e = gameEntry(index);
    if (!e)
        return true;
    if (e->isGroup)
        return false;
    tag_lobbyRequestGame2 request{};
    request.gameIndex = mULong(index);
    request.options = game_.requested.data();
    std::string file;
    unsigned long latest = 0, have = 0;
    bool const fetch = checkDownload(index, file, &latest, &have);
    if (lobby)
        lobby->setWaitingGame(true);
    if (fetch) {
        request.version = mULong(latest);
        // The request is put aside before the download is queued, and already carries the version
        // being fetched.
        awaitPackageFor(request);
        seams().queueDownload(*this, file.c_str(), online, nullptr);
    } else {
        request.version = mULong(have);
        conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &request);
    }
    return true;
}

} // namespace lobbyClientNS
