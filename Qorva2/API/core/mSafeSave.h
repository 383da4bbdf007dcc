// Replacing a file that must survive a crash or a full disk: the bytes go to
// a temporary file of the writer's own beside it ("<path>.tmp.<pid>...",
// never shared by two writers), which is flushed to disk and renamed over
// the path, and the folder's entry is flushed too. The old file stays whole
// until the rename.
#pragma once

#include <string>

namespace Qor {

// Replaces the file's content with bytes (creating its folder when needed);
// the new file gets the permission bits of mode (0600 for secrets); false
// with the system's reason in why, the old file untouched. flush false
// leaves out the two flushes to disk, for a scratch folder that is thrown
// away at the end of the run: the rename still keeps the old file whole
// until the new one is complete.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& why, unsigned mode = 0644,
                 bool flush = true);

} // namespace Qor
