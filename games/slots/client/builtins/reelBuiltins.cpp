// Reel built-ins: spin and stop, read symbols and stops, change the visible
// cells, replace the strips and set the reel sounds.
#include "reelBuiltins.h"

#include "builtinBinding.h"
#include "scriptSession.h"
#include "reel.h"
#include "machineLayout.h"
#include "spriteUtil.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

int32_t w(ClientScript& c, int i)
{
    return argWord(c, i);
}

// The reel of an argument word when it lies within the machine's reels.
CReel* reelArg(ClientScript& c, int i)
{
    int32_t reel = w(c, i);
    tag_SLOTS_MACHINEINFO_LOC const* layout = machinfoOf(c);
    int n = layout && layout->nReels ? *layout->nReels : 0;
    // A non-zero n means a layout was found, and there is none without a session, so the session
    // is dereferenced only when it exists. Callers must still test the answer for null.
    return reel >= 0 && reel < n ? CReel::at(*sessionOf(c), reel) : nullptr;
}

// Row 1 is the top third, 0 the middle, 2 the bottom; -1 for any other.
int thirdOfRow(int row)
{
    return row == 1 ? 0 : row == 0 ? 1 : row == 2 ? 2 : -1;
}

// Maps the art character to the size code that GetOrigin takes. 0 marks a character with no code,
// and GetReelSymbolBounds then writes nothing.
int sizeCodeOf(char art)
{
    return art == '6' ? 1 : art == '8' ? 2 : art == '1' ? 4 : 0;
}

// ---- Spinning and sounds.

void SpinReel(ClientScript& c)
{
    if (SlotsSession* session = sessionOf(c))
        spinReel(*session, w(c, 1), w(c, 2), w(c, 3), w(c, 4), w(c, 5) != 0);
}
void StopSpinNow(ClientScript& c)
{
    if (SlotsSession* session = sessionOf(c))
        CReel::StopAllNow(*session);
}
void TrembleReels(ClientScript& c)
{
    if (sessionParts* p = partsOf(c))
        p->trembleReel = w(c, 1) != 0;
}

void SetReelNotify(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetNotify(w(c, 2) != 0);
}

void setSpinSound(ClientScript& c, uint8_t volume)
{
    // Sound and volume are stored apart: the sound goes into the machine's layout and is dropped
    // while no machine is built, but the volume is kept as long as there is a session.
    if (tag_SLOTS_MACHINEINFO_LOC* layout = machinfoOf(c)) {
        layout->spinSoundSuitcase = int16_t(w(c, 1));
        layout->spinSoundEntry = int16_t(w(c, 2));
    }
    if (sessionParts* p = partsOf(c))
        p->spinSoundVolume = volume;
}
void SetReelSpinSound(ClientScript& c)
{
    setSpinSound(c, 255);
}
void SetReelSpinSoundnVolume(ClientScript& c)
{
    // Only the low eight bits of the volume word survive: 255 stays 255, but 300 becomes 44.
    setSpinSound(c, uint8_t(w(c, 3)));
}

// The stop sound lives in the machine's layout only, so a call made while no machine is built
// leaves nothing behind.
void SetReelStopSound(ClientScript& c)
{
    tag_SLOTS_MACHINEINFO_LOC* layout = machinfoOf(c);
    if (!layout)
        return;
    layout->stopSoundSuitcase = int16_t(w(c, 1));
    layout->stopSoundEntry = int16_t(w(c, 2));
}

// ---- Symbols and stops.

void GetReelSymbolId(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    // Words 1 and 2 go on to CReel as the script gave them, without passing through reelArg. The
    // same holds for the two queries below.
    setResult(c, session ? int32_t(CReel::GetReelSymbolId(*session, w(c, 1), w(c, 2))) : 0);
}
void PeekReelSymbolId(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    setResult(c, session ? CReel::PeekReelSymbolId(*session, w(c, 1), w(c, 2)) : 0);
}
void GetReelSymbolIndex(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    setResult(c, session ? int32_t(CReel::GetReelSymbolIndex(*session, w(c, 1), w(c, 2))) : 0);
}
void RandomPosition(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    // Without a session the answer is -99, not the 0 that the symbol queries give.
    setResult(c, session ? int32_t(CReel::GetRandomPhysicalPos(*session, w(c, 1))) : -99);
}

