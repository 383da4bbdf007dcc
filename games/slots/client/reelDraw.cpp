// Reel drawing: the nine cells placed over the reel window around the
// current entry, each cut to the window, with their underlays and backing
// images; the pictures of an art letter; the cell operations of the
// scripts; and the reel's own position, hiding and reloading.
#include <algorithm>

#include "reel.h"
#include "sessionFlags.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Loads and places the pictures of one reel. InitBitmaps puts pictures into the strip entries;
// PaintReel then walks the linked strip up and down from m_pCurrent and hands each entry with a
// height to the next free cell through placeEntry. The script operations find their cell by row,
// which depends on the order the last paint filled the cells in. Reload and the return from hiding
// therefore load first and paint afterwards. References gained by loading are released once a
// sprite has the picture, except those the strip entries keep.
enum : uint32_t { underlayId = 12345678u, backingId = 0xFFFFFFFFu };
enum : short { machineArt = 1, commonArt = 3 };

// A picture of an archive; archive ids of 0 or less have none.
Qor::mBitmap* loadPicture(int suitcase, int entry, char art, bool cache)
{
    return suitcase > 0 ? loadArchivePicture(suitcase, entry, art, cache) : nullptr;
}

// Makes the extra sprite for a cell's underlay or backing. The caller owns it, and without a
// display it simply gets no parent.
Qor::mSprite* companion(uint32_t id, Qor::mBitmap* b, short priority)
{
    auto* s = new Qor::mSprite(id, b, nullptr);
    s->setPriority(priority);
    if (Qor::mDisplay* d = clientDisplay())
        s->setParent(d);
    return s;
}

// Accepts a null picture, so the centring sums need no check of their own.
Qor::mSize<short> sizeOf(Qor::mBitmap* b)
{
    return b ? b->getSize() : Qor::mSize<short>();
}

} // namespace

// ---- The cell.

ReelSymbolSprite::ReelSymbolSprite(CReel& of, unsigned long reel, Qor::mBitmap* picture, Qor::mRect<short> const* rect)
    : Qor::mSprite(uint32_t(reel), picture, rect), m_reel(of)
{
}

ReelSymbolSprite::~ReelSymbolSprite()
{
    delete m_pUnderlay;
    delete m_pBacking;
}

void ReelSymbolSprite::setVisible(bool v)
{
    Qor::mSprite::setVisible(v);
    if (m_pUnderlay)
        m_pUnderlay->setVisible(v);
    if (m_pBacking)
        m_pBacking->setVisible(v);
}

// Only the underlay follows the cell here. The backing is placed by placeEntry and shifted by
// CReel::setPosition, so Move leaves it standing.
void ReelSymbolSprite::setPosition(Qor::mPoint<short> p)
{
    Qor::mSprite::setPosition(p);
    RepositionUnderlay();
}

void ReelSymbolSprite::Move(int dx, int dy)
{
    Qor::mPoint<short> p = getPosition();
    // Takes back the last displacement before adding the new one, so moves do not add up: a cell
    // at x 100 moved by 5 stands at 105, and a further Move of 8 puts it at 105 - 5 + 8 = 108.
    // Move(0, 0) undoes the last displacement.
    setPosition(Qor::mPoint<short>(short(p.x - m_moveX + dx), short(p.y - m_moveY + dy)));
    m_moveX = int16_t(dx);
    m_moveY = int16_t(dy);
}

void ReelSymbolSprite::SetUnderLay(int entry, char art)
{
    delete m_pUnderlay;
    m_pUnderlay = nullptr;
    // Kept even when no picture follows, because Reload passes it back in to build the underlay
    // again for another art. A negative entry just removes the underlay.
    m_underlayEntry = entry;
    if (entry < 0)
        return;
    Qor::mBitmap* b = loadPicture(machineArt, entry, art, false);
    if (!b)
        return;
    m_pUnderlay = companion(underlayId, b, short(getPriority() - 1));
    // Stays hidden until RepositionUnderlay has found its place; that call shows it, or leaves it
    // hidden when it returns early.
    m_pUnderlay->setVisible(false);
    b->release();
    RepositionUnderlay();
}

