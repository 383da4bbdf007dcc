// Purge sprites, alpha layers and mask layers.
#include <cstring>

#include "mAlphaMap.h"
#include "mError.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

// --- mPurgeSprite -------------------------------------------------------------------------

mPurgeSprite* mPurgeSprite::_alloc = nullptr;
// One handler serves all purge sprites: the first sprite creates it and the destructor of the last
// one deletes it.
mPurgeSprite::_purgeSpriteLowMem* mPurgeSprite::memHandler = nullptr;

// The path and entry index are kept instead of the open file, so the picture can be read again
// after a purge.
mPurgeSprite::mPurgeSprite(std::uint32_t layerId, mInputFile& file, int entryIndex, mRect<short> const* rect)
    : mSprite(layerId, nullptr, nullptr), path(file.getPath() ? file.getPath() : ""), entry(entryIndex)
{
    thingType = 42;
    if (!reloadBitmap())
        QORVA_THROW("Unable to create sprite", 0, false);
    // The loaded picture is moved out of the member so that setBitmap receives it as a new one.
    // Once the loader's reference is released, only the one taken by setBitmap remains.
    mBitmap* picture = bitmap;
    bitmap = nullptr;
    setBitmap(picture, rect);
    picture->release(); // setBitmap holds its own reference
    // Linked in only after loading has succeeded, so a constructor that throws leaves no dead
    // pointer in the list.
    nextPurge = _alloc;
    _alloc = this;
    if (!memHandler)
        memHandler = new _purgeSpriteLowMem;
}

mPurgeSprite::~mPurgeSprite()
{
    // Walking the links rather than the sprites lets the head and a middle element be removed by
    // the same assignment.
    for (mPurgeSprite** link = &_alloc; *link; link = &(*link)->nextPurge) {
        if (*link == this) {
            *link = nextPurge;
            break;
        }
    }
    if (!_alloc && memHandler) {
        delete memHandler;
        memHandler = nullptr;
    }
}

// Brings a purged picture back on demand. The result is null if the archive can't be read, so
// callers must check it.
mBitmap* mPurgeSprite::getBitmap()
{
    if (!bitmap)
        reloadBitmap();
    return bitmap;
}

bool mPurgeSprite::reloadBitmap()
{
    // Every failure becomes false, and the old picture is released only once the new one is in
    // hand.
    try {
        mSuitCase archive(path.c_str());
        mBitmap* b = archive.loadBitmap(entry, false);
        if (!b)
            return false;
        if (bitmap)
            bitmap->release();
        bitmap = b;
        return true;
    } catch (...) {
        return false;
    }
}

bool mPurgeSprite::purgeBitmap()
{
    if (!bitmap)
        return false;
    // The position is not used; only whether the sprite is connected to the display matters.
    mPoint<short> p;
    if (visible && parentToDisplay(p))
        return false; // shown on the display: keep it
    mBitmap* b = bitmap;
    bitmap = nullptr;
    b->release();
    return true;
}

bool mPurgeSprite::_purgeSpriteLowMem::onMemAllocFail()
{
    bool freed = false;
    // Goes through the whole list instead of stopping at the first success, and reports true if at
    // least one sprite let go of its picture.
    for (mPurgeSprite* s = _alloc; s; s = s->nextPurge)
        if (s->purgeBitmap())
            freed = true;
    return freed;
}

// --- mAlphaLayer ----------------------------------------------------------------------------

mAlphaLayer::mAlphaLayer(std::uint32_t layerId, mAlphaMap* m, mColorSpec c, mRect<short> const* rect)
    : mLayer(layerId, mSize<short>(), mPoint<short>(), 0), colour(c)
{
    thingType = 17;
    setAMap(m, rect);
}

mAlphaLayer::~mAlphaLayer()
{
    setParent(nullptr);
    if (map) {
        map->release();
        map = nullptr;
    }
}

void mAlphaLayer::setAMap(mAlphaMap* m, mRect<short> const* rect)
{
    // Without a rectangle the whole map is shown.
    mRect<short> wanted = rect ? *rect : (m ? mRect<short>(m->getSize()) : mRect<short>());
    if (m == map && wanted == mapRect)
        return;
    if (m != map) {
        // The new map gains its reference before the old one loses its own.
        if (m)
            m->addRef();
        if (map)
            map->release();
        map = m;
    }
    // With a null map the size and rectangle stay as they were, and internalUpdate() draws
    // nothing.
    if (m) {
        setSize(wanted.size());
        mapRect = wanted;
    }
    setDirty();
}

void mAlphaLayer::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    if (!visible || !map)
        return;
    mPoint<short> at = getPosition();
    at += origin;
    // The map rectangle may reach past the map, so it is cut to the map's size before anything is
    // placed.
    mRect<short> part(map->getSize());
    part &= mapRect;
    if (part.isEmpty())
        return;
    // Map point (mx, my) shows at (at + (mx, my) - map rectangle origin).
    mRect<short> shown(static_cast<short>(at.x + part.x - mapRect.x), static_cast<short>(at.y + part.y - mapRect.y),
                       part.width, part.height);
    shown &= area;
    if (shown.isEmpty())
        return;
    // This reverses the mapping above after clipping. With the layer at x 100, a map rectangle
    // starting at 10 and the clipped area starting at 105, filling begins at map column 15.
    mPoint<short> mapPoint(static_cast<short>(shown.x - at.x + mapRect.x),
                           static_cast<short>(shown.y - at.y + mapRect.y));
    target.fill(colour, *map, mapPoint, shown.origin(), shown.size());
}

// --- mMaskLayer -------------------------------------------------------------------------------

mMaskLayer::mMaskLayer(std::uint32_t layerId, mSuitCase& archive, int entryIndex, mColorSpec a, mColorSpec b)
    : mLayer(layerId, mSize<short>(), mPoint<short>(), 0), colourA(a), colourB(b)
{
    thingType = 40;
    data = archive.loadBlob(entryIndex, false);
    char marker[4] = {};
    std::uint16_t w = 0, h = 0;
    // The marker follows the first four bytes, then come width and height as 16-bit words, so the
    // mask starts at offset 12. A 10 by 20 mask therefore needs an entry of at least 212 bytes.
    bool ok = data && data->seek(4, mFile::fromStart) && data->readBytes(marker, 4) == 4 &&
              std::memcmp(marker, "MASK", 4) == 0 && data->readWords(&w, 1, false) == 1 &&
              data->readWords(&h, 1, false) == 1;
    if (ok) {
        maskWidth = w;
        maskHeight = h;
        maskOffset = data->getCurrentPosition();
        // The mask must lie wholly inside the entry.
        std::size_t need = static_cast<std::size_t>(w) * h;
        // The lengths are compared before subtracting because an unsigned difference would wrap
        // round to a huge number.
        ok = data->getLength() >= static_cast<std::size_t>(maskOffset) &&
             data->getLength() - static_cast<std::size_t>(maskOffset) >= need;
    }
    if (!ok) {
        // Freed by hand because the destructor does not run when the constructor throws.
        delete data;
        data = nullptr;
        QORVA_THROW("Mask Layer bad data marker!", 0, false);
    }
}

mMaskLayer::~mMaskLayer()
{
    setParent(nullptr);
    delete data;
    data = nullptr;
}

unsigned char const* mMaskLayer::getMask() const
{
    // Points into the entry's own data, so it is valid only as long as the layer lives.
    return data ? data->getData() + maskOffset : nullptr;
}

} // namespace Qor
