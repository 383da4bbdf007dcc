// Dialog definitions from readable sources: the same source compiled as
// each record layout gives the same tree; edit attributes convert up to
// version 6; fonts, pictures and themes come from the lists and other
// archives found by plain name only; every reader error with its value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../core/tests/coreTestApp.h"
#include "compThemeKit.h"
#include "dialogSource.h"
#include "mCompTheme.h"
#include "editKit.h"
#include "mButton.h"
#include "mDialogDef.h"
#include "mComboCtl.h"
#include "mError.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mSlider.h"
#include "mTabset.h"
#include "mFile.h"
#include "mStatic.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace ctlDialogDef_test_unit {

using namespace edittest;
namespace fs = std::filesystem;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_dialogdef"));

// A picture of one colour, 4 x 4.
mBitmap* picture(std::uint32_t argb)
{
    // The caller owns the bitmap this returns and releases it, as archive() does after adding it
    // to the packer.
    return mBitmap::create(mSize<short>(4, 4), mColorSpec(argb), mBitmap::pf32Bit, nullptr);
}

// Folders under the test home: "lib" is on the search list, "defs" is not.
struct DialogDef : DisplayTest {
    // The base SetUp runs first, then both folder paths are built from the test home, so each test
    // starts with lib and defs in place. create_directories accepts folders that an earlier test
    // already made.
    void SetUp() override
    {
        DisplayTest::SetUp();
        lib = coretest::home() + "/lib";
        defs = coretest::home() + "/defs";
        fs::create_directories(lib);
        fs::create_directories(defs);
        // The fixture is built afresh for each test while the search list belongs to the
        // application object, so a static flag adds the folder once per process and not once per
        // test.
        static bool added = false;
        if (!added) {
            Qor::mDir d(lib.c_str());
            Qor::mApp::app->addSearchDirectory(d);
            added = true;
        }
    }
    // An archive of entries: pictures 0-3 (red, green, blue, white), the
    // mono font 4, then the compiled definitions.
    std::unique_ptr<Qor::mSuitCase> archive(std::vector<std::vector<unsigned char>> const& definitions,
                                            std::string const& path)
    {
        {
            // The inner braces end the packer's life after finish() and before the same path is
            // opened for reading below.
            Qor::mSuitCasePacker p(path.c_str());
            // The order of these colours fixes the entry numbers that tests rely on: red is 0,
            // green 1, blue 2 and white 3. The font then takes 4 and the first definition 5.
            for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}) {
                mBitmap* b = picture(c);
                p.add(b);
                b->release();
            }
            // Unlike the pictures above, the font from monoFont() is not released here, because
            // this function does not own it.
            p.add(monoFont());
            for (auto const& d : definitions)
                p.add(d.data(), d.size(), Qor::tocEntry::dialog);
            p.finish();
        }
        return std::make_unique<Qor::mSuitCase>(path.c_str());
    }
    // Compiles the source, packs it as entry 5 behind the four pictures and the font, and fills a
    // new dialog from it. Version 0 keeps the source's own version line, and another value
    // overrides it, which lets one source be compiled in several layouts. The caller deletes the
    // dialog.
    recDlg* load(std::string const& src, int version = 0)
    {
        auto bytes = suidialog::compileDialog(src, "test.dlg", version);
        // The archive stays in the fixture so that a test can compare a control's picture with the
        // archive's own. A second load() replaces it, so later comparisons are against the newest
        // archive.
        arch = archive({bytes}, defs + "/d.sui");
        // The 10 by 10 rectangle is a placeholder that the bounds in the record replace.
        auto* d = new recDlg(R(0, 0, 10, 10));
        d->populateFromSCase(*arch, 5, true);
        return d;
    }
    // A test that writes its own archives picks the folder by how they should be found: through
    // the search list for lib, or beside the definition's archive for defs.
    std::string lib, defs;
    std::unique_ptr<Qor::mSuitCase> arch;
};

// Looks among the direct children only, so a control inside a group has to be asked for through
// that group. The first child with the id decides: if it is of another class the result is null,
// which is how the tests check both presence and class.
template <class T>
T* child(mCtl* parent, std::uint32_t id)
{
    for (mLayer* l = parent->getFirstChild(); l; l = l->getNext())
        if (l->getId() == id)
            return dynamic_cast<T*>(l);
    return nullptr;
}

