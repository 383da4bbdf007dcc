// The lobby's records of games and of the player's questions: the game
// list and its buttons, the orders to go to a game, upgrade and download
// server notices, found users and the players list.
#include <cstring>
#include <strings.h>

#include "backdrop.h"
#include "client.h"
#include "cmdLine.h"
#include "dialogSeams.h"
#include "downloadListener.h"
#include "gameRequest.h"
#include "lobbyControls.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mError.h"
#include "mSprite.h"
#include "mSuitCase.h"
#include "macIFace.h"
#include "packageInfo.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

constexpr long kIndexBase = 100000;

std::string quoted(char const* name)
{
    return std::string("Player \"") + (name ? name : "") + "\"";
}

// The archive of a game's buttons: by name through the search folders, then
// in the download folder. Null when neither opens.
Qor::mSuitCase* openButtonArchive(char const* name)
{
    try {
        return new Qor::mSuitCase(name);
    } catch (Qor::mError const&) {
        // Not in the search folders: the download folder is tried next.
    }
    std::string const downloaded = downloadPath(name);
    if (downloaded.empty())
        return nullptr;
    try {
        return new Qor::mSuitCase(downloaded.c_str());
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

// The generic button picture, read once for a whole list: a long list
// (hundreds of games) would otherwise open and unpack the archive three
// times a game, seconds in which the program answers nothing, a quit either.
class genericButton {
public:
    genericButton() = default;
    genericButton(genericButton const&) = delete;
    genericButton& operator=(genericButton const&) = delete;
    ~genericButton()
    {
        if (picture)
            picture->release();
    }
    // False when the archive does not open; `out` gets a copy of the
    // picture, or null when the archive lacks it.
    bool copy(Qor::mBitmap*& out)
    {
        if (!tried) {
            tried = true;
            if (Qor::mSuitCase* archive = openButtonArchive(kGameButtonsArchive)) {
                found = true;
                picture = pictureOrNull(*archive, kGenericButtonEntry);
                delete archive;
            }
        }
        out = found && picture ? Qor::mBitmap::create(*picture, true) : nullptr;
        return found;
    }

private:
    bool tried = false, found = false;
    Qor::mBitmap* picture = nullptr;
};

// One game-list button at place n, or null when its archive is missing.
Qor::mPushButton* makeButton(Client& c, tag_lobbyGameRecord2 const& e, int n, genericButton& generic)
{
    bool const ownImages = e.isGroup || !e.gameName || !*e.gameName;
    char const* archiveName = kGameButtonsArchive;
    int image = kGenericButtonEntry;
    if (ownImages) {
        archiveName = e.buttonArchive ? e.buttonArchive : "";
        image = int(e.buttonImage);
        lookupGameSC(&archiveName, &image);
        // A server names the archive: only relative plain parts are opened.
        if (!isSafeArchiveName(archiveName))
            return nullptr;
    }
    Qor::mBitmap* pictures[3] = {nullptr, nullptr, nullptr};
    if (ownImages) {
        Qor::mSuitCase* archive = openButtonArchive(archiveName);
        if (!archive) {
            c.seams().queueDownload(c, archiveName, c.isOnline(), nullptr);
            return nullptr;
        }
        for (int k = 0; k < 3; ++k)
            pictures[k] = pictureOrNull(*archive, image + k);
        delete archive;
    } else {
        for (int k = 0; k < 3; ++k) {
            if (!generic.copy(pictures[k])) {
                c.seams().queueDownload(c, archiveName, c.isOnline(), nullptr);
                return nullptr;
            }
            if (pictures[k])
                fixupButtonImg(c.run().buttonFnt, pictures[k], e.title, k);
        }
    }
    int const p = n + 1;
    Qor::mRect<short> const place(short((p % 9) * 52 + 12), short((p / 9) * 52 + 287), 48, 48);
    auto const id = std::uint32_t(baseID + n);
    Qor::mPushButton* button;
    if (pictures[0] && pictures[1] && pictures[2])
        button = new Qor::mPushButton(id, Qor::mApp::display, short(id), place, 0, *pictures[0], *pictures[1],
                                      *pictures[2], *pictures[2]);
    else
        button = new Qor::mPushButton(id, Qor::mApp::display, short(id), place, e.title ? e.title : "", 0,
                                      Qor::mColorSpec(0xFFFFFFFFu), nullptr);
    for (Qor::mBitmap* picture : pictures)
        if (picture)
            picture->release();
    return button;
}

} // namespace

void Client::getPlayerList(unsigned long gameIndex)
{
    // One list at a time, and none while a download shows its progress.
    if (!conn || dialogs_.kept<dlProgress>() || dialogs_.kept<listPlayersDlg>())
        return;
    tag_lobbyListPlayers r{};
    r.gameIndex = mULong(gameIndex);
    conn->sendMessage(qvIdOf<tag_lobbyListPlayers>.wire, &r);
}

void Client::findUser(char const* name, bool join, bool flag)
{
    if (!conn)
        return;
    if (join) {
        game_.requested.clear();
        tag_lobbyRequestJoinUser r{};
        r.userName = const_cast<char*>(name ? name : "");
        r.flag = flag;
        conn->sendMessage(qvIdOf<tag_lobbyRequestJoinUser>.wire, &r);
        group_.joinPending = true;
        return;
    }
    tag_lobbyFindUser r{};
    r.userName = const_cast<char*>(name ? name : "");
    conn->sendMessage(qvIdOf<tag_lobbyFindUser>.wire, &r);
}

void Client::foundUser(char const* name, char const* location, bool practice, char const* gameTitle)
{
    std::string const where = location ? location : "";
    std::string line;
    if (practice) {
        line = quoted(name) + " is at a practice game and can't be joined.";
    } else if (where.empty()) {
        line = quoted(name) + " was not found on the system.";
    } else if (where[0] == '@') {
        line = quoted(name) + " is in this lobby.";
    } else {
        if (where.find("lobbyServer") != std::string::npos) {
            line = quoted(name) + " is in another lobby.";
        } else {
            // The lobby names the game the player chose; without it, the
            // first game of that game server is the best guess.
            bool const named = gameTitle && *gameTitle;
            std::string playing = named ? gameTitle : where;
            for (int i = 0; i < gameEntryCount() && !named; ++i) {
                tag_lobbyGameRecord2 const* e = gameEntry(i);
                if (e->gameServer && ::strcasecmp(e->gameServer, where.c_str()) == 0) {
                    playing = e->title ? e->title : "";
                    break;
                }
            }
            line = quoted(name) + " is playing " + playing + ".";
        }
        if (openFoundUser(*this, line.c_str(), name))
            return;
    }
    onMessageReceived(&line, conn, connId);
}

void Client::goToGameIx(char const* service, char const* module, long ix, bool second, char const* reservation)
{
    long index;
    if (ix > kIndexBase || ix - kIndexBase == games_.requested)
        index = ix - kIndexBase;
    else if (second)
        index = ix;
    else
        return;
    std::string const token = second && reservation ? reservation : "";
    if (!games_.list) {
        handOverTo(nullptr, token.c_str());
        seams().startGame(*this, module, service);
        return;
    }
    tag_lobbyGameRecord2 const* e = index < kIndexBase ? gameEntry(int(index)) : nullptr;
    if (!e)
        return;
    handOverTo(e, token.c_str());
    std::string file;
    unsigned long latest = 0, have = 0;
    if (checkDownload(int(index), file, &latest, &have)) {
        awaitPackageForHandOver(service, e->moduleName, e->gameServer, std::uint32_t(latest));
        seams().queueDownload(*this, file.c_str(), online, nullptr);
        return;
    }
    seams().startGame(*this, e->moduleName, service);
}

void Client::makeGameButtons(tag_lobbyGameList2& list, int& lastGame)
{
    int n = 0;
    genericButton generic;
    for (int i = 0; i < int(list.gameCount); ++i) {
        tag_lobbyGameRecord2 const& e = list.games[i];
        // Each button holds its pictures: a lobby's list of thousands would
        // hold the program's memory and time, and no player pages through it.
        if (n >= kMaxGameButtons)
            break;
        // A list of thousands takes seconds: a quit asked meanwhile is not
        // kept waiting for buttons nobody will see.
        if (Qor::quitSignalPending())
            break;
        if (lobby) {
            Qor::mPushButton* button = makeButton(*this, e, n, generic);
            if (!button)
                continue;
            lobby->addGameButton(button, e.gameId, e.gameName, i);
            std::string const package = e.packageName ? e.packageName : "";
            auto help = getPackageHelpName(package);
            auto menu = getPackageHelpMenuName(package);
            if (help && menu)
                lobby->addHelpMenuItem(menu->c_str(), help->c_str());
        }
        if (!e.isGroup) {
            ++games_.playable;
            lastGame = i;
        }
        ++n;
    }
    fixupButtonImg(run().buttonFnt, nullptr, nullptr, 0);
    if (lobby)
        lobby->addGameButton(nullptr, 0, nullptr);
    games_.buttons = n;
    // An empty Games list is not left to speak for itself.
    if (n == 0 && lobby)
        lobby->displayMessage(nullptr, kNoGamesNotice, false, true, false);
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("The lobby's game list has %u entries; %d are shown", unsigned(list.gameCount), n);
}

void Client::selectFromList(tag_lobbyGameList2& list, int lastGame)
{
    auto select = [&](int i) {
        if (lobby)
            lobby->hideGameMenu(true);
        setRequestedGame(i, list.games[i].gameName);
    };
    if (games_.playable == 1 && lastGame >= 0) {
        select(lastGame);
    } else if (wantedGameTitle) {
        for (int i = 0; i < int(list.gameCount); ++i) {
            tag_lobbyGameRecord2 const& e = list.games[i];
            if (!e.isGroup && e.title && ::strcasecmp(e.title, wantedGameTitle->c_str()) == 0) {
                select(i);
                break;
            }
        }
        delete wantedGameTitle;
        wantedGameTitle = nullptr;
    } else if (cmdLine().g_reservationID[0] && lobby) {
        lobby->hideGameMenu(true);
    }
}

int Client::takeGameList(tag_lobbyGameList2* list)
{
    delete reconnectSprite;
    reconnectSprite = nullptr;
    if (lobby) {
        lobby->removeGameButtons();
        lobby->enableControls(true, int(group_.state), group_.leader);
    }
    games_.playable = 0;
    if (list != games_.list.get())
        games_.list.reset(list);
    int lastGame = -1;
    makeGameButtons(*list, lastGame);
    delete getListSprite;
    getListSprite = nullptr;
    // A list cut short by a quit asks for no game.
    if (!Qor::quitSignalPending())
        selectFromList(*list, lastGame);
    return 0;
}

int Client::handleGameRecord(unsigned long id, void* record)
{
    return qvDispatch(
        id, record,
        qvOverload{[&](tag_lobbyGoToGame& r) {
                       handOverTo(nullptr, "");
                       seams().startGame(*this, r.moduleName, r.serviceName);
                       return 1;
                   },
                   [&](tag_lobbyFoundUser& r) {
                       foundUser(r.userName, r.location, false);
                       return 1;
                   },
                   [&](tag_lobbyFoundUser2& r) {
                       foundUser(r.userName, r.location, r.practice);
                       return 1;
                   },
                   [&](tag_lobbyFoundUser3& r) {
                       foundUser(r.userName, r.location, r.practice, r.gameTitle);
                       return 1;
                   },
                   [&](tag_lobbyPlayersList& r) {
                       appendPlayersList(*this, r.playerName);
                       return 1;
                   },
                   [&](tag_lobbyNeedUpgrade& r) {
                       seams().queueDownload(*this, r.fileName, online, nullptr);
                       return 1;
                   },
                   [&](tag_lobbyDownloadServer& r) {
                       if (r.serviceName && *r.serviceName) {
                           download_.server = r.serviceName;
                           download_.port = int(r.value);
                       }
                       return 1;
                   },
                   [&](tag_lobbyGoToGameIx& r) {
                       goToGameIx(r.serviceName, r.moduleName, long(r.gameIndex), false, nullptr);
                       return 1;
                   },
                   [&](tag_lobbyGoToGameIx2& r) {
                       goToGameIx(r.serviceName, r.moduleName, long(r.gameIndex), true, r.reservationId);
                       return 1;
                   },
                   [&](tag_lobbyAskRejoin&) {
                       // A block no dialog takes is the handler's to free.
                       if (!openAskRejoin(*this, record))
                           delete[] static_cast<char*>(record);
                       return 0;
                   },
                   [&](tag_lobbyGameList2& r) { return takeGameList(&r); }, [](qvUnhandled) { return 1; }});
}

} // namespace lobbyClientNS
