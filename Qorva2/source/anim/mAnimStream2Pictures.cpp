// The archive animation player's pictures and sounds: entries loaded at the
// current scale (mirrored at -100), colour-transformed variants cached per
// transform list, frames prepared one ahead and shown on the sprites.
#include <algorithm>
#include <cstring>
#include <memory>

#include "mAnimStream2.h"
#include "mBmXForm.h"
#include "mError.h"
#include "mSoundObj.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

// Mirrors each row in place by swapping pixels from the outside inwards: with first 0 and width 5,
// columns 0 and 4, then 1 and 3, and 2 stays. Needs bpp of at most 4, the size of tmp. Padding
// beyond width is not touched.
void doFlipBits(unsigned char* rows, int first, int width, int height, int rowBytes, int bpp)
{
    if (!rows || width - first < 2 || bpp < 1)
        return;
    for (int y = 0; y < height; y++) {
        unsigned char* row = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
        for (int l = first, r = width - 1; l < r; l++, r--) {
            unsigned char tmp[4];
            std::memcpy(tmp, row + l * bpp, static_cast<std::size_t>(bpp));
            std::memcpy(row + l * bpp, row + r * bpp, static_cast<std::size_t>(bpp));
            std::memcpy(row + r * bpp, tmp, static_cast<std::size_t>(bpp));
        }
    }
}

void doFlip(mBitmap* b)
{
    if (!b)
        return;
    mSize<short> sz = b->getSize();
    int bpp = b->getPixelFormat() == mBitmap::pf8Bit ? 1 : b->getPixelFormat() == mBitmap::pf16Bit ? 2 : 4;
    doFlipBits(static_cast<unsigned char*>(b->lockData()), 0, sz.width, sz.height, b->getStride(), bpp);
    b->unlockData();
    // The alpha plane has one byte per pixel and no padding, so its width is its stride; a bitmap
    // without one passes null and is skipped.
    doFlipBits(b->getAlphaData(), 0, sz.width, sz.height, sz.width, 1);
}

// The factor is read as a signed 16-bit number, so 65436 means -100, the mirrored form. Without
// play parameters it is 100.
int mAnimStream2::signedScale()
{
    animPlayParms* p = parms();
    return p ? static_cast<std::int16_t>(p->scaleFactor) : 100;
}

// Puts the entry back to unloaded but keeps its kind, so it can be loaded again when a later frame
// asks for it.
void mAnimStream2::releaseEntry(dataEntry& e)
{
    if (e.picture)
        e.picture->release();
    e.picture = nullptr;
    for (variant& v : e.variants)
        if (v.picture)
            v.picture->release();
    e.variants.clear();
    if (e.snd)
        e.snd->release();
    e.snd = nullptr;
    delete e.xform;
    e.xform = nullptr;
}

// Makes sure that the entry's picture is loaded for the present scale and quality. False means
// that there is nothing to show: a number out of range, another kind of entry, a failed load or a
// scaled size of zero.
bool mAnimStream2::getBaseBmap(int index)
{
    if (index < 1 || index >= static_cast<int>(entries.size()))
        return false;
    dataEntry& e = entries[static_cast<std::size_t>(index)];
    if (e.kind != dataEntry::kPicture)
        return false;
    int s = signedScale();
    std::uint32_t q = parms() ? static_cast<std::uint32_t>(parms()->quality) : 0;
    // A picture at full size does not depend on quality, and one made at quality 0 is kept
    // whatever quality is asked for now.
    if (e.picture && e.scale == s && (s == 100 || e.quality == q || e.quality == 0))
        return true;
    // The variants go too, since they were made from the picture being replaced.
    releaseEntry(e);
    e.scale = s;
    e.quality = q;
    mBitmap* full = nullptr;
    try {
        full = archive->loadBitmap(index, false);
    } catch (mError const&) {
        full = nullptr;
    }
    if (!full)
        return false;
    if (s == 100) {
        e.picture = full;
    } else if (s == -100) {
        doFlip(full);
        e.picture = full;
    } else if (s > 0) {
        mSize<short> sz = full->getSize();
        // Fractions are cut off: 50 percent of 101 is 50. A picture that would get no width or
        // height is left out.
        auto w = static_cast<std::int16_t>(static_cast<std::uint32_t>(s) * static_cast<std::uint32_t>(sz.width) / 100);
        auto h = static_cast<std::int16_t>(static_cast<std::uint32_t>(s) * static_cast<std::uint32_t>(sz.height) / 100);
        if (w > 0 && h > 0)
            e.picture = mBitmap::create(*full, mRect<short>(0, 0, w, h), q == 0 && s > 100 ? 3 : q);
        full->release();
    } else {
        full->release(); // other factors show nothing
    }
    return e.picture != nullptr;
}

