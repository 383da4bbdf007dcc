// The client sprite base and its kinds: positions for each art letter and
// display size, the display offset with its edge clamps, the shadow chain,
// hiding, the buttons' pictures and anchoring, and the number displays.
#include "machineKit.h"

#include <climits>

#include "btnSprite.h"
#include "numSprite.h"
#include "spriteUtil.h"

namespace sprites_unit {

using namespace machinekit;

class Sprites : public MachineTest {};

TEST_F(Sprites, OriginsAndTranslationAcrossArtAndDisplaySizes)
{
    struct originCase {
        char art;
        int rez;
        short x, y, wantX, wantY;
    };
    originCase const origins[] = {
        {'8', 4, 10, 20, 122, 104},                                                   // half of 224 x 168 added
        {'8', 2, 10, 20, 10, 20},   {'1', 2, 0, 0, -112, -84}, {'6', 64, 5, 5, 5, 5}, // a wide size counts as 640x480
        {'1', 1, 0, 0, -192, -144},
    };
    for (auto const& c : origins) {
        SCOPED_TRACE(std::string(1, c.art) + " " + std::to_string(c.rez));
        CSlotSprite* s = make(spriteInfo(5, 0, -1, 0x1, c.x, c.y));
        mpoint<short> o = s->GetOrigin(c.art, c.rez);
        EXPECT_EQ(o.x, c.wantX);
        EXPECT_EQ(o.y, c.wantY);
        delete s;
    }
    struct translateCase {
        char art;
        int rez;
        short wantX, wantY;
    };
    translateCase const moves[] = {{'6', 4, 192, 144}, {'1', 2, -112, -84}, {'6', 64, 0, 0}, {'8', 0, 0, 0}};
    for (auto const& c : moves) {
        mpoint<short> p;
        TranslatePosition(p, c.art, c.rez);
        EXPECT_EQ(p.x, c.wantX) << c.art << c.rez;
        EXPECT_EQ(p.y, c.wantY) << c.art << c.rez;
    }
    temp_artrez = '6';
    mpoint<short> back(80, 60);
    UnTranslatePosition(back);
    EXPECT_EQ(back, mpoint<short>(0, 0));
}

TEST_F(Sprites, OffsetClampsAtTheEdgesAndMovesEverySpriteOnce)
{
    struct offsetCase {
        short topY; // the top edge sprite's '8' origin y
        short wantY;
        int offsetY, result;
    };
    offsetCase const cases[] = {{-30, 50, 30, -10000}, {-80, 50, 50, 50}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.topY);
        parts().offset = {};
        CSlotSprite* top = make(spriteInfo(3, 0, -1, 0x101, 0, c.topY));
        EXPECT_EQ(parts().spidTopmost, 3);
        int r = CSlotSprite::SetOffset(mpoint<short>(0, c.wantY), '8', 2, false);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(parts().offset.y, c.offsetY);
        EXPECT_EQ(top->getPosition().y, short(c.topY + c.offsetY));
        delete top;
        EXPECT_EQ(parts().spidTopmost, 0);
    }

    // No edge sprites: x stays 0, y is the request; the same request again
    // moves nothing and raises no script event.
    parts().offset = {};
    CSlotSprite* s = make(spriteInfo(7, 0, -1, 0x1, 40, 40));
    seamsLog.log.clear();
    EXPECT_EQ(CSlotSprite::SetOffset(mpoint<short>(99, -20), '8', 2, false), -20);
    EXPECT_EQ(parts().offset.x, 0);
    EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(40, 20));
    EXPECT_EQ(seamsLog.countOf("event 22 0"), 1u);
    CSlotSprite::SetOffset(mpoint<short>(0, -20), '8', 2, false);
    EXPECT_EQ(seamsLog.countOf("event 22 0"), 1u);
    EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(40, 20));
}

