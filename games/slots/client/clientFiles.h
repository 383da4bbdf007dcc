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

// The current data folder (relative to the search roots); empty for none.
// The client owns the text.
extern std::string slots_data_dir;

void initProfile();
void cleanupProfile();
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

void SetDataDir(char const* dir);
void AddSearchDirectory(Qor::mDir const& dir);
bool doesFileExist(char const* path);

// A sprite's top and height on the display, found by id; false when absent.
using spriteLookup = std::function<bool(int id, int& top, int& height)>;
// Moves the whole display vertically.
using offsetMover = std::function<void(int dy)>;
int getMachineLocation(int& offset, int displayHeight, spriteLookup const& find);
void setMachineLocation(int location, int offset, int displayHeight, spriteLookup const& find, offsetMover const& move);
void ChangeOffsetPreference(int delta, bool send);

} // namespace slotsClientNS
