// Finding archives by id and art letter. Names from scripts and the server
// reach the file layer only as relative names without "..".
#include <lobbyServices.h>

#include "slotSuitcase.h"

#include "sessionParts.h"

#include <mApp.h>
#include <mError.h>
#include <mFile.h>
#include <mModule.h>
#include <mSoundObj.h>
#include <mStream.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "clientFiles.h"
#include "scriptLibrary.h"
#include "slotSprite.h"
#include "slotsSession.h"
#include "slotsSession.h"

namespace slotsClientNS {

// The map owns its archives. It belongs to the running session and is null without one.
std::map<short, CSlotSuitcase*>* CSlotSuitcase::archives()
{
    sessionParts* p = currentParts();
    return p ? &p->suitcases : nullptr;
}

std::map<int, std::string>* CSlotSuitcase::archiveNames()
{
    sessionParts* p = currentParts();
    return p ? &p->suitcaseNames : nullptr;
}

namespace {

// The kind decides which file letter Load tries first. Normally sized takes the wanted letter and
// then 'a', sizeFree takes 'a' first, and shared8 takes '8' and then 'a' whatever letter is
// wanted.
enum class group { special, sized, sizeFree, shared8, named };

// The base has neither letter nor extension: "common" at letter 6 becomes common6.sui.
struct archiveRow {
    short id;
    group kind;
    char const* base;
};

// The built-in archive ids. Ids not listed take a name from the caller.
constexpr archiveRow kArchives[] = {
    {3, group::sized, "common"},
    {4, group::sized, "lever"},
    {5, group::sized, "leftrite"},
    {6, group::sized, "prog"},
    {7, group::sized, "qvq"},
    {8, group::sizeFree, "qvqsnd"},
    {9, group::sizeFree, "stdsnd"},
    {10, group::sizeFree, "menubar"},
    {11, group::sizeFree, "help"},
    {12, group::sizeFree, "swobsnd"},
    {13, group::sized, "ticker"},
    {14, group::sizeFree, "trinsnd"},
    {15, group::sizeFree, "vrunsnd"},
    {16, group::sizeFree, "wenksnd"},
    {17, group::sizeFree, "gluntsnd"},
    {18, group::sized, "dartl"},
    {19, group::sized, "jug"},
    {20, group::sized, "brozzle"},
    {21, group::sized, "vimpa"},
    {22, group::sized, "plenk"},
    {23, group::sized, "quib"},
    {24, group::sized, "wux"},
    {25, group::sized, "ltags"},
    {26, group::sized, "w1com"},
    {29, group::sized, "gm"},
    {30, group::sizeFree, "zkflant/intrsel"},
    {31, group::sized, "zkflant/gamshow"},
    {32, group::sized, "zkflant/jb_drum"},
    {33, group::sized, "wexfod/pbs_bkg"},
    {34, group::sized, "wexfod/wx_bgnd"},
    {35, group::sized, "velm/inf_bkg"},
    {36, group::sized, "velm/blw_bkg"},
    {37, group::sized, "velm/jur_bkg"},
    {38, group::sized, "stivor/sp_bkga"},
    {39, group::sized, "stivor/sph_bg"},
    {40, group::sized, "tosk"},
    {41, group::sized, "wexfod/wx_font"},
    {42, group::sized, "stivor/sp_bkga"},
    {43, group::sizeFree, "sound3"},
    {46, group::sizeFree, "slchat"},
    {47, group::sized, "felmrix/chat"},
    {49, group::sizeFree, "wubrik4/wubrik4"},
    {50, group::sized, "cmn6"},
    {51, group::sized, "cmn7"},
    {52, group::sized, "DruvSlotsWvh"},
    {53, group::sized, "creditdlg"},
    {54, group::sized, "NewSlotsUI"},
    {55, group::sized, "magnifydlg"},
    {56, group::sized, "msgdlg"},
    {57, group::sized, "payoutwarndlg"},
    {58, group::sized, "prefdlg"},
    {59, group::sized, "slotsmenu"},
    {60, group::sized, "zqtcom"},
    {61, group::sized, "pkrcom"},
    {63, group::sizeFree, "zqtsnd"},
    {65, group::shared8, "pkr2com"},
    {66, group::shared8, "zqt2com"},
    {67, group::sized, "navstrip"},
    {68, group::sized, "controlbar"},
    {72, group::sized, "Lobby"},
    {73, group::shared8, "druv08_common"},
    {74, group::shared8, "druv08_background"},
    {75, group::sized, "navpanel"},
    {77, group::sized, "options"},
    {78, group::sized, "navmap"},
};

// Null for an id outside the table, which Load then treats as a name given earlier.
archiveRow const* findRow(short id)
{
    for (archiveRow const& r : kArchives)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Module resource numbers of the archives that ship inside the module.
int resourceNumber(short id)
{
    // Zero means that the id has no resource, and Load relies on that to go on to the file search.
    switch (id) {
    case 2:
        return 104;
    case 28:
        return 103;
    case 44:
        return 102;
    case 45:
        return 101;
    default:
        return 0;
    }
}

// Does not return, so callers need no value or branch after it.
[[noreturn]] void fail(std::string const& text)
{
    throw Qor::mAppError(text.c_str(), 0, "scldr", __LINE__, false);
}

// Covers 5000 to 5999, both included. For these machines Load tries '8' and then 'a' in place of
// the current letter.
bool wubrik5Machine()
{
    return currentMachinfo() && currentMachinfo()->MachineID >= 5000 && currentMachinfo()->MachineID <= 5999;
}

// Needs a running session, which Load checks first. An archive already under the id would be lost
// without being deleted, so Load removes it beforehand.
CSlotSuitcase* store(short id, CSlotSuitcase* sc)
{
    (*CSlotSuitcase::archives())[id] = sc;
    return sc;
}

// A missing module, a missing resource and one that does not open all end in the same failure,
// which names the resource number.
CSlotSuitcase* fromResource(short id)
{
    int number = resourceNumber(id);
    Qor::mModule* module = sessionServices() ? sessionServices()->gameModule : nullptr;
    Qor::mIMemFile* file = module ? module->loadResource(Qor::mModule::resSuitCase, short(number)) : nullptr;
    CSlotSuitcase* sc = nullptr;
    if (file) {
        try {
            sc = new CSlotSuitcase(file);
        } catch (Qor::mError const&) {
            sc = nullptr;
        }
    }
    if (!sc)
        fail("Failed to load DLL resource: " + std::to_string(number));
    // Marked 'a' so that it serves every letter and ReloadAll keeps it.
    sc->artLetter = 'a';
    return store(id, sc);
}

} // namespace

// The same test that Load applies to the name it settles on.
bool acceptableArchiveName(std::string const& name)
{
    return slotsvm::isMachineFileName(name);
}

// Falls back to '8' while there is no art word or its letter is zero.
char currentArtLetter()
{
    return CSlotSprite::g_artrez && *CSlotSprite::g_artrez ? *CSlotSprite::g_artrez : '8';
}

CSlotSuitcase::CSlotSuitcase(char const* file) : Qor::mSuitCase(file), path(file ? file : "") {}

// path stays empty for an archive opened from memory.
CSlotSuitcase::CSlotSuitcase(Qor::mIMemFile* file) : Qor::mSuitCase(file) {}

CSlotSuitcase::~CSlotSuitcase() = default;

// The result belongs to the session's map, so the caller must not delete it. It lasts until the id
// is unloaded, asked for at another letter or dropped by ReloadAll or DeleteAll. Failure throws
// and does not return null.
CSlotSuitcase* CSlotSuitcase::Load(short id, char art, char const* name, char prefer)
{
    char letter = art ? art : currentArtLetter();
    bool rule800 = wubrik5Machine();
    if (!archives())
        fail("An archive was asked for while no session runs");
    auto it = archives()->find(id);
    if (it != archives()->end()) {
        // An 'a' archive answers for any letter. A cached hit returns before the name is looked
        // at, so a new name for a loaded id has no effect until that id is unloaded.
        if (it->second->artLetter == 'a' || it->second->artLetter == letter)
            return it->second;
        // An archive of another letter is deleted before the search, so pointers from earlier
        // calls end here even if the new load fails.
        delete it->second;
        archives()->erase(it);
    }

    std::string base;
    bool sizeFreeFirst = false;
    bool noDirectory = false;
    archiveRow const* row = findRow(id);
    // A name from the caller goes before the built-in table. It is remembered, so an unlisted id
    // can later be loaded without it.
    if (name && *name) {
        base = name;
        (*archiveNames())[id] = base;
    } else if (id == 0) {
        fail("An attempt was made to load IDSC_NULL");
    } else if (id == 1) {
        // Id 1 stands for the current machine's own archive, named by its code.
        tag_SLOTS_MCHLISTNODE const* entry = currentMachineEntry();
        if (!entry || !entry->code || !*entry->code)
            fail("Unknown suitcase id: 1");
        base = entry->code;
    } else if (resourceNumber(id)) {
        return fromResource(id);
    } else if (row) {
        base = row->base;
        sizeFreeFirst = row->kind == group::sizeFree;
        // The base of id 49 is used as it stands, without the data directory in front.
        noDirectory = id == 49;
        if (row->kind == group::shared8)
            rule800 = true;
    } else {
        auto named = (*archiveNames()).find(id);
        if (named == (*archiveNames()).end() || named->second.empty())
            fail("Unknown suitcase id: " + std::to_string(id));
        base = named->second;
    }
    // Checked for names from every source, before the name becomes part of a path.
    if (!slotsvm::isMachineFileName(base))
        fail("Unable to load suitcase: " + base);

    // With letter '6', "prog" is looked for as prog6.sui and then proga.sui, while "help" tries
    // helpa.sui before help6.sui.
    std::vector<char> order;
    if (sizeFreeFirst)
        order = {'a', letter};
    else if (prefer == 'a')
        order = {'a', letter};
    else if (rule800)
        order = {'8', 'a'};
    else
        order = {letter, 'a'};

    SlotsSession const* running = currentSession();
    std::string const dataDir = running ? running->dataDir() : std::string();
    std::string firstDir = id == 79 ? std::string("DRUVSlots") : dataDir;
    std::string lastTried;
    std::string const editionDir = running ? running->version_info.dataDir : std::string();
    // The session's data directory is searched first (a fixed one for id 79), then the directory
    // from its version record.
    for (int pass = 0; pass < 2; ++pass) {
        std::string dir = pass == 0 ? firstDir : editionDir;
        std::string stem = noDirectory ? base : dir + "/" + base;
        // A path stem over 255 characters ends the search and leads to the failure below.
        if (stem.size() > 255)
            break;
        for (char l : order) {
            std::string file = stem + l + ".sui";
            lastTried = file;
            if (!doesFileExist(file.c_str()))
                continue;
            try {
                auto* sc = new CSlotSuitcase(file.c_str());
                // The letter of the file that opened is stored, not the one asked for. The cache
                // test above and ReloadAll both go by it.
                sc->artLetter = l;
                return store(id, sc);
            } catch (Qor::mError const&) {
                // Not an archive that opens: the next art letter is tried, and
                // lastTried names the file when none opens.
            }
        }
        // Without a directory the second pass would only try the same names again.
        if (noDirectory || dataDir == editionDir)
            break;
    }
    fail("Unable to load suitcase: " + lastTried);
}

// Pointers to the archive end here. A name remembered for the id stays, so the id can be loaded
// again without one.
void CSlotSuitcase::Unload(short id)
{
    if (!archives())
        return;
    auto it = archives()->find(id);
    if (it == archives()->end())
        return;
    delete it->second;
    archives()->erase(it);
}

// The first loaded archive of that letter in id order, whichever archive it is. IsArtworkAvailable
// takes it as proof that the letter has art.
CSlotSuitcase* CSlotSuitcase::Find(char art)
{
    if (!archives())
        return nullptr;
    for (auto& [id, sc] : *archives())
        if (sc->artLetter == art)
            return sc;
    return nullptr;
}

bool CSlotSuitcase::checkDir(Qor::mDir& dir, char art, char const* machine, bool open)
{
    if (!dir.getPath() || !dir.exists())
        return false;
    if (art != '6' && art != '8' && art != '1' && art != 'a')
        return false;
    // The whole machine name: a code cut short would let any archive of the
    // letter count.
    std::string pattern;
    for (char const* p = machine; p && *p; ++p)
        pattern.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
    // Searched for anywhere in the lower-cased file name: machine "Abc" at letter '8' gives
    // "abc8.sui", which also matches "xabc8.sui". Without a machine name the pattern is "8.sui",
    // so any archive of the letter counts.
    pattern += art;
    pattern += ".sui";
    // With an error code, a directory that cannot be opened yields no entries instead of throwing.
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator(dir.getPath(), ec)) {
        if (!e.is_regular_file(ec))
            continue;
        std::string name = e.path().filename().string().substr(0, 511);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name.find(pattern) == std::string::npos)
            continue;
        if (!open)
            return true;
        try {
            // Constructing the archive is the whole test, so it is deleted at once and never
            // enters the session's map.
            delete new CSlotSuitcase(e.path().c_str());
            return true;
        } catch (Qor::mError const&) {
            // Not an archive that opens: the search goes on.
        }
    }
    return false;
}

