// Button sprites: a normal, a pressed and a disabled picture of one archive,
// kept in step with enabling, hiding and art reloads; and the navigation
// strip's menu buttons, anchored to the display instead of the machine art.
#pragma once

#include "slotSprite.h"

namespace slotsClientNS {

class CBtnSprite : public CSlotSprite {
public:
    CBtnSprite(SlotsSession& session, tag_SLOTS_BTNINFO const& info);

    void SetImageIndex(int normal, int down, int disabled);
    void SetImages(int suitcase, int normal, int down, int disabled);
    void Enable(bool on) override;
    void Hide(bool hide) override;
    void Reload(char art, int rez) override;
    // The pressed picture while the mouse is down on it, else the normal one.
    void ShowPressed(bool pressed);

    int16_t m_downImage = -1;
    int16_t m_disabledImage = -1;

protected:
    // The picture for the enabled state (normal or disabled; null for none).
    Qor::mBitmap* stateImage(char art) const;
    // Shows the picture of the enabled state (the normal one for a button
    // without a disabled picture).
    void showStateImage();
};

class CSlotMenuButton : public CBtnSprite {
public:
    CSlotMenuButton(SlotsSession& session, tag_SLOTS_BTNINFO const& info);
    void setPosition(Qor::mPoint<short> p) override;
    void Enable(bool on) override;
    void Reload(char art, int rez) override;

private:
    // Whether the rectangle covers one of the machine's own buttons, shown
    // or hidden.
    bool coversMachineButton(Qor::mRect<short> const& at) const;
};

} // namespace slotsClientNS
