#include "macSndMgr.h"

#include "mApp.h"

namespace Qor {

mSoundMgr* mSoundMgr::create()
{
    return new macSndMgr();
}

macSndMgr::macSndMgr()
{
    if (mApp::app && mApp::app->isSoundOff())
        return;   // sound off: nothing allocated, stays silent
    completionIRQ = mApp::allocSIRQ(&completionRoutine);
    for (bool& f : soundFlags)
        f = true;
    silent = false;
    if (mApp::app)
        mApp::app->setCapFlags(mApp::capSound4 | mApp::capSound8);
}

macSndMgr::~macSndMgr()
{
    if (completionIRQ >= 0)
        mApp::freeSIRQ(completionIRQ);
}

void macSndMgr::completionRoutine()
{
    // No sound plays, so none completes.
}

} // namespace Qor
