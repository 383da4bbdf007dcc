/*
 * Turns the pictures of the background archive into sprites and tiled controls on the display, and
 * lays them out again on request. build needs an existing display, because it reads the port's
 * size and attaches the layers to it. A layer without its picture stays null, and the measuring
 * and placing methods then answer zero or do nothing. clear deletes the layers and nulls their
 * pointers, so the destructor may run it again after an explicit call.
 */
#include "backdrop.h"

#include "mApp.h"
#include "mBitmap.h"
#include "mDisplay.h"
#include "mError.h"
#include "mSprite.h"
#include "mSuitCase.h"
#include "panelLayers.h"

namespace lobbyClientNS {

using Qor::mPoint;
using Qor::mRect;

Qor::mBitmap* pictureOrNull(Qor::mSuitCase& archive, int entry)
{
    try {
        return archive.loadBitmap(entry, false);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

namespace {

// A sprite of the picture on the display at (x, y), or null without it.
Qor::mSprite* spriteAt(Qor::mSuitCase& archive, int entry, std::uint32_t id, short x, short y, short prio)
{
    Qor::mBitmap* image = pictureOrNull(archive, entry);
    if (!image)
        return nullptr;
    auto* s = new Qor::mSprite(id, image, nullptr);
    // Gives back the caller's reference from pictureOrNull; the sprite holds the picture from here
    // on.
    image->release();
    s->setParent(Qor::mApp::display);
    s->setPosition(mPoint<short>(x, y));
    s->setPriority(prio);
    s->setVisible(true);
    return s;
}

short widthOf(Qor::mSprite* s)
{
    return s ? s->getBounds().width : 0;
}

template <class T>
void drop(T*& p)
{
    delete p;
    p = nullptr;
}

} // namespace

void backdrop::build(Qor::mSuitCase& archive, std::uint32_t logoId)
{
    Qor::mDisplay* d = Qor::mApp::display;
    mRect<short> const port = d->getPortRect();
    if (Qor::mBitmap* tile = pictureOrNull(archive, bgEntry::bottomTile)) {
        bottomBarHeight = tile->getSize().height;
        // The bar starts at its tile's height above the foot: a port 600 high and a tile 40 high
        // put it at y 560.
        bottomBar = new myFilledCtl(
            100, d, 1, mRect<short>(0, short(port.height - bottomBarHeight), port.width, short(bottomBarHeight)), tile);
        tile->release();
    }
    if (Qor::mBitmap* tile = pictureOrNull(archive, bgEntry::windowTile)) {
        windowTile = new Qor::mSprite(2, tile, nullptr);
        tile->release();
        windowTile->setVisible(true);
        d->setBgTile(windowTile);
    }
    bannerLeft = spriteAt(archive, bgEntry::bannerLeft, 3, 0, 0, 1);
    logo = spriteAt(archive, bgEntry::logo, logoId, 12, 3, 3);
    bannerEnd = spriteAt(archive, bgEntry::bannerEnd, 5, 0, 0, 2);
    if (Qor::mBitmap* tile = pictureOrNull(archive, bgEntry::bannerTile)) {
        // These bounds only fill the argument; placeBanner sets the real ones once the end's place
        // is known.
        bannerFill = new myFilledCtl(101, d, 1, mRect<short>(0, 0, 10, 10), tile);
        tile->release();
    }
}

int backdrop::bannerLeftWidth() const
{
    return widthOf(bannerLeft);
}

int backdrop::bannerEndWidth() const
{
    return widthOf(bannerEnd);
}

int backdrop::defaultBannerEnd() const
{
    // Puts the end piece's right edge on that of the left picture: widths 300 and 40 give 260, and
    // 260 + 40 is 300 again.
    return bannerLeftWidth() - bannerEndWidth();
}

Qor::mSprite* backdrop::bottomBarTile() const
{
    return bottomBar ? bottomBar->getTile() : nullptr;
}

void backdrop::placeBanner(int endX)
{
    if (!bannerEnd || !bannerFill)
        return;
    mRect<short> const port = Qor::mApp::display->getPortRect();
    short const endW = bannerEnd->getBounds().width;
    bannerEnd->setPosition(mPoint<short>(short(endX), 0));
    // With a port 800 wide, endX 260 and an end piece 40 wide, the fill starts at 300 and is 500
    // wide.
    bannerFill->setBounds(
        mRect<short>(short(endX + endW), 0, short(port.width - endX - endW), bannerEnd->getBounds().height));
}

void backdrop::placeBottomBar(int h)
{
    if (!bottomBar)
        return;
    mRect<short> const port = Qor::mApp::display->getPortRect();
    // bottomBarHeight is left alone and still tells the picture's own height.
    bottomBar->setBounds(mRect<short>(port.x, short(port.height - h), port.width, short(h)));
}

void backdrop::clear()
{
    // Must come before the deletes, or the display would go on drawing a deleted sprite.
    if (windowTile && Qor::mApp::display) {
        // Only our own tile leaves the display's background.
        Qor::mLayer* was = Qor::mApp::display->setBgTile(nullptr);
        if (was != windowTile)
            Qor::mApp::display->setBgTile(was);
    }
    drop(windowTile);
    drop(bottomBar);
    drop(bannerLeft);
    drop(logo);
    drop(bannerEnd);
    drop(bannerFill);
    bottomBarHeight = 0;
}

} // namespace lobbyClientNS
