// The lobby's built content as the program meets it: every dialog and menu
// of the lobby dialog archive builds with the ids and kinds the client code
// looks for, the picture entries of the lobby archives are pictures, and
// theme2.sui is a theme the framework accepts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mBitmap.h"
#include "mCompTheme.h"
#include "mCtl.h"
#include "mDialog2.h"
#include "mError.h"
#include "mList.h"
#include "mPopup.h"
#include "mSuitCase.h"
#include "testApp.h"
#include "sourceEnvironment.h"

namespace lobbyContent_test_unit {

// Its suite brings the framework application up itself.
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using Qor::mCtl;

// What the table names a control as, and the control the definition reader
// makes of it: every edit kind becomes the HTML-capable rich edit.
enum kind : int {
    push = mCtl::ctPushButton,
    check = mCtl::ct2State,
    radio = mCtl::ctRadio,
    text = mCtl::ctStatic,
    edit = mCtl::ctChat, // the HTML-capable rich edit
    numedit = mCtl::ctNumEdit,
    list = mCtl::ctList,
    combo = mCtl::ctCombo,
    user = mCtl::ctUser,
};

struct control {
    std::uint32_t id;
    kind k;
};

struct dialogCase {
    int entry;
    std::uint32_t dialogId;
    std::vector<control> controls;
};

// The lobby dialogs by entry: the dialog's own id and the controls the code
// reaches by id.
std::vector<dialogCase> const kDialogs = {
    {18, 23, {{1, text}, {92, push}}},
    {19, 24, {{79, push}}},
    {20, 25, {{8, push}, {5, push}, {6, push}}},
    {21, 26, {{2, text}, {8, push}, {6, push}}},
    {23, 34, {{86, check}, {33, check}, {28, radio}, {49, radio}, {110, radio}, {92, push}, {32, push}}},
    {26, 39, {{76, text}, {38, edit}, {92, push}, {68, push}}},
    {27, 42, {{58, edit}, {41, push}, {75, numedit}, {106, check}, {32, push}}},
    {29, 43, {{55, radio}, {56, radio}, {54, radio}, {141, radio}, {142, radio}, {140, radio}, {92, push}, {32, push}}},
    {30, 44, {{107, user}, {124, text}, {45, text}, {32, push}}},
    {31, 51, {{9, text}, {7, push}, {52, push}, {3, push}}},
    {32, 52, {{81, edit}, {50, push}, {32, push}}},
    {33, 42, {{138, text}, {143, push}, {84, push}}},
    {34, 60, {{73, list}, {67, push}, {85, push}, {47, push}}},
    {36, 63, {{64, edit}, {27, push}, {53, push}, {117, push}, {47, push}}},
    {37, 66, {{92, push}}},
    {38, 78, {{79, push}}},
    {39, 87, {{82, combo}, {108, edit}, {116, check}, {30, push}, {29, push}, {68, push}, {31, push}}},
    {40, 93, {{82, combo}, {108, edit}, {116, check}, {30, push}, {29, push}, {68, push}, {31, push}}},
    {46, 113, {{115, text}, {143, push}, {84, push}}},
    {48, 134, {{81, edit}, {4, push}, {32, push}}},
    {49, 135, {{10, edit}, {47, push}}},
    {50, 137, {{76, text}, {92, push}}},
};

struct menuCase {
    int entry;
    std::uint32_t popupId;
    std::vector<std::pair<std::uint32_t, char const*>> items; // null text: the code sets it
};

std::vector<menuCase> const kMenus = {
    {51, 57, {{11, nullptr}, {21, "Quit|^Q"}}},
    {52, 65, {{18, "About Tavrel Lobby..."}, {19, "Lobby Help"}}},
    {53, 98, {{12, "Display Settings..."}, {22, "Chat Preferences..."}}},
    {54,
     105,
     {{13, "Find Player..."},
      {14, "My Statistics"},
      {15, "My Statistics for This Game"},
      {16, "Statistics for This Game"},
      {17, "Join Player..."},
      {20, "Who's Playing|F4"}}},
};

// A lobby dialog as the program's dialogs are: built from the entry, every
// event taken.
struct lobbyDialog : Qor::mDialog2 {
    lobbyDialog(Qor::mSuitCase& archive, int entry) : mDialog2(archive, entry, false) {}
    bool handleCtlEvent(Qor::mLayer*, int) override { return true; }
};

struct LobbyContent : ::testing::Test {
    static void SetUpTestSuite() { app.start("qvlobbycontent", "lobby_content_tests", false); }
    static void TearDownTestSuite() { app.stop(); }
    static testkit::TestApp app;

    static std::unique_ptr<Qor::mSuitCase> open(std::string const& path)
    {
        return std::make_unique<Qor::mSuitCase>(path.c_str());
    }
};
testkit::TestApp LobbyContent::app;

} // namespace

