// The client sprite base: every picture a machine's layout places is a
// CSlotSprite, a framework sprite that knows its archive and entry, its
// origin for each art letter, its sub-images and its shadow, and follows the
// client's art letter, display size and display offset. Its static side
// keeps the id map, the edge sprites and the offset, and acts on all sprites
// at once.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <mDisplay.h>
#include <mSprite.h>

#include "sessionParts.h"
#include "slotGeometry.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

// Status bits of a client sprite.
enum : uint16_t {
    ssEnabled = 0x01,
    ssWasVisible = 0x02,
    ssHidden = 0x04,
    ssCache = 0x08,
    ssAligned = 0x10,
    ssVisible = 0x20,
    ssWantEnabled = 0x40,
    ssSubHidden = 0x80,
};

// Layout flag bits of a sprite record.
enum : uint16_t {
    lfReloadable = 0x0001,
    lfText = 0x0002,
    lfNumber = 0x0004,
    lfMeter = 0x0008,
    lfTile = 0x0010,
    lfButton = 0x0020,
    lfNoEdge = 0x0040,
    lfTop = 0x0100,
    lfBottom = 0x0200,
    lfNoText = 0x0400,
    lfKeepOrigin = 0x1000,
    lfLeft = 0x2000,
    lfRight = 0x4000,
    lfEdges = lfTop | lfBottom | lfLeft | lfRight,
};

class CSlotSprite : public Qor::mSprite {
public:
    // An extra picture drawn over its sprite, per art letter.
    struct SubImage {
        SubImage() = default;
        SubImage(SubImage const& o);
        SubImage& operator=(SubImage const& o);
        ~SubImage();
        // Loads entry m_entry of m_suitcase at the letter; false without one.
        bool LoadImage(char art);

        Qor::mBitmap* m_pBitmap = nullptr; // one reference
        int16_t m_suitcase = 0;
        int16_t m_entry = -1;
        mrect<short> m_rect[3];
        mpoint<short> m_origin[3];
    };

    // A sprite of `session`'s display: it registers in that session's parts
    // and takes its offset, flags and layout from it.
    CSlotSprite(SlotsSession& session, Qor::mBitmap* picture, tag_SLOTS_SPRITEINFO const& info);
    ~CSlotSprite() override;
    CSlotSprite(CSlotSprite const&) = delete;
    CSlotSprite& operator=(CSlotSprite const&) = delete;

    // The sprite of an id in the running session, or in the one given.
    static CSlotSprite* Find(short id);
    static CSlotSprite* Find(SlotsSession& session, short id);

    // Image.
    bool SetBitmap(int suitcase, short entry, Qor::mRect<short> const* rect, bool cache);
    // Sets the picture here and on every sprite of the shadow chain.
    void setBitmap(Qor::mBitmap* picture, Qor::mRect<short> const* rect);
    Qor::mBitmap* getBitmap() override;
    void AddSubImage(SubImage const& sub);
    void DeleteSubImages();
    void HideSubImages(bool hide);

    // Position.
    mpoint<short> GetOrigin(char art, int rez) const;
    void setPosition(Qor::mPoint<short> p) override;
    void AlignToReel(int reel, int row, char art, int rez);
    static mpoint<short> GetOffset();
    // 10000 or -10000 when the bottom or top edge clamped the offset, else
    // the new vertical offset.
    static int SetOffset(mpoint<short> const& want, char art, int rez, bool send);

    // State.
    virtual void Enable(bool on);
    static void TourEnable(bool on);
    void setVisible(bool v) override;
    virtual void Hide(bool hide);
    virtual void Reload(char art, int rez);
    static void ReloadAll(char art, int rez);
    static void setArtPref(char art, bool send, bool reload);
    // Chooses the art for the display's mode and size and switches the
    // display when it differs. False only when a letter was set and the
    // display already matched: nothing needed changing (not a failure).
    static bool InitDisplay(int mode, int rez);

