// The rulebook behind a class row's pay routine.
#include "payRules.h"
#include "sharedPayMachine.h"

namespace QV_SERVER_NS {

const payRulebook* sharedPayRulebookOf(uint32_t id)
{
    const sharedPayClass* c = findSharedPayClass(id);
    if (!c)
        return nullptr;
    using table = const payoutBook* (*)(size_t&);
    static const table kTables[] = {betplPayoutBooks, bonusLinePayoutBooks, featurePayoutBooks, fixedAwardPayoutBooks, fourReelPayoutBooks, multiLinePayoutBooks, sixSeriesPayoutBooks, wildPayoutBooks};
    for (table t : kTables) {
        size_t n = 0;
        const payoutBook* rows = t(n);
        for (size_t i = 0; i < n; ++i)
            if (rows[i].payout == c->payout)
                return rows[i].book;
    }
    return nullptr;
}

} // namespace QV_SERVER_NS