// One control of each kind the source language names, plus kind 17 by number, with ids 10 to 26 in
// order. Radios 13 and 14 sit inside the braces of group 12 and so become its children, not the
// dialog's.
char const* const kGallery = R"(
version 6
dialog id=7 x=3 y=4 w=120 h=90 colour=0xFFC0C0C0 text="Gallery" attrib=0x10
push id=10 x=5 y=20 w=40 h=16 text="OK" colour=0xFF808080
twostate id=11 x=5 y=40 w=40 h=16 text="Two" enabled=0
group id=12 x=50 y=20 w=60 h=60 text="G" {
  radio id=13 x=2 y=2 w=30 h=12 text="A"
  radio id=14 x=2 y=16 w=30 h=12 text="B" visible=0
}
static id=15 x=5 y=60 w=40 h=10 text="Label"
edit id=16 x=5 y=72 w=40 h=16 text="e" attrib=0x2
text id=17 x=50 y=72 w=60 h=16 text="t"
user id=18 x=0 y=0 w=5 h=5
numedit id=19 x=0 y=0 w=30 h=14 step=1 page=10 value=5 max=20 min=0
tabs id=20 x=0 y=0 w=50 h=14 tab=1:"One" tab=2:"Two words"
list id=21 w=40 h=40
kind 17 id=22 w=40 h=40
scrollbar id=23 w=60 h=16 attrib=0x1 step=1 page=5 value=3 max=10 min=0
slider id=24 w=60 h=16 step=1 page=5 value=2 max=9 min=0
miniscroll id=25 w=16 h=20 step=1 page=5 value=2 max=9 min=0
combo id=26 w=60 h=20 attrib=0x4
)";

TEST_F(DialogDef, OneSourceGivesTheSameTreeInEveryRecordLayout)
{
    // The argument overrides the version 6 line in the source. The list includes versions where
    // something changes: 4 adds the inset words, 5 the disabled-pressed picture, and 7 is the
    // first where edit bits are left unconverted.
    for (int v : {1, 2, 4, 5, 6, 7, 11}) {
        SCOPED_TRACE("version " + std::to_string(v));
        recDlg* d = load(kGallery, v);
        EXPECT_EQ(d->getId(), 7u);
        EXPECT_EQ(d->getBounds(), R(3, 4, 120, 90));
        EXPECT_STREQ(d->getText(), "Gallery");
        EXPECT_EQ(std::uint32_t(d->getColor()), 0xFFC0C0C0u);
        // Only the bit from the source is tested, so other attribute bits do not affect the
        // result.
        EXPECT_TRUE(d->getAttrib() & 0x10);
        auto* ok = child<Qor::mPushButton>(d, 10);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getBounds(), R(5, 20, 40, 16));
        EXPECT_STREQ(ok->getText(), "OK");
        EXPECT_EQ(std::uint32_t(ok->getColor()), 0xFF808080u);
        auto* two = child<Qor::m2StateButton>(d, 11);
        ASSERT_NE(two, nullptr);
        EXPECT_FALSE(two->isEnabled());
        auto* g = child<Qor::mGroupCtl>(d, 12);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(child<Qor::mRadioButton>(g, 13), nullptr);
        ASSERT_NE(child<Qor::mRadioButton>(g, 14), nullptr);
        EXPECT_TRUE(child<mCtl>(g, 13)->isVisible());
        EXPECT_FALSE(child<mCtl>(g, 14)->isVisible());
        EXPECT_NE(child<Qor::mStaticCtl>(d, 15), nullptr);
        auto* e = child<Qor::mEnhEditCtl2>(d, 16);
        ASSERT_NE(e, nullptr);
        // Up to version 6 edit bits are converted: 0x2 (password) becomes 0x4.
        EXPECT_EQ(e->getTrueAttrib() & 0xFF, v <= 6 ? 0x4u : 0x2u);
        auto* t = child<Qor::mEnhEditCtl2>(d, 17);
        ASSERT_NE(t, nullptr);
        // The source gives this control no attributes, so the 0x60 bits come from the conversion
        // of old records. From version 7 on nothing adds them and the same source leaves them
        // clear.
        EXPECT_EQ(t->getTrueAttrib() & 0x60, v <= 6 ? 0x60u : 0u);
        EXPECT_NE(child<Qor::mDummyUserCtl>(d, 18), nullptr);
        auto* num = child<Qor::mNumEdit>(d, 19);
        ASSERT_NE(num, nullptr);
        EXPECT_EQ(num->getValue(), 5);
        // The limits and page step are held by the spin part inside the number edit, so they are
        // read from there and not from the control itself.
        EXPECT_EQ(num->getSpin()->getMax(), 20);
        EXPECT_EQ(num->getSpin()->getPageStep(), 10);
        auto* tabs = child<Qor::mTabset>(d, 20);
        ASSERT_NE(tabs, nullptr);
        // Loading must not leave this bit set on the finished tabset.
        EXPECT_FALSE(tabs->getAttrib() & mCtl::caLayoutSuspended);
        EXPECT_NE(child<Qor::mListCtl>(d, 21), nullptr);
        EXPECT_NE(child<Qor::mListCtl>(d, 22), nullptr) << "kind 17 is a plain list";
        auto* bar = child<Qor::mScrollBar>(d, 23);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isHorizontal());
        EXPECT_EQ(bar->getValue(), 3);
        auto* slider = child<Qor::mSliderCtl>(d, 24);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getValue(), 2);
        EXPECT_EQ(slider->getMax(), 9);
        EXPECT_NE(child<Qor::mMiniScroll>(d, 25), nullptr);
        auto* combo = child<Qor::mComboCtl>(d, 26);
        ASSERT_NE(combo, nullptr);
        // The combo's attribute 0x4 has to reach the edit control inside it as the centring bit.
        // Unlike the plain edit above, the expected result is the same for old and new versions.
        EXPECT_TRUE(combo->getEdit()->getTrueAttrib() & mEnhEditCtl::eaCentre);
        // The dialog goes before the next turn of the loop, where load() replaces the archive it
        // was built from.
        delete d;
    }
}

