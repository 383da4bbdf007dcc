// The play settings of the two settings dialogs.
#include "playSettings.h"

#include "messageDialogs.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Option bits, three-way option, payout warning and the bool setting.
constexpr uint32_t kPlaySettingsChange = slotsUserInfoFlag::setForm | slotsUserInfoFlag::soundFlags |
                                         slotsUserInfoFlag::spinSpeed | slotsUserInfoFlag::highPayWarning |
                                         slotsUserInfoFlag::navCollapsed;

} // namespace

// Maps the controls of the two settings dialogs to one set of play settings, reads them through a
// callback, and applies them to the session. A dialog calls readPlaySettings with its own table
// and passes the result to applyPlaySettings, which updates own.userinfo and sends a copy.
playSettingControls const optionsDialogControls{{{20, 3}, {17, 8}, {18, 4}}, 12, 16, 14, 8, 9, false};
playSettingControls const prefDialogControls{{{16, 3}, {1, 4}, {0, 0}}, 18, 13, 4, 6, 3, true};

playSettings readPlaySettings(playSettingControls const& ids, std::function<bool(uint32_t)> const& selected)
{
    // Control 0 marks an unused slot and reads as off without asking the dialog.
    auto on = [&](uint32_t ctl) { return ctl != 0 && selected(ctl); };
    playSettings s;
    // With boxes 20 and 17 selected in the options dialog this gives 3 | 8 = 11.
    for (auto const& bit : ids.optionBits)
        if (on(bit.ctl))
            s.optionBits = int16_t(s.optionBits | bit.bits);
    s.highPay = on(ids.highPay) ? 1 : 0;
    s.spinSpeed = on(ids.spinNone) ? 0 : on(ids.spinTwo) ? 2 : 1;
    s.payoutWarning = on(ids.payoutWarning) ? 1 : 0;
    // The two dialogs word this box in opposite ways: selected gives false in the options dialog
    // and true in the preferences.
    s.navCollapsed = on(ids.nav) == ids.navCollapsedWhenSelected;
    return s;
}

bool applyPlaySettings(SlotsSession& own, playSettings const& s)
{
    // Assigned, not added, so change bits from an earlier send are dropped.
    own.userinfo.flags = kPlaySettingsChange;
    own.userinfo.soundFlags = s.optionBits;
    int16_t highPay = s.highPay;
    // Asked only on a real change, because asking can show a message or count a discard.
    if (highPay != own.userinfo.highPay && !highPayChangeAllowed(own))
        highPay = own.userinfo.highPay;
    if (highPay != own.userinfo.highPay) {
        own.userinfo.flags |= slotsUserInfoFlag::highPay;
        own.await(wfLayout);
        own.flushResults();
    }
    own.userinfo.highPay = highPay;
    own.userinfo.spinSpeed = s.spinSpeed;
    // Compared before the old value is overwritten.
    bool const warningChanged = s.payoutWarning != own.userinfo.highPayWarning;
    own.userinfo.highPayWarning = s.payoutWarning;
    own.userinfo.navCollapsed = s.navCollapsed;
    tag_SLOTS_USERINFO r = blankUserinfo(0);
    CopyLocToUserinfo(&r, &own.userinfo);
    clientSend(own, r);
    return warningChanged;
}

} // namespace slotsClientNS
