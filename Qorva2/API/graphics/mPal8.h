// mPal8.h - the 256-entry palette of 8-bit indexed bitmaps.
//
// Entries are colours (mColorSpec, 0xAARRGGBB). A palette with the reserved
// flag leaves entries 0-9 and the top entries to the system. The 16-bit and
// 32-bit index tables are host-order values, built on first use.
#pragma once

#include <cstdint>
#include <vector>

#include "mColor.h"
#include "mThing.h"

namespace Qor {

class mDataInput;
class mPalLookup;

class mPal8 : public mThing {
public:
    enum { kEntries = 256, kFirstFree = 10, kLastFree = 245 };

    // Factories: each returns a new platform palette owned by the caller.
    // All entries 0 (the platform has no palette of its own to offer).
    static mPal8* create(bool reserved);
    // 256 16-bit x-R5-G5-B5 words (copied; they become the 16-bit table).
    static mPal8* create(std::uint16_t const* words, bool reserved);
    // 256 colours 0xAARRGGBB (copied; they become the 32-bit table).
    static mPal8* create(std::uint32_t const* colours, bool reserved);
    // Read from a stream of 4-byte entries red, green, blue, ignored. With
    // the reserved flag the stream first moves 40 bytes on and entries 10 to
    // 245 are read; the others stay colour 0. A short read throws
    // "Invalid palette data".
    static mPal8* create(mDataInput* input, bool reserved);
    // A copy of another palette's entries.
    static mPal8* create(mPal8 const& other, bool reserved);

    ~mPal8() override;

    // Entry access (platform palette). setEntry returns the previous colour.
    virtual mColorSpec setEntry(unsigned char index, mColorSpec const& colour) = 0;
    virtual mColorSpec getEntry(unsigned char index) const = 0;
    virtual std::vector<mColorSpec> getEntries() = 0;
    virtual void setEntries(mColorSpec* colours, unsigned char first, unsigned char count) = 0;

    // The 256 16-bit pixel words that show the entries (built on first use).
    std::uint16_t const* getIx2rgb16();
    // The 256 colours (built on first use).
    std::uint32_t const* getIx2rgb32();

    bool isReserved() const { return reserved; }

    // The colour-to-index lookup, built on first use.
    mPalLookup* internalGetRgb2ix();
    // The nearest entry for a colour, without dithering.
    unsigned char getClosest(mColorSpec colour);
    // Discards the lookup after entries changed; the next use rebuilds it.
    void palChanged();

protected:
    explicit mPal8(bool reserved);

    std::uint16_t* ix2rgb16; // owned; null until built or given
    mPalLookup* lookup;      // colour-to-index lookup; null until needed
    std::uint32_t* ix2rgb32; // owned; null until built or given
    bool reserved;
};

} // namespace Qor