bool CSlotSuitcase::IsArtworkAvailable(char art, char const* machine, bool open, char const* directory)
{
    if (!machine || !*machine) {
        // Only a call without a machine name may take this shortcut. A named machine is always
        // looked for on disk.
        if (Find(art))
            return true;
        machine = currentMachineEntry() ? currentMachineEntry()->code : nullptr;
    }
    std::string sub = directory ? directory : currentDataDir();
    if (!Qor::mApp::app)
        return false;
    Qor::mDir* roots[] = {Qor::mApp::app->getPrefsDir(), Qor::mApp::app->getAppSupportDir(),
                          Qor::mApp::app->getAppDir()};
    // The preferences, support and application directories are tried in that order, and the first
    // match ends the search.
    for (Qor::mDir* root : roots) {
        if (!root || !root->getPath())
            continue;
        Qor::mDir d(*root, sub.c_str());
        if (checkDir(d, art, machine, open))
            return true;
    }
    return false;
}

// Each string lists art letters in order of preference: value 1 tries '6', '8', '1', and value 4
// tries '1', '8', '6'.
char const* CSlotSuitcase::GetRezMap(Qor::mDisplay::displayRez rez)
{
    switch (int(rez)) {
    case 1:
        return "681";
    case 4:
    case 8:
    case 16:
    case 32:
        return "186";
    default:
        return "861";
    }
}

