// Reel drawing: the cells over the window at an offset, cut to the window,
// the lower rows of the small three-line machines, the substituted image,
// underlays kept when a cell hides, moves that replace each other, and the
// heights and bounds the scripts read.
#include "reelKit.h"

namespace reeldraw_unit {

using namespace reelkit;

// Reel 0 of every test stands at (100, 100) with a 100 x 300 window.
class ReelDraw : public ReelMachine {
protected:
    void SetUp() override
    {
        ReelMachine::SetUp();
        session().userinfo.spinSpeed = 1;
        // Archive 1: nine 100 x 100 symbols, then a 60 x 40 picture and an
        // underlay of 20 x 10.
        std::vector<std::pair<short, short>> pictures(9, {100, 100});
        pictures.push_back({60, 40});
        pictures.push_back({20, 10});
        art("tm", pictures);
        art("tm", pictures, '6');
    }
    static stripSpec pictured(int stops, short start = 4)
    {
        stripSpec s = evenStrip(stops, 100, start);
        for (int i = 0; i < stops; ++i)
            s.images.push_back(short(i % 9));
        return s;
    }
    // "y top+height" of each cell in use (shown, or to be shown once it has
    // a picture: then only its y), in cell order, then the hidden count.
    static std::vector<std::string> cells(int r = 0)
    {
        std::vector<std::string> out;
        int hidden = 0;
        for (ReelSymbolSprite* c : reel(r).m_aCells) {
            if (!c->isVisible() && !c->isShowPending()) {
                ++hidden;
                continue;
            }
            std::string line = std::to_string(c->getPosition().y);
            if (c->getBitmap()) {
                Qor::mRect<short> s = c->getSourceRect();
                line += " " + std::to_string(s.y) + "+" + std::to_string(s.height);
            }
            out.push_back(line);
        }
        out.push_back("hidden " + std::to_string(hidden));
        return out;
    }
    // The art letter now, wherever the script keeps it.
    static void letter(char art) { *CSlotSprite::g_artrez = art; }
};

TEST_F(ReelDraw, CellsFollowTheOffsetAndAreCutToTheWindow)
{
    build({pictured(9)});
    // Pictures are drawn one row short (their bottom is the height less one).
    EXPECT_EQ(cells(), (std::vector<std::string>{"200 0+99", "100 0+99", "300 0+99", "hidden 6"}));
    EXPECT_EQ(reel(0).m_pRowBelow, reel(0).m_aCells[2]);
    call("OffsetReelSymbol", {0, 30});
    EXPECT_EQ(cells(), (std::vector<std::string>{"230 0+99", "130 0+99", "100 70+29", "330 0+70", "hidden 5"}));
    EXPECT_EQ(reel(0).m_aCells[0]->getPosition().x, 100);
    EXPECT_EQ(reel(0).m_pRowBelow, reel(0).m_aCells[3]);
}

TEST_F(ReelDraw, EntriesWithoutPicturesTakeTheirOwnHeight)
{
    build({evenStrip(9, 100, 4)});
    call("OffsetReelSymbol", {0, 30});
    EXPECT_EQ(cells(), (std::vector<std::string>{"230", "130", "100", "330", "hidden 5"}));
}

TEST_F(ReelDraw, SmallThreeLineMachinesDrawTheLowerRowsOnePixelDown)
{
    struct rowCase {
        int16_t machine;
        int32_t lines;
        char art;
        int below;
    };
    rowCase const cases[] = {
        {2046, 3, '8', 201}, {2046, 3, '6', 200}, {2046, 5, '8', 200}, {3001, 3, '8', 200}, {2000, 3, '8', 201},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.machine) + " " + c.art);
        build({pictured(9)}, 0x80, c.machine, c.lines);
        letter(c.art);
        reel(0).Reload(0, 2);
        short top = reel(0).getPosition().y;
        EXPECT_EQ(reel(0).m_pRowBelow->getPosition().y - top, c.below);
        EXPECT_EQ(reel(0).m_aCells[0]->getPosition().y - top, 100);
    }
}

TEST_F(ReelDraw, NoMoreThanNineCellsAndNoneWithoutAStrip)
{
    build({evenStrip(40, 20), evenStrip(0)});
    std::vector<std::string> c = cells(0);
    EXPECT_EQ(c.back(), "hidden 0");
    EXPECT_EQ(cells(1), std::vector<std::string>{"hidden 9"});
    call("SpinReel", {1, 1000, 20, 0, 0});
    EXPECT_EQ(CReel::spinningCount(session()), 0);
    EXPECT_EQ(call("GetReelSymbolId", {1, 0}), 0);
    call("OffsetReelSymbol", {1, 10});
    call("StopSpinNow", {});
    EXPECT_EQ(cells(1), std::vector<std::string>{"hidden 9"});
}

TEST_F(ReelDraw, ASubstitutedImageStaysUntilTheNextSpin)
{
    build({pictured(9)});
    call("SetReelSymbolBitmap", {0, 2, 9, -1});
    ReelSymbolSprite* below = reel(0).m_pRowBelow;
    ASSERT_NE(below->getBitmap(), nullptr);
    EXPECT_EQ(below->getBitmap()->getSize().width, 60);
    reel(0).PaintReel(0);
    reel(0).PaintReel(0);
    EXPECT_EQ(below->getBitmap()->getSize().width, 60);
    EXPECT_EQ(reel(0).m_aCells[0]->getBitmap()->getSize().width, 100);
    call("SpinReel", {0, 100, 20, 4, 0});
    walk();
    EXPECT_EQ(below->getBitmap()->getSize().width, 100);
    CReel::StopAll(session());
    // A priority other than -1 goes to the cell.
    call("SetReelSymbolBitmap2", {0, 1, 1, 9, 77});
    EXPECT_EQ(reel(0).m_aCells[1]->getPriority(), 77);
    call("ClearReelSymbolBitmap", {0, 1});
    EXPECT_EQ(reel(0).m_aCells[1]->getBitmap(), nullptr);
    reel(0).PaintReel(0);
    EXPECT_NE(reel(0).m_aCells[1]->getBitmap(), nullptr);
}