TEST_F(LobbyContent, EveryDialogBuildsWithItsControls)
{
    std::unique_ptr<Qor::mSuitCase> dialogs = open(QV_LOBBY_DIALOGS);
    for (dialogCase const& c : kDialogs) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        std::unique_ptr<lobbyDialog> d;
        try {
            d.reset(new lobbyDialog(*dialogs, c.entry));
        } catch (Qor::mError const& e) {
            ADD_FAILURE() << e.getMessage();
            continue;
        }
        EXPECT_EQ(d->getId(), c.dialogId);
        // Every definition takes its look from theme2.sui.
        EXPECT_NE(d->getTheme(), nullptr);
        for (control const& want : c.controls) {
            mCtl* got = d->getCtl(want.id);
            ASSERT_NE(got, nullptr) << "control " << want.id;
            EXPECT_EQ(got->getKind(), want.k) << "control " << want.id;
            EXPECT_NE(got->getTheme(), nullptr) << "control " << want.id;
        }
    }
}

TEST_F(LobbyContent, EveryMenuBuildsWithItsItems)
{
    std::unique_ptr<Qor::mSuitCase> dialogs = open(QV_LOBBY_DIALOGS);
    for (menuCase const& c : kMenus) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        std::unique_ptr<Qor::mPopup> m;
        try {
            m.reset(new Qor::mPopup(*dialogs, c.entry, nullptr));
        } catch (Qor::mError const& e) {
            ADD_FAILURE() << e.getMessage();
            continue;
        }
        EXPECT_EQ(m->getId(), c.popupId);
        ASSERT_EQ(m->getCount(), static_cast<int>(c.items.size()));
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(m->getItem(static_cast<int>(i))->id, c.items[i].first) << i;
            if (c.items[i].second) {
                EXPECT_EQ(m->getItem(static_cast<int>(i))->text, c.items[i].second) << i;
            }
        }
    }
}

// The entries the program reaches by number in front of the first dialog and
// between the dialogs are empty, not pictures or dialogs of another number.
TEST_F(LobbyContent, TheGapsOfTheDialogArchiveAreEmpty)
{
    std::unique_ptr<Qor::mSuitCase> dialogs = open(QV_LOBBY_DIALOGS);
    ASSERT_EQ(dialogs->count, 55);
    for (int i : {0, 17, 22, 24, 25, 28, 35, 41, 45, 47}) {
        EXPECT_EQ(dialogs->getEntry(i)->type, Qor::tocEntry::rawData) << i;
        std::unique_ptr<Qor::mIMemFile> blob(dialogs->loadBlob(i, false));
        EXPECT_EQ(blob->getLength(), 4u) << i;
    }
}

// The picture entries the lobby window and the chat load by number.
TEST_F(LobbyContent, TheLobbyArchivesHoldPicturesWhereTheProgramLooks)
{
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    };
    auto join = [](std::vector<std::vector<int>> parts) {
        std::vector<int> v;
        for (auto const& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    struct {
        char const* name;
        std::vector<int> pictures;
    } const archives[] = {
        {"UIParts.SUI", join({range(0, 5), range(13, 20), range(27, 42), {45}, range(50, 65)})},
        {"BgTiles.sui", join({{1, 4}, range(5, 17)})},
        {"GameButtonsN.SUI", join({range(0, 27), {29}})},
    };
    for (auto const& a : archives) {
        SCOPED_TRACE(a.name);
        std::unique_ptr<Qor::mSuitCase> archive = open(std::string(QV_LOBBY_ART) + "/" + a.name);
        for (int i : a.pictures) {
            ASSERT_LT(i, archive->count);
            EXPECT_EQ(archive->getType(i), 1) << "entry " << i;
            Qor::mBitmap* b = archive->loadBitmap(i, false);
            ASSERT_NE(b, nullptr) << "entry " << i;
            EXPECT_GT(b->getSize().width, 0);
            b->release();
        }
    }
    // Game buttons and the generic button fit the 175-pixel game column.
    std::unique_ptr<Qor::mSuitCase> buttons = open(std::string(QV_LOBBY_ART) + "/GameButtonsN.SUI");
    for (int i : {0, 26, 29}) {
        Qor::mBitmap* b = buttons->loadBitmap(i, false);
        EXPECT_LE(b->getSize().width, 175) << i;
        b->release();
    }
}

TEST_F(LobbyContent, Theme2IsACompositeTheme)
{
    auto* archive = new Qor::mSuitCase(QV_LOBBY_THEME);
    Qor::mTheme* theme = nullptr;
    try {
        theme = Qor::mCompTheme::create(archive);
    } catch (Qor::mError const& e) {
        delete archive;
        FAIL() << e.getMessage();
    }
    ASSERT_NE(theme, nullptr);
    theme->release();
}

} // namespace lobbyContent_test_unit