// Returns the transform for an entry number, loading it on first use. Null means that it could not
// be loaded, and the next call tries again.
mBmXForm* mAnimStream2::loadXForm(int index)
{
    int from = index;
    // The replacement is made just for the source number given to the constructor, and if the
    // destination is a transform entry in the table.
    if (xformSource && index == xformSource && xformDestination < entries.size() &&
        entries[xformDestination].kind == dataEntry::kTransform)
        from = xformDestination;
    dataEntry& e = entries[static_cast<std::size_t>(from)];
    // Both numbers are marked, the one the frame names and the one read, so releaseUnused() keeps
    // the loaded transform.
    entries[static_cast<std::size_t>(index)].used = true;
    e.used = true;
    if (!e.xform) {
        try {
            std::unique_ptr<mIMemFile> blob(archive->loadBlob(from, false));
            e.xform = blob ? mBmXForm::create(*blob) : nullptr;
        } catch (mError const&) {
            e.xform = nullptr;
        }
    }
    return e.xform;
}

// Transforms listed directly after a picture apply to it. In the list 7, 12, 13, 8, with 12 and 13
// as transforms, slot 0 shows picture 7 changed by 12 and then 13, and slot 3 shows 8 unchanged.
// The entry owns the bitmap returned, so callers do not release it.
mBitmap* mAnimStream2::getReferencedBmap(int at, msaDataFrame& f)
{
    int index = f.entries[static_cast<std::size_t>(at)].entry;
    if (!getBaseBmap(index))
        return nullptr;
    dataEntry& e = entries[static_cast<std::size_t>(index)];
    std::vector<int> list;
    for (std::size_t j = static_cast<std::size_t>(at) + 1; j < f.entries.size(); j++) {
        int t = f.entries[j].entry;
        if (t < 1 || t >= static_cast<int>(entries.size()) ||
            entries[static_cast<std::size_t>(t)].kind != dataEntry::kTransform)
            break;
        list.push_back(t);
    }
    if (list.empty())
        return e.picture;
    for (variant& v : e.variants)
        if (v.transforms == list) {
            v.used = true;
            for (int t : list)
                entries[static_cast<std::size_t>(t)].used = true;
            return v.picture;
        }
    // Transforms work on a copy, because the plain picture also serves other slots and variants.
    mBitmap* copy = mBitmap::create(*e.picture, true);
    for (int t : list)
        if (mBmXForm* xf = loadXForm(t))
            mBitmap::doXForm(copy, xf);
    e.variants.push_back(variant{true, copy, list});
    return copy;
}

