// The spin context: everything one spin's evaluation reads and writes. The
// spin driver makes a fresh one for each spin, puts the bet into it and
// hands it to the machine's evaluation, which writes what the spin paid and
// the features it won; the driver's feature rounds evaluate their further
// results into the same context, and the driver settles the spin from it.
// Nothing in it outlives the spin but the copy the player keeps of its last
// spin, so that what one spin wrote never reaches the next.
#pragma once

#include <cstdint>

#include "money.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

struct SpinContext {
    // Set by the spin driver before evaluation.
    int32_t played = 0;    // coins bet on a classic machine
    int32_t lines = 0;     // lines played
    int32_t betpl = 0;     // bet per line
    int32_t spinbtn = 0;   // the spin control the client used
    int32_t selectedP = 0; // the player's pick (after a respin of some machines: held-reel count)
    int32_t respin = 0;    // the request is a respin

    // Written by the machine's evaluation.
    int32_t nPay = 0;        // the spin's pay in credits (coins)
    int32_t bHighestPay = 0; // the top award was hit
    int32_t bJackpotHit = 0; // a progressive jackpot was hit
    qvMoney::Money nJackpot; // the jackpot won
    int32_t nRespin = 0;     // respins or free spins won
    int32_t nFeature1 = 0;
    int32_t nFeature2 = 0;
    int32_t nFeature3 = 0;
    int32_t randph1 = 0;
    int32_t randph2 = 0;
    int32_t linewithJP = 0;
    int32_t competeWinner = 0;
    int32_t firstScrCnt = 0;
    int32_t specialLine1 = 0;
    int32_t specialLine2 = 0;
    int32_t specialLine3 = 0;

    // Visible symbols for the shared pay routines: entry row x 5 + reel; row 0
    // the stops, row 1 one position before each stop, row 2 one after.
    int32_t RR[15] = {};
    int32_t g_linewon[15] = {};
    int32_t compete[15] = {};
    int32_t randLine[15] = {};
    int32_t lineflag[15] = {};
    int32_t randNums[20] = {};
    int32_t onScrItem[25] = {};
    int32_t bnsSLine[75] = {};
    int32_t posSLine[75] = {};
    int32_t posSpecial[5] = {};
    int32_t posSpecial2[5] = {};
    int32_t posSpecial3[5] = {};
    int32_t bnsSpecial[5] = {};
    uint8_t beewaspInfo[13] = {};

    // The evaluation's own working state.
    int32_t rndNumIndex = 0; // the next number of a machine's number stream cut from the words
};

} // namespace QV_SERVER_NS
