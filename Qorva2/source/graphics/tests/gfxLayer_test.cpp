// The layer tree: child order, hit testing, auto-size, backgrounds and tiles,
// placeholders and coordinate mapping.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "gfxLayerKit.h"
#include "mAlphaMap.h"
#include "sourceEnvironment.h"

namespace gfxLayer_test_unit {

using namespace layertest;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_layer"));

using LayerTree = DisplayTest;

// Follows the sibling links from the first child, which is the drawing order: the last id returned
// is drawn last and so lies on top.
std::vector<std::uint32_t> childIds(mCompLayer& c)
{
    std::vector<std::uint32_t> ids;
    for (mLayer* l = c.getFirstChild(); l; l = l->getNext())
        ids.push_back(l->getId());
    return ids;
}
} // namespace

TEST_F(LayerTree, EqualPrioritiesDrawInInsertionOrderAndHitInReverse)
{
    auto* a = add(new paintLayer(1, R(0, 0, 10, 10), 0xFFFF0000u, 5));
    auto* b = add(new paintLayer(2, R(0, 0, 10, 10), 0xFF00FF00u, 5));
    add(new paintLayer(3, R(0, 0, 10, 10), 0xFF0000FFu, 5));
    EXPECT_EQ(childIds(disp), (std::vector<std::uint32_t>{1, 2, 3}));
    // All three cover the point; the hit goes to the last in the list, the one whose colour the
    // pixel check below finds.
    EXPECT_EQ(disp.findLayer(mPoint<short>(5, 5))->getId(), 3u);

    disp.redraw();
    EXPECT_EQ(journal(), (std::vector<std::string>{"draw 1", "draw 2", "draw 3"}));
    EXPECT_EQ(disp.pixel(5, 5), 0xFF0000FFu);

    EXPECT_EQ(a->setPriority(5), 5);
    EXPECT_EQ(childIds(disp), (std::vector<std::uint32_t>{1, 2, 3})) << "same priority: no move";
    // Going to 6 moves layer 1 behind the two at 5. Coming back to 5 puts it after its equals, not
    // in its old place, so the order ends as 2, 3, 1.
    a->setPriority(6);
    a->setPriority(5);
    EXPECT_EQ(childIds(disp), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_EQ(disp.findLayer(mPoint<short>(5, 5)), a);
    // Layer 2 is already first and -1 is the lowest priority here, so the order stays. A priority
    // below zero still keeps the layer in the child list.
    b->setPriority(-1);
    EXPECT_EQ(childIds(disp), (std::vector<std::uint32_t>{2, 3, 1}));
}

TEST_F(LayerTree, CompositeIsHitOnlyWhereAChildIsOrWithABackground)
{
    auto* group = add(new mCompLayer(7, R(10, 10, 40, 40)));
    auto* child = add(new paintLayer(8, R(5, 5, 10, 10), 0xFFFFFFFFu), group);
    // The group covers 10 to 49 on both axes and the child, at 10 + 5, covers 15 to 24. So 16 hits
    // the child, 40 only the group's own area, and 9 and 60 fall outside both.
    struct Case {
        mPoint<short> at;
        bool withBackground;
        mLayer* expected;
    } const cases[] = {
        {{16, 16}, false, child}, {{40, 40}, false, nullptr}, {{40, 40}, true, group},
        {{16, 16}, true, child},  {{60, 60}, true, nullptr},  {{9, 9}, true, nullptr},
    };
    for (Case const& c : cases) {
        if (c.withBackground)
            group->setBgColor(0xFF123456u);
        else
            group->resetBgColor();
        EXPECT_EQ(disp.findLayer(c.at), c.expected) << c.at.x << "," << c.at.y;
    }
    group->setBgColor(0x00FFFFFFu);
    EXPECT_FALSE(group->hasBgColor()) << "alpha 0 removes the colour";
    // The line above took the background away, so with the child out of hit testing nothing is
    // left to hit; with a background the group itself would be found.
    child->hitTestable = false;
    EXPECT_EQ(disp.findLayer(mPoint<short>(16, 16)), nullptr);
}

TEST_F(LayerTree, ChildBelowTheThresholdIsNeitherDrawnHitNorSized)
{
    // The empty rectangle makes the group take its size from its children. Layer 2 ends at 10 + 20
    // = 30; layer 3 would stretch it to 60, but its priority -1 is below the threshold 0.
    auto* group = add(new mCompLayer(1, mRect<short>()));
    add(new paintLayer(2, R(10, 10, 20, 20), 0xFF00FF00u, 0), group);
    add(new paintLayer(3, R(0, 0, 60, 60), 0xFFFF0000u, -1), group);
    EXPECT_EQ(group->getSize(), mSize<short>(30, 30)) << "auto-size counts from the origin";
    group->setDrawThreshold(-1);
    EXPECT_EQ(group->getSize(), mSize<short>(60, 60));
    group->setDrawThreshold(0);
    group->setDirty();
    disp.redraw();
    EXPECT_EQ(journal(), (std::vector<std::string>{"draw 2"}));
    // This point lies inside layer 3 only, which the threshold shuts out; the next one lies in
    // both layers and finds layer 2.
    EXPECT_EQ(disp.findLayer(mPoint<short>(5, 5)), nullptr);
    EXPECT_EQ(disp.findLayer(mPoint<short>(15, 15))->getId(), 2u);
}

TEST_F(LayerTree, RemovingAShownLayerLeavesAPlaceholderForOneUpdate)
{
    disp.setBgColor(0xFF000000u);
    auto* l = add(new paintLayer(4, R(20, 10, 10, 10), 0xFFFFFFFFu));
    // The layer must have been drawn once before it is removed: only an area that reached the
    // screen needs a placeholder to get it repainted.
    disp.redraw();
    EXPECT_EQ(disp.pixel(25, 15), 0xFFFFFFFFu);

    // Detaching doesn't delete the layer. From here the test owns it, attaches it again further
    // down and deletes it at the end.
    l->setParent(nullptr);
    ASSERT_NE(disp.getFirstChild(), nullptr);
    EXPECT_EQ(disp.getFirstChild()->getType(), mLayer::ltPlaceHolder);
    EXPECT_EQ(disp.getFirstChild()->getId(), 4u);
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(20, 10, 10, 10)}));
    EXPECT_EQ(disp.pixel(25, 15), 0xFF000000u) << "the old area is repainted";
    EXPECT_EQ(disp.getFirstChild(), nullptr) << "the placeholder is gone";

    // A hidden, clean layer leaves none.
    l->setParent(&disp);
    // Hiding alone isn't enough: the redraw that follows repaints the old area and leaves the
    // layer clean, and only then does its removal have nothing to record.
    l->setVisible(false);
    disp.redraw();
    l->setParent(nullptr);
    EXPECT_EQ(disp.getFirstChild(), nullptr);
    delete l;

    // Layers made and removed between two updates were never on the screen:
    // they leave none, however many come and go before the display draws.
    for (short i = 0; i < 50; ++i) {
        // Each round adds and detaches without a redraw between, so a placeholder left by any of
        // them would still be in the list at the check after the loop.
        auto* fresh = add(new paintLayer(10u + std::uint32_t(i), R(i, 0, 5, 5), 0xFFFFFFFFu));
        fresh->setParent(nullptr);
        delete fresh;
    }
    EXPECT_EQ(disp.getFirstChild(), nullptr);
}

