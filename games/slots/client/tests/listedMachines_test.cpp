// Every listed machine built from its layout frame (slotmath layout --all
// --frames) over the art the build drew beside the test program: the map
// holds exactly the sprites the layout makes, each drawn sprite has its
// picture, and the six machines of the families and packs each stand where
// their origins put them. The sanitizer build draws the art of a sample of
// machines only and builds those.
#include "machineKit.h"
#include "reel.h"

#include <spawn.h>
#include <sys/wait.h>

#include <set>

#include "btnSprite.h"
#include "chatDialogs.h"
#include "machineBuild.h"
#include "machineList.h"
#include "navigation.h"
#include "numSprite.h"
#include "payLines.h"
#include "progMeter.h"

namespace listed_unit {

using namespace machinekit;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSampleArt = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSampleArt = true;
#else
constexpr bool kSampleArt = false;
#endif
#else
constexpr bool kSampleArt = false;
#endif

// The sprite ids a layout makes: plain sprites of a plain kind, buttons
// but the navigation's, numbers, meters, reels, texts but the 0x400 ones.
std::set<short> expectedIds(tag_SLOTS_MACHINEINFO const& l)
{
    std::set<short> ids;
    for (int i = 0; i < l.nSprites; ++i) {
        uint16_t kind = uint16_t(l.sprites[i].flags & ~lfEdges);
        if (kind == lfReloadable || kind == lfTile)
            ids.insert(l.sprites[i].spriteId);
    }
    for (int i = 0; i < l.nButtons; ++i)
        if (!(l.buttons[i].sprite.flags & lfNoEdge))
            ids.insert(l.buttons[i].sprite.spriteId);
    for (int i = 0; i < l.nNumbers; ++i)
        ids.insert(l.numbers[i].sprite.spriteId);
    for (int i = 0; i < l.nBars; ++i)
        ids.insert(l.bars[i].sprite.spriteId);
    for (int i = 0; i < l.nReels; ++i)
        ids.insert(l.reels[i].sprite.spriteId);
    for (int i = 0; i < l.nTexts; ++i)
        if (!(l.texts[i].sprite.flags & lfNoText))
            ids.insert(l.texts[i].sprite.spriteId);
    return ids;
}

std::string hexOf(int32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", unsigned(v));
    return text;
}

// The strip's menu button the built machine has, or null.
CSlotMenuButton* stripMenuButton()
{
    for (auto const& [id, sprite] : *CSlotSprite::spriteMap())
        if (auto* menu = dynamic_cast<CSlotMenuButton*>(sprite))
            return menu;
    return nullptr;
}

// The blank stop of a stepper reel: three or four reels show it as the gap
// between two symbols. The three Quendix machines have a second blank, 0x20,
// and a shared-pay machine's blanks are the symbols its layout gives a
// picture on no stop (the stops its zero-size mask names).
bool blankGap(tag_SLOTS_MACHINEINFO const& l, int32_t symbol)
{
    bool quendix = l.MachineID == 1019 || l.MachineID == 1020 || l.MachineID == 8104;
    bool drawnNowhere = l.MachineID >= 2001 && l.MachineID <= 6999;
    for (int r = 0; drawnNowhere && r < l.nReels; ++r)
        for (int i = 0; i < l.reels[r].nStops; ++i)
            if (l.reels[r].stops[i].mask == symbol && l.reels[r].stops[i].image >= 0)
                drawnNowhere = false;
    return l.nReels <= 4 && (uint32_t(symbol) == 0x10000000u || (quendix && symbol == 0x20) || drawnNowhere);
}

// What is missing of a built machine, one line each.
std::vector<std::string> missingPictures(tag_SLOTS_MACHINEINFO const& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.nSprites; ++i) {
        auto const& s = l.sprites[i];
        CSlotSprite* sp = CSlotSprite::Find(s.spriteId);
        if (sp && s.suitcase != 0 && s.entry >= 0 && !sp->getBitmap())
            out.push_back("sprite " + std::to_string(s.spriteId));
    }
    for (int i = 0; i < l.nButtons; ++i) {
        CSlotSprite* sp = CSlotSprite::Find(l.buttons[i].sprite.spriteId);
        // A button of archive 0 has no picture by design.
        if (sp && l.buttons[i].sprite.suitcase != 0 && !(l.buttons[i].sprite.flags & lfNoEdge) && !sp->getBitmap())
            out.push_back("button " + std::to_string(l.buttons[i].sprite.spriteId));
    }
    for (int i = 0; i < l.nNumbers; ++i) {
        auto* n = dynamic_cast<CNumSprite*>(CSlotSprite::Find(l.numbers[i].sprite.spriteId));
        if (!n)
            continue;
        n->setText("0123456789", false, 0);
        if (n->GetActualSize(0).width <= 0)
            out.push_back("digits of " + std::to_string(l.numbers[i].sprite.spriteId));
    }
    for (int i = 0; i < l.nBars; ++i) {
        auto* m = dynamic_cast<CProgressiveBar*>(CSlotSprite::Find(l.bars[i].sprite.spriteId));
        if (m && (m->m_pDigits.empty() || !m->m_pDigits[0]->getBitmap() || !m->getBitmap()))
            out.push_back("meter " + std::to_string(l.bars[i].sprite.spriteId));
    }
    for (int r = 0; r < CReel::count(session()); ++r) {
        CReel const& reel = *CReel::list(session())[r];
        for (int i = 0; i < reel.m_nStops; ++i)
            if (reel.m_pStrip[i].nImage >= 0 && !reel.m_pStrip[i].pBitmap)
                out.push_back("reel " + std::to_string(r) + " symbol " + std::to_string(i));
            // A stop that takes room on the reel and has no picture shows an
            // empty cell when it comes to rest: only the blank of a reel of
            // three or four, the gap between its symbols, may.
            else if (reel.m_pStrip[i].nImage < 0 && reel.m_pStrip[i].nHeight[1] > 0 &&
                     !blankGap(l, reel.m_pStrip[i].nSymbolId))
                out.push_back("reel " + std::to_string(r) + " stop " + std::to_string(i) + " (symbol 0x" +
                              hexOf(reel.m_pStrip[i].nSymbolId) + ") has no picture");
    }
    return out;
}

