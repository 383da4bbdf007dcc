// The pay-line display: where the tags stand for the standard and the
// machines placed apart, the line polylines, showing lines, tags, win lines
// and boxes, the box crossings and the drawing of a win line through a box.
#include "payLineKit.h"

#include <mBitmap.h>

#include <set>

#include "slotSuitcase.h"
#include "spriteUtil.h"

namespace paylines_unit {

using namespace paylinekit;

class PayLines : public PayLineMachine {
protected:
    payLinesLayer* layer() { return payLineDisplay() ? payLineDisplay()->m_pLayer : nullptr; }
    static std::vector<int> shownLines(payLinesLayer const& l)
    {
        std::vector<int> on;
        for (int i = 0; i < kMaxPayLines; ++i)
            if (l.m_aShown[i])
                on.push_back(i);
        return on;
    }
    void showLines(std::initializer_list<int> which)
    {
        bool flags[kMaxPayLines] = {};
        for (int i : which)
            flags[i] = true;
        payLineDisplay()->showPayLines(flags, kMaxPayLines, true);
    }
};

TEST_F(PayLines, TagsStandBesideTheReelsOrWhereTheMachineArtPutsThem)
{
    // Standard: margin 10, spacing (3 x 100 + 4) / 8 = 38, slot 4 centred on the middle row.
    build(1001, 15);
    ASSERT_NE(payLineDisplay(), nullptr);
    struct tagCase {
        int line;
        short x, y;
    };
    tagCase const standard[] = {
        {0, 70, 138 + 4 * 38}, {3, 70, 138}, {8, 70, 138 + 7 * 38}, {9, 690, 138 + 3 * 38}, {14, 690, 138}};
    for (auto const& c : standard) {
        SCOPED_TRACE(c.line);
        ASSERT_NE(payLineDisplay()->m_aTags[c.line], nullptr);
        EXPECT_EQ(payLineDisplay()->m_aTags[c.line]->getPosition(), Qor::mPoint<short>(c.x, c.y));
        EXPECT_EQ(payLineDisplay()->m_aValues[c.line]->getPosition(),
                  Qor::mPoint<short>(short(c.x + 5), short(c.y + 4)));
    }
    build(2046, 9);
    ASSERT_NE(payLineDisplay(), nullptr);
    EXPECT_EQ(payLineDisplay()->m_aTags[3]->getPosition(), Qor::mPoint<short>(141, 116)); // slot 0
    EXPECT_EQ(payLineDisplay()->m_aTags[0]->getPosition(), Qor::mPoint<short>(141, 116 + 4 * 31));
    EXPECT_EQ(payLineDisplay()->m_aTags[7]->getPosition(), Qor::mPoint<short>(141, 116 + 5 * 31));
    // Fewer than two reels give no grid to draw on.
    build(1001, 9, 1);
    EXPECT_EQ(payLineDisplay(), nullptr);
}

TEST_F(PayLines, LinesRunBetweenTheirTagsAndBendAtTheReelCentres)
{
    build(1001, 15);
    showLines({0});
    payLinesLayer* l = layer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getPosition(), Qor::mPoint<short>(90, 138));
    EXPECT_EQ(l->getSize(), Qor::mSize<short>(600, 8 * 38 + 20));
    // Y_k = 38k + 8 (tag 20 high, line 4 wide); X1 180, X2 300, X3 420; spread 15.
    using pts = std::vector<mpoint<short>>;
    struct lineCase {
        int line;
        pts points;
    };
    lineCase const cases[] = {
        {0, {{0, 160}, {600, 160}}},
        {3, {{0, 8}, {300, 274}, {600, 8}}},
        {5, {{0, 198}, {195, 46}, {405, 46}, {600, 198}}},
        {7, {{0, 46}, {165, 46}, {435, 274}, {600, 274}}},
        {14, {{0, 198}, {180, 198}, {300, 274}, {420, 160}, {600, 8}}},
        {15, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        tag_lineDef const& d = l->m_aLines[c.line];
        EXPECT_EQ(pts(d.pt, d.pt + d.count), c.points);
    }

    // Machines placed apart (size 1): their edge tables and reel centres.
    struct setCase {
        int machine, line, count;
        mpoint<short> second;
    };
    setCase const sets[] = {
        {2047, 3, 3, {400 - 15 - 126, 7 * 36 + 8}},     // line 4 bends before the middle reel
        {2046, 4, 4, {301 + 15 - 161, 4 * 31 + 8 + 4}}, // one line width below slot 4
        {2048, 7, 5, {296 + 15 - 132, 7 * 37 + 8}},
        {3015, 7, 5, {180, 4 * 38 + 8 - 4 * 4}}, // slot 4 less four line widths
    };
    for (auto const& c : sets) {
        SCOPED_TRACE(c.machine);
        build(c.machine, 9);
        showLines({c.line});
        ASSERT_NE(layer(), nullptr);
        tag_lineDef const& d = layer()->m_aLines[c.line];
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.pt[1], c.second);
        EXPECT_EQ(layer()->m_aLines[9].count, 0); // nine lines only
    }
}

