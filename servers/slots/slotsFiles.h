// The slots server's own files (the per-player file and the progressive
// start times) live in one data folder, "wubrikol" in the preferences folder,
// set once at start-up. Reads take a whole file; a write replaces the file
// through a temporary file that is flushed to disk and renamed into place, so
// a crash or a full disk leaves the old file whole. A damaged file is moved
// aside to a ".bad" name for the operator and treated as absent.
#pragma once

#include <cstddef>
#include <string>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

// scratch: a folder of a tool's own, removed when it is done (slotmath's);
// its saves skip the flushes to disk that a server's files need.
void setSlotsDataDir(const std::string& dir, bool scratch = false);
const std::string& slotsDataDir();
bool slotsDataIsScratch();
// The path of a file of the data folder.
std::string slotsDataPath(const char* name);

enum class fileRead { ok, missing, failed };

// Reads the whole file into out. missing: no such file; failed: why says the
// system's reason.
fileRead readWholeFile(const std::string& path, std::string& out, std::string& why);

// Replaces the file's content with bytes (creating its folder when needed),
// the new file made with the given permissions (the owner's alone unless
// asked: money and chat are nobody else's business); false with the reason
// in why, the old file untouched.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& why, unsigned mode = 0600);

// Removes what saves cut short (the host killed, the disk full) left in the
// data folder: the temporary files of replaceFile, "<name>.tmp.<process>.
// <count>.<8 hex digits>". Run at start with the folder held, when no save
// of this run is under way; each removal is logged. The number removed.
size_t removeSaveLeftovers();

// Renames a damaged file to the first free name of "<path>.bad",
// "<path>.bad1", ...; returns that name, or an empty text when it could not.
std::string moveAside(const std::string& path);

} // namespace QV_SERVER_NS
