// Internal glue of the file layer: the few things it needs from the
// application object, gathered in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mFile.h"
#include "mUtil.h" // swapWords, swapLongs

namespace Qor {

// The application's file system; a private POSIX one while no application
// object exists (tests of the path layer, tools).
mFileSystem* fileSys();

// The preferences folder (throws "Prefs directory not set!" without one).
mDir* prefsDir();
// The application folder (throws "App directory not set!" without one).
mDir* appDir();
// The preferences folder, or null when there is none (for getBasePath).
mDir* appPrefsDir();
// The application's search directories in order (empty without an app).
std::vector<mDir*> searchDirs();
// The platform's standard line end ("\n" without a platform interface).
char const* appStdEOL();
// Writes one line to the application log when one exists.
void logLine(char const* text);

[[noreturn]] void throwFileError(char const* message, long value, char const* file, unsigned long line);

} // namespace Qor

#define QV_FILE_THROW(msg, value) ::Qor::throwFileError((msg), (value), __FILE__, __LINE__)
