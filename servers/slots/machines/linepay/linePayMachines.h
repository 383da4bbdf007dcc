// The machines of the line-pay engine: each a class over linePayMachine with
// its own spin rules; the tables they read are the data's.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

// Machine 8014's bonus sums (in coins a line) from the spin's words.
int32_t spavelnCircuitSum(const uint32_t* words);
int32_t spavelnAnglerSum(const uint32_t* words);

class mchSPAVELN final : public linePayMachine {
public:
    mchSPAVELN();
    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result) override;
    // The flag says whether feature amounts join nPay; returns the chest
    // amount.
    int32_t Spaveln_Payout(SpinContext& spin, bool addFeatures);

protected:
    void evaluate(SpinContext&, const tag_SLOTS_RESULT&) override {}

private:
    int32_t Spaveln_GetPayout(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const;
    static bool Spaveln_FeatureTest(SpinContext& spin, const uint32_t* sym, uint32_t feature, int line);
    const v2Table& PAYTABLE;
};

// Machine 8015's climb, packed two bits a step from the words in randLine,
// and its amount at betpl.
int32_t noskretClimbCode(SpinContext& spin);
int32_t getCliffPayout(SpinContext& spin, int32_t code);

class mchNOSKRET final : public linePayMachine {
public:
    mchNOSKRET();
    void PayoutNOSKRET(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    static void TestTalonMultiplier(SpinContext& spin, const uint32_t* sym, int line);
    static void TestFreeSpins(SpinContext& spin, const uint32_t* sym, int line);
    static void TestCliffBonus(SpinContext& spin, const uint32_t* sym, int line);
    const v2Table& paytable;
};

class mchGWOMBS final : public linePayMachine {
public:
    mchGWOMBS();
    void PayoutGWombs(SpinContext& spin, const tag_SLOTS_RESULT& result);
    // Half-word draws this spin has taken.
    int drawsUsed() const { return draws.used(); }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void FreeSpinTest(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line);
    int32_t Feature1Test(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line);
    int32_t GWombs_CalcFreeSpins(SpinContext& spin);
    int32_t CalcFeature1(SpinContext& spin);
    const v2Table& payt;
    halfWordDraw draws;
};

// Machine 8017's bonuses, from the words in randLine.
int32_t calcToppingsBonus(SpinContext& spin, int level);
int32_t toppingsPayout(int32_t value, int level);
void setWhipValues(SpinContext& spin, int whips);
int32_t calcCherryBonus(SpinContext& spin, int cherries);
int32_t dessertPayout(int dessert, int cherries);

class mchNIBZ final : public linePayMachine {
public:
    mchNIBZ();
    void PayoutNIBZ(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayNIBZ(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const;
    static void scatterWHIP(SpinContext& spin);
    static void scatterCHERRY(SpinContext& spin);
    const v2Table& paytable;
};

// Machine 8016's adjacent run of a symbol (rows of the longest run in out,
// -1 elsewhere; its length), its drawn bonus value, and its meter.
int CalcAdjacentScatter(SpinContext& spin, uint32_t symbol, int32_t* out);
int32_t getBonusValue(SpinContext& spin, int level);
int32_t plukCreditCount();
int32_t plukFirecrackers();
// The meter as a whole, set to `m`; what it held before. A calculation plays
// the machine from an empty meter and gives the process's meter back after.
struct plukMeter {
    int32_t creditCount = 0;
    int32_t firecrackers = 0;
};
plukMeter swapPlukMeter(plukMeter m);

class mchPLUK final : public linePayMachine {
public:
    mchPLUK();
    void PayoutPLUK(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    static void scatters(SpinContext& spin);
    const v2Table& paytable;
};

// Machine 8018's vine climb from words 2-9 of randLine: the total before
// the bet, the vines in bnsSpecial.
int32_t setVinesValues(SpinContext& spin);

class mchKELDRIP final : public linePayMachine {
public:
    mchKELDRIP();
    void PayoutKELDRIP(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayKELDRIP(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const;
    static void scatterTREE(SpinContext& spin);
    const v2Table& paytable;
};

class mchWEVORKA final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x10000000;
    mchWEVORKA();
    void PayoutWEVORKA(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    static void VideoBonus2Test(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line);
    static void scatterWallets(SpinContext& spin);
    const v2Table& payt;
};

// Machine 8020's thief bonus for k thief-catching symbols among the three
// (words from randLine; coins), its awards and hideout multipliers.
int32_t calcThiefBonus(SpinContext& spin, int k);
int32_t getThiefAward(int suspect);
int32_t getHideoutMult(int hideout);

class mchDORPATINK final : public linePayMachine {
public:
    mchDORPATINK();
    void PayoutDORPATINK(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDORPATINK(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const;
    const v2Table& paytable;
};

class mchQYB final : public linePayMachine {
public:
    mchQYB();
    void PayoutQYB(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayQYB(SpinContext& spin, const uint32_t* sym, int line) const;
    static void TestBoneGrinderWindFall(SpinContext& spin);
    const v2Table& paytable;
};

// Machine 8027's spore multiplier: word i of randLine mod 9 + 1.
int32_t getSporeMult(SpinContext& spin, int i);

class mchPIMMROT final : public linePayMachine {
public:
    mchPIMMROT();
    // 139: the spores this player plants for the next spin.
    void UpdateSomeValues(int sub, int spores, int, int, int) override;
    void PayoutPIMMROT(SpinContext& spin);
    int32_t sporesPlanted() const { return g_NumSporesPlanted; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayPIMMROT(SpinContext& spin, const uint32_t* sym, int line) const;
    void testMushroomScatter(SpinContext& spin);
    const v2Table& paytable;
    int32_t g_NumSporesPlanted = 0;
};

// Machine 8019's grab awards, its value level from word 0 and its banana
// multiplier (words from randLine).
extern const int32_t finalValues[7][4];
int vuskoValueLevel(int32_t word0);
int32_t setMonkeyValues(SpinContext& spin);

class mchVUSKO final : public linePayMachine {
public:
    mchVUSKO();
    // 130 forgets this player's recorded moves, 131 records a stack, 132 a grab.
    void UpdateSomeValues(int sub, int, int, int, int) override;
    void PayoutVUSKO(SpinContext& spin);
    int recordedMoves() const { return g_StackClientMsgIndex; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void LinePayVUSKO(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const;
    void playStackBonus(SpinContext& spin);
    static void scatterBananas(SpinContext& spin);
    const v2Table& paytable;
    int32_t g_StackClientMsgs[8] = {};
    int g_StackClientMsgIndex = 0;
};

// Machine 8025's printing stage limit from a word, and its puzzle amount
// (words from randLine).
int32_t brondivaxStageLimit(int stage, int32_t word);
int32_t calcPuzzleBonus(SpinContext& spin);

class mchBRONDIVAX final : public linePayMachine {
public:
    mchBRONDIVAX();
    // 133 clears this player's reported stage values, 134 sets one.
    void UpdateSomeValues(int sub, int stage, int value, int, int) override;
    void PayoutBRONDIVAX(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayBRONDIVAX(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
    int32_t g_PrintRoundValues[7] = {};
};

// Registers the line-pay machines whose data is embedded.
void registerLinePayMachines();

} // namespace QV_SERVER_NS
