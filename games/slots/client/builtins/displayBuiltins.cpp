// Display built-ins: the display offset and its preference, coordinate
// translation between the art sizes, the display's size and updates, and
// the mouse and input state of the script's current event.
#include <mTimer.h>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "clientFiles.h"
#include "scriptInput.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientUtil.h"
#include "slotsSession.h"
#include "spriteBuiltins.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

int32_t w(ClientScript& c, int i)
{
    return argWord(c, i);
}

// Packs x into the high 16 bits and y into the low 16. The mask keeps the sign bits of a negative
// y out of x: x 2 and y -1 give 0x0002FFFF.
int32_t packed(int x, int y)
{
    return int32_t(uint32_t(x) << 16 | (uint32_t(y) & 0xFFFF));
}

// The first argument picks the mode. Zero moves the display by the given x and y from where it is
// now; any other value places it, with x taken as it stands and y read as the new preference.
void OffsetDisplay(ClientScript& c)
{
    // The offset is the session's display's and its player's preference.
    SlotsSession* s = sessionOf(c);
    if (!s)
        return;
    mpoint<short> p(short(w(c, 2)), short(w(c, 3)));
    if (w(c, 1) == 0) {
        mpoint<short> now = CSlotSprite::GetOffset();
        p = mpoint<short>(short(p.x + now.x), short(p.y + now.y));
        ChangeOffsetPreference(*s, short(w(c, 3)), true);
    } else {
        // The offset is the preference plus the art's mismatch, as a
        // display-size reload computes it; y is not counted twice.
        ChangeOffsetPreference(*s, p.y - storedOffsetPreference(), true);
        p.y = short(storedOffsetPreference() + GetMismatchOffsetY(2, currentArtLetter()));
    }
    setResult(c, CSlotSprite::SetOffset(p, 0, 0, true));
    // With the chat open the offset now in force is set once more; the script's result stays that
    // of the first call.
    if (seams().chatOpen())
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
}

void GetDisplayOffsetX(ClientScript& c)
{
    setResult(c, CSlotSprite::GetOffset().x);
}
// Answers the stored preference, not the y of the sprites' offset. The art's mismatch is left out
// and has its own built-in, GetMismatchOffsetY.
void GetDisplayOffsetY(ClientScript& c)
{
    setResult(c, storedOffsetPreference());
}
void GetMismatchOffsetYBuiltin(ClientScript& c)
{
    setResult(c, GetMismatchOffsetY(2, currentArtLetter()));
}
void GetLastOffsetDeltaX(ClientScript& c)
{
    sessionParts const* p = partsOf(c);
    setResult(c, p ? p->lastOffsetDelta.x : 0);
}
void GetLastOffsetDeltaY(ClientScript& c)
{
    sessionParts const* p = partsOf(c);
    setResult(c, p ? p->lastOffsetDelta.y : 0);
}

// Only y goes back to the script, so x is passed as 0.
void TranslateY(ClientScript& c)
{
    mpoint<short> p(0, short(w(c, 1)));
    TranslatePosition(p, 0, 0);
    setResult(c, p.y);
}

// Applies `move` in place to a point held as two script words, x at the address in argument 1 and
// y at the one in argument 2. Both words are read before either is written, and if one cannot be
// read neither changes.
template <typename Move>
void translateWords(ClientScript& c, Move move)
{
    auto ax = uint32_t(w(c, 1)), ay = uint32_t(w(c, 2));
    std::vector<int32_t> x = wordsAt(c, ax, 1), y = wordsAt(c, ay, 1);
    if (x.size() != 1 || y.size() != 1)
        return;
    // Coordinates are cut to 16 bits, so a script word of 70000 enters as 4464.
    mpoint<short> p{short(x[0]), short(y[0])};
    move(p);
    putWordAt(c, ax, p.x);
    putWordAt(c, ay, p.y);
}

void TranslatePos(ClientScript& c)
{
    translateWords(c, [](mpoint<short>& p) { TranslatePosition(p, 0, 0); });
}
void UnTranslatePos(ClientScript& c)
{
    translateWords(c, [](mpoint<short>& p) { UnTranslatePosition(p); });
}

