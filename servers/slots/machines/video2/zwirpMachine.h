// Machine 8001: nine coded lines; three 0x400 from reel 1 make a count-down
// line that pays a drawn amount, 0x40 on reels 1, 3 and 5 a review by drawn
// critics, 0x20 on reels 3 to 5 a ticket bonus (which may draw a review of
// its own). Every bonus draws from the spin's words copied into compete and
// onScrItem, where the client reads the drawn values back.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchZWIRP final : public video2Machine {
public:
    mchZWIRP();
    static constexpr uint32_t kCritic = 0x40, kTicket = 0x20;
    static constexpr int32_t kCountDownCode = 33;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void PayoutZWIRP(SpinContext& spin);
    const v2Table& payt;
};

// The bonus steps, over the words in compete and onScrItem.
void CountDownCalc(SpinContext& spin);
void scatterCL(SpinContext& spin);
void getReview(SpinContext& spin);
void getCriticsNumber(SpinContext& spin);
int32_t starTable(int32_t w);
int32_t fourstarTable(int32_t w);
void scatterTK(SpinContext& spin);
void ticketStubPay(SpinContext& spin);
int32_t pickAgain(int32_t v);
int32_t noRunBonus(int32_t v);

} // namespace QV_SERVER_NS