// Takes the horizontal place from the reel and the vertical one from the cell, so a sideways Move
// does not shift the underlay. The cell's sprite id is its reel's index, which is how the reel is
// looked up; an index beyond the layout's reels leaves the underlay alone. A placed underlay is
// also made visible.
void ReelSymbolSprite::RepositionUnderlay()
{
    SlotsSession const& session = m_reel.owner();
    CReel* reel = CReel::at(session, long(getId()));
    tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo();
    int reels = layout && layout->nReels ? *layout->nReels : 0;
    if (!m_pUnderlay || !reel || long(getId()) >= reels)
        return;
    msize<short> w = *reel->GetReelSize(0);
    Qor::mSize<short> u = sizeOf(m_pUnderlay->getBitmap());
    Qor::mPoint<short> cell = getPosition();
    // Centres the underlay across the window and within a third of the window's height, counted
    // from the cell's top. With a window 100 by 180, an underlay 80 by 50 and a cell at y 60, it
    // lands 10 right of the reel at y 60 + (60 - 50) / 2 = 65.
    m_pUnderlay->setPosition(Qor::mPoint<short>(short(reel->getPosition().x + (w.width - u.width) / 2),
                                                short(cell.y + (w.height / 3 - u.height) / 2)));
    m_pUnderlay->setVisible(true);
}

// ---- Painting.

ReelSymbolSprite* CReel::cellOfRow(int row) const
{
    // The answer holds for the last paint. The cell below has no fixed index and may be null, so
    // callers check for it; the unsigned switch sends negative rows to the default too.
    switch (unsigned(row)) {
    case 0:
        return m_aCells[0];
    case 1:
        return m_aCells[1];
    default:
        return m_pRowBelow;
    }
}

namespace {

// Places a picture whose whole rectangle is `src` (left, top, right, bottom)
// for an entry of height `he` starting at y: centred across the window and
// in the entry, cut to the window.
void placeInWindow(Qor::mSprite* s, Qor::mBitmap* b, mrect<short> src, short he, short y, mrect<short> const& window,
                   msize<short> const& win)
{
    short x = short(window.left + (win.width - src.right) / 2);
    short top = short(y + (he - src.bottom) / 2);
    // Above the window, the hidden rows are skipped in the source and the sprite starts at the
    // window's top. With the window's top at 100, an entry at y 80 of height 60 and a src.bottom
    // of 40, top is 90; src.top becomes 10, and 30 rows are drawn from y 100.
    if (top < window.top) {
        src.top = short(window.top - top);
        top = window.top;
    } else if (top + src.bottom > window.bottom) {
        src.bottom = short(window.bottom - top);
    }
    s->setPosition(Qor::mPoint<short>(x, top));
    Qor::mRect<short> r(src.left, src.top, short(src.right - src.left), short(src.bottom - src.top));
    s->setBitmap(b, &r);
}

} // namespace

void CReel::placeEntry(ReelSymbolSprite* cell, SYMTABLE const* e, short y, mrect<short> const& window,
                       msize<short> const& win, char art)
{
    short he = height(e, art);
    Qor::mBitmap* b = e->pBitmap;
    // A picture's bottom is its height less one.
    mrect<short> src =
        b ? mrect<short>(0, 0, sizeOf(b).width, short(sizeOf(b).height - 1)) : mrect<short>(0, 0, win.width, he);
    // An entry without a picture still gets a rectangle as wide as the window and as tall as the
    // entry, so its cell has a proper position for the underlay and the script operations.
    placeInWindow(cell, b, src, he, y, window, win);
    cell->m_entryImage = e->nImage;
    // Must follow the placing, which may have moved the cell down to the window's top. An entry
    // starting at y 80 whose cell was cut to start at 100 gives -20.
    cell->m_stopTop = int16_t(y - cell->getPosition().y);
    cell->m_stopHeight = he;
    cell->setVisible(true);
    if (Qor::mSprite* back = cell->m_pBacking) {
        Qor::mBitmap* bb = back->getBitmap();
        // The backing stands exactly at the entry, as tall as it.
        placeInWindow(back, bb, mrect<short>(0, 0, bb ? sizeOf(bb).width : win.width, he), he, y, window, win);
    }
}