TEST_F(Sprites, BottomEdgeClampsWhenTheArtWouldLeaveAGap)
{
    art("common", {{800, 100}});
    CSlotSprite* bottom = createSprite(session(), spriteInfo(4, 3, 0, 0x201, 0, 400), nullptr);
    ASSERT_NE(bottom, nullptr);
    // Its bottom at 400 + 100 - 50 = 450 is above 600: pulled down to the edge.
    EXPECT_EQ(CSlotSprite::SetOffset(mpoint<short>(0, -50), '8', 2, false), 10000);
    EXPECT_EQ(parts().offset.y, 100);
}

TEST_F(Sprites, ShadowChainsCarryPicturesAndVisibilityAndStopWhereTheyLoop)
{
    CSlotSprite* a = make(spriteInfo(1, 0, -1, 0x1));
    CSlotSprite* b = make(spriteInfo(2, 0, -1, 0x1));
    CSlotSprite* c = make(spriteInfo(3, 0, -1, 0x1));
    a->m_shadowId = 2;
    b->m_shadowId = 3;
    c->m_shadowId = 1; // back to the start: each sprite is visited once
    Qor::mBitmap* pic = picture(30, 20);
    Qor::mRect<short> part(0, 0, 10, 10);
    a->setBitmap(pic, &part);
    EXPECT_EQ(a->getSize(), Qor::mSize<short>(10, 10));
    EXPECT_EQ(b->getBitmap(), pic);
    EXPECT_EQ(c->getSize(), Qor::mSize<short>(30, 20)); // shadows show the whole picture
    a->setVisible(false);
    EXPECT_FALSE(c->m_status & ssVisible);
    pic->release();
}

// How many client sprites of the id the display holds: a sprite left there
// is drawn. (A removed sprite leaves a placeholder until the next update.)
static int drawnWithId(short id)
{
    int n = 0;
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        n += dynamic_cast<CSlotSprite*>(l) && l->getId() == uint32_t(uint16_t(id));
    return n;
}

TEST_F(Sprites, ANewSpriteOfAnIdReplacesTheOldOneAndEdgesStayWithTheirHolder)
{
    // Two sprites of one id: the later one is found, the older one is gone
    // from the display (a leaked sprite would stay drawn).
    CSlotSprite* first = make(spriteInfo(2, 0, -1, 0x1));
    (void)first;
    CSlotSprite* again = make(spriteInfo(2, 0, -1, 0x1));
    EXPECT_EQ(CSlotSprite::Find(2), again);
    EXPECT_EQ(drawnWithId(2), 1);
    delete again;
    EXPECT_EQ(drawnWithId(2), 0);

    // The edge slot belongs to the sprite named in it.
    struct edgeCase {
        uint16_t edge;
        short* slot;
    };
    edgeCase const edges[] = {{lfTop, &parts().spidTopmost},
                              {lfBottom, &parts().spidBotmost},
                              {lfLeft, &parts().spidLeftmost},
                              {lfRight, &parts().spidRightmost}};
    for (auto const& e : edges) {
        SCOPED_TRACE(e.edge);
        CSlotSprite* older = make(spriteInfo(3, 0, -1, uint16_t(0x1 | e.edge)));
        CSlotSprite* newer = make(spriteInfo(4, 0, -1, uint16_t(0x1 | e.edge)));
        EXPECT_EQ(*e.slot, 4);
        delete older;
        EXPECT_EQ(*e.slot, 4);
        make(spriteInfo(4, 0, -1, uint16_t(0x1 | e.edge))); // replaces `newer`
        EXPECT_EQ(*e.slot, 4);
        (void)newer;
        delete CSlotSprite::Find(4);
        EXPECT_EQ(*e.slot, 0);
    }
}

