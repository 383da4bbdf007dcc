// Sprite helpers of the utilities.
#include "spriteUtil.h"

#include <mError.h>

#include "idleTimers.h"
#include "reelSeam.h"
#include "sessionSeams.h"
#include "clientFiles.h"
#include "slotSuitcase.h"
#include "slotsClient.h"

namespace slotsClientNS {

void enableSprite(short id, bool on)
{
    if (CSlotSprite* s = CSlotSprite::Find(id))
        s->Enable(on);
}

void showSprite(short id, bool on)
{
    if (CSlotSprite* s = CSlotSprite::Find(id))
        s->setVisible(on);
}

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
    delete CSlotSprite::Find(short(id));
}

bool spriteBoundsById(int id, int& top, int& height)
{
    CSlotSprite* s = CSlotSprite::Find(short(id));
    if (!s)
        return false;
    top = s->getPosition().y;
    height = s->getSize().height;
    return true;
}

void setSpriteBitmap(short archive, short entry, short id, Qor::mRect<short> const* source, bool redraw, bool cache)
{
    CSlotSprite* s = CSlotSprite::Find(id);
    if (s && s->SetBitmap(archive, entry, source, cache) && redraw)
        s->setDirty();
}

CSlotSprite* createSprite(tag_SLOTS_SPRITEINFO const& info, std::map<unsigned int, Qor::mBitmap*>* cache)
{
    DeleteExistingSprite(info.spriteId);
    uint16_t kind = uint16_t(info.flags & ~lfEdges);
    if (kind != lfReloadable && kind != lfTile)
        return nullptr;
    Qor::mBitmap* b = nullptr;
    if (info.suitcase != 0) {
        unsigned key = unsigned(uint16_t(info.suitcase)) + 65536u * unsigned(uint16_t(info.entry));
        auto hit = cache ? cache->find(key) : std::map<unsigned, Qor::mBitmap*>::iterator{};
        if (cache && hit != cache->end()) {
            b = hit->second;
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
                b->addRef();
                (*cache)[key] = b;
            }
        }
    }
    auto* sprite = new CSlotSprite(b, info);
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
    if (g_client)
        seams().enableNavPanel(on);
}

int util_OffsetDisplay(bool, int dx, int dy)
{
    mpoint<short> want = CSlotSprite::GetOffset();
    want = mpoint<short>(short(want.x + dx), short(want.y + dy));
    ChangeOffsetPreference(dy, true);
    Qor::mDisplay* d = clientDisplay();
    int rez = d && d->rez ? d->rez : 2;
    int result = CSlotSprite::SetOffset(want, char(currentArtWord()), rez, true);
    if (seams().chatFrameWidth() > 0)
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), char(currentArtWord()), rez, true);
    return result;
}

void RecreatePaylines(char art, int rez) { reels().recreatePaylines(art, rez); }

// ---- The reels seam's default.

namespace {
reelSeam g_noReels;
reelSeam* g_reels = nullptr;
} // namespace

reelSeam& reels() { return g_reels ? *g_reels : g_noReels; }
void setReelSeam(reelSeam* s) { g_reels = s; }

} // namespace slotsClientNS
