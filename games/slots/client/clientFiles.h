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
int slotsGetProfileInt(char const* section, char const* key, int fallback);
void slotsWriteProfileInt(char const* section, char const* key, int value);
char const* GetSlotsClientName();
// The profile's file name: the edition's folder, "/", the cleaned client
// name and ".pref".
std::string profileFileName();
std::string profileFileNameFor(std::string clientName);

// The hot list: "<edition folder>/hotlist.txt" in the preferences folder.
std::string hotListPath();
void SyncHotList(bool write, bool* flag);
// Reads hot-list text into the machine list (the reading half of SyncHotList).
void readHotList(std::string const& text, tag_SLOTS_MCHLIST* list, bool* flag);
std::string hotListText(tag_SLOTS_MCHLIST const* list, bool const* flag);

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
