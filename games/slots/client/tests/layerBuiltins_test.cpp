// The layer built-ins as a script calls them: composite layers registered
// by id, translucent covers, moves and order, the child search, and
// handles that outlive their layers.
#include "builtinKit.h"

#include "builtinGroups.h"
#include "translucentLayer.h"

namespace layerbuiltins_unit {

using namespace builtinkit;

class LayerBuiltins : public BuiltinMachine {
protected:
    Qor::mLayer* layer(int32_t handle) { return scriptLayer(g_client->script->client, handle); }
    // A sprite with a picture of the size at (x, y).
    CSlotSprite* sprite(short id, short w, short h, short x, short y, short priority = 10)
    {
        return new CSlotSprite(session(), picture(w, h), spriteInfo(id, 0, -1, lfReloadable, x, y, priority));
    }
};

TEST_F(LayerBuiltins, CompositeLayerIsMadeOncePerId)
{
    int32_t h = run("CreateCompLayer", {77, 10, 20, 300, 200, 0x10005, int32_t(0xFF112233)});
    auto* comp = dynamic_cast<Qor::mCompLayer*>(layer(h));
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->getParent(), Qor::mApp::display);
    EXPECT_TRUE(comp->isVisible());
    EXPECT_EQ(comp->getPriority(), 5); // the low 16 bits
    EXPECT_EQ(uint32_t(comp->getBgColor()), 0xFF112233u);
    EXPECT_EQ(comp->getBounds(), Qor::mRect<short>(10, 20, 300, 200));

    EXPECT_EQ(run("CreateCompLayer", {77, 0, 0, 5, 5, 9, 0}), h); // the same layer, as first set
    EXPECT_EQ(comp->getBounds(), Qor::mRect<short>(10, 20, 300, 200));
    EXPECT_EQ(comp->getPriority(), 5);
    int32_t other = run("CreateCompLayer", {78, 0, 0, 5, 5, 9, 0});
    EXPECT_NE(other, h);

    run("SetLayerPriority", {h, 12});
    EXPECT_EQ(comp->getPriority(), 12);
    run("showLayer", {h, 2}); // only bit 0 counts
    EXPECT_FALSE(comp->isVisible());
    run("showLayer", {h, 3});
    EXPECT_TRUE(comp->isVisible());
    run("SetCompLayerBgColor", {h, int32_t(0xFF0000FF)});
    EXPECT_EQ(uint32_t(comp->getBgColor()), 0xFF0000FFu);

    run("DeleteCompLayer", {h});
    EXPECT_EQ(layer(h), nullptr);
    run("showLayer", {h, 0}); // a gone layer's handle does nothing
    EXPECT_NE(run("CreateCompLayer", {77, 0, 0, 5, 5, 9, 0}), h);
}

TEST_F(LayerBuiltins, MovesCentresAndReportsPositions)
{
    int32_t h = run("CreateCompLayer", {1, 0, 0, 100, 100, 1, 0});
    Qor::mLayer* l = layer(h);
    parts().offset = {5, -7};
    run("MoveLayer", {h, 0, 40, 50}); // absolute: offset added
    EXPECT_EQ(l->getPosition(), Qor::mPoint<short>(45, 43));
    run("MoveLayer", {h, 1, -5, 7}); // relative: no offset
    EXPECT_EQ(l->getPosition(), Qor::mPoint<short>(40, 50));
    parts().offset = {};

    put(kFree, {-1, -1});
    l->setPosition(Qor::mPoint<short>(-3, 250));
    run("getLayerPos", {h, address(kFree), address(kFree + 4)});
    EXPECT_EQ(word(kFree), -3);
    EXPECT_EQ(word(kFree + 4), 250);
    run("getLayerPos", {h, address(1 << 20), address(kFree)}); // a bad address is not written
    EXPECT_EQ(word(kFree + 4), 250);

    CSlotSprite* left = sprite(300, 50, 40, 100, 200);
    CSlotSprite* right = sprite(301, 10, 10, 300, 0);
    Qor::mPoint<short> lp = left->getPosition();
    int e = lp.x + 50;
    run("CenterLayer", {h, 300, 301, 200, 100});
    EXPECT_EQ(l->getPosition(),
              Qor::mPoint<short>(short(e - (200 - (right->getPosition().x - e)) / 2), short(lp.y - (100 - 40) / 2)));
    run("CenterLayer", {h, 300, 999, 10, 10}); // a missing sprite: unchanged
    EXPECT_EQ(l->getPosition().x, short(e - (200 - (right->getPosition().x - e)) / 2));
}

