// The client sprite: construction from a layout record, its picture, shadow
// chain, sub-images, state and reloading. The static display-wide side
// (offset, art letter, display switch) is in slotDisplay.cpp.
#include "slotSprite.h"

#include <mApp.h>
#include <mError.h>

#include <set>

#include "numSprite.h"
#include "reelSeam.h"
#include "sessionParts.h"
#include "slotSuitcase.h"
#include "sessionFlags.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Null without a running session and until the first sprite's constructor sets spritesMade, so
// callers test the result before using it.
std::map<short, CSlotSprite*>* CSlotSprite::spriteMap()
{
    sessionParts* p = currentParts();
    return p && p->spritesMade ? &p->sprites : nullptr;
}

namespace {

// Walks the shadow chain from a sprite, each sprite once: a chain that comes
// back on itself ends where it would repeat.
template <typename Step>
void forShadows(CSlotSprite const* from, Step step)
{
    // The starting id counts as seen, so a chain 5 to 7 to 5 steps on 7 only. Id 0 ends the chain,
    // and so does an id that has no sprite.
    std::set<short> seen{from->spriteId()};
    for (short id = from->m_shadowId; id != 0 && seen.insert(id).second;) {
        CSlotSprite* s = CSlotSprite::Find(id);
        if (!s)
            return;
        step(*s);
        // The next id is read after the step has run, so a step must not delete the sprite it is
        // given.
        id = s->m_shadowId;
    }
}

} // namespace

// ---- Sub-images.

CSlotSprite::SubImage::SubImage(SubImage const& o)
    : m_pBitmap(o.m_pBitmap), m_suitcase(o.m_suitcase), m_entry(o.m_entry)
{
    for (int i = 0; i < 3; ++i) {
        m_rect[i] = o.m_rect[i];
        m_origin[i] = o.m_origin[i];
    }
    // Each copy holds a reference of its own, which its destructor gives back. This is what lets a
    // vector of sub-images copy and drop its elements freely.
    if (m_pBitmap)
        m_pBitmap->addRef();
}

CSlotSprite::SubImage& CSlotSprite::SubImage::operator=(SubImage const& o)
{
    if (this != &o) {
        // The copy takes a reference on the new picture. After the swap it holds the old one and
        // releases it at the end of this block.
        SubImage copy(o);
        std::swap(m_pBitmap, copy.m_pBitmap);
        m_suitcase = o.m_suitcase;
        m_entry = o.m_entry;
        for (int i = 0; i < 3; ++i) {
            m_rect[i] = o.m_rect[i];
            m_origin[i] = o.m_origin[i];
        }
    }
    return *this;
}

CSlotSprite::SubImage::~SubImage()
{
    if (m_pBitmap)
        m_pBitmap->release();
}

// When the archive does not load, the old picture stays. Once the archive is there, the old
// picture is released first, so an entry that gives no bitmap leaves the sub-image without a
// picture and the answer is false.
bool CSlotSprite::SubImage::LoadImage(char art)
{
    if (m_suitcase == 0)
        return false;
    CSlotSuitcase* sc = nullptr;
    try {
        sc = CSlotSuitcase::Load(m_suitcase, art);
    } catch (Qor::mError const&) {
        return false;
    }
    if (!sc)
        return false;
    if (m_pBitmap)
        m_pBitmap->release();
    m_pBitmap = sc->loadBitmap(m_entry, false);
    return m_pBitmap != nullptr;
}

// ---- Construction.

