// Binding the shared script words.
#include "globalBinding.h"

#include "scriptVm.h"

namespace slotsvm {

// Keeps the shared values reachable through one set of pointers while their storage changes.
// SharedFigures points either at the holding variables or into the script's globals. Binding takes
// two steps: bindScriptWords works out the addresses, then CopyandPointGlobalVar carries the
// values over and repoints the client. TempSaveGlobalVar reverses this and has to run while the
// script's memory still exists. The bankroll is a pair of words on the script's side and a single
// Money on the holding side.
void SharedFigures::pointAt(HoldingVariables& h)
{
    artrez = &h.temp_artrez;
    maxCoins = &h.tempmaxCoinsPerLine;
    lines = &h.tempnLines;
    reels = &h.tempnReels;
    stakeValue = &h.tempstakeValue;
    videoLines = &h.tempvlines;
    videoBetPerLine = &h.tempvbetpl;
    bankroll = billionCents = nullptr;
    heldBankroll = &h.tempBankroll;
    credit = &h.tempcredit;
    lastCredit = &h.tempg_nLastCredit;
    mouseDown = &h.tempg_nIdMouseDown;
    mouseOver = &h.tempg_nIdMouseOver;
    mouseUp = &h.tempg_nIdMouseUp;
}

qvMoney::Money SharedFigures::bankrollAmount() const
{
    // The script's pair wins whenever both pointers are set, even though heldBankroll may still be
    // set from before the binding. With neither form present the amount is a default Money.
    if (bankroll && billionCents)
        return qvMoney::Money::fromWords(*bankroll, *billionCents);
    return heldBankroll ? *heldBankroll : qvMoney::Money();
}

void SharedFigures::setBankrollAmount(qvMoney::Money amount)
{
    qvMoney::Money::words words = amount.toWords();
    if (bankroll && billionCents) {
        *bankroll = words.units;
        *billionCents = words.billions;
    } else if (heldBankroll) {
        *heldBankroll = amount;
    }
}

bool bindScriptWords(ScriptVM& vm, ScriptWords& w)
{
    Ref g = vm.globals();
    // One span up to the end offset checks the room for every word at once; when it fails, w is
    // left as it was.
    std::uint8_t* base = g.span(wordAt::end);
    if (!base) {
        vm.trace("InitGlobalMemory: the script's globals end before byte %d; nothing bound", wordAt::end);
        return false;
    }
    // The block is allocated by new and the register block is 256 bytes, so
    // every bound word is 4-byte aligned.
    auto at = [base](int offset) { return reinterpret_cast<std::int32_t*>(base + offset); };
    // Addresses are matched to members by position and share one type, so a swapped pair would
    // compile and bind the wrong words.
    w = ScriptWords{
        at(wordAt::mouseDown),    at(wordAt::mouseOver),  at(wordAt::mouseUp),         at(wordAt::rez),
        at(wordAt::maxCoins),     at(wordAt::lines),      at(wordAt::reels),           at(wordAt::denom),
        at(wordAt::lastCredit),   at(wordAt::videoLines), at(wordAt::videoBetPerLine), at(wordAt::bankroll),
        at(wordAt::billionCents), at(wordAt::credit),     at(wordAt::betpl),           at(wordAt::linesBound),
        at(wordAt::played),       at(wordAt::spinbtn),    at(wordAt::seqId),           at(wordAt::randnums),
        at(wordAt::linewon),      at(wordAt::array)};
    return true;
}

void CopyandPointGlobalVar(ScriptWords const& w, SharedFigures& f, HoldingVariables const& h)
{
    // The value arrives by copy, read before the word is written, so the old storage is no longer
    // needed once the pointer moves.
    auto move = [](std::int32_t*& client, std::int32_t* word, std::int32_t value) {
        *word = value;
        client = word;
    };
    move(f.artrez, w.g_nRez, f.artrez ? *f.artrez : h.temp_artrez);
    // These three counts come from the holding variables, not through the client's current
    // pointers, so the holding variables must be up to date before a binding; TempSaveGlobalVar
    // sees to that.
    move(f.maxCoins, w.g_nMaxCoins, h.tempmaxCoinsPerLine);
    move(f.lines, w.g_nLines, h.tempnLines);
    move(f.reels, w.g_nReels, h.tempnReels);
    std::int32_t** user[] = {&f.stakeValue, &f.videoLines, &f.videoBetPerLine, &f.credit};
    std::int32_t* words[] = {w.g_nDenom, w.g_nVideoLines, w.g_nVideoBetPerLine, w.g_nCredit};
    // The two arrays pair up by index. A stake of 25 in its holding variable is written to
    // g_nDenom, and stakeValue then points there; a figure with no storage yet starts at 0.
    for (int i = 0; i < 4; ++i)
        move(*user[i], words[i], *user[i] ? **user[i] : 0);
    // The bankroll goes into the script's two words.
    qvMoney::Money bankroll = f.bankrollAmount();
    // The amount had to be read before this point: once both pointers are set, bankrollAmount
    // would read the script's words instead of the held sum.
    f.bankroll = w.g_nBankroll;
    f.billionCents = w.g_nBillionCents;
    f.setBankrollAmount(bankroll);
    f.lastCredit = w.g_nLastCredit;
    f.mouseDown = w.g_nIdMouseDown;
    f.mouseOver = w.g_nIdMouseOver;
    f.mouseUp = w.g_nIdMouseUp;
    *f.lastCredit = h.tempg_nLastCredit;
}

void TempSaveGlobalVar(ScriptWords& w, SharedFigures& f, HoldingVariables& h)
{
    // These four are only repointed: the script's last values are not copied back, and the holding
    // variables show what they held before.
    f.mouseDown = &h.tempg_nIdMouseDown;
    f.mouseOver = &h.tempg_nIdMouseOver;
    f.mouseUp = &h.tempg_nIdMouseUp;
    f.lastCredit = &h.tempg_nLastCredit;
    auto keep = [](std::int32_t*& client, std::int32_t& holding) {
        // A null pointer leaves the held value alone, and one already at its holding variable just
        // copies onto itself, so a repeated save loses nothing.
        if (client)
            holding = *client;
        client = &holding;
    };
    keep(f.artrez, h.temp_artrez);
    keep(f.stakeValue, h.tempstakeValue);
    keep(f.videoLines, h.tempvlines);
    keep(f.videoBetPerLine, h.tempvbetpl);
    if (f.bankroll && f.billionCents)
        h.tempBankroll = f.bankrollAmount();
    // Cleared only after the amount is saved, since bankrollAmount needs both pointers to read the
    // script's pair; from here on it uses heldBankroll.
    f.bankroll = f.billionCents = nullptr;
    f.heldBankroll = &h.tempBankroll;
    keep(f.credit, h.tempcredit);
    // The words are about to go with the script's memory: nothing may keep
    // pointing into them.
    keep(f.maxCoins, h.tempmaxCoinsPerLine);
    keep(f.lines, h.tempnLines);
    keep(f.reels, h.tempnReels);
    w = ScriptWords{};
}

} // namespace slotsvm
