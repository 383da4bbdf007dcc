// The coin shower: one coin slides out of the door's slot, falls faster and
// faster to the tray and slides to its resting place; stopping puts every
// coin there at once.
#include "machineKit.h"

#include <mRandom.h>

#include "coinShower.h"

namespace coins_unit {

using namespace machinekit;

class Coins : public MachineTest {
protected:
    // A 20-pixel coin at the door's bottom edge (y 100), the tray at y 200.
    static CCoinSprite* coinAtTheDoor(Qor::mBitmap* b)
    {
        auto* c = new CCoinSprite(7, b);
        c->m_doorBottom = 100;
        Qor::mRect<short> none(0, 20, 20, 0);
        c->setBitmap(b, &none);
        c->setPosition(Qor::mPoint<short>(40, 100));
        c->m_dy = 5;
        c->m_dx = -2;
        c->m_trayY = 200;
        c->m_restX = 30;
        return c;
    }
};

TEST_F(Coins, ACoinEmergesFallsFasterAndSlidesToRest)
{
    Qor::mBitmap* b = picture(20, 20);
    CCoinSprite* c = coinAtTheDoor(b);
    for (int rows : {5, 10, 15, 20}) {
        c->move();
        EXPECT_EQ(c->getSourceRect(), Qor::mRect<short>(0, short(20 - rows), 20, short(rows)));
        EXPECT_EQ(c->getPosition().y, 100);
    }
    for (int below : {5, 15, 35, 75, 100}) { // 5, 10, 20, 40 further; then it lies in the tray
        c->move();
        EXPECT_EQ(c->getPosition().y, 100 + below);
    }
    c->move(); // sideways, toward its resting place
    EXPECT_EQ(c->getPosition(), Qor::mPoint<short>(38, 200));
    for (int i = 0; i < 4; ++i)
        c->move();
    EXPECT_TRUE(c->m_stopped);
    EXPECT_EQ(c->getPosition(), Qor::mPoint<short>(30, 200));
    delete c;

    // Landing already left of the resting place while moving left: it stops there at once.
    c = coinAtTheDoor(b);
    c->setPosition(Qor::mPoint<short>(20, 200));
    c->move();
    EXPECT_TRUE(c->m_stopped);
    EXPECT_EQ(c->getPosition(), Qor::mPoint<short>(30, 200));
    delete c;
    b->release();
}

TEST_F(Coins, AShowerStopsAllAtOnceAndThenMovesNothing)
{
    art("tm", {{200, 50}, {20, 20}});
    CSlotSprite* door = make(spriteInfo(90, 1, -1, lfReloadable, 300, 100));
    CSlotSprite* tray = make(spriteInfo(91, 1, -1, lfReloadable, 300, 500));
    door->SetBitmap(1, 0, nullptr, true);
    tray->SetBitmap(1, 0, nullptr, true);
    auto was = std::exchange(g_client->state.random, std::make_unique<Qor::mRandom>(12345));
    CCoinSprite::InitAnimation(6, 2000, 50, 1, 1, 90, 91);
    g_client->state.random = std::move(was);
    ASSERT_EQ(CCoinSprite::showing().size(), 6u);
    for (CCoinSprite* c : CCoinSprite::showing()) {
        EXPECT_GE(c->m_dy, 5);
        EXPECT_LE(c->m_dy, 9);
        EXPECT_TRUE(c->m_dx % 2 == 0 && c->m_dx != 0 && c->m_dx >= -8 && c->m_dx <= 8);
        EXPECT_EQ(c->m_trayY, 500 - 10);
        EXPECT_GE(c->m_restX, 300 + 90 - 70); // tray centre 390 less at most its range 70
        EXPECT_LE(c->m_restX, 390 + 70);
        EXPECT_LE(c->getPosition().y, 150 - 4);
        EXPECT_GE(c->getPosition().y, 150 - 100);
    }
    CCoinSprite::OnTimeUp();
    CCoinSprite::StopAll();
    std::vector<Qor::mPoint<short>> rest;
    for (CCoinSprite* c : CCoinSprite::showing())
        rest.push_back(c->getPosition());
    CCoinSprite::OnTimeUp();
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(CCoinSprite::showing()[i]->getPosition(), rest[i]);
    CCoinSprite::DeleteAll();
    CCoinSprite::DeleteAll(); // no shower: nothing
    EXPECT_TRUE(CCoinSprite::showing().empty());

    // A door and a tray no wider than the coin leave no room to spread:
    // every coin starts at the door's centre and rests at the tray's.
    art("tm", {{20, 50}, {20, 20}});
    CSlotSuitcase::Unload(1);
    door->SetBitmap(1, 1, nullptr, true);
    tray->SetBitmap(1, 1, nullptr, true);
    CCoinSprite::InitAnimation(4, 2000, 50, 1, 1, 90, 91);
    ASSERT_EQ(CCoinSprite::showing().size(), 4u);
    for (CCoinSprite* c : CCoinSprite::showing()) {
        EXPECT_EQ(c->getPosition().x, 300);
        EXPECT_EQ(c->m_restX, 300);
    }
}

} // namespace coins_unit
