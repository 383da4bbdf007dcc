// Text displays and translucent layers: canvas sizes and placement of
// texts, and the layer that fades a group of sprites.
#include "machineKit.h"

#include <mAlphaMap.h>

#include "textSprite.h"
#include "translucentLayer.h"

namespace presentation_unit {

using namespace machinekit;

// A bitmap font of 256 glyphs, each 6 pixels wide and `height` high.
Qor::mFont* testFont(short height)
{
    auto* strip = new Qor::mAlphaMap(Qor::mSize<short>(256 * 6, height), nullptr);
    std::memset(strip->getData(), 255, strip->getDataLength());
    auto* offsets = new std::uint16_t[257];
    for (int i = 0; i <= 256; ++i)
        offsets[i] = std::uint16_t(i * 6);
    auto* f = new Qor::mFont(strip, 256, std::uint16_t(height - 2), offsets);
    strip->release();
    return f;
}

class Texts : public MachineTest {
protected:
    CTextSprite* text(uint16_t align, short boxWidth, uint32_t fill = 0xFFFFFFFFu)
    {
        tag_SLOTS_TEXTSPRITEINFO info{};
        info.sprite = spriteInfo(80, 0, -1, 0x2, 100, 50);
        for (int i = 0; i < 3; ++i)
            info.layout[i] = boxWidth;
        info.colors[0] = fill;
        info.colors[1] = 0xFFFFFFu;
        info.options = align;
        auto* t = new CTextSprite(session(), info);
        Qor::mFont* f = testFont(12);
        t->setFont(f);
        f->release();
        return t;
    }
};

TEST_F(Texts, CanvasHeightsFollowLinesAndMargin)
{
    struct canvasCase {
        uint16_t align;
        char const* text;
        short width, height;
    };
    canvasCase const cases[] = {
        {0, "ab\rcd", 14, 25},        // two lines of a 12-pixel font
        {taMargin, "ab\rcd", 34, 45}, // 20 wider, 20 higher
        {0, "abcdef", 38, 12},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        CTextSprite* t = text(c.align, 0);
        t->setText(c.text);
        EXPECT_EQ(t->getSize(), Qor::mSize<short>(c.width, c.height));
        delete t;
    }
}

TEST_F(Texts, BoxCentresTheTextAndHidingKeepsIt)
{
    CTextSprite* t = text(0, 100);
    t->setText("abcdefghi"); // 9 x 6 + 2 = 56 wide
    EXPECT_EQ(t->getPosition().x, 100 + (100 - 56) / 2);
    t->setPosition(Qor::mPoint<short>(3, 3));
    EXPECT_EQ(t->getPosition(), Qor::mPoint<short>(122, 50));
    t->Hide(true);
    EXPECT_EQ(t->getSize().width, 0);
    t->Hide(false);
    EXPECT_EQ(t->getSize().width, 56);
    EXPECT_EQ(t->m_text, "abcdefghi");

    // A shorter text reuses the canvas: nothing of the old one is left in it.
    t->setText("ab");
    Qor::mBitmap* canvas = t->getBitmap();
    ASSERT_NE(canvas, nullptr);
    unsigned char const* a = canvas->getAlphaData();
    ASSERT_NE(a, nullptr);
    for (int x = 20; x < canvas->getSize().width; ++x)
        EXPECT_EQ(a[size_t(x)], 0) << x;
    t->setText(nullptr);
    EXPECT_EQ(t->getSize().width, 0);
}

TEST_F(Texts, DisplayCentringIgnoresTheBox)
{
    CTextSprite* t = text(taCentreX | taCentreY, 100);
    t->setText("abcd"); // 26 x 12
    EXPECT_EQ(t->getPosition(), Qor::mPoint<short>((800 - 26) / 2, (600 - 12) / 2));
}

// Between the machine's edge sprites, or over the middle of its art when
// it has none (most machines): never at the window's left edge, where a
// text skipping the alignment would stand.
TEST_F(Texts, BetweenEdgesCentresOnTheArtWithoutEdgeSprites)
{
    CTextSprite* t = text(taBetweenEdges, 0);
    t->setText("abcd"); // 26 wide
    EXPECT_EQ(t->getPosition().x, (800 - 26) / 2);
    delete t;
}

class Layers : public MachineTest {};

TEST_F(Layers, TranslucentLayerStandsInForItsSourceAndGivesItBack)
{
    Qor::mDisplay* d = Qor::mApp::display;
    auto* group = new Qor::mCompLayer(900, Qor::mRect<short>(0, 0, 40, 30));
    group->setPosition(Qor::mPoint<short>(50, 60));
    group->setPriority(7);
    group->setParent(d);
    auto* fade = new CTranslucentLayer(group);
    EXPECT_EQ(fade->getParent(), d);
    EXPECT_EQ(group->getParent(), fade);
    EXPECT_EQ(fade->getPosition(), Qor::mPoint<short>(50, 60));
    EXPECT_EQ(fade->getPriority(), 7);
    EXPECT_EQ(group->getPosition(), Qor::mPoint<short>(0, 0));
    fade->setPosition(Qor::mPoint<short>(5, 6));
    delete fade;
    EXPECT_EQ(group->getParent(), d);
    EXPECT_EQ(group->getPosition(), Qor::mPoint<short>(5, 6));

    // A source without parent gives a translucent layer without one.
    auto* lone = new Qor::mCompLayer(901, Qor::mRect<short>(0, 0, 10, 10));
    auto* over = new CTranslucentLayer(lone);
    EXPECT_EQ(over->getParent(), nullptr);
    EXPECT_EQ(lone->getParent(), over);
    delete over;
    delete lone;
    delete group;
}

TEST_F(Layers, FadedPicturesAndTheChildSearch)
{
    auto* group = new Qor::mCompLayer(902, Qor::mRect<short>(0, 0, 4, 4));
    Qor::mBitmap* pic = picture(4, 4);
    auto* alpha = new Qor::mAlphaMap(Qor::mSize<short>(4, 4), nullptr);
    std::memset(alpha->getData(), 255, 16);
    Qor::mBitmap::setAlphaMap(pic, alpha);
    alpha->release();
    auto* child = new Qor::mSprite(903, pic, nullptr);
    pic->release();
    child->setParent(group);
    child->setVisible(true);
    group->setVisible(true);
    auto* fade = new CTranslucentLayer(group);

    struct alphaCase {
        uint8_t alpha;
        unsigned char want; // from a fully opaque source
    };
    alphaCase const cases[] = {{0, 255}, {1, 254}, {128, 127}, {255, 0}};
    for (auto const& c : cases) {
        fade->m_alpha = c.alpha;
        Qor::mBitmap* target =
            Qor::mBitmap::create(Qor::mSize<short>(4, 4), Qor::mBitmap::pf16Bit, nullptr, nullptr, nullptr);
        target->fill(Qor::mColorSpec(0xFF000000u), Qor::mRect<short>(0, 0, 4, 4));
        fade->internalUpdate(*target, Qor::mPoint<short>(), Qor::mRect<short>(0, 0, 4, 4));
        Qor::mColorSpec px = target->getPixel(Qor::mPoint<short>(1, 1));
        // Green over black, blended by the scaled alpha.
        EXPECT_NEAR(int((px.value >> 8) & 0xFF), c.want, 9) << int(c.alpha);
        target->release();
    }

    EXPECT_EQ(FindChild(group, true, 0, 0), child);
    EXPECT_EQ(FindChild(group, true, 4, 4), child); // exactly the minimum matches
    EXPECT_EQ(FindChild(group, true, 5, 4), nullptr);
    EXPECT_EQ(FindChild(group, false, 0, 0), nullptr);
    auto* empty = new Qor::mCompLayer(904, Qor::mRect<short>(0, 0, 4, 4));
    EXPECT_EQ(FindChild(empty, true, 0, 0), nullptr);
    delete empty;
    delete fade;
    delete group;
}

} // namespace presentation_unit
