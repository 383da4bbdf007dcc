// The sprite fader on the manual clock: proportional and flat fades, the
// one-way end with and without deleting, bouncing until cancelled, fades
// in from hidden, one fader at a time, and sprites a script deletes or
// strips of their picture while they fade.
#include <mAlphaMap.h>

#include "mediaKit.h"

namespace fader_unit {

using namespace mediakit;

class Fader : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        play(s);
    }
    // A 4 x 2 sprite; with `alpha` its picture carries that alpha everywhere.
    CSlotSprite* sprite(short id, int alpha = -1)
    {
        Qor::mBitmap* b = picture(4, 2);
        if (alpha >= 0) {
            std::vector<unsigned char> bytes(8, static_cast<unsigned char>(alpha));
            auto* plane = new Qor::mAlphaMap(Qor::mSize<short>(4, 2), bytes.data());
            Qor::mBitmap::setAlphaMap(b, plane);
            plane->release();
        }
        auto* made = new CSlotSprite(session(), b, spriteInfo(id, 0, -1, 0, 10, 10));
        originals.push_back(b); // the test's reference
        return made;
    }
    static int alphaOf(short id)
    {
        CSlotSprite* found = CSlotSprite::Find(id);
        unsigned char const* a = found && found->getBitmap() ? found->getBitmap()->getAlphaData() : nullptr;
        return a ? a[0] : -1;
    }
    void TearDown() override
    {
        MediaTest::TearDown();
        for (Qor::mBitmap* b : originals)
            b->release();
    }
    // The clock on in the fader's own steps.
    static void tick(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10)
            testkit::advance(10);
    }
    // A fade started at the clock's present time; then the clock moves.
    void startFade(std::vector<int32_t> const& words) { s.run("FadeSprite2", words, true); }
    std::vector<Qor::mBitmap*> originals;
    mediaScript s;
};

TEST(FadeStep, ElapsedShareInBothDirections)
{
    struct stepCase {
        uint32_t start, end, now;
        uint8_t from, to, want;
    };
    stepCase const cases[] = {
        {1000, 2000, 1500, 255, 0, 128}, // 127 gone, counted down from 255
        {1000, 2000, 1500, 0, 255, 127},
        {0, 0x7FFFFFFF, 0x7FFFFFFE, 0, 255, 254}, // elapsed x 255 does not fit 32 bits
        {0xFFFFFF00u, 0x100, 0, 0, 255, 127},     // the clock wraps inside the run
    };
    for (stepCase const& c : cases)
        EXPECT_EQ(fadeStep(c.start, c.end, c.now, c.from, c.to), c.want) << c.start << " " << c.now;
}

TEST_F(Fader, OneWayFadeScalesSavedAlphaAndDeletesAtTheEnd)
{
    sprite(40, 200);
    sprite(41);
    startFade({0, 1, 1000, 255, 0, 40, 41, 99}); // 99 does not exist
    ASSERT_NE(caches().fader, nullptr);
    EXPECT_EQ(caches().fader->sprites.size(), 2u);
    EXPECT_NE(CSlotSprite::Find(40)->getBitmap(), originals[0]); // a private copy
    EXPECT_EQ(alphaOf(40), 200);
    EXPECT_EQ(alphaOf(41), 255); // no alpha of its own: the starting alpha

    tick(500);
    EXPECT_EQ(alphaOf(40), 100); // 200 x 128 / 255
    EXPECT_EQ(alphaOf(41), 128);
    EXPECT_EQ(originals[0]->getAlphaData()[0], 200); // the picture shown before is untouched

    tick(600);
    EXPECT_EQ(CSlotSprite::Find(40), nullptr);
    EXPECT_EQ(CSlotSprite::Find(41), nullptr);
    EXPECT_EQ(caches().fader, nullptr);
}

TEST_F(Fader, KeptSpritesShowTheLastStepBeforeTheEnd)
{
    sprite(42);
    startFade({0, 0, 1000, 255, 0, 42});
    tick(2000);
    EXPECT_EQ(caches().fader, nullptr);
    ASSERT_NE(CSlotSprite::Find(42), nullptr);
    int last = alphaOf(42);
    EXPECT_GT(last, 0); // the end step writes no alpha
    EXPECT_LT(last, 10);
    EXPECT_NE(CSlotSprite::Find(42)->getBitmap(), originals[0]);
}

TEST_F(Fader, FadeInHidesFirstAndShowsFromTheFirstStep)
{
    CSlotSprite* in = sprite(43);
    startFade({0, 0, 1000, 0, 255, 43});
    EXPECT_FALSE(in->isVisible());
    EXPECT_EQ(alphaOf(43), 0);
    tick(10);
    EXPECT_TRUE(in->isVisible());
    EXPECT_EQ(alphaOf(43), 2); // 10 x 255 / 1000 (counted from the step's start)
}

TEST_F(Fader, BouncingReachesEachEndExactlyUntilCancelled)
{
    sprite(44);
    startFade({1, 1, 100, 255, 0, 44});
    tick(100);
    EXPECT_EQ(alphaOf(44), 0); // the end value itself, then back
    tick(100);
    EXPECT_EQ(alphaOf(44), 255);
    tick(50);
    EXPECT_NE(caches().fader, nullptr);
    s.run("CancelSpriteFader");
    EXPECT_EQ(caches().fader, nullptr);
    EXPECT_EQ(CSlotSprite::Find(44), nullptr); // deleted with the cancel
    s.run("CancelSpriteFader");                // none runs: nothing
}

TEST_F(Fader, OneFaderAtATimeAndOnlyOverSpritesThatExist)
{
    sprite(45);
    sprite(46);
    s.run("fadeSprite", {99, 1000});
    EXPECT_EQ(caches().fader, nullptr);
    startFade({0, 0, 1000, 255, 0}); // no first sprite named
    EXPECT_EQ(caches().fader, nullptr);
    s.run("fadeSprite", {45, 1000});
    spriteFader* first = caches().fader;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->deleteAtEnd);
    s.run("fadeSprite", {46, 1000});
    startFade({0, 0, 1000, 255, 0, 46});
    EXPECT_EQ(caches().fader, first);
    EXPECT_EQ(first->sprites.size(), 1u);
    EXPECT_EQ(alphaOf(46), -1); // never copied
}

TEST_F(Fader, SpritesDeletedOrChangedMidFadeAreLeftAlone)
{
    sprite(47);
    sprite(48);
    CSlotSprite* kept = sprite(49);
    startFade({0, 1, 1000, 255, 0, 47, 48, 49});
    tick(100);
    delete CSlotSprite::Find(47); // the script deletes one
    Qor::mBitmap* shared = picture(4, 2);
    CSlotSprite::Find(48)->setBitmap(shared, nullptr); // and gives one back a shared picture
    kept->setBitmap(nullptr, nullptr);                 // and strips one
    tick(400);
    EXPECT_EQ(caches().fader->sprites.size(), 2u);
    EXPECT_EQ(shared->getAlphaData(), nullptr);
    tick(600);
    EXPECT_EQ(CSlotSprite::Find(48), nullptr);
    EXPECT_EQ(CSlotSprite::Find(49), nullptr);
    shared->release();
}

} // namespace fader_unit