TEST_F(Sprites, AScriptDeletingTheTileWhileTheOffsetMovesIsHarmless)
{
    art("common", {{64, 64}});
    CSlotSprite* tile = createSprite(session(), spriteInfo(30, 3, 0, 0x10), nullptr);
    ASSERT_NE(tile, nullptr);
    make(spriteInfo(31, 0, -1, 0x1, 40, 40));
    ASSERT_EQ(Qor::mApp::display->getBgTile(), tile);
    seamsLog.onScriptEvent = [](int event, int) {
        if (event == 22)
            DeleteExistingSprite(30);
    };
    EXPECT_EQ(CSlotSprite::SetOffset(mpoint<short>(0, -20), '8', 2, false), -20);
    EXPECT_EQ(seamsLog.countOf("event 22 0"), 1u);
    EXPECT_EQ(CSlotSprite::Find(30), nullptr);
    EXPECT_EQ(Qor::mApp::display->getBgTile(), nullptr);

    // A script that puts a new tile in its place: that one is the display's.
    createSprite(session(), spriteInfo(30, 3, 0, 0x10), nullptr);
    seamsLog.onScriptEvent = [](int event, int) {
        if (event == 22)
            createSprite(session(), spriteInfo(30, 3, 0, 0x10), nullptr);
    };
    EXPECT_EQ(CSlotSprite::SetOffset(mpoint<short>(0, -40), '8', 2, false), -40);
    ASSERT_NE(CSlotSprite::Find(30), nullptr);
    EXPECT_EQ(Qor::mApp::display->getBgTile(), CSlotSprite::Find(30));
    seamsLog.onScriptEvent = nullptr;
}

TEST_F(Sprites, ATileTheModuleDidNotMakeLeavesTheDisplayButStaysItsOwners)
{
    // The lobby's backdrop tile: the lobby frees it once the game has gone.
    struct lobbyTile final : Qor::mSprite {
        bool* gone;
        explicit lobbyTile(bool* g) : Qor::mSprite(2, nullptr, nullptr), gone(g) {}
        ~lobbyTile() override { *gone = true; }
    };
    art("common", {{64, 64}});
    bool gone = false;
    auto* lobbys = new lobbyTile(&gone);
    Qor::mApp::display->setBgTile(lobbys);

    CSlotSprite* first = createSprite(session(), spriteInfo(30, 3, 0, 0x10), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Qor::mApp::display->getBgTile(), first);
    EXPECT_FALSE(gone);
    EXPECT_EQ(lobbys->getParent(), nullptr);

    // A later tile of the module's own replaces and frees the first.
    CSlotSprite* second = createSprite(session(), spriteInfo(31, 3, 0, 0x10), nullptr);
    EXPECT_EQ(CSlotSprite::Find(30), nullptr);
    EXPECT_EQ(Qor::mApp::display->getBgTile(), second);
    EXPECT_FALSE(gone);
    delete lobbys;
    EXPECT_TRUE(gone);
}

TEST_F(Sprites, HidingTwiceAndShowingOnceRestoresPictureAndVisibility)
{
    art("common", {{40, 30}, {12, 12}});
    CSlotSprite* s = createSprite(session(), spriteInfo(9, 3, 0, 0x1), nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    s->Hide(true);
    s->Hide(true);
    EXPECT_EQ(s->getBitmap(), nullptr);
    EXPECT_FALSE(s->isVisible());
    s->Hide(false);
    ASSERT_NE(s->getBitmap(), nullptr);
    EXPECT_EQ(s->getSize(), Qor::mSize<short>(40, 30));
    EXPECT_TRUE(s->m_status & ssVisible);
}

TEST_F(Sprites, PlainSpritesTakeOnlyTheirKindAndSharePictures)
{
    art("common", {{16, 16}, {8, 8}});
    struct kindCase {
        uint16_t flags;
        bool made;
    };
    kindCase const kinds[] = {{0x101, true}, {0x10, true}, {0x1, true}, {0x41, false}, {0x21, false}, {0x0, false}};
    for (auto const& k : kinds) {
        CSlotSprite* s = createSprite(session(), spriteInfo(20, 3, 0, k.flags), nullptr);
        EXPECT_EQ(s != nullptr, k.made) << std::hex << k.flags;
        delete s;
    }
    std::map<unsigned, Qor::mBitmap*> cache;
    CSlotSprite* a = createSprite(session(), spriteInfo(21, 3, 1, 0x1), &cache);
    CSlotSprite* b = createSprite(session(), spriteInfo(22, 3, 1, 0x1), &cache);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getBitmap(), b->getBitmap());
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.count(3u + 65536u * 1u), 1u);
    for (auto& [k, bm] : cache)
        bm->release();
    // An archive that does not load gives no sprite.
    EXPECT_EQ(createSprite(session(), spriteInfo(23, 5, 0, 0x1), nullptr), nullptr);
}

