// Game lists for the session: entries made short, the button archives of
// the test home, and the game starts and downloads the session asks for,
// recorded instead of run.
#pragma once

#include <string>
#include <vector>

#include "gameRequest.h"
#include "messageKit.h"

namespace gamekit {

using namespace lobbyClientNS;
using namespace messagekit;

struct game {
    std::uint32_t id = 0;
    std::string title;
    std::string gameName; // empty: a top-level entry
    bool isGroup = false;
    std::string package = "pkg";
    std::string server = "Srv";
    std::string module = "mod";
    std::string archive; // the entry's own button archive
    std::uint32_t image = 0;
    std::uint32_t minVersion = 0;
    std::uint32_t maxVersion = 0;
};

// The records of a list point into the games given: keep them alive.
inline std::vector<tag_lobbyGameRecord2> records(std::vector<game> const& games)
{
    std::vector<tag_lobbyGameRecord2> out;
    for (game const& g : games) {
        tag_lobbyGameRecord2 r{};
        r.gameId = g.id;
        r.gameServer = s(g.server.c_str());
        r.moduleName = s(g.module.c_str());
        r.minVersion = g.minVersion;
        r.maxVersion = g.maxVersion;
        r.packageName = s(g.package.c_str());
        r.title = s(g.title.c_str());
        r.buttonArchive = s(g.archive.c_str());
        r.buttonImage = g.image;
        r.gameName = s(g.gameName.c_str());
        r.isGroup = g.isGroup;
        out.push_back(r);
    }
    return out;
}

inline std::vector<std::string> started, queued;
inline void recordStart(Client&, char const* module, char const* service)
{
    started.push_back(std::string(module ? module : "") + "@" + (service ? service : ""));
}
inline bool recordQueue(Client&, char const* file, bool, char const*)
{
    queued.push_back(file ? file : "");
    return true;
}

class GameTest : public messagekit::MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        started.clear();
        queued.clear();
        seams().startGame = recordStart;
        seams().queueDownload = recordQueue;
        // The group cap and the generic button picture.
        lobbykit::writeArchive(app.prefsPath("Lobby/GameButtonsN.SUI"),
                               lobbykit::pictures({{27, 175, 20}, {29, 48, 48}}));
    }
    void TearDown() override
    {
        seams().startGame = savedStart;
        seams().queueDownload = savedQueue;
        MessageTest::TearDown();
    }
    int deliverList(std::vector<game> const& games)
    {
        std::vector<tag_lobbyGameRecord2> list = records(games);
        tag_lobbyGameList2 r{static_cast<mUShort>(list.size()), list.data()};
        return deliver(r);
    }
    void (*savedStart)(Client&, char const*, char const*) = seams().startGame;
    bool (*savedQueue)(Client&, char const*, bool, char const*) = seams().queueDownload;
};

} // namespace gamekit
