// The coin shower.
#include "coinShower.h"

#include <mError.h>
#include <mRandom.h>

#include <algorithm>

#include "slotSprite.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// A value from 0 to n - 1 of the module's generator; a range below 1 counts
// as 1 so that a narrow door or tray still draws (and gives 0).
int draw(int n)
{
    unsigned range = n < 1 ? 1u : unsigned(n);
    return int(sessionRandom(range));
}

Qor::mBitmap* coinPicture(int suitcase, int entry)
{
    try {
        CSlotSuitcase* sc = CSlotSuitcase::Load(short(suitcase), char(currentArtWord()));
        return sc ? sc->loadBitmap(entry, false) : nullptr;
    } catch (Qor::mError const&) {
        // A failed load becomes null, which InitAnimation takes as a picture of size 0.
        return nullptr;
    }
}

} // namespace

CCoinSprite::CCoinSprite(long spriteNumber, Qor::mBitmap* picture)
    : Qor::mSprite(uint32_t(spriteNumber), picture, nullptr)
{
}

void CCoinSprite::InitAnimation(int count, int firstId, int priority, int suitcase, int entry, int doorId, int trayId)
{
    // The earlier coins go first, so they disappear even when the door or tray is not found.
    DeleteAll();
    CSlotSprite* door = CSlotSprite::Find(short(doorId));
    CSlotSprite* tray = CSlotSprite::Find(short(trayId));
    if (!door || !tray)
        return;
    std::vector<CCoinSprite*>& coins = parts().coins;
    mrect<short> const doorBounds = door->getBounds();
    mrect<short> const trayBounds = tray->getBounds();
    Qor::mBitmap* b = coinPicture(suitcase, entry);
    int w = b ? b->getSize().width : 0, h = b ? b->getSize().height : 0;
    int x0 = (doorBounds.left + doorBounds.right - w) / 2;
    // Keeps the start inside the door: with edges 100 and 160 and a coin 20 wide, x0 is 120 and a
    // is 18, so coins start from 103 to 137.
    int a = x0 - doorBounds.left - 2;
    int x1 = (trayBounds.left + trayBounds.right - w) / 2;
    int bRange = x1 - trayBounds.left - 20;
    Qor::mDisplay* display = clientDisplay();
    for (int i = 0; i < count; ++i) {
        auto* coin = new CCoinSprite(firstId + i, b);
        coins.push_back(coin);
        int start = draw(2) == 0 ? draw(a) : -draw(a);
        // Lifts the start by 0 to 24 steps of 4 pixels, so the coins reach the door's edge at
        // different times.
        int r = draw(25);
        int rest = draw(2) == 0 ? draw(bRange) : -draw(bRange);
        coin->m_restX = short(x1 + rest);
        coin->m_trayY = short(trayBounds.top - h / 2);
        coin->m_doorBottom = doorBounds.bottom;
        int sign = draw(2) == 0 ? -2 : 2;
        // From -8 to 8 in steps of 2 but never 0, as move() needs a direction to end the roll.
        coin->m_dx = short(sign * (draw(4) + 1));
        coin->m_dy = short(draw(5) + 5);
        coin->setPriority(short(priority));
        coin->setPosition(Qor::mPoint<short>(short(x0 + start), short(doorBounds.bottom - 4 - 4 * r)));
        // A strip of no height at the picture's bottom edge: the coin stays unseen until setClip()
        // opens it.
        Qor::mRect<short> none(0, short(h), short(w), 0);
        coin->setBitmap(b, &none);
        coin->setVisible(true);
        if (display)
            coin->setParent(display);
    }
    if (b)
        b->release();
}

std::vector<CCoinSprite*> CCoinSprite::showing()
{
    sessionParts const* p = currentParts();
    return p ? p->coins : std::vector<CCoinSprite*>();
}

void CCoinSprite::OnTimeUp()
{
    for (CCoinSprite* c : showing())
        c->move();
}

void CCoinSprite::StopAll()
{
    for (CCoinSprite* c : showing())
        c->Stop();
}

void CCoinSprite::DeleteAll()
{
    if (sessionParts* p = currentParts())
        deleteCoins(*p);
}

void CCoinSprite::Stop()
{
    if (m_stopped)
        return;
    setPosition(Qor::mPoint<short>(m_restX, m_trayY));
    m_stopped = true;
}

void CCoinSprite::move()
{
    if (m_stopped)
        return;
    Qor::mPoint<short> p = getPosition();
    short doorBottom = m_doorBottom;
    if (p.y < doorBottom) {
        // The fall is cut to end exactly on the door's edge, where the next call starts uncovering
        // the coin: from 196, with the edge at 200 and m_dy 7, it moves 4.
        setPosition(Qor::mPoint<short>(p.x, short(p.y + std::min<int>(m_dy, doorBottom - p.y))));
    } else if (p.y < m_trayY) {
        setClip(p.y + m_dy + getSourceRect().height - doorBottom);
        if (getPosition().y > m_trayY)
            setPosition(Qor::mPoint<short>(getPosition().x, m_trayY));
    } else {
        setPosition(Qor::mPoint<short>(short(p.x + m_dx), p.y));
        short x = getPosition().x;
        // A coin rolling away from its rest place meets this test on its first step: from 120 by 4
        // with m_restX 110, it reaches 124 and Stop() puts it at 110.
        if ((m_dx > 0 && m_restX <= x) || (m_dx < 0 && m_restX >= x))
            Stop();
    }
    setDirty();
}

void CCoinSprite::setClip(int shown)
{
    Qor::mBitmap* b = getBitmap();
    if (!b)
        return;
    short W = b->getSize().width, H = b->getSize().height;
    if (shown <= H) {
        // The lowest rows show first while the position stays, so the coin grows down from the
        // door: 7 of 30 rows are rows 23 to 29.
        Qor::mRect<short> r(0, short(H - shown), W, short(shown));
        setBitmap(b, &r);
        return;
    }
    Qor::mRect<short> whole(0, 0, W, H);
    setBitmap(b, &whole);
    Qor::mPoint<short> p = getPosition();
    // The excess over the height includes the distance already below the door, so steps lengthen
    // until the tray caps them: with the edge at 200 and m_dy 7, 205 goes to 217.
    setPosition(Qor::mPoint<short>(p.x, short(std::min<int>(p.y + shown - H, m_trayY))));
}

} // namespace slotsClientNS
