// Number, text and progressive-meter built-ins, bound by their row names.
#include <mError.h>
#include <mTimer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "displayFormat.h"
#include "numSprite.h"
#include "presentationBuiltins.h"
#include "progMeter.h"
#include "reelGeometry.h"
#include "scriptFormat.h"
#include "scriptOps.h"
#include "slotSuitcase.h"
#include "slotsSession.h"
#include "spriteUtil.h"
#include "textSprite.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

int32_t w(ClientScript& c, int i)
{
    return c.vm.reg(i);
}
void result(ClientScript& c, int32_t v)
{
    c.vm.setReg(slotsvm::kResultRegister, v);
}
// The main progressive meter of the script's session; null without one.
CProgressiveBar* mainMeterOf(ClientScript& c)
{
    sessionParts const* p = partsOf(c);
    return p ? p->progbar : nullptr;
}
char currentArt()
{
    return char(currentArtWord());
}

// Null unless the sprite exists, carries the layout flag `kind` and really is a T. Callers
// therefore treat a wrong id and a wrong kind of sprite alike, as nothing to do.
template <class T>
T* spriteOfKind(int32_t id, uint16_t kind)
{
    CSlotSprite* s = CSlotSprite::Find(short(id));
    return s && (s->m_layoutFlags & kind) ? dynamic_cast<T*>(s) : nullptr;
}
CNumSprite* number(ClientScript& c, int i)
{
    return spriteOfKind<CNumSprite>(w(c, i), lfNumber);
}
CTextSprite* textSprite(int32_t id)
{
    return spriteOfKind<CTextSprite>(id, lfText);
}
CProgressiveBar* meter(ClientScript& c, int i)
{
    return spriteOfKind<CProgressiveBar>(w(c, i), lfMeter);
}

bool scriptText(ClientScript& c, int i, std::string& out)
{
    return slotsvm::scriptString(c.vm.toLocal(uint32_t(w(c, i))), out);
}

