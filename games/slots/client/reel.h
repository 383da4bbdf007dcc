// A machine's reels. Each reel is a client sprite that keeps its strip (a
// circular, doubly linked list of entries) and shows the entries around its
// current one through nine symbol cells. One 20-ms idle timer, registered
// for the first reel, moves every reel: the strip creeps up, spins down,
// passes its entries, waits for its turn, lands on its target, bounces and
// stops; the script hears of it through events 14, 25 and 26.
#pragma once

#include <cstdint>
#include <map>

#include <mSprite.h>

#include "idleTimers.h"
#include "slotSprite.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

class CReel;

// One visible symbol cell of a reel, with the underlay drawn just below it
// and the backing image drawn behind it (both owned).
class ReelSymbolSprite : public Qor::mSprite {
public:
    ReelSymbolSprite(CReel& of, unsigned long reel, Qor::mBitmap* picture, Qor::mRect<short> const* rect);
    ~ReelSymbolSprite() override;
    ReelSymbolSprite(ReelSymbolSprite const&) = delete;
    ReelSymbolSprite& operator=(ReelSymbolSprite const&) = delete;

    void setVisible(bool v) override;
    void setPosition(Qor::mPoint<short> p) override;
    // Displaces the cell by (dx, dy) from where it was before the last move.
    void Move(int dx, int dy);
    void SetUnderLay(int entry, char art);
    void RepositionUnderlay();

    int16_t m_moveX = 0;
    int16_t m_moveY = 0;
    int32_t m_underlayEntry = -1;
    // The picture entry of the strip entry the last paint placed here (-1:
    // the layout gives that stop none).
    int16_t m_entryImage = -1;
    // The room the last paint gave that strip entry, whatever its picture's
    // size (a double-height symbol's picture spans its neighbours' rows):
    // its top from the cell's position and its height.
    int16_t m_stopTop = 0;
    int16_t m_stopHeight = 0;
    Qor::mSprite* m_pUnderlay = nullptr;
    Qor::mSprite* m_pBacking = nullptr;
    // The reel the cell belongs to.
    CReel& reel() const { return m_reel; }

private:
    CReel& m_reel;
};

class CReel : public CSlotSprite, public CTimerListener {
public:
    struct SYMTABLE {
        int16_t nHeight[3] = {};
        int16_t nImage = -1;
        int32_t nSymbolId = 0;
        int16_t nValue = 0;
        Qor::mBitmap* pBitmap = nullptr; // one reference
        SYMTABLE* pPrev = nullptr;
        SYMTABLE* pNext = nullptr;
    };

    // m_state: the phase in the low three bits, flags above.
    enum : uint16_t {
        phaseCreep = 0x1,
        phaseSpin = 0x2,
        phaseBounce = 0x4,
        phaseMask = 0x7,
        stChained = 0x8,
        stJumpAhead = 0x10,
        stArrived = 0x20,
        stStopRaised = 0x40,
        stRawSpeed = 0x80,
        stIndependent = 0x100,
        stMoved = 0x200,
        stNotify = 0x400,
    };
    static constexpr int kCells = 9;
    static constexpr uint32_t kSpinning = 0xFFFFFFFFu;

    CReel(SlotsSession& session, tag_SLOTS_REELINFO const& info, unsigned char reel);
    ~CReel() override;

    // ---- Strip and lookups, among the reels of the session given.
    static long GetReelSymbolIndex(SlotsSession const& session, long reel, long which);
    static long GetReelSymbolId(SlotsSession const& session, long reel, long which);
    static long GetRandomPhysicalPos(SlotsSession const& session, long reel);
    static int PeekReelSymbolId(SlotsSession const& session, int reel, int which);
    msize<short> const* GetReelSize(char art) const;
    // `end` bounds the strip words; a reel whose words run past it keeps
    // its strip, and so do the reels after it.
    static void ReloadReelStrips(SlotsSession& session, int32_t const* strips, int reels, bool redraw, bool withValues,
                                 int32_t const* images, int imageCount, int32_t const* end);
    void InitMap(std::map<long, SYMTABLE*>& map) const;
    // Reads one reel's new strip; false (nothing changed) when the words end.
    bool CreateReelTable(int32_t const*& strips, int32_t const* end, std::map<long, SYMTABLE*>& map, bool withValues);
    void ChangeReelSymbolImage(std::map<int, int>& images);
    void DeleteSymTable();
    void FixPointers();
    bool FakeSymbol();

    // ---- Motion.
    void Spin(short duration, short speed, short target, bool independent);
    bool OnTimeUp(uint32_t now) override;
    bool OnSymbol(uint32_t now);
    void Stop();
    void OffsetSymbols(int pixels);
    void ScrollSymbols(bool up);
    void SetNotify(bool on);
    // Stops every reel of the session, at once (on its target) for StopAllNow.
    static void StopAll(SlotsSession& session);
    static void StopAllNow(SlotsSession& session);
    static void PlayStopSound(SlotsSession& session);
    // The session's spinning sound's volume.
    static void SetReelSpinSndVolume(SlotsSession& session, unsigned char volume);
    // Whether the session's reels tremble as they stop.
    static bool trembles(SlotsSession const& session);

