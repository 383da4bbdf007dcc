// The display-wide side of the client sprites: the art letter word, the
// translation between art and display sizes, the display offset, reloading
// every sprite for a new letter or size, choosing the art letter and
// switching the display.
#include <mAnimStream2.h>
#include <mApp.h>
#include <mEvent.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "animBuiltins.h"
#include "btnSprite.h"
#include "builtinCaches.h"
#include "chatDialogs.h"
#include "clientFiles.h"
#include "navigation.h"
#include "payLines.h"
#include "reelSeam.h"
#include "scriptEvents.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "spriteUtil.h"

namespace slotsClientNS {

// ---- Art letter and sizes.

int32_t currentArtWord()
{
    char* p = CSlotSprite::g_artrez;
    if (!p)
        return 0;
    if (p == &temp_artrez)
        return int32_t(static_cast<signed char>(*p));
    int32_t word; // a script word: compared whole
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Stores a letter in the word the art pointer names.
static void setArtWord(int32_t letter)
{
    char* p = CSlotSprite::g_artrez;
    if (!p)
        return;
    if (p == &temp_artrez)
        *p = char(letter);
    else
        std::memcpy(p, &letter, sizeof letter);
}

Qor::mSize<short> artSize(int art)
{
    if (art == '1')
        return {1024, 768};
    if (art == '8')
        return {800, 600};
    return {640, 480};
}

Qor::mSize<short> rezSize(int rez)
{
    switch (rez) {
    case 0:
    case 2:
        return {800, 600};
    case 4:
        return {1024, 768};
    case 8:
        return {1152, 864};
    case 16:
        return {1280, 1024};
    case 32:
        return {1600, 1200};
    default:
        return {640, 480};
    }
}

void TranslatePosition(mpoint<short>& p, char art, int rez)
{
    Qor::mSize<short> d = rezSize(rez), a = artSize(resolveArt(art));
    p.x = short(p.x + (d.width - a.width) / 2);
    p.y = short(p.y + (d.height - a.height) / 2);
}

void UnTranslatePosition(mpoint<short>& p)
{
    int a = currentArtWord();
    if (a == '1') {
        p.x = short(p.x + 112);
        p.y = short(p.y + 84);
    } else if (a != '8') {
        p.x = short(p.x - 80);
        p.y = short(p.y - 60);
    }
}

Qor::mDisplay* clientDisplay()
{
    return Qor::mApp::display;
}

Qor::mSize<short> displaySizeNow()
{
    Qor::mDisplay* d = clientDisplay();
    Qor::mSize<short> s = d ? d->getSize() : Qor::mSize<short>();
    if (s.width > 0 && s.height > 0)
        return s;
    return rezSize(d ? d->rez : 2);
}

// ---- The window beside the column.

namespace {

// The size the window had before it was widened, and the size it was given:
// a size someone else set since (a display switch, the player dragging the
// window) becomes the new base.
struct widenedWindow {
    bool widened = false;
    Qor::mSize<short> base, given;
} g_widened;

} // namespace

int fitWindowBeside(int column, bool apply)
{
    Qor::mDisplay* d = clientDisplay();
    Qor::mSize<short> now = d ? d->getSize() : Qor::mSize<short>();
    if (!d || d->isFullScreen() || now.width <= 0 || now.height <= 0)
        return displaySizeNow().width;
    if (!g_widened.widened || now != g_widened.given)
        g_widened.base = now;
    int want = g_widened.base.width;
    if (column > 0)
        want = std::max(want, artSize(resolveArt(0)).width + column);
    // A window wider than the screen would hide the column off its edge.
    if (d->availRect.width > 0)
        want = std::min(want, std::max(int(d->availRect.width), int(g_widened.base.width)));
    if (!apply)
        return want;
    Qor::mSize<short> to(short(want), g_widened.base.height);
    g_widened.widened = to != g_widened.base;
    g_widened.given = to;
    if (to != now) {
        d->setSize(to); // the display keeps a widened window on the screen
        // The panel, the strip and centred dialogs follow the new width.
        seams().layoutChanged();
    }
    return to.width;
}

void fitWindowToColumn()
{
    // A pinned panel alone (offline, or the chat hidden) widens a window as
    // the chat does, or it would lie over the machine's right part.
    if (slotsChatDialog* chat = slotsChatDialog::activeDlg(); chat && (chat->isVisible() || chat->isFolded()))
        chat->reposition(false); // widens the window for the chat and the panel both, or folds the chat
    else
        fitWindowBeside(pinnedPanelWidth());
}

// ---- Display offset.

namespace {

// The session's built machine, whose placement is kept; 0 for none.
int32_t placedMachine(SlotsSession const& s)
{
    return s.machinfo() ? s.machinfo()->MachineID : 0;
}
} // namespace

void followDisplaySize()
{
    if (SlotsSession* s = currentSession())
        followDisplaySize(*s);
}

void followDisplaySize(SlotsSession& s)
{
    if (!CSlotSprite::spriteMap())
        return;
    int const height = displaySizeNow().height;
    machinePlacement& placed = s.parts.placed;
    if (placed.machine == placedMachine(s) && placed.height > 0 && placed.height != height) {
        // Back at a height it stood at: where it stood. At a new height it
        // keeps its distance to the window's bottom, where its buttons and
        // meters are.
        short const* kept = placed.at(height);
        short const* last = placed.at(placed.height);
        mpoint<short> want = CSlotSprite::GetOffset();
        want.y = kept ? *kept : short((last ? *last : want.y) + height - placed.height);
        placed.restoring = kept != nullptr;
        CSlotSprite::SetOffset(want, 0, 0, true);
        placed.restoring = false;
    }
    fitWindowToColumn();
    if (seams().chatFrameWidth() > 0)
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
}

int pinnedPanelWidth()
{
    clientNavigation* nav = sessionNavigation();
    if (nav && nav->panel.layer && nav->panel.layer->isVisible() && nav->panel.restsOpen())
        return nav->panel.unfoldedWidth;
    return 0;
}

int panelColumnWidth()
{
    clientNavigation* nav = sessionNavigation();
    if (!nav || !nav->panel.layer || !nav->panel.layer->isVisible())
        return 0;
    return nav->panel.restsOpen() ? nav->panel.unfoldedWidth : nav->panel.foldedWidth;
}

int clearTop(int x, int width, int height)
{
    std::vector<Qor::mRect<short>> taken;
    if (CSlotSprite::spriteMap())
        for (auto const& [id, s] : *CSlotSprite::spriteMap()) {
            bool const pressable =
                dynamic_cast<CBtnSprite*>(s) || (dynamic_cast<CNumSprite*>(s) && !dynamic_cast<NavBankrollSprite*>(s));
            if (pressable && s->isVisible() && s->getBitmap())
                taken.push_back(s->getBounds());
        }
    int const bottom = displaySizeNow().height;
    auto clearAt = [&](int y) {
        for (Qor::mRect<short> const& r : taken)
            if (r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height)
                return false;
        return true;
    };
    int at = 0;
    while (at + height <= bottom && !clearAt(at))
        at += 4;
    return at + height > bottom ? 0 : at;
}

void keepNavigationClear()
{
    if (clientNavigation* nav = sessionNavigation()) {
        nav->map.placeClear();
        nav->panel.updatePosition();
    }
}

bool pinnedPanelFits(int width)
{
    return fitWindowBeside(width, false) - artSize(resolveArt(0)).width >= width;
}

// The column is all from the docked chat's left edge to the window's right
// edge (the panel stands beside the chat), or the pinned panel alone. A chat
// the player opened over the machine from its tab takes no column: the
// machine stays where it is under it until the chat folds again.
int sessionSeams::chatFrameWidth()
{
    int column = 0;
    if (slotsChatDialog* chat = slotsChatDialog::activeDlg(); chat && chat->isVisible() && !chat->isOverMachine())
        column = std::max<int>(chat->getFrameSize(true).width, displaySizeNow().width - chat->getFrameBounds(true).x);
    return std::max(column, pinnedPanelWidth());
}

int roomBesideColumn()
{
    // The docked chat's column, or a pinned panel alone: the strip and its
    // menu buttons keep left of either.
    int w = displaySizeNow().width;
    int column = seams().chatFrameWidth();
    if (column <= 0)
        return w;
    return std::max(w - column, w / 2);
}

void reanchorNavigation()
{
    if (clientNavigation* nav = sessionNavigation()) {
        nav->strip.OnLayoutChanged();
        nav->map.placeClear();
        nav->panel.updatePosition();
    }
    if (!CSlotSprite::spriteMap())
        return;
    for (auto& [id, s] : *CSlotSprite::spriteMap())
        if (auto* menu = dynamic_cast<CSlotMenuButton*>(s))
            menu->setPosition(Qor::mPoint<short>());
}

void sessionSeams::offsetMoved(int dx, int dy)
{
    if (!dx && !dy)
        return;
    builtinCaches* b = currentCaches();
    if (!b)
        return;
    for (auto& [id, stream] : b->animStreams) {
        Qor::mPoint<short> p = stream->getPosition();
        stream->setPosition(Qor::mPoint<short>(short(p.x + dx), short(p.y + dy)));
    }
}

mpoint<short> CSlotSprite::GetOffset()
{
    sessionParts const* p = currentParts();
    return p ? mpoint<short>(short(p->offset.x), short(p->offset.y)) : mpoint<short>();
}

int16_t storedOffsetPreference()
{
    SlotsSession const* s = currentSession();
    return s ? storedOffsetPreference(*s) : 0;
}

int16_t storedOffsetPreference(SlotsSession const& s)
{
    return usesMachineOffset(s) ? s.userinfo.machineDisplayOffset : s.userinfo.displayOffset;
}

namespace {

CSlotSprite* edge(short id)
{
    CSlotSprite* s = id ? CSlotSprite::Find(id) : nullptr;
    return s;
}

// The edge sprite the machine is placed by: none when it is drawn clear,
// so that the shown extent stands in for it.
CSlotSprite* shownEdge(short id)
{
    CSlotSprite* s = edge(id);
    return s && !drawnClear(*s) ? s : nullptr;
}

// Where a sprite stands without the display offset. Every client sprite is
// placed at its origin for the current letter on the 800x600 frame plus the
// offset, whatever size code the caller names, so the edges are measured
// there rather than recomputed for that code (which would shift them by the
// centring of a size they were never placed for).
Qor::mPoint<short> basePosition(CSlotSprite& s)
{
    Qor::mPoint<short> p = s.getPosition();
    mpoint<short> off = CSlotSprite::GetOffset();
    return Qor::mPoint<short>(short(p.x - off.x), short(p.y - off.y));
}

// The bounds of what the machine shows, without the offset: every shown
// client sprite with a picture (the navigation's, the background tile and
// those drawn clear aside) and every shown pay-line tag. Stands in for an
// edge sprite the layout does not name or that is drawn clear, so that a
// layout without edges is still kept on the display.
struct artExtent {
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    void add(Qor::mPoint<short> p, Qor::mSize<short> z)
    {
        if (z.width <= 0 || z.height <= 0)
            return;
        if (!any) {
            left = right = p.x;
            top = bottom = p.y;
            any = true;
        }
        left = std::min(left, int(p.x));
        top = std::min(top, int(p.y));
        right = std::max(right, p.x + z.width);
        bottom = std::max(bottom, p.y + z.height);
    }
};

artExtent measureArt(sessionParts const& p)
{
    artExtent e;
    if (!CSlotSprite::spriteMap())
        return e;
    for (auto& [id, s] : *CSlotSprite::spriteMap()) {
        if ((s->m_layoutFlags & (lfTile | lfNoEdge)) || id == short(navIds::strip) || id == short(navIds::bankroll) ||
            !s->isVisible() || !s->getBitmap() || drawnClear(*s))
            continue;
        e.add(basePosition(*s), s->getSize());
    }
    payLines const* lines = payLineDisplay();
    for (int i = 0; lines && i < kMaxPayLines; ++i)
        if (Qor::mSprite* t = lines->tagSprite(i); t && t->isVisible() && !CSlotSprite::Find(short(t->getId())))
            e.add(Qor::mPoint<short>(short(t->getPosition().x - short(p.offset.x)),
                                     short(t->getPosition().y - short(p.offset.y))),
                  t->getSize());
    return e;
}

} // namespace

bool drawnClear(CSlotSprite& s)
{
    Qor::mBitmap* b = s.getBitmap();
    return b && b->showsNothing();
}

bool shownArtBounds(int& top, int& bottom)
{
    sessionParts const& p = parts();
    artExtent e = measureArt(p);
    top = e.top + short(p.offset.y);
    bottom = e.bottom + short(p.offset.y);
    return e.any;
}

namespace {

int verticalOffset(sessionParts const& p, int wantY, int rez, artExtent const& art, int& result)
{
    result = 0;
    if (wantY > 0) {
        CSlotSprite* top = shownEdge(p.spidTopmost);
        if (!top && !art.any)
            return wantY;
        short newTop = short((top ? basePosition(*top).y : art.top) + wantY);
        if (newTop < 0)
            return wantY;
        result = -10000;
        return wantY - newTop;
    }
    CSlotSprite* bottom = shownEdge(p.spidBotmost);
    if (bottom && !bottom->getBitmap())
        return wantY;
    if (!bottom && !art.any)
        return wantY;
    int edgeBottom = (bottom ? basePosition(*bottom).y + bottom->getBitmap()->getSize().height : art.bottom) + wantY;
    int h = rez == 2 ? displaySizeNow().height : rezSize(rez).height;
    if (edgeBottom > h)
        return wantY;
    result = 10000;
    return wantY + (h - edgeBottom);
}

// The art is centred in the width the right-hand column (the docked chat,
// the pinned panel) leaves; art wider than that keeps its left edge in the
// window, the column then lying over its right part only.
int horizontalOffset(sessionParts const& p, char art, artExtent const& extent)
{
    int column = seams().chatFrameWidth();
    int w = displaySizeNow().width - column;
    CSlotSprite* left = shownEdge(p.spidLeftmost);
    CSlotSprite* right = shownEdge(p.spidRightmost);
    // What must stay in the window: all that is shown, else the art's whole
    // frame as it is placed on 800x600.
    int l = extent.any ? extent.left : (800 - artSize(art).width) / 2;
    int r = extent.any ? extent.right : l + artSize(art).width;
    int x = 0;
    if (left && right && right->getBitmap()) {
        int el = basePosition(*left).x;
        int er = basePosition(*right).x + right->getBitmap()->getSize().width;
        x = (w - (er - el)) / 2 - el;
    } else {
        x = (w - (r - l)) / 2 - l;
    }
    // Within the room when it all fits there, else from the window's left.
    return std::max(std::min(x, w - r), -l);
}

// A window taller than the 800 x 600 or larger art's frame that holds all
// the machine shows with the frame in its middle (the 800 x 600 art at 768
// lines): the frame stands there, whatever it was asked to (the moves of
// the map and the arrow keys, the offset kept for smaller windows, the
// edge rules that would pull it to the window's bottom scroll art a window
// cannot hold). The smaller art's place in a larger window is its layout's
// (the mismatch offsets), as is the place of art taller than the window.
bool centredInHeight(char art, artExtent const& extent, int& y)
{
    int const h = displaySizeNow().height, frame = artSize(art).height;
    if (art == '6' || frame <= 0 || h <= frame)
        return false;
    int const at = (h - frame) / 2;
    if (extent.any && (extent.top + at < 0 || extent.bottom + at > h))
        return false;
    y = at;
    return true;
}

// Moves every sprite by the change of offset; the tile's id, when met, is
// returned (0 without one).
short moveAll(sessionParts& p, CSlotSprite::offset32 old)
{
    short tile = 0;
    bool first = true;
    std::vector<CSlotSprite*> all;
    for (auto& [id, s] : *CSlotSprite::spriteMap())
        all.push_back(s);
    for (CSlotSprite* s : all) {
        if (s->m_layoutFlags & lfTile) {
            tile = s->spriteId();
            continue;
        }
        Qor::mPoint<short> before = s->getPosition();
        s->setPosition(Qor::mPoint<short>(short(before.x - short(old.x)), short(before.y - short(old.y))));
        if (first) {
            Qor::mPoint<short> after = s->getPosition();
            p.lastOffsetDelta = {after.x - before.x, after.y - before.y};
            first = false;
        }
    }
    return tile;
}

} // namespace

int CSlotSprite::SetOffset(mpoint<short> const& want, char art, int rez, bool send)
{
    char a = char(resolveArt(art));
    if (rez == 0)
        rez = 2;
    int result = 0;
    sessionParts& p = parts();
    artExtent extent = measureArt(p);
    int y = 0;
    bool const centred = centredInHeight(a, extent, y);
    if (!centred)
        y = p.placed.restoring ? want.y : verticalOffset(p, want.y, rez, extent, result);
    int x = horizontalOffset(p, a, extent);
    if (short(x) != short(p.offset.x) || short(y) != short(p.offset.y)) {
        offset32 old = p.offset;
        p.offset = {int32_t(short(x)), int32_t(short(y))};
        p.lastOffsetDelta = {};
        if (spriteMap()) {
            short tileId = moveAll(p, old);
            // A menu button is placed from where the machine's buttons stand:
            // again once all of them have moved.
            for (auto& [id, s] : *spriteMap())
                if (auto* menu = dynamic_cast<CSlotMenuButton*>(s))
                    menu->setPosition(Qor::mPoint<short>());
            seams().offsetMoved(p.lastOffsetDelta.x, p.lastOffsetDelta.y);
            if (p.lastOffsetDelta.x || p.lastOffsetDelta.y)
                seams().scriptEvent(int(slotsvm::scriptEvent::offsetChanged), 0);
            // The script may have deleted or replaced the tile meanwhile
            // (what follows reaches the session again: its end is no
            // business of this step, and a session that ended throws).
            CSlotSprite* tile = tileId ? Find(tileId) : nullptr;
            if (tile && !(tile->m_layoutFlags & lfTile))
                tile = nullptr;
            Qor::mBitmap* tb = tile ? tile->getBitmap() : nullptr;
            Qor::mDisplay* d = clientDisplay();
            if (tb && d && tb->getSize().width > 0 && tb->getSize().height > 0)
                d->setTileOffset(Qor::mPoint<short>(short(-(parts().offset.x % tb->getSize().width)),
                                                    short(-(parts().offset.y % tb->getSize().height))));
            mpoint<short> origin;
            TranslatePosition(origin, a, rez);
            reels().setPaylineOrigin(
                mpoint<short>(short(origin.x + parts().offset.x), short(origin.y + parts().offset.y)));
        }
    }
    // The column may have changed without the offset changing.
    bool const shown = spriteMap() != nullptr;
    if (shown)
        reanchorNavigation();
    SlotsSession& s = session();
    short const placedY = short(s.parts.offset.y);
    if (shown)
        s.parts.placed.record(placedMachine(s), displaySizeNow().height, placedY);
    // The player's kept offset is where he scrolled a machine the window
    // cannot hold: a centred machine leaves it as it is.
    int m = GetMismatchOffsetY(s.machinfo(), rez, a), kept = storedOffsetPreference(s);
    if (!centred && m + kept != placedY)
        ChangeOffsetPreference(s, placedY - m - kept, send);
    return result ? result : placedY;
}

// ---- Reloading and the art letter.

void CSlotSprite::ReloadAll(char art, int rez)
{
    sessionParts& p = parts();
    p.reloadArt = art;
    p.reloadRez = rez;
    setSessionFlag(sfArtReload, true);
    if (spriteMap()) {
        for (short id : {p.spidTopmost, p.spidBotmost, p.spidLeftmost, p.spidRightmost})
            if (CSlotSprite* s = edge(id))
                s->Reload(art, rez);
        std::vector<short> ids;
        for (auto& [id, s] : *spriteMap())
            if (!(s->m_layoutFlags & (lfTile | lfEdges)))
                ids.push_back(id);
        for (short id : ids)
            if (CSlotSprite* s = Find(id))
                s->Reload(art, rez);
        reels().recreatePaylines(session(), art, rez);
        mpoint<short> want = GetOffset();
        want.y = short(storedOffsetPreference() + GetMismatchOffsetY(rez, art));
        SetOffset(want, art, rez, true);
    }
    seams().scriptEvent(int(slotsvm::scriptEvent::artReloaded), 0);
    setSessionFlag(sfArtReload, false);
}

void CSlotSprite::setArtPref(char art, bool send, bool reload)
{
    std::string candidates;
    tag_SLOTS_USERINFO_LOC* u = currentUserinfo();
    if (art) {
        if (u && art == u->artLetter)
            return;
        candidates = std::string(1, art);
    } else if (char const* map = CSlotSuitcase::GetRezMap(Qor::mDisplay::rez800x600)) {
        candidates = map;
    }
    char chosen = 0;
    for (char c : candidates)
        if (!chosen && CSlotSuitcase::IsArtworkAvailable(c, nullptr, true, nullptr))
            chosen = c;
    if (!chosen)
        return;
    int32_t old = currentArtWord();
    setArtWord(chosen);
    if (u)
        u->artLetter = chosen;
    if (send) {
        tag_SLOTS_USERINFO r = blankUserinfo(slotsUserInfoFlag::setForm | slotsUserInfoFlag::artLetter);
        r.artLetter = art;
        clientSend(r);
    }
    if (!reload || old == chosen)
        return;
    Qor::mDisplay* d = clientDisplay();
    if (d)
        d->holdUpdates(true);
    CSlotSuitcase::ReloadAll(chosen);
    if (!sessionHasFlag(sfDisplaySwitch))
        ReloadAll(chosen, 2);
    seams().updateMagnify();
    if (seams().chatFrameWidth() > 0)
        SetOffset(GetOffset(), 0, 0, true);
    if (d)
        d->holdUpdates(false);
}

bool CSlotSprite::InitDisplay(int mode, int rez)
{
    if (!sessionHasFlag(sfLoggedIn))
        return true;
    Qor::mDisplay* d = clientDisplay();
    auto matches = [&] { return d && d->mode == mode && d->rez == rez && d->isFullScreen() == (mode == 1); };
    if (currentArtWord() && matches())
        return false;
    setArtWord(CSlotSuitcase::RecalcArtworkResolution(Qor::mDisplay::displayRez(rez)));
    if (matches() || !d)
        return true;
    // The lobby owns the window: its display service switches it, so that
    // its own windows learn the new size too.
    lobbyServices const* s = g_client ? g_client->services : nullptr;
    if (s && s->switchDisplay)
        s->switchDisplay(Qor::mDisplay::displayMode(mode), Qor::mDisplay::displayRez(rez));
    else
        d->switchDisplay(mode, rez, false);
    if (Qor::mEvHandler* h = currentSession() ? currentSession()->inputHandler() : nullptr) {
        Qor::mSysEvent e(Qor::mSysEvent::seDisplayChanged, nullptr);
        h->onSysEvent(e);
    }
    return true;
}

} // namespace slotsClientNS