TEST_F(Sprites, ButtonsFollowEnablingAndTournamentRequests)
{
    art("common", {{30, 10}, {31, 10}, {32, 10}});
    tag_SLOTS_BTNINFO info{};
    info.sprite = spriteInfo(40, 3, 0, 0x20);
    info.pressedEntry = 1;
    info.disabledEntry = -1;
    auto* b = new CBtnSprite(session(), info);
    EXPECT_EQ(b->getSize().width, 30);
    b->Enable(false);
    EXPECT_EQ(b->getBitmap(), nullptr);
    b->Enable(true);
    ASSERT_NE(b->getBitmap(), nullptr);
    EXPECT_EQ(b->getSize().width, 30);

    session().setFlag(sfTournament);
    b->m_disabledImage = 2;
    b->Enable(false);
    EXPECT_EQ(b->getSize().width, 32);
    b->Enable(true); // the picture follows; the sprite stays disabled
    EXPECT_EQ(b->getSize().width, 30);
    EXPECT_FALSE(b->m_status & ssEnabled);
    EXPECT_TRUE(b->m_status & ssWantEnabled);
    session().setFlag(sfTournament, false);
    CSlotSprite::TourEnable(false);
    EXPECT_TRUE(b->m_status & ssEnabled);
}

// A press shows the pressed picture; let go, the button shows the picture
// of its state then: a press that disabled it (SPIN starts a spin on the
// press and disables the controls) leaves it looking disabled, not
// pressable. The pictures' widths tell them apart.
TEST_F(Sprites, AButtonLetGoShowsThePictureOfItsState)
{
    art("common", {{30, 10}, {31, 10}, {32, 10}});
    struct releaseCase {
        char const* what;
        int disabledEntry;
        bool disabledByPress;
        int width; // 0: no picture
    };
    releaseCase const cases[] = {
        {"still enabled", 2, false, 30},
        {"disabled by its press", 2, true, 32},
        {"disabled by its press, without a disabled picture", -1, true, 0},
    };
    short id = 41;
    for (auto const& c : cases) {
        tag_SLOTS_BTNINFO info{};
        info.sprite = spriteInfo(id++, 3, 0, 0x20);
        info.pressedEntry = 1;
        info.disabledEntry = int16_t(c.disabledEntry);
        auto* b = new CBtnSprite(session(), info);
        b->Enable(true);
        b->ShowPressed(true);
        ASSERT_NE(b->getBitmap(), nullptr) << c.what;
        EXPECT_EQ(b->getSize().width, 31) << c.what;
        if (c.disabledByPress)
            b->Enable(false);
        b->ShowPressed(false);
        if (c.width == 0) {
            EXPECT_EQ(b->getBitmap(), nullptr) << c.what;
        } else {
            ASSERT_NE(b->getBitmap(), nullptr) << c.what;
            EXPECT_EQ(b->getSize().width, c.width) << c.what;
        }
    }
}

TEST_F(Sprites, MenuButtonsAnchorToTheDisplayWhateverTheOffset)
{
    art("common", {{50, 20}});
    struct anchorCase {
        uint16_t flags;
        short x, y;
        short wantX, wantY;
    };
    anchorCase const cases[] = {
        {0x40, 100, 100, 212, 184},            // centred: +112, +84
        {0x40 | lfRight, 100, 100, 324, 184},  // right: +224
        {0x40 | lfBottom, 100, 100, 212, 268}, // bottom: +168
        {0x40 | lfLeft | lfTop, 100, 100, 100, 100},
        {0x40 | lfRight, 790, 0, 974, 84}, // flush with the right edge
    };
    Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
    parts().offset = {30, 40};
    for (auto const& c : cases) {
        tag_SLOTS_BTNINFO info{};
        info.sprite = spriteInfo(50, 3, 0, c.flags, c.x, c.y, 31001);
        info.disabledEntry = -1;
        auto* m = new CSlotMenuButton(session(), info);
        EXPECT_EQ(m->getPosition(), Qor::mPoint<short>(c.wantX, c.wantY)) << std::hex << c.flags;
        m->setPosition(Qor::mPoint<short>(7, 7));
        EXPECT_EQ(m->getPosition(), Qor::mPoint<short>(c.wantX, c.wantY));
        delete m;
    }
}

