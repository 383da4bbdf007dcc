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
    void CalcResult(tag_SLOTS_RESULT* result) override;
    // The flag says whether feature amounts join nPay; returns the chest
    // amount.
    int32_t Spaveln_Payout(bool addFeatures);

protected:
    void evaluate(const tag_SLOTS_RESULT&) override {}

private:
    int32_t Spaveln_GetPayout(const uint32_t* sym, int32_t bet, int line) const;
    static bool Spaveln_FeatureTest(const uint32_t* sym, uint32_t feature, int line);
    const v2Table& PAYTABLE;
};

// Machine 8015's climb, packed two bits a step from the words in randLine,
// and its amount at betpl.
int32_t noskretClimbCode();
int32_t getCliffPayout(int32_t code);

class mchNOSKRET final : public linePayMachine {
public:
    mchNOSKRET();
    void PayoutNOSKRET();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    static void TestTalonMultiplier(const uint32_t* sym, int line);
    static void TestFreeSpins(const uint32_t* sym, int line);
    static void TestCliffBonus(const uint32_t* sym, int line);
    const v2Table& paytable;
};

class mchGWOMBS final : public linePayMachine {
public:
    mchGWOMBS();
    void PayoutGWombs(const tag_SLOTS_RESULT& result);
    // Half-word draws this spin has taken.
    int drawsUsed() const { return draws.used(); }

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    void FreeSpinTest(const uint32_t* sym, const lineShape& shape, int line);
    int32_t Feature1Test(const uint32_t* sym, const lineShape& shape, int line);
    int32_t GWombs_CalcFreeSpins();
    int32_t CalcFeature1();
    const v2Table& payt;
    halfWordDraw draws;
};

// Machine 8017's bonuses, from the words in randLine.
int32_t calcToppingsBonus(int level);
int32_t toppingsPayout(int32_t value, int level);
void setWhipValues(int whips);
int32_t calcCherryBonus(int cherries);
int32_t dessertPayout(int dessert, int cherries);

class mchNIBZ final : public linePayMachine {
public:
    mchNIBZ();
    void PayoutNIBZ();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayNIBZ(const uint32_t* sym, int32_t bet, int line) const;
    static void scatterWHIP();
    static void scatterCHERRY();
    const v2Table& paytable;
};

// Machine 8016's adjacent run of a symbol (rows of the longest run in out,
// -1 elsewhere; its length), its drawn bonus value, and its meter.
int CalcAdjacentScatter(uint32_t symbol, int32_t* out);
int32_t getBonusValue(int level);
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
    void PayoutPLUK();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    static void scatters();
    const v2Table& paytable;
};

// Machine 8018's vine climb from words 2-9 of randLine: the total before
// the bet, the vines in bnsSpecial.
int32_t setVinesValues();

class mchKELDRIP final : public linePayMachine {
public:
    mchKELDRIP();
    void PayoutKELDRIP();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayKELDRIP(const uint32_t* sym, int32_t bet, int line) const;
    static void scatterTREE();
    const v2Table& paytable;
};

class mchWEVORKA final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x10000000;
    mchWEVORKA();
    void PayoutWEVORKA();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    static void VideoBonus2Test(const uint32_t* sym, const lineShape& shape, int line);
    static void scatterWallets();
    const v2Table& payt;
};

// Machine 8020's thief bonus for k thief-catching symbols among the three
// (words from randLine; coins), its awards and hideout multipliers.
int32_t calcThiefBonus(int k);
int32_t getThiefAward(int suspect);
int32_t getHideoutMult(int hideout);

class mchDORPATINK final : public linePayMachine {
public:
    mchDORPATINK();
    void PayoutDORPATINK();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDORPATINK(const uint32_t* sym, int32_t bet, int line) const;
    const v2Table& paytable;
};

class mchQYB final : public linePayMachine {
public:
    mchQYB();
    void PayoutQYB();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayQYB(const uint32_t* sym, int line) const;
    static void TestBoneGrinderWindFall();
    const v2Table& paytable;
};

// Machine 8027's spore multiplier: word i of randLine mod 9 + 1.
int32_t getSporeMult(int i);

class mchPIMMROT final : public linePayMachine {
public:
    mchPIMMROT();
    // 139: the spores this player plants for the next spin.
    void UpdateSomeValues(int sub, int spores, int, int, int) override;
    void PayoutPIMMROT();
    int32_t sporesPlanted() const { return g_NumSporesPlanted; }

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayPIMMROT(const uint32_t* sym, int line) const;
    void testMushroomScatter();
    const v2Table& paytable;
    int32_t g_NumSporesPlanted = 0;
};

// Machine 8019's grab awards, its value level from word 0 and its banana
// multiplier (words from randLine).
extern const int32_t finalValues[7][4];
int vuskoValueLevel(int32_t word0);
int32_t setMonkeyValues();

class mchVUSKO final : public linePayMachine {
public:
    mchVUSKO();
    // 130 forgets this player's recorded moves, 131 records a stack, 132 a grab.
    void UpdateSomeValues(int sub, int, int, int, int) override;
    void PayoutVUSKO();
    int recordedMoves() const { return g_StackClientMsgIndex; }

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    void LinePayVUSKO(const uint32_t* sym, int32_t bet, int line) const;
    void playStackBonus();
    static void scatterBananas();
    const v2Table& paytable;
    int32_t g_StackClientMsgs[8] = {};
    int g_StackClientMsgIndex = 0;
};

// Machine 8025's printing stage limit from a word, and its puzzle amount
// (words from randLine).
int32_t brondivaxStageLimit(int stage, int32_t word);
int32_t calcPuzzleBonus();

class mchBRONDIVAX final : public linePayMachine {
public:
    mchBRONDIVAX();
    // 133 clears this player's reported stage values, 134 sets one.
    void UpdateSomeValues(int sub, int stage, int value, int, int) override;
    void PayoutBRONDIVAX();

protected:
    void evaluate(const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayBRONDIVAX(const uint32_t* sym, int line) const;
    const v2Table& paytable;
    int32_t g_PrintRoundValues[7] = {};
};

// Registers the line-pay machines whose data is embedded.
void registerLinePayMachines();

} // namespace QV_SERVER_NS
