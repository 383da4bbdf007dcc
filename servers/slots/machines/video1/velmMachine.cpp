// Stork and episode line features and a love scatter on reels 2-4. The
// episode tables are authored data (rows of key, prize count, prizes), read
// from the machine's data file.
#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

// A line feature needs its bit on reels 1 to 3 of a line. kLove is a mask of three bits, 0x400,
// 0x800 and 0x1000.
constexpr uint32_t kStork = 0x10;
constexpr uint32_t kEpisode = 0x200;
constexpr uint32_t kLove = 0x1C00;

constexpr payRow kRows[] = {
    X(0x2, 5, 2500),  X(0x2, 4, 100),  X(0x2, 3, 50),   X(0x4, 5, 250),  X(0x4, 4, 50),  X(0x4, 3, 25),
    X(0x8, 5, 250),   X(0x8, 4, 50),   X(0x8, 3, 25),   X(0xE, 5, 100),  X(0xE, 4, 40),  X(0xE, 3, 5),
    X(0x1, 5, 10000), X(0x1, 4, 1000), X(0x21, 5, 150), X(0x41, 5, 150), X(0x1, 3, 50),  X(0x81, 5, 50),
    X(0x101, 5, 50),  X(0x21, 4, 25),  X(0x21, 3, 10),  X(0x41, 4, 25),  X(0x41, 3, 10), X(0x81, 4, 10),
    X(0x81, 3, 5),    X(0x101, 4, 10), X(0x101, 3, 5),  X(0x1, 2, 5),    X(0x1, 1, 2),
};
constexpr lineTable kTable{kRows, int(std::size(kRows)), 10000};

// Pairs of cumulative key and prize, with keys rising to 100 here and to 1000 in the love table.
// The three stork tables must stay equally long, because storkFeature takes the row count from
// stork3prob for all of them.
constexpr int16_t stork3prob[] = {15, 10, 40, 15, 65, 20, 85, 25, 90, 35, 95, 45, 100, 50};
constexpr int16_t stork4prob[] = {10, 25, 30, 35, 50, 40, 70, 50, 80, 75, 90, 90, 100, 100};
constexpr int16_t stork5prob[] = {5, 50, 15, 75, 25, 100, 40, 125, 60, 150, 80, 175, 100, 200};
constexpr int16_t lovefeatureprob[] = {20,  1,  80,  2,  200, 3,  330, 4,  460, 5,  580, 6,  690,  7,  790, 8,  850, 9,
                                       900, 10, 920, 12, 940, 14, 950, 16, 960, 18, 965, 20, 970,  25, 975, 30, 980, 35,
                                       985, 40, 990, 50, 992, 60, 994, 70, 996, 80, 998, 90, 1000, 100};

// The episode tables by kind (1: the jury, 2: the widow) and trigger length.
constexpr const char* kEpisodeTables[2][3] = {
    {"tv3infidelityjuryprob", "tv4infidelityjuryprob", "tv5infidelityjuryprob"},
    {"tv3blackwidowprob", "tv4blackwidowprob", "tv5blackwidowprob"},
};

// The caller has already checked reels 1 to 3. A symbol on reel 5 counts only if reel 4 has it
// too; otherwise the length stays 3.
int triggerLength(uint32_t s4, uint32_t s5, uint32_t bit)
{
    if ((s4 & bit) && (s5 & bit))
        return 5;
    return (s4 & bit) ? 4 : 3;
}

// Replaces the random word in nFeature1 with the prize. With four storks a draw of 60 falls
// between the keys 50 and 70 and gives 50, so 150 at betpl 3.
void storkFeature(SpinContext& spin, uint32_t s4, uint32_t s5)
{
    spin.firstScrCnt = triggerLength(s4, s5, kStork);
    const int16_t* table = spin.firstScrCnt == 5 ? stork5prob : spin.firstScrCnt == 4 ? stork4prob : stork3prob;
    spin.nFeature1 = weightedDraw(spin.nFeature1, table, int(std::size(stork3prob) / 2), 2, 100)[1] * spin.betpl;
}