// Checks the size of the common record byte by byte. Version 1 takes 30 + 8 + 3 + 3 = 44 bytes,
// version 2 has one more single byte and takes 45, and version 4 adds four inset words to reach 38
// + 8 + 4 + 3 = 53.
TEST_F(DialogDef, CommonRecordLayoutPerVersion)
{
    struct Case {
        int version;
        std::size_t consumed; // words, two longs, bytes, 3 text bytes
    };
    for (Case c : {Case{1, 15 * 2 + 8 + 3 + 3}, Case{2, 15 * 2 + 8 + 4 + 3}, Case{3, 15 * 2 + 8 + 4 + 3},
                   Case{4, 19 * 2 + 8 + 4 + 3}, Case{11, 19 * 2 + 8 + 4 + 3}}) {
        SCOPED_TRACE(c.version);
        std::string src = "dialog id=9 x=1 y=2 w=3 h=4 text=abc insets=1,2,3,4 attrib=0x11223344\n";
        auto bytes = suidialog::compileDialog(src, "r", c.version);
        // Header word, version, three empty lists, then the record.
        std::size_t at = 2 + 2 + 2 + 2 + 2;
        // For a dialog without children two more bytes follow the record. They are counted here
        // but must stay unread by the record loader below.
        ASSERT_EQ(bytes.size(), at + c.consumed + 2);
        Qor::mIMemFile in(bytes.data() + at, bytes.size() - at, false);
        mCtl::sc_ctl_common rec;
        // The record does not carry its version, which stands in the header, so it has to be set
        // before the call for the loader to choose the right layout.
        rec.version = c.version;
        ASSERT_TRUE(mCtl::internalLoadCtlData(in, rec));
        // The position must land exactly at the end of the record, since whatever is read next
        // starts there.
        EXPECT_EQ(static_cast<std::size_t>(in.getCurrentPosition()), c.consumed);
        EXPECT_EQ(rec.words[0], 9);
        EXPECT_EQ(rec.words[6], 4);
        EXPECT_EQ(rec.attrib, 0x11223344u);
        EXPECT_EQ(rec.text, "abc");
        // Word 18 is the last of the 19 and holds the fourth inset. Versions below 4 store only 15
        // words, so it must read as 0 there even though the source gives insets.
        EXPECT_EQ(rec.words[18], c.version >= 4 ? 4 : 0);
        // With a single byte missing the loader must report failure instead of accepting a partly
        // read record.
        Qor::mIMemFile shortIn(bytes.data() + at, c.consumed - 1, false);
        EXPECT_FALSE(mCtl::internalLoadCtlData(shortIn, rec));
    }
}

