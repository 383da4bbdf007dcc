/*
 * Gathers the names of add-on files from three folders and turns the files' lines into one table
 * of games. iterateAddons passes directory entries to handleFile, which filters them into a shared
 * list that addonNames exposes and freeAddons empties. buildGameList2 takes such names and a
 * reader, fills a gameListData line by line, then orders and merges the files' games. The
 * gameListData owns the texts its records point to, so it must live as long as they are used.
 */
#include "gameList.h"

#include <algorithm>
#include <cstdlib>

#include <mApp.h>
#include <mError.h>
#include <mFile.h>
#include <mStream.h>

#include "srvEnv.h"
#include "srvText.h"

namespace lobbyServerNS {

std::string Prefix = "addon3";

namespace {

std::vector<std::string> g_addons;

Qor::mDir* appFolder(int which)
{
    Qor::mApp* app = Qor::mApp::app;
    if (!app)
        QORVA_THROW("No application object!", 0, false);
    switch (which) {
    case 0:
        return app->getPrefsDir();
    case 1:
        return app->getAppSupportDir();
    default:
        return app->getAppDir();
    }
}

addonFolderGetter g_folderGetter = appFolder;

class myDirIterator : public Qor::mDirIterator {
public:
    bool callBack(Qor::mFSEntry& entry, void*) override
    {
        if (entry.getName())
            handleFile(entry.getName());
        return true;
    }
};

// A bare ".txt" is refused, since something must stand before the ending.
bool endsWithTxt(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    return srvIequal(name.substr(name.size() - 4), ".txt");
}

// Leading decimal number of a text (sign allowed), 0 when it has none;
// saturates at the 32-bit limits.
int64_t leadingDecimal(const std::string& s)
{
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && srvIsDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        // Held at one above the largest 32-bit value: more digits cannot overflow, and callers can
        // still see that the number was too large and clamp it.
        if (v > 0xFFFFFFFFll)
            v = 0xFFFFFFFFll + 1;
    }
    return neg ? -v : v;
}

// An unsigned number whose base follows its prefix (0x hexadecimal, 0 octal,
// otherwise decimal), saturating at 2^32 - 1; 0 when it has none.
uint32_t prefixedNumber(const std::string& s)
{
    // "0x1F" gives 31, "017" gives 15 and "12ab" gives 12, while "08" gives 0 because 8 is no
    // octal digit and ends the number.
    size_t i = 0;
    int base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (!s.empty() && s[0] == '0') {
        base = 8;
    }
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        v = v * base + d;
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return uint32_t(v);
}

uint32_t clampU32(int64_t v)
{
    // A negative number keeps its 32-bit two's complement pattern, so -1 becomes 0xFFFFFFFF;
    // anything below INT32_MIN becomes 0x80000000.
    if (v < 0)
        return uint32_t(int32_t(std::max<int64_t>(v, INT32_MIN)));
    return v > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(v);
}

bool digitsOnly(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!srvIsDigit(c))
            return false;
    return true;
}

// The games of one file as a run of neighbouring table entries. Whole runs are ordered by
// sortOrder, and taken marks those already placed.
struct range {
    size_t first;
    size_t count;
    uint32_t sortOrder;
    bool taken;
};

} // namespace

const std::vector<std::string>& addonNames()
{
    return g_addons;
}

void setAddonFolderGetter(addonFolderGetter getter)
{
    g_folderGetter = getter ? getter : appFolder;
}

// Returns true only when the name was added. Only the name is kept, not its folder, so a file
// found again in a later folder counts as a duplicate and the reader has to settle which one is
// opened.
bool handleFile(const char* cname)
{
    if (!cname)
        return false;
    std::string name = cname;
    if (g_addons.size() >= kMaxAddons)
        return false;
    if (name.size() < Prefix.size() || !srvIequal(name.substr(0, Prefix.size()), Prefix))
        return false;
    if (!endsWithTxt(name))
        return false;
    for (const std::string& have : g_addons)
        if (srvIequal(have, name))
            return false;
    g_addons.push_back(name);
    return true;
}

