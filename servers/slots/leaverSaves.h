// The saves of players who leave, gathered while the journal is open and
// written together once the pass that saw them leave is over: a crowd that
// leaves at once costs one rewrite of the player and stream files, not one
// each. Their money and streams are in the journal before they are held
// here, so a crash before the write loses none of it.
#pragma once

#include <cstddef>

#include "playerFile.h"
#include "playerStreams.h"

namespace QV_SERVER_NS {

// Holds one leaver's record and streams (replacing an earlier save of the
// key) and arms the write for the end of the pass.
void queueLeaverSave(const PlayerRecord& record, const streamTable& streams);
// Writes what is held, in one rewrite of each file. False (logged) when a
// file could not be written. Called before anything reads those files.
bool flushLeaverSaves();
size_t leaverSavesHeld();

} // namespace QV_SERVER_NS
