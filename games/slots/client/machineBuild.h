// Building a machine from the server's layout: the client sprites, buttons,
// number and text displays, with the reels, meters and pay lines through
// the reels seam, and taking it all down again.
#pragma once

#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

// The drawing part of the set-up (steps 16 to 28 of the machine build), in
// the session's display.
void buildMachineSprites(SlotsSession& session, tag_SLOTS_MACHINEINFO& layout);
// Deletes every client sprite, reel and meter (session end).
void machineTeardown(SlotsSession& session);
// Module end: the idle dispatcher, its timers, the movers and the id map.
void machineModuleCleanup();

} // namespace slotsClientNS