void velmserialFeature(SpinContext& spin, uint32_t s4, uint32_t s5)
{
    // The three equally spaced choices do not map evenly to the two kinds: 0 and 1 both read the
    // jury tables, and only 2 reads the widow's.
    spin.randph1 = reduceWord(spin.randph1, 3);
    const int choice = spin.randph1 + 1;
    const int length = triggerLength(s4, s5, kEpisode);
    const videoTable& t = videoTableOf(3007, kEpisodeTables[choice == 3 ? 1 : 0][length - 3]);
    // The word is saved because nFeature2 becomes the running sum of the prizes. Zeroing it before
    // the row check means an empty table pays nothing.
    const int32_t word = spin.nFeature2;
    spin.nFeature2 = 0;
    if (t.rows < 1)
        return;
    const int16_t* row = weightedDraw(word, t.values, t.rows, t.width, 120);
    // The count comes from the data file, so it is held to the prize columns the row really has
    // and to 24, which keeps the writes at or below onScrItem[24].
    int n = std::min<int>(row[1], std::min(t.width - 2, 24));
    spin.onScrItem[0] = n;
    // Item 0 holds the count and the prizes follow it. A row with prizes 10, 20 and 30 at betpl 2
    // shows 20, 40 and 60 and adds up to 120.
    for (int i = 0; i < n; ++i) {
        spin.onScrItem[1 + i] = row[2 + i] * spin.betpl;
        spin.nFeature2 += spin.onScrItem[1 + i];
    }
}

// Mask bits 1 to 3 stand for reels 2 to 4, and all three must show a love symbol. The prize
// multiplies the total bet, unlike the line features, which use betpl.
void scatterLV(SpinContext& spin)
{
    if (scanScatter(spin, kLove, spin.posSpecial, 0b01110) != 0b01110) {
        spin.nFeature3 = 0;
        return;
    }
    spin.nFeature3 =
        weightedDraw(spin.nFeature3, lovefeatureprob, int(std::size(lovefeatureprob) / 2), 2, 1000)[1] * totalBet(spin);
}

} // namespace

mchVELM::mchVELM(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3007), strips, steer) {}
const lineTable& mchVELM::lines()
{
    return kTable;
}

void mchVELM::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // The words are parked in the fields that will later hold the prizes, so this has to precede
    // the line pass and the scatter.
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    spin.nFeature3 = result.words[2];
    spin.randph1 = result.words[3];
    // Each feature plays once, for the first line that triggers it. A second run would take the
    // finished prize in nFeature1 or nFeature2 for a random word.
    bool stork = false, episode = false;
    payVideoLines(spin, kLineSetA, videoInfo().lines, [&](int line, const uint32_t* s) {
        int32_t pay = firstMatchPay(spin, kTable, s, spin.betpl);
        if (!stork && (s[0] & kStork) && (s[1] & kStork) && (s[2] & kStork)) {
            stork = true;
            for (int32_t& p : spin.posSpecial2)
                p = -1;
            storkFeature(spin, s[3], s[4]);
            // storkFeature has just set firstScrCnt, so it must be called before this loop; reels
            // beyond that length keep the -1 written above.
            for (int r = 0; r < spin.firstScrCnt; ++r)
                spin.posSpecial2[r] = kLineSetA[line][r];
            spin.specialLine1 = line;
        }
        if (!episode && (s[0] & kEpisode) && (s[1] & kEpisode) && (s[2] & kEpisode)) {
            episode = true;
            velmserialFeature(spin, s[3], s[4]);
        }
        return pay;
    });
    scatterLV(spin);
    // Without a trigger the field still holds its random word, which would otherwise be added to
    // the win below.
    if (!stork)
        spin.nFeature1 = 0;
    if (!episode)
        spin.nFeature2 = 0;
    spin.nPay += spin.nFeature1 + spin.nFeature2 + spin.nFeature3;
}

// Only the tables compiled in here are listed; the episode tables are looked up by name through
// videoTableOf. Both arrays are static because the result points to them.
video1SourceTables velmMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"velm", &kTable}};
    static constexpr namedDrawTable kDraws[] = {
        namedDraw("stork3prob", stork3prob, 2),
        namedDraw("stork4prob", stork4prob, 2),
        namedDraw("stork5prob", stork5prob, 2),
        namedDraw("lovefeatureprob", lovefeatureprob, 2),
    };
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
