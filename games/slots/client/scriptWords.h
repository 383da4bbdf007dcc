// The script-bound values of one session: the holding variables the
// values live in while no machine script binds them, and the script's words
// that point at them or at the script's own globals once it binds them.
// Each session has its own, so a script's words reach its own session only.
#pragma once

#include <cstdint>

namespace slotsClientNS {

struct SlotsSession;

// The names are the script's own (its globals g_nLastCredit and the like,
// their holding variables temp*), as the script binding names them.
struct scriptWords {
    scriptWords() = default;
    scriptWords(scriptWords const&) = delete;
    scriptWords& operator=(scriptWords const&) = delete;

    // Holding variables of the script-bound values.
    int32_t tempstakeValue = 0, tempvlines = 0, tempvbetpl = 0, tempcredit = 0;
    int32_t tempmaxCoinsPerLine = 0, tempnLines = 0, tempnReels = 0, tempg_nLastCredit = 0;
    int32_t tempg_nIdMouseDown = 0, tempg_nIdMouseOver = 0, tempg_nIdMouseUp = 0;
    // The script's words: at the holding variables until a script binds them.
    int32_t* g_nLastCredit = &tempg_nLastCredit;
    int32_t* g_nIdMouseDown = &tempg_nIdMouseDown;
    int32_t* g_nIdMouseOver = &tempg_nIdMouseOver;
    int32_t* g_nIdMouseUp = &tempg_nIdMouseUp;
    // The script's words for the three counts; null while no script is bound.
    int32_t* g_nMaxCoins = nullptr;
    int32_t* g_nLines = nullptr;
    int32_t* g_nReels = nullptr;
};

// The art letter's holding variable: the sprites read the letter without a
// session too (tools, tests), so it stays the process's.
extern char temp_artrez;

// Points every script-bound value of the session at its holding variable,
// keeping its value; the art letter too.
void TempSaveGlobalVar(SlotsSession& session);
// The same for the running session (the art letter only without one).
void TempSaveGlobalVar();
// Points the session's user information's value pointers at the holding
// variables when unset (the running session's in the form without one).
void BindUserinfoToHolding(SlotsSession& session);
void BindUserinfoToHolding();

} // namespace slotsClientNS
