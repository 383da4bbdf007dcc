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
// word) and the bankroll's two words by the coins' worth in cents. False,
// with nothing changed, when the two words could not hold the bankroll.
bool offsetCredit(std::int32_t coins, std::int32_t denomination, std::int32_t& credit, std::int32_t& units,
                  std::int32_t& billions);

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

    ScriptVM& vm;
    ScriptHost& host;
    ScriptWords words;
    HandleTable handles;
};

} // namespace slotsvm
