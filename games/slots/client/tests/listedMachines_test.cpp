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

#include "machineList.h"
#include "numSprite.h"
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
    for (int r = 0; r < CReel::count(); ++r) {
        CReel const& reel = *CReel::m_reels[r];
        for (int i = 0; i < reel.m_nStops; ++i)
            if (reel.m_pStrip[i].nImage >= 0 && !reel.m_pStrip[i].pBitmap)
                out.push_back("reel " + std::to_string(r) + " symbol " + std::to_string(i));
    }
    return out;
}

// Records like the test seams but builds the machine for real.
class buildingSeams : public recordingSeams {
public:
    void buildMachine(tag_SLOTS_MACHINEINFO& l) override { sessionSeams::buildMachine(l); }
};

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
    }
    void TearDown() override
    {
        CSlotSprite::DeleteAll();
        ClientTest::TearDown();
    }
    // Builds machine `id` from its frame; false when its art was not drawn.
    bool build(uint32_t id, std::unique_ptr<char[]>& block)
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
        installMachineList(b.add(id, code, cls->pack, 0, entry->title).record());
        std::string frame = testkit::readFile(dir + "/" + std::to_string(id) + ".8030");
        std::string copy = frame;
        unsigned long wire = 0;
        block.reset(static_cast<char*>(qvDecodeMessage(&copy, &wire)));
        if (!block)
            return false;
        g_waitflags |= wfLayout;
        conn.deliver(frame);
        return true;
    }

    buildingSeams seams;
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
        if (CSlotSprite::sprites)
            for (auto& [id, s] : *CSlotSprite::sprites)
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
        EXPECT_EQ(lastUserinfo().flags, 0x40000010u);
        EXPECT_EQ(lastUserinfo().machineId, int16_t(id));
    }
    // 1001's edges.
    std::unique_ptr<char[]> block;
    ASSERT_TRUE(build(1001, block));
    EXPECT_EQ(CSlotSprite::g_spidLeftmost, 102);
    EXPECT_EQ(CSlotSprite::g_spidRightmost, 103);
    EXPECT_EQ(CSlotSprite::g_spidTopmost, 108);
}

// Machine 2001 has one meter in seven pictures: it is the main one, runs
// from the build, and follows the server's jackpot records and the current
// machine.
TEST_F(ListedMachines, TheMainMeterOf2001FollowsTheServer)
{
    std::unique_ptr<char[]> block;
    if (!build(2001, block))
        GTEST_SKIP() << "machine 2001 is not in the drawn sample";
    ASSERT_NE(g_progbar, nullptr);
    EXPECT_TRUE(g_progbar->m_running);
    EXPECT_EQ(centsOf(g_progbar->getJackpot(Qor::mTimer::getCurTime())), 50000000);

    tag_SLOTS_JPSTARTTIME jp{};
    jp.machineId = 2001;
    jp.shownAmount = 700000;
    jp.baseAmount = 800000;
    conn.deliver(qvIdOf<tag_SLOTS_JPSTARTTIME>.wire, &jp);
    EXPECT_FALSE(g_progbar->m_running);
    EXPECT_EQ(centsOf(g_progbar->getJackpot(Qor::mTimer::getCurTime())), 700000);
    g_client->UpdateMachineId(2001);   // the machine shows: on from the server's base
    EXPECT_TRUE(g_progbar->m_running);
    EXPECT_EQ(centsOf(g_progbar->getJackpot(Qor::mTimer::getCurTime())), 800000);

    tag_SLOTS_SOME1ELSEJP other{};
    other.machineId = 2001;
    other.amount = 100000;
    other.winner = const_cast<char*>("bo");
    conn.deliver(qvIdOf<tag_SLOTS_SOME1ELSEJP>.wire, &other);
    EXPECT_EQ(centsOf(g_progbar->getJackpot(Qor::mTimer::getCurTime())), 100000);
    g_client->UpdateMachineId(0);
    EXPECT_FALSE(g_progbar->m_running);
    other.machineId = 2002;            // another machine's jackpot leaves this one alone
    conn.deliver(qvIdOf<tag_SLOTS_SOME1ELSEJP>.wire, &other);
    EXPECT_FALSE(g_progbar->m_running);
}

} // namespace listed_unit