// Id 0 stands for no archive. A load that throws also becomes null, so callers have a single
// failure to test for.
CSlotSuitcase* archiveNow(int id)
{
    try {
        return id ? CSlotSuitcase::Load(short(id), currentArt()) : nullptr;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

// A number display's record with the fields every creating built-in sets alike.
tag_SLOTS_NUMSPRITEINFO numberRecord(int archive, int first, int id, int priority)
{
    // The record starts zeroed. Callers fill origin and layout as x,y and width,height pairs, at
    // indexes 2k and 2k+1 for each of three art sizes.
    tag_SLOTS_NUMSPRITEINFO info{};
    info.sprite.suitcase = short(archive);
    info.sprite.entry = short(first);
    info.sprite.spriteId = short(id);
    info.sprite.priority = short(priority);
    info.sprite.flags = lfNumber;
    info.layout[6] = 0; // spacing
    info.layout[7] = 4; // centred
    info.color = 0xFFFFFFFFu;
    return info;
}

// The number sprite made in place of the sprite of its id; null (none made)
// for a script that runs for no session.
CNumSprite* replaceWithNumber(ClientScript const& c, tag_SLOTS_NUMSPRITEINFO const& info)
{
    SlotsSession* session = sessionOf(c);
    // Tested before the deletion, so a script without a session does not lose the sprite it has.
    if (!session)
        return nullptr;
    DeleteExistingSprite(info.sprite.spriteId);
    return new CNumSprite(*session, info);
}

// The arguments are archive, first picture, sprite id and priority, followed by one to three
// groups of x, y, width and height, one group per art size.
void CreateNumberSprite(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() < 8)
        return;
    tag_SLOTS_NUMSPRITEINFO info = numberRecord(a[0], a[1], a[2], a[3]);
    for (int k = 0; k < 3; ++k) {
        // An art size whose group is not given in full uses the first group, at word 4. With 12
        // words, size 1 reads words 8 to 11, while size 2 would need 16 and falls back to 4 to 7.
        size_t at = k > 0 && a.size() >= size_t(8 + 4 * k) ? size_t(4 + 4 * k) : 4;
        info.sprite.origin[2 * k] = short(a[at]);
        info.sprite.origin[2 * k + 1] = short(a[at + 1]);
        info.layout[2 * k] = short(a[at + 2]);
        info.layout[2 * k + 1] = short(a[at + 3]);
    }
    replaceWithNumber(c, info);
}

// The size of a number's text drawn from an archive's digit pictures; false
// when a picture is missing.
bool digitsSize(CSlotSuitcase& archive, int first, std::string const& text, int& width, int& height)
{
    // Widths add up and the tallest picture sets the height: digits of 12x18 and 10x20 give 22x20.
    width = height = 0;
    for (char ch : text) {
        // The digit pictures follow one another from `first`, so with `first` at 20 the digit 7 is
        // picture 27.
        Qor::mBitmap* b = archive.loadBitmap(first + (ch - '0'), true);
        if (!b)
            return false;
        width += b->getSize().width;
        height = std::max<int>(height, b->getSize().height);
        b->release();
    }
    return true;
}

// Draws a value over one symbol of a reel, centred from the size of its digit pictures. Everything
// that can fail is checked before replaceWithNumber, so a refused call leaves the old sprite of
// that id in place.
void CreateNumberOnSymbol(ClientScript& c)
{
    SlotsSession* session = sessionOf(c);
    if (!session)
        return;
    int first = w(c, 2), value = w(c, 5), reel = w(c, 6), row = w(c, 7);
    CSlotSuitcase* archive = archiveNow(w(c, 1));
    std::string text = std::to_string(value);
    int width = 0, height = 0;
    if (!archive || !digitsSize(*archive, first, text, width, height))
        return;
    if (reel < 0 || reel >= reelCount(*session) || row < 0 || row > 2)
        return;
    // Script rows are not in screen order: row 1 is the top third of the reel window, row 0 the
    // middle and row 2 the bottom.
    int third = row == 1 ? 0 : row == 0 ? 1 : 2;
    tag_SLOTS_NUMSPRITEINFO info = numberRecord(w(c, 1), first, w(c, 3), w(c, 4));
    // Each art letter is passed to reelWindow together with the size at the same index, so the two
    // arrays must keep the same order.
    constexpr char letters[3] = {'6', '8', '1'};
    constexpr int sizes[3] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        mpoint<short> o;
        msize<short> win;
        reelWindow(*session, reel, letters[k], sizes[k], o, win);
        short top = short(o.y + third * win.height / 3);
        info.sprite.origin[2 * k] = short(o.x + (win.width - width) / 2);
        // This is the middle of the symbol's third, less 5. For a window at y 50 and 300 high, row
        // 0 has its top at 150, and (100 + 300) / 2 - 5 gives 195.
        info.sprite.origin[2 * k + 1] = short(((win.height / 3) + 2 * top) / 2 - 5);
        info.layout[2 * k] = short(width);
        info.layout[2 * k + 1] = short(height);
    }
    if (CNumSprite* n = replaceWithNumber(c, info))
        n->ShowNumber(value, true, currentArt(), 0);
}

// Makes a number sprite that shows a script text in one of two picture sets of a fixed archive.
// The arguments are sprite id, priority, set and text.
void WxFont(ClientScript& c)
{
    std::string text;
    // The number sprite is one of its session's parts.
    if (!sessionOf(c) || !scriptText(c, 4, text))
        return;
    // One leading minus is dropped before the width is worked out, so "-25" is shown and measured
    // as "25".
    if (!text.empty() && text[0] == '-')
        text.erase(0, 1);
    constexpr int kFontArchive = 41;
    // Each set has eleven pictures: 11 to 21 when the argument is 11, and 0 to 10 for any other
    // value.
    int first = w(c, 3) == 11 ? 11 : 0;
    int h = 0;
    if (CSlotSuitcase* archive = archiveNow(kFontArchive))
        for (int e = first; e <= first + 10; ++e)
            if (Qor::mBitmap* b = archive->loadBitmap(e, true)) {
                // The tallest picture found sets the height. Missing pictures are passed over, and
                // without the archive the height stays 0.
                h = std::max<int>(h, b->getSize().height);
                b->release();
            }
    tag_SLOTS_NUMSPRITEINFO info = numberRecord(kFontArchive, first, w(c, 1), w(c, 2));
    for (int k = 0; k < 3; ++k) {
        // The width is a flat 40 for each character, so "25" takes 80, the same at all three art
        // sizes.
        info.layout[2 * k] = short(40 * int(text.size()));
        info.layout[2 * k + 1] = short(h);
    }
    // One character mapping: the character in the low byte and its picture in the high byte. It
    // ties 'X' to the last picture of the set, 0x0A58 for the first set and 0x1558 for the second.
    short pair = short(('X' & 0xFF) | ((first + 10) << 8));
    info.nChars = 1;
    info.chars = &pair;
    if (CNumSprite* n = replaceWithNumber(c, info))
        n->setText(text.c_str(), false, currentArt());
}

