// The script words the client shares with the running script: the client
// reaches its credit, bankroll, denomination, machine figures, art letter
// and mouse ids through pointers, which point at its own holding variables
// between machines and into the script's global words once the script has
// bound them (built-in InitGlobalMemory).
#pragma once

#include <cstdint>

#include "money.h"

namespace slotsvm {

class ScriptVM;

// Byte offsets of the bound words from the start of the script's globals.
namespace wordAt {
constexpr int mouseDown = 0, mouseOver = 4, mouseUp = 8, rez = 12, maxCoins = 16, lines = 20, reels = 24, denom = 36,
              lastCredit = 40, videoLines = 44, videoBetPerLine = 48, bankroll = 52, billionCents = 56, credit = 64,
              betpl = 84, linesBound = 88, played = 92, spinbtn = 100, seqId = 104, randnums = 108, linewon = 188,
              array = 248;
// The last bound word (g_linewon's 25 lines) ends here: a script must lay
// out at least this many bytes of globals for the client to bind them.
constexpr int end = 288;
} // namespace wordAt

// The 22 named pointers into the script's globals; null until bound.
struct ScriptWords {
    std::int32_t* g_nIdMouseDown = nullptr;
    std::int32_t* g_nIdMouseOver = nullptr;
    std::int32_t* g_nIdMouseUp = nullptr;
    std::int32_t* g_nRez = nullptr;
    std::int32_t* g_nMaxCoins = nullptr;
    std::int32_t* g_nLines = nullptr;
    std::int32_t* g_nReels = nullptr;
    std::int32_t* g_nDenom = nullptr;
    std::int32_t* g_nLastCredit = nullptr;
    std::int32_t* g_nVideoLines = nullptr;
    std::int32_t* g_nVideoBetPerLine = nullptr;
    std::int32_t* g_nBankroll = nullptr;
    std::int32_t* g_nBillionCents = nullptr;
    std::int32_t* g_nCredit = nullptr;
    std::int32_t* g_betpl = nullptr;
    std::int32_t* g_lines = nullptr;
    std::int32_t* g_played = nullptr;
    std::int32_t* g_spinbtn = nullptr;
    std::int32_t* g_seqId = nullptr;
    std::int32_t* g_randnums = nullptr;
    std::int32_t* g_linewon = nullptr;
    std::int32_t* g_array = nullptr;
};

// The client's holding variables: where its shared figures live between
// machines. The bankroll is one amount here; only the script keeps it in
// two words.
struct HoldingVariables {
    std::int32_t temp_artrez = '8';
    std::int32_t tempmaxCoinsPerLine = 0, tempnLines = 0, tempnReels = 0;
    std::int32_t tempstakeValue = 0, tempvlines = 0, tempvbetpl = 0, tempcredit = 0;
    qvMoney::Money tempBankroll;
    std::int32_t tempg_nLastCredit = 0, tempg_nIdMouseDown = 0, tempg_nIdMouseOver = 0, tempg_nIdMouseUp = 0;
};

// The pointers through which the client reads and writes its shared figures
// (the art letter pointer, the machine layout's three, the user
// information's six, the last credit and the three mouse ids). The
// bankroll's two pointers reach the script's words once it has bound them
// and are null before; until then the bankroll is the held amount.
struct SharedFigures {
    std::int32_t* artrez = nullptr;
    std::int32_t* maxCoins = nullptr;
    std::int32_t* lines = nullptr;
    std::int32_t* reels = nullptr;
    std::int32_t* stakeValue = nullptr;
    std::int32_t* videoLines = nullptr;
    std::int32_t* videoBetPerLine = nullptr;
    std::int32_t* bankroll = nullptr;
    std::int32_t* billionCents = nullptr;
    qvMoney::Money* heldBankroll = nullptr;
    std::int32_t* credit = nullptr;
    std::int32_t* lastCredit = nullptr;
    std::int32_t* mouseDown = nullptr;
    std::int32_t* mouseOver = nullptr;
    std::int32_t* mouseUp = nullptr;

    // Every pointer at its holding variable.
    void pointAt(HoldingVariables& h);
    // Whether there is a bankroll: the script's words or a held amount.
    bool holdsBankroll() const { return (bankroll && billionCents) || heldBankroll; }
    // The bankroll (0 without one), and an amount put in its place (throws
    // qvMoney::moneyOverflow when no pair of words holds it): the one place
    // where the client's money meets the script's pair of words.
    qvMoney::Money bankrollAmount() const;
    void setBankrollAmount(qvMoney::Money amount);
};

// Points words into the script's globals. False (and a trace line) when the
// script laid out fewer than wordAt::end bytes: the words stay unbound.
bool bindScriptWords(ScriptVM& vm, ScriptWords& words);

// Moves the client's figures into the bound words and points the client at
// them.
void CopyandPointGlobalVar(ScriptWords const& words, SharedFigures& figures, HoldingVariables const& holding);

// Points the client back at its holding variables, keeping the current
// figures (not the mouse ids and last credit), and forgets the machine
// figure words.
void TempSaveGlobalVar(ScriptWords& words, SharedFigures& figures, HoldingVariables& holding);

} // namespace slotsvm
