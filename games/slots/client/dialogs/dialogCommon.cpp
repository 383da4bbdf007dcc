// The shared steps of the slots client's dialogs.
#include <lobbyServices.h>

#include "dialogCommon.h"

#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mError.h>
#include <mSprite.h>
#include <mStream.h>
#include <mSuitCase.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "aboutDialog.h"
#include "chatDialogs.h"
#include "clientSound.h"
#include "coinShower.h"
#include "navigation.h"
#include "reel.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Spinning, or the first reel still bouncing into its rest.
bool reelsBusyNow()
{
    SlotsSession const* session = currentSession();
    // Without a session there are no reels to wait for, so the answer is not busy.
    if (!session)
        return false;
    if (CReel::spinningCount(*session) != 0)
        return true;
    // The list can be null, and so can its first place; either way there is no bounce to wait for.
    // The phase is tested as a bit mask, so other phase bits do not matter.
    CReel* first = CReel::list(*session) ? CReel::list(*session)[0] : nullptr;
    return first && (first->phase() & CReel::phaseBounce) != 0;
}

} // namespace

// Builds a fresh set of hooks for the caller to own. The lambdas capture nothing and look up the
// session or sprite state when called, so the set holds no pointer that could go stale.
std::unique_ptr<dialogHooks> defaultDialogHooks()
{
    auto made = std::make_unique<dialogHooks>();
    dialogHooks& h = *made;
    h.initDisplay = [](int mode, int size) { CSlotSprite::InitDisplay(mode, size); };
    // The hook takes reload before send while CSlotSprite::setArtPref takes send before reload, so
    // the two are swapped here. Both are bool, so the compiler would not notice a wrong order.
    h.setArtPref = [](char letter, bool reload, bool send) { CSlotSprite::setArtPref(letter, send, reload); };
    // Sets the present offset once more, and does nothing while there is no sprite map.
    h.reapplyOffset = [] {
        if (CSlotSprite::spriteMap())
            CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
    };
    h.reelsBusy = reelsBusyNow;
    h.navUpdateSettings = [] {
        if (clientNavigation* n = sessionNavigation())
            n->panel.updateSettings();
    };
    h.deleteCoins = [] { CCoinSprite::DeleteAll(); };
    return made;
}

dialogHooks& hooks()
{
    return *parts().hooks;
}

void raiseScriptEvent(int32_t kind, int32_t id)
{
    seams().scriptEvent(kind, id);
}

// No session at all counts as ending too, so callers that open dialogs need just this one test.
bool clientEnding()
{
    SlotsSession const* s = currentSession();
    return !s || s->hasFlag(sfDestroying);
}

// Halves what is left over on each side: an 800 x 600 sprite on a 1024 x 768 port goes to (112,
// 84). A sprite larger than the port gets a negative position and hangs over both edges evenly.
void centerSpriteOnScreen(Qor::mSprite* sprite)
{
    if (!sprite || !Qor::mApp::display)
        return;
    Qor::mSize<short> port = Qor::mApp::display->getPortSize();
    Qor::mSize<short> s = sprite->getSize();
    sprite->setPosition(Qor::mPoint<short>(short((port.width - s.width) / 2), short((port.height - s.height) / 2)));
}

namespace {

// The backdrop as large as the display's port: the archive's picture in
// its middle on the floor's colour, so that a window wider or taller than
// the picture (a docked chat, a pinned panel, 1024 x 768) shows nothing of
// the machine around the dialog. One reference for the caller; null when
// the archive or its picture is missing.
Qor::mBitmap* backdropPicture()
{
    Qor::mSuitCase archive("DRUVSlots/DRUV_UIBG.sui");
    Qor::mBitmap* picture = archive.loadBitmap(0, false);
    if (!picture)
        return nullptr;
    Qor::mSize<short> const art = picture->getSize();
    // With no display the picture's own size serves, and the result is the picture without a
    // border.
    Qor::mSize<short> port = Qor::mApp::display ? Qor::mApp::display->getPortSize() : art;
    // Taking the larger of each side keeps the picture whole on a small port, and keeps the
    // offsets in the copy below from going negative.
    port = Qor::mSize<short>(std::max(port.width, art.width), std::max(port.height, art.height));
    Qor::mBitmap* whole = nullptr;
    // The picture's reference is held by hand, so it must be given back before the error goes on
    // to the caller.
    try {
        whole = Qor::mBitmap::create(port, Qor::mColorSpec(kFloorColour), Qor::mBitmap::pf32Bit, nullptr);
    } catch (Qor::mError const&) {
        picture->release();
        throw;
    }
    whole->copyFrom(*picture, Qor::mPoint<short>(),
                    Qor::mPoint<short>(short((port.width - art.width) / 2), short((port.height - art.height) / 2)),
                    art);
    picture->release();
    return whole;
}

} // namespace

