// Popup menus: placement on the display, choosing by press-drag-release and
// by click, dismissal, and menu definitions read from an archive entry of
// type 11, with every reader error and names from the data refused unless
// plain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "../../core/tests/coreTestApp.h"
#include "compThemeKit.h"
#include "ctlKit.h"
#include "mAlphaMap.h"
#include "mCompTheme.h"
#include "mError.h"
#include "mFont.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace ctlPopup_test_unit {

using namespace ctltest;
using Qor::mLItem;
using Qor::mMouseEvent;
using Qor::mPopup;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_popups"));

// The scripted menus run in every look; the definition cases in the standard one.
template <class Base>
struct popupFixture : Base {
    using Base::disp;
    void SetUp() override
    {
        Base::SetUp();
        disp.setSize(mSize<short>(320, 240));
    }
    void TearDown() override
    {
        Base::TearDown();
        Qor::mApp::app->handleEvent();
    }
    mPopup* fruit()
    {
        auto* m = themed(new mPopup(40, &disp, 0, mColorSpec(0xFFD0D0D0u), nullptr));
        m->insert(1, "Apple", nullptr, -1);
        m->insertSeparator(-1);
        m->insert(2, "Pear|^P", nullptr, -1);
        return m;
    }
    int rowCentre(mPopup* m, int row)
    {
        int y = m->getPosition().y + m->getInsets().top;
        for (int i = 0; i < row; i++)
            y += m->getItem(i)->size.height;
        return y + m->getItem(row)->size.height / 2;
    }
    void at(int type, int x, int y, Qor::mEvent::mouseButtonState b = Qor::mEvent::mbLeft)
    {
        mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
        mMouseEvent e(static_cast<mMouseEvent::mouseEvType>(type), b, Qor::mEvent::kqNone, x, y, false,
                      disp.findLayer(p));
        disp.handleMouse(e);
    }
};

using Popups = popupFixture<DisplayTest>;
using PopupScripts = popupFixture<LookTest>;

// --- menu definitions --------------------------------------------------------------------

struct bytes {
    std::string b;
    void u8(int v) { b += static_cast<char>(v); }
    void u16(int v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    void str(std::string const& s)
    {
        u8(static_cast<int>(s.size()));
        b += s;
    }
};

struct menuDef {
    int kind = 9, version = 6, fontPresent = 0;
    std::string fontArchive; // kind-0 font record
    int themePresent = 0;
    std::string plugIn;
    std::string themeArchive; // a theme archive instead of the plug-in
    int fontSelector = 0, stdFont = 0xFFFF, themeSelector = 0xFFFF, reserved = 0;
    std::vector<std::pair<int, std::string>> items{{1, "Open"}, {0, ""}, {2, "Quit|^Q"}};
    std::size_t cut = 0; // bytes taken off the end

    std::string build() const
    {
        bytes o;
        o.u16(kind);
        o.u16(version);
        o.u16(fontPresent);
        if (fontPresent == 1) {
            if (version == 11)
                o.u8(0);
            o.str(fontArchive);
            o.u16(3);
            o.u16(0);
        }
        o.u16(themePresent);
        if (themePresent == 1) {
            o.u16(0);
            o.u8(themeArchive.empty() ? 1 : 0);
            o.str(themeArchive.empty() ? plugIn : themeArchive);
            o.str("");
        }
        int words = version < 4 ? 15 : 19;
        for (int i = 0; i < words; i++) {
            int w = i == 0 ? 77 : i == 7 ? themeSelector : i == 9 ? fontSelector : i == 11 ? stdFont : 0;
            o.u16(w);
        }
        o.u32(0);
        o.u32(0xFF336699u);
        o.u8(1);
        o.u8(1);
        o.u8(0);
        if (version >= 2)
            o.u8(0);
        o.u16(reserved);
        o.u16(static_cast<int>(items.size()));
        for (auto const& [id, text] : items) {
            o.u16(0);
            o.u16(id);
            o.str(text);
        }
        return o.b.substr(0, o.b.size() - cut);
    }
};

// An archive with the definition at entry 1 (entry 0 is another kind).
struct defArchive {
    explicit defArchive(std::string const& def, std::string const& folder = coretest::home())
    {
        path = folder + "/menu" + std::to_string(++serial) + ".sui";
        {
            Qor::mSuitCasePacker p(path.c_str());
            p.add("x", 1, Qor::tocEntry::rawData);
            p.add(def.data(), def.size(), Qor::tocEntry::menu);
            p.finish();
        }
        archive = new Qor::mSuitCase(path.c_str());
    }
    ~defArchive() { delete archive; }
    Qor::mSuitCase* archive;
    std::string path;
    static inline int serial = 0;
};

std::string readError(menuDef const& d, int entry = 1, std::int32_t* value = nullptr)
{
    defArchive a(d.build());
    try {
        mPopup m(*a.archive, entry, Qor::mApp::display);
    } catch (Qor::mError const& e) {
        if (value)
            *value = e.getValue();
        return e.getMessage();
    }
    return "";
}

} // namespace