// Records like the test seams but builds the machine for real.
class buildingSeams : public recordingSeams {
public:
    void buildMachine(tag_SLOTS_MACHINEINFO& l) override { sessionSeams::buildMachine(l); }
};

// And its navigation too, as the module does.
class navigatingSeams : public buildingSeams {
public:
    void buildNavigation(SlotsSession& s, tag_SLOTS_MACHINEINFO& l) override { sessionSeams::buildNavigation(s, l); }
    void layoutChanged() override { sessionSeams::layoutChanged(); }
    void sessionEnding(SlotsSession& s) override { sessionSeams::sessionEnding(s); }
};

// The shown pictures of a built machine: every shown client sprite with a
// picture that shows a pixel (the navigation's own aside: a picture the
// art draws clear shows nothing) and every shown pay-line tag.
struct shownPicture {
    std::string name;
    Qor::mRect<short> at;
    bool reel;
};
std::vector<shownPicture> shownPictures()
{
    std::vector<shownPicture> out;
    auto add = [&](std::string name, Qor::mLayer& l, bool reel) {
        Qor::mSize<short> z = l.getSize();
        if (z.width > 0 && z.height > 0)
            out.push_back(
                {std::move(name), Qor::mRect<short>(l.getPosition().x, l.getPosition().y, z.width, z.height), reel});
    };
    for (auto& [id, s] : *CSlotSprite::spriteMap()) {
        if (id == short(navIds::strip) || id == short(navIds::bankroll) || (s->m_layoutFlags & (lfTile | lfNoEdge)) ||
            !s->isVisible() || !s->getBitmap() || s->getBitmap()->showsNothing())
            continue;
        add("sprite " + std::to_string(id), *s, dynamic_cast<CReel*>(s) != nullptr);
    }
    for (int i = 0; payLineDisplay() && i < kMaxPayLines; ++i)
        if (Qor::mSprite* t = payLineDisplay()->tagSprite(i);
            t && t->isVisible() && !CSlotSprite::Find(short(t->getId())))
            add("tag " + std::to_string(i), *t, false);
    return out;
}

// What lies outside the window (vertically: every picture, or the reels
// alone, or none) or under the right-hand column; and a top above the window.
std::vector<std::string> misplaced(Qor::mSize<short> window, int column, bool everything, bool reels, bool topInView)
{
    std::vector<std::string> out;
    int top = window.height;
    for (shownPicture const& p : shownPictures()) {
        Qor::mRect<short> r = p.at;
        top = std::min<int>(top, r.y);
        std::string at = p.name + " at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " +
                         std::to_string(r.width) + "x" + std::to_string(r.height);
        bool across = r.x < 0 || r.x + r.width > window.width;
        bool down = r.y < 0 || r.y + r.height > window.height;
        if (across || ((everything || (reels && p.reel)) && down))
            out.push_back(at + " leaves the window");
        else if (r.x + r.width > window.width - column)
            out.push_back(at + " lies under the column");
    }
    if (topInView && top < 0)
        out.push_back("the machine's top stands at " + std::to_string(top));
    return out;
}

class ListedMachines : public ClientTest {
protected:
    // The frames are written once for the suite: slotmath keeps every file
    // it writes safe on disk, which costs seconds for all of them.
    static void SetUpTestSuite()
    {
        dir = testkit::makeTempDir("slotsframes");
        char const* argv[] = {SLOTMATH, "layout", "--all", "--seed", "1", "--frames", dir.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, SLOTMATH, nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
            waitpid(pid, nullptr, 0);
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        setSeams(&seams);
        ASSERT_TRUE(enter());
        ASSERT_TRUE(std::filesystem::exists(dir + "/1001.8030"));
        temp_artrez = '8';
        CSlotSprite::g_artrez = &temp_artrez;
        Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
        displayMode = Qor::mApp::display->mode;
    }
    void TearDown() override
    {
        // The session's end meets the fixture's seams again, whichever the
        // test used.
        CSlotSprite::DeleteAll();
        Qor::mApp::display->mode = displayMode;
        setSeams(&seams);
        ClientTest::TearDown();
    }
    // The real navigation over the building seams, for this test.
    void navigate() { setSeams(&navigating); }
    // Builds machine `id` from its frame; false when its art was not drawn.
    // The machine list's entry carries the server's flags with
    // `serverFlags` (they choose the timed or the chained stop), else none.
    bool build(uint32_t id, std::unique_ptr<char[]>& block, bool serverFlags = false)
    {
        size_t count = 0;
        auto const* all = slotsServerNS::allMachines(count);
        auto const* entry = std::find_if(all, all + count, [id](auto const& m) { return m.id == id; });
        auto const* cls = slotsServerNS::findMachineClass(id);
        if (entry == all + count || !cls)
            return false;
        std::string code = entry->code;
        for (char& c : code)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!CSlotSuitcase::IsArtworkAvailable('8', code.c_str(), false, cls->pack))
            return false;
        machineListBuilder b;
        installMachineList(b.add(id, code, cls->pack, serverFlags ? entry->flags : 0, entry->title).record());
        std::string frame = testkit::readFile(dir + "/" + std::to_string(id) + ".8030");
        std::string copy = frame;
        unsigned long wire = 0;
        block.reset(static_cast<char*>(qvDecodeMessage(&copy, &wire)));
        if (!block)
            return false;
        session().await(wfLayout);
        conn.deliver(frame);
        return true;
    }

    buildingSeams seams;
    navigatingSeams navigating;
    int displayMode = 0;
    static inline std::string dir;
};

TEST_F(ListedMachines, EachBuildsFromItsFrameWithNoPictureMissing)
{
    size_t count = 0, built = 0;
    auto const* all = slotsServerNS::allMachines(count);
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<char[]> block;
        SCOPED_TRACE(all[i].id);
        if (!build(all[i].id, block))
            continue;
        ++built;
        auto const& layout = *reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get());
        std::set<short> have;
        if (CSlotSprite::spriteMap())
            for (auto& [id, s] : *CSlotSprite::spriteMap())
                have.insert(id);
        EXPECT_EQ(have, expectedIds(layout));
        std::vector<std::string> missing = missingPictures(layout);
        EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    }
    EXPECT_EQ(built, kSampleArt ? 10u : count);
}

