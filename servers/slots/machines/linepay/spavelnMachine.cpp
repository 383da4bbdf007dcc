// Machine 8014: two-way lines without a wild, an angler-fish and a circuit
// bonus on reels 1, 3 and 5 of a line, and a treasure-chest scatter. Its
// words travel through onScrItem, which the payout saves before clearing.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

// Pays the lines and, in place of a line pay, the angler or circuit award when reels 1, 3 and 5 of
// a line carry that symbol; a chest count over the window comes last. CalcResult passes the
// eighteen words through onScrItem, and Spaveln_Payout copies them out before it clears that array
// for the line wins. Each line bonus is drawn once a spin and paid on every line that has it, and
// the angler, circuit and chest draws all start from word 0.
constexpr uint32_t kAngler = 0x40, kCircuit = 0x80, kChest = 0x100;
// bnsSLine is split into three planes of 25 entries, one entry a line in each, starting at 0, 25
// and 50.
constexpr int kFeatureCode = 13, kPlane2 = 25, kPlane3 = 50;

// Scales seven bits to 1-99: 0 gives 1, 64 gives 50 and 127 gives 99. Groups 0 to 3 fit in one
// word.
int32_t bulbValue(uint32_t word, int group)
{
    return int32_t(((word >> (7 * group)) & 0x7F) * 98 / 127 + 1);
}

} // namespace

int32_t spavelnCircuitSum(const uint32_t* w)
{
    static constexpr int32_t kBreaks[19] = {800, 700, 600, 500, 300, 200, 150, 100, 75, 50,
                                            40,  35,  30,  25,  4,   3,   2,   1,   0};
    int32_t bulbs[20];
    for (int k = 1; k <= 5; ++k)
        for (int j = 0; j < 4; ++j)
            bulbs[4 * (k - 1) + j] = bulbValue(w[k], j);
    int32_t r = int32_t((w[0] & 0x7FFF) % 1000);
    int count = 1;
    // A lower draw lights more bulbs: r = 450 is below 800, 700, 600 and 500 but not 300, so five
    // are lit. The count stops at 19.
    while (count < 19 && r < kBreaks[count - 1])
        ++count;
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bulbs[i];
    // Each full five bulbs has its own five bits of word 0, above the fifteen used for the count,
    // and adds 100 when they hold a multiple of 5. Nineteen bulbs give three such chances.
    for (int i = 0; i < count / 5; ++i)
        sum += ((w[0] >> (15 + 5 * i)) & 0x1F) % 5 == 0 ? 100 : 0;
    return sum;
}

int32_t spavelnAnglerSum(const uint32_t* w)
{
    // Marked fish are shown differently but pay their value all the same.
    int count = int((w[0] & 0x3FF) % 3 + 4);
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bulbValue(w[1 + i / 3], i % 3);
    return sum;
}

mchSPAVELN::mchSPAVELN() : linePayMachine(8014), PAYTABLE(table("PAYTABLE")) {}

void mchSPAVELN::CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result)
{
    if (!result)
        return;
    fillVideoWindow(spin, *this, *result);
    std::copy(result->words, result->words + 18, spin.onScrItem);
    Spaveln_Payout(spin, true);
}

int32_t mchSPAVELN::Spaveln_GetPayout(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(PAYTABLE, sym, code);
    if (!row)
        return 0;
    int32_t pay = row->pay * bet;
    spin.bnsSLine[line] = code;
    // A code above 5 is stored as its distance from 10, so code 8 leaves 2; lower codes leave 0.
    spin.bnsSLine[kPlane2 + line] = code > 5 ? 10 - code : 0;
    spin.bnsSLine[kPlane3 + line] = 0;
    // The extra 10000 is a flat amount that is not multiplied by the bet, and it needs a bet of
    // exactly 10 a line.
    if (code == 5 && (sym[0] & 0x1) && bet == 10)
        pay += 10000;
    return pay;
}

// Writes the line's entries even when the test fails. The order of calls in Spaveln_Payout relies
// on this: the angler test, the circuit test and then Spaveln_GetPayout each overwrite what the
// one before left.
bool mchSPAVELN::Spaveln_FeatureTest(SpinContext& spin, const uint32_t* sym, uint32_t feature, int line)
{
    spin.bnsSLine[line] = 0;
    spin.bnsSLine[kPlane2 + line] = -1;
    if (sym[0] != feature || sym[2] != feature || sym[4] != feature)
        return false;
    spin.bnsSLine[line] = kFeatureCode;
    spin.bnsSLine[kPlane2 + line] = 0;
    return true;
}

int32_t mchSPAVELN::Spaveln_Payout(SpinContext& spin, bool addFeatures)
{
    uint32_t w[18];
    // Has to run before the fill of onScrItem below, which would wipe the words.
    for (int i = 0; i < 18; ++i)
        w[i] = uint32_t(spin.onScrItem[i]);
    spin.bJackpotHit = spin.bHighestPay = 0;
    spin.linewithJP = -1;
    spin.nFeature1 = spin.nFeature2 = spin.nFeature3 = 0;
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
    std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), -1);
    int32_t angler = 0, circuit = 0;
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(spin, data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        int32_t pay = 0;
        if (Spaveln_FeatureTest(spin, sym, kAngler, line)) {
            // nFeature3 counts the angler lines. The first one draws the sum and later ones reuse
            // it; nFeature2 does the same for the circuit.
            if (spin.nFeature3++ == 0)
                angler = spavelnAnglerSum(w) * spin.betpl;
            pay = angler;
            spin.bnsSLine[kPlane3 + line] = 3;
        } else if (Spaveln_FeatureTest(spin, sym, kCircuit, line)) {
            if (spin.nFeature2++ == 0)
                circuit = spavelnCircuitSum(w) * spin.betpl;
            pay = circuit;
            spin.bnsSLine[kPlane3 + line] = 2;
        } else {
            pay = Spaveln_GetPayout(spin, sym, spin.betpl, line);
            spin.onScrItem[line] = pay;
            spin.nPay += pay;
            continue;
        }
        spin.onScrItem[line] = pay;
        // Without addFeatures the award still shows in onScrItem but stays out of nPay.
        if (addFeatures)
            spin.nPay += pay;
    }
    spin.nFeature1 = countShown(spin, kChest);
    if (spin.nFeature1 <= 2) {
        spin.nFeature1 = 0;
        return 0;
    }
    // Between 2 and 10 times the total bet: a first word of 13 gives 13 % 9 + 2 = 6. The amount is
    // returned whether or not it was added to nPay.
    int32_t chest = int32_t(w[0] % 9 + 2) * spin.betpl * spin.lines;
    if (addFeatures)
        spin.nPay += chest;
    return chest;
}

} // namespace QV_SERVER_NS
