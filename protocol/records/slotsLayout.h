// Machine layout records: the machine's sprites, buttons, text and number
// displays, jackpot meters and reels, nested in the layout message 8030 of
// the slots game family (slotsGame.h). Positions and sizes that depend on
// the art set come in the order of the art letters '6', '8', '1'. Field
// forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_SLOTSLAYOUT_H
#define QV_PROTOCOL_RECORDS_SLOTSLAYOUT_H

#define QV_REC_SLOTS_SPRITEINFO \
    QV_F(mShort, suitcase)      \
    QV_F(mShort, entry) QV_F(mShort, spriteId) QV_F(mShort, priority) QV_A(mShort, origin, 6) QV_F(mUShort, flags)
#define QV_REC_SLOTS_BTNINFO QV_R(SLOTS_SPRITEINFO, sprite) QV_F(mShort, pressedEntry) QV_F(mShort, disabledEntry)
// layout: text-box widths, then fonts; colours: fill, text, background.
#define QV_REC_SLOTS_TEXTSPRITEINFO \
    QV_R(SLOTS_SPRITEINFO, sprite)  \
    QV_A(mShort, layout, 6) QV_A(mULong, colors, 3) QV_F(mUShort, options) QV_F(cString, format)
// layout: three width/height pairs, spacing, alignment.
#define QV_REC_SLOTS_NUMSPRITEINFO \
    QV_R(SLOTS_SPRITEINFO, sprite) QV_A(mShort, layout, 8) QV_F(mULong, color) QV_V(mShort, mShort, nChars, chars)
// layout: widths, digit heights, digit tops.
#define QV_REC_SLOTS_PROGRESSIVEBARINFO \
    QV_R(SLOTS_SPRITEINFO, sprite) QV_A(mShort, layout, 9) QV_F(mULong, startAmount) QV_F(mLong, startTime)
#define QV_REC_SLOTS_REELSYM QV_A(mShort, height, 3) QV_F(mShort, image) QV_F(mLong, mask) QV_F(mShort, weight)
#define QV_REC_SLOTS_REELINFO      \
    QV_R(SLOTS_SPRITEINFO, sprite) \
    QV_F(mShort, startStop) QV_A(mShort, window, 6) QV_VR(mShort, SLOTS_REELSYM, nStops, stops)

#define QV_RECORDS_SLOTSLAYOUT(R) \
    R(SLOTS_SPRITEINFO)           \
    R(SLOTS_BTNINFO)              \
    R(SLOTS_TEXTSPRITEINFO) R(SLOTS_NUMSPRITEINFO) R(SLOTS_PROGRESSIVEBARINFO) R(SLOTS_REELSYM) R(SLOTS_REELINFO)

#endif