TEST_F(ListedMachines, SpritesStandAtTheirOriginsAndButtonsOnTheirNormalPictures)
{
    for (uint32_t id : {1001u, 8101u, 2031u, 3001u, 4017u, 8014u}) {
        SCOPED_TRACE(id);
        std::unique_ptr<char[]> block;
        ASSERT_TRUE(build(id, block));
        auto const& layout = *reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get());
        mpoint<short> off = CSlotSprite::GetOffset();
        for (int i = 0; i < layout.nSprites; ++i) {
            CSlotSprite* s = CSlotSprite::Find(layout.sprites[i].spriteId);
            if (!s || (s->m_layoutFlags & lfTile))
                continue;
            mpoint<short> o = s->GetOrigin('8', 2);
            EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(short(o.x + off.x), short(o.y + off.y)))
                << layout.sprites[i].spriteId;
        }
        for (int i = 0; i < layout.nButtons; ++i) {
            auto const& b = layout.buttons[i];
            CSlotSprite* s = CSlotSprite::Find(b.sprite.spriteId);
            if (!s || b.sprite.suitcase == 0 || (b.sprite.flags & lfNoEdge))
                continue;
            Qor::mBitmap* normal = CSlotSuitcase::Load(b.sprite.suitcase)->loadBitmap(b.sprite.entry, false);
            ASSERT_NE(normal, nullptr);
            EXPECT_EQ(s->getSize(), normal->getSize()) << b.sprite.spriteId;
            normal->release();
        }
        EXPECT_EQ(lastUserinfo().flags, uiMachineId);
        EXPECT_EQ(lastUserinfo().machineId, int16_t(id));
    }
    // 1001's edges.
    std::unique_ptr<char[]> block;
    ASSERT_TRUE(build(1001, block));
    EXPECT_EQ(parts().spidLeftmost, 102);
    EXPECT_EQ(parts().spidRightmost, 103);
    EXPECT_EQ(parts().spidTopmost, 101);
}

// A machine of every family at both display sizes, offline and online with
// the chat docked, the panel pinned (a window widens for both, or for the
// panel alone): after the map's "Top" the machine's top
// is at the window's top, after "Reels" every reel window is whole, and a
// machine no taller than the window shows whole after both; nothing leaves
// the window sideways or lies under the chat column or the pinned panel.
TEST_F(ListedMachines, EveryFamilyShowsWholeAfterTopAndReelsBesideTheColumn)
{
    navigate();
    struct sizeCase {
        short w, h;
    };
    for (sizeCase size : {sizeCase{800, 600}, sizeCase{1024, 768}}) {
        for (bool online : {false, true}) {
            for (uint32_t id :
                 {8101u, 1001u, 2031u, 3001u, 4001u, 4017u, 8001u, 8014u, 8020u, 6007u, 7001u, 5001u, 8003u}) {
                SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(size.w) + (online ? " online" : " offline"));
                Qor::mApp::display->setSize(Qor::mSize<short>(size.w, size.h));
                services.onlinePlay = online;
                std::unique_ptr<char[]> block;
                if (!build(id, block))
                    continue;
                if (online) {
                    slotsChatDialog::show(g_client->state, true);
                    ASSERT_NE(slotsChatDialog::activeDlg(), nullptr);
                }
                ASSERT_NE(g_client->state.inputHandler(), nullptr);
                int low = size.h, high = 0;
                for (shownPicture const& p : shownPictures()) {
                    low = std::min<int>(low, p.at.y);
                    high = std::max(high, p.at.y + p.at.height);
                }
                bool fits = high - low <= size.h;
                // The window widens to hold the art and the column side by
                // side, online for the chat and the panel, offline for the
                // pinned panel alone; its height stays.
                int column = navigating.chatFrameWidth();
                Qor::mSize<short> window = Qor::mApp::display->getSize();
                int panel = pinnedPanelWidth();
                Qor::mSize<short> besidePanel(short(std::max<int>(size.w, artSize('8').width + panel)), size.h);
                if (online) {
                    EXPECT_GE(column, slotsChatDialog::activeDlg()->getFrameSize(true).width);
                    // The pinned panel keeps the right edge and the chat stands
                    // left of it: the panel hides none of the chat's lines.
                    EXPECT_GT(panel, 0);
                    Qor::mRect<short> chatAt = slotsChatDialog::activeDlg()->getFrameBounds(true);
                    EXPECT_LE(chatAt.x + chatAt.width, window.width - panel);
                    EXPECT_EQ(window,
                              Qor::mSize<short>(short(std::max<int>(size.w, artSize('8').width + column)), size.h));
                } else {
                    EXPECT_GT(panel, 0);
                    EXPECT_EQ(column, panel);
                    EXPECT_EQ(window, besidePanel);
                }
                for (int button : {0, 1}) {
                    Qor::mAppEvent press(4096, reinterpret_cast<void*>(intptr_t(button)));
                    g_client->state.inputHandler()->onAppEvent(press);
                    std::vector<std::string> wrong = misplaced(window, column, fits, button == 1, button == 0);
                    EXPECT_TRUE(wrong.empty()) << (button ? "Reels: " : "Top: ") << testing::PrintToString(wrong);
                }
                // Without the chat the window still holds the pinned panel.
                delete slotsChatDialog::activeDlg();
                EXPECT_EQ(Qor::mApp::display->getSize(), besidePanel);
            }
        }
    }
}

