// The scriptdata command of slotmath, in its own file beside the others.
#pragma once

namespace slotmath {

// argv[1] is "scriptdata"; defaultScripts is the tree's script folder.
int runScriptData(int argc, char** argv, char const* defaultScripts);

} // namespace slotmath