TEST_P(PopupScripts, PlacementKeepsTheMenuOnTheDisplay)
{
    mPopup* m = fruit();
    struct Case {
        char const* name;
        std::uint32_t flags;
        int px, py;
        int x, y; // -1: right or bottom edge at the point
    } const cases[] = {
        {"top-left at the point", 0x11, 50, 40, 50, 40},
        {"bottom-right at the point", 0x22, 200, 200, -1, -1},
        {"upper half opens below", 0x41, 50, 40, 50, 40},
        {"lower half opens above", 0x41, 50, 200, 50, -1},
        {"pushed back from the right edge", 0x11, 310, 40, -2, 40},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m->showMenu(c.flags, mPoint<short>(static_cast<short>(c.px), static_cast<short>(c.py)));
        mRect<short> b = m->getBounds();
        EXPECT_EQ(b.width, m->getMenuWidth());
        if (c.x == -1)
            EXPECT_EQ(b.right(), c.px);
        else if (c.x == -2)
            EXPECT_EQ(b.right(), 320);
        else
            EXPECT_EQ(b.x, c.x);
        if (c.y == -1)
            EXPECT_EQ(b.bottom(), c.py);
        else
            EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(m->getSelectedIndex(), -1);
        m->setVisible(false);
    }
    delete m;
}

TEST_P(PopupScripts, TallMenuIsCutToTheDisplayAndScrolls)
{
    auto* m = themed(new mPopup(41, &disp, 0, mColorSpec(0xFFD0D0D0u), nullptr));
    for (int i = 0; i < 40; i++)
        m->insert(static_cast<std::uint32_t>(i + 1), ("Item " + std::to_string(i)).c_str(), nullptr, -1);
    m->showMenu(0x11, mPoint<short>(10, 100));
    EXPECT_EQ(m->getBounds().y, 0);
    EXPECT_EQ(m->getBounds().height, 240);
    EXPECT_TRUE(m->isLastPartial());
    ASSERT_NE(m->getScrollBar(), nullptr);
    EXPECT_TRUE(m->getScrollBar()->isVisible());
    delete m;
}

TEST_P(PopupScripts, ChoosingAndDismissing)
{
    ctlSpy spy;
    mPopup* m = fruit();
    // Opened by a press elsewhere: its release keeps the menu open.
    m->showMenu(0x11, mPoint<short>(60, 50));
    int x = 70;
    at(mMouseEvent::meLeftUp, 20, 20);
    EXPECT_TRUE(m->isVisible());
    // A click on an item chooses it.
    at(mMouseEvent::meLeftDown, x, rowCentre(m, 2));
    at(mMouseEvent::meLeftUp, x, rowCentre(m, 2));
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->getSelected(), 2u);
    EXPECT_NE(std::find(spy.events.begin(), spy.events.end(), "40 2"), spy.events.end());

    // A separator is never chosen; a click outside dismisses with 3.
    spy.events.clear();
    m->showMenu(0x11, mPoint<short>(60, 50));
    at(mMouseEvent::meLeftUp, 20, 20);
    at(mMouseEvent::meLeftDown, x, rowCentre(m, 1));
    at(mMouseEvent::meLeftUp, x, rowCentre(m, 1));
    EXPECT_EQ(m->getSelectedIndex(), -1);
    m->showMenu(0x11, mPoint<short>(60, 50));
    at(mMouseEvent::meLeftUp, 20, 20);
    spy.events.clear();
    at(mMouseEvent::meLeftDown, 5, 5);
    EXPECT_FALSE(m->isVisible());
    EXPECT_NE(std::find(spy.events.begin(), spy.events.end(), "40 3"), spy.events.end());

    // With the right button held when it opened, its release over an item chooses.
    spy.events.clear();
    m->showMenu(0x11, mPoint<short>(60, 50));
    at(mMouseEvent::meMove, x, rowCentre(m, 0), Qor::mEvent::mbRight);
    at(mMouseEvent::meRightUp, x, rowCentre(m, 0), Qor::mEvent::mbNone);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->getSelected(), 1u);
    delete m;
}

TEST_P(PopupScripts, ArrowKeysPassOverSeparators)
{
    // A list box moves by one row; a menu's keys land only on commands.
    mPopup* m = fruit();
    m->showMenu(0x11, mPoint<short>(60, 50));
    m->grabFocus();
    m->selectItemAtPos(0, Qor::mList::smSelect, false, false);
    std::vector<int> rows;
    for (auto k : {Qor::mKbdEvent::vkDown, Qor::mKbdEvent::vkDown, Qor::mKbdEvent::vkUp}) {
        key(disp, k, true);
        key(disp, k, false);
        rows.push_back(m->getSelectedIndex());
    }
    EXPECT_EQ(rows, (std::vector<int>{2, 2, 0}));
    delete m;
}