// Loads what the current frame needs ahead of its display. Without pictures, for frames passed
// over, it loads just the base picture and sound. A preload pass neither clears marks nor
// releases, so the entries of successive frames add up.
void mAnimStream2::prepareFrame(bool withPictures, bool preloadPass)
{
    msaDataFrame* f = frame(current);
    if (!f || f->isCommand() || (preloaded && !preloadPass) || (current == prepared && !preloadPass))
        return;
    if (withPictures && !preloadPass) {
        prepared = current;
        // All marks are cleared and then set again for this frame, which leaves the leftovers
        // recognisable for releaseUnused().
        for (dataEntry& e : entries) {
            e.used = false;
            for (variant& v : e.variants)
                v.used = false;
        }
    }
    if (withPictures) {
        // Entries beyond the object sprites have nowhere to show.
        std::size_t shown = std::min(f->entries.size(), objectSprites.size());
        for (std::size_t j = 0; j < shown; j++) {
            int index = f->entries[j].entry;
            if (index >= 1 && index < static_cast<int>(entries.size()) &&
                entries[static_cast<std::size_t>(index)].kind == dataEntry::kPicture &&
                getReferencedBmap(static_cast<int>(j), *f))
                entries[static_cast<std::size_t>(index)].used = true;
        }
    }
    if (getBaseBmap(f->basePicture))
        entries[static_cast<std::size_t>(f->basePicture)].used = true;
    if (f->sound >= 1 && f->sound < static_cast<int>(entries.size()) &&
        entries[static_cast<std::size_t>(f->sound)].kind == dataEntry::kSound) {
        dataEntry& e = entries[static_cast<std::size_t>(f->sound)];
        if (!e.snd) {
            try {
                e.snd = archive->loadSound(f->sound, false);
            } catch (mError const&) {
                e.snd = nullptr;
            }
        }
        e.used = true;
    }
    // Released after loading, so entries shared with the previous frame are kept rather than
    // loaded twice.
    if (withPictures && !preloadPass)
        releaseUnused();
}

void mAnimStream2::releaseUnused()
{
    for (dataEntry& e : entries) {
        if (e.used) {
            // The bitmap is released inside the test, which remove_if calls once per element;
            // afterwards the removed places no longer hold reliable values.
            auto unused = std::remove_if(e.variants.begin(), e.variants.end(), [](variant& v) {
                if (!v.used && v.picture)
                    v.picture->release();
                return !v.used;
            });
            e.variants.erase(unused, e.variants.end());
            continue;
        }
        // Long sounds stay loaded between frames.
        if (e.kind == dataEntry::kSound && e.snd && e.snd->getDuration() >= 2000)
            continue;
        releaseEntry(e);
    }
}

// Puts the current frame on the sprites. With show false just the base picture changes, and
// displayed keeps naming the frame whose objects are visible. Pictures not yet loaded are fetched
// here, which covers frames left out of a preload.
void mAnimStream2::updateSprites(bool show, bool report)
{
    msaDataFrame* f = frame(current);
    if (!f || f->isCommand())
        return;
    lastUpdated = current;
    // A frame without a usable base picture leaves the previous one standing.
    if (getBaseBmap(f->basePicture)) {
        baseSprite->setBitmap(entries[static_cast<std::size_t>(f->basePicture)].picture, nullptr);
        baseSprite->setVisible(true);
        baseShown = f->basePicture;
    }
    if (show) {
        displayed = current;
        int s = signedScale();
        for (std::size_t j = 0; j < objectSprites.size(); j++) {
            mSprite* sp = objectSprites[j];
            mBitmap* b = nullptr;
            if (j < f->entries.size()) {
                int index = f->entries[j].entry;
                // A slot holding a transform has no picture of its own, so its sprite is hidden.
                if (index >= 1 && index < static_cast<int>(entries.size()) &&
                    entries[static_cast<std::size_t>(index)].kind == dataEntry::kPicture)
                    b = getReferencedBmap(static_cast<int>(j), *f);
            }
            if (!b) {
                sp->setBitmap(nullptr, nullptr);
                sp->setVisible(false);
                continue;
            }
            int x = f->entries[j].x, y = f->entries[j].y;
            if (s == -100)
                x = static_cast<int>(baseWidth) - x - b->getSize().width;
            else if (s != 100)
                x = s * x / 100, y = s * y / 100;
            sp->setBitmap(b, nullptr);
            sp->setPosition(mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
            sp->setVisible(true);
        }
    }
    // Reported last, so the callback finds the sprites already set for this frame.
    if (report) {
        if (f->sound >= 1 && f->sound < static_cast<int>(entries.size()))
            playSound(entries[static_cast<std::size_t>(f->sound)].snd, current == loopStart);
        if (callback)
            callback(this, static_cast<short>(f->xFrame), static_cast<short>(f->yFrame), show);
    }
}

} // namespace Qor
