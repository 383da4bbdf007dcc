// Finding archives by id and art letter over folders of files, and the
// archives that come from the module's own resources.
#include "clientTestKit.h"

namespace archives_test_unit {

using namespace clientkit;

// Tests write small archive files under a search root of their own, load by id, and compare what
// was found as text.
class Archives : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter(false));
        temp_artrez = '8';
        // Sprites read the art letter through this pointer, so a test changes it by assigning
        // temp_artrez.
        CSlotSprite::g_artrez = &temp_artrez;
    }
    // The file name of the archive an id loads, or the error text.
    static std::string load(short id, char art = 0, char const* name = nullptr, char prefer = 0)
    {
        // Load reports failure by throwing. Turning the message into the return value lets one
        // table hold both results: "commona.sui a" for a file and its letter, or the error text.
        try {
            CSlotSuitcase* sc = CSlotSuitcase::Load(id, art, name, prefer);
            return std::filesystem::path(sc->path).filename().string() + " " + sc->artLetter;
        } catch (Qor::mError const& e) {
            return e.getMessage();
        }
    }
    searchRoot root;
};

struct loadCase {
    char const* name;
    // A name ending in "!" is written without that mark and with content that is no archive.
    std::vector<char const*> files; // under the search root
    short id;
    char letter;   // the current art letter
    int machineId; // a built machine's id, 0 for none
    char const* baseName;
    char const* expect;
};

TEST_F(Archives, IdAndLetterFindTheFile)
{
    loadCase const cases[] = {
        {"only the size-free file", {"wubrikol/commona.sui"}, 3, '1', 0, nullptr, "commona.sui a"},
        {"the letter first", {"wubrikol/common1.sui", "wubrikol/commona.sui"}, 3, '1', 0, nullptr, "common1.sui 1"},
        {"800x600 rule of line 5 machines",
         {"wubrikol/msgdlg1.sui", "wubrikol/msgdlg8.sui"},
         56,
         '1',
         5000,
         nullptr,
         "msgdlg8.sui 8"},
        {"800x600 rule, size-free second",
         {"wubrikol/msgdlg1.sui", "wubrikol/msgdlga.sui"},
         56,
         '1',
         5999,
         nullptr,
         "msgdlga.sui a"},
        {"no rule outside line 5",
         {"wubrikol/msgdlg1.sui", "wubrikol/msgdlg8.sui"},
         56,
         '1',
         6000,
         nullptr,
         "msgdlg1.sui 1"},
        {"sounds size-free first",
         {"wubrikol/stdsnd8.sui", "wubrikol/stdsnda.sui"},
         9,
         '8',
         0,
         nullptr,
         "stdsnda.sui a"},
        {"shared 800x600 group",
         {"wubrikol/pkr2com1.sui", "wubrikol/pkr2com8.sui"},
         65,
         '1',
         0,
         nullptr,
         "pkr2com8.sui 8"},
        {"id 49 outside the data folder", {"wubrik4/wubrik4a.sui"}, 49, '8', 0, nullptr, "wubrik4a.sui a"},
        {"inner folder of a built-in name", {"wubrikol/zkflant/gamshow8.sui"}, 31, '8', 0, nullptr, "gamshow8.sui 8"},
        {"id 79 under DRUVSlots", {"DRUVSlots/x8.sui"}, 79, '8', 0, "x", "x8.sui 8"},
        {"missing file", {}, 3, '8', 0, nullptr, "Unable to load suitcase: wubrikol/commona.sui"},
        {"id 0", {}, 0, '8', 0, nullptr, "An attempt was made to load IDSC_NULL"},
        {"id without a name", {}, 27, '8', 0, nullptr, "Unknown suitcase id: 27"},
        {"id 1 without a machine", {}, 1, '8', 0, nullptr, "Unknown suitcase id: 1"},
        {"a script's name with ..", {"x8.sui"}, 200, '8', 0, "../x", "Unable to load suitcase: ../x"},
        {"an absolute name", {}, 200, '8', 0, "/etc/x", "Unable to load suitcase: /etc/x"},
        {"a file that is no archive",
         {"wubrikol/common8.sui!"},
         3,
         '8',
         0,
         nullptr,
         "Unable to load suitcase: wubrikol/commona.sui"},
    };
    for (loadCase const& c : cases) {
        for (char const* f : c.files) {
            std::string file = f;
            if (file.back() == '!')
                touch(root / file.substr(0, file.size() - 1), "not an archive");
            else
                writeArchive(root / file);
        }
        temp_artrez = c.letter;
        // Cases with machine id 0 run without a layout, which the case of id 1 needs in order to
        // fail. The layout must be set before its MachineID can be written.
        if (c.machineId) {
            session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
            session().machinfo()->MachineID = int16_t(c.machineId);
        }
        EXPECT_EQ(load(c.id, 0, c.baseName), c.expect) << c.name;
        CSlotSuitcase::DeleteAll();
        FreeMachineLayout();
        std::error_code ec;
        // Only the contents are removed, as the root serves every case. The error code keeps a
        // failed removal from throwing.
        for (auto const& e : std::filesystem::directory_iterator(root.path))
            std::filesystem::remove_all(e.path(), ec);
    }
}