CSlotSprite::CSlotSprite(SlotsSession& session, Qor::mBitmap* picture, tag_SLOTS_SPRITEINFO const& info)
    : Qor::mSprite(uint32_t(uint16_t(info.spriteId)), picture, nullptr), m_session(session)
{
    m_suitcase = info.suitcase;
    m_entry = info.entry;
    // The record holds x and y pairs in a row, one pair for each art index: index 1 takes
    // origin[2] and origin[3].
    for (int i = 0; i < 3; ++i)
        m_origin[i] = mpoint<short>(info.origin[2 * i], info.origin[2 * i + 1]);
    m_layoutFlags = info.flags;
    // A layout may repeat an id: the older sprite would drop out of the map
    // and stay drawn, never freed.
    delete Find(session, info.spriteId);
    // Registration comes after the delete above, because the older sprite's destructor removes its
    // own map entry and clears its edge slot.
    sessionParts& p = session.parts;
    p.sprites[info.spriteId] = this;
    p.spritesMade = true;
    // edgeSlot reads m_layoutFlags, so the flags must be set before this point.
    if (short* edge = edgeSlot())
        *edge = info.spriteId;
    setVisible(true);
    Qor::mDisplay* d = clientDisplay();
    if (m_layoutFlags & lfTile) {
        // Only a tile this module made is deleted here. The display's tile
        // may be the lobby's, which the lobby frees itself; it merely leaves
        // the display.
        if (d)
            if (CSlotSprite* old = ownTile(d->setBgTile(this)))
                delete old;
        // A tile gets no priority, no position and no setParent call; setBgTile alone puts it on
        // the display.
        return;
    }
    setPriority(info.priority);
    setPosition(GetOrigin(char(currentArtWord()), 2).qor());
    if (d)
        setParent(d);
}

// Only pointers are compared, so a layer made elsewhere is neither cast nor used as a client
// sprite.
CSlotSprite* CSlotSprite::ownTile(Qor::mLayer* layer) const
{
    if (!layer)
        return nullptr;
    for (auto& [key, s] : ownParts().sprites)
        if (s == layer)
            return s;
    return nullptr;
}

// The parts of the session the sprite was made for, which need not be the running one that
// spriteMap() answers for.
sessionParts& CSlotSprite::ownParts() const
{
    return m_session.parts;
}

CSlotSprite::~CSlotSprite()
{
    DeleteSubImages();
    // A later edge sprite may hold the slot by now.
    if (short* edge = edgeSlot(); edge && *edge == spriteId())
        *edge = 0;
    if (m_layoutFlags & lfTile) {
        Qor::mDisplay* d = clientDisplay();
        // When a new tile has taken over, the display already points to that one and must keep it.
        if (d && d->getBgTile() == this)
            d->setBgTile(nullptr);
        parent = nullptr;
    }
    std::map<short, CSlotSprite*>& map = ownParts().sprites;
    // The entry goes only while it still points to this sprite. DeleteAll has removed it
    // beforehand, and another sprite may have registered under the id.
    if (auto it = map.find(spriteId()); it != map.end() && it->second == this)
        map.erase(it);
}

// One slot at most, the first match in the order top, bottom, left, right: flags 0x2100 (top and
// left) give the topmost slot. lfNoEdge overrides them all. The destructor asks again, so the edge
// flags must not change during the sprite's life.
short* CSlotSprite::edgeSlot()
{
    sessionParts* p = &ownParts();
    if (m_layoutFlags & lfNoEdge)
        return nullptr;
    if (m_layoutFlags & lfTop)
        return &p->spidTopmost;
    if (m_layoutFlags & lfBottom)
        return &p->spidBotmost;
    if (m_layoutFlags & lfLeft)
        return &p->spidLeftmost;
    if (m_layoutFlags & lfRight)
        return &p->spidRightmost;
    return nullptr;
}

// Reads the given session's map directly, so it works whether or not that session is the running
// one.
CSlotSprite* CSlotSprite::Find(SlotsSession& session, short id)
{
    auto it = session.parts.sprites.find(id);
    return it == session.parts.sprites.end() ? nullptr : it->second;
}

CSlotSprite* CSlotSprite::Find(short id)
{
    if (!spriteMap())
        return nullptr;
    auto it = spriteMap()->find(id);
    return it == spriteMap()->end() ? nullptr : it->second;
}

void CSlotSprite::DeleteAll()
{
    if (!spriteMap())
        return;
    // The map is asked afresh each round and the entry is erased before the delete, so no iterator
    // is held while a destructor runs.
    while (!spriteMap()->empty()) {
        CSlotSprite* s = spriteMap()->begin()->second;
        spriteMap()->erase(spriteMap()->begin());
        delete s;
    }
}

// ---- Picture.