void GetReelSymbolHeight(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    // Reel 0 is measured for the whole machine; word 1 is not read.
    CReel* r = session ? CReel::at(*session, 0) : nullptr;
    if (!r) {
        setResult(c, 0);
        return;
    }
    char art = char(currentArtWord());
    int third = r->GetReelSize(art)->height / 3;
    // Art other than '1' and '8' answers a little less than a third of the reel: for a height of
    // 300, word 2 equal to 1 gives 99 and any other value 98, where '1' and '8' give 100.
    if (art != '1' && art != '8')
        third -= w(c, 2) == 1 ? 1 : 2;
    setResult(c, third);
}

// Writes the left, top, right and bottom of one visible symbol to the four addresses in words 3 to
// 6. A bad reel, a bad row or an art character without a size code leaves them unwritten.
void GetReelSymbolBounds(ClientScript& c)
{
    CReel* r = reelArg(c, 1);
    int k = thirdOfRow(w(c, 2));
    char art = char(currentArtWord());
    int code = sizeCodeOf(art);
    if (!r || k < 0 || !code)
        return;
    mpoint<short> o = r->GetOrigin(art, code);
    msize<short> size = *r->GetReelSize(art);
    // Multiplying before dividing keeps the rounding small: for a height of 200 the last third
    // starts at 133, not at 2 * 66 = 132. With an origin of 50 and a height of 300, row 2 runs
    // from 250 to 350.
    short top = short(o.y + k * size.height / 3);
    int32_t const values[4] = {o.x, top, o.x + size.width, top + size.height / 3};
    // All four addresses are tested before the first write, so the script gets the full rectangle
    // or none of it.
    for (int i = 0; i < 4; ++i)
        if (!c.vm.toLocal(uint32_t(w(c, 3 + i))).span(4))
            return;
    for (int i = 0; i < 4; ++i)
        putWordAt(c, uint32_t(w(c, 3 + i)), values[i]);
}

// ---- Cells.

void SetReelSymbolBitmap(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetSymbolBitmap(w(c, 2), w(c, 3), w(c, 4), 1);
}
// Like SetReelSymbolBitmap, but word 2 supplies the last argument, which is fixed at 1 there, so
// the other words move up by one.
void SetReelSymbolBitmap2(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetSymbolBitmap(w(c, 3), w(c, 4), w(c, 5), w(c, 2));
}

// Puts the bitmap behind a script handle into a cell and answers a new handle for the bitmap it
// replaces. An answer of 0 means either that nothing was done or that there was no earlier bitmap.
void SetReelSymbolBitmap3(ClientScript& c)
{
    setResult(c, 0);
    CReel* r = reelArg(c, 1);
    auto handle = uint32_t(w(c, 3));
    auto* b = static_cast<Qor::mBitmap*>(c.handles.find(handle, slotsvm::HandleKind::bitmap));
    // These tests come before anything changes hands, so after a refused call the script still
    // owns its handle.
    if (!r || !b || !r->cellOfRow(w(c, 2)))
        return;
    if (Qor::mBitmap* previous = r->SetSymbolBitmap3(w(c, 2), b))
        setResult(c, int32_t(c.handles.add(slotsvm::HandleKind::bitmap, previous)));
    // The cell keeps its own reference; the script's handle is used up.
    c.handles.remove(handle);
    // This gives up the reference that belonged to the handle. It must follow SetSymbolBitmap3,
    // since releasing the last reference earlier could destroy the bitmap before the cell holds
    // it.
    b->release();
}

