// The reel object: building a reel from its layout record, its strip, the
// list of the machine's reels, the lookups the scripts read symbols and
// stops through, and the strips a script puts in place for a while.
#include "reel.h"

#include <mTimer.h>

#include <algorithm>

#include "sessionParts.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Builds reels from layout records and owns their strips. The constructor copies the stops into an
// array, links it into a ring and paints it. The session's reel list ends with a null, and a
// deleted reel takes itself out of it, which the walks and DeleteAll depend on. Script lookups
// read either the entry a reel stands on or the stops of the oldest result. ReloadReelStrips puts
// a script's strip in place and saves the old one until it is restored; across such a swap,
// positions are carried as indices, since entry pointers belong to one array.
CReel** CReel::list(SlotsSession const& session)
{
    return session.parts.reels;
}

uint8_t CReel::spinningCount(SlotsSession const& session)
{
    return session.parts.nSpinning;
}

namespace {

// The strip entry of a layout stop.
CReel::SYMTABLE entryOf(tag_SLOTS_REELSYM const& s)
{
    CReel::SYMTABLE e;
    for (int i = 0; i < 3; ++i)
        e.nHeight[i] = s.height[i];
    e.nImage = s.image;
    e.nSymbolId = s.mask;
    e.nValue = s.weight;
    return e;
}

// Brings an index into 0 .. count - 1 by whole turns.
int wrap(long index, int count)
{
    // The remainder takes the sign of the index: -1 on 20 stops gives -1 and becomes 19. The count
    // must not be 0, which the callers test first.
    long p = index % count;
    return int(p < 0 ? p + count : p);
}

} // namespace

CReel::CReel(SlotsSession& session, tag_SLOTS_REELINFO const& info, unsigned char reel)
    : CSlotSprite(session, nullptr, info.sprite)
{
    m_nReel = reel;
    char art = char(currentArtWord());
    if (m_suitcase != 0)
        loadOwnImage(art, nullptr);
    for (int i = 0; i < 3; ++i)
        m_aSize[i] = msize<short>(info.window[2 * i], info.window[2 * i + 1]);
    makeOverlays(art);
    Qor::mDisplay* d = clientDisplay();
    for (auto& cell : m_aCells) {
        cell = new ReelSymbolSprite(*this, reel, nullptr, nullptr);
        cell->setVisible(true);
        cell->setPriority(short(getPriority() + 1));
        if (d)
            cell->setParent(d);
    }
    // Layouts keep to 255 stops; a longer list keeps its first 255.
    unsigned count = info.stops ? unsigned(std::clamp<int>(info.nStops, 0, 255)) : 0u;
    if (count) {
        m_pStrip = new SYMTABLE[count];
        for (unsigned i = 0; i < count; ++i)
            m_pStrip[i] = entryOf(info.stops[i]);
    }
    m_nStops = uint8_t(count);
    // Without the 0x80 flag on the machine's list entry the reels stop in a chain: each keeps its
    // full time, and its arrival lets the next one jump ahead.
    if (tag_SLOTS_MCHLISTNODE const* entry = session.builtEntry(); entry && !(uint16_t(entry->flags) & 0x80))
        m_state |= stChained;
    FixPointers();
    // A start stop outside the strip falls back to entry 0. This also covers a remembered stop
    // that the new strip is too short for.
    m_pCurrent = entryAt(info.startStop >= 0 && info.startStop < int(count) ? info.startStop : 0);
    int sum = 0;
    for (unsigned i = 0; i < count; ++i)
        sum += height(&m_pStrip[i], art);
    m_stripHeight = int16_t(sum);
    InitBitmaps(art, 2);
    PaintReel(0);
    setPosition(GetOrigin(art, 2).qor());
}

CReel::~CReel()
{
    // Stop comes first, because it still needs the strip for its links and the list to find the
    // reel that holds the timer.
    Stop();
    unlinkFromList();
    DeleteSymTable();
    // A saved strip exists only while a script's strip is in place; it is a second array with
    // bitmaps of its own to release.
    if (m_pSavedStrip && m_pSavedStrip != m_pStrip) {
        for (unsigned i = 0; i < m_nSavedStops; ++i)
            if (m_pSavedStrip[i].pBitmap)
                m_pSavedStrip[i].pBitmap->release();
        delete[] m_pSavedStrip;
    }
    for (auto& cell : m_aCells)
        delete cell;
    delete m_pOverlay[0];
    delete m_pOverlay[1];
}

// A reel deleted on its own (a script deleting its sprite) leaves the list
// whole: the reels after it move up. When the first reel goes while others
// still move, the next one takes the timer over.
void CReel::unlinkFromList()
{
    CReel** reels = list(m_session);
    if (!reels)
        return;
    int n = count(m_session);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (reels[i] == this)
            at = i;
    if (at < 0)
        return;
    // The last pass copies the closing null down as well, so the list stays ended.
    for (int i = at; i < n; ++i)
        reels[i] = reels[i + 1];
    if (at == 0 && spinningCount(m_session) > 0 && reels[0])
        CIdleDisp::AddTimer(ownParts(), 20, reels[0]);
}