Qor::mBitmap* loadArchivePicture(int suitcase, int entry, char art, bool cache)
{
    // Failure has one form for callers: an archive that throws, a missing one and an invalid entry
    // all give null. A picture that is returned carries a reference, which the callers here
    // release after handing it to setBitmap.
    if (suitcase == 0 || entry < 0)
        return nullptr;
    try {
        CSlotSuitcase* sc = CSlotSuitcase::Load(short(suitcase), art);
        return sc ? sc->loadBitmap(entry, cache) : nullptr;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

Qor::mBitmap* CSlotSprite::loadEntry(int suitcase, int entry, char art, bool cache) const
{
    return loadArchivePicture(suitcase, entry, art, cache);
}

// The archive stays loaded afterwards. Nothing is said about whether a given entry exists in it.
bool CSlotSprite::archiveLoads(int suitcase, char art)
{
    try {
        return suitcase != 0 && CSlotSuitcase::Load(short(suitcase), art) != nullptr;
    } catch (Qor::mError const&) {
        return false;
    }
}

// True when the picture or its rectangle was set anew, even if the new entry did not load. False
// when nothing changed or the same entry has no picture to show.
bool CSlotSprite::SetBitmap(int suitcase, short entry, Qor::mRect<short> const* rect, bool cache)
{
    // The cache choice is stored before any early return, because Hide and reloadImage use it for
    // later loads.
    m_status = uint16_t(cache ? (m_status | ssCache) : (m_status & ~ssCache));
    if (suitcase == m_suitcase && entry == m_entry) {
        Qor::mBitmap* b = bitmap;
        if (!b)
            return false;
        Qor::mRect<short> want = rect ? *rect : Qor::mRect<short>(b->getSize());
        if (want == srcRect)
            return false;
        // The extra reference keeps the picture alive while it is replaced by itself.
        b->addRef();
        setBitmap(b, &want);
        b->release();
        return true;
    }
    Qor::mBitmap* b = loadEntry(suitcase, entry, 0, cache);
    // Archive and entry are remembered even when the load gave null, so a later reload asks for
    // the new picture and not the old one.
    m_suitcase = int16_t(suitcase);
    m_entry = entry;
    setBitmap(b, rect);
    if (b)
        b->release();
    return true;
}

void CSlotSprite::setBitmap(Qor::mBitmap* b, Qor::mRect<short> const* rect)
{
    Qor::mSprite::setBitmap(b, rect);
    // Shadows get the whole picture, without the rectangle. The framework's setter is called on
    // each directly, so a shadow does not walk its own chain again. Their m_suitcase and m_entry
    // stay as they were.
    forShadows(this, [b](CSlotSprite& s) { s.Qor::mSprite::setBitmap(b, nullptr); });
}

Qor::mBitmap* CSlotSprite::getBitmap()
{
    return bitmap;
}

void CSlotSprite::AddSubImage(SubImage const& sub)
{
    if (!m_pSubImages)
        m_pSubImages = new std::vector<SubImage>;
    m_pSubImages->push_back(sub);
    setDirty();
}

void CSlotSprite::DeleteSubImages()
{
    if (!m_pSubImages)
        return;
    // Deleting the vector runs each element's destructor, which releases its picture.
    delete m_pSubImages;
    m_pSubImages = nullptr;
    setDirty();
}

// The sub-images stay loaded and are still reloaded by reloadPlace; internalUpdate just skips
// them.
void CSlotSprite::HideSubImages(bool hide)
{
    if (hide == bool(m_status & ssSubHidden))
        return;
    m_status = uint16_t(hide ? (m_status | ssSubHidden) : (m_status & ~ssSubHidden));
    setDirty();
}

// ---- Position.

mpoint<short> CSlotSprite::GetOrigin(char art, int rez) const
{
    int a = resolveArt(art);
    Qor::mSize<short> d = rezSize(rez), s = artSize(a);
    // For example 5 gives 2, -4 gives -2 and -5 gives -3.
    auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }; // toward minus infinity
    mpoint<short> o = m_origin[artIndex(a)];
    // Half the difference in size centres the art frame on the display: a display 100 pixels wider
    // than the art moves the origin 50 to the right.
    return mpoint<short>(short(o.x + half(d.width - s.width)), short(o.y + half(d.height - s.height)));
}

// Takes a position without the display offset and adds it here. The stored position already
// includes it, so passing that back in would add the offset twice.
void CSlotSprite::setPosition(Qor::mPoint<short> p)
{
    spriteOffset const& offset = ownParts().offset;
    Qor::mPoint<short> want(short(p.x + short(offset.x)), short(p.y + short(offset.y)));
    if (want != position)
        Qor::mSprite::setPosition(want);
}

void CSlotSprite::AlignToReel(int reel, int row, char art, int rez)
{
    int a = resolveArt(art);
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    if (reel < 0 || !layout || reel >= *layout->nReels || row < 0 || row > 2)
        return;
    // The cell is remembered before it is looked up, so reloadPlace aligns again even if
    // cellBounds fails this time.
    m_status |= ssAligned;
    m_alignReel = int8_t(reel);
    m_alignRow = int8_t(row);
    Qor::mSize<short> own = getSize();
    // A number is measured by the size it reports for the letter, not by the size of its sprite.
    auto* number = (m_layoutFlags & lfNumber) ? dynamic_cast<CNumSprite*>(this) : nullptr;
    if (number) {
        msize<short> s = number->GetActualSize(char(a));
        own = Qor::mSize<short>(s.width, s.height);
    }
    mpoint<short> cell;
    msize<short> window;
    if (!reels().cellBounds(m_session, reel, row, char(a), cell, window))
        return;
    // The window is three rows high. With a window of 300 and a sprite of 60, the sprite starts
    // (100 - 60) / 2 = 20 below the cell's top.
    mpoint<short> p(short(cell.x + (window.width - own.width) / 2),
                    short(cell.y + (window.height / 3 - own.height) / 2));
    // Takes back half the surplus width, so the whole picture is centred across the reel: window
    // 100, number 40 and picture 60 give 30 - 10 = 20.
    if (number && bitmap)
        p.x = short(p.x - (bitmap->getSize().width - own.width) / 2);
    TranslatePosition(p, char(a), rez);
    setPosition(p.qor());
}

// ---- State.

void CSlotSprite::Enable(bool on)
{
    // Outside a tournament the request takes effect at once. During one the sprite stays disabled
    // and the request is kept in ssWantEnabled for TourEnable to apply.
    if (!m_session.hasFlag(sfTournament)) {
        m_status = uint16_t(on ? (m_status | ssEnabled) : (m_status & ~ssEnabled));
        return;
    }
    m_status = uint16_t(m_status & ~ssEnabled);
    m_status = uint16_t(on ? (m_status | ssWantEnabled) : (m_status & ~ssWantEnabled));
}

// The argument plays no part: each sprite follows its own session's tournament flag, so call this
// after the flag has changed.
void CSlotSprite::TourEnable(bool on)
{
    (void)on;
    if (!spriteMap())
        return;
    // The pointers are collected first so that no map iterator is held while the virtual Enable
    // runs.
    std::vector<CSlotSprite*> all;
    for (auto& [id, s] : *spriteMap())
        all.push_back(s);
    for (CSlotSprite* s : all) {
        if (s->m_session.hasFlag(sfTournament)) {
            // Enable(false) would clear the stored wish during a tournament, so it is saved and
            // put back.
            uint16_t want = s->m_status & ssWantEnabled;
            s->Enable(false);
            s->m_status = uint16_t((s->m_status & ~ssWantEnabled) | want);
        } else {
            s->Enable((s->m_status & ssWantEnabled) != 0);
        }
    }
}

void CSlotSprite::setVisible(bool v)
{
    // Must be read before the state changes. The navigation is moved clear only when a sprite
    // newly appears, not when it is shown again or hidden.
    bool const appears = v && !isVisible();
    m_status = uint16_t(v ? (m_status | ssVisible) : (m_status & ~ssVisible));
    Qor::mSprite::setVisible(v);
    forShadows(this, [v](CSlotSprite& s) {
        s.m_status = uint16_t(v ? (s.m_status | ssVisible) : (s.m_status & ~ssVisible));
        s.Qor::mSprite::setVisible(v);
    });
    if (appears)
        keepNavigationClear();
}

bool CSlotSprite::releaseForHide()
{
    if (m_status & ssHidden)
        return false;
    m_status |= ssHidden;
    // setVisible(false) below clears ssVisible and the picture is then dropped, so visibility and
    // rectangle are saved first. The ssHidden test keeps a second call from overwriting them with
    // the hidden state.
    m_status = uint16_t((m_status & ssVisible) ? (m_status | ssWasVisible) : (m_status & ~ssWasVisible));
    m_savedRect = srcRect;
    setVisible(false);
    setBitmap(nullptr, nullptr);
    return true;
}

// Restores only the state. The caller loads the picture again, as Hide does.
bool CSlotSprite::returnFromHide()
{
    if (!(m_status & ssHidden))
        return false;
    m_status = uint16_t(m_status & ~ssHidden);
    setVisible((m_status & ssWasVisible) != 0);
    return true;
}

void CSlotSprite::Hide(bool hide)
{
    // Only a picture that can be loaded again from its archive may be given up.
    if (!(m_layoutFlags & lfReloadable) || m_suitcase <= 0 || m_entry < 0)
        return;
    if (hide) {
        releaseForHide();
    } else if (returnFromHide()) {
        Qor::mBitmap* b = loadEntry(m_suitcase, m_entry, 0, (m_status & ssCache) != 0);
        // The new picture is shown through the rectangle saved when the sprite was hidden.
        Qor::mRect<short> r = m_savedRect.qor();
        setBitmap(b, &r);
        if (b)
            b->release();
    }
}

void CSlotSprite::reloadImage(char art)
{
    if (!(m_layoutFlags & lfReloadable) || m_suitcase <= 0 || m_entry < 0)
        return;
    Qor::mBitmap* b = loadEntry(m_suitcase, m_entry, art, (m_status & ssCache) != 0);
    // Without art at this letter the old picture stays in place.
    if (!b)
        return;
    setBitmap(b, nullptr);
    b->release();
    setDirty();
}

void CSlotSprite::reloadPlace(char art, int rez)
{
    // A sub-image that fails to load does not stop the others or the placing.
    if (m_pSubImages)
        for (SubImage& sub : *m_pSubImages)
            sub.LoadImage(art);
    // An aligned sprite is placed from its reel cell again, since its layout origin would take it
    // off the reel.
    if (m_status & ssAligned) {
        AlignToReel(m_alignReel, m_alignRow, art, rez);
        return;
    }
    mpoint<short> p = GetOrigin(art, rez);
    setPosition(p.qor());
}

void CSlotSprite::Reload(char art, int rez)
{
    // The picture comes first because AlignToReel measures the sprite and its bitmap.
    reloadImage(art);
    reloadPlace(art, rez);
}

// ---- Drawing.

void CSlotSprite::internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& area)
{
    int i = artIndex(currentArtWord());
    // The sprite's own picture is drawn first, so the sub-images lie over it in the order they
    // were added.
    Qor::mSprite::internalUpdate(target, origin, area);
    if (!m_pSubImages || m_pSubImages->empty() || !isVisible() || (m_status & ssSubHidden))
        return;
    Qor::mPoint<short> base(short(position.x + origin.x), short(position.y + origin.y));
    for (SubImage const& sub : *m_pSubImages) {
        if (!sub.m_pBitmap)
            continue;
        mrect<short> const& r = sub.m_rect[i];
        Qor::mSize<short> bs = sub.m_pBitmap->getSize();
        short w = short(r.right - r.left), h = short(r.bottom - r.top);
        // A difference of -1 stands for the picture's full extent: left 0 and right -1 take its
        // whole width.
        if (w == -1)
            w = bs.width;
        if (h == -1)
            h = bs.height;
        Qor::mPoint<short> to(short(base.x + sub.m_origin[i].x), short(base.y + sub.m_origin[i].y));
        target.copyFrom(*sub.m_pBitmap, Qor::mPoint<short>(r.left, r.top), to, Qor::mSize<short>(w, h));
    }
}

} // namespace slotsClientNS