void iterateAddons()
{
    static const char* const kFolderNames[3] = {"preferences", "application support", "application"};
    myDirIterator it;
    for (int which = 0; which < 3; ++which) {
        // Caught per folder, so that one which is missing or unreadable is logged and the others
        // are still searched.
        try {
            Qor::mDir* base = g_folderGetter(which);
            if (!base)
                continue;
            Qor::mDir lobby(*base, "Lobby");
            lobby.iterate(it, nullptr);
        } catch (Qor::mError& e) {
            srvLog("ERROR: add-on files not collected from the %s folder - %s", kFolderNames[which],
                   srvOneLine(e.getMessage()).c_str());
        } catch (...) {
            srvLog("ERROR: add-on files not collected from the %s folder.", kFolderNames[which]);
        }
    }
}

void freeAddons()
{
    g_addons.clear();
}

// Strips control characters, spaces and bytes above 127 from both ends only; inside the line they
// stay. A line of nothing else becomes empty.
std::string trimAddonLine(const std::string& line)
{
    auto blank = [](char c) {
        unsigned char u = (unsigned char)c;
        return u <= 32 || u > 127;
    };
    size_t b = 0, e = line.size();
    while (b < e && blank(line[b]))
        ++b;
    while (e > b && blank(line[e - 1]))
        --e;
    return line.substr(b, e - b);
}

// After a failure, lines may hold what was read before it, so the caller must go by the result;
// buildGameList2 then drops the whole file.
bool readAddonFile(const std::string& path, std::vector<std::string>& lines)
{
    try {
        Qor::mInputFile in(path.c_str(), false);
        while (!in.atEOF())
            lines.push_back(in.readLine());
        return true;
    } catch (Qor::mError&) {
        return false;
    } catch (std::bad_alloc&) {
        return false;
    }
}

// ---------------------------------------------------------------- gameListData

gameListData::gameListData()
{
    list.gameCount = 0;
    list.games = nullptr;
}

// Must follow every change to games, because growth can move the array that list.games points to.
void gameListData::sync()
{
    list.gameCount = mUShort(games.size());
    list.games = games.empty() ? nullptr : games.data();
}

// The reference holds only until the next newEntry, which may move the records. Text fields start
// at a shared empty string, so none is null even before its line is read.
tag_lobbyGameRecord2& gameListData::newEntry()
{
    if (games.size() >= cap) {
        cap += kGameListGrowth;
        games.reserve(cap);
    }
    games.push_back(tag_lobbyGameRecord2{});
    tag_lobbyGameRecord2& g = games.back();
    static char empty[1] = {0};
    g.serviceName = g.moduleName = g.packageName = g.title = g.archiveName = g.options = empty;
    g.gameIndex = uint32_t(games.size() - 1);
    sync();
    return g;
}

void gameListData::dropLast()
{
    if (!games.empty())
        games.pop_back();
    sync();
}

// Each text has its own heap block, so the pointer handed out stays good when texts itself grows.
// Texts of dropped records stay until the object is destroyed.
char* gameListData::keep(const std::string& text)
{
    std::unique_ptr<char[]> p(new char[text.size() + 1]);
    std::copy(text.begin(), text.end(), p.get());
    p[text.size()] = 0;
    texts.push_back(std::move(p));
    return texts.back().get();
}

// Entries not named in order disappear and the rest are renumbered: with three games, order {2, 0}
// makes old 2 the new 0, old 0 the new 1, and drops old 1.
void gameListData::reorder(const std::vector<size_t>& order)
{
    std::vector<tag_lobbyGameRecord2> out;
    out.reserve(cap);
    for (size_t i : order) {
        out.push_back(games[i]);
        out.back().gameIndex = uint32_t(out.size() - 1);
    }
    games.swap(out);
    sync();
}