void CReel::PaintReel(char art)
{
    if (!m_pCurrent) {
        // A reel without a strip shows nothing.
        for (ReelSymbolSprite* cell : m_aCells)
            cell->setVisible(false);
        return;
    }
    char a = char(resolveArt(art));
    msize<short> win = *GetReelSize(a);
    Qor::mPoint<short> at = getPosition();
    mrect<short> window(at.x, at.y, short(at.x + win.width), short(at.y + win.height));
    int used = 0;
    // Entries without height take no cell, and the bound on used keeps the index within m_aCells.
    auto place = [&](SYMTABLE const* e, int y) {
        if (height(e, a) == 0 || used >= kCells)
            return;
        placeEntry(m_aCells[used++], e, short(y), window, win, a);
    };
    SYMTABLE* e = m_pCurrent;
    int he = height(e, a);
    // Centres the current entry and shifts it by the motion's offset. In a window 180 high with
    // entries of 60 and an offset of 5, it starts 65 below the window's top.
    int middle = window.top + ((win.height - he) >> 1) + m_offset;
    place(e, middle);
    int y = middle;
    // A window shows at most nine entries: placing ends at the ninth cell. A
    // whole turn of entries without height ends it too.
    int empty = 0;
    // Places entries until one reaches or crosses the window's top. Starting 65 below it with
    // entries of 60, this places one at 5 and one at -55. The count of heightless entries in a row
    // is needed because they leave y unchanged, so a strip made up of them would loop endlessly.
    for (SYMTABLE* up = e; window.top < y && used < kCells && empty < m_nStops;) {
        up = up->pPrev;
        y -= height(up, a);
        empty = height(up, a) ? 0 : empty + 1;
        place(up, y);
    }
    // Cleared so that a paint with nothing below the current entry does not leave a cell from the
    // paint before.
    m_pRowBelow = nullptr;
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    // Machines 2000 to 2999 with three lines start the rows below the current entry one pixel
    // lower in art '8'.
    int below = layout && layout->MachineID >= 2000 && layout->MachineID <= 2999 && a == '8' && layout->nLines &&
                        *layout->nLines == 3
                    ? 1
                    : 0;
    y = middle + he + below;
    empty = 0;
    for (SYMTABLE* down = e; y < window.bottom && used < kCells && empty < m_nStops;) {
        down = down->pNext;
        int before = used;
        place(down, y);
        // Remembers the first cell filled on the way down, since its index varies with how many
        // entries fitted above. With the current entry in cell 0 and two entries above it, this is
        // cell 3; with one above, cell 2.
        if (!m_pRowBelow && used > before)
            m_pRowBelow = m_aCells[used - 1];
        y += height(down, a);
        empty = height(down, a) ? 0 : empty + 1;
    }
    for (int i = used; i < kCells; ++i)
        m_aCells[i]->setVisible(false);
    // The loop above gave the cell its strip entry's picture again, so a script image from an
    // archive is put back here, in the art being painted. A suitcase of 0 means there is nothing
    // to put back.
    if (m_pImageCell && m_imageSuitcase > 0) {
        Qor::mBitmap* b = loadPicture(m_imageSuitcase, m_imageEntry, a, false);
        m_pImageCell->setBitmap(b, nullptr);
        if (b)
            b->release();
    }
}