TEST_F(ReelDraw, HidingACellCanKeepItsUnderlay)
{
    build({pictured(9)});
    call("SetReelSymbolUnderLay", {0, 0, 10});
    ReelSymbolSprite* middle = reel(0).m_aCells[0];
    ASSERT_NE(middle->m_pUnderlay, nullptr);
    EXPECT_TRUE(middle->m_pUnderlay->isVisible());
    // Centred in the cell's third: x 100 + (100 - 20) / 2, y 200 + (100 - 10) / 2.
    EXPECT_EQ(middle->m_pUnderlay->getPosition().x, 140);
    EXPECT_EQ(middle->m_pUnderlay->getPosition().y, 245);
    EXPECT_EQ(middle->m_pUnderlay->getPriority(), middle->getPriority() - 1);
    call("ShowReelSymbol", {0, 0, 0, 1});
    EXPECT_FALSE(middle->isVisible());
    EXPECT_TRUE(middle->m_pUnderlay->isVisible());
    call("ShowReelSymbol", {0, 0, 0, 0});
    EXPECT_FALSE(middle->m_pUnderlay->isVisible());
    // Spinning takes the underlays away.
    call("SpinReel", {0, 100, 20, 4, 0});
    EXPECT_EQ(middle->m_pUnderlay, nullptr);
    CReel::StopAll(session());
}

TEST_F(ReelDraw, MovesReplaceEachOther)
{
    build({pictured(9)});
    ReelSymbolSprite* above = reel(0).m_aCells[1];
    Qor::mPoint<short> at = above->getPosition();
    call("MoveReelSymbol", {0, 1, 5, 0});
    call("MoveReelSymbol", {0, 1, 5, 0});
    EXPECT_EQ(above->getPosition().x, at.x + 5);
    call("MoveReelSymbol", {0, 1, 0, -3});
    EXPECT_EQ(above->getPosition().x, at.x);
    EXPECT_EQ(above->getPosition().y, at.y - 3);
    call("SetReelSymbolPriority", {0, 1, 90});
    EXPECT_EQ(above->getPriority(), 90);
}

TEST_F(ReelDraw, HeightsAndBoundsForTheScripts)
{
    build({pictured(9), pictured(9)});
    struct heightCase {
        char art;
        int32_t row;
        int32_t want;
    };
    heightCase const heights[] = {{'6', 1, 99}, {'6', 0, 98}, {'6', 2, 98}, {'8', 1, 100}, {'8', 2, 100}};
    for (auto const& c : heights) {
        letter(c.art);
        EXPECT_EQ(call("GetReelSymbolHeight", {0, c.row}), c.want) << c.art << c.row;
    }
    letter('8');
    struct boundsCase {
        int32_t reel, row;
        std::vector<int32_t> want; // left, top, right, bottom; -1 untouched
    };
    boundsCase const bounds[] = {
        {0, 1, {100, 100, 200, 200}}, {0, 0, {100, 200, 200, 300}}, {1, 2, {220, 300, 320, 400}},
        {0, 3, {-1, -1, -1, -1}},     {2, 1, {-1, -1, -1, -1}},
    };
    for (auto const& c : bounds) {
        SCOPED_TRACE(std::to_string(c.reel) + " " + std::to_string(c.row));
        int32_t a = globals(600, {-1, -1, -1, -1});
        call("GetReelSymbolBounds", {c.reel, c.row, a, a + 4, a + 8, a + 12});
        EXPECT_EQ((std::vector<int32_t>{globalWord(600), globalWord(604), globalWord(608), globalWord(612)}), c.want);
    }
    // One address outside script memory: nothing is written.
    int32_t a = globals(600, {-1, -1, -1, -1});
    call("GetReelSymbolBounds", {0, 1, a, a + 4, a + 8, 0x7ffffff0});
    EXPECT_EQ(globalWord(600), -1);
}

TEST_F(ReelDraw, ClonedCellsAndBoxesLieOnTheirRow)
{
    build({pictured(9)});
    CSlotSprite* s = make(spriteInfo(700, 0, -1, 0));
    call("CloneReelSymbol", {0, 2, 700, 55});
    EXPECT_EQ(s->getBitmap(), reel(0).m_pRowBelow->getBitmap());
    EXPECT_EQ(s->getPosition().y, 300);
    EXPECT_EQ(s->getPriority(), 55);
    call("MakeRedBoxOnReelSymbol", {1, 10, 701, 60, 0, 0});
    CSlotSprite* box = CSlotSprite::Find(701);
    ASSERT_NE(box, nullptr);
    // The 20 x 10 picture at the middle row's origin.
    EXPECT_EQ(box->getPosition().y, 200);
    EXPECT_EQ(box->getPosition().x, 100);
    call("MakeRedBoxOnReelSymbol", {1, 10, 702, 60, 0, 3});
    EXPECT_EQ(CSlotSprite::Find(702), nullptr);
}

} // namespace reeldraw_unit
