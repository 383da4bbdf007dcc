// The machine script bound to the client session.
#include "sessionScript.h"

#include <mStream.h>

#include <algorithm>

#include "animBuiltins.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "clientFiles.h"
#include "clientSound.h"
#include "fader.h"
#include "machineDialog.h"
#include "reelBuiltins.h"
#include "scriptSession.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "presentationBuiltins.h"
#include "spriteBuiltins.h"
#include "clientLog.h"
#include "machineLayout.h"
#include "choosing.h"
#include "clientSend.h"
#include "sessionEnd.h"
#include "clientUtil.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "soundBuiltins.h"

namespace slotsClientNS {

// ---- Session.

std::uint32_t SessionScriptHost::sessionFlags() const
{
    return own.flagWord();
}
void SessionScriptHost::setSessionFlags(std::uint32_t bits)
{
    own.setFlag(bits);
}

bool SessionScriptHost::hasLobbyServices() const
{
    return lobby != nullptr;
}

void SessionScriptHost::goAway()
{
    if (lobby && lobby->goAway)
        lobby->goAway();
}

void SessionScriptHost::clientShutdown()
{
    ClientShutdown(nullptr);
}

// Builds the view afresh from the session's pointers at each call. Setting viewTaken makes call()
// run publish() once the built-in returns, which carries any moved pointer back to the session.
slotsvm::SharedFigures& SessionScriptHost::figures()
{
    viewTaken = true;
    // This comes before boundWords() is read below, so the view gets the bindings as this call
    // leaves them.
    BindUserinfoToHolding(own);
    scriptWords& w = own.words;
    // The art letter: the session's holding byte, or the script's word.
    if (CSlotSprite::g_artrez == &temp_artrez || !rezWord) {
        // The view needs a 32-bit word while temp_artrez is a single character, so it gets a copy.
        // publish() recognises that copy by its address and does not bind the sprites to it.
        hold.temp_artrez = temp_artrez;
        view.artrez = &hold.temp_artrez;
        rezWord = nullptr;
    } else {
        view.artrez = rezWord;
    }
    tag_SLOTS_MACHINEINFO_LOC const* layout = own.machinfo();
    // The layout's own pointer comes first, then the word the script bound, then the session's
    // holding word. With no layout and g_nMaxCoins null, maxCoins points at tempmaxCoinsPerLine.
    // The two counts below follow the same order.
    view.maxCoins = layout ? layout->maxCoinsPerLine : w.g_nMaxCoins ? w.g_nMaxCoins : &w.tempmaxCoinsPerLine;
    view.lines = layout ? layout->nLines : w.g_nLines ? w.g_nLines : &w.tempnLines;
    view.reels = layout ? layout->nReels : w.g_nReels ? w.g_nReels : &w.tempnReels;
    userWords const& words = own.userinfo.boundWords();
    view.stakeValue = words.denomination;
    view.videoLines = words.lines;
    view.videoBetPerLine = words.betPerLine;
    view.bankroll = words.bankroll;
    view.billionCents = words.billions;
    view.heldBankroll = own.userinfo.heldBankroll();
    view.credit = words.credit;
    view.lastCredit = w.g_nLastCredit;
    view.mouseDown = w.g_nIdMouseDown;
    view.mouseOver = w.g_nIdMouseOver;
    view.mouseUp = w.g_nIdMouseUp;
    return view;
}

// Refills the copy from the session at each call, so a value written into the returned object is
// overwritten by the next call. The bankroll comes from the user information, the other figures
// from the session's words and temp_artrez.
slotsvm::HoldingVariables& SessionScriptHost::holding()
{
    scriptWords const& w = own.words;
    hold.temp_artrez = temp_artrez;
    hold.tempmaxCoinsPerLine = w.tempmaxCoinsPerLine;
    hold.tempnLines = w.tempnLines;
    hold.tempnReels = w.tempnReels;
    hold.tempstakeValue = w.tempstakeValue;
    hold.tempvlines = w.tempvlines;
    hold.tempvbetpl = w.tempvbetpl;
    hold.tempBankroll = own.userinfo.bankroll();
    hold.tempcredit = w.tempcredit;
    hold.tempg_nLastCredit = w.tempg_nLastCredit;
    hold.tempg_nIdMouseDown = w.tempg_nIdMouseDown;
    hold.tempg_nIdMouseOver = w.tempg_nIdMouseOver;
    hold.tempg_nIdMouseUp = w.tempg_nIdMouseUp;
    return hold;
}

void SessionScriptHost::publish()
{
    scriptWords& w = own.words;
    // The letter is rebound only when the view points at a word other than the holding copy;
    // otherwise g_artrez stays as it is.
    if (view.artrez && view.artrez != &hold.temp_artrez) {
        // The sprites read the letter as a byte: the word's low byte.
        rezWord = view.artrez;
        // This relies on the lowest byte being stored first: a word of 98 is then read as the
        // letter 'b'.
        CSlotSprite::g_artrez = reinterpret_cast<char*>(rezWord);
    }
    if (tag_SLOTS_MACHINEINFO_LOC* layout = own.machinfo()) {
        layout->maxCoinsPerLine = view.maxCoins;
        layout->nLines = view.lines;
        layout->nReels = view.reels;
    }
    // A pointer to the holding word is stored as null, since null is how figures() knows that the
    // script bound nothing. The layout above takes the pointers as they are, holding words
    // included.
    auto word = [](std::int32_t* p, std::int32_t& holding) { return p == &holding ? nullptr : p; };
    w.g_nMaxCoins = word(view.maxCoins, w.tempmaxCoinsPerLine);
    w.g_nLines = word(view.lines, w.tempnLines);
    w.g_nReels = word(view.reels, w.tempnReels);
    own.userinfo.bindWords(
        {view.stakeValue, view.videoLines, view.videoBetPerLine, view.bankroll, view.billionCents, view.credit});
    w.g_nLastCredit = view.lastCredit;
    w.g_nIdMouseDown = view.mouseDown;
    w.g_nIdMouseOver = view.mouseOver;
    w.g_nIdMouseUp = view.mouseUp;
}

// ---- Navigation and requests.

void SessionScriptHost::sendUserInfo(std::uint32_t flagWord)
{
    tag_SLOTS_USERINFO r = blankUserinfo(flagWord);
    CopyLocToUserinfo(&r, &own.userinfo);
    // Set after the copy, so the request carries the caller's flags whatever the copy put there.
    r.flags = flagWord;
    clientSend(r);
}

void SessionScriptHost::chooseMachine(int how)
{
    util_ChooseMachine(how);
}
void SessionScriptHost::nextMachine(bool backwards)
{
    util_NextMachine(own, backwards);
}

void SessionScriptHost::setMachineLocation(int where, int arg)
{
    // The namespace must be named: inside the class, the plain name would find this method instead
    // of the free function. The two lambdas look up the seams when they are called, and the second
    // moves the display by a relative dy only.
    slotsClientNS::setMachineLocation(
        where, arg, seams().displayHeight(),
        [](int id, int& top, int& height) { return seams().spriteBounds(id, top, height); },
        [](int dy) { seams().offsetDisplay(false, 0, dy); });
}

void SessionScriptHost::offsetDisplay(bool absolute, int x, int y)
{
    seams().offsetDisplay(absolute, x, y);
}

void SessionScriptHost::stepVerticalOffset(int dy)
{
    // Besides moving the display by dy, this changes the offset preference, which offsetDisplay()
    // does not touch.
    ChangeOffsetPreference(own, dy, true);
    seams().offsetDisplay(false, 0, dy);
}

void SessionScriptHost::showAbout()
{
    seams().showAbout();
}
// The server's answer opens the options dialog (the choice step).
void SessionScriptHost::requestOptions()
{
    slotsClientNS::requestOptions(own);
}
void SessionScriptHost::openHelp(int page)
{
    seams().openHelp(page);
}

// The script message asking for 7001's preset result.
constexpr std::int32_t kPresetCommand = 120;

void SessionScriptHost::sendScriptMessage(std::vector<std::int32_t> const& words)
{
    // 7001's preset makes the queue anew; no shipped script asks for it
    // through a gate, so it is counted as sent.
    if (words.size() >= 2 && words[0] == kPresetCommand)
        noteDiscard();
    // The record holds a writable pointer and the caller's words are const, hence the copy, which
    // lives until clientSend() has returned. The count is sent as 16 bits, so a message must stay
    // within 32767 words.
    std::vector<std::int32_t> copy(words);
    tag_SLOTS_SCRIPTMSG r{static_cast<std::int16_t>(copy.size()), copy.data()};
    clientSend(r);
}

void SessionScriptHost::showControlBar()
{
    util_ShowControlBar();
}
void SessionScriptHost::machineLoaded()
{
    seams().deleteBackSprite();
}

// ---- Presentation: the drawing parts' seams.

slotsvm::SpriteState SessionScriptHost::sprite(std::int32_t id) const
{
    return seams().scriptSprite(id);
}
bool SessionScriptHost::loadButtonImages(std::int32_t id)
{
    return seams().loadButtonImages(id);
}
void SessionScriptHost::showButtonImage(std::int32_t id, bool pressed)
{
    seams().showButtonImage(id, pressed);
}
void SessionScriptHost::releaseButtonImages()
{
    seams().releaseButtonImages();
}
bool SessionScriptHost::reelsSpinning() const
{
    return seams().reelsSpinning();
}
std::uint32_t SessionScriptHost::popupMenuId() const
{
    return seams().popupMenuId();
}
int SessionScriptHost::popupSelected() const
{
    return seams().popupSelected();
}
void SessionScriptHost::deletePopupMenu()
{
    seams().deletePopupMenu();
}
void SessionScriptHost::fallBackArtIfMissing()
{
    seams().fallBackArtIfMissing();
}
void SessionScriptHost::reloadAllSprites()
{
    seams().reloadAllSprites();
}
void SessionScriptHost::updateMagnify()
{
    seams().updateMagnify();
}
void SessionScriptHost::layoutChanged()
{
    seams().layoutChanged();
}
void SessionScriptHost::resumeDisplayUpdate()
{
    seams().resumeDisplayUpdate();
}
void SessionScriptHost::followDisplaySize()
{
    // Without the namespace this would call itself without end.
    slotsClientNS::followDisplaySize();
}
void SessionScriptHost::chatAfterDisplayChange()
{
    seams().chatAfterDisplayChange(own);
}

// ---- The session's built-ins.

SessionClientScript::SessionClientScript(slotsvm::ScriptVM& machine, SessionScriptHost& h)
    : ClientScript(machine, h), session(h)
{
}

SessionClientScript::~SessionClientScript()
{
    // Done in the destructor's body, while the list of handles and the base class still exist.
    freeSounds();
}

void SessionClientScript::call(slotsvm::ScriptVM& machine, std::uint32_t index)
{
    // Cleared before each built-in, so the test at the end tells whether this one called
    // figures().
    session.viewTaken = false;
    if (builtinCaches* b = cachesOf(*this); b && input)
        b->mousePos = {input->mouseX, input->mouseY};
    // Each group answers true when the index was its own, and the first to do so ends the chain.
    // The engine's table comes last, so a session built-in takes precedence over an engine row
    // with the same index.
    if (!callSound(index) && !callSpriteBuiltin(*this, index) && !callReelBuiltin(*this, index) &&
        !callResultBuiltin(*this, index) && !callNumberBuiltin(*this, index) && !callPaylineBuiltin(*this, index) &&
        !callSoundBuiltin(*this, index) && !callAnimBuiltin(*this, index) && !callFaderBuiltin(*this, index) &&
        !callScreenSessionBuiltin(*this, index))
        ClientScript::call(machine, index);
    // Only a built-in that took the view can have moved its pointers.
    if (session.viewTaken)
        session.publish();
}

void SessionClientScript::freeSounds()
{
    // The handle is the only way from the list to the sound, so the sounds are destroyed while
    // their handles can still be looked up.
    for (std::uint32_t h : sounds)
        VrekSoundDestroy(static_cast<funkySound*>(handles.find(h, slotsvm::HandleKind::funkySound)));
    for (std::uint32_t h : sounds)
        handles.remove(h);
    // unload() and the destructor both come through here; the emptied list keeps the later call
    // from destroying a sound twice.
    sounds.clear();
    freeDiskSounds(*this);
}

bool SessionClientScript::callSound(std::uint32_t index)
{
    // The four built-ins run from 151 to 154: 153 is endLoop, while 155 is refused below and goes
    // on to the next group.
    enum : std::uint32_t { init = 151, startLoop, endLoop, destroy };
    if (index < init || index > destroy)
        return false;
    if (index == init) {
        funkySound* s = VrekSoundInit(static_cast<short>(vm.reg(1)), vm.reg(2), vm.reg(3), vm.reg(4));
        // When no sound could be made the script receives 0 in the result register, and nothing is
        // added to the list.
        std::uint32_t h = s ? handles.add(slotsvm::HandleKind::funkySound, s) : 0;
        if (h)
            sounds.push_back(h);
        vm.setReg(slotsvm::kResultRegister, static_cast<std::int32_t>(h));
        return true;
    }
    auto handle = static_cast<std::uint32_t>(vm.reg(1));
    auto* s = static_cast<funkySound*>(handles.find(handle, slotsvm::HandleKind::funkySound));
    // A handle that names no sound, such as one already destroyed, is ignored. The answer is still
    // true, because the index belongs to this group and must not be offered to the others.
    if (!s)
        return true;
    if (index == startLoop) {
        VrekSoundStartLoop(s);
    } else if (index == endLoop) {
        VrekSoundEndLoop(s);
    } else {
        VrekSoundDestroy(s);
        handles.remove(handle);
        // Taken off the list as well, so that freeSounds() does not come upon the handle again.
        sounds.erase(std::remove(sounds.begin(), sounds.end(), handle), sounds.end());
    }
    return true;
}

// ---- The script of the session.

SessionScript::SessionScript(SlotsSession& session, lobbyServices const* services)
    : host(session, services), own(session), handler(input, [](Qor::mError const& e) {
          // The error arrives const and ProgramShutdown() takes a writable pointer, so it is given
          // a copy that lasts for the call.
          Qor::mError copy(e);
          ProgramShutdown(&copy);
      })
{
    slotsvm::traceToApplication(vm);
    runInSession(client, &own);
    client.input = &input;
    // Input is connected last, once the client is tied to its session and knows its input handler.
    own.takeInputFrom(handler);
}

SessionScript::~SessionScript()
{
    // The handles are released before unload() frees the script's memory. The session drops the
    // handler here in the body, since the handler itself is destroyed right after it.
    releaseScriptHandles(client);
    unload();
    own.dropInputFrom(handler);
}

// Moves the shared figures out of the script's memory before that memory is freed, so freeRTMem()
// has to stay last. It also runs before the first load and again at the end, so it must cope with
// nothing being bound.
void SessionScript::unload()
{
    scriptWords& w = own.words;
    if (tag_SLOTS_MACHINEINFO_LOC* layout = own.machinfo()) {
        // Saves the value and then points the layout at the session's own word. If the script's
        // reel count is 5, tempnReels becomes 5 and nReels points there. A null pointer leaves the
        // holding word's value as it was, and one already pointing there needs no copy.
        auto keep = [](std::int32_t*& p, std::int32_t& holding) {
            if (p && p != &holding)
                holding = *p;
            p = &holding;
        };
        keep(layout->maxCoinsPerLine, w.tempmaxCoinsPerLine);
        keep(layout->nLines, w.tempnLines);
        keep(layout->nReels, w.tempnReels);
    }
    TempSaveGlobalVar(own);
    client.words = slotsvm::ScriptWords{};
    client.freeSounds();
    vm.freeRTMem();
}

bool SessionScript::startRT()
{
    // The old script goes before any check, so when this returns false no earlier machine's script
    // is left loaded.
    unload();
    tag_SLOTS_MCHLISTNODE const* entry = own.builtEntry();
    if (!entry || !entry->code)
        return false;
    // With data folder "pack" and code "abc" this gives "pack/abc.mcb".
    std::string rel = own.dataDir() + "/" + entry->code + ".mcb";
    try {
        std::string path;
        {
            // The file is opened only to learn the path it was found at; the inner block closes it
            // again before LoadCode() is given that path.
            Qor::mInputFile in(rel.c_str(), true);
            path = in.getPath() ? in.getPath() : "";
        }
        if (path.empty())
            return false;
        // The folder is the path up to its last slash, "a/b" for "a/b/abc.mcb". It is set before
        // LoadCode(), so it already holds for whatever the script does while loading.
        vm.setDataDir(path.substr(0, path.rfind('/')));
        if (vm.LoadCode(path) != 1)
            return false;
        // The pointer stands over the new machine: the script hears it as a
        // move, as it would the moment the player touched the mouse, so the
        // machine shows and plays without waiting for one.
        onEvent(int(slotsvm::scriptEvent::mouseMoved), slotsvm::scriptEvent::anyWhere);
        return true;
    } catch (Qor::mError const& e) {
        // Framework errors from the lookup, the load or the first event all end here, logged and
        // answered with false. The earlier false returns log nothing here.
        clientLog("The machine script %s could not be loaded: %s", rel.c_str(), e.errorText().c_str());
        return false;
    }
}

void SessionScript::onEvent(int kind, int id)
{
    client.ScriptOnEvent(static_cast<std::uint32_t>(kind), id);
}

slotsvm::ScriptInput* inputOf(slotsvm::ClientScript& c)
{
    // The cast gives null for a client script of another class, so the caller must be ready for
    // null there as well as when no input is set.
    auto* own = dynamic_cast<SessionClientScript*>(&c);
    return own ? own->input : nullptr;
}

// The seams' defaults for the script: the session's own script.
bool sessionSeams::startRT()
{
    return g_client && g_client->script && g_client->script->startRT();
}

void sessionSeams::scriptEvent(int event, int argument)
{
    // An event raised while there is no client or no script is dropped.
    if (g_client && g_client->script)
        g_client->script->onEvent(event, argument);
}

} // namespace slotsClientNS
