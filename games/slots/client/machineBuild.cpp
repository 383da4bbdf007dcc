// The machine's sprites from its layout.
#include "machineBuild.h"

#include <mApp.h>
#include <mError.h>
#include <mSoundObj.h>

#include <map>

#include "animBuiltins.h"
#include "btnSprite.h"
#include "coinPlate.h"
#include "fader.h"
#include "idleTimers.h"
#include "numSprite.h"
#include "payLines.h"
#include "progMeter.h"
#include "reelSeam.h"
#include "sessionSeams.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "slotsSession.h"
#include "spriteUtil.h"
#include "textSprite.h"

namespace slotsClientNS {

namespace {

// Art step: a machine with only 1024x768 art switches the display before
// any sprite is made; one without art for the current letter picks again.
void chooseArt(SlotsSession& s)
{
    tag_SLOTS_MCHLISTNODE const* entry = s.builtEntry();
    char const* code = entry ? entry->code : nullptr;
    bool six = CSlotSuitcase::IsArtworkAvailable('6', code, true, nullptr);
    bool eight = CSlotSuitcase::IsArtworkAvailable('8', code, true, nullptr);
    if (!six && !eight) {
        Qor::mDisplay* d = clientDisplay();
        s.setFlag(sfDisplaySwitch);
        CSlotSprite::InitDisplay(d && d->mode ? d->mode : Qor::mDisplay::modeWindow, Qor::mDisplay::rez1024x768);
        s.setFlag(sfDisplaySwitch, false);
    }
    int32_t art = currentArtWord();
    if (art == 0 || art > 255 || !CSlotSuitcase::IsArtworkAvailable(char(art), code, true, nullptr)) {
        s.setFlag(sfDisplaySwitch);
        CSlotSprite::setArtPref(0, true, false);
        s.setFlag(sfDisplaySwitch, false);
    }
}

void plainSprites(SlotsSession& session, tag_SLOTS_MACHINEINFO const& layout)
{
    std::map<unsigned int, Qor::mBitmap*> cache;
    for (int i = 0; i < layout.nSprites && layout.sprites; ++i)
        createSprite(session, layout.sprites[i], &cache);
    for (auto& [key, b] : cache)
        b->release();
}

void preloadSound(int suitcase, int entry)
{
    if (suitcase <= 0)
        return;
    try {
        if (Qor::mSoundEffect* s = CSlotSuitcase::Load(short(suitcase))->loadSound(entry, true))
            s->release();
    } catch (Qor::mError const&) {
        // Preloading only saves time: a sound that does not load now is
        // loaded, or reported missing, when it plays.
    }
}

} // namespace

void buildMachineSprites(SlotsSession& session, tag_SLOTS_MACHINEINFO& layout)
{
    FreeAnimators();
    reels().deleteReelsAndMeter(session);
    deleteProgressiveMeter();
    chooseArt(session);
    CSlotSprite::DeleteAll();
    plainSprites(session, layout);
    seams().buildNavigation(session, layout);
    for (int i = 0; i < layout.nButtons && layout.buttons; ++i)
        if (!(layout.buttons[i].sprite.flags & lfNoEdge))
            new CBtnSprite(session, layout.buttons[i]);
    session.parts.showZero = false;
    for (int i = 0; i < layout.nNumbers && layout.numbers; ++i)
        new CNumSprite(session, layout.numbers[i]);
    reels().buildMeters(layout);
    buildProgressiveMeters(session, layout);
    try {
        CSlotSuitcase::Load(1, 0, nullptr, 0);
    } catch (Qor::mError const&) {
        clientLog("The reel pictures (archive 1) of machine %d could not be loaded", int(layout.MachineID));
    }
    reels().buildReels(session, layout);
    for (int i = 0; i < layout.nTexts && layout.texts; ++i)
        if (!(layout.texts[i].sprite.flags & lfNoText))
            new CTextSprite(session, layout.texts[i]);
    session.parts.wubrik4Payline = false;
    RecreatePaylines(session, 0, 0);
    preloadSound(layout.stopSoundSuitcase, layout.stopSoundEntry);
    preloadSound(layout.spinSoundSuitcase, layout.spinSoundEntry);
    // The strip and its menu buttons were made before the machine's buttons
    // and placed without them: placed again now that they stand, or a menu
    // button stays at its corner over one of them until the machine next
    // moves (which it does not when the layout's location sprite is missing).
    reanchorNavigation();
    showCoinPlate();
}

void sessionSeams::buildMachine(tag_SLOTS_MACHINEINFO& layout)
{
    buildMachineSprites(session(), layout);
}
void sessionSeams::freeAnimators()
{
    FreeAnimators();
}

void machineTeardown(SlotsSession& session)
{
    CancelSpriteFader();
    FreeAnimators();
    FreeAnimSprites();
    reels().deleteReelsAndMeter(session);
    deleteProgressiveMeter();
    deletePayLineDisplay();
    CSlotSprite::DeleteAll();
}

void machineModuleCleanup()
{
    CIdleDisp::CleanUp();
    CSlotSprite::DeleteAll();
}

} // namespace slotsClientNS
