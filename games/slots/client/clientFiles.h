// The client's own files and folders: the profile of integer settings, the
// hot list of favourite machines, the version of a stored machine script,
// the current data folder on the file search path, a file probe, and the
// helpers that keep the view on the same part of a tall machine.
#pragma once

#include <functional>
#include <string>

#include "slotsClientCodec.h"

namespace Qor {
class mDir;
}

namespace slotsClientNS {

struct SlotsSession;

// Opens the session's profile (SlotsSession::profile), closing one open;
// without a readable file the session has none.
void initProfile(SlotsSession& session);
void cleanupProfile(SlotsSession& session);
// An integer of the profile, the fallback without one; and writing one,
// nothing without a profile. Code that has its session reads and writes
// that session's; the forms without one use the running session's (none
// without a session).
int slotsGetProfileInt(char const* section, char const* key, int fallback);
void slotsWriteProfileInt(char const* section, char const* key, int value);
int slotsGetProfileInt(SlotsSession const& session, char const* section, char const* key, int fallback);
void slotsWriteProfileInt(SlotsSession const& session, char const* section, char const* key, int value);
// The module's plain name as the lobby loaded it, "slots" without a client.
char const* GetSlotsClientName();
// The profile's file name: the edition's folder, "/", the cleaned client
// name and ".pref" (the running session's edition, none without one, in the
// forms that take no folder).
std::string profileFileName();
std::string profileFileNameFor(std::string clientName);
std::string profileFileNameFor(std::string const& editionFolder, std::string clientName);

// The hot list: "<edition folder>/hotlist.txt" in the preferences folder
// (empty when the name is too long): the session's edition, the running
// session's, or a folder's.
std::string hotListPath();
std::string hotListPath(SlotsSession const& session);
std::string hotListPath(std::string const& editionFolder);
// Writes the session's machine list's favourites (and the flag) to its hot
// list, or reads them from it; nothing while it has no machine list. The
// form without a session syncs the running one's.
void SyncHotList(SlotsSession const& session, bool write, bool* flag);
void SyncHotList(bool write, bool* flag);
// Reads hot-list text into the machine list (the reading half of SyncHotList).
void readHotList(std::string const& text, tag_SLOTS_MCHLIST* list, bool* flag);
std::string hotListText(tag_SLOTS_MCHLIST const* list, bool const* flag);

// The version of the stored script of a machine of the session's list (the
// running session's in the form without one); 0 without one.
int slotsGetFileVersion(SlotsSession const& session, int machineId);
int slotsGetFileVersion(int machineId);
// Version of script bytes: the "VeRs" trailer's number, 1 without one.
int scriptVersion(std::string const& bytes);

// Makes a folder the session's data folder (null for none), taking the last
// one off the search list and putting this one on it (the edition's own is
// searched anyway).
void SetDataDir(SlotsSession& session, char const* dir);
// The running session's data folder; empty without a session.
std::string currentDataDir();
void AddSearchDirectory(Qor::mDir const& dir);
bool doesFileExist(char const* path);

// A sprite's top and height on the display, found by id; false when absent.
using spriteLookup = std::function<bool(int id, int& top, int& height)>;
// Moves the whole display vertically.
using offsetMover = std::function<void(int dy)>;
int getMachineLocation(int& offset, int displayHeight, spriteLookup const& find);
void setMachineLocation(int location, int offset, int displayHeight, spriteLookup const& find, offsetMover const& move);
// Whether the session's built machine keeps the player's offset for
// machines (userinfo.machineDisplayOffset) rather than the display's own
// (displayOffset): a built machine that does not keep an offset of its own.
bool usesMachineOffset(SlotsSession const& session);
// Moves the offset the built machine keeps by delta, and tells the server
// when asked to.
void ChangeOffsetPreference(SlotsSession& session, int delta, bool send);

} // namespace slotsClientNS
