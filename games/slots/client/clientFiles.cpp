// The client's profile, hot list, script versions, current data folder and
// machine-location helpers. Every file operation swallows the framework's
// errors and answers with its default.
#include <lobbyServices.h>

#include "clientFiles.h"

#include <mApp.h>
#include <mError.h>
#include <mFile.h>
#include <mIniFile.h>
#include <mModule.h>
#include <mSafeSave.h>
#include <mStream.h>

#include <cstring>
#include <memory>
#include <utility>

#include "clientMachineList.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "slotsSession.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Both limits count characters. A client name is cut to 26, while a hot list name longer than 63,
// its edition folder included, is refused rather than cut.
constexpr size_t kClientNameCut = 26;
constexpr size_t kHotListPathMax = 63;

bool plainNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

// Splits text into lines ending in CR, LF or CRLF.
std::vector<std::string> splitLines(std::string const& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // The LF of a CRLF pair is skipped with its CR, so "a\r\nb" gives two lines, not
            // three. A blank line still comes out as an empty string.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
        }
    }
    // A last line without an ending counts too, while text that ends in a line break gets no extra
    // empty line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// The application's preferences folder, or "." without an application or a path. Trailing slashes
// go because hotListPath adds its own: "/a/b//" becomes "/a/b". A lone "/" is kept.
std::string prefsFolder()
{
    Qor::mDir* prefs = Qor::mApp::app ? Qor::mApp::app->getPrefsDir() : nullptr;
    std::string base = prefs && prefs->getPath() ? prefs->getPath() : ".";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

// Never null: a missing service, module or name falls back to "slots", so callers can build a
// string from the result unchecked.
char const* GetSlotsClientName()
{
    if (sessionServices() && sessionServices()->gameModule) {
        char const* name = sessionServices()->gameModule->getPlainName();
        if (name)
            return name;
    }
    return "slots";
}

std::string profileFileName()
{
    return profileFileNameFor(GetSlotsClientName());
}

std::string profileFileNameFor(std::string name)
{
    SlotsSession const* s = currentSession();
    // Without a session the folder is empty and the name starts with the slash, as in
    // "/slots.pref".
    return profileFileNameFor(s ? s->version_info.dataDir : std::string(), std::move(name));
}

// Bytes other than ASCII letters, digits and spaces become one space each, then the name is cut.
// "Slots_2!" in folder "ed" gives "ed/Slots 2 .pref", so two client names can end up sharing one
// file.
std::string profileFileNameFor(std::string const& editionFolder, std::string name)
{
    for (char& c : name)
        if (!plainNameChar(c))
            c = ' ';
    if (name.size() > kClientNameCut)
        name.resize(kClientNameCut);
    return editionFolder + "/" + name + ".pref";
}

// The old profile is closed before the new one is opened. A failed opening leaves the pointer
// null, which readInt and writeInt take as having no profile.
void initProfile(SlotsSession& session)
{
    cleanupProfile(session);
    try {
        std::string const file = profileFileNameFor(session.version_info.dataDir, GetSlotsClientName());
        session.profile = std::make_unique<Qor::mIniFile>(file.c_str());
    } catch (std::exception const&) {
        session.profile.reset();
    }
}

void cleanupProfile(SlotsSession& session)
{
    session.profile.reset();
}

namespace {

// The running session's profile; null without a session or a profile.
Qor::mIniFile* profile()
{
    SlotsSession* s = currentSession();
    return s ? s->profile.get() : nullptr;
}

// Both reading forms end here, so a missing profile is handled in one place; writeInt does the
// same for writing.
int readInt(Qor::mIniFile* p, char const* section, char const* key, int fallback)
{
    return p ? p->getInt(section, key, fallback) : fallback;
}

void writeInt(Qor::mIniFile* p, char const* section, char const* key, int value)
{
    if (p)
        p->setInt(section, key, value);
}

} // namespace

int slotsGetProfileInt(char const* section, char const* key, int fallback)
{
    return readInt(profile(), section, key, fallback);
}

void slotsWriteProfileInt(char const* section, char const* key, int value)
{
    writeInt(profile(), section, key, value);
}

int slotsGetProfileInt(SlotsSession const& session, char const* section, char const* key, int fallback)
{
    return readInt(session.profile.get(), section, key, fallback);
}

void slotsWriteProfileInt(SlotsSession const& session, char const* section, char const* key, int value)
{
    writeInt(session.profile.get(), section, key, value);
}

std::string hotListPath()
{
    SlotsSession const* s = currentSession();
    return s ? hotListPath(*s) : hotListPath(std::string());
}

std::string hotListPath(SlotsSession const& session)
{
    return hotListPath(session.version_info.dataDir);
}

// The limit covers only the part below the preferences folder. "/hotlist.txt" takes 12 of the 63
// characters, so an edition folder of up to 51 fits. SyncHotList takes the empty answer as nothing
// to do.
std::string hotListPath(std::string const& editionFolder)
{
    std::string rel = editionFolder + "/hotlist.txt";
    if (rel.size() > kHotListPathMax)
        return std::string();
    return prefsFolder() + "/" + rel;
}

// The flag line comes first, then one code per line. readHotList parses this same form, so the two
// must change together.
std::string hotListText(tag_SLOTS_MCHLIST const* list, bool const* flag)
{
    std::string text;
    if (flag)
        text += *flag ? "inhotlist = yes\n" : "inhotlist = no\n";
    for (uint16_t i = 0; list && i < list->count; ++i) {
        tag_SLOTS_MCHLISTNODE const& m = list->machines[i];
        if ((m.flags & mlFavourite) && m.code && *m.code)
            text += std::string(m.code) + "\n";
    }
    return text;
}

// Only adds favourite marks: one already set in the list stays set even when the text does not
// name its machine.
void readHotList(std::string const& text, tag_SLOTS_MCHLIST* list, bool* flag)
{
    int marked = 0;
    for (std::string const& line : splitLines(text)) {
        // The word may stand anywhere in the line, with spaces or tabs around the "=". What
        // follows must be exactly "yes", so a trailing space makes it false. Without a "=" the
        // flag keeps its value.
        size_t word = line.find("inhotlist");
        if (word != std::string::npos && flag) {
            size_t at = word + std::strlen("inhotlist");
            while (at < line.size() && isSpace(line[at]))
                ++at;
            if (at < line.size() && line[at] == '=') {
                ++at;
                while (at < line.size() && isSpace(line[at]))
                    ++at;
                *flag = line.compare(at, std::string::npos, "yes") == 0;
            }
        }
        for (uint16_t i = 0; list && i < list->count; ++i) {
            tag_SLOTS_MCHLISTNODE& m = list->machines[i];
            if (m.code && line == m.code) {
                m.flags = uint16_t(m.flags | mlFavourite);
                ++marked;
            }
        }
    }
    // The flag cannot stay true without a favourite found in the list. Text holding only
    // "inhotlist = yes" sets it in the loop and ends with false here.
    if (marked == 0 && flag)
        *flag = false;
}

void SyncHotList(bool write, bool* flag)
{
    if (SlotsSession const* s = currentSession())
        SyncHotList(*s, write, flag);
}

void SyncHotList(SlotsSession const& session, bool write, bool* flag)
{
    tag_SLOTS_MCHLIST* list = session.machinelist();
    if (!list)
        return;
    std::string path = hotListPath(session);
    if (path.empty())
        return;
    // A failed write is only logged; the caller is not told.
    if (write) {
        std::string why;
        if (!Qor::replaceFile(path, hotListText(list, flag), why))
            clientLog("The hot list could not be written: %s", why.c_str());
        return;
    }
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened changes neither marks nor flag, unlike an empty one, which
    // makes readHotList clear the flag.
    if (!f)
        return;
    char buf[4096];
    size_t n;
    // Reading stops at 1 MiB, 256 full buffers, which bounds the memory used; text beyond that is
    // ignored.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20))
        text.append(buf, n);
    std::fclose(f);
    readHotList(text, list, flag);
}

// The trailer is the last 8 bytes: the tag, then the number with its low byte first. Number bytes
// 02 01 00 00 give 2 + 1 * 256 = 258.
int scriptVersion(std::string const& bytes)
{
    if (bytes.size() < 8)
        return 1;
    char const* t = bytes.data() + bytes.size() - 8;
    if (std::memcmp(t, "VeRs", 4) != 0)
        return 1;
    // Widening through unsigned types keeps a byte of 0x80 or more from spreading its sign over
    // the other bytes.
    auto b = [&](int i) { return uint32_t(uint8_t(t[4 + i])); };
    return int32_t(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

int slotsGetFileVersion(int machineId)
{
    SlotsSession const* s = currentSession();
    return s ? slotsGetFileVersion(*s, machineId) : 0;
}

// Reads only the file's last 8 bytes, all that scriptVersion needs. An unlisted machine, a path
// over 255 characters or a failed read gives 0, while a file too short for a trailer gives 1, as
// scriptVersion would.
int slotsGetFileVersion(SlotsSession const& session, int machineId)
{
    tag_SLOTS_MCHLISTNODE* m = GetMachineDesc(session, machineId);
    if (!m || !m->code || m->classCount < 1 || !m->classes || !m->classes[0].pack)
        return 0;
    std::string path = std::string(m->classes[0].pack) + "/" + m->code + ".mcb";
    if (path.size() > 255)
        return 0;
    try {
        Qor::mInputFile in(path.c_str(), true);
        int32_t size = in.getFileSize();
        if (size < 8)
            return size < 0 ? 0 : 1;
        if (!in.seek(size - 8, Qor::mFile::fromStart))
            return 0;
        std::string tail(8, '\0');
        if (in.readBytes(tail.data(), 8) != 8)
            return 0;
        return scriptVersion(tail);
    } catch (Qor::mError const&) {
        return 0;
    }
}

void AddSearchDirectory(Qor::mDir const& dir)
{
    if (!Qor::mApp::app || !dir.getPath())
        return;
    // Keeps a folder from being listed twice. Paths are compared as text, so two spellings of one
    // folder count as different.
    if (auto const* list = Qor::mApp::app->getSearchList())
        for (Qor::mDir* d : *list)
            if (d && d->getPath() && std::strcmp(d->getPath(), dir.getPath()) == 0)
                return;
    Qor::mApp::app->addSearchDirectory(dir);
}

std::string currentDataDir()
{
    SlotsSession const* s = currentSession();
    return s ? s->dataDir() : std::string();
}

void SetDataDir(SlotsSession& session, char const* dir)
{
    std::string const& current = session.dataDir();
    bool haveCurrent = !current.empty();
    if ((!dir && !haveCurrent) || (dir && haveCurrent && current == dir))
        return;
    std::string const& base = session.version_info.dataDir;
    // The old folder must come off the list before setDataFolder replaces it in the session. The
    // edition's own folder is left on the list.
    if (haveCurrent && current != base && Qor::mApp::app) {
        try {
            Qor::mDir old(current.c_str());
            Qor::mApp::app->removeSearchDirectory(old);
        } catch (Qor::mError const&) {
            // A folder no longer on the list: nothing to take off.
        }
    }
    session.setDataFolder(dir ? dir : "");
    if (!dir || session.dataDir() == base)
        return;
    // A folder that cannot be put on the search list is only logged; it stays the session's data
    // folder.
    try {
        AddSearchDirectory(Qor::mDir(dir));
    } catch (Qor::mError const& e) {
        clientLog("The data folder %s is not searched: %s", dir, e.getMessage());
    }
}

bool doesFileExist(char const* path)
{
    if (!path)
        return false;
    try {
        Qor::mInputFile in(path, true);
        return true;
    } catch (Qor::mError const&) {
        return false;
    }
}

// Finds which sprite the middle line of the display falls on, and how far that sprite's centre is
// from the line. Sprite 0 flush with the bottom edge answers 0 with no offset. An absent sprite
// ends the search with 107 and offset 0.
int getMachineLocation(int& offset, int displayHeight, spriteLookup const& find)
{
    offset = 0;
    int half = displayHeight / 2;
    int y = 0, h = 0;
    if (!find(0, y, h))
        return 107;
    if (y == displayHeight - h)
        return 0;
    if (!find(101, y, h))
        return 107;
    // With a display of 600 the middle is 300. Sprite 101 at top 100 and height 300 ends at 400,
    // so it is chosen, with offset 300 - (100 + 150) = 50.
    if (half <= y + h) {
        offset = half - (y + h / 2);
        return 101;
    }
    if (!find(104, y, h))
        return 107;
    // The middle is already known to lie below sprite 101. At or below the top of 104 it belongs
    // to 104; in the gap between the two it belongs to 107.
    if (half >= y) {
        offset = half - (y + h / 2);
        return 104;
    }
    if (!find(107, y, h))
        return 107;
    offset = half - (y + h / 2);
    return 107;
}

// The inverse of getMachineLocation. For that example the target is (600 - 300) / 2 = 150, and the
// move is 150 - 100 - 50 = 0: the view already stands there. Location 0 aims at the bottom edge
// instead of the centre. An absent sprite moves nothing.
void setMachineLocation(int location, int offset, int displayHeight, spriteLookup const& find, offsetMover const& move)
{
    int y = 0, h = 0;
    if (!find(location, y, h))
        return;
    int target = location == 0 ? displayHeight - h : (displayHeight - h) / 2;
    move(target - y - offset);
}

bool usesMachineOffset(SlotsSession const& session)
{
    return session.machinfo() && session.builtEntry() && !(session.builtEntry()->flags & mlOwnOffset);
}

// The session's value changes whether or not it is sent. The record starts blank and flags only
// the one field that changed. The sum is narrowed to 16 bits, so callers must keep it between
// -32768 and 32767.
void ChangeOffsetPreference(SlotsSession& session, int delta, bool send)
{
    tag_SLOTS_USERINFO r = blankUserinfo(0);
    tag_SLOTS_USERINFO_LOC& u = session.userinfo;
    if (usesMachineOffset(session)) {
        u.machineDisplayOffset = int16_t(u.machineDisplayOffset + delta);
        r.flags = uiMachineOffset;
        r.machineDisplayOffset = u.machineDisplayOffset;
    } else {
        u.displayOffset = int16_t(u.displayOffset + delta);
        r.flags = uiDisplayOffset;
        r.displayOffset = u.displayOffset;
    }
    if (send)
        clientSend(session, r);
}

} // namespace slotsClientNS