// Digits '0'-'9' 10 x 20 at entries 0-9, a separator 4 x 20 at entry 10.
class Numbers : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        std::vector<std::pair<short, short>> sizes(10, {10, 20});
        sizes.push_back({4, 20});
        sizes.push_back({200, 20}); // a strip of ten cells
        art("common", sizes);
    }
    CNumSprite* number(short width, short justify, short spacing = 2)
    {
        tag_SLOTS_NUMSPRITEINFO info{};
        info.sprite = spriteInfo(60, 3, 0, 0x4, 100, 100);
        for (int i = 0; i < 3; ++i) {
            info.layout[2 * i] = width;
            info.layout[2 * i + 1] = 20;
        }
        info.layout[6] = spacing;
        info.layout[7] = justify;
        info.color = 0xFFFFFFFFu;
        return new CNumSprite(session(), info);
    }
    // The first column of the canvas whose alpha is not zero.
    static int firstInkColumn(CNumSprite& n)
    {
        Qor::mBitmap* b = n.getBitmap();
        unsigned char const* a = b->getAlphaData();
        for (int x = 0; a && x < b->getSize().width; ++x)
            if (a[size_t(x)])
                return x;
        return -1;
    }
};

TEST_F(Numbers, SeparatedFiguresMeasureAndRightJustify)
{
    CNumSprite* n = number(60, 2);
    n->SetSeparator(10, ',');
    n->setText("1,234", false, 0);
    EXPECT_EQ(n->GetActualSize(0).width, 52);
    EXPECT_EQ(n->GetActualSize(0).height, 19); // one less than the tallest picture
    EXPECT_EQ(firstInkColumn(*n), 8);

    n->setText("12", false, 0);
    EXPECT_EQ(n->GetActualSize(0).height, 19);
    EXPECT_EQ(n->GetActualSize(0).width, 22);
}

TEST_F(Numbers, ShownNumbersAsText)
{
    struct showCase {
        int value;
        char separator;
        char const* text;
    };
    showCase const cases[] = {
        {1234567, ',', "1,234,567"},
        {-1000, ',', "-1,000"},
        {-1000, 0, "-1000"},
        {999, ',', "999"},
        {INT_MIN, ',', "-2,147,483,648"}, // the most negative value keeps its digits
        {0, ',', "0"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(CNumSprite::numberText(c.value, c.separator), c.text) << c.value;

    // What the sprite says it drew is what reached the canvas.
    CNumSprite* n = number(60, 1);
    n->ShowNumber(0, false, 0, 0);
    EXPECT_EQ(firstInkColumn(*n), -1); // zero is not drawn by default
    EXPECT_FALSE(n->inked());
    parts().showZero = true;
    n->ShowNumber(0, false, 0, 0);
    EXPECT_EQ(firstInkColumn(*n), 0);
    EXPECT_TRUE(n->inked());
    parts().showZero = false;
    n->ShowNumber(7, false, 0, 3); // a justification of 3 draws nothing
    EXPECT_EQ(firstInkColumn(*n), -1);
    EXPECT_FALSE(n->inked());
    EXPECT_EQ(n->m_justify, 3);
}

TEST_F(Numbers, DigitStripsCutEqualCells)
{
    CNumSprite* n = number(60, 1);
    n->SetCharmap('0', '0', 11);
    n->m_nDigits = 10;
    mrect<short> r;
    CSlotSuitcase* sc = CSlotSuitcase::Load(3);
    ASSERT_TRUE(n->GetDigitBitmap(*sc, '7', nullptr, r, false));
    EXPECT_EQ(r, mrect<short>(140, 0, 160, 20));
}

} // namespace sprites_unit
