// Button and menu-button sprites.
#include "btnSprite.h"

#include "reelSeam.h"
#include "slotsSession.h"

namespace slotsClientNS {

CBtnSprite::CBtnSprite(SlotsSession& session, tag_SLOTS_BTNINFO const& info)
    : CSlotSprite(session, nullptr, info.sprite), m_downImage(info.pressedEntry), m_disabledImage(info.disabledEntry)
{
    showStateImage();
}

void CBtnSprite::SetImageIndex(int normal, int down, int disabled)
{
    m_entry = int16_t(normal);
    m_downImage = int16_t(down);
    m_disabledImage = int16_t(disabled);
}

void CBtnSprite::SetImages(int suitcase, int normal, int down, int disabled)
{
    if (!archiveLoads(suitcase, 0))
        return;
    m_suitcase = int16_t(suitcase);
    SetImageIndex(normal, down, disabled);
    showStateImage();
}

void CBtnSprite::showStateImage()
{
    // A button starts disabled until its machine enables it, and a reload
    // of the art shows the picture of its state: so does a new button or a
    // new set of pictures, or a button the machine never enables would
    // turn grey at the next display switch. One without a disabled picture
    // shows its normal one until it is disabled, so that its size is known
    // for the layout.
    Qor::mBitmap* b = stateImage(0);
    if (!b && m_disabledImage < 0)
        b = loadEntry(m_suitcase, m_entry, 0, false);
    CSlotSprite::setBitmap(b, nullptr);
    if (b)
        b->release();
}

Qor::mBitmap* CBtnSprite::stateImage(char art) const
{
    int entry = (m_status & ssEnabled) ? m_entry : m_disabledImage;
    return loadEntry(m_suitcase, entry, art, false);
}

void CBtnSprite::Enable(bool on)
{
    CSlotSprite::Enable(on);
    int entry = on ? m_entry : m_disabledImage;
    if (entry < 0) {
        if (!on)
            CSlotSprite::setBitmap(nullptr, nullptr);
        return;
    }
    Qor::mBitmap* b = loadEntry(m_suitcase, entry, 0, false);
    if (!b)
        return;
    CSlotSprite::setBitmap(b, nullptr);
    b->release();
}

void CBtnSprite::Hide(bool hide)
{
    if (hide) {
        releaseForHide();
    } else if (returnFromHide()) {
        Qor::mBitmap* b = stateImage(0);
        Qor::mRect<short> r = m_savedRect.qor();
        CSlotSprite::setBitmap(b, &r);
        if (b)
            b->release();
    }
}

void CBtnSprite::Reload(char art, int rez)
{
    Qor::mBitmap* b = stateImage(art);
    CSlotSprite::setBitmap(b, nullptr);
    if (b)
        b->release();
    CSlotSprite::Reload(art, rez);
}

void CBtnSprite::ShowPressed(bool pressed)
{
    // Let go, the button shows the picture of its state: one its own press
    // disabled (SPIN while the spin runs, the bonus button that ended the
    // play) does not look pressable.
    bool const enabled = (m_status & ssEnabled) != 0;
    int const entry = pressed ? m_downImage : enabled ? m_entry : m_disabledImage;
    if (entry < 0 && !pressed && !enabled) {
        CSlotSprite::setBitmap(nullptr, nullptr);
        return;
    }
    Qor::mBitmap* b = loadEntry(m_suitcase, entry, 0, false);
    if (!b)
        return;
    CSlotSprite::setBitmap(b, nullptr);
    b->release();
}

CSlotMenuButton::CSlotMenuButton(SlotsSession& session, tag_SLOTS_BTNINFO const& info) : CBtnSprite(session, info)
{
    setPosition(Qor::mPoint<short>());
}

void CSlotMenuButton::setPosition(Qor::mPoint<short>)
{
    // The right-hand column (docked chat, pinned panel) is not the
    // machine's: the strip's buttons anchor to the room beside it.
    Qor::mSize<short> d(short(roomBesideColumn()), displaySizeNow().height);
    // The machine's row keeps a slot free for the button (its origin less
    // the offset the machine moved by).
    mpoint<short> const slot = GetOrigin(char(currentArtWord()), 2);
    spriteOffset const& offset = ownParts().offset;
    Qor::mPoint<short> const inRow(short(slot.x + offset.x), short(slot.y + offset.y));
    bool const slotWhole =
        inRow.x >= 0 && inRow.y >= 0 && inRow.x + getSize().width <= d.width && inRow.y + getSize().height <= d.height;
    int x = m_origin[1].x, y = m_origin[1].y;
    int dx = 800 - d.width, dy = 600 - d.height;
    if (m_layoutFlags & lfRight)
        x -= dx;
    else if (!(m_layoutFlags & lfLeft))
        x -= dx / 2;
    // Without a picture the button's width is unknown: no clamp.
    if (bitmap && x >= d.width - bitmap->getSize().width)
        x = d.width - bitmap->getSize().width;
    if (m_layoutFlags & lfBottom)
        y -= dy;
    else if (!(m_layoutFlags & lfTop))
        y -= dy / 2;
    // Where the machine's own buttons stand there (its top row brought up to
    // the window's top), the button keeps its slot in the machine's row. So
    // it does where the corner lies above the machine (a large window, Map
    // "Reels" moving a short machine down), where it would stand alone.
    bool const aboveMachine = y + getSize().height <= offset.y && slotWhole;
    if (aboveMachine || coversMachineButton(Qor::mRect<short>(short(x), short(y), getSize().width, getSize().height))) {
        x = inRow.x;
        y = inRow.y;
    }
    placeDirect(Qor::mPoint<short>(short(x), short(y)));
}

bool CSlotMenuButton::coversMachineButton(Qor::mRect<short> const& at) const
{
    if (at.isEmpty())
        return false;
    for (auto& [spriteKey, s] : ownParts().sprites) {
        auto* b = dynamic_cast<CBtnSprite*>(s);
        // A hidden button counts too: the machine's script may show it at
        // any time without the menu button being placed again.
        if (!b || b == this || dynamic_cast<CSlotMenuButton*>(b))
            continue;
        Qor::mRect<short> r(b->getPosition(), b->getSize());
        if (!(r &= at).isEmpty())
            return true;
    }
    return false;
}

void CSlotMenuButton::Enable(bool on)
{
    if (m_session.machinfo() && reels().firstReelHidden(m_session))
        on = false;
    CBtnSprite::Enable(on);
}

void CSlotMenuButton::Reload(char art, int rez)
{
    CBtnSprite::Reload(art, rez);
    setPosition(Qor::mPoint<short>());
}

} // namespace slotsClientNS
