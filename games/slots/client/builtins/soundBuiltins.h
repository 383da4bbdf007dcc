// The sound built-ins of the client table: archive sounds played once,
// repeated while the calling script sleeps, or looped; sounds streamed from
// files the script names; stopping, retuning and asking after playing
// sounds; and the script's choice of the ambient sound. A script file name
// reaches the file layer only as a relative name without "..".
#pragma once

#include <cstdint>
#include <string>

#include "clientTable.h"

namespace slotsClientNS {

// Runs client built-in `index` when it is a sound built-in; false otherwise.
bool callSoundBuiltin(slotsvm::ClientScript& c, uint32_t index);

// Releases the disk sounds the script of `c` still holds (its memory goes).
void freeDiskSounds(slotsvm::ClientScript& c);

// A file name from a script that may reach the file layer.
bool acceptableScriptFile(slotsvm::ClientScript& c, int word, std::string& name);

} // namespace slotsClientNS