TEST_F(Popups, ItemSizes)
{
    mPopup* m = fruit();
    m->layoutMenu();
    Qor::mFont* f = Qor::mApp::app->getDefaultFont();
    ASSERT_NE(f, nullptr);
    char check[2] = {static_cast<char>(0x80), 0};
    // "^P" shows as "Ctrl+P" on this platform, not the command-key glyph.
    int want = f->getWidth("Pear", 4, 1) + 2 * f->getWidth(check, 1, 0) + f->getWidth("   ", 3, 0) +
               f->getWidth("Ctrl+P", 6, 1) + 6;
    EXPECT_EQ(m->getItem(2)->size.width, want);
    EXPECT_EQ(m->getItem(1)->size.width, 8);
    EXPECT_EQ(m->getItem(1)->size.height, 4);
    EXPECT_EQ(m->getItem(1)->attrib & 0xA, 0xA);
    delete m;
}

// Every menu the framework draws shows the shortcut this way; the item's
// text, which names the key, stays as written.
TEST(MenuShortcuts, ReadCtrlPlusTheKey)
{
    struct Case {
        char const* written;
        char const* shown;
    } const cases[] = {
        {"^Q", "Ctrl+Q"},
        {"^ + X", "Ctrl+X"},
        {"^ + X  ", "Ctrl+X"},
        {"^+Z", "Ctrl+Z"},
        {"^+", "Ctrl++"},
        {"^", "Ctrl"},
        {"F1", "F1"},
        {"", ""},
        {"Shift ^S", "Shift Ctrl+S"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Qor::menuShortcutText(c.written), c.shown) << c.written;
}

TEST_F(Popups, DefinitionIsRead)
{
    menuDef d;
    defArchive a(d.build());
    mPopup m(*a.archive, 1, &disp);
    EXPECT_EQ(m.getId(), 77u);
    EXPECT_EQ(std::uint32_t(m.getColor()), 0xFF336699u);
    ASSERT_EQ(m.getCount(), 3);
    EXPECT_EQ(m.getItem(0)->text, "Open");
    EXPECT_EQ(m.getItem(1)->attrib & (mLItem::iaSeparator | mLItem::iaDisabled),
              mLItem::iaSeparator | mLItem::iaDisabled);
    EXPECT_EQ(m.getItem(2)->id, 2u);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.getFont(), Qor::mApp::app->getDefaultFont());
}

TEST_F(Popups, StandardFontFromVersionSix)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        menuDef d;
        d.version = version;
        d.stdFont = 2;
        defArchive a(d.build());
        mPopup m(*a.archive, 1, &disp);
        if (version == 5)
            EXPECT_EQ(m.getFont(), Qor::mApp::app->getDefaultFont());
        else
            EXPECT_NE(m.getFont(), Qor::mApp::app->getDefaultFont());
    }
}

