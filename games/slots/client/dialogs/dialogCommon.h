// What every dialog of the slots client shares: the count of open counted
// dialogs, the steps of opening and closing, the full-screen background
// behind the large dialogs, and the calls into the drawing parts (display,
// art, reels, navigation, coins) that the dialogs make through hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "scriptEvents.h"
#include "sessionParts.h"

namespace Qor {
class mCompLayer;
class mDialog2;
class mSprite;
class mSuitCase;
} // namespace Qor

namespace slotsClientNS {

class CSlotSuitcase;

// Script events for the large dialogs.
constexpr int32_t evDialogOpened = int32_t(slotsvm::scriptEvent::dialogOpened);
constexpr int32_t evDialogClosed = int32_t(slotsvm::scriptEvent::dialogClosed);
constexpr int32_t dlgMachineEvent = slotsvm::scriptEvent::lobbyDialog;
constexpr int32_t dlgOptionsEvent = slotsvm::scriptEvent::optionsDialog;
constexpr uint32_t kBackSpriteId = 0x4241434B; // "BACK"
constexpr short kBackPriority = 31013;
constexpr short kDialogPriority = 32100;
// The casino floor's colour: round the backdrop's picture and round the
// floor's bank picture.
constexpr uint32_t kFloorColour = 0xFF101828;

// The background sprite on the display, centred; null when the archive or
// its picture is missing.
Qor::mSprite* AddBackground(Qor::mCompLayer* parent, short priority);
// The background behind the large dialogs, the session's (or the running
// session's); null while none shows or no session runs.
Qor::mSprite* backgroundSprite();
Qor::mSprite* backgroundSprite(sessionParts const& session);
void centerSpriteOnScreen(Qor::mSprite* sprite);
// The background made again at the display's new size, and centred.
void fitBackground(Qor::mSprite* sprite);
void deleteBackground();
void deleteBackground(sessionParts& session);
// Makes the background when none exists (the selection and options dialogs).
void ensureBackground();
void ensureBackground(sessionParts& session);

// The calls the dialogs make into parts of the client built elsewhere; the
// defaults are the client's own (tests replace them to watch the calls).
struct dialogHooks {
    std::function<void(int mode, int size)> initDisplay;
    std::function<void(char letter, bool reload, bool send)> setArtPref;
    std::function<void()> reapplyOffset; // client sprites clear of the chat window
    std::function<bool()> reelsBusy;     // spinning, or the first reel bouncing
    std::function<void()> navUpdateSettings;
    std::function<void()> deleteCoins;
};
// The client's own calls, which a new session starts with.
std::unique_ptr<dialogHooks> defaultDialogHooks();
// The running session's; dialogs open only inside a session (throws
// without one). A dialog made with its session calls that session's.
dialogHooks& hooks();
inline dialogHooks& hooks(sessionParts& session)
{
    return *session.hooks;
}

// Raises a script event through the session.
void raiseScriptEvent(int32_t kind, int32_t id);

// The registration of one open dialog of a class in its session's parts
// (a dialog made with a session is that session's; the running session's
// otherwise): sets the class's pointer and (for counted dialogs) raises the
// count; undone in the same parts by release() at the start of the
// destructor, or by its own destructor when the dialog's constructor failed
// after it was made. The session closes its dialogs before it ends, so the
// parts outlive the registration.
template <class D>
class dialogRegistration {
public:
    dialogRegistration(D* dlg, bool counted) : dialogRegistration(parts(), dlg, counted) {}
    dialogRegistration(sessionParts& session, D* dlg, bool counted) : home(session), self(dlg), counts(counted)
    {
        recordOpenDialog<D>(home, dlg);
        if (counts)
            ++home.dialogCount;
    }
    ~dialogRegistration() { release(); }
    dialogRegistration(dialogRegistration const&) = delete;
    dialogRegistration& operator=(dialogRegistration const&) = delete;
    void release()
    {
        if (!self)
            return;
        forgetOpenDialog<D>(home, self);
        if (counts)
            --home.dialogCount;
        self = nullptr;
    }

private:
    sessionParts& home;
    D* self;
    bool counts;
};

// Steps 2, 4 and 5 of every counted opening: the top-ten window goes, the
// lobby's help window and the about box close. (Step 3 is the
// registration, made between them.)
void closeTopTenForDialog();
void closeHelpAndAbout();

// The entry of a machine's page in the pay tables' help archive
// ("paytablesa.sui", whose last entry names each machine's page), -1 for none.
int machinePayPage(Qor::mSuitCase& payPages, uint32_t machineId);

// The large dialogs' sound and script step (6): every sound but the
// ambient stops, then the opened-dialog event.
void quietAndAnnounce(int32_t eventId);

// Whether a client session is being destroyed.
bool clientEnding();

} // namespace slotsClientNS
