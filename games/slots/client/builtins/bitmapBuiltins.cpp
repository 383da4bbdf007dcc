// Bitmap, alpha and archive built-ins. Every bitmap handle a script holds
// keeps one reference to its bitmap, so a handle never outlives its
// picture; a saved alpha map is a handle of its own.
#include <mAlphaMap.h>
#include <mColor.h>
#include <mError.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "spriteUtil.h"
#include "translucentLayer.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

// A saved alpha map: a copy of the plane, or none when the bitmap had none.
struct savedAlpha {
    Qor::mAlphaMap* map = nullptr; // one reference
};

// The largest value of a short, the type the framework's sizes are built from; sides that pass can
// be cast without being cut.
constexpr int kMostSide = 32767;
// A script's bitmap is at most 4096 x 4096 pixels (32 MB and its 16 MB alpha
// plane): each side may reach 32767, but both at once would ask for 3 GB.
constexpr int64_t kMostPixels = int64_t(4096) * 4096;

int32_t w(ClientScript& c, int i)
{
    return argWord(c, i);
}
// The id is cut to 16 bits before the search, so 65537 looks for sprite 1.
CSlotSprite* spriteArg(ClientScript& c, int i)
{
    return CSlotSprite::Find(short(w(c, i)));
}

// Handle 0 is answered as null without a search. The pointer is borrowed: the handle keeps the
// reference, so a caller that stores the bitmap elsewhere must add its own.
Qor::mBitmap* bitmapOf(ClientScript& c, int32_t handle)
{
    return handle ? static_cast<Qor::mBitmap*>(c.handles.find(uint32_t(handle), HandleKind::bitmap)) : nullptr;
}
Qor::mBitmap* bitmapArg(ClientScript& c, int i)
{
    return bitmapOf(c, w(c, i));
}

// Takes over the caller's reference. A script that runs for no session
// keeps no bitmap: it gets 0, as for a missing one.
int32_t giveBitmap(ClientScript& c, Qor::mBitmap* b)
{
    if (!b)
        return 0;
    builtinCaches* held = cachesOf(c);
    if (!held) {
        b->release();
        return 0;
    }
    // The handle goes into both the script's handle table and the session's list;
    // releaseBitmapHandles walks that list to drop references the script never freed.
    uint32_t h = c.handles.add(HandleKind::bitmap, b);
    held->bitmapHandles.push_back(h);
    return int32_t(h);
}

bool sideOk(int32_t v)
{
    return v >= 1 && v <= kMostSide;
}
// Both sides must pass before the area counts: 32767 x 512 is 16776704 pixels and fits under
// 16777216, while 32767 x 513 does not.
bool sizeOk(int32_t width, int32_t height)
{
    return sideOk(width) && sideOk(height) && int64_t(width) * height <= kMostPixels;
}

