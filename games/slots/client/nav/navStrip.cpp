// The navigation strip: a picture at the top right of the display with the
// layout's menu buttons on it, and the composite pictures and events the
// panel and the map share.
#include <mApp.h>
#include <mBitmap.h>
#include <mEvent.h>
#include <mError.h>

#include <cstdint>

#include "btnSprite.h"
#include "navigation.h"
#include "slotSuitcase.h"

namespace slotsClientNS {

namespace {

// Client sprites hidden together with the strip.
constexpr short kHiddenWithStrip[] = {302, 146, 143, 193, 194};

// The strip picture: a client sprite, so that the machine's sprite map
// finds it by id, anchored to the display's top right instead of the art.
class NavStripSprite final : public CSlotSprite {
public:
    NavStripSprite(SlotsSession& session, Qor::mBitmap* picture, tag_SLOTS_SPRITEINFO const& info)
        : CSlotSprite(session, picture, info)
    {
    }
    void setPosition(Qor::mPoint<short>) override {}
    void place(Qor::mPoint<short> p) { placeDirect(p); }
};

NavStripSprite* stripSprite(SlotsSession& session)
{
    return dynamic_cast<NavStripSprite*>(CSlotSprite::Find(session, short(navIds::strip)));
}

} // namespace

Qor::mBitmap* createCompositeBitmap(CSlotSuitcase* archive, int base, PIECEINFO const* pieces, int n)
{
    if (!archive)
        return nullptr;
    Qor::mBitmap* target = archive->loadBitmap(base, false);
    if (!target)
        return nullptr;
    for (int i = 0; i < n && pieces; ++i) {
        Qor::mBitmap* piece = archive->loadBitmap(pieces[i].entry, true);
        if (!piece)
            continue;
        target->copyFrom(*piece, Qor::mPoint<short>(), Qor::mPoint<short>(short(pieces[i].x), short(pieces[i].y)),
                         piece->getSize());
        piece->release();
    }
    return target;
}

void postNavEvent(uint32_t code, int index)
{
    Qor::mEvent::post(new Qor::mAppEvent(code, reinterpret_cast<void*>(static_cast<intptr_t>(index))));
}

void NavStrip::Create(tag_SLOTS_MACHINEINFO const& layout)
{
    delete CSlotSprite::Find(session, short(navIds::strip));
    Qor::mBitmap* picture = loadArchivePicture(navIds::stripArchive, navIds::stripEntry, 0, false);
    if (!picture)
        return;
    tag_SLOTS_SPRITEINFO info{};
    info.suitcase = navIds::stripArchive;
    info.entry = navIds::stripEntry;
    info.spriteId = short(navIds::strip);
    info.priority = navIds::stripPriority;
    info.flags = lfNoEdge;
    new NavStripSprite(session, picture, info);
    picture->release();
    for (int i = 0; i < layout.nButtons && layout.buttons; ++i) {
        tag_SLOTS_BTNINFO const& b = layout.buttons[i];
        if ((b.sprite.flags & lfNoEdge) && b.sprite.priority == navIds::stripPriority)
            (new CSlotMenuButton(session, b))->setPriority(navIds::menuButtonPriority);
    }
    OnLayoutChanged();
    ShowVisible();
}

void NavStrip::Dispose()
{
    delete stripSprite(session);
}

void NavStrip::ShowVisible()
{
    if (NavStripSprite* s = stripSprite(session))
        s->setVisible(visible);
}

void NavStrip::hideEntireStrip()
{
    if (NavStripSprite* s = stripSprite(session))
        s->setVisible(false);
    for (short id : kHiddenWithStrip)
        if (CSlotSprite* s = CSlotSprite::Find(session, id))
            s->setVisible(false);
}

void NavStrip::OnLayoutChanged()
{
    NavStripSprite* s = stripSprite(session);
    if (!s)
        return;
    int width = s->getSize().width;
    s->place(Qor::mPoint<short>(short(roomBesideColumn() - width - 4), 7));
}

} // namespace slotsClientNS
