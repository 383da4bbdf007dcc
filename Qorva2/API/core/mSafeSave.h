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
// with the system's reason in why, the old file untouched.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& why, unsigned mode = 0644);

} // namespace Qor