TEST_F(LayerBuiltins, ChildSearchFollowsTheChildOrder)
{
    int32_t h = run("CreateCompLayer", {2, 0, 0, 400, 400, 1, 0});
    CSlotSprite* hidden = sprite(310, 80, 80, 0, 0, 1);
    CSlotSprite* small = sprite(311, 10, 10, 0, 0, 2);
    CSlotSprite* big = sprite(312, 60, 60, 0, 0, 3);
    for (short id : {310, 311, 312})
        run("setSpriteParent", {id, h});
    run("setSpriteParent", {313, h}); // no such sprite
    hidden->setVisible(false);
    small->setVisible(true);
    big->setVisible(true);
    ASSERT_EQ(hidden->getParent(), layer(h));

    struct searchCase {
        int32_t visible, width, height;
        Qor::mLayer* want;
    };
    searchCase const cases[] = {
        {1, 0, 0, small}, {1, 20, 20, big}, {0, 0, 0, hidden}, {1, 61, 0, nullptr}, {2, 0, 0, small},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        int32_t found = run("FindChild", {h, c.visible, c.width, c.height});
        EXPECT_EQ(layer(found), c.want);
        EXPECT_EQ(found == 0, c.want == nullptr);
    }
    EXPECT_EQ(run("FindChild", {h, 1, 20, 20}), run("FindChild", {h, 1, 20, 20})); // one handle per layer

    // A sprite parented to an unregistered layer stays where it is.
    int32_t found = run("FindChild", {h, 1, 20, 20});
    run("setSpriteParent", {311, found});
    EXPECT_EQ(small->getParent(), layer(h));

    // Deleting the layer takes its sprites with it; their handles find nothing.
    run("DeleteCompLayer", {h});
    EXPECT_EQ(CSlotSprite::Find(312), nullptr);
    EXPECT_EQ(layer(found), nullptr);
    run("MoveLayer", {found, 1, 1, 1});
}

TEST_F(LayerBuiltins, TranslucentCoverIsListedUntilDeleted)
{
    int32_t h = run("CreateCompLayer", {3, 30, 40, 100, 100, 7, 0});
    auto* comp = static_cast<Qor::mCompLayer*>(layer(h));
    EXPECT_EQ(run("CreateTranslucentLayer", {0}), 0);
    int32_t t = run("CreateTranslucentLayer", {h});
    auto* cover = dynamic_cast<CTranslucentLayer*>(layer(t));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(comp->getParent(), cover);
    EXPECT_EQ(run("CreateTranslucentLayer", {h}), 0); // one cover per layer
    EXPECT_EQ(run("CreateTranslucentLayer", {t}), 0); // none over a cover
    run("SetLayerAlpha", {t, 0x1C0});
    EXPECT_EQ(cover->m_alpha, 0xC0);
    EXPECT_TRUE(cover->isDirty());
    run("SetLayerAlpha", {h, 5}); // not a translucent layer
    EXPECT_EQ(cover->m_alpha, 0xC0);

    run("DeleteLayer", {t});
    EXPECT_EQ(layer(t), nullptr);
    EXPECT_EQ(comp->getParent(), Qor::mApp::display); // given back
    EXPECT_EQ(comp->getPosition(), Qor::mPoint<short>(30, 40));
    DeleteAllTranslucentLayers(); // the deleted cover is not touched again
    EXPECT_EQ(layer(h), comp);

    // A covered layer deleted by the script takes its cover first.
    t = run("CreateTranslucentLayer", {h});
    ASSERT_NE(layer(t), nullptr);
    run("DeleteLayer", {h});
    EXPECT_EQ(layer(t), nullptr);
    EXPECT_EQ(layer(h), nullptr);
    EXPECT_EQ(run("CreateCompLayer", {3, 0, 0, 1, 1, 1, 0}) == h, false); // unregistered with it
}

TEST_F(LayerBuiltins, EndOfGameFreesCoveredLayers)
{
    int32_t a = run("CreateCompLayer", {4, 0, 0, 50, 50, 1, 0});
    run("CreateCompLayer", {5, 0, 0, 50, 50, 1, 0});
    int32_t t = run("CreateTranslucentLayer", {a});
    sprite(320, 5, 5, 0, 0);
    run("setSpriteParent", {320, a});
    FreeLayers();
    EXPECT_EQ(layer(a), nullptr);
    EXPECT_EQ(layer(t), nullptr);
    EXPECT_EQ(CSlotSprite::Find(320), nullptr);
    DeleteAllTranslucentLayers();
    FreeLayers();
}

} // namespace layerbuiltins_unit