void GetDisplayWidth(ClientScript& c)
{
    setResult(c, displaySizeNow().width);
}
void GetDisplayHeight(ClientScript& c)
{
    setResult(c, displaySizeNow().height);
}
void GetDisplayRez(ClientScript& c)
{
    setResult(c, '8');
}

// holdUpdates has the opposite sense of the argument, hence the comparison with 0. Only the lowest
// bit counts: 1 lets updates through, while 0 and 2 both hold them.
void EnableUpdate(ClientScript& c)
{
    if (Qor::mDisplay* d = clientDisplay())
        d->holdUpdates((w(c, 1) & 1) == 0);
}

void UpdateDisplay(ClientScript&)
{
    if (Qor::mDisplay* d = clientDisplay())
        d->update();
}

// The last mouse position the script's session saw; 0,0 without one.
mousePosition mouseOf(ClientScript& c)
{
    builtinCaches const* b = cachesOf(c);
    return b ? b->mousePos : mousePosition{};
}

void GetMousePos(ClientScript& c)
{
    mousePosition const m = mouseOf(c);
    setResult(c, packed(m.x, m.y));
}

// Unlike GetMousePos, which gives the position as the session saw it, this one takes the display
// offset off and then converts to the script's art coordinates. With the mouse at 110,70 and an
// offset of 10,20, the point 100,50 is what gets untranslated.
void getMousePos(ClientScript& c)
{
    mpoint<short> off = CSlotSprite::GetOffset();
    mousePosition const m = mouseOf(c);
    mpoint<short> p(short(m.x - off.x), short(m.y - off.y));
    UnTranslatePosition(p);
    setResult(c, packed(p.x, p.y));
}

void SetScriptEventHandled(ClientScript& c)
{
    if (slotsvm::ScriptInput* in = inputOf(c))
        in->eventHandled = true;
}

void ClearMouseDownInfo(ClientScript& c)
{
    if (slotsvm::ScriptInput* in = inputOf(c))
        in->clearMouseDown();
}

// The clock goes to the script as a signed word, so a reading with its top bit set looks negative
// there.
void GetCurrentTime(ClientScript& c)
{
    setResult(c, int32_t(Qor::mTimer::getCurTime()));
}

// GetMousePos and getMousePos differ only in the case of one letter and run different functions,
// so the spelling of these rows matters.
constexpr builtinBinding kDisplayBuiltins[] = {
    {"OffsetDisplay", OffsetDisplay},
    {"GetDisplayOffsetX", GetDisplayOffsetX},
    {"GetDisplayOffsetY", GetDisplayOffsetY},
    {"GetMismatchOffsetY", GetMismatchOffsetYBuiltin},
    {"GetLastOffsetDeltaX", GetLastOffsetDeltaX},
    {"GetLastOffsetDeltaY", GetLastOffsetDeltaY},
    {"TranslateY", TranslateY},
    {"TranslatePos", TranslatePos},
    {"UnTranslatePos", UnTranslatePos},
    {"GetDisplayWidth", GetDisplayWidth},
    {"GetDisplayHeight", GetDisplayHeight},
    {"GetDisplayRez", GetDisplayRez},
    {"EnableUpdate", EnableUpdate},
    {"UpdateDisplay", UpdateDisplay},
    {"GetMousePos", GetMousePos},
    {"getMousePos", getMousePos},
    {"SetScriptEventHandled", SetScriptEventHandled},
    {"ClearMouseDownInfo", ClearMouseDownInfo},
    {"GetCurrentTime", GetCurrentTime},
};

} // namespace

bool callDisplayBuiltin(ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kDisplayBuiltins);
    return runBuiltin(table, c, index);
}

// The chain stops at the first group that answers true; the groups after it are not asked.
bool callScreenSessionBuiltin(ClientScript& c, uint32_t index)
{
    return callLayerBuiltin(c, index) || callBitmapBuiltin(c, index) || callDisplayBuiltin(c, index) ||
           callSessionBuiltin(c, index);
}

} // namespace slotsClientNS