// The strip's menu button of a line-pay machine stands at the window's top
// beside the column; when Top brings the machine's own top row up there,
// the menu button covers none of its buttons, at either size, online and off.
TEST_F(ListedMachines, TheMenuButtonCoversNoButtonOfTheMachineAfterTopOrReels)
{
    navigate();
    int checked = 0;
    for (short w : {short(800), short(1024)}) {
        for (bool online : {false, true}) {
            for (uint32_t id : {8020u, 8022u, 8019u}) {
                SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(w) + (online ? " online" : " offline"));
                Qor::mApp::display->setSize(Qor::mSize<short>(w, short(w * 3 / 4)));
                services.onlinePlay = online;
                std::unique_ptr<char[]> block;
                if (!build(id, block))
                    continue;
                if (online)
                    slotsChatDialog::show(g_client->state, true);
                ASSERT_NE(g_client->state.inputHandler(), nullptr);
                CSlotMenuButton* menu = stripMenuButton();
                ASSERT_NE(menu, nullptr);
                ++checked;
                for (int button : {0, 1}) {
                    Qor::mAppEvent press(4096, reinterpret_cast<void*>(intptr_t(button)));
                    g_client->state.inputHandler()->onAppEvent(press);
                    Qor::mRect<short> const m = menu->getBounds();
                    for (auto const& [sid, s] : *CSlotSprite::spriteMap()) {
                        if (s == menu || !dynamic_cast<CBtnSprite*>(s) || !s->isVisible() || !s->getBitmap())
                            continue;
                        Qor::mRect<short> r = s->getBounds();
                        EXPECT_TRUE((r &= m).isEmpty()) << (button ? "Reels: " : "Top: ") << "the menu button at ("
                                                        << m.x << "," << m.y << ") covers button " << sid << " at ("
                                                        << s->getBounds().x << "," << s->getBounds().y << ")";
                    }
                }
                delete slotsChatDialog::activeDlg();
            }
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "none of 8019, 8020 and 8022 is in the drawn sample";
}

// The strip's menu button never stands alone above the machine: in a large
// window, after Top and after Reels (which moves a short machine down), it
// stands in its slot in the machine's row wherever that lies whole beside
// the column, or at the window's corner on the machine.
TEST_F(ListedMachines, TheMenuButtonNeverStandsAloneAboveTheMachine)
{
    navigate();
    int checked = 0;
    for (short w : {short(1024), short(800)}) {
        for (bool online : {false, true}) {
            for (uint32_t id : {8022u, 5002u, 8020u}) {
                SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(w) + (online ? " online" : " offline"));
                Qor::mApp::display->setSize(Qor::mSize<short>(w, short(w * 3 / 4)));
                services.onlinePlay = online;
                std::unique_ptr<char[]> block;
                if (!build(id, block))
                    continue;
                CSlotMenuButton* menu = nullptr;
                for (auto const& [sid, s] : *CSlotSprite::spriteMap())
                    menu = menu ? menu : dynamic_cast<CSlotMenuButton*>(s);
                ASSERT_NE(menu, nullptr);
                ++checked;
                for (int button : {0, 1}) {
                    Qor::mAppEvent press(4096, reinterpret_cast<void*>(intptr_t(button)));
                    g_client->state.inputHandler()->onAppEvent(press);
                    mpoint<short> const o = menu->GetOrigin('8', 2), off = CSlotSprite::GetOffset();
                    Qor::mPoint<short> const slot(short(o.x + off.x), short(o.y + off.y));
                    Qor::mSize<short> const room(short(roomBesideColumn()), Qor::mApp::display->getSize().height);
                    if (slot.x < 0 || slot.y < 0 || slot.x + menu->getSize().width > room.width ||
                        slot.y + menu->getSize().height > room.height)
                        continue;
                    EXPECT_GT(menu->getPosition().y + menu->getSize().height, off.y)
                        << (button ? "Reels" : "Top") << ": the menu button at (" << menu->getPosition().x << ","
                        << menu->getPosition().y << ") stands above the machine, its slot at (" << slot.x << ","
                        << slot.y << ")";
                }
                delete slotsChatDialog::activeDlg();
            }
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "none of 8022, 5002 and 8020 is in the drawn sample";
}

// The strip's menu button of a line-pay machine covers none of the
// machine's buttons however the machine's sprites were made: the strip is
// made before the machine's buttons, so the menu button placed as it is made
// cannot see them, and the machine is not always moved after (a layout
// whose location sprite is not found is not). 8022 made at the offset an
// earlier placement left, (-15,10), had MENU at its corner over button 164,
// now and then in the tour.
TEST_F(ListedMachines, TheMenuButtonCoversNoButtonOfAMachineMadeAtAnyOffset)
{
    navigate();
    services.onlinePlay = false;
    int checked = 0;
    for (uint32_t id : {8022u, 8111u, 8112u}) {
        for (mpoint<short> const left : {mpoint<short>(0, 0), mpoint<short>(-15, 10), mpoint<short>(-30, -20)}) {
            SCOPED_TRACE(std::to_string(id) + " made at (" + std::to_string(left.x) + "," + std::to_string(left.y) +
                         ")");
            Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
            std::unique_ptr<char[]> block;
            if (!build(id, block))
                continue;
            ++checked;
            parts().offset = {left.x, left.y};
            buildMachineSprites(session(), *reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get()));
            CSlotMenuButton* menu = nullptr;
            for (auto const& [sid, s] : *CSlotSprite::spriteMap())
                menu = menu ? menu : dynamic_cast<CSlotMenuButton*>(s);
            ASSERT_NE(menu, nullptr);
            Qor::mRect<short> const m = menu->getBounds();
            for (auto const& [sid, s] : *CSlotSprite::spriteMap()) {
                Qor::mRect<short> r = s->getBounds();
                if (s == menu || !dynamic_cast<CBtnSprite*>(s) || !s->isVisible() || !s->getBitmap())
                    continue;
                EXPECT_TRUE((r &= m).isEmpty()) << "the menu button at (" << m.x << "," << m.y << ") covers button "
                                                << sid << " at (" << s->getBounds().x << "," << s->getBounds().y << ")";
            }
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "none of 8022, 8111 and 8112 is in the drawn sample";
}

// A player who scrolled the view with the map's arrows gets the machine's
// top back with "Top" and every reel window whole with "Reels", on every
// family, whether or not its layout has the location sprites.
TEST_F(ListedMachines, TopAndReelsUndoAScrolledView)
{
    navigate();
    services.onlinePlay = false;
    for (short height : {short(600), short(768)}) {
        for (uint32_t id : {8101u, 1001u, 2031u, 3001u, 4001u, 8020u, 6007u, 7001u, 5001u, 8003u}) {
            Qor::mApp::display->setSize(Qor::mSize<short>(1024, height));
            std::unique_ptr<char[]> block;
            if (!build(id, block))
                continue;
            ASSERT_NE(g_client->state.inputHandler(), nullptr);
            for (int button : {0, 1}) {
                for (int arrow : {4, 5}) {
                    SCOPED_TRACE(std::to_string(id) + " at height " + std::to_string(height) +
                                 (button ? " Reels" : " Top") + (arrow == 4 ? " after down" : " after up"));
                    for (int i = 0; i < 12; ++i) {
                        Qor::mAppEvent scroll(4096, reinterpret_cast<void*>(intptr_t(arrow)));
                        g_client->state.inputHandler()->onAppEvent(scroll);
                    }
                    Qor::mAppEvent press(4096, reinterpret_cast<void*>(intptr_t(button)));
                    g_client->state.inputHandler()->onAppEvent(press);
                    int low = height, high = 0;
                    for (shownPicture const& p : shownPictures()) {
                        low = std::min<int>(low, p.at.y);
                        high = std::max(high, p.at.y + p.at.height);
                    }
                    std::vector<std::string> wrong =
                        misplaced(Qor::mApp::display->getSize(), 0, high - low <= height, button == 1, button == 0);
                    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
                }
            }
        }
    }
}

// Full screen cannot widen: where the art, the chat at its stored width and
// the panel do not fit side by side the chat folds to its tab instead of
// narrowing over the art, and the width the player chose stays stored; the
// strip's menu button of a line-pay machine stands beside the docked chat
// in a window, never under it.
TEST_F(ListedMachines, TheChatFoldsInFullScreenAndTheMenuButtonStaysBesideIt)
{
    navigate();
    slotsWriteProfileInt(GetSlotsClientName(), "chatWidth", 200);
    for (short w : {short(1024), short(800)}) {
        short const h = short(w * 3 / 4);
        SCOPED_TRACE(std::to_string(w));
        Qor::mApp::display->mode = Qor::mDisplay::modeNone;
        Qor::mApp::display->setSize(Qor::mSize<short>(w, h));
        Qor::mApp::display->mode = Qor::mDisplay::modeFullScreen;
        services.onlinePlay = true;
        std::unique_ptr<char[]> block;
        if (!build(8020, block))
            GTEST_SKIP() << "machine 8020 is not in the drawn sample";
        slotsChatDialog::show(g_client->state, true);
        ASSERT_NE(slotsChatDialog::activeDlg(), nullptr);
        EXPECT_EQ(Qor::mApp::display->getSize(), Qor::mSize<short>(w, h));
        EXPECT_TRUE(slotsChatDialog::activeDlg()->isFolded());
        EXPECT_FALSE(slotsChatDialog::activeDlg()->isVisible()) << "nothing of the chat over the art";
        // Opened from its tab the chat stands over the machine: nothing of
        // the machine, the strip's menu button neither, draws over it, and
        // the panel still unfolds over it.
        slotsChatDialog::toggleFromTab();
        slotsChatDialog* chat = slotsChatDialog::activeDlg();
        ASSERT_TRUE(chat->isVisible());
        Qor::mLayer* frame = chat->getFrame();
        ASSERT_NE(frame, nullptr);
        Qor::mRect<short> const over = chat->getFrameBounds(true);
        bool past = false, menuMet = false;
        for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext()) {
            past = past || l == frame;
            auto* sprite = dynamic_cast<CSlotSprite*>(l);
            if (!sprite || !sprite->isVisible())
                continue;
            menuMet = menuMet || dynamic_cast<CSlotMenuButton*>(sprite);
            Qor::mRect<short> r(sprite->getPosition(), sprite->getSize());
            EXPECT_FALSE(past && !(r &= over).isEmpty()) << "sprite " << sprite->spriteId() << " over the chat";
        }
        EXPECT_TRUE(menuMet);
        ASSERT_TRUE(g_client && g_client->state.parts.navigation && g_client->state.parts.navigation->panel.layer);
        EXPECT_GT(g_client->state.parts.navigation->panel.layer->getPriority(), frame->getPriority());
        delete slotsChatDialog::activeDlg();
        EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "chatWidth", 0), 200);
    }
    // In a window the chat keeps its width and the window grows.
    Qor::mApp::display->mode = Qor::mDisplay::modeWindow;
    Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
    std::unique_ptr<char[]> block;
    ASSERT_TRUE(build(8020, block));
    slotsChatDialog::show(g_client->state, true);
    ASSERT_NE(slotsChatDialog::activeDlg(), nullptr);
    EXPECT_EQ(slotsChatDialog::activeDlg()->getContentSize().width, 220);
    Qor::mRect<short> chat = slotsChatDialog::activeDlg()->getFrameBounds(false); // with its shadow
    EXPECT_EQ(Qor::mApp::display->getSize().width, 800 + chat.width + panelColumnWidth());
    CSlotSprite* menu = stripMenuButton();
    ASSERT_NE(menu, nullptr);
    EXPECT_LE(menu->getPosition().x + menu->getSize().width, chat.x);
    delete slotsChatDialog::activeDlg();
    EXPECT_EQ(Qor::mApp::display->getSize(), Qor::mSize<short>(1024, 768));
}

