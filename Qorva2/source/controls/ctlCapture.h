// Whether a control holds the display's mouse capture: the test a control's
// drag and release handling starts with (no display, no capture).
#pragma once

#include "mApp.h"
#include "mDisplay.h"

namespace Qor::ctlinput {

inline bool capturing(mLayer const* l)
{
    return mApp::display && mApp::display->getCapture() == l;
}

} // namespace Qor::ctlinput
