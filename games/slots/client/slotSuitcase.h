// The client's resource archives: found by a small id and the art letter of
// the display size, opened once and kept in one map by id. Four archives
// come from the module's own resources instead of files.
#pragma once

#include <map>
#include <string>

#include <mDisplay.h>
#include <mSuitCase.h>

namespace Qor {
class mBitmap;
class mDir;
class mIMemFile;
class mSoundEffect;
} // namespace Qor

namespace slotsClientNS {

class CSlotSuitcase : public Qor::mSuitCase {
public:
    // Opens the archive file; throws when it is no readable archive.
    explicit CSlotSuitcase(char const* path);
    // Reads the archive from a module resource (takes the stream).
    explicit CSlotSuitcase(Qor::mIMemFile* file);
    ~CSlotSuitcase() override;

    // The archive of an id at an art letter (0: the current one); never null,
    // throws Qor::mAppError when none can be had.
    static CSlotSuitcase* Load(short id, char art = 0, char const* name = nullptr, char prefer = 0);
    static void Unload(short id);
    static CSlotSuitcase* Find(char art);
    static bool IsArtworkAvailable(char art, char const* machine, bool open, char const* directory);
    static bool checkDir(Qor::mDir& dir, char art, char const* machine, bool open);
    static char const* GetRezMap(Qor::mDisplay::displayRez rez);
    static char RecalcArtworkResolution(Qor::mDisplay::displayRez rez);
    static void FlushAll();
    static void DeleteAll();
    static bool ReloadAll(char art);

    // Null for an entry out of range or of another kind.
    Qor::mBitmap* loadBitmap(int n, bool cache);
    Qor::mSoundEffect* loadSound(int n, bool cache);

    char artLetter = 'a';
    std::string path;

    // The running session's open archives by id and the base names its
    // script gave ids (sessionParts.h); null without a session.
    static std::map<short, CSlotSuitcase*>* archives();
    static std::map<int, std::string>* archiveNames();
};

// The current art letter (the sprite base's; '8' until a display is set).
char currentArtLetter();

// The built-in base name of an archive id, as Load finds its files; null
// for the ids without one (0, 1, the module's own and the named-only ids).
// The art tools name the archives they build by it.
char const* archiveBaseName(short id);

// Whether a name from a script or the server may name an archive file:
// relative, without ".." or empty parts, no NUL.
bool acceptableArchiveName(std::string const& name);

} // namespace slotsClientNS