TEST_F(Archives, LoadedArchivesAreKeptByLetter)
{
    writeArchive(root / "wubrikol/commona.sui");
    writeArchive(root / "wubrikol/lever6.sui");
    writeArchive(root / "wubrikol/lever8.sui");
    temp_artrez = '1';
    CSlotSuitcase* common = CSlotSuitcase::Load(3);
    temp_artrez = '8';
    // The size-free archive suits every letter, so the change from "1" to "8" keeps the same
    // object.
    EXPECT_EQ(CSlotSuitcase::Load(3), common);
    EXPECT_EQ(load(4, '6'), "lever6.sui 6");
    EXPECT_EQ(load(4), "lever8.sui 8");
    // Id 4 holds one archive at a time: lever8 has replaced lever6, which leaves it and common.
    // That is why Find('6') below gives null.
    EXPECT_EQ(CSlotSuitcase::archives()->size(), 2u);
    EXPECT_EQ(CSlotSuitcase::Find('8'), CSlotSuitcase::Load(4));
    EXPECT_EQ(CSlotSuitcase::Find('6'), nullptr);
    // Everything loaded already suits "8", so nothing is dropped. For "6" the lever8 archive has
    // to go and the size-free one stays.
    EXPECT_FALSE(CSlotSuitcase::ReloadAll('8'));
    EXPECT_TRUE(CSlotSuitcase::ReloadAll('6'));
    EXPECT_EQ(CSlotSuitcase::archives()->size(), 1u);
    CSlotSuitcase::Unload(3);
    // Unloading an id that is no longer loaded does nothing.
    CSlotSuitcase::Unload(3);
    EXPECT_TRUE(CSlotSuitcase::archives()->empty());
}

TEST_F(Archives, NamesGivenByScriptsAreRememberedUntilTheNextMachine)
{
    writeArchive(root / "wubrikol/first8.sui");
    writeArchive(root / "wubrikol/second8.sui");
    EXPECT_EQ(load(200, 0, "first"), "first8.sui 8");
    EXPECT_EQ(load(200, 0, "second"), "first8.sui 8"); // loaded: the new name is not taken
    // Unloading drops the archive but not the name, so the next load without a name still finds
    // "first". Only clearing the names makes the id unknown.
    CSlotSuitcase::Unload(200);
    EXPECT_EQ(load(200), "first8.sui 8");
    CSlotSuitcase::Unload(200);
    CSlotSuitcase::archiveNames()->clear();
    EXPECT_EQ(load(200), "Unknown suitcase id: 200");
}

TEST_F(Archives, TheEditionFolderIsTheSecondPlaceLooked)
{
    writeArchive(root / "wubrikol/lever8.sui");
    writeArchive(root / "wubrikol/b8.sui");
    // No file lies in this folder, so both archives can only come from the second place, wubrikol.
    // The data folder is set back at the end because it belongs to the session.
    SetDataDir(session(), "machinefolder");
    EXPECT_EQ(load(4), "lever8.sui 8");
    EXPECT_EQ(load(79, 0, "b"), "b8.sui 8");
    SetDataDir(session(), "wubrikol");
}