TEST_F(PayLines, ShowingLinesTagsWinLinesAndBoxes)
{
    build(1001, 9);
    showLines({0, 4});
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(shownLines(*layer()), (std::vector<int>{0, 4}));
    EXPECT_TRUE(layer()->isVisible());

    int32_t values[kMaxPayLines] = {0, 3, 0, 0, 0, 0, 0, 0, 42};
    payLineDisplay()->showPayTags(values, kMaxPayLines);
    EXPECT_TRUE(payLineDisplay()->m_aTags[1]->isVisible());
    EXPECT_EQ(payLineDisplay()->m_aValues[1]->getBitmap(), payLineDisplay()->m_aImages[12]);
    EXPECT_FALSE(payLineDisplay()->m_aTags[0]->isVisible());
    EXPECT_TRUE(payLineDisplay()->m_aTags[8]->isVisible()); // a value past the pictures: tag only
    EXPECT_FALSE(payLineDisplay()->m_aValues[8]->isVisible());

    paybox five[5] = {{1, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}};
    payLineDisplay()->showWinLine(3, five, true); // bigvee: rows 0, -, 2
    EXPECT_EQ(std::vector<int>(layer()->m_aBoxRow, layer()->m_aBoxRow + 5), (std::vector<int>{0, -1, 2, -1, -1}));
    payLineDisplay()->showWinLine(9, five, true); // line 10 has no shape: no boxes
    EXPECT_EQ(std::vector<int>(layer()->m_aBoxRow, layer()->m_aBoxRow + 5), (std::vector<int>(5, -1)));

    paybox fifteen[15] = {{1, 0}};
    payLineDisplay()->showBoxes(fifteen, 0);
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(layer()->m_aBoxes[r][k], r == 0 && k == 1) << r << k;

    payLineDisplay()->showPayLines(nullptr, 25, true); // no lines: the win display goes too
    EXPECT_EQ(layer(), nullptr);
    payLineDisplay()->showWinLine(2, nullptr, false);
    EXPECT_EQ(layer(), nullptr);

    // Rebuilding keeps what was shown.
    showLines({2});
    recreatePayLineDisplay(session(), 0, 2);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(shownLines(*layer()), (std::vector<int>{2}));
    EXPECT_EQ(payLineDisplay()->m_aValues[1]->getBitmap(), payLineDisplay()->m_aImages[12]);
}

TEST_F(PayLines, BoxCrossings)
{
    using P = Qor::mPoint<short>;
    struct crossCase {
        Qor::mRect<short> r;
        P p, q;
        int n;
        P first, second;
    };
    Qor::mRect<short> box(10, 10, 10, 10); // inner edges 10 and 19
    crossCase const cases[] = {
        {box, {12, 12}, {15, 15}, 0, {}, {}},
        {box, {0, 15}, {15, 15}, 1, {10, 15}, {}},
        {box, {15, 15}, {0, 15}, 1, {10, 15}, {}},
        {box, {0, 15}, {30, 15}, 2, {10, 15}, {19, 15}},
        {box, {30, 15}, {0, 15}, 2, {10, 15}, {19, 15}},
        {box, {15, 30}, {15, 0}, 2, {15, 10}, {15, 19}},
        {box, {30, 30}, {0, 0}, 2, {10, 10}, {19, 19}},
        {Qor::mRect<short>(10, 0, 10, 10), {0, 0}, {20, 7}, 2, {10, 4}, {19, 7}}, // 3.5 rounds to 4
        {box, {0, 50}, {30, 50}, 0, {}, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y);
        P a{-1, -1}, b{-1, -1};
        EXPECT_EQ(payLinesLayer::rectIntersect(c.p, c.q, c.r, a, b), c.n);
        if (c.n >= 1) {
            EXPECT_EQ(a, c.first);
        }
        if (c.n == 2) {
            EXPECT_EQ(b, c.second);
        }
    }
}

