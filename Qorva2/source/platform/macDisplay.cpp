#include "macDisplay.h"

#include <cstring>

#include "mApp.h"
#include "macKeys.h"

namespace Qor {

// --- the platform's display -------------------------------------------------

mDisplay* mDisplay::create()
{
    return new macDisplay();
}

// --- macDisplay -------------------------------------------------------------

macDisplay::macDisplay()
{
    if (mApp::app)
        mApp::app->setCapFlags(mApp::capDisplay1 | mApp::capDisplay2);

    // The inverse of the platform interface's table (virtual key -> code).
    unsigned char toCode[256];
    fillVirtualKeyTable(toCode);
    std::memset(keyTab, 0, sizeof keyTab);
    for (int vk = 0; vk < 256; ++vk)
        if (toCode[vk] != 255)
            keyTab[toCode[vk]] = static_cast<unsigned char>(vk);
}

macDisplay::~macDisplay() = default;

void macDisplay::activateApp()
{
    // Headless: there is no window to bring forward.
}

int macDisplay::virtualKey(int platformCode) const
{
    if (platformCode < 0 || platformCode > 255)
        return 0;
    return keyTab[platformCode];
}

} // namespace Qor