TEST_F(DialogDef, ImageButtonsAndTheirFallback)
{
    // In a pair such as pressed=1,2 the first number selects where the picture comes from and the
    // second is its entry. Selector 1 reaches the definition's own archive, so the first button
    // gets red, green, blue and white. The second button has 0,0 for pressed, which names no
    // picture, and entry 9 does not exist in an archive of entries 0 to 5.
    std::string src = R"(
version 5
dialog id=1 w=50 h=50
push id=2 theme=0xFFFE image=1 imagenum=0 pressed=1,1 disabled=1,2 disabledpressed=1,3 insets=1,2,3,4
push id=3 theme=0xFFFE image=1 imagenum=0 pressed=0,0 disabled=1,2 disabledpressed=1,3 text="std"
static id=4 theme=0xFFFE image=2 imagenum=9 text="no picture"
)";
    recDlg* d = load(src);
    auto* img = child<Qor::mPushButton>(d, 2);
    ASSERT_NE(img, nullptr);
    // Pointers are compared, which works because the archive hands out the same bitmap object for
    // repeated loads of one entry.
    EXPECT_EQ(img->getImage(), arch->loadBitmap(0, true));
    arch->loadBitmap(0, true)->release();
    EXPECT_EQ(img->getInsets().top, 2) << "insets from the record for a control built with images";
    auto* fallback = child<Qor::mPushButton>(d, 3);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getImage(), nullptr) << "a missing pressed picture makes a text button";
    EXPECT_STREQ(fallback->getText(), "std");
    auto* st = child<Qor::mStaticCtl>(d, 4);
    ASSERT_NE(st, nullptr);
    EXPECT_STREQ(st->getText(), "no picture");

    // Below version 5 the disabled picture serves for disabled-pressed.
    recDlg* v4 = load("version 4\ndialog id=1\npush id=2 theme=0xFFFE image=1 imagenum=0 pressed=1,1 disabled=1,2\n");
    auto* b = child<Qor::mPushButton>(v4, 2);
    ASSERT_NE(b, nullptr);
    // Both states are set together to ask for the disabled-pressed picture. The version 4 source
    // names none, so entry 2, the blue one given for disabled, is expected.
    b->setEnabled(false);
    b->setSelected(true);
    mBitmap* blue = arch->loadBitmap(2, true);
    EXPECT_EQ(b->getImage(), blue);
    blue->release();
}

TEST_F(DialogDef, FontListKindsShiftIndexesAndNamesAreReducedToPlainNames)
{
    // Two font archives on the search list: 95 and 3 glyphs.
    auto small = [] {
        auto* strip = new Qor::mAlphaMap(mSize<short>(6, 5), nullptr);
        // Four edges bound three glyphs: 0 to 2, 2 to 4 and 4 to 6, which fills the 6-pixel strip.
        auto* f = new Qor::mFont(strip, 3, 2, new std::uint16_t[4]{0, 2, 4, 6});
        strip->release();
        return f;
    };
    for (auto [name, big] : {std::pair<char const*, bool>{"x.sui", true}, {"b.sui", false}}) {
        Qor::mSuitCasePacker p((lib + "/" + name).c_str());
        Qor::mFont* f = big ? monoFont() : small();
        p.add(f);
        // Only the small font was created here. The other comes from monoFont() and is not this
        // test's to release.
        if (!big)
            f->release();
        p.finish();
    }
    // Selector 2 means the font list and fontnum counts the fonts actually loaded, from 0. The
    // folder parts are dropped, so ../x.sui and a/b.sui are found as x.sui and b.sui on the search
    // list.
    std::string src = R"(
version 11
font archive ../x.sui 0
font kind 2
font archive a/b.sui 0
dialog id=1 font=2 fontnum=0
static id=2 font=2 fontnum=1 text=s
)";
    recDlg* d = load(src);
    ASSERT_NE(d->getFont(), nullptr);
    EXPECT_EQ(d->getFont()->getGlyphCount(), 95);
    auto* s = child<Qor::mStaticCtl>(d, 2);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getFont(), nullptr);
    EXPECT_EQ(s->getFont()->getGlyphCount(), 3) << "kind 2 added no font: index 1 is the third record";

    struct Case {
        char const* name;
        std::int32_t value;
    };
    // The first name reduces to a plain x that is not on the search list, the next two leave no
    // file name at all, and the last is plain but absent. They end in the same message and value.
    for (Case c : {Case{"/etc/x", 0}, Case{"..", 0}, Case{"lib/", 0}, Case{"nothere.sui", 0}}) {
        SCOPED_TRACE(c.name);
        std::string bad = std::string("version 6\nfont archive ") + c.name + " 0\ndialog id=1\n";
        try {
            // If the load wrongly succeeds, the dialog is freed before the failure is recorded.
            delete load(bad);
            ADD_FAILURE() << "no error";
        } catch (Qor::QorvaError const& e) {
            EXPECT_STREQ(e.getMessage(), "Bad external Font reference");
            EXPECT_EQ(e.getValue(), c.value);
        }
    }
}

