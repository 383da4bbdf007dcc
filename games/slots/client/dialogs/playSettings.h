// The play settings that the options and the preferences dialogs both
// offer, each on controls of its own: which control carries which setting,
// the settings read from the controls, and their one way into the record
// and to the server.
#pragma once

#include <cstdint>
#include <functional>

namespace slotsClientNS {

struct SlotsSession;

struct playSettingControls {
    struct optionBit {
        uint32_t ctl; // 0: none
        int16_t bits;
    };
    optionBit optionBits[3];
    uint32_t highPay;
    uint32_t spinNone; // selected: three-way option 0
    uint32_t spinTwo;  // selected: option 2; neither: option 1
    uint32_t payoutWarning;
    uint32_t nav;
    bool navCollapsedWhenSelected;
};
extern playSettingControls const optionsDialogControls;
extern playSettingControls const prefDialogControls;

struct playSettings {
    int16_t optionBits = 0;
    int16_t highPay = 0;
    int16_t spinSpeed = 1;
    int16_t payoutWarning = 0;
    bool navCollapsed = false;
    bool operator==(playSettings const&) const = default;
};

playSettings readPlaySettings(playSettingControls const& ids, std::function<bool(uint32_t)> const& selected);

// Puts the settings into the record and sends it with the machine-
// independent change bits. A high-pay change the server would not take
// leaves high pay, the queue and the layout as they were; a change it takes
// empties the queue and waits for the layout. Answers whether the payout
// warning changed.
bool applyPlaySettings(SlotsSession& session, playSettings const& settings);

} // namespace slotsClientNS
