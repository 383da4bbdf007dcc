// Sprite helpers of the utilities.
#include "spriteUtil.h"

#include <mError.h>

#include <algorithm>

#include "idleTimers.h"
#include "reel.h"
#include "reelSeam.h"
#include "sessionSeams.h"
#include "clientFiles.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

bool IsSpriteEnabled(short id)
{
    CSlotSprite* s = CSlotSprite::Find(id);
    return s && (s->m_status & ssEnabled);
}

bool IsSpriteVisible(short id)
{
    CSlotSprite* s = CSlotSprite::Find(id);
    return s && (s->m_status & ssVisible);
}

void DeleteExistingSprite(int id)
{
    // Deleting null does nothing, so an id without a sprite is fine. Pointers to the deleted
    // sprite held elsewhere are dangling afterwards.
    delete CSlotSprite::Find(short(id));
}

namespace {

// The navigation map's locations where the layout names no sprite for them
// (or names one drawn clear, which marks no place a player sees):
// 101 the top of what the machine shows (reported a display high, so that
// placing it moves that top to the window's first row), 104 the whole of it
// (placed in the middle) and 107 its reel windows together.
constexpr int kTopLocation = 101, kMiddleLocation = 104, kReelsLocation = 107;

// Spans all visible reels of non-zero height, from the highest top to the lowest bottom: windows
// at y 100 (height 80) and y 120 (height 90) give top 100 and height 110. With a session but no
// such reel, both outputs are set to 0 and the answer is false, so callers must test the result.
bool reelWindowBounds(int& top, int& height)
{
    SlotsSession const* session = currentSession();
    if (!session)
        return false;
    int low = 0, high = 0;
    bool any = false;
    for (int i = 0; i < CReel::count(*session); ++i) {
        CReel* r = CReel::at(*session, i);
        if (!r || !r->isVisible() || r->getSize().height <= 0)
            continue;
        int y = r->getPosition().y;
        // The first reel found sets both limits; comparing it with the initial 0 would pull the
        // top up to 0.
        low = any ? std::min(low, y) : y;
        high = any ? std::max(high, y + r->getSize().height) : y + r->getSize().height;
        any = true;
    }
    top = low;
    height = high - low;
    return any;
}

bool locationBounds(int id, int& top, int& height)
{
    if (id == kReelsLocation)
        return reelWindowBounds(top, height);
    if (id != kTopLocation && id != kMiddleLocation)
        return false;
    int bottom = 0;
    if (!shownArtBounds(top, bottom))
        return false;
    // With art from 40 to 500 on a display 600 high, location 101 reports top 40 and height 600,
    // location 104 top 40 and height 460.
    height = id == kTopLocation ? displaySizeNow().height : bottom - top;
    return true;
}

} // namespace

bool spriteBoundsById(int id, int& top, int& height)
{
    CSlotSprite* s = CSlotSprite::Find(short(id));
    // A sprite that is drawn takes precedence over the built-in locations; other ids without one
    // end in false.
    if (!s || drawnClear(*s))
        return locationBounds(id, top, height);
    top = s->getPosition().y;
    height = s->getSize().height;
    return true;
}

void setSpriteBitmap(short archive, short entry, short id, Qor::mRect<short> const* source, bool redraw, bool cache)
{
    CSlotSprite* s = CSlotSprite::Find(id);
    // The bitmap is set whether or not a redraw is asked for; redraw only decides if a successful
    // change marks the sprite dirty.
    if (s && s->SetBitmap(archive, entry, source, cache) && redraw)
        s->setDirty();
}

CSlotSprite* createSprite(SlotsSession& session, tag_SLOTS_SPRITEINFO const& info,
                          std::map<unsigned int, Qor::mBitmap*>* cache)
{
    // The old sprite goes before any check, so a null return below leaves the id with no sprite at
    // all.
    DeleteExistingSprite(info.spriteId);
    uint16_t kind = uint16_t(info.flags & ~lfEdges);
    // The comparison is exact: apart from the lfEdges bits, one further flag is enough to refuse
    // the sprite.
    if (kind != lfReloadable && kind != lfTile)
        return nullptr;
    Qor::mBitmap* b = nullptr;
    if (info.suitcase != 0) {
        // Archive in the low 16 bits, entry in the high ones: archive 3, entry 2 gives 131075. The
        // uint16_t casts keep a negative number from spilling into the other half.
        unsigned key = unsigned(uint16_t(info.suitcase)) + 65536u * unsigned(uint16_t(info.entry));
        auto hit = cache ? cache->find(key) : std::map<unsigned, Qor::mBitmap*>::iterator{};
        if (cache && hit != cache->end()) {
            b = hit->second;
            // Matches the release after the sprite is built, so the map's own reference survives
            // each hit.
            b->addRef();
        } else {
            CSlotSuitcase* sc = nullptr;
            try {
                sc = CSlotSuitcase::Load(info.suitcase);
            } catch (Qor::mError const&) {
                return nullptr;
            }
            b = sc ? sc->loadBitmap(info.entry, false) : nullptr;
            if (cache && b) {
                // This extra reference belongs to the map, and whoever owns the map has to release
                // it.
                b->addRef();
                (*cache)[key] = b;
            }
        }
    }
    // b may be null here: archive 0 or an entry that does not load still makes a sprite, while an
    // archive that cannot be loaded returned null above.
    auto* sprite = new CSlotSprite(session, b, info);
    if (b)
        b->release();
    return sprite;
}

void moveSprite(mpoint<short> const& to, long duration, short id, bool relative)
{
    CSlotSprite* s = CSlotSprite::Find(id);
    if (!s)
        return;
    mpoint<short> p = to;
    if (relative)
        p += s->getPosition();
    mpoint<short> off = CSlotSprite::GetOffset();
    // A relative move from (100, 50) by (10, 0) under an offset of (0, 20) gives (110, 30). Only
    // absolute targets are then translated for the art, since a relative one starts from the
    // sprite's present position.
    p = mpoint<short>(short(p.x - off.x), short(p.y - off.y));
    if (!relative)
        TranslatePosition(p, char(currentArtWord()), 2);
    if (duration <= 0)
        s->setPosition(p.qor());
    else
        new CSpriteMover(s, uint32_t(duration), p);
}

void util_EnableInternalSprites(bool on)
{
    if (currentSession())
        seams().enableNavPanel(on);
}

int util_OffsetDisplay(bool, int dx, int dy)
{
    mpoint<short> want = CSlotSprite::GetOffset();
    want = mpoint<short>(short(want.x + dx), short(want.y + dy));
    // session() throws when none is running, so this must be called inside a session, unlike
    // util_EnableInternalSprites.
    ChangeOffsetPreference(session(), dy, true);
    Qor::mDisplay* d = clientDisplay();
    int rez = d && d->rez ? d->rez : 2;
    int result = CSlotSprite::SetOffset(want, char(currentArtWord()), rez, true);
    // With a chat frame showing, the offset is applied a second time, from the value the first
    // call left; the returned result is still the first call's.
    if (seams().chatFrameWidth() > 0)
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), char(currentArtWord()), rez, true);
    return result;
}

void RecreatePaylines(SlotsSession& session, char art, int rez)
{
    reels().recreatePaylines(session, art, rez);
}

// ---- The reels seam's default.

namespace {
reelSeam g_noReels;
} // namespace

reelSeam& reels()
{
    return g_noReels;
}

} // namespace slotsClientNS