// A file holds a count, an optional sort order, then ten lines for each game. A file the reader
// refuses is skipped without ending the build.
std::unique_ptr<gameListData> buildGameList2(const std::vector<std::string>& names, const addonReader& reader)
{
    auto data = std::make_unique<gameListData>();
    std::vector<range> ranges;

    for (const std::string& name : names) {
        if (data->size() >= kMaxGames)
            break;
        range r{data->size(), 0, kDefaultSortOrder, false};
        std::vector<std::string> lines;
        if (!reader("Lobby/" + name, lines))
            continue;

        bool haveCount = false, sortChecked = false;
        int64_t wanted = 0;
        int field = 0; // fields of the game being read
        size_t complete = 0;
        tag_lobbyGameRecord2* g = nullptr;
        for (const std::string& raw : lines) {
            // Tested before trimming, so only a semicolon in the first column makes a comment.
            // Blank lines are not skipped: they count as empty fields.
            if (!raw.empty() && raw[0] == ';')
                continue;
            std::string line = trimAddonLine(raw);
            if (!haveCount) {
                wanted = leadingDecimal(line);
                haveCount = true;
                continue;
            }
            // Only the first line after the count can be a sort order. If it is not all digits it
            // falls through as the first game's service name, and the file keeps the default
            // order.
            if (!sortChecked) {
                sortChecked = true;
                if (digitsOnly(line)) {
                    int64_t v = leadingDecimal(line);
                    r.sortOrder = v > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(v);
                    continue;
                }
            }
            if (field == 0) {
                // Checked only between games, so reaching the limit never leaves a half-read entry
                // behind.
                if (data->size() >= kMaxGames)
                    break;
                g = &data->newEntry();
            }
            switch (field) {
            case 0:
                g->serviceName = data->keep(line);
                break;
            case 1:
                g->moduleName = data->keep(line);
                break;
            case 2:
                g->title = data->keep(line);
                break;
            case 3:
                g->minVersion = prefixedNumber(line);
                break;
            case 4:
                g->version = prefixedNumber(line);
                break;
            case 5:
                g->packageName = data->keep(line);
                break;
            case 6:
                g->archiveName = data->keep(line);
                break;
            case 7:
                g->buttonResId = clampU32(leadingDecimal(line));
                break;
            case 8:
                g->options = data->keep(line);
                break;
            case 9:
                g->disabled = leadingDecimal(line) != 0;
                break;
            }
            if (++field == 10) {
                field = 0;
                ++complete;
                // Leaves the line loop, and later lines are ignored. A count of zero or less sets
                // no limit, so the file is read to its end.
                if (wanted > 0 && int64_t(complete) >= wanted)
                    break;
            }
        }
        if (field != 0)
            data->dropLast(); // a game cut short by the end of the file
        r.count = data->size() - r.first;
        if (r.count > 0)
            ranges.push_back(r);
    }

    // A single run is already in order, so only two or more need sorting.
    if (ranges.size() >= 2) {
        std::vector<size_t> order;
        for (;;) {
            range* pick = nullptr;
            // Picks the lowest sort order left; the strict comparison lets the earlier file win a
            // tie.
            for (range& r : ranges)
                if (!r.taken && (!pick || r.sortOrder < pick->sortOrder))
                    pick = &r;
            if (!pick)
                break;
            pick->taken = true;
            for (size_t i = 0; i < pick->count; ++i)
                order.push_back(pick->first + i);
            const char* title = data->game(pick->first).title;
            // Files with the same sort order and the same first title are joined behind the picked
            // one, without their own first game. Say A has order 5 and games 0-1, B order 1 and
            // game 2, C order 5 and games 3-5, with game 3 titled like game 0: the result is 2, 0,
            // 1, 4, 5.
            for (range& r : ranges) {
                if (r.taken || r.sortOrder != pick->sortOrder)
                    continue;
                if (srvStricmp(data->game(r.first).title, title) != 0)
                    continue;
                r.taken = true;
                for (size_t i = 1; i < r.count; ++i)
                    order.push_back(r.first + i);
            }
        }
        data->reorder(order);
    }
    return data;
}

} // namespace lobbyServerNS