void SetReelSymbolBitmap4(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetSymbolBitmap4(w(c, 2), w(c, 3), w(c, 4), w(c, 5) != 0, 1);
}
void ClearReelSymbolBitmap(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->ClearSymbolBitmap(w(c, 2));
}
// Only clears the reel's pointer to the image cell; nothing is released here.
void RestoreReelSymbol(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->m_pImageCell = nullptr;
}
void ShowReelSymbol(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->ShowSymbol(w(c, 2), w(c, 3) != 0, w(c, 4) != 0);
}
void SetReelSymbolPriority(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetSymbolPriority(w(c, 2), w(c, 3));
}
void MoveReelSymbol(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->MoveSymbol(w(c, 2), w(c, 3), w(c, 4));
}
void SetReelSymbolUnderLay(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetSymbolUnderLay(w(c, 2), w(c, 3));
}
void SetReelUnderLay(ClientScript& c)
{
    SlotsSession const* session = sessionOf(c);
    // Goes over all the session's reels, so word 1 is the underlay and not a reel index. The
    // session is tested first in the condition because count() and list() dereference it.
    for (int i = 0; session && i < CReel::count(*session); ++i)
        CReel::list(*session)[i]->SetUnderlay(w(c, 1), char(currentArtWord()));
}
void SetReelBackingImage(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->SetBackingImage(w(c, 2), w(c, 3), w(c, 4), 0);
}
void ScrollReelSymbol(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->ScrollSymbols(w(c, 2) != 0);
}
void OffsetReelSymbol(ClientScript& c)
{
    if (CReel* r = reelArg(c, 1))
        r->OffsetSymbols(w(c, 2));
}

// Makes an existing sprite, named by word 3, a copy of a visible cell: same bitmap, same place,
// and the priority from word 4. A missing reel, cell or sprite, or a row outside 0 to 2, changes
// nothing.
void CloneReelSymbol(ClientScript& c)
{
    CReel* r = reelArg(c, 1);
    int row = w(c, 2);
    CSlotSprite* s = CSlotSprite::Find(short(w(c, 3)));
    if (!r || row < 0 || row > 2 || !s)
        return;
    // Row 2 is held in its own member; only rows 0 and 1 index m_aCells.
    ReelSymbolSprite* cell = row == 2 ? r->m_pRowBelow : r->m_aCells[row];
    if (!cell)
        return;
    s->setBitmap(cell->getBitmap(), nullptr);
    Qor::mPoint<short> p = cell->getPosition();
    mpoint<short> off = CSlotSprite::GetOffset();
    // The shared sprite offset is taken off the cell's position: a cell at (120, 80) with an
    // offset of (20, 10) places the copy at (100, 70).
    s->setPosition(Qor::mPoint<short>(short(p.x - off.x), short(p.y - off.y)));
    if (short(w(c, 4)) != s->getPriority())
        s->setPriority(short(w(c, 4)));
}

// Here the reel and row come last, in words 5 and 6; words 1 to 4 describe the sprite to create.
void MakeRedBoxOnReelSymbol(ClientScript& c)
{
    CReel* r = reelArg(c, 5);
    int row = w(c, 6);
    if (!r || row < 0 || row > 2)
        return;
    tag_SLOTS_SPRITEINFO info{};
    info.suitcase = short(w(c, 1));
    info.entry = short(w(c, 2));
    info.spriteId = short(w(c, 3));
    info.priority = short(w(c, 4));
    info.flags = 1;
    // The cell's bounds complete `info`, so this has to run before the sprite is created from it.
    r->GetSymbolBounds(row, info);
    createSprite(r->owner(), info, nullptr);
}

// ---- Strips.

// The strip words a script gives for `reels` reels, at most as many as the
// longest strips take, within the script memory at the address.
std::vector<int32_t> stripWords(ClientScript& c, int32_t address, int reels, bool withValues)
{
    size_t per = withValues ? 3 : 1;
    // Each reel may take one word plus 255 entries of one or three words. Five reels give at most
    // 1280 words, or 3830 with values. The clamp keeps a negative or huge reel count from blowing
    // up the product.
    size_t most = size_t(std::clamp(reels, 0, 255)) * (1 + 255 * per);
    return wordsAt(c, uint32_t(address), most);
}

