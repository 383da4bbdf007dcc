// The platform display. Headless: it has no window and stays in display mode
// 0; it keeps the key table that turns platform key codes into virtual keys.
#pragma once

#include "mDisplay.h"

namespace Qor {

class macDisplay : public mDisplay {
public:
    macDisplay();
    ~macDisplay() override;

    void activateApp() override;

    // The virtual key (mKbdEvent::mVirtkey) of a platform key code; 0 when
    // the code has none.
    int virtualKey(int platformCode) const;

    bool inBackground = false;        // from suspend to resume
    unsigned char keyTab[256];        // platform key code -> virtual key
};

} // namespace Qor