// On a real 800x600 or 1024x768 screen the chat rests folded to its tab
// where the machine and the chat do not fit side by side; opened (or docked
// where they fit), it covers none of the machine's buttons, meters and reels or all
// of them (a page in the machine's place), never some with the rest beside
// it to be pressed half seen. Folded again, nothing of it is left over the
// machine. 4001 fills its art to the right edge, 1001 has its win plate,
// PICK buttons and name plate there.
TEST_F(ListedMachines, AChatOpenedWithoutRoomBesideTheMachineCoversNoneOrAllOfIt)
{
    navigate();
    slotsWriteProfileInt(GetSlotsClientName(), "chatWidth", 200);
    int checked = 0;
    for (short w : {short(800), short(1024)}) {
        for (uint32_t id : {4001u, 1001u}) {
            short const h = short(w * 3 / 4);
            SCOPED_TRACE(std::to_string(id) + " on a " + std::to_string(w) + " screen");
            Qor::mApp::display->mode = Qor::mDisplay::modeNone;
            Qor::mApp::display->setSize(Qor::mSize<short>(w, h));
            Qor::mApp::display->availRect = Qor::mRect<short>(0, 0, w, h);
            Qor::mApp::display->mode = Qor::mDisplay::modeWindow;
            services.onlinePlay = true;
            std::unique_ptr<char[]> block;
            if (!build(id, block))
                continue;
            ++checked;
            slotsChatDialog::show(g_client->state, true);
            slotsChatDialog* chat = slotsChatDialog::activeDlg();
            ASSERT_NE(chat, nullptr);
            bool const folded = chat->isFolded();
            if (folded)
                slotsChatDialog::toggleFromTab();
            ASSERT_TRUE(chat->isVisible());
            Qor::mRect<short> const over = chat->getFrameBounds(true);
            Qor::mRect<short> const window(0, 0, Qor::mApp::display->getSize().width,
                                           Qor::mApp::display->getSize().height);
            EXPECT_GE(chat->getContentSize().width - 20, 200) << "the lines at least their stored width";
            std::vector<std::string> under, beside;
            for (auto const& [sid, s] : *CSlotSprite::spriteMap()) {
                bool const part = dynamic_cast<CBtnSprite*>(s) || dynamic_cast<CReel*>(s) ||
                                  (dynamic_cast<CNumSprite*>(s) && !dynamic_cast<NavBankrollSprite*>(s));
                Qor::mRect<short> const r = s->getBounds();
                if (!part || !s->isVisible() || !s->getBitmap() || (Qor::mRect<short>(r) &= window).isEmpty())
                    continue;
                bool const inside = r.x >= over.x && r.y >= over.y && r.x + r.width <= over.x + over.width &&
                                    r.y + r.height <= over.y + over.height;
                (inside ? under : beside).push_back(std::to_string(sid));
                if (!inside && !(Qor::mRect<short>(r) &= over).isEmpty())
                    ADD_FAILURE() << "sprite " << sid << " at (" << r.x << "," << r.y << ") is cut by the chat";
            }
            EXPECT_TRUE(under.empty() || beside.empty())
                << under.size() << " parts under the open chat, " << beside.size() << " beside it";
            if (folded) {
                slotsChatDialog::toggleFromTab();
                EXPECT_FALSE(chat->isVisible());
            }
            delete slotsChatDialog::activeDlg();
        }
    }
    Qor::mApp::display->availRect = Qor::mRect<short>();
    if (checked == 0)
        GTEST_SKIP() << "neither 4001 nor 1001 is in the drawn sample";
}