// Shared by both reload built-ins. Word 1 is the address of the strips and word 2 the number of
// reels. Words 3 and 4, the address and count of the image pairs, are read only when the strips
// carry values.
void reload(ClientScript& c, bool withValues)
{
    SlotsSession* session = sessionOf(c);
    if (!session)
        return;
    int reels = w(c, 2);
    // Address 0 asks for a reload without script strips, so null is passed on and any image pairs
    // are ignored.
    if (w(c, 1) == 0) {
        CReel::ReloadReelStrips(*session, nullptr, reels, true, withValues, nullptr, 0, nullptr);
        return;
    }
    std::vector<int32_t> strips = stripWords(c, w(c, 1), reels, withValues);
    if (strips.empty())
        return; // the address names no script memory
    std::vector<int32_t> images;
    int pairs = 0;
    if (withValues && w(c, 3) != 0 && w(c, 4) > 0) {
        // The cap bounds how much is read for a wild count. A count above it always fails the test
        // below, because fewer pairs arrive than were asked for; likewise 3 pairs wanted with only
        // 4 words readable gives 2, and nothing is reloaded.
        images = wordsAt(c, uint32_t(w(c, 3)), 2 * size_t(std::min(w(c, 4), 1 << 20)));
        pairs = int(images.size() / 2);
        if (pairs < w(c, 4))
            return; // the pairs leave script memory
    }
    // The strips may have been cut short at the end of script memory, so their end goes along as
    // the last argument. The pointers refer to local vectors and are valid only during this call.
    CReel::ReloadReelStrips(*session, strips.data(), reels, true, withValues, pairs ? images.data() : nullptr, pairs,
                            strips.data() + strips.size());
}
void ReloadReelStrips(ClientScript& c)
{
    reload(c, false);
}
void ReloadReelStrips2(ClientScript& c)
{
    reload(c, true);
}

constexpr builtinBinding kReelBuiltins[] = {
    {"SpinReel", SpinReel},
    {"StopSpinNow", StopSpinNow},
    {"TrembleReels", TrembleReels},
    {"SetReelNotify", SetReelNotify},
    {"SetReelSpinSound", SetReelSpinSound},
    {"SetReelSpinSoundnVolume", SetReelSpinSoundnVolume},
    {"SetReelStopSound", SetReelStopSound},
    {"GetReelSymbolId", GetReelSymbolId},
    {"PeekReelSymbolId", PeekReelSymbolId},
    {"GetReelSymbolIndex", GetReelSymbolIndex},
    {"RandomPosition", RandomPosition},
    {"GetReelSymbolHeight", GetReelSymbolHeight},
    {"GetReelSymbolBounds", GetReelSymbolBounds},
    {"SetReelSymbolBitmap", SetReelSymbolBitmap},
    {"SetReelSymbolBitmap2", SetReelSymbolBitmap2},
    {"SetReelSymbolBitmap3", SetReelSymbolBitmap3},
    {"SetReelSymbolBitmap4", SetReelSymbolBitmap4},
    {"ClearReelSymbolBitmap", ClearReelSymbolBitmap},
    {"RestoreReelSymbol", RestoreReelSymbol},
    {"ShowReelSymbol", ShowReelSymbol},
    {"SetReelSymbolPriority", SetReelSymbolPriority},
    {"MoveReelSymbol", MoveReelSymbol},
    {"SetReelSymbolUnderLay", SetReelSymbolUnderLay},
    {"SetReelUnderLay", SetReelUnderLay},
    {"SetReelBackingImage", SetReelBackingImage},
    {"ScrollReelSymbol", ScrollReelSymbol},
    {"OffsetReelSymbol", OffsetReelSymbol},
    {"CloneReelSymbol", CloneReelSymbol},
    {"MakeRedBoxOnReelSymbol", MakeRedBoxOnReelSymbol},
    {"ReloadReelStrips", ReloadReelStrips},
    {"ReloadReelStrips2", ReloadReelStrips2},
};

} // namespace

bool callReelBuiltin(slotsvm::ClientScript& c, uint32_t index)
{
    // Built once, on the first call, and shared by all scripts; what belongs to one script is
    // reached through `c`.
    static builtinTable const table = bindBuiltins(kReelBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