// The offset names the tile column that falls on the composite's left edge, modulo the tile width.
// With a width of 10, -3 and 7 both mean column 7.
TEST_F(LayerTree, TileOffsetsOneTileApartGiveTheSamePicture)
{
    // A 10 x 10 tile whose column c has the colour c.
    struct columns : mLayer {
        columns() : mLayer(0, mSize<short>(10, 10), mPoint<short>(), 0) { visible = true; }
        // Paints from the origin it is handed and adds no position of its own, which is zero.
        // Putting the column number in the colour lets a pixel tell which tile column landed
        // there.
        void internalUpdate(mBitmap& t, mPoint<short> const& o, mRect<short> const&) override
        {
            for (int c = 0; c < 10; ++c)
                t.fill(0xFF000000u | static_cast<std::uint32_t>(c), R(o.x + c, o.y, 1, 10));
        }
    };
    auto* group = add(new mCompLayer(1, R(5, 5, 25, 20)));
    group->setBgTile(new columns);
    std::vector<std::uint32_t> pictures[2];
    short offsets[2] = {-3, 7};
    for (int i = 0; i < 2; ++i) {
        group->setTileOffset(mPoint<short>(offsets[i], 0));
        disp.redraw();
        for (int x = 0; x < 40; ++x)
            pictures[i].push_back(disp.pixel(x, 10));
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // The group starts at x 5, so pixel x shows column (7 + x - 5) modulo 10: 7 at 5, 0 at 8 where
    // the tile repeats, and 1 at 29.
    EXPECT_EQ(pictures[0][5], 0xFF000007u) << "tile column 7 at the left edge";
    EXPECT_EQ(pictures[0][8], 0xFF000000u);
    EXPECT_EQ(pictures[0][29], 0xFF000001u);
    // The group ends at 5 + 25 = 30. An unclipped tile would put column 2 here, so the plain black
    // shows that nothing was drawn.
    EXPECT_EQ(pictures[0][30], 0xFF000000u) << "clipped to the composite";
    // setBgTile hands back the tile it replaces, and the caller frees it.
    delete group->setBgTile(nullptr);
}

TEST_F(LayerTree, CoordinatesMapThroughTheChainToTheDisplay)
{
    auto* outer = add(new mCompLayer(1, R(10, 20, 50, 50)));
    auto* inner = add(new mCompLayer(2, R(3, 4, 20, 20)), outer);
    auto* leaf = add(new paintLayer(3, R(1, 1, 5, 5), 0xFFFFFFFFu), inner);
    mPoint<short> p(100, 100);
    ASSERT_TRUE(leaf->displayToLayer(p));
    // The leaf's corner on the display is (10 + 3 + 1, 20 + 4 + 1) = (14, 25), which is taken off
    // the point.
    EXPECT_EQ(p, mPoint<short>(100 - 14, 100 - 25));
    mPoint<short> q;
    ASSERT_TRUE(leaf->parentToDisplay(q));
    // The point is read in the parent's coordinates, so the leaf's own (1, 1) isn't added: 10 + 3
    // = 13 and 20 + 4 = 24.
    EXPECT_EQ(q, mPoint<short>(13, 24));
    mPoint<short> d(7, 7);
    EXPECT_TRUE(disp.displayToLayer(d));
    EXPECT_EQ(d, mPoint<short>(7, 7));

    mCompLayer loose(9, R(0, 0, 10, 10));
    paintLayer orphan(10, R(0, 0, 1, 1), 0);
    orphan.setParent(&loose);
    mPoint<short> r(5, 5);
    EXPECT_FALSE(orphan.displayToLayer(r)) << "the chain ends without the display";
    // Both layers live on the stack, so the link between them is undone while both still exist.
    orphan.setParent(nullptr);
}

TEST_F(LayerTree, ClearAndRestoreKeepTheChildrenAndMoveFocusAway)
{
    auto* group = add(new mCompLayer(1, R(0, 0, 50, 50)));
    auto* a = add(new paintLayer(2, R(0, 0, 5, 5), 0), group);
    add(new paintLayer(3, R(5, 0, 5, 5), 0), group);
    // Focus and capture are put on a child so that clearLayer has to let go of both; otherwise the
    // display would go on sending input to a layer that is no longer in its tree.
    disp.setKbdFocus(a);
    disp.captureMouse(a);
    mLayer* list = group->clearLayer();
    EXPECT_EQ(group->getFirstChild(), nullptr);
    EXPECT_EQ(disp.getKbdFocus(), nullptr);
    EXPECT_EQ(disp.getCapture(), nullptr);
    EXPECT_EQ(list->getId(), 2u);
    EXPECT_TRUE(group->isDirty());

    // clearLayer returned the head of the detached chain with its sibling links intact, so handing
    // back that one pointer brings back both children in their old order.
    group->restoreLayer(list);
    EXPECT_EQ(childIds(*group), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(group->getLastChild()->getId(), 3u);
}

TEST_F(LayerTree, LayerImageHoldsTheDrawnSubtree)
{
    mCompLayer group(1, R(0, 0, 4, 3));
    group.setVisible(true);
    auto* leaf = new paintLayer(2, R(1, 1, 2, 1), 0xFFFFFFFFu);
    leaf->setParent(&group);
    leaf->setVisible(true);
    mBitmap* image = group.createLayerImage(mBitmap::pf32Bit);
    // The image comes back as 16 bit although 32 was asked for. This is an assertion because the
    // pixel reads below go through 16-bit values and would be meaningless in another format.
    ASSERT_EQ(image->getPixelFormat(), mBitmap::pf16Bit);
    EXPECT_EQ(image->getSize(), mSize<short>(4, 3));
    // The stride is in bytes, so it is added before the cast. This gives row 1, where the leaf
    // covers columns 1 and 2.
    auto const* row = reinterpret_cast<std::uint16_t const*>(static_cast<unsigned char const*>(image->getData()) +
                                                             image->getStride());
    // White sets all fifteen colour bits; the mask leaves the top bit out of the comparison.
    EXPECT_EQ(row[1] & 0x7FFF, 0x7FFF);
    EXPECT_EQ(image->getAlphaMap()->getData()[0], 0) << "undrawn pixels stay transparent";
    image->release();
}

TEST_F(LayerTree, IterationVisitsChildrenInOrderAndStopsWhenAsked)
{
    auto* group = add(new mCompLayer(1, R(0, 0, 50, 50)));
    // Gives layers 2 to 5 the priorities 8 down to 5, so the drawing order is the reverse of the
    // order in which they are added.
    for (std::uint32_t i = 2; i <= 5; ++i)
        add(new paintLayer(i, R(0, 0, 5, 5), 0, static_cast<short>(10 - i)), group);
    auto* inner = add(new mCompLayer(6, R(0, 0, 5, 5)), group);
    auto* deep = add(new paintLayer(7, R(0, 0, 1, 1), 0), inner);
    struct collect : Qor::mLayerIterator {
        std::vector<std::uint32_t> ids;
        std::uint32_t stopAt = 0;
        bool childLayer(mLayer* l, void*) override
        {
            // Recorded before the stop test, so the layer that ends the walk is in the list too.
            // The default stopAt of 0 matches no id here and lets the walk run through.
            ids.push_back(l->getId());
            return l->getId() != stopAt;
        }
    };
    collect low;
    // Layer 7 isn't among the ids: the walk covers direct children only, whereas containsLayer
    // below finds it at any depth. The last argument chooses the direction, true starting at the
    // highest priority.
    EXPECT_TRUE(group->iterateChildren(low, nullptr, false));
    EXPECT_EQ(low.ids, (std::vector<std::uint32_t>{6, 5, 4, 3, 2})) << "priority 0 first";
    collect high;
    high.stopAt = 3;
    EXPECT_FALSE(group->iterateChildren(high, nullptr, true));
    EXPECT_EQ(high.ids, (std::vector<std::uint32_t>{2, 3}));

    EXPECT_TRUE(disp.containsLayer(deep));
    EXPECT_TRUE(group->containsLayer(deep));
    EXPECT_FALSE(inner->containsLayer(inner)) << "a layer is not inside itself";
    EXPECT_FALSE(inner->containsLayer(group));
}

} // namespace gfxLayer_test_unit