CReel* CReel::at(SlotsSession const& session, long reel)
{
    CReel** reels = list(session);
    if (!reels || reel < 0)
        return nullptr;
    // The list carries no length, so it is walked up to its null instead of being indexed
    // directly.
    for (long i = 0; reels[i]; ++i)
        if (i == reel)
            return reels[i];
    return nullptr;
}

int CReel::count(SlotsSession const& session)
{
    int n = 0;
    CReel** reels = list(session);
    while (reels && reels[n])
        ++n;
    return n;
}

void CReel::DeleteAll(SlotsSession& session)
{
    sessionParts* p = &session.parts;
    if (!p->reels)
        return;
    // Each destructor moves the following reels up, so the front slot holds the next one until
    // only the null is left. The array must therefore outlive the reels.
    while (p->reels[0])
        delete p->reels[0];
    delete[] p->reels;
    p->reels = nullptr;
    p->nSpinning = 0;
}

CReel::SYMTABLE* CReel::entryAt(int index) const
{
    if (!m_nStops)
        return nullptr;
    return &m_pStrip[wrap(index, m_nStops)];
}

int16_t CReel::height(SYMTABLE const* e, char art) const
{
    return e ? e->nHeight[artIndex(resolveArt(art))] : 0;
}

msize<short> const* CReel::GetReelSize(char art) const
{
    return &m_aSize[artIndex(resolveArt(art))];
}

void CReel::FixPointers()
{
    for (unsigned i = 0; i < m_nStops; ++i) {
        m_pStrip[i].pNext = &m_pStrip[(i + 1) % m_nStops];
        // Adding the count before taking 1 away keeps the unsigned value from wrapping below zero:
        // entry 0 of 20 gets entry 19. A single entry is linked to itself.
        m_pStrip[i].pPrev = &m_pStrip[(i + m_nStops - 1) % m_nStops];
    }
}

// ---- Lookups.

CReel::SYMTABLE* CReel::selected(long which) const
{
    if (!m_pCurrent)
        return nullptr;
    switch (which) {
    case 0:
        return m_pCurrent;
    case 1:
        return m_pCurrent->pPrev;
    case 2:
        return m_pCurrent->pNext;
    default:
        return nullptr;
    }
}

long CReel::GetReelSymbolIndex(SlotsSession const& session, long reel, long which)
{
    CReel* r = at(session, reel);
    // While any reel moves the answer is 0, which is also a valid index. GetReelSymbolId has no
    // such test and reads the entry just passing.
    if (!r || spinningCount(session))
        return 0;
    SYMTABLE* e = r->selected(which);
    return e ? r->indexOf(e) : 0;
}

long CReel::GetReelSymbolId(SlotsSession const& session, long reel, long which)
{
    CReel* r = at(session, reel);
    SYMTABLE* e = r ? r->selected(which) : nullptr;
    return e ? e->nSymbolId : 0;
}

long CReel::GetRandomPhysicalPos(SlotsSession const& session, long reel)
{
    tag_SLOTS_RESULT const* oldest = session.oldestResult();
    // Stop 0 is a real position, so a missing result needs a value of its own, -99.
    if (!oldest || reel < 0 || reel > 4)
        return -99;
    return oldest->stops[reel];
}

int CReel::PeekReelSymbolId(SlotsSession const& session, int reel, int which)
{
    CReel* r = at(session, reel);
    tag_SLOTS_RESULT const* oldest = session.oldestResult();
    if (!r || !r->m_nStops || !oldest || reel > 4)
        return 0;
    long p = oldest->stops[reel];
    // Numbers the neighbours as selected() does. At stop 0 of 20, which = 1 gives -1, and wrap
    // turns that into 19.
    p += which == 1 ? -1 : which == 2 ? 1 : 0;
    return r->entryAt(wrap(p, r->m_nStops))->nSymbolId;
}

// ---- Strips put in place by a script.

void CReel::InitMap(std::map<long, SYMTABLE*>& map) const
{
    map.clear();
    // When a symbol occurs more than once, its last entry on the strip wins.
    for (unsigned i = 0; i < m_nStops; ++i)
        map[m_pStrip[i].nSymbolId] = &m_pStrip[i];
}