TEST_F(PayLines, AWinLineStopsAtTheBoxItEntersAndGoesOnBeyondIt)
{
    build(1001, 9);
    paybox onlyThird[5] = {{0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}};
    payLineDisplay()->showWinLine(0, onlyThird, true);
    ASSERT_NE(layer(), nullptr);
    Qor::mBitmap* canvas =
        Qor::mBitmap::create(Qor::mSize<short>(800, 600), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    layer()->internalUpdate(*canvas, Qor::mPoint<short>(), Qor::mRect<short>(0, 0, 800, 600));
    // Line 1 at screen y 138 + 160; reel 2's middle box spans x 340-439, y 250-349.
    auto at = [&](int x, int y) { return uint32_t(canvas->getPixel(Qor::mPoint<short>(short(x), short(y)))); };
    uint32_t colour = tagColour(0);
    EXPECT_EQ(at(200, 299), colour);      // on the line before the box
    EXPECT_EQ(at(390, 299), 0xFF000000u); // not through the box
    EXPECT_EQ(at(390, 250), colour);      // the box's top edge
    EXPECT_EQ(at(340, 270), colour);      // its left edge
    EXPECT_EQ(at(500, 299), colour);      // on again beyond it
    canvas->release();
}

TEST_F(PayLines, WinDisplaysOutsideTheLinesAndColoursDrawSafely)
{
    build(1001, 9);
    Qor::mBitmap* canvas =
        Qor::mBitmap::create(Qor::mSize<short>(800, 600), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    auto at = [&](int x, int y) { return uint32_t(canvas->getPixel(Qor::mPoint<short>(short(x), short(y)))); };
    paybox fifteen[15] = {{1, 0}};
    payLineDisplay()->showBoxes(fifteen, 60); // no picture 60: the box is opaque black
    ASSERT_NE(layer(), nullptr);
    layer()->internalUpdate(*canvas, Qor::mPoint<short>(), Qor::mRect<short>(0, 0, 800, 600));
    EXPECT_EQ(at(150, 250), 0xFF000000u); // reel 0's middle box, top edge
    canvas->fill(Qor::mColorSpec(0xFFFFFFFFu), Qor::mRect<short>(0, 0, 800, 600));
    paybox five[5] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    for (int line : {-1, 25, 30000}) {
        payLineDisplay()->showWinLine(line, five, true);
        layer()->internalUpdate(*canvas, Qor::mPoint<short>(), Qor::mRect<short>(0, 0, 800, 600));
    }
    for (int x = 0; x < 800; x += 7)
        for (int y = 0; y < 600; y += 7)
            ASSERT_EQ(at(x, y), 0xFFFFFFFFu) << x << "," << y;
    canvas->release();
}

// A tag whose centre pixel is 0 gives a transparent line: nothing is drawn,
// where a missing tag picture gives opaque black.
TEST_F(PayLines, ATransparentTagCentreDrawsNoLine)
{
    build(1001, 9);
    ASSERT_NE(payLineDisplay()->m_aImages[0], nullptr);
    payLineDisplay()->m_aImages[0]->release();
    payLineDisplay()->m_aImages[0] =
        Qor::mBitmap::create(Qor::mSize<short>(20, 20), Qor::mColorSpec(0), Qor::mBitmap::pf32Bit, nullptr);
    showLines({0});
    Qor::mBitmap* canvas =
        Qor::mBitmap::create(Qor::mSize<short>(800, 600), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    layer()->internalUpdate(*canvas, Qor::mPoint<short>(), Qor::mRect<short>(0, 0, 800, 600));
    for (int x = 0; x < 800; x += 5)
        for (int y = 0; y < 600; y += 3)
            ASSERT_EQ(uint32_t(canvas->getPixel(Qor::mPoint<short>(short(x), short(y)))), 0xFFFFFFFFu) << x << "," << y;
    canvas->release();
}

TEST_F(PayLines, AMachinesOwnLineSpritesAreShownInsteadOfTheLayer)
{
    std::vector<CSlotSprite*> own;
    Qor::mBitmap* b = picture(10, 10);
    for (short i = 0; i < 9; ++i) {
        own.push_back(make(spriteInfo(short(3000 + i), 0, -1, lfReloadable)));
        own.back()->setBitmap(b, nullptr);
    }
    b->release();
    parts().paylineSprites.firstLine = 3000;
    parts().paylineSprites.firstTag = 3100; // missing sprites are skipped
    parts().paylineSprites.firstValue = 3200;
    build(1001, 9);
    ASSERT_NE(payLineDisplay(), nullptr);
    EXPECT_FALSE(payLineDisplay()->m_bOwnTags);
    paybox five[5] = {{1, 0}};
    payLineDisplay()->showWinLine(2, five, true); // a layer made for a win first shows no line sprite
    ASSERT_NE(layer(), nullptr);
    for (CSlotSprite* s : own)
        EXPECT_FALSE(s->isVisible());
    payLineDisplay()->showWinLine(2, nullptr, false);
    showLines({2, 6});
    EXPECT_EQ(layer(), nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(own[size_t(i)]->isVisible(), i == 2 || i == 6) << i;
    // Supplied tags and values, one of them deleted by the script meanwhile.
    Qor::mBitmap* plate = picture(8, 8);
    CSlotSprite* tag0 = make(spriteInfo(3100, 0, -1, lfReloadable));
    CSlotSprite* tag1 = make(spriteInfo(3101, 0, -1, lfReloadable));
    tag0->setBitmap(plate, nullptr);
    tag1->setBitmap(plate, nullptr);
    plate->release();
    DeleteExistingSprite(3100);
    int32_t values[kMaxPayLines] = {1, 2, 3};
    payLineDisplay()->showPayTags(values, kMaxPayLines);
    EXPECT_EQ(payLineDisplay()->tagSprite(1), tag1);
    EXPECT_TRUE(tag1->isVisible());
    EXPECT_EQ(payLineDisplay()->tagSprite(0), nullptr);
    payLineDisplay()->showPayLines(nullptr, kMaxPayLines, true);
    for (CSlotSprite* s : own)
        EXPECT_FALSE(s->isVisible());
}

TEST_F(PayLines, SuppliedValuePicturesAreCutFromOnePicture)
{
    art("qvq", {{300, 20}}); // archive 7
    parts().paylineSprites.archive = 7;
    parts().paylineSprites.firstEntry = 0;
    parts().paylineSprites.imageOffset = 1;
    parts().paylineSprites.perPicture = 10;
    Qor::mSprite value(9000, nullptr, nullptr);
    parts().paylineSprites.SetBitmap(&value, 4, '8');
    EXPECT_EQ(value.getSourceRect(), Qor::mRect<short>(150, 0, 30, 20));
    parts().paylineSprites.imageOffset = 7; // a cell past the picture's right edge changes nothing
    parts().paylineSprites.SetBitmap(&value, 4, '8');
    EXPECT_EQ(value.getSourceRect(), Qor::mRect<short>(150, 0, 30, 20));
    parts().paylineSprites.archive = 99; // an archive that cannot load changes nothing
    parts().paylineSprites.SetBitmap(&value, 2, '8');
    EXPECT_EQ(value.getSourceRect(), Qor::mRect<short>(150, 0, 30, 20));
}

TEST(PayLineTags, TheBuiltArchivesHoldNineLineColoursAndTheValues)
{
    for (char const* name : {"/wubrikol/ltags8.sui", "/wubrik4/wubrik4a.sui"}) {
        SCOPED_TRACE(name);
        CSlotSuitcase archive((std::string(SLOTS_TAGS_BIN) + name).c_str());
        std::set<uint32_t> colours;
        Qor::mBitmap* first = archive.loadBitmap(0, false);
        ASSERT_NE(first, nullptr);
        Qor::mSize<short> tag = first->getSize();
        EXPECT_LE(tag.height, 31); // the closest tag spacing at 800x600
        for (int i = 0; i < kTagImages; ++i) {
            Qor::mBitmap* b = archive.loadBitmap(i, false);
            ASSERT_NE(b, nullptr) << i;
            if (i < 9) {
                EXPECT_EQ(b->getSize(), tag);
                uint32_t centre = b->getPixel(Qor::mPoint<short>(short(tag.width / 2), short(tag.height / 2)));
                EXPECT_EQ(centre >> 24, 0xFFu) << i;
                colours.insert(centre);
            } else if (i > 9) {
                EXPECT_LE(b->getSize().height + 4, tag.height); // a value sits on its tag
            }
            b->release();
        }
        first->release();
        EXPECT_EQ(colours.size(), 9u);
    }
}

} // namespace paylines_unit