// Offline, pinning the panel widens the window by the panel and unpinning
// gives the width back; the machine stays clear of the pinned panel. Where
// the window cannot hold the panel beside the art (full screen, a window on
// a screen of the art's width) the pinned panel rests folded, unfolding
// only under the pointer, and the window keeps its size.
TEST_F(ListedMachines, APinnedPanelWidensAWindowOrRestsFoldedWhereItHasNoRoom)
{
    navigate();
    services.onlinePlay = false;
    std::unique_ptr<char[]> block;
    ASSERT_TRUE(build(1001, block));
    ASSERT_TRUE(g_client && g_client->state.parts.navigation);
    NavPanel& panel = g_client->state.parts.navigation->panel;
    Qor::mSize<short> const chosen(800, 600);
    struct roomCase {
        char const* what;
        bool fullScreen;
        short screenWidth; // 0: no limit
        bool fits;
    } const cases[] = {{"window", false, 0, true},
                       {"full screen", true, 0, false},
                       {"window on an 800x600 screen", false, 800, false}};
    for (roomCase const& c : cases) {
        SCOPED_TRACE(c.what);
        Qor::mApp::display->mode = Qor::mDisplay::modeNone;
        Qor::mApp::display->setSize(chosen);
        Qor::mApp::display->availRect = Qor::mRect<short>(0, 0, c.screenWidth, c.screenWidth ? 600 : 0);
        Qor::mApp::display->mode = c.fullScreen ? Qor::mDisplay::modeFullScreen : Qor::mDisplay::modeWindow;
        panel.setLocked(false);
        EXPECT_EQ(Qor::mApp::display->getSize(), chosen);
        panel.setLocked(true);
        EXPECT_TRUE(panel.pinned) << "the player's choice stays";
        EXPECT_EQ(panel.restsOpen(), c.fits);
        EXPECT_EQ(panel.layer->unfolded, c.fits);
        int width = pinnedPanelWidth();
        Qor::mSize<short> window = Qor::mApp::display->getSize();
        if (c.fits) {
            ASSERT_GT(width, 0);
            EXPECT_EQ(window, Qor::mSize<short>(short(artSize('8').width + width), chosen.height));
            for (shownPicture const& p : shownPictures())
                EXPECT_LE(p.at.x + p.at.width, window.width - width) << p.name;
        } else {
            EXPECT_EQ(width, 0);
            EXPECT_EQ(window, chosen);
        }
        panel.setLocked(false);
        EXPECT_EQ(Qor::mApp::display->getSize(), chosen);
    }
    Qor::mApp::display->availRect = Qor::mRect<short>();
}

// The machine follows every change of the window's size, up and down, as a
// display switch and its revert make them: in the taller window its reels
// are whole, and back at the first size every picture stands where it stood
// before the switch (the reels and the buttons inside the window again).
TEST_F(ListedMachines, TheMachineFollowsEveryDisplaySwitchUpAndDown)
{
    navigate();
    services.onlinePlay = false;
    auto switchTo = [](Qor::mSize<short> size, int rez) {
        Qor::mApp::display->setSize(size);
        Qor::mApp::display->rez = rez;
        Qor::mSysEvent changed(Qor::mSysEvent::seDisplayChanged, nullptr);
        g_client->state.inputHandler()->onSysEvent(changed);
    };
    auto placesOf = [] {
        std::vector<std::string> out;
        for (shownPicture const& p : shownPictures())
            out.push_back(p.name + " at (" + std::to_string(p.at.x) + "," + std::to_string(p.at.y) + ")");
        return out;
    };
    int checked = 0;
    for (uint32_t id : {1001u, 4001u, 8020u, 5002u, 2031u, 3001u, 8101u}) {
        SCOPED_TRACE(id);
        Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
        Qor::mApp::display->rez = Qor::mDisplay::rez800x600;
        std::unique_ptr<char[]> block;
        if (!build(id, block))
            continue;
        ++checked;
        ASSERT_NE(g_client->state.inputHandler(), nullptr);
        std::vector<std::string> const before = placesOf();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("switch " + std::to_string(round));
            switchTo(Qor::mSize<short>(1024, 768), Qor::mDisplay::rez1024x768);
            EXPECT_TRUE(misplaced(Qor::mApp::display->getSize(), 0, false, true, false).empty())
                << "1024x768: "
                << testing::PrintToString(misplaced(Qor::mApp::display->getSize(), 0, false, true, false));
            switchTo(Qor::mSize<short>(800, 600), Qor::mDisplay::rez800x600);
            EXPECT_EQ(placesOf(), before) << "back at 800x600";
        }
    }
    EXPECT_GT(checked, 0);
}

