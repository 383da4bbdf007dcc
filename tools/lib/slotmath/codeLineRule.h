// A video machine's line rule written as code with no table of rows to read
// (2050, 7003), asked what chosen lines pay: the pay sheet lists its runs
// and the symbol roles find its wild and top symbol from the answers.
#pragma once

#include <cstdint>
#include <optional>

#include "videoFamily.h"

namespace slotmath {

class codeLineRule {
public:
    // The machine's rule when its lines are paid by a rule of code; nothing
    // for every other machine.
    static std::optional<codeLineRule> of(uint32_t machineId);

    // A bit to ask with: neither the blank nor the bit that stands for no
    // symbol after a run.
    static bool asks(uint32_t bit);

    // The reels a run may cover.
    int reels() const { return reelCount; }
    // What a line pays at one coin with `bit` on the first `n` reels and,
    // after them, a bit no strip carries (which a row's "anything" accepts
    // and no symbol's run does); reel `swapped` shows `with` instead. The
    // rule pays in a spin context of its own.
    int32_t pay(uint32_t bit, int n, int swapped = -1, uint32_t with = 0) const;

private:
    codeLineRule(QV_SERVER_NS::videoLineRule rule, int reels);

    QV_SERVER_NS::videoLineRule linePay;
    int reelCount;
};

} // namespace slotmath
