// The platform sound manager. Silent: it plays nothing yet, but takes its
// place in the program like the real one (software interrupt for sound
// completions, sound capability flags) unless sound is off.
#pragma once

#include "mSoundMgr.h"

namespace Qor {

class macSndMgr : public mSoundMgr {
public:
    macSndMgr();
    ~macSndMgr() override;

    int completionIRQ = -1;      // software interrupt of sound completions
    bool soundFlags[4] = {};     // enabled sound services

private:
    static void completionRoutine();
};

} // namespace Qor