// The map box hides no button and no meter of a machine: where the machine
// has them at the top left, the map stands lower down the left edge.
TEST_F(ListedMachines, TheMapHidesNoButtonOrMeter)
{
    navigate();
    int checked = 0;
    // The machines with a button at the top left (PICK 4, 5 or 2 there), and
    // 1001 with none.
    for (uint32_t id : {4001u, 8020u, 2033u, 3025u, 4009u, 5002u, 6004u, 8011u, 8115u, 1001u}) {
        SCOPED_TRACE(id);
        std::unique_ptr<char[]> block;
        if (!build(id, block))
            continue;
        ++checked;
        ASSERT_TRUE(g_client && g_client->state.parts.navigation && g_client->state.parts.navigation->map.layer);
        Qor::mRect<short> const map = g_client->state.parts.navigation->map.layer->getBounds();
        EXPECT_EQ(map.x, 0);
        for (auto const& [sid, s] : *CSlotSprite::spriteMap()) {
            bool const pressable =
                dynamic_cast<CBtnSprite*>(s) || (dynamic_cast<CNumSprite*>(s) && !dynamic_cast<NavBankrollSprite*>(s));
            if (!pressable || !s->isVisible() || !s->getBitmap())
                continue;
            Qor::mRect<short> const r = s->getBounds();
            EXPECT_FALSE(r.x < map.x + map.width && map.x < r.x + r.width && r.y < map.y + map.height &&
                         map.y < r.y + r.height)
                << "sprite " << sid << " at (" << r.x << "," << r.y << ") under the map at y " << map.y;
        }
    }
    EXPECT_GT(checked, 0);
}

// Every button of every machine lies on the machine (inside its backdrop,
// the pictures it draws first), and a picture no larger than a button (a
// lamp, a label) lies wholly under it or wholly beside it: a row of buttons
// over half a row of lamps, or a button past the frame's edge, is a machine
// put together wrong.
TEST_F(ListedMachines, EveryButtonLiesOnTheMachineAndWhollyOnOrOffEachPicture)
{
    size_t count = 0;
    int built = 0;
    auto const* all = slotsServerNS::allMachines(count);
    auto text = [](char const* what, short id, Qor::mRect<short> const& r) {
        return std::string(what) + " " + std::to_string(id) + " at (" + std::to_string(r.x) + "," +
               std::to_string(r.y) + ") " + std::to_string(r.width) + "x" + std::to_string(r.height);
    };
    for (size_t m = 0; m < count; ++m) {
        std::unique_ptr<char[]> block;
        SCOPED_TRACE(all[m].id);
        if (!build(all[m].id, block))
            continue;
        ++built;
        auto const& l = *reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get());
        auto shown = [](short id, Qor::mRect<short>& r) {
            CSlotSprite* s = CSlotSprite::Find(id);
            if (!s || !s->isVisible() || !s->getBitmap())
                return false;
            r = s->getBounds();
            return r.width > 0 && r.height > 0;
        };
        // The backdrop's extent, and the other plain pictures.
        int left = 1 << 15, top = 1 << 15, right = -(1 << 15), bottom = -(1 << 15);
        std::vector<std::pair<short, Qor::mRect<short>>> pictures;
        for (int i = 0; i < l.nSprites; ++i) {
            Qor::mRect<short> r;
            if (!shown(l.sprites[i].spriteId, r) || (l.sprites[i].flags & lfTile))
                continue;
            if (l.sprites[i].priority == 0) {
                left = std::min<int>(left, r.x), top = std::min<int>(top, r.y);
                right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
            } else {
                pictures.push_back({l.sprites[i].spriteId, r});
            }
        }
        for (int i = 0; i < l.nButtons; ++i) {
            short const id = l.buttons[i].sprite.spriteId;
            Qor::mRect<short> b;
            if (l.buttons[i].sprite.suitcase == 0 || (l.buttons[i].sprite.flags & lfNoEdge) || !shown(id, b))
                continue;
            EXPECT_TRUE(b.x >= left && b.y >= top && b.x + b.width <= right && b.y + b.height <= bottom)
                << text("button", id, b) << " off the machine's backdrop (" << left << "," << top << ")-(" << right
                << "," << bottom << ")";
            for (auto const& [pid, p] : pictures) {
                if (p.width > b.width || p.height > b.height)
                    continue;
                bool const meets =
                    b.x < p.x + p.width && p.x < b.x + b.width && b.y < p.y + p.height && p.y < b.y + b.height;
                bool const under =
                    p.x >= b.x && p.y >= b.y && p.x + p.width <= b.x + b.width && p.y + p.height <= b.y + b.height;
                EXPECT_TRUE(!meets || under) << text("button", id, b) << " half over " << text("picture", pid, p);
            }
        }
    }
    EXPECT_EQ(built, kSampleArt ? 10 : int(count));
}