// An error while loading or building ends as null, the same answer as a missing picture, so
// callers have one case to handle: a dialog without a backdrop.
Qor::mSprite* AddBackground(Qor::mCompLayer* parent, short priority)
{
    try {
        Qor::mBitmap* picture = backdropPicture();
        if (!picture)
            return nullptr;
        auto* sprite = new Qor::mSprite(kBackSpriteId, picture, nullptr);
        // Gives back the reference that backdropPicture handed over, now that the sprite has been
        // made with the picture.
        picture->release();
        sprite->setPriority(priority);
        sprite->setParent(parent);
        centerSpriteOnScreen(sprite);
        sprite->setVisible(true);
        return sprite;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

void fitBackground(Qor::mSprite* sprite)
{
    if (!sprite || !Qor::mApp::display)
        return;
    if (sprite->getSize() != Qor::mApp::display->getPortSize()) {
        // On an error, or when the picture is missing, the sprite keeps its old bitmap and is
        // still centred below.
        try {
            if (Qor::mBitmap* picture = backdropPicture()) {
                sprite->setBitmap(picture, nullptr);
                picture->release();
            }
        } catch (Qor::mError const& e) {
            clientLog("The dialogs' backdrop keeps its size: %s", e.getMessage());
        }
    }
    centerSpriteOnScreen(sprite);
}

Qor::mSprite* backgroundSprite()
{
    sessionParts const* p = currentParts();
    return p ? backgroundSprite(*p) : nullptr;
}

Qor::mSprite* backgroundSprite(sessionParts const& p)
{
    return p.background;
}

void deleteBackground()
{
    if (sessionParts* p = currentParts())
        deleteBackground(*p);
}

void deleteBackground(sessionParts& p)
{
    // The pointer is cleared before the sprite is destroyed, so nothing that runs meanwhile can
    // find it through the parts, and a second call deletes null, which does nothing.
    delete std::exchange(p.background, nullptr);
}

void ensureBackground()
{
    ensureBackground(parts());
}

// When AddBackground fails the pointer stays null, so the next dialog that asks tries again.
void ensureBackground(sessionParts& p)
{
    if (!p.background)
        p.background = AddBackground(Qor::mApp::display, kBackPriority);
}

void closeTopTenForDialog()
{
    delete slotsTopTenDialog::activeDlg();
}

void closeHelpAndAbout()
{
    // Both the services and their help entry may be unset, so each is tested before the call.
    if (sessionServices() && sessionServices()->doHelpDialogNL)
        sessionServices()->doHelpDialogNL(false, nullptr, 0);
    showAboutDialog(false);
}

void quietAndAnnounce(int32_t eventId)
{
    if (SlotsSession* session = currentSession())
        ClientSoundMgr::StopAllSoundsExceptAmbient(*session);
    raiseScriptEvent(evDialogOpened, eventId);
}

// Searches the index line by line and returns the first line that names the machine and a usable
// page.
int machinePayPage(Qor::mSuitCase& payPages, uint32_t machineId)
{
    // The archive's last entry says which page is whose, "ID ENTRY" a line;
    // an entry that is no page of the archive counts as none.
    int const last = payPages.getCount() - 1;
    // An archive of one entry or none has no room for both a page and the index, hence the test
    // for less than 1.
    if (last < 1 || payPages.getType(last) != Qor::tocEntry::rawData)
        return -1;
    std::unique_ptr<Qor::mIMemFile> blob(payPages.loadBlob(last, false));
    // The text begins after the first four bytes, so a blob of four bytes or fewer holds no lines.
    // The length test also keeps the subtraction below from wrapping.
    if (!blob || blob->getLength() <= 4)
        return -1;
    std::string const text(reinterpret_cast<char const*>(blob->getData()) + 4, blob->getLength() - 4);
    for (size_t at = 0; at < text.size();) {
        // The last line may lack a newline: find then gives npos, and the minimum turns that into
        // the end of the text.
        size_t const end = std::min(text.find('\n', at), text.size());
        unsigned long id = 0, entry = 0;
        char tail = 0;
        std::string const line = text.substr(at, end - at);
        // The %c catches anything after the second number: "8101 3" converts two values and
        // passes, "8101 3x" converts three and is skipped. The entry must also lie between 0 and
        // the index, both excluded, before its type is asked for.
        if (std::sscanf(line.c_str(), "%lu %lu%c", &id, &entry, &tail) == 2 && id == machineId && entry > 0 &&
            entry < unsigned(last) && payPages.getType(int(entry)) == Qor::tocEntry::html)
            return int(entry);
        at = end + 1;
    }
    return -1;
}

} // namespace slotsClientNS