// Loads the strip's pictures and the shared backing picture for an art and blanks the cells. The
// cells stay blank until PaintReel runs, so callers paint straight afterwards.
void CReel::InitBitmaps(char art, int rez)
{
    (void)rez;
    char a = char(resolveArt(art));
    for (unsigned i = 0; i < m_nStops; ++i) {
        SYMTABLE& e = m_pStrip[i];
        // Such an entry has no picture number to load from, so whatever picture it holds is kept.
        if (e.nImage < 0)
            continue;
        if (e.pBitmap)
            e.pBitmap->release();
        e.pBitmap = loadPicture(machineArt, e.nImage, a, true);
    }
    Qor::mBitmap* back = m_backSuitcase != 0 ? loadPicture(m_backSuitcase, m_backEntry, a, true) : nullptr;
    for (ReelSymbolSprite* cell : m_aCells) {
        cell->setBitmap(nullptr, nullptr);
        if (cell->m_pBacking)
            cell->m_pBacking->setBitmap(back, nullptr);
    }
    if (back)
        back->release();
}

void CReel::SetBackingImage(int suitcase, int entry, int prio, char art)
{
    // Remembered so that InitBitmaps can load the same backing in another art.
    m_backSuitcase = int16_t(suitcase);
    m_backEntry = int16_t(entry);
    Qor::mBitmap* b = suitcase != 0 ? loadPicture(suitcase, entry, char(resolveArt(art)), true) : nullptr;
    for (ReelSymbolSprite* cell : m_aCells) {
        if (suitcase == 0) {
            delete cell->m_pBacking;
            cell->m_pBacking = nullptr;
        } else if (!cell->m_pBacking) {
            // The priority counts only when the backing is created; an existing one just changes
            // its picture. It starts hidden, and the paint at the end places it and shows it for
            // the cells in use.
            cell->m_pBacking = companion(backingId, b, short(prio));
            cell->m_pBacking->setVisible(false);
        } else {
            cell->m_pBacking->setBitmap(b, nullptr);
        }
    }
    if (b)
        b->release();
    PaintReel(art);
}

// ---- Script operations on one cell.

void CReel::SetSymbolBitmap(int row, int entry, int prio, int suitcase)
{
    ReelSymbolSprite* cell = cellOfRow(row);
    if (!cell)
        return;
    Qor::mBitmap* b = suitcase > 0 ? loadPicture(suitcase, entry, 0, true) : nullptr;
    cell->setBitmap(b, nullptr);
    if (b)
        b->release();
    // Noted for PaintReel, which would otherwise replace the image with the strip's own picture.
    // One cell per reel is remembered, so a later call for another row takes this one's place.
    m_pImageCell = cell;
    m_imageSuitcase = int16_t(suitcase);
    m_imageEntry = int16_t(entry);
    if (prio != -1 && prio != cell->getPriority())
        cell->setPriority(short(prio));
}

Qor::mBitmap* CReel::SetSymbolBitmap3(int row, Qor::mBitmap* image)
{
    ReelSymbolSprite* cell = cellOfRow(row);
    if (!cell)
        return nullptr;
    Qor::mBitmap* previous = cell->getBitmap();
    // Taken before the swap, so the picture outlives its removal from the cell. The caller
    // receives this reference and has to release it.
    if (previous)
        previous->addRef();
    cell->setBitmap(image, nullptr);
    m_pImageCell = cell;
    // A picture handed in directly has no archive entry to load again, so the next paint that uses
    // this cell shows the strip's picture instead.
    m_imageSuitcase = 0;
    m_imageEntry = -1;
    return previous;
}

void CReel::ClearSymbolBitmap(int row)
{
    ReelSymbolSprite* cell = cellOfRow(row);
    if (!cell)
        return;
    cell->setBitmap(nullptr, nullptr);
    m_pImageCell = cell;
    // With no suitcase noted, the cell stays blank just until a paint places an entry in it.
    m_imageSuitcase = 0;
    m_imageEntry = -1;
}

void CReel::SetSymbolPriority(int row, int prio)
{
    if (ReelSymbolSprite* cell = cellOfRow(row))
        cell->setPriority(short(prio));
}

