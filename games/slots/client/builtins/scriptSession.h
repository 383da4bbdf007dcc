// The session a script runs for. The session's script says so as it is
// made (runInSession); a built-in takes its session, the session's parts and
// the built-ins' caches from the script it runs in, never from the running
// client. A script that runs for no session (a tool's, a test's) answers
// null, and its built-ins then do nothing or give their default.
#pragma once

#include "clientTable.h"

namespace slotsvm {
class ScriptInput;
}

namespace slotsClientNS {

struct SlotsSession;
struct sessionParts;
struct builtinCaches;
struct tag_SLOTS_USERINFO_LOC;
struct tag_SLOTS_MACHINEINFO_LOC;

// Makes `s` the session the script runs for (null: none).
void runInSession(slotsvm::ClientScript& c, SlotsSession* s);
// The session the script runs for; null when it runs for none.
SlotsSession* sessionOf(slotsvm::ClientScript const& c);
// Its display parts, the built-ins' caches, its user information and its
// built machine's layout: null without a session (or, for the layout,
// while no machine is built).
sessionParts* partsOf(slotsvm::ClientScript const& c);
builtinCaches* cachesOf(slotsvm::ClientScript const& c);
tag_SLOTS_USERINFO_LOC* userinfoOf(slotsvm::ClientScript const& c);
tag_SLOTS_MACHINEINFO_LOC* machinfoOf(slotsvm::ClientScript const& c);
// The input handler that drives the script; null for a script that is not
// a session's.
slotsvm::ScriptInput* inputOf(slotsvm::ClientScript& c);

} // namespace slotsClientNS
