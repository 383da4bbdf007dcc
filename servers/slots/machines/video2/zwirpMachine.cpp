// The count-down, review and ticket bonuses. A second count-down line, or
// the ticket's own review, works on what the first left in the words: the
// client replays them from there.
#include "zwirpMachine.h"

#include <algorithm>

#include "codedLines.h"

namespace QV_SERVER_NS {

namespace {

// Bit r stands for reel r counted from 0: 0x15 is bits 0, 2 and 4, and 0x1C is bits 2, 3 and 4.
constexpr int kReelsOneThreeFive = 0x15, kReelsThreeToFive = 0x1C;
// Indexes into onScrItem. Six critics with two sets of ratings fill 3 to 14, so the ticket's words
// start at 15.
constexpr int kCritics = 0, kAgain = 1, kAgainIndex = 2, kRatings = 3;
constexpr int kTicketA = 15, kTicketB = 16, kTicketP2 = 17, kTicketKind = 18;

// The first bound above a reduced draw picks the value.
struct bound {
    int32_t below, value;
};

template <size_t N>
int32_t byBound(const bound (&t)[N], int32_t r)
{
    // Bounds are exclusive and must ascend: in kStars a draw of 2 fails 2 < 2, passes 2 < 7 and
    // gives 2.
    for (const bound& b : t)
        if (r < b.below)
            return b.value;
    return t[N - 1].value;
}

enum class ticketDraw : uint8_t { pick, noRun, fixed };

struct ticketRow {
    int32_t last; // highest r of the row
    int32_t T, K;
    ticketDraw draw;
    int32_t p1, p2; // the fixed rows' prizes
};

// Rows ascend by their inclusive last. The final one must reach 119, the top of a draw reduced by
// 120, because ticketStubPay uses the row it finds without testing for the end.
constexpr ticketRow kTickets[] = {
    {4, 2, 1, ticketDraw::pick, 0, 0},   {14, 5, 1, ticketDraw::pick, 0, 0},    {19, 10, 1, ticketDraw::pick, 0, 0},
    {43, 5, 0, ticketDraw::pick, 0, 0},  {51, 10, 0, ticketDraw::pick, 0, 0},   {59, 20, 0, ticketDraw::pick, 0, 0},
    {79, 0, 2, ticketDraw::noRun, 0, 0}, {109, 5, 0, ticketDraw::fixed, 0, 10}, {119, 10, 0, ticketDraw::fixed, 5, 0},
};

} // namespace

void CountDownCalc(SpinContext& spin)
{
    // nFeature3 is a flag on entry, set by the line callback, and the amount on return.
    if (spin.nFeature3 == 0)
        return;
    const int32_t a = reduceWord(spin.compete[0], 30), b = reduceWord(spin.compete[1], 12);
    spin.compete[0] = a <= 18 ? 1 : a <= 28 ? 2 : 5;
    spin.compete[1] = b <= 7 ? 0 : b <= 10 ? 2 : 5;
    spin.compete[2] = reduceWord(spin.compete[2], 2) == 1 ? 5 : 0;
    // The three values act as digits: reduced draws of 20, 5 and 1 become 2, 0 and 5, which pays
    // 205 times betpl.
    spin.nFeature3 = (100 * spin.compete[0] + 10 * spin.compete[1] + spin.compete[2]) * spin.betpl;
}

void scatterCL(SpinContext& spin)
{
    spin.nFeature1 = 0;
    if (scanScatter(spin, mchZWIRP::kCritic, spin.posSpecial, kReelsOneThreeFive, scatterMatch::equal) ==
        kReelsOneThreeFive) {
        spin.nFeature1 = 1;
        getReview(spin);
    }
}

void getReview(SpinContext& spin)
{
    const int32_t v = reduceWord(spin.onScrItem[kCritics], 10);
    spin.onScrItem[kCritics] = v <= 2 ? 3 : v <= 6 ? 4 : v <= 8 ? 5 : 6;
    getCriticsNumber(spin);
}

// Turns the drawn words into ratings in place and leaves their sum times the stake in nFeature1. A
// second set of n ratings is added only when the again draw succeeds and its index fits.
void getCriticsNumber(SpinContext& spin)
{
    // getReview leaves three to six critics; twice that many ratings fit
    // before the ticket's words.
    const int32_t n = std::clamp(spin.onScrItem[kCritics], 0, 6);
    if (reduceWord(spin.onScrItem[kAgain], 100) <= 16) {
        spin.onScrItem[kAgain] = 1;
    } else {
        spin.onScrItem[kAgain] = 0;
        spin.onScrItem[kAgainIndex] = 0;
    }
    bool again = false;
    int32_t m = -1;
    if (spin.onScrItem[kAgain] == 1) {
        m = reduceWord(spin.onScrItem[kAgainIndex], 9);
        spin.onScrItem[kAgainIndex] = m;
        // The index must fall before the last critic. With n = 4, an index of 1 gives a second
        // set, while 3 drops it and clears kAgainIndex, though kAgain stays 1.
        again = m + 1 < n;
        if (!again)
            spin.onScrItem[kAgainIndex] = 0;
    }
    const int32_t stake = codedStake(spin);
    spin.nFeature1 = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t& rating = spin.onScrItem[kRatings + i];
        // With a second set coming, critic m scores 0 in the first one.
        rating = again && i == m ? 0 : starTable(rating);
        spin.nFeature1 += rating * stake;
    }
    if (!again)
        return;
    for (int32_t j = 0; j < n; ++j) {
        int32_t& rating = spin.onScrItem[kRatings + n + j];
        rating = starTable(rating);
        spin.nFeature1 += rating * stake;
    }
    spin.onScrItem[kAgainIndex] = 1;
}