TEST_F(Archives, ModuleResourcesServeFourIds)
{
    // No resource has been written yet, so even a valid id fails, and the message gives the
    // resource number instead of a file name.
    EXPECT_EQ(load(2), "Failed to load DLL resource: 104");
    std::string rsrc = root / "slots_client.rsrc";
    gameModule.rsrcDir = rsrc;
    // Resources are looked up as type folder and number. Id 2 uses 104, id 45 uses 101, id 28 uses
    // 103 and id 44 uses 102.
    writeArchive(rsrc + "/SCas/104");
    writeArchive(rsrc + "/SCas/101");
    touch(rsrc + "/SCas/103", "no archive");
    temp_artrez = '6';
    // An archive from a resource has no path, so the text starts with the space, and it counts as
    // size-free although the current letter is "6".
    EXPECT_EQ(load(2), " a");
    EXPECT_EQ(load(45), " a");
    // Unreadable content in 103 and the absent 102 give the same kind of message.
    EXPECT_EQ(load(28), "Failed to load DLL resource: 103");
    EXPECT_EQ(load(44), "Failed to load DLL resource: 102");
}

TEST_F(Archives, ArtworkIsLookedForUnderTheUserFolders)
{
    // A data folder of its own: the program's folder holds the edition's
    // art (the pay-line tags at 800x600), which would answer for '8' here.
    std::string edition = session().dataDir();
    SetDataDir(session(), "artworktest");
    std::string prefs = home() + "/config/Tavrel/artworktest/";
    // The code may stand inside the name and more may follow the extension: "Abc" and letter "8"
    // are both found in this one.
    touch(prefs + "XAbc8.sui.bak");
    touch(prefs + "zz8.sui");
    Qor::mDir dir(prefs.c_str());
    EXPECT_TRUE(CSlotSuitcase::checkDir(dir, '8', "Abc", false));
    EXPECT_FALSE(CSlotSuitcase::checkDir(dir, '8', "Abc", true)); // not a readable archive
    EXPECT_FALSE(CSlotSuitcase::checkDir(dir, '6', "Abc", false));
    EXPECT_FALSE(CSlotSuitcase::checkDir(dir, '7', "zz", false));
    // A long code is matched whole: "zz8.sui" is no archive of it.
    EXPECT_FALSE(CSlotSuitcase::checkDir(dir, '8', "abcdefghijklmnopqzz", false));
    // The code is compared without regard to case: "abc" finds "XAbc8".
    EXPECT_TRUE(CSlotSuitcase::IsArtworkAvailable('8', "abc", false, nullptr));
    EXPECT_FALSE(CSlotSuitcase::IsArtworkAvailable('8', "abc", false, "elsewhere"));
    // This is the only readable archive in the folder, so its letter "1" is the answer for either
    // display size below.
    writeArchive(prefs + "good1.sui");
    EXPECT_EQ(CSlotSuitcase::RecalcArtworkResolution(Qor::mDisplay::rez1024x768), '1');
    EXPECT_EQ(CSlotSuitcase::RecalcArtworkResolution(Qor::mDisplay::rez640x480), '1');
    std::error_code ec;
    // The folder lies under the user's home and not the search root, so the test has to remove it
    // itself, then set the edition's data folder back.
    std::filesystem::remove_all(prefs, ec);
    SetDataDir(session(), edition.c_str());
}

TEST(RezMap, LettersByDisplaySize)
{
    // Sizes 4 to 32 share one map. Size 64 and the value 0, which names no size, get the same map
    // as 2.
    std::pair<int, char const*> const cases[] = {{1, "681"},  {2, "861"},  {4, "186"},  {8, "186"},
                                                 {16, "186"}, {32, "186"}, {64, "861"}, {0, "861"}};
    for (auto const& [rez, map] : cases)
        EXPECT_STREQ(CSlotSuitcase::GetRezMap(Qor::mDisplay::displayRez(rez)), map) << rez;
}

} // namespace archives_test_unit