void CReel::ShowSymbol(int row, bool show, bool keepUnderlays)
{
    ReelSymbolSprite* cell = cellOfRow(row);
    if (!cell)
        return;
    // Read before the cell's setVisible, which passes its state on to both companions. With
    // keepUnderlays the old states are restored, so hiding a symbol can leave its underlay and
    // backing on show.
    bool under = cell->m_pUnderlay && cell->m_pUnderlay->isVisible();
    bool back = cell->m_pBacking && cell->m_pBacking->isVisible();
    cell->setVisible(show);
    if (!keepUnderlays)
        return;
    if (cell->m_pUnderlay)
        cell->m_pUnderlay->setVisible(under);
    if (cell->m_pBacking)
        cell->m_pBacking->setVisible(back);
}

void CReel::MoveSymbol(int row, int dx, int dy)
{
    if (ReelSymbolSprite* cell = cellOfRow(row))
        cell->Move(dx, dy);
}

void CReel::SetSymbolUnderLay(int row, int entry)
{
    if (ReelSymbolSprite* cell = cellOfRow(row))
        cell->SetUnderLay(entry, 0);
}

void CReel::SetUnderlay(int entry, char art)
{
    for (ReelSymbolSprite* cell : m_aCells)
        cell->SetUnderLay(entry, art);
}

// Changes the picture of a strip entry rather than of a cell, so it travels with the strip as the
// reel moves. It lasts until the entry's pictures are loaded again or released for hiding, if the
// entry has a picture number.
void CReel::SetSymbolBitmap4(int which, int entry, int unused, bool repaint, int suitcase)
{
    (void)unused;
    if (!m_pCurrent)
        return;
    // 1 picks the entry before the current one, which is drawn above it, and 2 the one after. At
    // the strip's ends the index can be -1 or one past the last, which is left to entryAt.
    int index = indexOf(m_pCurrent) + (which == 1 ? -1 : which == 2 ? 1 : 0);
    SYMTABLE* e = entryAt(index);
    Qor::mBitmap* b = suitcase > 0 ? loadPicture(suitcase, entry, 0, true) : nullptr;
    if (e->pBitmap)
        e->pBitmap->release();
    // The entry keeps the reference gained by loading, so there is no release here.
    e->pBitmap = b;
    if (repaint)
        PaintReel(0);
}

void CReel::GetSymbolBounds(int row, tag_SLOTS_SPRITEINFO& info) const
{
    if (row < 0 || row > 2)
        return;
    static char const letters[3] = {'6', '8', '1'};
    static int const rezOf[3] = {1, 2, 4};
    // The same index picks the art letter, its resolution and m_aSize, so the three orders must
    // agree. Each art fills one x, y pair of info.origin.
    for (int i = 0; i < 3; ++i) {
        mpoint<short> o = GetOrigin(letters[i], rezOf[i]);
        int h = m_aSize[i].height;
        // Divides the window into thirds. With an origin y of 90 and a height of 180, row 1 starts
        // at 90, row 0 at 150 and row 2 at 210. Row 2 is measured from the bottom, so a height not
        // divisible by three leaves the spare pixels to the middle.
        int y = row == 1 ? o.y : row == 0 ? o.y + h / 3 : o.y + h - h / 3;
        info.origin[2 * i] = o.x;
        info.origin[2 * i + 1] = short(y);
    }
}

// ---- The reel sprite's own operations.

void CReel::loadOwnImage(char art, Qor::mRect<short> const* rect)
{
    Qor::mBitmap* b = loadEntry(m_suitcase, m_entry, art, (m_status & ssCache) != 0);
    // When loading fails, the reel keeps the picture it has.
    if (!b)
        return;
    setBitmap(b, rect);
    b->release();
}

void CReel::makeOverlays(char art)
{
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    if (!layout || layout->reelOverlayEntry < 1)
        return;
    short width = GetReelSize(art)->width;
    for (int i = 0; i < 2; ++i) {
        Qor::mBitmap* b = loadPicture(commonArt, layout->reelOverlayEntry + i, art, false);
        Qor::mRect<short> r(0, 0, width, sizeOf(b).height);
        // Each reel takes two consecutive ids: reel 2 gets the base plus 4 and plus 5. The first
        // overlay belongs at the window's top, the second at its bottom.
        m_pOverlay[i] = new Qor::mSprite(uint32_t(uint16_t(layout->reelOverlayId + 2 * m_nReel + i)), b, &r);
        m_pOverlay[i]->setPriority(short(getPriority() + 2));
        m_pOverlay[i]->setVisible(true);
        if (Qor::mDisplay* d = clientDisplay())
            m_pOverlay[i]->setParent(d);
        if (b)
            b->release();
    }
}

