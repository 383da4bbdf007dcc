// The rulebook behind a class row's pay routine.
#include "payRules.h"
#include "sharedPayMachine.h"

namespace QV_SERVER_NS {

// Goes from id to class row to pay routine, then looks for that routine in the lists, so ids that
// share a routine, such as 2038 and 2051, get the same rulebook.
const payRulebook* sharedPayRulebookOf(uint32_t id)
{
    const sharedPayClass* c = findSharedPayClass(id);
    if (!c)
        return nullptr;
    using table = const payoutBook* (*)(size_t&);
    static const table kTables[] = {betplPayoutBooks,      bonusLinePayoutBooks, featurePayoutBooks,
                                    fixedAwardPayoutBooks, fourReelPayoutBooks,  multiLinePayoutBooks,
                                    sixSeriesPayoutBooks,  wildPayoutBooks};
    for (table t : kTables) {
        size_t n = 0;
        const payoutBook* rows = t(n);
        for (size_t i = 0; i < n; ++i)
            if (rows[i].payout == c->payout)
                return rows[i].book;
    }
    // The id has a class row, but no list names its routine; callers see the same null as for an
    // unknown id.
    return nullptr;
}

namespace {

// One search serves all four kinds of hook: the member pointer says which field to compare.
template <class Hook>
const ruleHookName* findHook(Hook hook, Hook ruleHookName::*field)
{
    using table = const ruleHookName* (*)(size_t&);
    static const table kTables[] = {wildHookNames,       fourReelHookNames, bonusLineHookNames, featureHookNames,
                                    fixedAwardHookNames, betplHookNames,    sixSeriesHookNames};
    for (table t : kTables) {
        size_t n = 0;
        const ruleHookName* rows = t(n);
        // A hook row leaves its other pointers null, so a null hook would match some unrelated
        // row; this test makes it find nothing.
        for (size_t i = 0; hook && i < n; ++i)
            if (rows[i].*field == hook)
                return &rows[i];
    }
    return nullptr;
}

} // namespace

// The argument's function type picks the overload, and with it the field searched.
const ruleHookName* findRuleHookName(lineHook step)
{
    return findHook(step, &ruleHookName::step);
}
const ruleHookName* findRuleHookName(rowTest test)
{
    return findHook(test, &ruleHookName::test);
}
const ruleHookName* findRuleHookName(bool (*plays)(SpinContext&, int))
{
    return findHook(plays, &ruleHookName::plays);
}
const ruleHookName* findRuleHookName(void (*routine)(SpinContext&))
{
    return findHook(routine, &ruleHookName::routine);
}

} // namespace QV_SERVER_NS
