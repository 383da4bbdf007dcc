// What the lobby window, login and dialog tests stand on: small archives of
// their own in the test home (a lobby dialog archive with the login,
// confirmation and message definitions, the theme, the title pictures, the
// background and frame tiles), the installed modules the test chooses, and
// the session's library recording instead of connecting.
#pragma once

#include <set>
#include <string>

#include "compThemeKit.h"
#include "dialogSource.h"
#include "lobbyDialogs.h"
#include "login.h"
#include "loginDialog.h"
#include "mError.h"
#include "mSuitCase.h"
#include "runState.h"
#include "sessionKit.h"

namespace lobbykit {

using namespace lobbyClientNS;
using suikit::Bytes;

inline std::string const kLoginOffline = R"(
version 6
dialog id=87 x=0 y=0 w=300 h=160 text="Log In"
combo id=82 x=10 y=10 w=200 h=20
push id=29 x=10 y=120 w=60 h=20 text="Play"
push id=68 x=80 y=120 w=60 h=20 text="Quit"
push id=31 x=150 y=120 w=60 h=20 text="Forget"
)";

inline std::string const kLoginOnline = R"(
version 6
dialog id=93 x=0 y=0 w=300 h=160 text="Log In"
combo id=82 x=10 y=10 w=200 h=20
edit id=108 x=10 y=40 w=200 h=20 attrib=0x2
twostate id=116 x=10 y=70 w=200 h=16 text="Save password"
push id=30 x=10 y=120 w=60 h=20 text="Online"
push id=29 x=80 y=120 w=60 h=20 text="Offline"
push id=68 x=150 y=120 w=60 h=20 text="Quit"
push id=31 x=220 y=120 w=60 h=20 text="Forget"
)";

inline std::string const kConfirm = R"(
version 6
dialog id=113 x=0 y=0 w=260 h=90 text="Display"
static id=115 x=10 y=10 w=240 h=30 text="Keep this display mode? It reverts in %d seconds."
push id=143 x=10 y=60 w=60 h=20 text="Keep"
push id=84 x=80 y=60 w=60 h=20 text="Revert"
)";

inline std::string const kMessage = R"(
version 6
dialog id=137 x=0 y=0 w=260 h=90 text="Message"
static id=76 x=10 y=10 w=240 h=30 text=""
push id=92 x=10 y=60 w=60 h=20 text="OK"
)";

inline suikit::entry definition(std::string const& source)
{
    auto const body = suidialog::compileDialog(source, "test");
    return suikit::entry(Qor::tocEntry::dialog, 0, 0, 0, suikit::payload(Bytes(body.begin(), body.end())));
}

// The lobby dialog archive of the tests: entries are positions.
inline Bytes dialogArchive()
{
    std::vector<suikit::entry> e(51, suikit::entry(Qor::tocEntry::rawData, 0, 0, 0, suikit::payload({})));
    e[39] = definition(kLoginOffline);
    e[40] = definition(kLoginOnline);
    e[46] = definition(kConfirm);
    e[50] = definition(kMessage);
    return suikit::build(e);
}

inline std::string dialogArchivePath;
inline Qor::mSuitCase* openTestDialogs()
{
    return new Qor::mSuitCase(dialogArchivePath.c_str());
}
inline Qor::mSuitCase* noDialogs()
{
    QORVA_THROW("no archive", 0, false);
}

inline void writeArchive(std::string const& path, Bytes const& b)
{
    testkit::writeFile(path, std::string(b.begin(), b.end()));
}

// Opaque 16-bit pictures of the sizes given, at the entries given; the
// gaps are empty raw entries.
inline Bytes pictures(std::vector<std::tuple<int, int, int>> const& list)
{
    int last = 0;
    for (auto const& [at, w, h] : list)
        last = std::max(last, at);
    std::vector<suikit::entry> e(std::size_t(last + 1),
                                 suikit::entry(Qor::tocEntry::rawData, 0, 0, 0, suikit::payload({})));
    for (auto const& [at, w, h] : list) {
        Bytes px;
        for (int k = 0; k < w * h; ++k)
            suikit::le16(px, 0x1234);
        e[std::size_t(at)] =
            suikit::entry(Qor::tocEntry::image16Bit, 0, std::uint16_t(w), std::uint16_t(h), suikit::payload(px));
    }
    return suikit::build(e);
}

// The lobby's own archives in the test home's search folder. Titles are 20
// high, frame headers 6, the banner 40 high with a 30-pixel end piece.
inline void writeLobbyArchives(std::string const& prefs)
{
    themekit::archive theme(192);
    theme.withHeader(themekit::header()).withFonts();
    writeArchive(prefs + "theme2.sui", theme.bytes());
    std::vector<std::tuple<int, int, int>> parts;
    for (int t : {0, 1, 2, 3, 4, 5, 45})
        parts.emplace_back(t, 90, 20);
    for (int b = 13; b <= 42; ++b)
        parts.emplace_back(b, 150, 17);
    writeArchive(prefs + "Lobby/UIParts.SUI", pictures(parts));
    writeArchive(prefs + "Lobby/BgTiles.sui", pictures({{5, 8, 6},
                                                        {6, 4, 8},
                                                        {7, 4, 4},
                                                        {8, 8, 4},
                                                        {9, 4, 4},
                                                        {10, 4, 8},
                                                        {11, 16, 16},
                                                        {12, 60, 30},
                                                        {13, 16, 12},
                                                        {14, 200, 40},
                                                        {15, 30, 40},
                                                        {16, 8, 40},
                                                        {17, 4, 6}}));
    writeArchive(prefs + "Lobby/GameButtonsN.SUI", pictures({{27, 175, 20}}));
}

// Which modules count as installed.
inline std::set<std::string> installed;
inline bool isInstalled(char const* name)
{
    return installed.count(name) != 0;
}

// The framework on a manual clock with the test archives, the login seams
// set and the session's library recording.
class LobbyTest : public sessionkit::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        dialogArchivePath = app.home + "/dialogs.sui";
        writeArchive(dialogArchivePath, dialogArchive());
        writeLobbyArchives(app.prefsPath(""));
        seams().lobbyDlgSource = openTestDialogs;
        seams().moduleExists = isInstalled;
        installed = {"Hallmoot3", "Vorsk3", "Vorsk3OL"};
        Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
    }
    void TearDown() override
    {
        sessionkit::endSession();
        seams().lobbyDlgSource = savedSource;
        seams().moduleExists = savedExists;
        SessionTest::TearDown();
    }
    // The next session records instead of connecting.
    void recordNextSession() { sessionkit::recordingNet::recordNext(); }

    Qor::mSuitCase* (*savedSource)() = seams().lobbyDlgSource;
    bool (*savedExists)(char const*) = seams().moduleExists;
};

template <class T = Qor::mCtl>
T* ctl(Qor::mDialog* d, std::uint32_t id)
{
    return dynamic_cast<T*>(d->getCtl(id));
}

} // namespace lobbykit