// A new 16-bit bitmap; null when the framework refuses the size.
Qor::mBitmap* newBitmap(int32_t width, int32_t height, Qor::mAlphaMap* alpha)
{
    try {
        return Qor::mBitmap::create(Qor::mSize<short>(short(width), short(height)), Qor::mBitmap::pf16Bit, nullptr,
                                    nullptr, alpha);
    } catch (Qor::mError const&) {
        return nullptr;
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}

savedAlpha* savedOf(ClientScript& c, int32_t handle)
{
    return handle ? static_cast<savedAlpha*>(c.handles.find(uint32_t(handle), HandleKind::alphaMap)) : nullptr;
}

// Saves the bitmap's alpha into the save word when it holds no saved map.
void saveAlpha(ClientScript& c, Qor::mBitmap& b, uint32_t address)
{
    std::vector<int32_t> word = wordsAt(c, address, 1);
    builtinCaches* held = cachesOf(c);
    // Only a word holding 0 takes a save. A second change through the same word therefore keeps
    // the first saved alpha, and restoring goes back to the state before all of them.
    if (word.size() != 1 || word[0] != 0 || !held)
        return;
    auto* s = new savedAlpha;
    // A bitmap without alpha is still saved, with a null map, so that RestoreBitmapAlpha can tell
    // "had no plane" from "nothing saved".
    if (b.getAlphaData())
        s->map = new Qor::mAlphaMap(*b.getAlphaMap());
    uint32_t h = c.handles.add(HandleKind::alphaMap, s);
    held->savedAlpha.push_back(h);
    putWordAt(c, address, int32_t(h));
}

// Ends a saved map completely: its reference, its record, its handle and its place in the
// session's list. An unknown handle changes nothing.
void dropSaved(ClientScript& c, uint32_t h)
{
    auto* s = static_cast<savedAlpha*>(c.handles.find(h, HandleKind::alphaMap));
    if (!s)
        return;
    if (s->map)
        s->map->release();
    delete s;
    c.handles.remove(h);
    // This erases from held->savedAlpha, so a caller must not be iterating over that same vector.
    if (builtinCaches* held = cachesOf(c))
        held->savedAlpha.erase(std::remove(held->savedAlpha.begin(), held->savedAlpha.end(), h),
                               held->savedAlpha.end());
}

CSlotSuitcase* archive(int32_t id, char art = 0)
{
    try {
        return CSlotSuitcase::Load(short(id), art);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

// ---- Sprite images.

// [archive, entry, id, cache, redraw, left, top, right, bottom]; the
// rectangle only when all four of its words are there.
void showEntry(std::vector<int32_t> const& a, bool cache, bool redraw)
{
    Qor::mRect<short> rect;
    bool hasRect = a.size() >= 9;
    // The words are left, top, right and bottom, as mrect takes them; qor() turns that into the
    // framework's rectangle.
    if (hasRect)
        rect = mrect<short>(short(a[5]), short(a[6]), short(a[7]), short(a[8])).qor();
    setSpriteBitmap(short(a[0]), short(a[1]), short(a[2]), hasRect ? &rect : nullptr, redraw, cache);
}

void SetBitmap(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() < 3)
        return;
    // Without a fourth word the entry is cached, and any nonzero word counts as true. set_bitmap
    // differs on both points.
    showEntry(a, a.size() > 3 ? a[3] != 0 : true, a.size() > 4 && a[4] != 0);
}

void set_bitmap(ClientScript& c)
{
    std::vector<int32_t> l;
    if (!c.argumentList(l) || l.size() < 3)
        return;
    // Only a list of exactly 9 words carries a rectangle. Any other length is cut to 5 at most, so
    // 12 words do not make showEntry read one.
    if (l.size() != 9)
        l.resize(std::min<size_t>(l.size(), 5));
    // Only the lowest bit counts here, so 2 means false, and a missing cache word means no
    // caching.
    showEntry(l, l.size() > 3 && (l[3] & 1), l.size() > 4 && (l[4] & 1));
}

void ChangeBitmap(ClientScript& c)
{
    CSlotSprite* s = spriteArg(c, 3);
    if (!s || !(s->m_layoutFlags & (lfReloadable | lfButton)))
        return;
    // The same archive and entry again is no change; returning here also leaves the position
    // alone.
    if (s->m_suitcase == short(w(c, 1)) && s->m_entry == short(w(c, 2)))
        return;
    // The old size is copied out now because the next call replaces the bitmap it comes from.
    Qor::mSize<short> before = s->getBitmap() ? s->getBitmap()->getSize() : Qor::mSize<short>();
    s->SetBitmap(short(w(c, 1)), short(w(c, 2)), nullptr, false);
    Qor::mSize<short> after = s->getBitmap() ? s->getBitmap()->getSize() : Qor::mSize<short>();
    int32_t align = w(c, 4);
    int dw = before.width - after.width, dh = before.height - after.height;
    // The shift keeps an edge or the middle in place when the size changes. From 100 wide to 60,
    // dw is 40: low bits 2 move the sprite right by 40, holding the right edge, and 4 move it by
    // 20, holding the centre. The 0x70 bits do the same for the height, with 0x20 for the middle
    // and 0x40 for the bottom.
    int dx = (align & 7) == 2 ? dw : (align & 7) == 4 ? dw / 2 : 0;
    int dy = (align & 0x70) == 0x20 ? dh / 2 : (align & 0x70) == 0x40 ? dh : 0;
    if (dx == 0 && dy == 0)
        return;
    Qor::mPoint<short> at = s->getPosition();
    mpoint<short> off = CSlotSprite::GetOffset();
    // The global offset is taken off the position read before the shift goes on: 150 with offset
    // 50 and dx 40 sets 140.
    s->setPosition(Qor::mPoint<short>(short(at.x - off.x + dx), short(at.y - off.y + dy)));
}

void setbitmapBuiltin(ClientScript& c)
{
    CSlotSprite* s = spriteArg(c, 1);
    if (!s)
        return;
    // Handle 0 takes the picture off the sprite, while a nonzero handle that names no bitmap
    // leaves the sprite as it was.
    if (w(c, 2) == 0) {
        s->setBitmap(nullptr, nullptr);
        return;
    }
    Qor::mBitmap* b = bitmapArg(c, 2);
    if (!b)
        return;
    Qor::mSize<short> size = b->getSize();
    // Right and bottom are edges, not lengths. -1 or a value past the bitmap means its own edge:
    // 500 on a bitmap 100 wide becomes 100.
    int32_t right = w(c, 5) == -1 || w(c, 5) > size.width ? size.width : w(c, 5);
    int32_t bottom = w(c, 6) == -1 || w(c, 6) > size.height ? size.height : w(c, 6);
    Qor::mRect<short> rect = mrect<short>(short(w(c, 3)), short(w(c, 4)), short(right), short(bottom)).qor();
    s->setBitmap(b, &rect);
}

void getbitmap(ClientScript& c)
{
    CSlotSprite* s = spriteArg(c, 1);
    Qor::mBitmap* b = s ? s->getBitmap() : nullptr;
    builtinCaches* held = cachesOf(c);
    if (!b || !held) {
        setResult(c, 0);
        return;
    }
    auto& given = held->spriteBitmaps;
    auto it = given.find(b);
    // The remembered handle is used again only while it still names this very bitmap, so repeated
    // calls for one picture share one handle and one reference.
    if (it != given.end() && c.handles.find(it->second, HandleKind::bitmap) == b) {
        setResult(c, int32_t(it->second));
        return;
    }
    // The handle keeps the picture alive after the sprite lets it go.
    b->addRef();
    int32_t h = giveBitmap(c, b);
    given[b] = uint32_t(h);
    setResult(c, h);
}

// ---- Bitmaps.

void CreateBitmap(ClientScript& c)
{
    setResult(c, 0);
    // The size is checked on the full 32-bit words, before the casts to short could turn a huge
    // value into a small one.
    if (!sizeOk(w(c, 1), w(c, 2)))
        return;
    Qor::mSize<short> size(short(w(c, 1)), short(w(c, 2)));
    Qor::mAlphaMap* alpha = nullptr;
    try {
        alpha = new Qor::mAlphaMap(size, nullptr);
    } catch (std::bad_alloc const&) {
        return;
    }
    Qor::mBitmap* b = newBitmap(w(c, 1), w(c, 2), alpha);
    // Drops this function's own reference; when no bitmap was made, nothing else here needs the
    // map.
    alpha->release();
    if (!b)
        return;
    // The fill writes the colour's own alpha: the map's byte goes in after it.
    b->fill(Qor::mColorSpec(uint32_t(w(c, 3))), Qor::mRect<short>(0, 0, size.width, size.height));
    // Only the low byte of the word is used, so 256 gives 0. The plane is one byte per pixel,
    // width times height in all.
    if (unsigned char* a = b->getAlphaData())
        std::memset(a, w(c, 4) & 0xFF, size_t(size.width) * size_t(size.height));
    setResult(c, giveBitmap(c, b));
}

void CopyBitmap(ClientScript& c)
{
    Qor::mBitmap* b = bitmapArg(c, 1);
    Qor::mBitmap* copy = nullptr;
    if (b) {
        try {
            copy = Qor::mBitmap::create(*b, true);
        } catch (Qor::mError const&) {
            // The script receives 0, as for a missing bitmap.
        } catch (std::bad_alloc const&) {
            // The same when there is no memory for the copy.
        }
    }
    // A null copy is passed on as it is, and giveBitmap turns it into 0.
    setResult(c, giveBitmap(c, copy));
}

void FreeBitmap(ClientScript& c)
{
    Qor::mBitmap* b = bitmapArg(c, 1);
    if (!b)
        return;
    auto h = uint32_t(w(c, 1));
    c.handles.remove(h);
    // The handle leaves the session's list as well, so the clean-up at the session's end does not
    // release the same reference again.
    if (builtinCaches* held = cachesOf(c)) {
        held->bitmapHandles.erase(std::remove(held->bitmapHandles.begin(), held->bitmapHandles.end(), h),
                                  held->bitmapHandles.end());
        auto it = held->spriteBitmaps.find(b);
        // One bitmap can have two handles, say one from CreateBitmap and one from getbitmap after
        // it was put on a sprite. Freeing the first must not forget the second.
        if (it != held->spriteBitmaps.end() && it->second == h)
            held->spriteBitmaps.erase(it);
    }
    b->release();
}

void FillBitmap(ClientScript& c)
{
    Qor::mBitmap* b = bitmapArg(c, 1);
    if (!b || w(c, 3) >= b->getSize().height) {
        setResult(c, 0);
        return;
    }
    short x = short(w(c, 2)), y = short(w(c, 3));
    short width = b->getSize().width;
    auto right = short(x + w(c, 4));
    // The right edge is held to the bitmap: x 10 with width 500 on a bitmap 100 wide gives right
    // 100 and a fill 90 wide. With x 0, a width of -1 means the full width.
    if (right == -1 || right > width)
        right = width;
    auto bottom = short(y + w(c, 5));
    b->fill(Qor::mColorSpec(uint32_t(w(c, 6))), Qor::mRect<short>(x, y, short(right - x), short(bottom - y)));
    setResult(c, 1);
}

void CopyDisplay(ClientScript& c)
{
    setResult(c, 0);
    CSlotSprite* s = spriteArg(c, 1);
    Qor::mDisplay* d = clientDisplay();
    if (!s || !d || !sizeOk(w(c, 2), w(c, 3)))
        return;
    Qor::mBitmap* screen = CreateLayerImage(d);
    if (!screen)
        return;
    // The sprite supplies only the position. The picture comes from the display's image, which is
    // released below whether or not this bitmap could be made.
    Qor::mBitmap* b = newBitmap(w(c, 2), w(c, 3), nullptr);
    if (b)
        b->copyFrom(*screen, s->getPosition(), Qor::mPoint<short>(), b->getSize());
    screen->release();
    setResult(c, giveBitmap(c, b));
}

void GetBitmapSize(ClientScript& c)
{
    CSlotSuitcase* sc = archive(w(c, 1));
    Qor::mBitmap* b = nullptr;
    try {
        b = sc ? sc->loadBitmap(w(c, 2), false) : nullptr;
    } catch (Qor::mError const&) {
        // A bitmap that does not load is answered below as a missing one.
    }
    if (!b)
        return;
    Qor::mSize<short> size = b->getSize();
    // Height goes in the high half and width in the low half: 640 x 480 gives 480 * 65536 + 640 =
    // 31457920. The uint16_t casts keep a sign from spreading into the other half.
    setResult(c, int32_t(uint32_t(uint16_t(size.height)) << 16 | uint16_t(size.width)));
    b->release();
}

// ---- Alpha.

void SetBitmapAlpha(ClientScript& c)
{
    Qor::mBitmap* b = bitmapArg(c, 1);
    if (!b)
        return;
    int bw = b->getSize().width, bh = b->getSize().height;
    int x = std::max(w(c, 3), 0), y = std::max(w(c, 4), 0);
    // A start beyond the bitmap ends the call before anything is saved, so the save word stays as
    // it was.
    if (x >= bw || y >= bh)
        return;
    // A negative length means the whole side, then it is cut to what remains: -1 from x 30 on a
    // bitmap 100 wide gives 70.
    int width = std::min(w(c, 5) < 0 ? bw : w(c, 5), bw - x);
    int height = std::min(w(c, 6) < 0 ? bh : w(c, 6), bh - y);
    auto alpha = uint8_t(std::clamp(w(c, 2), 0, 255));
    // The save must come before a plane is added below, or a bitmap that had no alpha would be
    // saved as if it had one.
    if (w(c, 7))
        saveAlpha(c, *b, uint32_t(w(c, 7)));
    if (!b->getAlphaData()) {
        auto* plane = new Qor::mAlphaMap(b->getSize(), nullptr);
        // A new plane starts opaque, so pixels outside the rectangle look as before. For that
        // reason an alpha of 255 needs no further work.
        if (plane->getData())
            std::memset(plane->getData(), 255, plane->getDataLength());
        Qor::mBitmap::setAlphaMap(b, plane);
        plane->release();
        if (alpha == 255)
            return;
    }
    unsigned char* data = b->getAlphaData();
    if (!data)
        return;
    // Rows follow each other without padding, bw bytes apart: on a bitmap 100 wide, row 2 and x 30
    // start at byte 230.
    for (int row = y; row < y + height; ++row)
        std::memset(data + size_t(row) * size_t(bw) + size_t(x), alpha, size_t(std::max(width, 0)));
}

void RestoreBitmapAlpha(ClientScript& c)
{
    Qor::mBitmap* b = bitmapArg(c, 1);
    auto address = uint32_t(w(c, 2));
    std::vector<int32_t> word = b && address ? wordsAt(c, address, 1) : std::vector<int32_t>{};
    savedAlpha* s = word.size() == 1 ? savedOf(c, word[0]) : nullptr;
    if (!s)
        return;
    if (!s->map) {
        // A null map records that the bitmap had no plane, so the one added since is taken off
        // again.
        Qor::mBitmap::setAlphaMap(b, nullptr);
    } else if (unsigned char* data = b->getAlphaData()) {
        // A map saved from a bitmap of another size is not copied over this one.
        Qor::mSize<short> mine = b->getSize(), saved = s->map->getSize();
        if (mine.width == saved.width && mine.height == saved.height && s->map->getData())
            std::memcpy(data, s->map->getData(), s->map->getDataLength());
    }
    // A saved map serves once, even when its size did not match. Setting the word back to 0 lets
    // the next change save again.
    dropSaved(c, uint32_t(word[0]));
    putWordAt(c, address, 0);
}

void AdjustSpriteAlpha(ClientScript& c)
{
    CSlotSprite* s = spriteArg(c, 1);
    Qor::mBitmap* b = s ? s->getBitmap() : nullptr;
    if (!b || w(c, 2) < 0)
        return;
    if (w(c, 3))
        saveAlpha(c, *b, uint32_t(w(c, 3)));
    // The word is a percentage: 50 becomes a factor of 0.5.
    b->adjustAlpha(w(c, 2) / 100.0);
    s->setDirty();
}

void ChangeBitmapHSL(ClientScript& c)
{
    CSlotSprite* s = spriteArg(c, 1);
    Qor::mBitmap* b = s ? s->getBitmap() : nullptr;
    Qor::mAlphaMap* plane = b ? b->getAlphaMap() : nullptr;
    // The picture's shape lives in its alpha plane; without one the fill would leave a plain
    // rectangle, so nothing is done.
    if (!plane)
        return;
    // The extra reference keeps the plane alive while the bitmap lets go of it. Detached, it is
    // out of reach of the fill, which would otherwise write the colour's alpha into it.
    plane->addRef();
    Qor::mBitmap::setAlphaMap(b, nullptr);
    // Script words come as hue, saturation, lightness, but the framework takes lightness before
    // saturation, hence 2, 4, 3.
    b->fill(Qor::mColorSpec::colorFromHLS(w(c, 2), w(c, 4), w(c, 3), 0),
            Qor::mRect<short>(0, 0, b->getSize().width, b->getSize().height));
    Qor::mBitmap::setAlphaMap(b, plane);
    plane->release();
    s->bitMapChanged();
}

// ---- Archives and caching.

void loadNamed(ClientScript& c, char art)
{
    std::string name;
    bool named = w(c, 2) != 0;
    // A script's file name stays inside the game's folders.
    if (named && (!stringAt(c, uint32_t(w(c, 2)), name) || !acceptableArchiveName(name)))
        return;
    auto id = short(w(c, 1));
    // A nonzero third word unloads the archive in any case; with a name it is then opened again,
    // without one it stays unloaded. Otherwise it is unloaded only when the id is known under a
    // different name.
    if (w(c, 3) != 0) {
        CSlotSuitcase::Unload(id);
    } else if (named) {
        auto it = CSlotSuitcase::archiveNames()->find(id);
        if (it != CSlotSuitcase::archiveNames()->end() && it->second != name)
            CSlotSuitcase::Unload(id);
    }
    if (named) {
        try {
            CSlotSuitcase::Load(id, art, name.c_str(), 0);
        } catch (Qor::mError const& e) {
            clientLog("Archive %d (%s) could not be opened: %s", int(id), name.c_str(), e.getMessage());
        }
    }
}

void LoadSuitcase(ClientScript& c)
{
    loadNamed(c, 0);
}
void LoadSuitcaseA(ClientScript& c)
{
    loadNamed(c, 'a');
}

void cacheEntries(std::vector<int32_t> const& a)
{
    CSlotSuitcase* sc = a.empty() ? nullptr : archive(a[0]);
    for (size_t i = 1; sc && i < a.size(); ++i) {
        try {
            // The bitmap is wanted only in the cache, so the reference returned here is given back
            // at once. The try sits inside the loop so that one bad entry does not stop the rest.
            if (Qor::mBitmap* b = sc->loadBitmap(a[i], true))
                b->release();
        } catch (Qor::mError const&) {
            // Caching only saves time: the entry is loaded, or found
            // missing, when it is drawn.
        }
    }
}

void flushEntries(std::vector<int32_t> const& a, bool allArchives)
{
    if (a.empty())
        return;
    // Only FreeCachedBitmap may use -1 as the archive to flush everything; for free_cached_bitmaps
    // it is an ordinary id. As an entry, -1 flushes the whole archive for both.
    if (allArchives && a[0] == -1) {
        CSlotSuitcase::FlushAll();
        return;
    }
    CSlotSuitcase* sc = archive(a[0]);
    for (size_t i = 1; sc && i < a.size(); ++i) {
        if (a[i] == -1)
            sc->flushAll();
        else if (sc->validIndex(a[i]))
            sc->flush(a[i]);
    }
}

void CacheBitmap(ClientScript& c)
{
    std::vector<int32_t> a;
    if (c.argumentArray(a))
        cacheEntries(a);
}
void cache_bitmaps(ClientScript& c)
{
    std::vector<int32_t> l;
    if (c.argumentList(l))
        cacheEntries(l);
}
void FreeCachedBitmap(ClientScript& c)
{
    std::vector<int32_t> a;
    if (c.argumentArray(a))
        flushEntries(a, true);
}
void free_cached_bitmaps(ClientScript& c)
{
    std::vector<int32_t> l;
    if (c.argumentList(l))
        flushEntries(l, false);
}

// SetBitmap, set_bitmap and setbitmap are three different built-ins: the first two show an archive
// entry, from an array or a list, and the last a bitmap handle. A name that is not found leaves
// its built-in unbound without any message.
constexpr builtinBinding kBitmapBuiltins[] = {
    {"SetBitmap", SetBitmap},
    {"set_bitmap", set_bitmap},
    {"ChangeBitmap", ChangeBitmap},
    {"setbitmap", setbitmapBuiltin},
    {"getbitmap", getbitmap},
    {"CreateBitmap", CreateBitmap},
    {"CopyBitmap", CopyBitmap},
    {"FreeBitmap", FreeBitmap},
    {"FillBitmap", FillBitmap},
    {"CopyDisplay", CopyDisplay},
    {"GetBitmapSize", GetBitmapSize},
    {"SetBitmapAlpha", SetBitmapAlpha},
    {"RestoreBitmapAlpha", RestoreBitmapAlpha},
    {"AdjustSpriteAlpha", AdjustSpriteAlpha},
    {"ChangeBitmapHSL", ChangeBitmapHSL},
    {"LoadSuitcase", LoadSuitcase},
    {"LoadSuitcaseA", LoadSuitcaseA},
    {"CacheBitmap", CacheBitmap},
    {"cache_bitmaps", cache_bitmaps},
    {"FreeCachedBitmap", FreeCachedBitmap},
    {"free_cached_bitmaps", free_cached_bitmaps},
};

} // namespace

void releaseBitmapHandles(ClientScript& c)
{
    builtinCaches* held = cachesOf(c);
    if (!held)
        return;
    // Walks a copy because dropSaved erases from the original list.
    for (uint32_t h : std::vector<uint32_t>(held->savedAlpha))
        dropSaved(c, h);
    held->savedAlpha.clear();
    for (uint32_t h : held->bitmapHandles)
        if (auto* b = static_cast<Qor::mBitmap*>(c.handles.find(h, HandleKind::bitmap))) {
            c.handles.remove(h);
            b->release();
        }
    held->bitmapHandles.clear();
    held->spriteBitmaps.clear();
}

bool callBitmapBuiltin(ClientScript& c, uint32_t index)
{
    // Built on the first call and kept, so the names are looked up only once.
    static builtinTable const table = bindBuiltins(kBitmapBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
