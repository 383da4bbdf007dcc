// slotmath scriptdata: a machine's data for its machine script, as the
// machine-script language's source, read from the very tables the server
// plays (strips, bet limits, request group, the line rows and the name of
// the line rule, which is ported by hand beside the server's own).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace slotmath {

// The generated source of one machine; false (and why) for a machine whose
// family has no export yet.
bool scriptData(uint32_t machineId, std::string& source, std::string& why);

// The machines that scriptData exports, in ascending id order.
std::vector<uint32_t> scriptDataMachines();

// The family folder of a machine's rules and evaluator ("classic",
// "sharedpay", "video", "video2", "twoway", "linepay"), empty for one
// without an export.
std::string scriptFamily(uint32_t machineId);

// The rule module the generated source includes ("rules/classic/X.mcs";
// a shared-pay machine's engine, "eval/sharedpay.mcs"), empty for a
// machine without an export.
std::string scriptRuleModule(uint32_t machineId);

// Whether the build ships a whole script for the machine: its family's
// evaluator, shell and the machine's rule module all exist under the
// script sources at scriptsDir.
bool scriptShipped(uint32_t machineId, std::string const& scriptsDir);

// A machine's whole script (its data, the sprite ids of its buttons and
// number displays by role, the shell), and where the client looks for the
// compiled script: "<pack>/<code, lower-cased>.mcb".
bool machineScript(uint32_t machineId, std::string& source, std::string& where, std::string& why);

// The sprites of the buttons a line-pay machine's player plays a bonus on
// the client with: the first five of its layout buttons (role, sprite id)
// that have no other role.
std::vector<int> bonusButtonSprites(std::vector<std::pair<std::string, int>> const& buttons);

} // namespace slotmath
