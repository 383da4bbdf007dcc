// What the session and the script's input handling ask of the client
// sprites, answered from the sprites themselves.
#include "btnSprite.h"
#include "sessionSeams.h"
#include "slotSuitcase.h"
#include "slotsSession.h"
#include "spriteUtil.h"

namespace slotsClientNS {

namespace {
// Falls back to 2 when there is no display or its rez is still 0, the same fallback
// util_OffsetDisplay uses.
int displayRezNow()
{
    Qor::mDisplay* d = clientDisplay();
    return d && d->rez ? d->rez : 2;
}
} // namespace

void sessionSeams::setArtPref(char letter)
{
    CSlotSprite::setArtPref(letter, false, true);
}

void sessionSeams::setOffsetY(int y)
{
    // Only y changes: the current x is read back and passed in again. y is narrowed to short, so
    // it has to fit in 16 bits.
    CSlotSprite::SetOffset(mpoint<short>(CSlotSprite::GetOffset().x, short(y)), 0, displayRezNow(), false);
}

slotsvm::SpriteState sessionSeams::scriptSprite(int32_t id)
{
    slotsvm::SpriteState st;
    CSlotSprite* s = CSlotSprite::Find(short(id));
    // An id without a sprite is no error: the caller gets the state as constructed, with none of
    // the three fields set here.
    if (!s)
        return st;
    st.exists = true;
    st.enabled = (s->m_status & ssEnabled) != 0;
    st.button = (s->m_layoutFlags & (lfButton | lfNoEdge)) != 0;
    return st;
}

bool sessionSeams::spriteBounds(int id, int& top, int& height)
{
    return spriteBoundsById(id, top, height);
}

int sessionSeams::displayHeight()
{
    return displaySizeNow().height;
}

void sessionSeams::offsetDisplay(bool absolute, int x, int y)
{
    util_OffsetDisplay(absolute, x, y);
}

bool sessionSeams::loadButtonImages(int32_t id)
{
    // The cast gives null both for a missing sprite and for one that is no button, so one test
    // covers both.
    auto* b = dynamic_cast<CBtnSprite*>(CSlotSprite::Find(short(id)));
    if (!b)
        return false;
    try {
        // Load throws rather than return null, so failure arrives through the catch below, which
        // turns it into false for the script side.
        return CSlotSuitcase::Load(b->m_suitcase) != nullptr;
    } catch (Qor::mError const&) {
        return false;
    }
}

void sessionSeams::showButtonImage(int32_t id, bool pressed)
{
    auto* b = dynamic_cast<CBtnSprite*>(CSlotSprite::Find(short(id)));
    if (!b)
        return;
    b->ShowPressed(pressed);
}

void sessionSeams::fallBackArtIfMissing()
{
    int32_t art = currentArtWord();
    char const* code = currentMachineEntry() ? currentMachineEntry()->code : nullptr;
    // The range is tested before the cast because char keeps only the low byte: 353 would pass as
    // 97, the letter 'a'. The tests run left to right, so a word out of range goes straight to the
    // fallback without a look for artwork.
    if (art <= 0 || art > 255 || !CSlotSuitcase::IsArtworkAvailable(char(art), code, true, nullptr))
        CSlotSprite::setArtPref(0, true, true);
}

void sessionSeams::setWindowTitle(std::string const& title)
{
    if (Qor::mDisplay* d = clientDisplay())
        d->setWindowTitle(title.c_str());
}

void sessionSeams::resumeDisplayUpdate()
{
    if (Qor::mDisplay* d = clientDisplay()) {
        d->holdUpdates(false);
        d->raiseNeedsUpdate();
    }
}

void sessionSeams::reloadAllSprites()
{
    CSlotSprite::ReloadAll(char(currentArtWord()), 2);
}

} // namespace slotsClientNS