int32_t starTable(int32_t w)
{
    static constexpr bound kStars[] = {{2, 1}, {7, 2}, {12, 3}, {18, 4}, {23, 5}, {25, 6}, {27, 7}};
    const int32_t r = reduceWord(w, 30);
    // Reduced draws of 27 to 29 go on to the higher table, which reduces the same whole word
    // again, by 28.
    return r < 27 ? byBound(kStars, r) : fourstarTable(w);
}

int32_t fourstarTable(int32_t w)
{
    static constexpr bound kFourStars[] = {{7, 8}, {15, 9}, {20, 10}, {26, 15}, {28, 20}};
    return byBound(kFourStars, reduceWord(w, 28));
}

void scatterTK(SpinContext& spin)
{
    spin.nFeature2 = 0;
    if (scanScatter(spin, mchZWIRP::kTicket, spin.posSpecial2, kReelsThreeToFive, scatterMatch::equal) ==
        kReelsThreeToFive) {
        spin.nFeature2 = 1;
        ticketStubPay(spin);
    }
}

void ticketStubPay(SpinContext& spin)
{
    // Both words are read before anything is stored, since their slots are overwritten with prizes
    // below.
    const int32_t A = spin.onScrItem[kTicketA], B = spin.onScrItem[kTicketB];
    const int32_t r = reduceWord(A, 120);
    const ticketRow* row =
        std::find_if(std::begin(kTickets), std::end(kTickets), [r](const ticketRow& t) { return r <= t.last; });
    int32_t p1 = row->p1, p2 = row->p2;
    if (row->draw == ticketDraw::pick) {
        p1 = pickAgain(reduceWord(B, 5));
        p2 = pickAgain(reduceWord(A, 5));
    } else if (row->draw == ticketDraw::noRun) {
        p1 = noRunBonus(reduceWord(B, 4));
        p2 = noRunBonus(reduceWord(A, 4));
    }
    spin.onScrItem[kTicketKind] = row->K;
    // The review has to run before the sum below, which takes its nFeature1 when K is 2.
    if (row->draw == ticketDraw::noRun)
        getReview(spin);
    const int32_t stake = codedStake(spin);
    spin.onScrItem[kTicketA] = row->T * stake;
    spin.onScrItem[kTicketB] = p1 * stake;
    spin.onScrItem[kTicketP2] = p2 * stake;
    // K decides what joins T: 1 adds the first prize, 2 the review, 0 nothing. With r = 10 (T 5, K
    // 1) and B reducing to 3, the ticket pays 5 + 10 = 15 stakes.
    spin.nFeature2 = spin.onScrItem[kTicketA];
    if (row->K == 1)
        spin.nFeature2 += spin.onScrItem[kTicketB];
    if (row->K == 2)
        spin.nFeature2 += spin.nFeature1;
}

int32_t pickAgain(int32_t v)
{
    return v < 3 ? 5 : v == 3 ? 10 : 20;
}

int32_t noRunBonus(int32_t v)
{
    return v < 3 ? 5 : 10;
}

mchZWIRP::mchZWIRP() : video2Machine(8001), payt(table("payt")) {}

void mchZWIRP::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 3, spin.compete);
    // Seventeen words fill onScrItem 0 to 16; slots 17 and 18 are written by ticketStubPay alone.
    std::copy(result.words + 3, result.words + 20, spin.onScrItem);
    PayoutZWIRP(spin);
    // nFeature3 is left out here because the line callback already returned it as that line's pay.
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

void mchZWIRP::PayoutZWIRP(SpinContext& spin)
{
    payCodedLines(spin, payt, [&spin](int line, int32_t pay) {
        if (spin.lineflag[line] != kCountDownCode)
            return pay;
        for (int r = 0; r < 3; ++r)
            spin.posSpecial3[r] = kLinesCoded[line][r];
        // CountDownCalc returns at once on 0, so the flag must be set first.
        spin.nFeature3 = 1;
        spin.specialLine1 = line;
        CountDownCalc(spin);
        return spin.nFeature3;
    });
    // Critics come before the ticket: scatterCL clears nFeature1 and would wipe a review the
    // ticket had drawn.
    scatterCL(spin);
    scatterTK(spin);
}

} // namespace QV_SERVER_NS