// A number display draws its digits and nothing else: the canvas beside a
// short figure lets the machine's art show through (no opaque box), on every
// machine of the sample.
TEST_F(ListedMachines, NumberDisplaysLeaveTheArtBesideTheirDigits)
{
    for (uint32_t id : {8101u, 1001u, 2031u, 3001u, 4001u, 8020u}) {
        SCOPED_TRACE(id);
        std::unique_ptr<char[]> block;
        if (!build(id, block))
            continue;
        auto const& layout = *reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get());
        for (int i = 0; i < layout.nNumbers; ++i) {
            auto* n = dynamic_cast<CNumSprite*>(CSlotSprite::Find(layout.numbers[i].sprite.spriteId));
            ASSERT_NE(n, nullptr);
            n->ShowNumber(7, false, 0, 0);
            Qor::mBitmap* canvas = n->getBitmap();
            ASSERT_NE(canvas, nullptr);
            Qor::mSize<short> z = canvas->getSize();
            ASSERT_GT(n->GetActualSize(0).width, 0);
            ASSERT_LT(n->GetActualSize(0).width, z.width / 2);
            // Right-justified: the left half is free, the right end holds the '7'.
            for (short y = 0; y < z.height; y += 3)
                EXPECT_EQ(canvas->getPixel(Qor::mPoint<short>(1, y)).alpha(), 0) << "number " << n->spriteId();
            // The digit pictures are clear around their ink: the '7' shows
            // as drawn pixels somewhere in the rightmost digit's width.
            int inked = 0;
            for (short x = short(z.width - n->GetActualSize(0).width); x < z.width; ++x)
                for (short y = 0; y < z.height; ++y)
                    inked += canvas->getPixel(Qor::mPoint<short>(x, y)).alpha() == 255;
            EXPECT_GT(inked, 4) << "number " << n->spriteId();
        }
    }
}

// Machine 2001 has one meter in seven pictures: it is the main one, runs
// from the build, and follows the server's jackpot records and the current
// machine.
TEST_F(ListedMachines, TheMainMeterOf2001FollowsTheServer)
{
    std::unique_ptr<char[]> block;
    if (!build(2001, block))
        GTEST_SKIP() << "machine 2001 is not in the drawn sample";
    ASSERT_NE(mainMeter(), nullptr);
    EXPECT_TRUE(mainMeter()->m_running);
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()).inCents(), 50000000);

    tag_SLOTS_JPSTARTTIME jp{};
    jp.machineId = 2001;
    jp.shownAmount = 700000;
    jp.baseAmount = 800000;
    conn.deliver(qvIdOf<tag_SLOTS_JPSTARTTIME>.wire, &jp);
    EXPECT_FALSE(mainMeter()->m_running);
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()).inCents(), 700000);
    UpdateMachineId(g_client->state, 2001); // the machine shows: on from the server's base
    EXPECT_TRUE(mainMeter()->m_running);
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()).inCents(), 800000);

    tag_SLOTS_SOME1ELSEJP other{};
    other.machineId = 2001;
    other.amount = 100000;
    other.winner = const_cast<char*>("bo");
    conn.deliver(qvIdOf<tag_SLOTS_SOME1ELSEJP>.wire, &other);
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()).inCents(), 100000);
    UpdateMachineId(g_client->state, 0);
    EXPECT_FALSE(mainMeter()->m_running);
    other.machineId = 2002; // another machine's jackpot leaves this one alone
    conn.deliver(qvIdOf<tag_SLOTS_SOME1ELSEJP>.wire, &other);
    EXPECT_FALSE(mainMeter()->m_running);
}

// The time from the press until the last reel rests, on the manual clock in
// 20-ms ticks, for a machine of each family spun as the shell spins it
// (reel r planned 1,000 + 400 r ms at speed 40) onto 24 stops drawn from
// its strips: at Normal every spin of three reels rests within 3.3 s and of
// five within 5.5 s, and on the mean Fast rests clearly before Normal and
// Normal clearly before Slow.
TEST_F(ListedMachines, SpinsRestAtAPlayersPaceInEveryFamily)
{
    struct family {
        uint32_t id;
        int normalMostMs;
    };
    family const families[] = {
        {1001, 3300}, {8101, 3300}, {2001, 3300}, {8020, 5500}, {8022, 5500}, {3001, 5500}, {4001, 5500},
    };
    for (family const& f : families) {
        SCOPED_TRACE(f.id);
        std::unique_ptr<char[]> block;
        if (!build(f.id, block, true)) {
            EXPECT_TRUE(kSampleArt) << "not built";
            continue;
        }
        int const reels = CReel::count(session());
        ASSERT_GT(reels, 0);
        double meanMs[3] = {};
        int mostMs[3] = {};
        for (int16_t setting : {0, 1, 2}) {
            session().userinfo.spinSpeed = setting;
            uint32_t seed = f.id;
            for (int spin = 0; spin < 24; ++spin) {
                uint32_t const pressed = Qor::mTimer::getCurTime();
                for (int r = 0; r < reels; ++r) {
                    seed = seed * 1103515245u + 12345u;
                    spinReel(session(), r, 1000 + 400 * r, 40,
                             int((seed >> 8) % uint32_t(CReel::at(session(), r)->m_nStops)), false);
                }
                for (int tick = 0; CReel::spinningCount(session()) > 0 && tick < 5000; ++tick) {
                    testkit::advance(20);
                    if (CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running)
                        CIdleDisp::TheIdle()->onIdle();
                }
                ASSERT_EQ(CReel::spinningCount(session()), 0) << "setting " << setting << ", spin " << spin;
                int const ms = int(Qor::mTimer::getCurTime() - pressed);
                meanMs[setting] += ms / 24.0;
                mostMs[setting] = std::max(mostMs[setting], ms);
            }
        }
        char figures[160];
        std::snprintf(figures, sizeof figures, "%d reels: slow %.0f/%d, normal %.0f/%d, fast %.0f/%d ms (mean/most)",
                      reels, meanMs[0], mostMs[0], meanMs[1], mostMs[1], meanMs[2], mostMs[2]);
        RecordProperty("rest_" + std::to_string(f.id), figures);
        EXPECT_LE(mostMs[1], f.normalMostMs);
        EXPECT_LT(meanMs[2] * 100, meanMs[1] * 90) << meanMs[2] << " against " << meanMs[1];
        EXPECT_GT(meanMs[0] * 100, meanMs[1] * 110) << meanMs[0] << " against " << meanMs[1];
    }
}

} // namespace listed_unit