    void internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& area) override;

    short spriteId() const { return short(getId()); }
    // The session the sprite was made for.
    SlotsSession& owner() const { return m_session; }
    // Deletes every client sprite of the running session.
    static void DeleteAll();

    std::vector<SubImage>* m_pSubImages = nullptr;
    uint16_t m_status = ssCache;
    uint16_t m_layoutFlags = 0;
    int8_t m_alignReel = 0;
    int8_t m_alignRow = 0;
    int16_t m_entry = -1;
    int16_t m_suitcase = 0;
    int16_t m_shadowId = 0;
    mrect<short> m_savedRect;
    mpoint<short> m_origin[3];

    // The running session's sprites by id (sessionParts.h); null without a
    // session and before its first sprite.
    static std::map<short, CSlotSprite*>* spriteMap();
    using offset32 = spriteOffset;
    // The word holding the current art letter (low byte, sign-extended).
    static char* g_artrez;

protected:
    SlotsSession& m_session;
    // The session's display parts.
    sessionParts& ownParts() const;
    // Hide(true)'s common part: status, saved rectangle, picture released.
    // False when the sprite was hidden already.
    bool releaseForHide();
    // Hide(false)'s common part: status and visibility back. False when the
    // sprite was not hidden.
    bool returnFromHide();
    // The image step of Reload shared by the subclasses.
    void reloadImage(char art);
    // Sub-images and the place, the tail of Reload.
    void reloadPlace(char art, int rez);
    // The framework sprite's own position setter.
    void placeDirect(Qor::mPoint<short> p) { Qor::mSprite::setPosition(p); }
    // Loads an entry of the sprite's archive at a letter; null without one.
    Qor::mBitmap* loadEntry(int suitcase, int entry, char art, bool cache) const;
    static bool archiveLoads(int suitcase, char art);
    short* edgeSlot();
    // The layer as one of this module's sprites, or null when another part
    // of the program made it.
    CSlotSprite* ownTile(Qor::mLayer* layer) const;
};

// Entry `entry` of archive `suitcase` at a letter (0: the current one); null
// without an archive or entry, or when it does not load.
Qor::mBitmap* loadArchivePicture(int suitcase, int entry, char art, bool cache);

// The framework display (null in a program without one), and its size.
Qor::mDisplay* clientDisplay();
Qor::mSize<short> displaySizeNow();

// A window (not full screen) is widened so that a right-hand column of
// `column` pixels (the docked chat, the pinned panel) stands beside the
// machine's art frame instead of over it, as far as the screen allows; with
// no column needed it goes back to the size it had before. Full screen keeps
// its size. The display's width afterwards; with `apply` false nothing
// changes and the width it would have is answered.
int fitWindowBeside(int column, bool apply = true);
// The window fitted to the column as it stands now: widened for the docked
// chat (and a pinned panel beside it) while the chat shows, else as chosen.
void fitWindowToColumn();
// After the display changed size (a switch, its revert): the machine keeps
// its distance to the window's bottom at the new height, so that a switch
// and its revert leave it where it was, and the window is fitted to the
// column again. Nothing moves when the height is the one the machine was
// last placed for.
void followDisplaySize();
void followDisplaySize(SlotsSession& session);
// The top and bottom rows of what the machine shows on the display (every
// shown client sprite with a picture and pay-line tag, the navigation's
// aside); false when nothing shows.
bool shownArtBounds(int& top, int& bottom);
// A sprite whose picture shows no pixel (one the art draws clear): it has
// a place but nothing a player sees, so it counts in none of the machine's
// bounds (its extent, its edges, the map's places).
bool drawnClear(CSlotSprite& s);
// The navigation panel's width while it is pinned open at the right edge, else 0.
int pinnedPanelWidth();
// The width the panel takes at the right edge as it rests: unfolded while
// pinned, else folded; 0 without a shown panel.
int panelColumnWidth();
// The navigation map and a folded panel placed again clear of the machine's
// buttons and meters.
void keepNavigationClear();
// The first row from the top (in steps of 4) where a box at x of that size
// covers no shown button or meter of the machine; 0 when there is none.
int clearTop(int x, int width, int height);
// Whether the window (widened as far as the screen allows) holds a panel of
// that width beside the machine's art.
bool pinnedPanelFits(int width);
// The display's width less the right-hand column while the chat is docked:
// where the machine and the strip's buttons stand.
int roomBesideColumn();
// Puts the strip and its menu buttons back at the room's top right, after
// the column or the window changed.
void reanchorNavigation();

} // namespace slotsClientNS