void ShowNumber(ClientScript& c)
{
    if (CNumSprite* n = number(c, 1))
        n->ShowNumber(w(c, 2), w(c, 3) != 0, currentArt(), 0);
}
// Differs from ShowNumber only in passing the script's fourth argument on, where ShowNumber passes
// 0.
void ShowNumberJustify(ClientScript& c)
{
    if (CNumSprite* n = number(c, 1))
        n->ShowNumber(w(c, 2), w(c, 3) != 0, currentArt(), uint32_t(w(c, 4)));
}
void SetNumSpriteText(ClientScript& c)
{
    std::string text;
    CNumSprite* n = number(c, 1);
    if (n && scriptText(c, 2, text))
        n->setText(text.c_str(), true, currentArt());
}
// The setting belongs to the session's parts and takes no sprite id, so it is not tied to one
// number sprite.
void NumSpriteShowZero(ClientScript& c)
{
    if (sessionParts* p = partsOf(c))
        p->showZero = w(c, 1) != 0;
}
void SetNumSpriteDigitCount(ClientScript& c)
{
    CNumSprite* n = number(c, 1);
    // Counts below 10 are ignored and leave the sprite's digit count as it was.
    if (n && w(c, 2) >= 10)
        n->m_nDigits = int16_t(w(c, 2));
}
void SetNumSpriteSpacing(ClientScript& c)
{
    // The low byte is read as signed, so a script can tighten the digits: 255 means -1.
    if (CNumSprite* n = number(c, 1))
        n->m_spacing = int8_t(w(c, 2) & 0xFF);
}
void SetNumSpriteSeparator(ClientScript& c)
{
    if (CNumSprite* n = number(c, 1))
        n->SetSeparator(w(c, 2), char(w(c, 3) & 0xFF));
}
void SetCharmap(ClientScript& c)
{
    if (CNumSprite* n = number(c, 1))
        n->SetCharmap(w(c, 2), w(c, 3), w(c, 4));
}
// Takes the characters as a text and their pictures as a parallel array of 16-bit values in script
// memory, one for each character.
void SetCharmap2(ClientScript& c)
{
    CNumSprite* n = number(c, 1);
    std::string chars;
    if (!n || !scriptText(c, 2, chars))
        return;
    // The whole array must be readable before any of it is used. An empty text needs no array, so
    // a null span is accepted then.
    uint8_t const* p = c.vm.toLocal(uint32_t(w(c, 3))).span(2 * chars.size());
    if (!p && !chars.empty())
        return;
    // The extra entry keeps -1 and lines up with the NUL that ends the characters.
    std::vector<short> entries(chars.size() + 1, -1);
    for (size_t i = 0; i < chars.size(); ++i)
        entries[i] = short(uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    n->SetCharmap2(reinterpret_cast<unsigned char const*>(chars.c_str()), entries.data());
}

// The line of a format text after `line` separators (character 26); false
// when the text has fewer.
bool formatLine(std::string const& format, int32_t line, std::string& out)
{
    size_t at = 0;
    for (int32_t k = 0; k < line; ++k) {
        size_t sep = format.find('\x1A', at);
        if (sep == std::string::npos)
            return false;
        at = sep + 1;
    }
    // A negative line skips the loop above, so it has to be refused here.
    if (line < 0)
        return false;
    // The last line has no separator after it and runs to the end of the text.
    size_t end = format.find('\x1A', at);
    out = format.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return true;
}

// The arguments are a show flag, the sprite id, the line of its format, two values and a money
// flag. A zero show flag clears the text, and a line the format lacks leaves the text as it is.
void DisplayText(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() < 2)
        return;
    a.resize(std::max<size_t>(a.size(), 6), 0);
    CTextSprite* t = textSprite(a[1]);
    if (!t)
        return;
    if (a[0] == 0) {
        t->setText(nullptr);
        return;
    }
    std::string format;
    if (!formatLine(t->m_format.empty() ? std::string("%s") : t->m_format, a[2], format))
        return;
    // The money text is built only when the chosen line has a '%' that could take it. `units` is a
    // named string so that its characters stay valid through the formatting call.
    bool money = a[5] != 0 && format.find('%') != std::string::npos;
    std::string units = money ? wholeUnitsText(a[3]) : std::string();
    t->setText(formatDisplayText(format, a[3], a[4], money ? units.c_str() : nullptr).c_str());
}

