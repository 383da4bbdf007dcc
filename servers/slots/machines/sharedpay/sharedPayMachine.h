// The classic machines whose spins a shared pay routine judges. Every one
// is the same small class: it reads the visible window off its strips,
// hands the pre-drawn words its features need to the pay routine, runs the
// routine and applies the machine's after-steps and jackpot step. What makes
// one machine differ from another is its row of the class table: id, reels,
// lines, bet, window, inputs, after-steps, pay routine; its strips,
// steering rows and picture pairs come from the data files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

enum class windowShape : uint8_t { centre3, centre4, grid3x3, grid4x3, grid5x3 };
// The bet word the pay routine reads.
enum class betWord : uint8_t { played, lines, betpl, betplLines };
// Where result word 0 (and word 1) go before the routine.
enum class wordInput : uint8_t { none, respin, feature1, feature2, randph1, randph2 };
enum class afterStep : uint8_t { none, timesRespin, plusRespin, plusFeature1 };

// The spin word a result word goes to; null for none.
int32_t SpinContext::*inputGlobal(wordInput in);

struct sharedPayClass {
    const char* code; // the class is "mch" + code
    uint32_t id;
    uint8_t reels;
    uint8_t nodes;
    uint8_t lines;
    uint16_t maxBet;
    betWord bet;
    windowShape window;
    wordInput word0, word1;
    afterStep after;
    int8_t perCount; // coins a count for plusRespin
    bool jackpot;
    void (*payout)(SpinContext&);
};

// The class table, ascending by id (85 rows); null for an unknown id.
const sharedPayClass* sharedPayClasses(size_t& count);
const sharedPayClass* findSharedPayClass(uint32_t id);

struct sharedPayData;
// The strips, steering rows and picture pairs of an id; null while the id
// has no data.
const sharedPayData* findSharedPayData(uint32_t id);

class sharedPayMachine : public SlotsMachine {
public:
    sharedPayMachine(const sharedPayClass& cls, const sharedPayData& data);

    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long layoutArg) override;
    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result) override;

    const sharedPayClass& machineClass() const { return c; }
    const sharedPayData& machineData() const { return data; }

    // The window of the result's stops into RR (only the machine's cells).
    void fillWindow(SpinContext& spin, const tag_SLOTS_RESULT& result) const;
    // The spin's judgement without the jackpot step: the window, the input
    // words, the pay routine and the after-step.
    void judge(SpinContext& spin, const tag_SLOTS_RESULT& result) const;

private:
    const sharedPayClass& c;
    const sharedPayData& data;
};

// Adds a factory maker for every id that has both a class row and data.
void registerSharedPayMachines();

// The pay routines, each in its rule file.
void PayoutZKMOLT(SpinContext& spin);
void PayoutZKSNUD(SpinContext& spin);
void PayoutZKGRONF(SpinContext& spin);
void PayoutZKRU(SpinContext& spin);
void PayoutZKWELTA(SpinContext& spin);
void PayoutPLUV(SpinContext& spin);
void PayoutVRAKOSH(SpinContext& spin);
void PayoutGRUX(SpinContext& spin);
void PayoutTROMB(SpinContext& spin);
void PayoutMORBEX(SpinContext& spin);
void PayoutGRIV(SpinContext& spin);
void PayoutQO(SpinContext& spin);
void PayoutNOXTU(SpinContext& spin);
void PayoutSNAVELT(SpinContext& spin);
void PayoutPZUNK(SpinContext& spin);
void PayoutDKQSEVN(SpinContext& spin);
void PayoutWIZLDKQ(SpinContext& spin);
void PayoutGVILM(SpinContext& spin);
void PayoutVASPRENK(SpinContext& spin);
void PayoutFRIM(SpinContext& spin);
void PayoutPLAVORK(SpinContext& spin);
void PayoutDWOMBA(SpinContext& spin);
void PayoutTKINS(SpinContext& spin);
void PayoutGLEVN(SpinContext& spin);
void PayoutNOXRIL(SpinContext& spin);
void PayoutPLOMIT(SpinContext& spin);
void PayoutKLEF(SpinContext& spin);
void PayoutQT3LUNT(SpinContext& spin);
void PayoutKWIB7A(SpinContext& spin);
void PayoutFLOQ(SpinContext& spin);
void PayoutKWIB7B(SpinContext& spin);
void PayoutKWIB7C(SpinContext& spin);
void PayoutKWIB7D(SpinContext& spin);
void PayoutKWIB7E(SpinContext& spin);
void PayoutKWIB7F(SpinContext& spin);
void PayoutKWIB7G(SpinContext& spin);
void PayoutSPUNDO(SpinContext& spin);
void PayoutORV(SpinContext& spin);
void PayoutPVILM(SpinContext& spin);
void PayoutPLIXUN(SpinContext& spin);
void PayoutSPAV(SpinContext& spin);
void PayoutTWEMB(SpinContext& spin);
void PayoutVASLUNT(SpinContext& spin);
void PayoutGVLUNT(SpinContext& spin);
void PayoutNZTRIV(SpinContext& spin);
void PayoutNZPO(SpinContext& spin);
void PayoutQFRIM(SpinContext& spin);
void PayoutQSPUNDO(SpinContext& spin);
void PayoutQTWEMBIS(SpinContext& spin);
void PayoutKLEFKIN(SpinContext& spin);
void PayoutPKWIB7(SpinContext& spin);
void PayoutBLIMT(SpinContext& spin);
void Payout3VZ(SpinContext& spin);
void PayoutZKDWEL(SpinContext& spin);
void PayoutKWIB74(SpinContext& spin);
void PayoutWEXFOC(SpinContext& spin);
void PayoutSPLURV(SpinContext& spin);
void PayoutPNSPLRV(SpinContext& spin);
void PayoutDKSPLRV(SpinContext& spin);
void PayoutNLUNT(SpinContext& spin);
void PayoutVASGRONT(SpinContext& spin);
void PayoutVASKWIB(SpinContext& spin);
void PayoutVASTELM(SpinContext& spin);
void PayoutBRLUNTS(SpinContext& spin);
void PayoutKORBL(SpinContext& spin);
void PayoutTOSKNX(SpinContext& spin);
void PayoutKWIBTOSK(SpinContext& spin);
void PayoutTOSKVSK(SpinContext& spin);
void PayoutFRABB(SpinContext& spin);
void PayoutTREVOLQ(SpinContext& spin);
void PayoutGEMKWIB(SpinContext& spin);
void PayoutDRAKWIB(SpinContext& spin);
void PayoutVIMKWAP(SpinContext& spin);
void PayoutSNELB(SpinContext& spin);
void PayoutKWIB7VN(SpinContext& spin);
void PayoutVLSPLRV(SpinContext& spin);
void PayoutNUBZOPH(SpinContext& spin);
void PayoutKLODRA7S(SpinContext& spin);
void PayoutXWZOPHY(SpinContext& spin);
void PayoutTROBNUL(SpinContext& spin);
void PayoutSKRANT7S(SpinContext& spin);
// One line of 6007: its five words at `coins` a line.
int32_t Payoutskrant7sperline(SpinContext& spin, int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4,
                              int32_t coins);

// A machine that pays line by line through a routine of its own: each
// line's row on every reel (0 the stops, 1 above, 2 below) and the routine
// that pays one line's five words at a bet a line. Null for other ids.
struct ownLineRules {
    const int8_t (*rows)[5];
    int lines;
    int32_t (*payLine)(SpinContext&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
};
const ownLineRules* ownLineRulesOf(uint32_t id);

} // namespace QV_SERVER_NS