// Takes the first letter that has artwork for the current machine. Files found on disk must also
// open. Zero means that no letter had any.
char CSlotSuitcase::RecalcArtworkResolution(Qor::mDisplay::displayRez rez)
{
    for (char const* p = GetRezMap(rez); *p; ++p)
        if (IsArtworkAvailable(*p, nullptr, true, nullptr))
            return *p;
    return 0;
}

// The archives themselves stay in the map, so pointers from Load remain valid.
void CSlotSuitcase::FlushAll()
{
    if (archives())
        for (auto& [id, sc] : *archives())
            sc->flushAll();
}

void CSlotSuitcase::DeleteAll()
{
    if (!archives())
        return;
    for (auto& [id, sc] : *archives())
        delete sc;
    // The map is emptied right after the deletes, so no dead pointer can be found through it. The
    // remembered names are kept.
    archives()->clear();
}

// Loads nothing itself: it drops the archives of other letters, and each comes back at its next
// Load. With '8' wanted, a '6' archive goes while '8' and 'a' stay. True when at least one was
// dropped.
bool CSlotSuitcase::ReloadAll(char art)
{
    bool removed = false;
    if (!archives())
        return false;
    for (auto it = archives()->begin(); it != archives()->end();) {
        if (it->second->artLetter != art && it->second->artLetter != 'a') {
            delete it->second;
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            it = archives()->erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

Qor::mBitmap* CSlotSuitcase::loadBitmap(int n, bool cache)
{
    // Both the index and the entry's type are checked here, so a wrong entry gives null and does
    // not reach the framework's loader.
    if (n < 0 || n >= count || getType(n) != 1)
        return nullptr;
    return Qor::mSuitCase::loadBitmap(n, cache);
}

Qor::mSoundEffect* CSlotSuitcase::loadSound(int n, bool cache)
{
    if (n < 0 || n >= count)
        return nullptr;
    unsigned kind = getType(n);
    // Three entry types count as sounds; any other gives null.
    if (kind != 2 && kind != 16 && kind != 17)
        return nullptr;
    return Qor::mSuitCase::loadSound(n, cache);
}

// Knows only the built-in table: an id whose name came from a caller gives null.
char const* archiveBaseName(short id)
{
    archiveRow const* row = findRow(id);
    return row ? row->base : nullptr;
}

} // namespace slotsClientNS