TEST_F(DialogDef, APlugInThemeNameMustBePlain)
{
    // A theme name with a folder part must not stop the load: the static is still created, only
    // without a theme.
    recDlg* d = load("version 6\ntheme plugin ../evil data\ndialog id=1\nstatic id=2 theme=0 text=x\n");
    auto* s = child<Qor::mStaticCtl>(d, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTheme(), nullptr);
}

// A theme archive a definition names, found beside the definition's own
// archive, gives its controls the composite theme; one that is no theme
// archive (too few entries) or not there leaves them without a theme.
TEST_F(DialogDef, ThemeArchivesGiveTheCompositeTheme)
{
    // The two archives differ in entry count: 168 is enough to pass as a theme archive and 40 is
    // not.
    for (auto [name, count] : {std::pair<char const*, int>{"look.sui", 168}, {"small.sui", 40}}) {
        suikit::Bytes b = themekit::archive(count).bytes();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before load() looks for it.
        std::ofstream(defs + "/" + name, std::ios::binary)
            .write(reinterpret_cast<char const*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Controls pick a theme by its place in the list, from 0, so records that give no theme still
    // hold their place and index 2 means the third line. Unlike a missing font archive, a missing
    // theme archive raises no error.
    recDlg* d = load(
        "version 6\ntheme archive ../x/look.sui\ntheme archive small.sui\n"
        "theme archive nothere.sui\ndialog id=1\n"
        "static id=2 theme=0 text=x\nstatic id=3 theme=1 text=y\nstatic id=4 theme=2 text=z\n");
    auto* s = child<Qor::mStaticCtl>(d, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Qor::mCompTheme::isCompTheme(s->getTheme()));
    EXPECT_EQ(child<Qor::mStaticCtl>(d, 3)->getTheme(), nullptr);
    EXPECT_EQ(child<Qor::mStaticCtl>(d, 4)->getTheme(), nullptr);
    delete d;
}

// Selector 0xFFFD names the default composite theme, for the dialog and for
// each control; the theme is shared, and the loader keeps no reference.
TEST_F(DialogDef, DefaultCompositeThemeSelector)
{
    // A null archive asks for the default composite theme. Its object is shared, so the dialog and
    // controls can be compared with it by pointer.
    Qor::mCompTheme* def = Qor::mCompTheme::create(nullptr);
    ASSERT_NE(def, nullptr);
    // The count is taken while the test holds its own reference, which also keeps the theme alive
    // for the check after the dialog is deleted.
    std::int32_t before = def->getRefCount();
    recDlg* d = load(
        "version 6\ndialog id=1 theme=0xFFFD\n"
        "static id=2 theme=0xFFFD text=x\npush id=3 theme=0xFFFD text=y\n");
    EXPECT_EQ(d->getTheme(), def);
    EXPECT_EQ(child<Qor::mStaticCtl>(d, 2)->getTheme(), def);
    EXPECT_EQ(child<Qor::mPushButton>(d, 3)->getTheme(), def);
    // One reference each for the dialog, the static and the button. A higher count would mean the
    // loader had kept one.
    EXPECT_EQ(def->getRefCount(), before + 3);
    delete d;
    EXPECT_EQ(def->getRefCount(), before);
    def->release();
}

// Each source is compiled, damaged where the case asks for it, packed and loaded, and the error is
// compared by exact text and value. The wording matters: a fault in the dialog's own record says
// "Invalid dialog definition!", while one in a child says "Invalid Dialog definition".
TEST_F(DialogDef, ReaderErrorsWithTheirValues)
{
    struct Case {
        char const* name;
        std::string source;
        int truncateBy; // bytes cut off the end of the payload
        char const* message;
        std::int32_t value;
    };
    // Both strings open a chain of groups, each inside the last, and then close them all. They
    // differ by one level, 65 against 64, to test both sides of the limit.
    std::string nest65 = "version 6\ndialog id=1\n", nest64 = nest65;
    for (int i = 0; i < 65; ++i)
        nest65 += "group id=" + std::to_string(i + 2) + " {\n";
    for (int i = 0; i < 65; ++i)
        nest65 += "}\n";
    for (int i = 0; i < 64; ++i)
        nest64 += "group id=" + std::to_string(i + 2) + " {\n";
    for (int i = 0; i < 64; ++i)
        nest64 += "}\n";
    // Cutting 6 bytes in the short record case removes the two bytes after the record and the last
    // four of the record itself, so the fault lies in the dialog's own record and not in its
    // children.
    Case const cases[] = {
        {"version 12", "dialog id=1\n", 0, "Unsupported Dialog Definition version", 12},
        {"missing image archive", "version 6\nimage nothere.sui 0\ndialog id=1\n", 0, "Bad external Image reference",
         0},
        {"short dialog record", "version 6\ndialog id=1 text=abcdef\n", 6, "Invalid dialog definition!", 0},
        {"bad font selector", "version 6\ndialog id=1 font=3\n", 0, "Bad dialog data", 0},
        {"child kind 0", "version 6\ndialog id=1\nkind 0 id=2\n", 0, "Invalid Dialog definition", 0},
        {"child kind 9", "version 6\ndialog id=1\nkind 9 id=2\n", 0, "Invalid Dialog definition", 0},
        {"child kind 18", "version 6\ndialog id=1\nkind 18 id=2\n", 0, "Invalid Dialog definition", 0},
        {"child kind 20", "version 6\ndialog id=1\nkind 20 id=2\n", 0, "Invalid Dialog definition", 0},
        {"tab record cut short", "version 6\ndialog id=1\ntabs id=2 tab=1:abcdef\n", 60, "Invalid Dialog definition",
         0},
        {"nesting deeper than 64", nest65, 0, "Invalid Dialog definition", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A source that starts with a version line keeps it. The one without is compiled as
        // version 11 and then has 12 written over the low byte of the version word, which follows
        // the two-byte header word.
        auto bytes = suidialog::compileDialog(c.source, "e", c.source.rfind("version", 0) == 0 ? 0 : 12 - 1);
        if (std::string(c.name) == "version 12")
            bytes[2] = 12;
        bytes.resize(bytes.size() - static_cast<std::size_t>(c.truncateBy));
        arch = archive({bytes}, defs + "/e.sui");
        // Each case gets a fresh dialog, and a failed load must leave it in a state that can still
        // be deleted.
        auto* d = new recDlg(R(0, 0, 10, 10));
        try {
            d->populateFromSCase(*arch, 5, true);
            ADD_FAILURE() << "no error";
        } catch (Qor::QorvaError const& e) {
            EXPECT_STREQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getValue(), c.value);
            EXPECT_STREQ(e.getFile(), "mDialog");
            EXPECT_FALSE(e.isFatal());
        }
        delete d;
    }
    // The deepest nesting allowed still loads.
    recDlg* deep = load(nest64);
    // Only the outermost group is looked up. The main point is that 64 levels load without an
    // error.
    EXPECT_NE(child<mCtl>(deep, 2), nullptr);

    // Not a dialog entry: the value is the entry number.
    arch = archive({}, defs + "/n.sui");
    auto* d = new recDlg(R(0, 0, 10, 10));
    try {
        // With no definitions packed the archive ends at entry 4, and entry 2 is the blue picture,
        // so the entry exists but has the wrong type.
        d->populateFromSCase(*arch, 2, true);
        ADD_FAILURE() << "no error";
    } catch (Qor::QorvaError const& e) {
        EXPECT_STREQ(e.getMessage(), "Missing or invalid suitcase dialog entry!");
        EXPECT_EQ(e.getValue(), 2);
    }
}

TEST_F(DialogDef, ACentredDefinitionIsPlacedOnThePort)
{
    auto bytes = suidialog::compileDialog("version 6\ndialog id=1 w=40 h=20 attrib=0x8\n", "c");
    arch = archive({bytes}, defs + "/c.sui");
    auto* d = new recDlg(R(0, 0, 10, 10));
    // load() passes true as the last argument, so this test packs the definition and calls with
    // false itself.
    d->populateFromSCase(*arch, 5, false);
    mRect<short> port = disp.getPortRect();
    // Half the dialog's size is taken from the middle of the port: 40 / 2 = 20 across and 20 / 2 =
    // 10 down. On a port of 640 by 480 at 0, 0 this gives 300, 230.
    EXPECT_EQ(d->getBounds(), R(port.x + port.width / 2 - 20, port.y + port.height / 2 - 10, 40, 20));
    EXPECT_TRUE(d->isSelected());
}

// Needs no display or archive, since these errors come from the source compiler before any bytes
// are loaded.
TEST(DialogSource, ErrorsNameTheLine)
{
    struct Case {
        char const* text;
        char const* fragment;
    };
    // Ids are stored in 16-bit words, so 70000 is refused even though it is made of digits. An
    // unclosed brace is reported at the line that opened it, and a missing version line has no
    // line to name.
    Case const cases[] = {
        {"version 6\ndialog id=1\nbutton id=2\n", "s line 3: unknown control kind 'button'"},
        {"version 6\ndialog id=70000\n", "s line 2: '70000' is not a number"},
        {"version 6\ndialog id=1\ngroup id=2 {\n", "s line 3: '{' is not closed"},
        {"version 6\ndialog wide=1\n", "s line 2: unknown field 'wide'"},
        {"dialog id=1\n", "s: no version line"},
        {"version 6\nfont truetype 1 12 1000 1000\ndialog id=1\n", "s line 2: TrueType font records need version 11"},
        {"version 6\ndialog id=1 text=\"open\n", "s line 2: unterminated text"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            suidialog::compileDialog(c.text, "s");
            ADD_FAILURE() << "no error";
        } catch (suidialog::dialogSourceError const& e) {
            // The fragment may stand anywhere in the message, so text around it can change without
            // breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(DialogSource, MenuBytes)
{
    auto b = suidialog::compileMenu(
        "version 5\nmenu id=0x1234 colour=0xFF000000 stdfont=2\nitem 7 \"Copy\"\nseparator\n", "m");
    // The header is four words, low byte first: 9 for a menu, version 5 and two zeros. A dialog's
    // header has five.
    std::vector<unsigned char> expected = {9, 0, 5, 0, 0, 0, 0, 0};
    // Common record: 19 words (id, then zeros but theme 0xFFFF and std font 2).
    std::vector<unsigned char> words(38, 0);
    // Despite its name the vector holds bytes, two for each word, so 0x1234 is stored as 0x34,
    // 0x12. Offsets 14 and 15 are word 7, the theme, and offset 22 is the low byte of word 11, the
    // standard font.
    words[0] = 0x34;
    words[1] = 0x12;
    words[14] = words[15] = 0xFF;
    words[22] = 2;
    expected.insert(expected.end(), words.begin(), words.end());
    // These bytes complete the common record: four for the attributes, four for the colour
    // 0xFF000000 with its low byte first, and four single bytes. No text follows.
    for (unsigned char x : std::initializer_list<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0xFF, 1, 1, 0, 0})
        expected.push_back(x);
    // The item's id 7 is stored as a word, and the length byte 4 stands before the letters of
    // Copy.
    for (unsigned char x :
         std::initializer_list<unsigned char>{0, 0, 2, 0, 0, 0, 7, 0, 4, 'C', 'o', 'p', 'y', 0, 0, 0, 0, 0})
        expected.push_back(x);
    EXPECT_EQ(b, expected);
}

} // namespace

} // namespace ctlDialogDef_test_unit