void SetTextBg(ClientScript& c)
{
    CTextSprite* t = textSprite(w(c, 1));
    if (!t)
        return;
    // A missing archive or picture keeps the background the text has.
    CSlotSuitcase* archive = archiveNow(w(c, 2));
    if (!archive)
        return;
    Qor::mBitmap* picture = nullptr;
    try {
        picture = archive->loadBitmap(w(c, 3), false);
    } catch (Qor::mError const&) {
        return;
    }
    if (picture)
        t->setBgBmp(picture);
}

// The jackpot is asked for at the current clock time, so two calls may differ while the meter
// runs. Without a meter the answer is 0.
void GetProgressiveValue(ClientScript& c)
{
    CProgressiveBar* m = meter(c, 1);
    result(c, m ? scriptWordOf(m->getJackpot(Qor::mTimer::getCurTime())) : 0);
}
void SetProgressiveValue(ClientScript& c)
{
    if (CProgressiveBar* m = meter(c, 1))
        m->setJackpot(qvMoney::Money::cents(w(c, 2)));
}
// A zero second argument stops the meter with an amount of one cent. Otherwise the meter starts,
// and a non-zero third argument is then passed to stop() as cents, after the start.
void StartProgressiveBar(ClientScript& c)
{
    CProgressiveBar* m = meter(c, 1);
    if (!m)
        return;
    if (w(c, 2) == 0) {
        m->stop(qvMoney::Money::cents(1));
        return;
    }
    m->start();
    if (w(c, 3) != 0)
        m->stop(qvMoney::Money::cents(w(c, 3)));
}
void IsProgressiveBarRunning(ClientScript& c)
{
    CProgressiveBar* m = meter(c, 1);
    result(c, m && m->m_running ? 1 : 0);
}
// Takes no sprite id: it acts on the session's main meter, not on one the script names.
void RestartProgressiveBar(ClientScript& c)
{
    if (CProgressiveBar* meter = mainMeterOf(c))
        meter->restart();
}
// Answers the first argument times the player's denomination, plus the main meter's jackpot at
// this moment. An argument of 3 at denomination 25 with 10000 cents on the meter makes 10075
// cents. Without a player record the product is 0, and without a meter nothing is added.
void GetProgBar(ClientScript& c)
{
    tag_SLOTS_USERINFO_LOC const* u = userinfoOf(c);
    // Widened to 64 bits before the multiplication, so a large argument does not overflow.
    qvMoney::Money v = qvMoney::Money::cents(int64_t(w(c, 1)) * (u ? u->denomination() : 0));
    if (CProgressiveBar* meter = mainMeterOf(c))
        v += meter->getJackpot(Qor::mTimer::getCurTime());
    result(c, scriptWordOf(v));
}

constexpr builtinBinding kNumberBuiltins[] = {
    {"CreateNumberSprite", CreateNumberSprite},
    {"CreateNumberOnSymbol", CreateNumberOnSymbol},
    {"WxFont", WxFont},
    {"ShowNumber", ShowNumber},
    {"ShowNumberJustify", ShowNumberJustify},
    {"SetNumSpriteText", SetNumSpriteText},
    {"NumSpriteShowZero", NumSpriteShowZero},
    {"SetNumSpriteDigitCount", SetNumSpriteDigitCount},
    {"SetNumSpriteSpacing", SetNumSpriteSpacing},
    {"SetNumSpriteSeparator", SetNumSpriteSeparator},
    {"SetCharmap", SetCharmap},
    {"SetCharmap2", SetCharmap2},
    {"DisplayText", DisplayText},
    {"SetTextBg", SetTextBg},
    {"GetProgressiveValue", GetProgressiveValue},
    {"SetProgressiveValue", SetProgressiveValue},
    {"StartProgressiveBar", StartProgressiveBar},
    {"IsProgressiveBarRunning", IsProgressiveBarRunning},
    {"RestartProgressiveBar", RestartProgressiveBar},
    {"GetProgBar", GetProgBar},
};

} // namespace

bool callNumberBuiltin(slotsvm::ClientScript& c, uint32_t index)
{
    // Bound once, at the first call, and kept for all later ones.
    static auto const table = bindBuiltins(kNumberBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