    // ---- Drawing.
    void PaintReel(char art);
    void InitBitmaps(char art, int rez);
    void SetBackingImage(int suitcase, int entry, int prio, char art);
    void SetSymbolBitmap(int row, int entry, int prio, int suitcase);
    Qor::mBitmap* SetSymbolBitmap3(int row, Qor::mBitmap* image);
    void ClearSymbolBitmap(int row);
    void SetSymbolPriority(int row, int prio);
    void ShowSymbol(int row, bool show, bool keepUnderlays);
    void MoveSymbol(int row, int dx, int dy);
    void SetSymbolUnderLay(int row, int entry);
    void SetUnderlay(int entry, char art);
    void SetSymbolBitmap4(int which, int entry, int unused, bool repaint, int suitcase);
    void GetSymbolBounds(int row, tag_SLOTS_SPRITEINFO& info) const;
    // The cell of a row: 0 the middle, 1 the one above, any other below.
    ReelSymbolSprite* cellOfRow(int row) const;

    void setPosition(Qor::mPoint<short> p) override;
    void Hide(bool hide) override;
    void Reload(char art, int rez) override;

    // The session's reel of an index, null when there is none.
    static CReel* at(SlotsSession const& session, long reel);
    // The number of the session's reels.
    static int count(SlotsSession const& session);
    // Deletes every reel of the session and the list.
    static void DeleteAll(SlotsSession& session);
    int phase() const { return m_state & phaseMask; }
    int indexOf(SYMTABLE const* e) const { return e ? int(e - m_pStrip) : 0; }

    SYMTABLE* m_pSavedCurrent = nullptr;
    ReelSymbolSprite* m_pRowBelow = nullptr;
    Qor::mSprite* m_pOverlay[2] = {nullptr, nullptr};
    ReelSymbolSprite* m_pImageCell = nullptr;
    msize<short> m_aSize[3];
    ReelSymbolSprite* m_aCells[kCells] = {};
    SYMTABLE* m_pStrip = nullptr;
    SYMTABLE* m_pSavedStrip = nullptr;
    uint32_t m_nSavedStops = 0;
    uint16_t m_state = 0;
    uint8_t m_nStops = 0;
    uint8_t m_nReel = 0;
    SYMTABLE* m_pCurrent = nullptr;
    SYMTABLE* m_pTarget = nullptr;
    int16_t m_duration = 0;
    int16_t m_stripHeight = 0;
    int16_t m_phaseSteps = 0;
    int16_t m_spinSpeed = 0;
    int16_t m_speed = 0;
    int16_t m_offset = 0;
    int32_t m_steps = 0;
    uint32_t m_startTime = 0;
    uint32_t m_stopTime = kSpinning;
    int8_t const* m_pBounce = nullptr;
    int16_t m_imageSuitcase = 0;
    int16_t m_imageEntry = -1;
    int16_t m_backSuitcase = 0;
    int16_t m_backEntry = -1;

    // The session's reels, an array ended by a null (null while none is
    // built), and how many of them spin.
    static CReel** list(SlotsSession const& session);
    static uint8_t spinningCount(SlotsSession const& session);
    static int8_t const m_aTrembleDist[8];
    static int8_t const m_aTrembleDist2[2];

private:
    // Stepping of one tick: false when OnSymbol ended the tick.
    bool stepUp(int count, uint32_t now);
    bool stepDown(int count, uint32_t now);
    // Makes the next (down: previous) entry current until one has a height;
    // false when OnSymbol ended the tick or a whole turn had no height.
    bool advance(bool up, uint32_t now, bool firstHeight);
    bool spinning(uint32_t now);
    bool jumpAhead(uint32_t now);
    bool waitsForLeft(uint32_t now) const;
    void arrive(uint32_t now);
    // A whole turn of entries without height: the reel lands where it must.
    void landAfterEmptyTurn();
    void playSpinSound();
    SYMTABLE* entryAt(int index) const;
    SYMTABLE* selected(long which) const;
    int16_t height(SYMTABLE const* e, char art = 0) const;
    void loadOwnImage(char art, Qor::mRect<short> const* rect);
    void makeOverlays(char art);
    void placeOverlays(char art);
    void placeEntry(ReelSymbolSprite* cell, SYMTABLE const* e, short y, mrect<short> const& window,
                    msize<short> const& win, char art);
    void restoreStrip();
    // Puts a strip in place; a target keeps its index on the new strip.
    void setStrip(SYMTABLE* strip, unsigned count, int current, int target);
    void unlinkFromList();
    // One tick of every moving reel (from the first reel).
    void tick(uint32_t now);
    int zeroRun = 0;
    // The first reel's: the clock time its ticks have moved the reels to.
    uint32_t movedTo = 0;
};

// The session's player's spin-speed setting applied to a speed: 0 slows to
// 0.8, 2 quickens to 1.2 (toward zero); -1, 0 and 1 stay.
int scaleReelSpeed(SlotsSession const& session, int speed);
// The setting applied to a planned spin time: slow takes 1/0.8 of it, fast
// 1/1.2, as their speeds are scaled.
int scaleSpinTime(SlotsSession const& session, int duration);

// Starts the session's reel `reel` when it exists and is at rest.
void spinReel(SlotsSession& session, int reel, int duration, int speed, int target, bool independent);

} // namespace slotsClientNS
