// The client built-in table (CALL of kind 3): 247 rows in the order of
// builtins.def, the calling convention (argument words 1.., result word 63,
// argument lists and word arrays read through checked script addresses),
// the script event entry ScriptOnEvent, and the requests to leave.
#pragma once

#include <cstdint>
#include <vector>

#include "globalBinding.h"
#include "scriptHandles.h"
#include "scriptHost.h"
#include "scriptVm.h"

namespace slotsvm {

class ClientScript;
using ClientFunc = void (*)(ClientScript&);

// Table entry n; donothing for an empty row and for n outside the table.
ClientFunc getclientfunc(std::int64_t n);
void donothing(ClientScript&);

// OffsetCredit's move of the figures: the credit by `coins` (wrapping as a
// word) and the bankroll by the coins' worth in cents. False, with nothing
// changed, when the script's two bankroll words could not hold the result.
bool offsetCredit(std::int32_t coins, std::int32_t denomination, std::int32_t& credit, qvMoney::Money& bankroll);

// The client side of the running script.
class ClientScript : public ClientTable {
public:
    ClientScript(ScriptVM& vm, ScriptHost& host);
    ~ClientScript() override;

    void call(ScriptVM& vm, std::uint32_t index) override;

    // Raises script event (kind, id), then honours the session's requests to
    // quit or to go back to the lobby. True when a handler was registered.
    bool ScriptOnEvent(std::uint32_t kind, std::int32_t id);

    // Argument forms: the list of words 1..word 63, and the word array of
    // word 1 words at the address in word 2. A bad count or address gives
    // false: the built-in then does nothing.
    bool argumentList(std::vector<std::int32_t>& out) const;
    bool argumentArray(std::vector<std::int32_t>& out) const;

    // What the script runs for: an object of the client that made it, with
    // a tag naming its kind, which the client sets and reads back; the
    // script side never looks inside. `runsFor(kind)` is null when the
    // script runs for nothing or for an object of another kind.
    void runFor(void const* kind, void* object)
    {
        forKind = object ? kind : nullptr;
        forObject = object;
    }
    void* runsFor(void const* kind) const { return kind && forKind == kind ? forObject : nullptr; }

    ScriptVM& vm;
    ScriptHost& host;
    ScriptWords words;
    HandleTable handles;

private:
    void const* forKind = nullptr;
    void* forObject = nullptr;
};

} // namespace slotsvm