TEST_F(Popups, DefinitionErrors)
{
    struct Case {
        char const* name;
        void (*edit)(menuDef&);
        int entry;
        char const* message;
        std::int32_t value;
    } const cases[] = {
        {"not a menu entry", [](menuDef&) {}, 0, "Invalid SuitCase menu entry!", 0},
        {"no entry", [](menuDef&) {}, 9, "Invalid SuitCase menu entry!", 9},
        {"kind 5", [](menuDef& d) { d.kind = 5; }, 1, "Invalid SuitCase menu data!", 1},
        {"version 0", [](menuDef& d) { d.version = 0; }, 1, "Invalid SuitCase menu data!", 1},
        {"version 12", [](menuDef& d) { d.version = 12; }, 1, "Invalid SuitCase menu data!", 1},
        {"font present 2", [](menuDef& d) { d.fontPresent = 2; }, 1, "Invalid SuitCase menu data!", 1},
        {"cut short", [](menuDef& d) { d.cut = 9; }, 1, "Invalid SuitCase menu data!", 1},
        {"reserved word 1", [](menuDef& d) { d.reserved = 1; }, 1, "Invalid menu data in suitcase", 1},
        {"font selector 2 without a record", [](menuDef& d) { d.fontSelector = 2; }, 1,
         "Menu def missing external font!", 1},
        {"font selector 7", [](menuDef& d) { d.fontSelector = 7; }, 1, "Bad dialog data", 0},
        {"missing font archive",
         [](menuDef& d) {
             d.fontPresent = 1;
             d.fontArchive = "nofonts.sui";
         },
         1, "Bad menu external Font reference", 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        menuDef d;
        c.edit(d);
        std::int32_t value = -1;
        EXPECT_EQ(readError(d, c.entry, &value), c.message);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(Popups, NamesFromTheDataMustBePlain)
{
    // A font archive named with a path is looked up by its last part only;
    // "..", "/" at the end and such are refused like a missing file.
    std::string lib = coretest::home() + "/x.sui";
    for (char const* name : {"../x.sui", "/etc/x", "a/b.sui", "..", "dir/"}) {
        SCOPED_TRACE(name);
        menuDef d;
        d.fontPresent = 1;
        d.fontArchive = name;
        EXPECT_EQ(readError(d), "Bad menu external Font reference");
    }
    // A plug-in theme by a name that is not plain gives no theme: the menu
    // keeps the standard one.
    menuDef d;
    d.themePresent = 1;
    d.plugIn = "../evil";
    d.themeSelector = 0;
    defArchive a(d.build());
    mPopup m(*a.archive, 1, &disp);
    EXPECT_EQ(m.getTheme(), mCtl::stdTheme);
}

TEST_F(Popups, DefaultCompositeThemeSelector)
{
    // Selector -3 asks for the default composite theme; without one the
    // menu keeps the standard theme, and either way it has a theme.
    menuDef d;
    d.themeSelector = 0xFFFD;
    defArchive a(d.build());
    mPopup m(*a.archive, 1, &disp);
    ASSERT_NE(m.getTheme(), nullptr);
    EXPECT_TRUE(Qor::mCompTheme::isCompTheme(m.getTheme()) || m.getTheme() == mCtl::stdTheme);
}

// Archives a menu names are looked up beside the menu's own archive (a
// folder not on the search list here): the font archive, and a theme
// archive, which gives the menu the composite theme.
TEST_F(Popups, FontAndThemeArchivesBesideTheMenusOwn)
{
    std::string folder = coretest::home() + "/menus";
    std::filesystem::create_directories(folder);
    {
        Qor::mSuitCasePacker p((folder + "/fonts.sui").c_str());
        for (int i = 0; i < 3; i++)
            p.add("x", 1, Qor::tocEntry::rawData);
        auto* strip = new Qor::mAlphaMap(mSize<short>(6, 5), nullptr);
        auto* f = new Qor::mFont(strip, 3, 2, new std::uint16_t[4]{0, 2, 4, 6});
        strip->release();
        p.add(f);
        f->release();
        p.finish();
    }
    suikit::Bytes look = themekit::archive(168).withFonts().bytes();
    std::ofstream(folder + "/look.sui", std::ios::binary)
        .write(reinterpret_cast<char const*>(look.data()), static_cast<std::streamsize>(look.size()));

    menuDef d;
    d.fontPresent = 1;
    d.fontArchive = "../elsewhere/fonts.sui"; // only the last part counts
    d.fontSelector = 2;
    d.themePresent = 1;
    d.themeArchive = "look.sui";
    d.themeSelector = 0;
    defArchive a(d.build(), folder);
    mPopup m(*a.archive, 1, &disp);
    ASSERT_NE(m.getFont(), nullptr);
    EXPECT_EQ(m.getFont()->getGlyphCount(), 3);
    EXPECT_TRUE(Qor::mCompTheme::isCompTheme(m.getTheme()));

    // Elsewhere the same names are not found.
    defArchive away(d.build());
    try {
        mPopup n(*away.archive, 1, &disp);
        ADD_FAILURE() << "the font archive was found away from the menu";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Bad menu external Font reference");
    }
}

// Only selectors -1 and -2 (and -3, the default) pass over a theme record:
// every other value, negative ones too, takes the record's theme.
TEST_F(Popups, ThemeSelectorsAndTheThemeRecord)
{
    std::string folder = coretest::home() + "/menuthemes";
    std::filesystem::create_directories(folder);
    suikit::Bytes look = themekit::archive(168).withFonts().bytes();
    std::ofstream(folder + "/look.sui", std::ios::binary)
        .write(reinterpret_cast<char const*>(look.data()), static_cast<std::streamsize>(look.size()));
    struct Case {
        std::uint16_t selector;
        bool record;
    };
    for (Case c : {Case{0, true}, Case{7, true}, Case{0xFFFC, true}, Case{0x8000, true}, Case{0xFFFF, false},
                   Case{0xFFFE, false}}) {
        SCOPED_TRACE(c.selector);
        menuDef d;
        d.themePresent = 1;
        d.themeArchive = "look.sui";
        d.themeSelector = c.selector;
        defArchive a(d.build(), folder);
        mPopup m(*a.archive, 1, &disp);
        if (c.record)
            EXPECT_TRUE(Qor::mCompTheme::isCompTheme(m.getTheme()));
        else
            EXPECT_EQ(m.getTheme(), mCtl::stdTheme);
    }
}

QV_EVERY_LOOK(PopupScripts);

} // namespace ctlPopup_test_unit
