// The first series of video machines, each its class table entry, its pay
// rows and its own feature code on the video engine.
#pragma once

#include <cstdint>
#include <memory>

#include "progressiveJackpot.h"
#include "video1Layout.h"
#include "videoEngine.h"

namespace QV_SERVER_NS {

// A ninth-line progressive: the jackpot every object of its id shares, its
// start time saved at every hit and when the machine is left.
class videoProgressive : public progressiveMachine<videoMachine> {
public:
    videoProgressive(uint32_t id, const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }

protected:
    // A line that pays jackpotPay a coin on the jackpot line wins the shared
    // jackpot in place of its coins: it pays nothing and marks the hit.
    static int32_t jackpotOrPay(SpinContext& spin, int line, int32_t pay, int jackpotLine, int32_t jackpotPay);
    // Clears the hit, then pays the played lines of line set A by the table,
    // each through jackpotOrPay.
    void payJackpotLines(SpinContext& spin, const lineTable& t, int jackpotLine, int32_t jackpotPay);
};

// Shopping, sandwich and crash features.
class mchWEXFOD final : public videoProgressive {
public:
    mchWEXFOD(const ReelNode* strips, const int32_t* steer);
    static constexpr uint32_t kStartValue = 50000000; // cents
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Cannon feature, a three-way bonus game chosen in advance, count scatter.
class mchZKFLANT final : public videoProgressive {
public:
    mchZKFLANT(const ReelNode* strips, const int32_t* steer);
    static constexpr uint32_t kStartValue = 10000000;
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Burger and boat-battle line features, exact-symbol scatter.
class mchGRUMDO final : public videoProgressive {
public:
    mchGRUMDO(const ReelNode* strips, const int32_t* steer);
    static constexpr uint32_t kStartValue = 10000000;
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// A board game opened on a line, a run scatter and a three-symbol pick.
class mchFELMRIX final : public videoProgressive {
public:
    mchFELMRIX(const ReelNode* strips, const int32_t* steer);
    static constexpr uint32_t kStartValue = 1000000;
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Scatter-feature machines without jackpots.
class mchKVE final : public videoMachine {
public:
    mchKVE(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchTOLVUK final : public videoMachine {
public:
    mchTOLVUK(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchDRILK final : public videoMachine {
public:
    mchDRILK(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Stork and episode line features, a love scatter on reels 2-4.
class mchVELM final : public videoMachine {
public:
    mchVELM(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Bottles broken on a line of three, sheriff's stars on reels 1, 3 and 5.
class mchPLORG final : public videoMachine {
public:
    mchPLORG(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Two pay tables a line, a burglar on the chosen reel, safes on reels 1, 3, 5.
class mchKWOBL final : public videoMachine {
public:
    mchKWOBL(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Six-row pay groups and a five-reel scatter feature of three prizes.
class mchGRUNTMB final : public videoMachine {
public:
    mchGRUNTMB(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchZUNKOTH final : public videoMachine {
public:
    mchZUNKOTH(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// A sub-game row of 7001: the masks of its three reels and its pay in
// multiples of the total bet; row 0 is the sub-game's top combination.
struct wizzbokSubRow {
    uint32_t mask[3];
    int32_t pay;
};

// Twenty lines and five sub-games, one behind each reel, each with a meter.
class mchWIZZBOK final : public videoMachine {
public:
    mchWIZZBOK(const ReelNode* strips, const int32_t* steer);
    ~mchWIZZBOK() override;
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    // The meters are the server's: the client's values are never taken.
    void UpdateSomeValues(int, int, int, int, int) override {}
    std::unique_ptr<tag_SLOTS_RESULT> ChangeConfiguration(int preset) override;
    static const lineTable& lines();
    // The rows of sub-game g (0-4, in reel order); null for another g.
    static const wizzbokSubRow* subGame(int g, int& count);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// The pick screen 2049 and 2050 share: the total (in total bets) of a drawn
// value 0-99999, the number of display entries a total has, and the entry a
// value shows (a row of the table: total, entry, count n, multiplier m, then
// the n values; null when the table lacks it).
int32_t pickTableTotal(int32_t v);
int pickTableEntries(int32_t total);
const int16_t* pickTableEntry(int32_t total, int32_t v);
// Trigger symbols on reels 1, 3 and 5 open the screen: prize (the drawn word
// on entry) becomes its total times the total bet, onScrItem the count, the
// multiplier and the shuffled values times the total bet; otherwise prize
// and onScrItem are 0.
void pickScreen(SpinContext& spin, int32_t& prize, uint32_t trigger);

// Left-to-right rows of two symbol families, balloons on a line, bottles
// opening the pick screen.
class mchTRINDL final : public videoMachine {
public:
    mchTRINDL(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Two rules a line with a wild on reels 2 and 4, a ticker on reels 2-4,
// stocks opening the pick screen.
class mchSWOBEL final : public videoMachine {
public:
    mchSWOBEL(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Runs anywhere on a line and a freight car on each reel.
class mchWENKIX final : public videoMachine {
public:
    mchWENKIX(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// A run scatter, a pick on reels 1, 3 and 5, a three-symbol prize.
class mchMORQUIL final : public videoMachine {
public:
    mchMORQUIL(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// 7001's twenty lines, then five more of 7002.
extern const lineShape kTwentyFiveLines[25];

// Twenty-five lines, a pick, two scatters, and free games on the second
// strips made by its own result maker.
class mchMORQUIL2 final : public videoMachine {
public:
    mchMORQUIL2(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    // Free-game results while free games are pending (bonusCounter holds them).
    std::unique_ptr<tag_SLOTS_RESULT> MakeResultItem(slotsRandom& draws, bool steer, int& c1, int& c2, int& c3,
                                                     int& spins) override;
    // 1 while free-game results are being made.
    uint32_t resultMode() const override;
    // One free game on the second strips.
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int* held) override;
    static const lineTable& lines();
    static const lineTable& freeGameLines();
    // The reels a row covers (the client's line display); 0 past the table.
    static int32_t rowCount(bool mainGame, int row);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Four reels, a pick on a line, tokens shown to the client, and a second
// strip set chosen by the client; a result marked as a respin plays the
// second strips over a tenfold table.
class mchPRUDO final : public videoMachine {
public:
    mchPRUDO(const ReelNode* strips, const int32_t* steer);
    // Always the main strips, whichever set plays.
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override;
    // 0 the main strips, 1 the second; any other value changes nothing.
    void ReloadReelStrip(int set) override;
    // The strip set in play.
    uint32_t resultMode() const override;
    // A line's pay at one coin over four symbols (the pick row pays 0 here:
    // its prize is the spin's, not the line's).
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);
    static int32_t respinLinePay(const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Divers fetching prizes, a three-symbol award and a dive competition: one
// routine over each machine's own symbols and tables.
struct diverDesign;
class diverMachine : public videoMachine {
public:
    diverMachine(const diverDesign& d, const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    // The first table, the same on both machines.
    static const lineTable& firstTable();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const diverDesign& design;
};

class mchQVQ final : public diverMachine {
public:
    mchQVQ(const ReelNode* strips, const int32_t* steer);
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);
    static const lineTable& secondTable();
};

class mchVRUN final : public diverMachine {
public:
    mchVRUN(const ReelNode* strips, const int32_t* steer);
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);
    static const lineTable& secondTable();
};

// Four reels: darts on a line, falling bottles and mugs on adjacent reels.
class mchGLUNT final : public videoMachine {
public:
    mchGLUNT(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    // The pay of a line's four symbols (the fifth is not looked at).
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// 3006's burgers and 3008's bottles: three to five prizes by whether the
// line's reels 4 and 5 carry the bit too, each x betpl into bnsSpecial
// (firstScrCnt the count); returns their sum.
int32_t burgerPrizes(SpinContext& spin, int32_t word, uint32_t s4, uint32_t s5, uint32_t bit);

// Two pay tables a line, abductions on the chosen reel, a landing zone and
// a race of abductors.
class mchKNURB final : public videoMachine {
public:
    mchKNURB(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Halo tosses into a prize bin on a line of three, a run scatter.
class mchSTIVOR final : public videoMachine {
public:
    mchSTIVOR(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Respin machines: the spin driver plays the respins they announce.
class mchFLEMB final : public videoMachine {
public:
    mchFLEMB(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchSPRAVOL final : public videoMachine {
public:
    mchSPRAVOL(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static int32_t linePay(SpinContext& spin, const uint32_t* symbols);

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchMAVRET final : public videoMachine {
public:
    mchMAVRET(const ReelNode* strips, const int32_t* steer);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return video1MachineInfo(*this); }
    static const lineTable& lines();
    // A respin: reels whose held entry is not 0 keep their window.
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int* held) override;

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

// Pay rows by span: mask m on `count` reels from reel `first` (0-based),
// anything elsewhere. X(m, k, p): the first k reels.
constexpr payRow spanRow(uint32_t m, int first, int count, int32_t pay)
{
    payRow r{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, pay};
    for (int i = first; i < first + count && i < kVideoReels; ++i)
        r.mask[i] = m;
    return r;
}
constexpr payRow X(uint32_t m, int k, int32_t pay)
{
    return spanRow(m, 0, k, pay);
}

// Whether all five symbols carry the bit.
inline bool allCarry(const uint32_t* s, uint32_t bit)
{
    return (s[0] & bit) && (s[1] & bit) && (s[2] & bit) && (s[3] & bit) && (s[4] & bit);
}

// Adds every first-series video machine to the machine factory.
void registerVideo1Machines();

} // namespace QV_SERVER_NS
