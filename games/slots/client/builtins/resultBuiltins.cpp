// The spin-result built-ins: the script takes the server's results in the
// order they came, peeks at the oldest, or drops them all.
#include "reelBuiltins.h"

#include "builtinBinding.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

// The oldest result's number and random words into the script's words.
void copyOldest(ClientScript& c, tag_SLOTS_RESULT const& r)
{
    if (c.words.g_seqId)
        *c.words.g_seqId = r.number;
    if (c.words.g_randnums)
        for (int i = 0; i < 20; ++i)
            c.words.g_randnums[i] = r.words[i];
}

void GetResultData(ClientScript& c)
{
    tag_SLOTS_RESULT const* r = oldestResult();
    if (!r)
        return;
    copyOldest(c, *r);
    dropOldestResult();
}

void PeekResultData(ClientScript& c)
{
    if (tag_SLOTS_RESULT const* r = oldestResult())
        copyOldest(c, *r);
}

void FlushResults(ClientScript&)
{
    FlushResultBuffer();
}
void ReadyForNextSpin(ClientScript& c)
{
    setResult(c, 1);
}

constexpr builtinBinding kResultBuiltins[] = {
    {"GetResultData", GetResultData},
    {"PeekResultData", PeekResultData},
    {"FlushResultBuffer", FlushResults},
    {"ReadyForNextSpin", ReadyForNextSpin},
};

} // namespace

bool callResultBuiltin(slotsvm::ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kResultBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
