// The sound manager: one per program (mApp::sound), made by the platform
// interface through mSoundMgr::create().
#pragma once

#include <cstdint>

#include "mThing.h"

namespace Qor {

class mSoundMgr : public mThing {
public:
    mSoundMgr();
    ~mSoundMgr() override;

    // The platform's sound manager; silent when the application's sound-off
    // flag is set.
    static mSoundMgr* create();

    bool isSilent() const { return silent; }

    bool silent = true;
};

} // namespace Qor
