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
// The bet global the pay routine reads.
enum class betWord : uint8_t { played, lines, betpl, betplLines };
// Where result word 0 (and word 1) go before the routine.
enum class wordInput : uint8_t { none, respin, feature1, feature2, randph1, randph2 };
enum class afterStep : uint8_t { none, timesRespin, plusRespin, plusFeature1 };

// The spin global a result word goes to; null for none.
int32_t* inputGlobal(wordInput in);

struct sharedPayClass {
    const char* code;  // the class is "mch" + code
    uint32_t id;
    uint8_t reels;
    uint8_t nodes;
    uint8_t lines;
    uint16_t maxBet;
    betWord bet;
    windowShape window;
    wordInput word0, word1;
    afterStep after;
    int8_t perCount;  // coins a count for plusRespin
    bool jackpot;
    void (*payout)();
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
    void CalcResult(tag_SLOTS_RESULT* result) override;

    const sharedPayClass& machineClass() const { return c; }
    const sharedPayData& machineData() const { return data; }

    // The window of the result's stops into RR (only the machine's cells).
    void fillWindow(const tag_SLOTS_RESULT& result) const;
    // The spin's judgement without the jackpot step: the window, the input
    // words, the pay routine and the after-step.
    void judge(const tag_SLOTS_RESULT& result) const;

private:
    const sharedPayClass& c;
    const sharedPayData& data;
};

// Adds a factory maker for every id that has both a class row and data.
void registerSharedPayMachines();

// The pay routines, each in its rule file.
void PayoutZKMOLT();
void PayoutZKSNUD();
void PayoutZKGRONF();
void PayoutZKRU();
void PayoutZKWELTA();
void PayoutPLUV();
void PayoutVRAKOSH();
void PayoutGRUX();
void PayoutTROMB();
void PayoutMORBEX();
void PayoutGRIV();
void PayoutQO();
void PayoutNOXTU();
void PayoutSNAVELT();
void PayoutPZUNK();
void PayoutDKQSEVN();
void PayoutWIZLDKQ();
void PayoutGVILM();
void PayoutVASPRENK();
void PayoutFRIM();
void PayoutPLAVORK();
void PayoutDWOMBA();
void PayoutTKINS();
void PayoutGLEVN();
void PayoutNOXRIL();
void PayoutPLOMIT();
void PayoutKLEF();
void PayoutQT3LUNT();
void PayoutKWIB7A();
void PayoutFLOQ();
void PayoutKWIB7B();
void PayoutKWIB7C();
void PayoutKWIB7D();
void PayoutKWIB7E();
void PayoutKWIB7F();
void PayoutKWIB7G();
void PayoutSPUNDO();
void PayoutORV();
void PayoutPVILM();
void PayoutPLIXUN();
void PayoutSPAV();
void PayoutTWEMB();
void PayoutVASLUNT();
void PayoutGVLUNT();
void PayoutNZTRIV();
void PayoutNZPO();
void PayoutQFRIM();
void PayoutQSPUNDO();
void PayoutQTWEMBIS();
void PayoutKLEFKIN();
void PayoutPKWIB7();
void PayoutBLIMT();
void Payout3VZ();
void PayoutZKDWEL();
void PayoutKWIB74();
void PayoutWEXFOC();
void PayoutSPLURV();
void PayoutPNSPLRV();
void PayoutDKSPLRV();
void PayoutNLUNT();
void PayoutVASGRONT();
void PayoutVASKWIB();
void PayoutVASTELM();
void PayoutBRLUNTS();
void PayoutKORBL();
void PayoutTOSKNX();
void PayoutKWIBTOSK();
void PayoutTOSKVSK();
void PayoutFRABB();
void PayoutTREVOLQ();
void PayoutGEMKWIB();
void PayoutDRAKWIB();
void PayoutVIMKWAP();
void PayoutSNELB();
void PayoutKWIB7VN();
void PayoutVLSPLRV();
void PayoutNUBZOPH();
void PayoutKLODRA7S();
void PayoutXWZOPHY();
void PayoutTROBNUL();
void PayoutSKRANT7S();
// One line of 6007: its five words at `coins` a line.
int32_t Payoutskrant7sperline(int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t coins);

// A machine that pays line by line through a routine of its own: each
// line's row on every reel (0 the stops, 1 above, 2 below) and the routine
// that pays one line's five words at a bet a line. Null for other ids.
struct ownLineRules {
    const int8_t (*rows)[5];
    int lines;
    int32_t (*payLine)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
};
const ownLineRules* ownLineRulesOf(uint32_t id);

} // namespace QV_SERVER_NS