bool CReel::CreateReelTable(int32_t const*& strips, int32_t const* end, std::map<long, SYMTABLE*>& map, bool withValues)
{
    if (strips >= end)
        return false;
    unsigned n = uint8_t(*strips);
    size_t per = withValues ? 3 : 1;
    // A reel's record is a count followed by one or three numbers per entry, so 20 entries with
    // values take 61 numbers. The length is tested before strips moves, so a table that is too
    // short leaves both the pointer and the reel as they were.
    if (size_t(end - strips - 1) < n * per)
        return false;
    ++strips;
    if (n == 0)
        return true; // no entries: the reel keeps its strip
    // A one-entry strip stands in for its own missing entry 1.
    SYMTABLE const* fallback = m_nStops > 1 ? &m_pStrip[1] : m_nStops ? &m_pStrip[0] : nullptr;
    auto* fresh = new SYMTABLE[n];
    for (unsigned i = 0; i < n; ++i) {
        int32_t symbol = strips[0];
        auto it = map.find(symbol);
        SYMTABLE const* from = it != map.end() ? it->second : fallback;
        if (from)
            fresh[i] = *from;
        if (withValues)
            fresh[i].nValue = int16_t(strips[1]);
        fresh[i].nSymbolId = symbol;
        // The copied entry shares its bitmap pointer with the old strip, which will release it;
        // keeping it here would release the bitmap twice.
        fresh[i].pBitmap = nullptr;
        fresh[i].pPrev = fresh[i].pNext = nullptr;
        // With values, the step also passes the third number of the entry, which is not read here.
        strips += per;
    }
    // Taken before the strip is replaced. entryAt wraps the indices on the new one: current 17
    // lands on entry 7 of a ten-entry strip.
    int target = m_pTarget ? indexOf(m_pTarget) : -1;
    int current = indexOf(m_pCurrent);
    m_pSavedStrip = m_pStrip;
    m_nSavedStops = m_nStops;
    m_pSavedCurrent = m_pCurrent;
    setStrip(fresh, n, current, target);
    return true;
}

void CReel::ChangeReelSymbolImage(std::map<int, int>& images)
{
    for (unsigned i = 0; i < m_nStops; ++i) {
        auto it = images.find(m_pStrip[i].nSymbolId);
        if (it != images.end())
            m_pStrip[i].nImage = int16_t(it->second);
    }
}

void CReel::DeleteSymTable()
{
    if (!m_pStrip)
        return;
    for (unsigned i = 0; i < m_nStops; ++i)
        if (m_pStrip[i].pBitmap)
            m_pStrip[i].pBitmap->release();
    delete[] m_pStrip;
    m_pStrip = nullptr;
    // Both pointers led into the freed array. m_nStops still holds the old count, so setStrip has
    // to follow before entryAt is used again.
    m_pCurrent = m_pTarget = nullptr;
}

void CReel::setStrip(SYMTABLE* strip, unsigned count, int current, int target)
{
    // Strip and count come first, as entryAt uses both.
    m_pStrip = strip;
    m_nStops = uint8_t(count);
    m_pCurrent = entryAt(current);
    m_pTarget = target >= 0 ? entryAt(target) : nullptr;
    FixPointers();
}

void CReel::restoreStrip()
{
    if (!m_pSavedStrip || m_pSavedStrip == m_pStrip)
        return;
    int target = m_pTarget ? indexOf(m_pTarget) : -1;
    // The reel returns to the entry it stood on before the swap, while the target keeps its index
    // from the script's strip. Both are read before DeleteSymTable clears the pointers.
    int current = int(m_pSavedCurrent - m_pSavedStrip);
    DeleteSymTable();
    setStrip(m_pSavedStrip, m_nSavedStops, current, target);
    // The saved array is now the live one. Clearing this keeps it from counting as a second strip
    // and lets a script put another one in place.
    m_pSavedStrip = nullptr;
    m_nSavedStops = 0;
    m_pSavedCurrent = nullptr;
    InitBitmaps(0, 2);
    PaintReel(0);
}

void CReel::ReloadReelStrips(SlotsSession& session, int32_t const* strips, int reels, bool redraw, bool withValues,
                             int32_t const* images, int imageCount, int32_t const* end)
{
    CReel** all = list(session);
    int handled = all ? std::clamp(reels, 0, count(session)) : 0;
    if (!strips) {
        for (int i = 0; i < handled; ++i)
            all[i]->restoreStrip();
    } else {
        std::map<int, int> imageMap;
        if (images && imageCount > 0)
            for (int i = 0; i < imageCount; ++i)
                imageMap[images[2 * i]] = images[2 * i + 1];
        for (int i = 0; i < handled; ++i) {
            CReel* r = all[i];
            // A reel that already has a script's strip ends the whole run, since a second save
            // would lose the original. A call with null strips has to restore it first.
            if (r->m_pSavedStrip)
                break;
            std::map<long, SYMTABLE*> map;
            r->InitMap(map);
            // strips is passed by reference and moves to the next reel's record. If the table runs
            // out, the reels handled so far keep their new strips.
            if (!r->CreateReelTable(strips, end, map, withValues))
                break;
            if (!imageMap.empty())
                r->ChangeReelSymbolImage(imageMap);
            r->InitBitmaps(0, 2);
            r->PaintReel(0);
        }
    }
    if (redraw)
        if (Qor::mDisplay* d = clientDisplay())
            d->setDirty();
}

} // namespace slotsClientNS