void CReel::placeOverlays(char art)
{
    if (!m_pOverlay[0] || !m_pOverlay[1])
        return;
    sessionParts const& own = ownParts();
    // setPosition passes no art, so during an art reload the size must come from the session's
    // reload art, where one is set.
    char a = m_session.hasFlag(sfArtReload) && own.reloadArt ? own.reloadArt : char(resolveArt(art));
    Qor::mPoint<short> p = getPosition();
    m_pOverlay[0]->setPosition(p);
    short h = GetReelSize(a)->height;
    // Sets the second overlay flush with the window's bottom: a reel at y 100 with a window of 180
    // and an overlay 20 high gives 260.
    m_pOverlay[1]->setPosition(Qor::mPoint<short>(p.x, short(p.y + h - m_pOverlay[1]->getSize().height)));
}

void CReel::setPosition(Qor::mPoint<short> p)
{
    Qor::mPoint<short> before = getPosition();
    CSlotSprite::setPosition(p);
    // The distance is taken from the position the base class really set. Cells, backings and
    // underlays shift by that same distance, which keeps their cuts to the window valid without a
    // repaint.
    Qor::mPoint<short> after = getPosition();
    int dx = after.x - before.x, dy = after.y - before.y;
    if (dx || dy)
        for (ReelSymbolSprite* cell : m_aCells) {
            cell->move(dx, dy);
            if (cell->m_pBacking)
                cell->m_pBacking->move(dx, dy);
            if (cell->m_pUnderlay)
                cell->m_pUnderlay->move(dx, dy);
        }
    // Runs even when the reel has not moved, because the overlays may have new pictures of another
    // height.
    placeOverlays(0);
}

void CReel::Hide(bool hide)
{
    if (hide) {
        if (!releaseForHide())
            return;
        // Pictures that can be loaded again by number are released, and the pointers cleared so
        // that InitBitmaps does not release them a second time on return.
        for (unsigned i = 0; i < m_nStops; ++i)
            if (m_pStrip[i].nImage >= 0 && m_pStrip[i].pBitmap) {
                m_pStrip[i].pBitmap->release();
                m_pStrip[i].pBitmap = nullptr;
            }
        for (ReelSymbolSprite* cell : m_aCells)
            cell->setBitmap(nullptr, nullptr);
        return;
    }
    if (!returnFromHide())
        return;
    if (m_suitcase != 0) {
        Qor::mRect<short> r = m_savedRect.qor();
        loadOwnImage(0, &r);
    }
    InitBitmaps(0, 2);
    PaintReel(0);
}

void CReel::Reload(char art, int rez)
{
    char a = char(resolveArt(art));
    if (m_suitcase != 0)
        loadOwnImage(a, nullptr);
    InitBitmaps(a, rez);
    PaintReel(a);
    if (tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo(); m_pOverlay[0] && m_pOverlay[1] && layout)
        for (int i = 0; i < 2; ++i) {
            Qor::mBitmap* b = loadPicture(commonArt, layout->reelOverlayEntry + i, a, false);
            Qor::mRect<short> r(0, 0, GetReelSize(a)->width, sizeOf(b).height);
            m_pOverlay[i]->setBitmap(b, &r);
            if (b)
                b->release();
        }
    // Comes after the overlays' new pictures, because placing the lower one needs its new height.
    // The cells already painted move along with the reel.
    setPosition(GetOrigin(a, rez).qor());
    for (ReelSymbolSprite* cell : m_aCells)
        cell->SetUnderLay(cell->m_underlayEntry, a);
    // Painting again places the cells at the reel's new position and hides the underlays of unused
    // cells, which SetUnderLay has just shown.
    PaintReel(a);
}

} // namespace slotsClientNS
