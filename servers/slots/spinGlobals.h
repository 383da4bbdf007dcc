// The spin evaluation state: process-wide words of the server module through
// which the spin driver passes a spin's bet to a machine and the machine
// reports what it paid. A spin sets and reads them within one call; a value a
// machine does not write keeps what an earlier spin left.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

// Set by the spin driver before evaluation.
extern int32_t played;     // coins bet on a classic machine
extern int32_t lines;      // lines played
extern int32_t betpl;      // bet per line
extern int32_t spinbtn;    // the spin control the client used
extern int32_t selectedP;  // the player's pick (after a respin of some machines: held-reel count)
extern int32_t respin;     // the request is a respin

// Written by the machine's evaluation.
extern int32_t nPay;         // the spin's pay in credits (coins)
extern int32_t bHighestPay;  // the top award was hit
extern int32_t bJackpotHit;  // a progressive jackpot was hit
extern int32_t nJackpot;     // the jackpot in cents
extern int32_t nRespin;      // respins or free spins won
extern int32_t nFeature1;
extern int32_t nFeature2;
extern int32_t nFeature3;
extern int32_t randph1;
extern int32_t randph2;
extern int32_t linewithJP;
extern int32_t competeWinner;
extern int32_t firstScrCnt;
extern int32_t specialLine1;
extern int32_t specialLine2;
extern int32_t specialLine3;

// Visible symbols for the shared pay routines: entry row x 5 + reel; row 0
// the stops, row 1 one position before each stop, row 2 one after.
extern int32_t RR[15];
extern int32_t g_linewon[15];
extern int32_t compete[15];
extern int32_t randLine[15];
extern int32_t lineflag[15];
extern int32_t randNums[20];
extern int32_t onScrItem[25];
extern int32_t bnsSLine[75];
extern int32_t posSLine[75];
extern int32_t posSpecial[5];
extern int32_t posSpecial2[5];
extern int32_t posSpecial3[5];
extern int32_t bnsSpecial[5];
extern uint8_t beewaspInfo[13];

// Zeroes every word and array (a fresh server, and each test).
void resetSpinGlobals();

} // namespace QV_SERVER_NS
